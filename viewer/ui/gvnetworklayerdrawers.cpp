/*
 * Draws a network layer's links, nodes and selection on a device context, in pixels converted from
 * world coordinates by the layer. A static object installs these drawers as the defaults for new
 * layers when the library loads and withdraws them at unload. The link drawer turns links into
 * point lists with LinkPixels and passes the selected ones to the layer's selected-link drawer
 * between Begin and End. The link and node drawers return early without a network or a view
 * conversion.
 */
#include "viewer/ui/gvnetworklayerdrawers.h"

#include "framework/ui/penstyle.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/utils.h>

namespace
{
// New network layers draw with these while this library is loaded.
struct Installer
{
  Installer()
  {
    // A factory is installed and not a set of objects, so each call builds new drawers that belong
    // to whoever receives them.
    GvNetworkLayer::SetDefaultDrawerFactory([] {
      GvNetworkLayer::Drawers drawers;
      drawers.links = std::make_unique<GvNetworkDrawerLinks>();
      drawers.nodes = std::make_unique<GvNetworkDrawerNodesCircles>();
      drawers.selectedLinks = std::make_unique<GvSelectedLinkDrawerCustomColor>();
      return drawers;
    });
    GvNetworkLayer::SetControlKeyQuery([] { return wxGetKeyState(WXK_CONTROL); });
  }
  ~Installer()
  {
    // Both lambdas are code of this library; left in place, they would be called after it has been
    // unloaded.
    GvNetworkLayer::SetDefaultDrawerFactory(nullptr);
    GvNetworkLayer::SetControlKeyQuery(nullptr);
  }
} kInstaller;

wxColour WxColour(COLORREF colour)
{
  return wxColour(static_cast<unsigned char>(GetRValue(colour)), static_cast<unsigned char>(GetGValue(colour)),
                  static_cast<unsigned char>(GetBValue(colour)));
}

// Restores the device's pen and brush when drawing ends.
class PenAndBrushKeeper
{
public:
  // Pen and brush are held as copies, so they outlast the changes made while drawing, and the
  // destructor restores them on whichever path the function returns.
  explicit PenAndBrushKeeper(wxDC& dc) : m_Dc(dc), m_Pen(dc.GetPen()), m_Brush(dc.GetBrush()) {}
  ~PenAndBrushKeeper()
  {
    m_Dc.SetPen(m_Pen);
    m_Dc.SetBrush(m_Brush);
  }

private:
  wxDC& m_Dc;
  wxPen m_Pen;
  wxBrush m_Brush;
};

void AddPixel(const GvNetworkLayer& layer, double x, double y, std::vector<wxPoint>& points)
{
  int px = 0;
  int py = 0;
  layer.WorldToPixel(x, y, px, py);
  points.emplace_back(px, py);
}
} // namespace

// Fills points in drawing order: begin node, waypoints if wanted, end node. A missing node is left
// out, so the count can fall below the two points a line needs, and callers must test it. Two
// nodes with three waypoints give 5 points, and one node alone gives 1. The vector is emptied
// first, which lets callers reuse one buffer for many links.
std::size_t LinkPixels(const GvNetwork2::GvNetworkLink& link, const GvNetworkLayer& layer, bool waypoints,
                       std::vector<wxPoint>& points)
{
  points.clear();
  if (const GvNetwork2::GvNetworkNode* begin = link.GetBeginNode())
    AddPixel(layer, begin->x, begin->y, points);
  if (waypoints)
    for (const GvNetworkPoint& point : link.GetWaypoints())
      AddPixel(layer, point.x, point.y, points);
  if (const GvNetwork2::GvNetworkNode* end = link.GetEndNode())
    AddPixel(layer, end->x, end->y, points);
  return points.size();
}

void GvNetworkDrawerLinks::Draw(wxDC& dc, GvNetworkLayer& layer)
{
  GvNetwork2* network = layer.GetNetwork();
  if (!network || network->GetLinks().empty() || !layer.GetViewConversion())
    return;
  PenAndBrushKeeper keeper(dc);
  std::vector<wxPoint> points;
  const GvNetworkLayer::LinkDrawMode mode = layer.GetLinkDrawMode();
  if (mode == GvNetworkLayer::LINKS_BY_LEGEND)
  {
    // Fetched once before the loop, as the same fields serve all links.
    const GvNetworkLayer::LegendFields fields = layer.GetLegendFields();
    for (const GvNetwork2::GvNetworkLink* link : network->GetLinks())
    {
      const GvNetworkLayer::LinkPen pen = layer.GetLinkPen(*link, fields);
      if (LinkPixels(*link, layer, true, points) < 2)
        continue;
      dc.SetPen(wxPen(WxColour(pen.colour), pen.width, wxPENSTYLE_SOLID));
      dc.DrawLines(static_cast<int>(points.size()), points.data());
    }
  }
  else
  {
    const GvNetworkLayer::LinkPen pen = layer.GetDefaultLinkPen();
    const bool straight = mode == GvNetworkLayer::LINKS_STRAIGHT;
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Straight links are drawn with a solid pen whatever style is stored; only the other mode uses
    // pen.style.
    dc.SetPen(straight ? wxPen(WxColour(pen.colour), pen.width, wxPENSTYLE_SOLID)
                       : ArdentaLib::UI::MakeStoredStylePen(pen.style, pen.width, WxColour(pen.colour)));
    for (const GvNetwork2::GvNetworkLink* link : network->GetLinks())
    {
      if (LinkPixels(*link, layer, !straight, points) < 2)
        continue;
      // A link that ends where it begins on the screen is not drawn straight.
      if (straight && points.front() == points.back())
        continue;
      dc.DrawLines(static_cast<int>(points.size()), points.data());
    }
  }

  // Selected links are drawn after the whole network so that no ordinary link covers them.
  GvNetworkLayer::GvSelectedLinkDrawer* selected = layer.GetSelectedLinkDrawer();
  if (!selected || layer.LinkSelection().empty())
    return;
  selected->Begin(dc);
  // The selection holds plain indices, so one that no longer fits the network's links is skipped.
  for (int index : layer.LinkSelection())
    if (index >= 0 && index < static_cast<int>(network->GetLinks().size()))
      selected->DrawLink(dc, *network->GetLinks()[index], layer);
  selected->End(dc);
}

void GvNetworkDrawerNodesCircles::Draw(wxDC& dc, GvNetworkLayer& layer)
{
  GvNetwork2* network = layer.GetNetwork();
  if (!network || network->GetNodes().empty() || !layer.GetViewConversion())
    return;
  PenAndBrushKeeper keeper(dc);
  std::vector<wxPoint> pixels;
  pixels.reserve(network->GetNodes().size());
  // All nodes are converted, so pixels[i] belongs to node i; the selection loop below relies on
  // this to look up by node index.
  for (const GvNetwork2::GvNetworkNode* node : network->GetNodes())
    AddPixel(layer, node->x, node->y, pixels);
  // The extra pixel is the centre: a radius of 3 gives a side of 7, from 3 pixels before the node
  // to 3 after it.
  const int side = 2 * radius + 1;
  dc.SetPen(wxPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID));
  dc.SetBrush(wxBrush(wxColour(255, 255, 0)));
  for (const wxPoint& pixel : pixels)
    dc.DrawEllipse(pixel.x - radius, pixel.y - radius, side, side);
  // Only the brush changes, so a selected node keeps the red outline and is painted over its
  // unselected circle.
  dc.SetBrush(wxBrush(wxColour(0, 255, 0)));
  for (int index : layer.NodeSelection())
    if (index >= 0 && index < static_cast<int>(pixels.size()))
      dc.DrawEllipse(pixels[index].x - radius, pixels[index].y - radius, side, side);
}

// Gives the node's circle as a rectangle in world units, with the horizontal scale used for both
// directions. With a radius of 3 and 0.5 world units per pixel, a node at (100, 200) spans 98.5 to
// 101.5 in x and 198.5 to 201.5 in y. Without a conversion the rectangle shrinks to the node's
// point.
WorldRect GvNetworkDrawerNodesCircles::GetNodeRect(const GvNetwork2::GvNetworkNode& node,
                                                   const GvNetworkLayer& layer) const
{
  const Pixel2WorldConv* conversion = layer.GetViewConversion();
  const double half = conversion ? radius * conversion->pixelToWorldX : 0;
  WorldRect rect;
  rect.xMin = node.x - half;
  rect.yMax = node.y + half;
  rect.xMax = node.x + half;
  rect.yMin = node.y - half;
  return rect;
}

// Begin and End must be called as a pair on the same device context: the pen saved here is the one
// End puts back, and DrawLink relies on the pen set here.
void GvSelectedLinkDrawerCustomColor::Begin(wxDC& dc)
{
  m_Previous = dc.GetPen();
  dc.SetPen(wxPen(WxColour(colour), 2, wxPENSTYLE_SOLID));
}

void GvSelectedLinkDrawerCustomColor::DrawLink(wxDC& dc, const GvNetwork2::GvNetworkLink& link,
                                               const GvNetworkLayer& layer)
{
  std::vector<wxPoint> points;
  if (LinkPixels(link, layer, true, points) >= 2)
    dc.DrawLines(static_cast<int>(points.size()), points.data());
}

void GvSelectedLinkDrawerCustomColor::End(wxDC& dc)
{
  dc.SetPen(m_Previous);
}

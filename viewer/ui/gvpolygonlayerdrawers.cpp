/*
 * Paints a polygon layer onto the view and installs its drawers as the defaults while the library
 * is loaded. For each polygon, PolygonToPixels flattens the rings into one point array with a
 * count per ring, and DrawRings walks those two arrays. Selected polygons go through the same two
 * steps again, on top, between the selected drawer's Begin and End, which swap the pen.
 */
#include "viewer/ui/gvpolygonlayerdrawers.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/graphics.h>

#include "framework/ui/penstyle.h"

namespace
{
// Every polygon layer made while this library is loaded draws with these.
struct Installer
{
  Installer()
  {
    GvPolygonLayer::SetDefaultDrawerFactories(
      [] { return std::make_unique<GvPolygonLayerDrawerDefault>(); },
      [] { return std::make_unique<GvPolygonLayer::GvDefaultSelectedPolygonDrawer>(); });
  }
  // The factories are code of this library, so they must not stay registered once it is unloaded.
  ~Installer() { GvPolygonLayer::SetDefaultDrawerFactories(nullptr, nullptr); }
} kInstaller;

wxColour AsColour(COLORREF colour)
{
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The counts cut the point array into rings: with counts 4 and 3, points 0 to 3 are the first ring
// and 4 to 6 the second.
void DrawRings(wxDC& dc, const std::vector<wxPoint>& points, const std::vector<int>& counts, bool filled)
{
  if (points.empty())
    return;
  if (filled && counts.size() == 1)
  {
    // The toolkit's poly-polygon takes two rings or more.
    dc.DrawPolygon(counts[0], points.data(), 0, 0, wxODDEVEN_RULE);
    return;
  }
  if (filled)
  {
    dc.DrawPolyPolygon(static_cast<int>(counts.size()), counts.data(), points.data(), 0, 0, wxODDEVEN_RULE);
    return;
  }
  const wxPoint* ring = points.data();
  for (int count : counts)
  {
    // A single point makes no line, but the pointer below still has to step over it to reach the
    // next ring.
    if (count > 1)
      dc.DrawLines(count, ring);
    ring += count;
  }
}
} // namespace

void PolygonToPixels(const GvPolygon& polygon, const Pixel2WorldConv& conv, std::vector<wxPoint>& points,
                     std::vector<int>& counts)
{
  // Both arrays are emptied first, so a caller can reuse them from polygon to polygon.
  points.clear();
  counts.clear();
  for (const GvPolygonRing& ring : polygon)
  {
    // An empty ring leaves no count, so the number of counts is the number of rings that have
    // points. Rings of 4, 0 and 3 points give 7 points and the counts 4 and 3.
    if (ring.empty())
      continue;
    for (const GvPolygonPoint& point : ring)
    {
      int x = 0;
      int y = 0;
      GvPolygonLayer::WorldToPixel(conv, point.x, point.y, x, y);
      points.emplace_back(x, y);
    }
    counts.push_back(static_cast<int>(ring.size()));
  }
}

void GvPolygonLayerDrawerDefault::Draw(wxDC& dc, GvPolygonLayer& layer)
{
  const GvPolygonData* data = layer.GetData();
  const Pixel2WorldConv* conv = layer.GetViewConversion();
  if (!data || !conv)
    return;
  const wxPen oldPen = dc.GetPen();
  const wxBrush oldBrush = dc.GetBrush();
  // One-pixel outlines on pixel centres, not smeared over two pixels: the
  // view draws through a graphics context, which offsets only when asked.
  wxGraphicsContext* context = dc.GetGraphicsContext();
  // The context's setting is kept so that it can be put back after the drawing, like the pen and
  // brush.
  const bool offset = context && context->OffsetEnabled();
  if (context)
    context->EnableOffset(true);
  const bool filled = layer.FillsPolygons();
  std::vector<wxPoint> points;
  std::vector<int> counts;
  // The index is signed so that the countdown can end below zero; with no polygons it starts at -1
  // and the loop does not run.
  for (int i = static_cast<int>(data->polygons.size()) - 1; i >= 0; --i)
  {
    dc.SetPen(wxPen(AsColour(layer.GetLineColour(i)), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(AsColour(layer.GetFillColour(i)), wxBRUSHSTYLE_SOLID));
    PolygonToPixels(*data->polygons[i], *conv, points, counts);
    DrawRings(dc, points, counts, filled);
  }

  GvPolygonLayer::GvSelectedPolygonDrawer* selected = layer.GetSelectedPolygonDrawer();
  if (selected && !layer.GetSelection().empty())
  {
    selected->Begin(dc);
    for (int index : layer.GetSelection())
    {
      // The default selected drawer's Begin sets only a pen, so the brush is chosen here and each
      // selected polygon keeps its own fill colour.
      dc.SetBrush(wxBrush(AsColour(layer.GetFillColour(index)), wxBRUSHSTYLE_SOLID));
      selected->DrawPolygon(dc, *data->polygons[index], layer);
    }
    selected->End(dc);
  }
  dc.SetPen(oldPen);
  dc.SetBrush(oldBrush);
  if (context)
    context->EnableOffset(offset);
}

void GvPolygonLayer::GvDefaultSelectedPolygonDrawer::Begin(wxDC& dc)
{
  // The replaced pen is held in a member until End, so each Begin needs its End before the next
  // Begin.
  m_OldPen = dc.GetPen();
  dc.SetPen(ArdentaLib::UI::MakeStoredStylePen(m_PenStyle, m_PenWidth, AsColour(m_PenColour)));
}

void GvPolygonLayer::GvDefaultSelectedPolygonDrawer::DrawPolygon(wxDC& dc, const GvPolygon& polygon,
                                                                 GvPolygonLayer& layer)
{
  const Pixel2WorldConv* conv = layer.GetViewConversion();
  if (!conv)
    return;
  std::vector<wxPoint> points;
  std::vector<int> counts;
  PolygonToPixels(polygon, *conv, points, counts);
  // Filled even when the layer draws outlines only, so a selected polygon stands out there by its
  // fill as well.
  DrawRings(dc, points, counts, true);
}

void GvPolygonLayer::GvDefaultSelectedPolygonDrawer::End(wxDC& dc)
{
  dc.SetPen(m_OldPen);
}

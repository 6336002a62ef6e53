/*
 * Shows a network of nodes and links as a map layer and lets mouse and keyboard edit it. Attach
 * reads the legends and has the reader fill m_Network; while that is null, drawing and editing do
 * nothing. A press selects an element or adds a node or link, a move drags the first selected
 * node, and the release can merge it with the node it snapped to. These steps share the selection,
 * kept as indexes into the network's lists, and m_SnapNode. Merges and deletions change the
 * network directly, so they first drop the history's commands on it.
 */
#include "viewer/gvnetworklayer.h"

#include "framework/base/resourcemanager.h"
#include "platform/exception.h"
#include "platform/messageservice.h"
#include "resources/lvresource.h"
#include "viewer/gvcommandfactory.h"
#include "viewer/gvcommandhistory.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvlayercollection.h"
#include "viewer/gvnetwork2commands.h"
#include "viewer/gvpropertiesdlgbase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace
{
GvNetworkLayer::DrawerFactory& DefaultDrawerFactory()
{
  // Built on first use, so a factory can be set even while other files' globals are still being
  // initialised. The reference lets SetDefaultDrawerFactory replace the one shared object.
  static GvNetworkLayer::DrawerFactory factory;
  return factory;
}

// The number a link's text value stands for: its legend mapping when the
// legend maps it, else the text read as a number (0 when it is none).
bool TextAsNumber(const std::string& text, double& value)
{
  // The classic locale keeps the point as decimal separator whatever the user's settings are.
  // Reading stops after the leading number, so "12 km" gives 12 and still counts as a number.
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  return static_cast<bool>(in >> value);
}
} // namespace

// Reaches only the layers constructed afterwards: the constructor asks the factory once and keeps
// the drawers it gets.
void GvNetworkLayer::SetDefaultDrawerFactory(DrawerFactory factory)
{
  DefaultDrawerFactory() = std::move(factory);
}

GvNetworkLayer::GvNetworkLayer()
{
  // Runs over the same index as the keys in Attach and the Legend values, so a change of order
  // must be made in all three.
  const unsigned names[] = {IDS_LV_LINK_COLOUR_LEGEND, IDS_LV_LINK_WIDTH_LEGEND, IDS_LV_NODE_COLOUR_LEGEND,
                            IDS_LV_NODE_WIDTH_LEGEND};
  for (int which = 0; which < 4; ++which)
  {
    m_OwnLegends[which] = std::make_unique<GvMapLegend>();
    m_OwnLegends[which]->SetName(LayerViewerText(names[which]));
    if (which == LEGEND_LINK_WIDTH || which == LEGEND_NODE_WIDTH)
      m_OwnLegends[which]->SetLegendValueType(1);
    // m_Legends holds plain pointers to legends that m_OwnLegends owns, which is why the
    // destructor empties it first.
    m_Legends.push_back(m_OwnLegends[which].get());
    m_OwnLegends[which]->AddObserver(this);
    m_LegendFieldSets[which];
  }
  for (const auto& [key, value] : kNetworkLayerDefaults)
    SetProperty(key, value);
  SetDefaultMapListItemDrawer();
  // Without a factory the constructor leaves the three drawers null. Draw then skips them and
  // NodeRect falls back to a rectangle without area.
  if (DefaultDrawerFactory())
  {
    Drawers drawers = DefaultDrawerFactory()();
    m_LinkDrawer = std::move(drawers.links);
    m_NodeDrawer = std::move(drawers.nodes);
    m_SelectedLinkDrawer = std::move(drawers.selectedLinks);
  }
}

GvNetworkLayer::~GvNetworkLayer()
{
  // Comes first, while the network, the legends and the drawers are all still there for whoever
  // hears of it.
  AnnounceDeletion();
  // Commands that point into the network must not outlive it.
  if (m_Network)
    DropHistoryCommands();
  m_NodeDialog.reset();
  m_LinkDialog.reset();
  m_Legends.clear();
  for (auto& legend : m_OwnLegends)
    if (legend)
      legend->DelObserver(this);
  m_LinkDrawer.reset();
  m_NodeDrawer.reset();
  m_SelectedLinkDrawer.reset();
  // The layer never deletes the network itself: it forgets its pointer and leaves the data to the
  // reader, which must therefore go last.
  m_Network = nullptr;
  if (m_Reader)
    m_Reader->DeleteData();
  m_Reader.reset();
}

// Only stores the reader. The network is created by the next Attach, so that has to follow.
void GvNetworkLayer::SetReader(std::unique_ptr<GvDataReaderNetwork2> reader)
{
  m_Reader = std::move(reader);
}

// Loads the legends that have a file name, then the network. When the user cancels, it returns
// false before the reader is asked for anything. Without a reader it still returns true, with no
// network.
bool GvNetworkLayer::Attach()
{
  const char* keys[] = {"linkcolorlegendfilename", "linkwidthlegendfilename", "nodeslegendfilename",
                        "nodeswidthlegendfilename"};
  for (int which = 0; which < 4; ++which)
  {
    const std::string file = GetProperty(keys[which]);
    if (file.empty())
      continue;
    m_OwnLegends[which]->SetFileName(file);
    try
    {
      m_OwnLegends[which]->Read();
    }
    catch (const ArdentaLib::CancelledException&)
    {
      // The user gave up the search for the legends folder.
      return false;
    }
  }
  // The selected class supplies the value that AddNodeAt and AddLinkAt give to new elements. An
  // editable layer therefore needs one and takes the first if none is selected, but keeps a choice
  // already made; otherwise the selection is cleared with -1.
  const bool editable = GetProperty("editable") == "true";
  for (Legend which : {LEGEND_LINK_COLOUR, LEGEND_NODE_COLOUR})
  {
    GvMapLegend& legend = *m_OwnLegends[which];
    if (!editable)
      legend.SetSelectedIndex(-1);
    else if (legend.GetSelectedIndex() < 0)
      legend.SetSelectedIndex(0);
  }
  m_Network = nullptr;
  if (m_Reader)
    m_Reader->CreateData(m_Network, 0);
  return true;
}

WorldRect GvNetworkLayer::GetWorldRect() const
{
  if (!m_Network)
    return WorldRect{};
  // World y grows upwards, so the top of the box is the largest y and the bottom the smallest.
  const GvNetwork2::BoundingBox& box = m_Network->GetBoundingBox();
  WorldRect rect;
  rect.xMin = box.left;
  rect.yMax = box.top;
  rect.xMax = box.right;
  rect.yMin = box.bottom;
  return rect;
}

void GvNetworkLayer::Draw(wxDC& dc)
{
  if (!m_Network)
    return;
  // One lock covers both passes, so links and nodes are drawn from the same state. Links come
  // first, which puts the nodes on top of them.
  GvNetwork2::Lock lock(*m_Network);
  if (GetProperty("showlinks") == "true" && m_LinkDrawer)
    m_LinkDrawer->Draw(dc, *this);
  if (GetProperty("shownodes") == "true" && m_NodeDrawer)
    m_NodeDrawer->Draw(dc, *this);
}

// Picks the cheapest mode that fits. Straight lines win when waypoints are switched off; the
// legend is used only when there are links with properties and the first link's colour field is a
// number. That first link stands for all the others.
GvNetworkLayer::LinkDrawMode GvNetworkLayer::GetLinkDrawMode()
{
  if (GetProperty("displaywaypoints") == "false")
    return LINKS_STRAIGHT;
  if (GetProperty("colorusinglegend") == "false" || !m_Network || m_Network->GetLinkPropertyCount() == 0 ||
      m_Network->GetLinks().empty())
    return LINKS_PLAIN;
  const LegendFields fields = GetLegendFields();
  const std::vector<GvAttributeValue>& first = m_Network->GetLinks().front()->GetValues();
  if (fields.colour >= static_cast<int>(first.size()) || !first[fields.colour].isNumber)
    return LINKS_PLAIN;
  return LINKS_BY_LEGEND;
}

GvNetworkLayer::LinkPen GvNetworkLayer::PenOfWidthValue(COLORREF value)
{
  // The low byte is the width, raised to at least 1, and the next byte the style: 0x0203 gives
  // width 3 and style 2, and 0 gives width 1 and style 0.
  LinkPen pen;
  pen.width = std::max(1, static_cast<int>(value & 0xFF));
  pen.style = static_cast<int>((value >> 8) & 0xFF);
  return pen;
}

GvNetworkLayer::LinkPen GvNetworkLayer::GetDefaultLinkPen() const
{
  const GvMapLegend& widths = *m_OwnLegends[LEGEND_LINK_WIDTH];
  // Takes the first entry of the width legend whatever its value is. An empty legend counts as 0,
  // which makes a line of width 1 and style 0.
  LinkPen pen = PenOfWidthValue(widths.GetColorItems().empty() ? 0 : widths.GetColorItems().front());
  pen.colour = m_OwnLegends[LEGEND_LINK_COLOUR]->GetColor(0);
  return pen;
}

// Resolves the two field names to indexes once, so that GetLinkPen can be called for each link
// without a search by name. An unknown name falls back to field 0. Widths apply only if the first
// link has a number in the width field.
GvNetworkLayer::LegendFields GvNetworkLayer::GetLegendFields()
{
  LegendFields fields;
  if (!m_Network)
    return fields;
  if (!m_Network->FindLinkProperty(GetProperty("colormasterfield"), fields.colour))
    fields.colour = 0;
  if (!m_Network->FindLinkProperty(GetProperty("widthmasterfield"), fields.width))
    fields.width = 0;
  if (!m_Network->GetLinks().empty())
  {
    const std::vector<GvAttributeValue>& first = m_Network->GetLinks().front()->GetValues();
    fields.widths = fields.width < static_cast<int>(first.size()) && first[fields.width].isNumber;
  }
  return fields;
}

GvNetworkLayer::LinkPen GvNetworkLayer::GetLinkPen(const GvNetwork2::GvNetworkLink& link,
                                                   const LegendFields& fields) const
{
  const GvMapLegend& colours = *m_OwnLegends[LEGEND_LINK_COLOUR];
  const std::vector<GvAttributeValue>& values = link.GetValues();
  LinkPen pen;
  if (fields.colour < static_cast<int>(values.size()))
  {
    const GvAttributeValue& value = values[fields.colour];
    double mapped = 0;
    // A number goes straight to the legend. Text is first looked up in the legend's mapping and
    // only then read as a number.
    if (value.isNumber)
      pen.colour = colours.GetColor(value.number);
    else if (colours.GetMappedValue(value.text, mapped))
      pen.colour = colours.GetColor(colours.GetLegendIndex(mapped));
    else
    {
      double number = 0;
      // A failed read need not leave 0 behind: a number too large for a double stores the largest
      // double. Setting it back makes every unreadable text count as 0.
      if (!TextAsNumber(value.text, number))
        number = 0;
      pen.colour = colours.GetColor(number);
    }
  }
  if (fields.widths)
  {
    // The widths flag was decided from the first link, so this link may still lack a number here;
    // it then gets the width of value 0. Only the low byte is used, and the pen's style stays as
    // it was.
    const bool numeric = fields.width < static_cast<int>(values.size()) && values[fields.width].isNumber;
    const double number = numeric ? values[fields.width].number : 0;
    pen.width = std::max(1, static_cast<int>(m_OwnLegends[LEGEND_LINK_WIDTH]->GetColor(number) & 0xFF));
  }
  return pen;
}

bool GvNetworkLayer::WorldToPixel(double x, double y, int& px, int& py) const
{
  const Pixel2WorldConv* conversion = GetViewConversion();
  if (!conversion)
    return false;
  // The cast cuts off the fraction, so adding 0.5 first rounds positive pixels to the nearest:
  // 10.6 becomes 11 and 10.4 becomes 10. Without a view conversion px and py are left untouched.
  px = static_cast<int>(conversion->WorldToPixelX(x) + 0.5);
  py = static_cast<int>(conversion->WorldToPixelY(y) + 0.5);
  return true;
}

// ---- editing ---------------------------------------------------------------------------------

namespace
{
std::function<bool()>& ControlKeyQuery()
{
  static std::function<bool()> query;
  return query;
}

bool ControlKeyDown()
{
  // With no query set the key counts as up, so dragging snaps.
  return ControlKeyQuery() && ControlKeyQuery()();
}

constexpr unsigned kDeleteKey = 46;

// Squared distances: picking compares them over every element of large
// networks, and takes one root at the end.
inline double SquaredDistance(const GvNetworkPoint& point, double x, double y)
{
  const double dx = point.x - x;
  const double dy = point.y - y;
  return dx * dx + dy * dy;
}

double Distance(const GvNetworkPoint& point, const GvNetwork2::GvNetworkNode& node)
{
  return std::sqrt(SquaredDistance(point, node.x, node.y));
}

// The squared distance to the segment from a to b (to a for a point
// segment), as dPointToLineSegment measures it.
inline double SquaredSegmentDistance(const GvNetworkPoint& point, const GvNetworkPoint& a, const GvNetworkPoint& b)
{
  // length is the squared length of the segment. A point segment is handled before the division,
  // which would otherwise be by zero.
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = dx * dx + dy * dy;
  if (length == 0)
    return SquaredDistance(point, a.x, a.y);
  // t is the place of the perpendicular foot along the segment, clamped to its ends. From (0,0) to
  // (10,0), the point (13,4) gives 1.3, clamped to 1, so the squared distance is measured to
  // (10,0): 9 + 16 = 25.
  const double t = std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / length, 0.0, 1.0);
  return SquaredDistance(point, a.x + t * dx, a.y + t * dy);
}

// The smallest squared distance to the segments from the begin node through
// the waypoints to the end node; an open end leaves its segment out; the
// largest double without a segment.
double SquaredDistance(const GvNetworkPoint& point, const GvNetwork2::GvNetworkLink& link)
{
  double best = std::numeric_limits<double>::max();
  bool havePrevious = false;
  GvNetworkPoint previous;
  // The first point visited is only remembered; each later one closes a segment with the one
  // before it. Three points thus give two segments, and a single point none.
  const auto visit = [&](const GvNetworkPoint& next) {
    if (havePrevious)
      best = std::min(best, SquaredSegmentDistance(point, previous, next));
    previous = next;
    havePrevious = true;
  };
  if (const GvNetwork2::GvNetworkNode* begin = link.GetBeginNode())
    visit(GvNetworkPoint{begin->x, begin->y});
  for (const GvNetworkPoint& waypoint : link.GetWaypoints())
    visit(waypoint);
  if (const GvNetwork2::GvNetworkNode* end = link.GetEndNode())
    visit(GvNetworkPoint{end->x, end->y});
  return best;
}

double Distance(const GvNetworkPoint& point, const GvNetwork2::GvNetworkLink& link)
{
  const double squared = SquaredDistance(point, link);
  // The largest double marks a link without a segment and is passed on as it is, so that a caller
  // can still recognise it.
  return squared == std::numeric_limits<double>::max() ? squared : std::sqrt(squared);
}

void Extend(WorldRect& rect, const WorldRect& other)
{
  rect.xMin = std::min(rect.xMin, other.xMin);
  rect.yMin = std::min(rect.yMin, other.yMin);
  rect.xMax = std::max(rect.xMax, other.xMax);
  rect.yMax = std::max(rect.yMax, other.yMax);
}

void Extend(WorldRect& rect, const GvNetworkPoint& point)
{
  Extend(rect, WorldRect{point.x, point.y, point.x, point.y});
}

std::string NumberText(double value)
{
  // The classic locale avoids grouping marks and decimal commas, which would blur the "x,y" pairs.
  // The stream's default precision gives six significant digits: 123456.7 is shown as 123457.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}
} // namespace

void GvNetworkLayer::SetControlKeyQuery(std::function<bool()> query)
{
  ControlKeyQuery() = std::move(query);
}

GvCommandHistory* GvNetworkLayer::History() const
{
  // A layer without an owner has no history, and adding elements or editing properties then does
  // nothing.
  return GetOwner() ? &GetOwner()->GetCommandHistory() : nullptr;
}

// Drops all commands on this network, not just those on one element. Call it before a node or link
// is removed outside the history, because a command left behind could still point to it.
void GvNetworkLayer::DropHistoryCommands()
{
  if (GvCommandHistory* history = History())
    history->DropCommandsOn(m_Network);
}

GvNetworkPoint GvNetworkLayer::WorldPoint(int x, int y) const
{
  const Pixel2WorldConv* conversion = GetViewConversion();
  // Falls back to the origin without a view conversion. Picking still finds nothing then, since
  // WithinTolerance fails for the same reason.
  if (!conversion)
    return GvNetworkPoint{};
  return GvNetworkPoint{conversion->PixelToWorldX(x), conversion->PixelToWorldY(y)};
}

bool GvNetworkLayer::WithinTolerance(double distance) const
{
  const Pixel2WorldConv* conversion = GetViewConversion();
  if (!conversion)
    return false;
  // Rounds to whole pixels and asks for strictly less than the tolerance: with a tolerance of 5,
  // 4.4 pixels round to 4 and hit, while 4.5 round to 5 and miss. The limit is tested before the
  // cast because a double beyond the int range must not be converted; this also turns away the
  // largest double.
  const double pixels = distance * conversion->worldToPixelX + 0.5;
  return pixels < std::numeric_limits<int>::max() && m_PickTolerance > static_cast<int>(pixels);
}

WorldRect GvNetworkLayer::NodeRect(const GvNetwork2::GvNetworkNode& node) const
{
  if (m_NodeDrawer)
    return m_NodeDrawer->GetNodeRect(node, *this);
  return WorldRect{node.x, node.y, node.x, node.y};
}

WorldRect GvNetworkLayer::LinkRect(const GvNetwork2::GvNetworkLink& link)
{
  constexpr double kHuge = std::numeric_limits<double>::max();
  // Starts inside out, so the first point added sets all four sides. A link with neither end nodes
  // nor waypoints keeps this inverted rectangle.
  WorldRect rect{kHuge, -kHuge, -kHuge, kHuge};
  for (const GvNetwork2::GvNetworkNode* node : {link.GetBeginNode(), link.GetEndNode()})
    if (node)
      Extend(rect, GvNetworkPoint{node->x, node->y});
  for (const GvNetworkPoint& point : link.GetWaypoints())
    Extend(rect, point);
  return rect;
}

// Covers all that a move of the node changes on screen: the node and, for each of its links, the
// segment that touches it. That segment ends at the nearest waypoint or, without waypoints, at the
// node on the other side. OnMouseMove needs it both before and after the move.
WorldRect GvNetworkLayer::NodeMoveRect(const GvNetwork2::GvNetworkNode& node) const
{
  WorldRect rect = NodeRect(node);
  for (const GvNetwork2::GvNetworkLink* link : node.GetIncomingLinks())
  {
    if (!link->GetWaypoints().empty())
      Extend(rect, link->GetWaypoints().back());
    else if (link->GetBeginNode())
      Extend(rect, NodeRect(*link->GetBeginNode()));
  }
  for (const GvNetwork2::GvNetworkLink* link : node.GetOutgoingLinks())
  {
    if (!link->GetWaypoints().empty())
      Extend(rect, link->GetWaypoints().front());
    else if (link->GetEndNode())
      Extend(rect, NodeRect(*link->GetEndNode()));
  }
  return rect;
}

GvNetwork2::GvNetworkNode* GvNetworkLayer::SelectedNode(std::size_t k) const
{
  if (!m_Network || k >= m_NodeSelection.size())
    return nullptr;
  // An index may be out of date after elements were removed. The range check turns one past the
  // end into null but cannot tell when the index now belongs to another element, so the selection
  // must be resolved before a removal.
  const int index = m_NodeSelection[k];
  const auto& nodes = m_Network->GetNodes();
  return index >= 0 && index < static_cast<int>(nodes.size()) ? nodes[static_cast<std::size_t>(index)] : nullptr;
}

GvNetwork2::GvNetworkLink* GvNetworkLayer::SelectedLink(std::size_t k) const
{
  if (!m_Network || k >= m_LinkSelection.size())
    return nullptr;
  const int index = m_LinkSelection[k];
  const auto& links = m_Network->GetLinks();
  return index >= 0 && index < static_cast<int>(links.size()) ? links[static_cast<std::size_t>(index)] : nullptr;
}

// Returns flat copies of all coordinates, so that picking runs through plain arrays instead of
// following pointers. They are rebuilt when the network, its change count or its sizes differ; the
// change count has to catch edits that keep the sizes, such as a moved node. The network must not
// be null, and the caller should hold its lock.
const GvNetworkLayer::PickCoordinates& GvNetworkLayer::CurrentPickCoordinates() const
{
  PickCoordinates& cache = m_PickCoordinates;
  if (cache.network == m_Network && cache.changeCount == m_Network->GetChangeCount() &&
      cache.nodes.size() == 2 * m_Network->GetNodes().size() && cache.starts.size() == m_Network->GetLinks().size() + 1)
    return cache;
  cache.network = m_Network;
  cache.changeCount = m_Network->GetChangeCount();
  cache.nodes.clear();
  cache.points.clear();
  cache.starts.clear();
  for (const GvNetwork2::GvNetworkNode* node : m_Network->GetNodes())
  {
    cache.nodes.push_back(node->x);
    cache.nodes.push_back(node->y);
  }
  for (const GvNetwork2::GvNetworkLink* link : m_Network->GetLinks())
  {
    // Link k owns the doubles from starts[k] up to starts[k + 1], two per point. A missing end
    // node simply adds no point.
    cache.starts.push_back(cache.points.size());
    if (const GvNetwork2::GvNetworkNode* begin = link->GetBeginNode())
    {
      cache.points.push_back(begin->x);
      cache.points.push_back(begin->y);
    }
    for (const GvNetworkPoint& waypoint : link->GetWaypoints())
    {
      cache.points.push_back(waypoint.x);
      cache.points.push_back(waypoint.y);
    }
    if (const GvNetwork2::GvNetworkNode* end = link->GetEndNode())
    {
      cache.points.push_back(end->x);
      cache.points.push_back(end->y);
    }
  }
  // Closes the last link, so starts has one entry more than there are links. A link of three
  // points followed by one of two gives 0, 6, 10.
  cache.starts.push_back(cache.points.size());
  return cache;
}

// Nodes go before links: a node within the tolerance wins even if a link runs closer to the point.
// Of elements equally near, the first in the list is taken.
GvNetworkLayer::Element GvNetworkLayer::FindElementAt(int x, int y) const
{
  Element found;
  if (!m_Network)
    return found;
  const GvNetworkPoint point = WorldPoint(x, y);
  const PickCoordinates& coordinates = CurrentPickCoordinates();
  const std::vector<double>& nodes = coordinates.nodes;
  double best = std::numeric_limits<double>::max();
  // The size stands for "none found", as no valid index can equal it.
  std::size_t nearestNode = nodes.size();
  for (std::size_t i = 0; i < nodes.size(); i += 2)
  {
    const double squared = SquaredDistance(point, nodes[i], nodes[i + 1]);
    if (squared < best)
    {
      best = squared;
      nearestNode = i;
    }
  }
  if (nearestNode < nodes.size() && WithinTolerance(std::sqrt(best)))
  {
    // Two doubles per node in list order: an offset of 6 is node 3.
    found.node = m_Network->GetNodes()[nearestNode / 2];
    return found;
  }
  const std::vector<double>& points = coordinates.points;
  const std::vector<std::size_t>& starts = coordinates.starts;
  best = std::numeric_limits<double>::max();
  std::size_t nearestLink = starts.size();
  // Begins at the link's second point, so the point at i - 2 is always one of the same link. A
  // link with fewer than two points has no segment and cannot be picked.
  for (std::size_t k = 0; k + 1 < starts.size(); ++k)
    for (std::size_t i = starts[k] + 2; i < starts[k + 1]; i += 2)
    {
      const double squared = SquaredSegmentDistance(point, GvNetworkPoint{points[i - 2], points[i - 1]},
                                                    GvNetworkPoint{points[i], points[i + 1]});
      if (squared < best)
      {
        best = squared;
        nearestLink = k;
      }
    }
  if (nearestLink + 1 < starts.size() && WithinTolerance(std::sqrt(best)))
    found.link = m_Network->GetLinks()[nearestLink];
  return found;
}

void GvNetworkLayer::ClearSelection()
{
  // The rectangles are gathered under the lock while the indexes still resolve, but sent after the
  // selection is empty and the lock is released: a handler that draws at once would take the lock
  // again in Draw.
  std::vector<WorldRect> rects;
  if (m_Network)
  {
    GvNetwork2::Lock lock(*m_Network);
    for (std::size_t k = 0; k < m_NodeSelection.size(); ++k)
      if (const GvNetwork2::GvNetworkNode* node = SelectedNode(k))
        rects.push_back(NodeRect(*node));
    for (std::size_t k = 0; k < m_LinkSelection.size(); ++k)
      if (const GvNetwork2::GvNetworkLink* link = SelectedLink(k))
        rects.push_back(LinkRect(*link));
  }
  m_NodeSelection.clear();
  m_LinkSelection.clear();
  for (const WorldRect& rect : rects)
    RedrawRect.emit(rect, 0);
}

void GvNetworkLayer::SelectElementAt(unsigned flags, int x, int y)
{
  // Control keeps the earlier selection and adds to it. Nothing checks whether the element is
  // already in it, so an index can be listed twice; DeleteSelection allows for that.
  if ((flags & GV_MK_CONTROL) == 0)
    ClearSelection();
  if (!m_Network)
    return;
  WorldRect rect{};
  bool found = false;
  {
    GvNetwork2::Lock lock(*m_Network);
    const Element element = FindElementAt(x, y);
    if (element.link)
    {
      m_LinkSelection.push_back(element.link->GetIndex());
      rect = LinkRect(*element.link);
      found = true;
    }
    else if (element.node)
    {
      m_NodeSelection.push_back(element.node->GetIndex());
      rect = NodeRect(*element.node);
      found = true;
    }
  }
  if (found)
    RedrawRect.emit(rect, 0);
}

GvNetwork2::GvNetworkNode* GvNetworkLayer::FindSnapNode(double x, double y)
{
  const Pixel2WorldConv* conversion = GetViewConversion();
  if (!m_Network || !conversion)
    return nullptr;
  // A distance that is no whole number of pixels snaps to nothing.
  const std::string text = GetProperty("snapdistance");
  int pixels = 0;
  std::size_t used = 0;
  try
  {
    // stoi throws for empty text, for text without a number and for one out of range. It also
    // stops quietly at the first other character, hence the check of the used length below: "10"
    // passes, "10px" and "2.5" do not.
    pixels = std::stoi(text, &used);
  }
  catch (const std::exception&)
  {
    return nullptr;
  }
  if (used != text.size())
    return nullptr;
  const double snapDistance = pixels * conversion->pixelToWorldX;
  const GvNetwork2::GvNetworkNode* dragged = SelectedNode(0);
  // The dragged node lies under the cursor and would always be its own nearest node, so it is left
  // out. With nothing selected the marker is an odd number, which the even offsets never reach.
  const std::size_t skipped = dragged ? 2 * static_cast<std::size_t>(dragged->GetIndex()) : std::size_t(-1);
  const std::vector<double>& nodes = CurrentPickCoordinates().nodes;
  // Compared as squares to spare a root per node: 10 pixels at 0.5 world units each give 5, so the
  // limit is 25. A node exactly at the limit still snaps.
  const double limit = snapDistance * snapDistance;
  std::size_t result = nodes.size();
  double best = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i < nodes.size(); i += 2)
  {
    if (i == skipped)
      continue;
    const double squared = SquaredDistance(GvNetworkPoint{x, y}, nodes[i], nodes[i + 1]);
    if (squared <= limit && squared < best)
    {
      best = squared;
      result = i;
    }
  }
  return result < nodes.size() ? m_Network->GetNodes()[result / 2] : nullptr;
}

GvNetwork2::GvNetworkNode* GvNetworkLayer::AddNodeAt(int x, int y)
{
  GvCommandHistory* history = History();
  if (!m_Network || !history)
    return nullptr;
  const GvNetworkPoint point = WorldPoint(x, y);
  auto command = std::make_unique<GvNetwork2AddNodeCommand>(m_Network, point.x, point.y);
  // The pointer is taken before the command moves into the history. The rest relies on Add
  // carrying the command out, since the caller goes on to use the node's index in the network. The
  // caller holds the lock.
  GvNetwork2::GvNetworkNode* node = command->GetNode();
  history->Add(std::move(command));
  int field = -1;
  const GvMapLegend& legend = GetLegend(LEGEND_NODE_COLOUR);
  // Without a selected class the value stays empty.
  if (m_Network->FindNodeProperty(GetProperty("nodecolormasterfield"), field) && legend.GetSelectedIndex() >= 0)
  {
    GvAttributeValue value = GvAttributeValue::Number(legend.GetValue(legend.GetSelectedIndex()));
    node->SetValue(field, value);
  }
  return node;
}

GvNetwork2::GvNetworkLink* GvNetworkLayer::AddLinkAt(int x, int y)
{
  GvCommandHistory* history = History();
  if (!m_Network || !history)
    return nullptr;
  const GvNetworkPoint press = WorldPoint(m_PressX, m_PressY);
  // Has to be looked up before the command runs: afterwards the link's own new begin node would
  // lie exactly at the press and win the search.
  GvNetwork2::GvNetworkNode* snap = FindSnapNode(press.x, press.y);
  const GvNetworkPoint point = WorldPoint(x, y);
  auto command = std::make_unique<GvNetwork2AddLinkCommand>(m_Network, press.x, press.y, point.x, point.y);
  GvNetwork2::GvNetworkLink* link = command->GetLink();
  GvNetwork2::GvNetworkNode* begin = command->GetBeginNode();
  history->Add(std::move(command));
  if (snap && snap != begin)
  {
    // The link starts at the node under the press; the node the command
    // made goes, and with it the commands that could bring it back.
    DropHistoryCommands();
    // Detaches the link from the surplus node and ties it to the snapped one first, so that the
    // node removed no longer carries the link.
    begin->RemoveOutgoingLink(link);
    link->SetBeginNode(snap);
    m_Network->RemoveNode(begin);
  }
  int field = -1;
  const GvMapLegend& legend = GetLegend(LEGEND_LINK_COLOUR);
  if (m_Network->FindLinkProperty(GetProperty("colormasterfield"), field) && legend.GetSelectedIndex() >= 0)
    link->SetValue(field, GvAttributeValue::Number(legend.GetValue(legend.GetSelectedIndex())));
  return link;
}

void GvNetworkLayer::OnLButtonDown(unsigned flags, int x, int y)
{
  m_Dragging = true;
  // AddLinkAt starts its link at this press position.
  m_LastX = m_PressX = x;
  m_LastY = m_PressY = y;
  if (EditMode == 0)
  {
    SelectElementAt(flags, x, y);
    return;
  }
  if ((EditMode != 1 && EditMode != 2) || GetProperty("editable") == "false" || !m_Network)
    return;
  // Mode 1 adds a node, mode 2 a link. The old selection goes first, because the new node must be
  // the first selected one, which is the one dragged.
  ClearSelection();
  WorldRect rect{};
  {
    GvNetwork2::Lock lock(*m_Network);
    GvNetwork2::GvNetworkNode* node = nullptr;
    if (EditMode == 1)
      node = AddNodeAt(x, y);
    else if (GvNetwork2::GvNetworkLink* link = AddLinkAt(x, y))
      node = link->GetEndNode();
    if (!node)
      return;
    // For a link this is its end node, so the moves that follow pull out the far end until the
    // button is released.
    m_NodeSelection.push_back(node->GetIndex());
    rect = NodeRect(*node);
  }
  if (rect.xMax > rect.xMin && rect.yMax > rect.yMin)
    RedrawRect.emit(rect, 0);
}

void GvNetworkLayer::OnMouseMove(unsigned, int x, int y)
{
  const Pixel2WorldConv* conversion = GetViewConversion();
  if (!conversion)
    return;
  GvNetworkPoint point{conversion->PixelToWorldX(x), conversion->PixelToWorldY(y)};
  CursorMoved.emit(point.x, point.y);
  // Only nodes can be dragged, so a selected link stops the move here. The cursor position has
  // been reported by then in any case.
  if (GetProperty("editable") == "false" || !m_Dragging || !m_LinkSelection.empty() || !m_Network)
    return;
  if (!ControlKeyDown())
  {
    GvNetwork2::Lock lock(*m_Network);
    if (const GvNetwork2::GvNetworkNode* snap = FindSnapNode(point.x, point.y))
    {
      m_SnapNode = snap->GetIndex();
      // The dragged node jumps onto the node it snaps to, and OnLButtonUp merges the two by the
      // index kept here.
      point = GvNetworkPoint{snap->x, snap->y};
    }
    else
      m_SnapNode = -1;
  }
  std::vector<WorldRect> rects;
  std::string status;
  {
    GvNetwork2::Lock lock(*m_Network);
    GvNetwork2::GvNetworkNode* node = SelectedNode(0);
    if (node)
    {
      // Both the old and the new surroundings need a redraw, otherwise the node and its link
      // segments would leave traces at the old place.
      rects.push_back(NodeMoveRect(*node));
      m_Network->MoveNode(node, point.x, point.y);
      rects.push_back(NodeMoveRect(*node));
      if (EditMode == 0)
        status = NumberText(node->x) + "," + NumberText(node->y);
      else if (EditMode == 2 && !node->GetIncomingLinks().empty())
      {
        const GvNetwork2::GvNetworkLink* link = node->GetIncomingLinks().front();
        const GvNetwork2::GvNetworkNode* begin = link->GetBeginNode();
        const GvNetwork2::GvNetworkNode* end = link->GetEndNode();
        if (begin && end)
          status = "Line from (" + NumberText(begin->x) + "," + NumberText(begin->y) + ") to (" + NumberText(end->x) +
                   "," + NumberText(end->y) + ")";
      }
    }
  }
  for (const WorldRect& rect : rects)
    RedrawRect.emit(rect, 0);
  // Sent even when empty, which clears a text left by an earlier move.
  StatusText.emit(status);
  m_LastX = x;
  m_LastY = y;
}

void GvNetworkLayer::OnLButtonUp(unsigned, int, int)
{
  m_Dragging = false;
  if (GetProperty("editable") == "false" || m_SnapNode == -1 || !m_Network || EditMode == 1)
    return;
  {
    GvNetwork2::Lock lock(*m_Network);
    const auto& nodes = m_Network->GetNodes();
    GvNetwork2::GvNetworkNode* snap =
      m_SnapNode < static_cast<int>(nodes.size()) ? nodes[static_cast<std::size_t>(m_SnapNode)] : nullptr;
    GvNetwork2::GvNetworkNode* dragged = SelectedNode(0);
    if (snap && dragged && snap != dragged && (EditMode == 0 || EditMode == 2))
    {
      DropHistoryCommands();
      if (EditMode == 0)
      {
        // Works on a copy, because setting a link's end node can change the list of the node it
        // leaves during the loop.
        const std::vector<GvNetwork2::GvNetworkLink*> incoming = dragged->GetIncomingLinks();
        for (auto link = incoming.rbegin(); link != incoming.rend(); ++link)
          (*link)->SetEndNode(snap);
        const std::vector<GvNetwork2::GvNetworkLink*> outgoing = dragged->GetOutgoingLinks();
        for (auto link = outgoing.rbegin(); link != outgoing.rend(); ++link)
          (*link)->SetBeginNode(snap);
        m_Network->RemoveNode(dragged);
      }
      else if (!dragged->GetIncomingLinks().empty())
      {
        // In mode 2 the dragged node is the end the new link was given, so only that link has to
        // be moved to the snapped node.
        dragged->GetIncomingLinks().front()->SetEndNode(snap);
        m_Network->RemoveNode(dragged);
      }
      // The index is read after the removal, which may have renumbered the nodes.
      m_NodeSelection.assign(1, snap->GetIndex());
    }
  }
  if (EditMode == 0 || EditMode == 2)
    m_SnapNode = -1;
}

void GvNetworkLayer::DeleteSelection()
{
  if (GetProperty("editable") != "true")
    return;
  std::vector<WorldRect> rects;
  if (m_Network)
  {
    GvNetwork2::Lock lock(*m_Network);
    // Each element once, resolved before any removal renumbers the lists.
    std::set<GvNetwork2::GvNetworkNode*> nodes;
    std::set<GvNetwork2::GvNetworkLink*> links;
    std::vector<GvNetwork2::GvNetworkNode*> nodeOrder;
    std::vector<GvNetwork2::GvNetworkLink*> linkOrder;
    const auto addNode = [&](GvNetwork2::GvNetworkNode* node) {
      if (node && nodes.insert(node).second)
        nodeOrder.push_back(node);
    };
    const auto addLink = [&](GvNetwork2::GvNetworkLink* link) {
      if (link && links.insert(link).second)
        linkOrder.push_back(link);
    };
    for (std::size_t k = 0; k < m_NodeSelection.size(); ++k)
      addNode(SelectedNode(k));
    std::vector<GvNetwork2::GvNetworkLink*> selectedLinks;
    for (std::size_t k = 0; k < m_LinkSelection.size(); ++k)
      if (GvNetwork2::GvNetworkLink* link = SelectedLink(k))
        selectedLinks.push_back(link);
    // A link cannot stay without its node, so all links of a selected node go too.
    for (GvNetwork2::GvNetworkNode* node : std::vector<GvNetwork2::GvNetworkNode*>(nodeOrder))
    {
      for (GvNetwork2::GvNetworkLink* link : node->GetIncomingLinks())
        addLink(link);
      for (GvNetwork2::GvNetworkLink* link : node->GetOutgoingLinks())
        addLink(link);
    }
    for (GvNetwork2::GvNetworkLink* link : selectedLinks)
    {
      addLink(link);
      // An end node goes along when this is its only link. One with an incoming and an outgoing
      // link counts 2 and stays.
      for (GvNetwork2::GvNetworkNode* end : {link->GetBeginNode(), link->GetEndNode()})
        if (end && end->GetIncomingLinks().size() + end->GetOutgoingLinks().size() == 1)
          addNode(end);
    }
    // Without anything to remove the history is left alone, so undo still works.
    if (!nodeOrder.empty() || !linkOrder.empty())
      DropHistoryCommands();
    // Links go before nodes, and each rectangle is taken just before the removal: LinkRect reads
    // the end nodes, which must still exist.
    for (GvNetwork2::GvNetworkLink* link : linkOrder)
    {
      rects.push_back(LinkRect(*link));
      m_Network->RemoveLink(link);
    }
    for (GvNetwork2::GvNetworkNode* node : nodeOrder)
    {
      rects.push_back(NodeRect(*node));
      m_Network->RemoveNode(node);
    }
  }
  m_NodeSelection.clear();
  m_LinkSelection.clear();
  for (const WorldRect& rect : rects)
    RedrawRect.emit(rect, 0);
}

void GvNetworkLayer::OnKeyDown(unsigned key, unsigned, unsigned)
{
  if (key == kDeleteKey)
    DeleteSelection();
}

void GvNetworkLayer::OnCommand(int id)
{
  if (id == kCommandDelete)
    DeleteSelection();
  else if (id == kCommandProperties)
    EditSelectedProperties();
}

void GvNetworkLayer::EditSelectedProperties()
{
  // Works for exactly one selected element; an empty, multiple or mixed selection opens nothing.
  if (m_LinkSelection.size() == 1 && m_NodeSelection.empty())
    EditLinkProperties();
  else if (m_LinkSelection.empty() && m_NodeSelection.size() == 1)
    EditNodeProperties();
}

void GvNetworkLayer::EditNodeProperties()
{
  if (GvNetwork2::GvNetworkNode* node = SelectedNode(0))
    EditProperties(*node, m_Network->GetNodePropertyNames(), m_NodeDialog, false);
}

void GvNetworkLayer::EditLinkProperties()
{
  if (GvNetwork2::GvNetworkLink* link = SelectedLink(0))
    EditProperties(*link, m_Network->GetLinkPropertyNames(), m_LinkDialog, true);
}

// Copies the values into the dialog, shows it and on OK puts a single command into the history,
// with the old values for undo. The link flag decides the cast at the end, so it must match the
// real type of the element.
void GvNetworkLayer::EditProperties(GvNetwork2::GvNetworkElement& element, const std::vector<std::string>& names,
                                    std::unique_ptr<GvPropertiesDlgBase>& dialog, bool link)
{
  // Created at the first use and kept for the next; nodes and links each have their own.
  if (!dialog)
    dialog = GvPropertiesDlgBase::Create();
  GvCommandHistory* history = History();
  if (!dialog || !history)
    return;
  dialog->SetEditable(GetProperty("editable") == "true");
  {
    // Held only while copying. Keeping it during the modal dialog would block Draw, which takes
    // the same lock, for as long as the dialog is open.
    GvNetwork2::Lock lock(*m_Network);
    dialog->properties.clear();
    for (std::size_t k = 0; k < names.size() && k < element.GetValues().size(); ++k)
      dialog->properties[names[k]] = element.GetValues()[k];
  }
  int result = 0;
  {
    GvResourceHandleGuard resources;
    result = dialog->DoModal();
  }
  if (result != ArdentaLib::IDOK)
    return;
  GvNetwork2::Lock lock(*m_Network);
  std::vector<GvAttributeValue> values;
  // Rebuilds the list in the order of the names, one value for each, since the values are matched
  // to names by position. A name the dialog does not return gets an empty value.
  for (const std::string& name : names)
  {
    const auto entry = dialog->properties.find(name);
    values.push_back(entry != dialog->properties.end() ? entry->second : GvAttributeValue{});
  }
  if (link)
    history->Add(std::make_unique<GvNetwork2EditLinkPropertiesCommand>(
      static_cast<GvNetwork2::GvNetworkLink*>(&element), element.GetValues(), std::move(values)));
  else
    history->Add(std::make_unique<GvNetwork2EditNodePropertiesCommand>(
      static_cast<GvNetwork2::GvNetworkNode*>(&element), element.GetValues(), std::move(values)));
}

void GvNetworkLayer::GetContextMenuItems(int x, int y)
{
  bool onSelection = false;
  if (m_Network)
  {
    GvNetwork2::Lock lock(*m_Network);
    const GvNetworkPoint point = WorldPoint(x, y);
    for (std::size_t k = 0; k < m_NodeSelection.size(); ++k)
      if (const GvNetwork2::GvNetworkNode* node = SelectedNode(k))
        onSelection = onSelection || WithinTolerance(Distance(point, *node));
    for (std::size_t k = 0; k < m_LinkSelection.size(); ++k)
      if (const GvNetwork2::GvNetworkLink* link = SelectedLink(k))
        onSelection = onSelection || WithinTolerance(Distance(point, *link));
  }
  // A click on something selected keeps the whole selection for the menu. Elsewhere it acts as a
  // full left click, whose release also ends the drag that the press began. The lock is released
  // by now, as OnLButtonDown takes it itself.
  if (!onSelection)
  {
    OnLButtonDown(0, x, y);
    OnLButtonUp(0, x, y);
  }
  AppendDeleteAndPropertiesItems();
}

// ---- the command factory's creators of network commands -------------------------------
//
// A command file's network command is bound to the network of its context
// when that is a network layer with a network, else the factory refuses the
// element. The creators live with the layer, which the commands do not know.

namespace
{
GvNetwork2* NetworkOfCommandContext(GvLayer* context)
{
  // The cast gives null for a missing context as well as for a layer of another kind.
  auto* layer = dynamic_cast<GvNetworkLayer*>(context);
  return layer ? layer->GetNetwork() : nullptr;
}

using Creator = GvTypedCommandFactory::Creator;

// Each creator binds the element to the context's network; without one the
// factory refuses the element.
template <class Make>
Creator OnContextNetwork(Make make)
{
  // Captures make by value, because the creator is kept by the factory long after this call has
  // returned.
  return [make](const xercesc::DOMElement*, GvLayer* context) -> std::unique_ptr<GvCommand> {
    GvNetwork2* network = NetworkOfCommandContext(context);
    if (!network)
      return nullptr;
    return make(network);
  };
}

bool RegisterNetworkCommands()
{
  // The zero coordinates here and for "addlink" are only a start; the command gets its positions
  // when it is read from the element.
  GvNetworkCommandFactory::RegisterCreator("addnode", OnContextNetwork([](GvNetwork2* network) {
                                             return std::make_unique<GvNetwork2AddNodeCommand>(network, 0, 0);
                                           }));
  GvNetworkCommandFactory::RegisterCreator("addlink", OnContextNetwork([](GvNetwork2* network) {
                                             return std::make_unique<GvNetwork2AddLinkCommand>(network, 0, 0, 0, 0);
                                           }));
  GvNetworkCommandFactory::RegisterCreator(
    "editnodeproperties", OnContextNetwork([](GvNetwork2* network) -> std::unique_ptr<GvCommand> {
      // Bound to its node by Read; until then to the network only.
      auto command = std::make_unique<GvNetwork2EditNodePropertiesCommand>(nullptr, std::vector<GvAttributeValue>(),
                                                                           std::vector<GvAttributeValue>());
      command->BindNetwork(network);
      return command;
    }));
  GvNetworkCommandFactory::RegisterCreator(
    "editlinkproperties", OnContextNetwork([](GvNetwork2* network) -> std::unique_ptr<GvCommand> {
      // There is no link yet to tell the command its network, so BindNetwork has to supply it
      // before Read looks for the link.
      auto command = std::make_unique<GvNetwork2EditLinkPropertiesCommand>(nullptr, std::vector<GvAttributeValue>(),
                                                                           std::vector<GvAttributeValue>());
      command->BindNetwork(network);
      return command;
    }));
  GvNetworkCommandFactory::RegisterCreator("movenode", OnContextNetwork([](GvNetwork2* network) {
                                             return std::make_unique<GvNetwork2MoveNodeCommand>(network);
                                           }));
  return true;
}

// Initialising this constant is what runs the registration, together with the file's other globals
// and without a call from elsewhere. The returned value serves only to make that possible.
const bool g_NetworkCommandsRegistered = RegisterNetworkCommands();
} // namespace

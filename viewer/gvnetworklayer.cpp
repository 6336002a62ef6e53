#include "viewer/gvnetworklayer.h"

#include "framework/base/resourcemanager.h"
#include "platform/exception.h"
#include "resources/lvresource.h"
#include "viewer/gvdatareader.h"

#include <cmath>
#include <sstream>

namespace
{
GvNetworkLayer::DrawerFactory& DefaultDrawerFactory()
{
  static GvNetworkLayer::DrawerFactory factory;
  return factory;
}

// The number a link's text value stands for: its legend mapping when the
// legend maps it, else the text read as a number (0 when it is none).
bool TextAsNumber(const std::string& text, double& value)
{
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  return static_cast<bool>(in >> value);
}
} // namespace

void GvNetworkLayer::SetDefaultDrawerFactory(DrawerFactory factory)
{
  DefaultDrawerFactory() = std::move(factory);
}

GvNetworkLayer::GvNetworkLayer()
{
  const unsigned names[] = {IDS_LV_LINK_COLOUR_LEGEND, IDS_LV_LINK_WIDTH_LEGEND, IDS_LV_NODE_COLOUR_LEGEND,
                            IDS_LV_NODE_WIDTH_LEGEND};
  for (int which = 0; which < 4; ++which)
  {
    m_OwnLegends[which] = std::make_unique<GvMapLegend>();
    m_OwnLegends[which]->SetName(GvResourceManagerSingleton::Instance().GetString(names[which]));
    if (which == LEGEND_LINK_WIDTH || which == LEGEND_NODE_WIDTH)
      m_OwnLegends[which]->SetLegendValueType(1);
    m_Legends.push_back(m_OwnLegends[which].get());
    m_OwnLegends[which]->AddObserver(this);
    m_LegendFieldSets[which];
  }
  for (const auto& [key, value] : kNetworkLayerDefaults)
    SetProperty(key, value);
  SetDefaultMapListItemDrawer();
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
  AnnounceDeletion();
  m_Legends.clear();
  for (auto& legend : m_OwnLegends)
    if (legend)
      legend->DelObserver(this);
  m_LinkDrawer.reset();
  m_NodeDrawer.reset();
  m_SelectedLinkDrawer.reset();
  m_Network = nullptr;
  if (m_Reader)
    m_Reader->DeleteData();
  m_Reader.reset();
}

void GvNetworkLayer::SetReader(std::unique_ptr<GvDataReaderNetwork2> reader)
{
  m_Reader = std::move(reader);
}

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
  const GvNetwork2::BoundingBox& box = m_Network->GetBoundingBox();
  WorldRect rect;
  rect.xMin = box.left;
  rect.yMax = box.top;
  rect.xMax = box.right;
  rect.yMin = box.bottom;
  return rect;
}

void GvNetworkLayer::OnMouseMove(unsigned, int x, int y)
{
  if (const Pixel2WorldConv* conversion = GetViewConversion())
    CursorMoved.emit(conversion->PixelToWorldX(x), conversion->PixelToWorldY(y));
}

void GvNetworkLayer::Draw(wxDC& dc)
{
  if (!m_Network)
    return;
  GvNetwork2::Lock lock(*m_Network);
  if (GetProperty("showlinks") == "true" && m_LinkDrawer)
    m_LinkDrawer->Draw(dc, *this);
  if (GetProperty("shownodes") == "true" && m_NodeDrawer)
    m_NodeDrawer->Draw(dc, *this);
}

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
  LinkPen pen;
  pen.width = std::max(1, static_cast<int>(value & 0xFF));
  pen.style = static_cast<int>((value >> 8) & 0xFF);
  return pen;
}

GvNetworkLayer::LinkPen GvNetworkLayer::GetDefaultLinkPen() const
{
  const GvMapLegend& widths = *m_OwnLegends[LEGEND_LINK_WIDTH];
  LinkPen pen = PenOfWidthValue(widths.GetColorItems().empty() ? 0 : widths.GetColorItems().front());
  pen.colour = m_OwnLegends[LEGEND_LINK_COLOUR]->GetColor(0);
  return pen;
}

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
    if (value.isNumber)
      pen.colour = colours.GetColor(value.number);
    else if (colours.GetMappedValue(value.text, mapped))
      pen.colour = colours.GetColor(colours.GetLegendIndex(mapped));
    else
    {
      double number = 0;
      if (!TextAsNumber(value.text, number))
        number = 0;
      pen.colour = colours.GetColor(number);
    }
  }
  if (fields.widths)
  {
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
  px = static_cast<int>(conversion->WorldToPixelX(x) + 0.5);
  py = static_cast<int>(conversion->WorldToPixelY(y) + 0.5);
  return true;
}

/*
 * Loads a polygon set and its legends, answers the colours and texts that depend on them, and
 * handles selecting and editing polygons. Attach has to run after the reader, mode and properties
 * are set, because in master-field mode the attribute definitions it has just read decide which
 * legends it loads. m_Legends holds bare pointers to legends owned by the default pointers or by
 * m_FieldLegends, so an entry must be replaced before its legend is destroyed. Mouse input fills
 * m_Selection with polygon indices, and EditAttributes writes dialog values straight into the
 * columns.
 */
#include "viewer/gvpolygonlayer.h"

#include "framework/base/errorreporting.h"
#include "framework/base/pathjoin.h"
#include "framework/base/paths.h"
#include "framework/base/resourcemanager.h"
#include "platform/exception.h"
#include "platform/messageservice.h"
#include "resources/lvresource.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvpropertiesdlgbase.h"
#include "viewer/legendnames.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
struct DrawerFactories
{
  GvPolygonLayer::DrawerFactory drawer;
  GvPolygonLayer::SelectedDrawerFactory selectedDrawer;
};

DrawerFactories& DefaultDrawerFactories()
{
  // Built at the first call, so factories can be installed while other static objects are still
  // being initialised, whatever the order.
  static DrawerFactories factories;
  return factories;
}

WorldRect AsWorldRect(const GvPolygonBounds& bounds)
{
  return WorldRect{bounds.left, bounds.top, bounds.right, bounds.bottom};
}

// The union of the bounds of the listed polygons.
GvPolygonBounds UnionOfBounds(const GvPolygonData& data, const std::vector<int>& polygons)
{
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // Starts inside out so that the first polygon replaces every edge; an empty list would return
  // these infinities, which is why ClearSelection leaves early. Lefts 2 and 4 with rights 5 and 9
  // give 2 and 9, and an index listed twice changes nothing.
  GvPolygonBounds all{kInfinity, -kInfinity, -kInfinity, kInfinity};
  for (int index : polygons)
  {
    const GvPolygonBounds bounds = GvPolygonData::ComputePolygonBounds(*data.polygons[index]);
    all.left = std::min(all.left, bounds.left);
    all.top = std::max(all.top, bounds.top);
    all.right = std::max(all.right, bounds.right);
    all.bottom = std::min(all.bottom, bounds.bottom);
  }
  return all;
}
} // namespace

void GvPolygonLayer::SetDefaultDrawerFactories(DrawerFactory drawer, SelectedDrawerFactory selectedDrawer)
{
  DefaultDrawerFactories() = DrawerFactories{std::move(drawer), std::move(selectedDrawer)};
}

GvPolygonLayer::GvPolygonLayer()
{
  const DrawerFactories& factories = DefaultDrawerFactories();
  if (factories.drawer)
    m_Drawer = factories.drawer();
  if (factories.selectedDrawer)
    m_SelectedDrawer = factories.selectedDrawer();
  m_LegendFieldSets[LEGEND_FILL];
  m_LegendFieldSets[LEGEND_LINE];
  SetDefaultMapListItemDrawer();

  m_DefaultLineLegend = NewLegend();
  m_DefaultLineLegend->SetName(LayerViewerText(IDS_LV_LINE_LEGEND));
  m_DefaultFillLegend = NewLegend();
  m_DefaultFillLegend->SetName(LayerViewerText(IDS_LV_FILL_LEGEND));
  // The order must follow LegendKind, since the list is indexed with it: line at 0, fill at 1.
  m_Legends.push_back(m_DefaultLineLegend.get());
  m_Legends.push_back(m_DefaultFillLegend.get());
  for (const auto& [key, value] : kPolygonLayerDefaults)
    SetProperty(key, value);
  LineMasterFieldChanged.connect(sigc::mem_fun(*this, &GvPolygonLayer::OnLineMasterFieldChanged));
  FillMasterFieldChanged.connect(sigc::mem_fun(*this, &GvPolygonLayer::OnFillMasterFieldChanged));
}

GvPolygonLayer::~GvPolygonLayer()
{
  // Comes first, so that whatever it sets off still finds the legends, the reader and the data in
  // place.
  AnnounceDeletion();
  m_Legends.clear();
  m_DefaultLineLegend.reset();
  m_DefaultFillLegend.reset();
  m_FieldLegends.clear();
  // The set belongs to the reader, so it is deleted through the reader before that goes, and
  // m_Data is cleared because it would dangle.
  if (m_Reader)
    m_Reader->DeleteData();
  m_Data = nullptr;
  m_Reader.reset();
  m_PropertiesDialog.reset();
  m_SelectedDrawer.reset();
  m_Drawer.reset();
}

std::unique_ptr<GvMapLegend> GvPolygonLayer::NewLegend()
{
  auto legend = std::make_unique<GvMapLegend>();
  legend->AddObserver(this);
  return legend;
}

void GvPolygonLayer::SetReader(std::unique_ptr<GvDataReaderPolygon> reader)
{
  m_Reader = std::move(reader);
}

void GvPolygonLayer::SetDrawer(std::unique_ptr<GvPolygonLayerDrawer> drawer)
{
  m_Drawer = std::move(drawer);
}

void GvPolygonLayer::SetSelectedPolygonDrawer(std::unique_ptr<GvSelectedPolygonDrawer> drawer)
{
  m_SelectedDrawer = std::move(drawer);
}

// ---- attaching and legends -------------------------------------------------------------------

bool GvPolygonLayer::ReadLegend(GvMapLegend& legend)
{
  // An ArdentaLib exception ends here as a message box, and the caller decides about the legend:
  // Attach keeps its default legends in the list even then, while attribute legends are dropped.
  try
  {
    legend.Read();
    return true;
  }
  catch (const ArdentaLib::Exception&)
  {
    ArdentaLib::ShowMessage(LayerViewerText(IDS_LV_LEGEND_READ_ERROR) + " " + legend.GetFileName() + "\n" +
                              LayerViewerText(IDS_LV_LEGEND_NOT_USED),
                            ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONEXCLAMATION);
    return false;
  }
}

void GvPolygonLayer::MakeLegendFile(const std::string& name, std::string& path)
{
  const std::string fileName = LegendNameComponent(name) + ".txt";
  path = GvMapLegend::GetLegendsDir() ^ fileName;
  if (ArdentaLib::FileExists(path))
    return;
  // A local legend without the observer, so building it emits no Changed signal.
  GvMapLegend legend;
  legend.SetLegendType(GvMapLegend::CATEGORIC);
  legend.CreateLegend(
    {" " + LayerViewerText(IDS_LV_LINE_LEGEND) + " ", " " + LayerViewerText(IDS_LV_FILL_LEGEND) + " "});
  legend.Write(path);
}

// Reuses the legend that Attach made for the attribute and reads it again from the file named by
// fileKey, so the layer's own legend file wins over the attribute's. An empty field is a key like
// any other: its legend is stored under the empty name, where UpdateMasterFields finds it.
void GvPolygonLayer::ReadMasterLegend(const std::string& field, const std::string& fileKey, unsigned nameText)
{
  auto found = m_FieldLegends.find(field);
  if (found == m_FieldLegends.end())
    found = m_FieldLegends.emplace(field, NewLegend()).first;
  GvMapLegend& legend = *found->second;
  legend.SetUnits(GetProperty("unit"));
  legend.SetFileName(GetProperty(fileKey));
  if (!ReadLegend(legend))
  {
    // The legend list may point at it: the default takes its place.
    for (GvMapLegend*& entry : m_Legends)
      if (entry == &legend)
        entry = entry == m_Legends[LEGEND_LINE] ? m_DefaultLineLegend.get() : m_DefaultFillLegend.get();
    // Erased only after the loop, as this destroys the legend. If both entries pointed at it, the
    // line entry changed first, so the fill entry no longer equalled m_Legends[LEGEND_LINE] and
    // got the fill default.
    m_FieldLegends.erase(found);
    return;
  }
  legend.SetName(LayerViewerText(nameText));
}

bool GvPolygonLayer::Attach()
{
  if (!m_MasterFieldMode)
  {
    for (auto [legend, key] : {std::pair{m_DefaultLineLegend.get(), "linelegendfilename"},
                               std::pair{m_DefaultFillLegend.get(), "filllegendfilename"}})
    {
      const std::string file = GetProperty(key);
      if (file.empty())
        continue;
      legend->SetFileName(file);
      ReadLegend(*legend);
    }
  }

  // A file that cannot be read gives an empty set.
  if (m_Reader)
    m_Reader->CreateData(m_Data, 0);

  if (m_MasterFieldMode && m_Data)
  {
    const std::string layerName = GetProperty("layername");
    for (const GvPropertyDefinition& definition : m_Data->definitions)
    {
      const std::string name = layerName.empty() ? definition.name : layerName + "." + definition.name;
      std::string path;
      std::unique_ptr<GvMapLegend> legend = NewLegend();
      try
      {
        MakeLegendFile(name, path);
      }
      catch (const ArdentaLib::Exception&)
      {
        // Reading reports the legends folder that could not be found.
      }
      // Built exactly as in MakeLegendFile, so that reading looks for the file just made there. A
      // legend that fails is destroyed with the local pointer and does not enter the table.
      legend->SetFileName(LegendNameComponent(name) + ".txt");
      legend->SetName(definition.name);
      if (ReadLegend(*legend))
        m_FieldLegends[definition.name] = std::move(legend);
    }
    // After the loop, because these replace what the attribute files gave; UpdateMasterFields then
    // puts the results in the legend list.
    ReadMasterLegend(GetProperty("linemasterfield"), "linelegendfilename", IDS_LV_LINE_LEGEND);
    ReadMasterLegend(GetProperty("fillmasterfield"), "filllegendfilename", IDS_LV_FILL_LEGEND);
    UpdateMasterFields();
  }

  // Without editing no legend item stays selected. With it, a legend at -1 moves to item 0, while
  // one at 3 keeps 3.
  const bool editable = GetProperty("editable") == "true";
  std::vector<GvMapLegend*> legends{m_DefaultLineLegend.get(), m_DefaultFillLegend.get()};
  for (const auto& [name, legend] : m_FieldLegends)
    legends.push_back(legend.get());
  for (GvMapLegend* legend : legends)
    if (!editable)
      legend->SetSelectedIndex(-1);
    else if (legend->GetSelectedIndex() < 0)
      legend->SetSelectedIndex(0);
  return true;
}

void GvPolygonLayer::UseFieldLegend(LegendKind kind, const std::string& name)
{
  const auto found = m_FieldLegends.find(name);
  if (found != m_FieldLegends.end())
    m_Legends[kind] = found->second.get();
}

void GvPolygonLayer::UpdateMasterFields()
{
  UseFieldLegend(LEGEND_LINE, GetProperty("linemasterfield"));
  UseFieldLegend(LEGEND_FILL, GetProperty("fillmasterfield"));
}

void GvPolygonLayer::OnLineMasterFieldChanged(const std::string& name)
{
  if (m_FieldLegends.count(name) == 0)
    return;
  UseFieldLegend(LEGEND_LINE, name);
  Redraw.emit();
}

void GvPolygonLayer::OnFillMasterFieldChanged(const std::string& name)
{
  if (m_FieldLegends.count(name) == 0)
    return;
  UseFieldLegend(LEGEND_FILL, name);
  Redraw.emit();
}

void GvPolygonLayer::OnLegendChanged()
{
  Changed.emit(this);
}

// ---- what is drawn ---------------------------------------------------------------------------

void GvPolygonLayer::Draw(wxDC& dc)
{
  if (m_Drawer && m_Data)
    m_Drawer->Draw(dc, *this);
}

WorldRect GvPolygonLayer::GetWorldRect() const
{
  if (!m_Data)
    return {};
  return AsWorldRect(m_Data->bounds);
}

std::string GvPolygonLayer::GetFillField() const
{
  std::string field = const_cast<GvPolygonLayer*>(this)->GetProperty("fillmasterfield");
  if (!field.empty() || !m_Data)
    return field;
  // For a text "name" followed by numbers "pop" and "area" this picks "pop".
  for (const GvPropertyDefinition& definition : m_Data->definitions)
    if (definition.kind == 1)
      return definition.name;
  return {};
}

std::string GvPolygonLayer::GetLineField() const
{
  const std::string field = const_cast<GvPolygonLayer*>(this)->GetProperty("linemasterfield");
  return field.empty() ? GetFillField() : field;
}

bool GvPolygonLayer::FillsPolygons() const
{
  const auto& properties = GetProperties();
  const auto found = properties.find("fillpolygons");
  return found == properties.end() || found->second != "false";
}

double GvPolygonLayer::GetNumber(const std::string& field, int polygon) const
{
  if (!m_Data)
    return 0;
  const int column = FindPropertyDefinition(*m_Data, field);
  if (column < 0 || polygon < 0 || static_cast<std::size_t>(column) >= m_Data->columns.size() ||
      static_cast<std::size_t>(polygon) >= m_Data->columns[column].size())
    return 0;
  const GvAttributeValue& value = m_Data->columns[column][polygon];
  return value.isNumber ? value.number : 0;
}

COLORREF GvPolygonLayer::GetLineColour(int polygon) const
{
  return GetLineLegend()->GetColor(GetNumber(GetLineField(), polygon));
}

COLORREF GvPolygonLayer::GetFillColour(int polygon) const
{
  return GetFillLegend()->GetColor(GetNumber(GetFillField(), polygon));
}

void GvPolygonLayer::WorldToPixel(const Pixel2WorldConv& conv, double x, double y, int& px, int& py)
{
  // World y grows upwards and pixel y downwards, so y is measured from yMax. With xMin 100, 2
  // pixels per unit and left 10, x 103.2 gives 6.4 + 10 + 0.5 = 16.9, so pixel 16; for sums not
  // below 0 the 0.5 makes the cast round to the nearest pixel.
  px = static_cast<int>((x - conv.worldRect.xMin) * conv.worldToPixelX + conv.pixelRect.left + 0.5);
  py = static_cast<int>((conv.worldRect.yMax - y) * conv.worldToPixelY + conv.pixelRect.top + 0.5);
}

// ---- selection -------------------------------------------------------------------------------

int GvPolygonLayer::FindPolygonAt(int x, int y) const
{
  const Pixel2WorldConv* conv = GetViewConversion();
  if (!m_Data || !conv)
    return -1;
  // The way back of WorldToPixel, without the 0.5: with xMin 100, left 10 and 0.5 units per pixel,
  // pixel 16 is world x 103.
  const double worldX = conv->worldRect.xMin + (x - conv->pixelRect.left) * conv->pixelToWorldX;
  const double worldY = conv->worldRect.yMax - (y - conv->pixelRect.top) * conv->pixelToWorldY;
  for (std::size_t i = 0; i < m_Data->polygons.size(); ++i)
    if (GvPolygonData::ContainsPoint(*m_Data->polygons[i], worldX, worldY))
      return static_cast<int>(i);
  return -1;
}

void GvPolygonLayer::SelectPolygonAt(unsigned flags, int x, int y)
{
  if ((flags & GV_MK_CONTROL) == 0)
    ClearSelection();
  const int found = FindPolygonAt(x, y);
  // A click beside the polygons ends here with the selection emptied, or unchanged under Ctrl. An
  // index of 0 or more also proves that m_Data is set for the redraw below.
  if (found < 0)
    return;
  m_Selection.push_back(found);
  RedrawRect.emit(AsWorldRect(GvPolygonData::ComputePolygonBounds(*m_Data->polygons[found])), 0);
}

void GvPolygonLayer::ClearSelection()
{
  if (m_Selection.empty())
    return;
  // Taken while the list still has its indices; the redraw comes after the clearing, so a handler
  // that draws at once sees no selection. m_Data is set here, because an index enters the list
  // only after a hit in it.
  const GvPolygonBounds bounds = UnionOfBounds(*m_Data, m_Selection);
  m_Selection.clear();
  RedrawRect.emit(AsWorldRect(bounds), 0);
}

void GvPolygonLayer::OnLButtonDown(unsigned flags, int x, int y)
{
  SelectPolygonAt(flags, x, y);
}

void GvPolygonLayer::OnLButtonDblClk(unsigned flags, int x, int y)
{
  SelectPolygonAt(flags, x, y);
  EditAttributes();
}

void GvPolygonLayer::GetContextMenuItems(int x, int y)
{
  if (m_Selection.empty())
    return;
  const Pixel2WorldConv* conv = GetViewConversion();
  bool inSelection = false;
  if (conv && m_Data)
  {
    const double worldX = conv->worldRect.xMin + (x - conv->pixelRect.left) * conv->pixelToWorldX;
    const double worldY = conv->worldRect.yMax - (y - conv->pixelRect.top) * conv->pixelToWorldY;
    for (int index : m_Selection)
      inSelection = inSelection || GvPolygonData::ContainsPoint(*m_Data->polygons[index], worldX, worldY);
  }
  if (!inSelection)
  {
    // Flags 0 make this a click without Ctrl, so the polygon under the cursor replaces the
    // selection before the menu items refer to it.
    OnLButtonDown(0, x, y);
    OnLButtonUp(0, x, y);
  }
  AppendDeleteAndPropertiesItems();
}

void GvPolygonLayer::OnCommand(int id)
{
  if (id == kCommandProperties)
    EditAttributes();
}

// ---- attributes ------------------------------------------------------------------------------

void GvPolygonLayer::EditAttributes()
{
  if (m_Selection.size() != 1 || !m_Data)
    return;
  const int polygon = m_Selection.front();
  // Made once and kept for later runs, so its map still holds the last values; the loop below
  // overwrites those of every attribute.
  if (!m_PropertiesDialog)
    m_PropertiesDialog = GvPropertiesDlgBase::Create();
  if (!m_PropertiesDialog)
    return;
  for (std::size_t k = 0; k < m_Data->definitions.size(); ++k)
    m_PropertiesDialog->properties[m_Data->definitions[k].name] = m_Data->columns[k][polygon];
  int result = 0;
  {
    GvResourceHandleGuard resources;
    result = m_PropertiesDialog->DoModal();
  }
  // The dialog edits its own copy, so leaving here changes nothing in the set.
  if (result != ArdentaLib::IDOK)
    return;
  for (const auto& [name, edited] : m_PropertiesDialog->properties)
  {
    const int column = FindPropertyDefinition(*m_Data, name);
    if (column < 0)
      continue;
    GvAttributeValue& value = m_Data->columns[column][polygon];
    if (!value.isNumber)
    {
      value = edited;
      continue;
    }
    // A number attribute stays a number: a text that is no number leaves
    // it as it was.
    double number = 0;
    // Going through the text covers a number cell edited twice: "abc" made it a text, a following
    // "7" stays a text, and 7 is still stored here.
    if (ParseWholeNumber(AttributeValueToText(edited), number))
      value.SetNumber(number);
  }
}

std::string GvPolygonLayer::GetToolTipText(double x, double y)
{
  if (!m_Data)
    return {};
  std::vector<int> hits;
  for (std::size_t i = 0; i < m_Data->polygons.size(); ++i)
    if (GvPolygonData::ContainsPoint(*m_Data->polygons[i], x, y))
      hits.push_back(static_cast<int>(i));
  if (hits.empty())
    return {};
  if (hits.size() > 2)
    return "indeterminate";
  // A point in a hole counts as inside, so a polygon lying in the hole of another hits both; the
  // outer one has the hole as an extra ring, and fewer rings then favours the inner one. Hits 3
  // and 8 with 1 and 2 rings give 3; with equal counts, 8.
  int polygon = hits.back();
  if (hits.size() == 2 && m_Data->polygons[hits[0]]->size() < m_Data->polygons[hits[1]]->size())
    polygon = hits[0];
  std::string field = GetProperty("fillmasterfield");
  if (field.empty() && !m_Data->definitions.empty())
    field = m_Data->definitions.front().name;
  // An attribute the set does not have has no class to show.
  if (FindPropertyDefinition(*m_Data, field) < 0)
    return {};
  return GetFillLegend()->GetString(GetNumber(field, polygon));
}

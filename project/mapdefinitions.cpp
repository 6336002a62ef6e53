/*
 * Turns stored map settings into viewer layers and region grids, and keeps both in step when the
 * settings are edited. A region map draws its borders from a shape file or, failing that, from its
 * raster, and lends that raster out under a user count; an overlay map draws the lines of a shape
 * file. Each definition owns one reference to its layer and signals before giving it up, so that
 * windows can drop it first. Assign takes over edited settings, rebuilds an existing layer and
 * then signals the change; the lists connect these signals to the main frame.
 */
#include "project/mapdefinitions.h"

#include <algorithm>
#include <utility>

#include "algorithms/ogrinput.h"
#include "framework/base/resourcetext.h"
#include "modelcore/asciigrid.h"
#include "modelcore/gridaccess.h"
#include "project/dbobject.h"
#include "project/mainframerequests.h"
#include "algorithms/studyarea.h"
#include "framework/base/errorreporting.h"
#include "framework/base/paths.h"
#include "platform/messageservice.h"
#include "viewer/gvdatareadernetwork2fromshppolyline.h"
#include "viewer/gvdatareaderpolygonfromshape.h"
#include "viewer/gvdatareadernetwork2regionfromgrid.h"
#include "viewer/gvlayer.h"
#include "viewer/gvnetworklayer.h"
#include "viewer/gvpolygonlayer.h"
#include "viewer/shapefiles.h"

QuaskoRegionMapList* CurrentRegionMaps = nullptr;
QuaskoOverlayMapList* CurrentOverlayMaps = nullptr;

namespace
{
// A layer that cannot be attached: the user is told which map, and no layer
// is kept. A source line would tell the user nothing.
void ReportLayerCreationError(const std::string& mapName)
{
  ArdentaLib::ShowMessage("Layer creation error in  RegionMap:\n" + mapName,
                          ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK);
}

// A width legend's class holds the width in its low byte.
COLORREF WidthValue(int width)
{
  // Clamping keeps an oversized width from wrapping in the low byte: 300 would otherwise read as
  // 44 and 256 as 0. A width of 0 or less becomes 1.
  return static_cast<COLORREF>(std::clamp(width, 1, 255));
}

// The legend of one class with an empty name and that value.
void OneClassLegend(GvMapLegend& legend, COLORREF value)
{
  legend.ClearLegend();
  legend.SetLegendType(GvMapLegend::NUMERIC);
  legend.AddLegendItem("", value);
}

// Overlays show none of their legends in the legend bar.
void HideLegends(GvLayer& layer)
{
  for (int index = 0; index < 4; ++index)
    layer.SetLegendVisible(index, false);
}

// A copy of the region grid as the layer viewer keeps grids, placed in the
// study area.
std::shared_ptr<GvGrid<int>> ViewerGridOf(const quasko::Grid<int>& source)
{
  auto grid = std::make_shared<GvGrid<int>>();
  const int noData = source.NoData();
  grid->ResizeRows(source.Rows(), source.Columns(), noData);
  grid->SetNoData(true, noData);
  // The loop visits data cells only, which is why ResizeRows is given the no-data value for the
  // rest.
  quasko::ForEachDataCell(source, [&](int row, int column, int value) { grid->m_Rows[row][column] = value; });
  grid->m_Xll = StudyArea.xll;
  grid->m_Yll = StudyArea.yll;
  grid->m_CellSize = StudyArea.cellSize;
  grid->m_WorldRows = grid->GetRows();
  return grid;
}
} // namespace

QuaskoRegionMapDefinition::QuaskoRegionMapDefinition(const std::string& name, const std::string& rasterPath,
                                                     const std::string& tablePath, const std::string& idField,
                                                     const std::string& nameField, QuaskoColour lineColour,
                                                     int lineWidth, int penStyle, const std::string& shapePath)
    : rasterPath(rasterPath),
      tablePath(tablePath),
      idField(idField),
      nameField(nameField),
      lineColour(lineColour),
      lineWidth(lineWidth),
      penStyle(penStyle),
      m_Name(name),
      m_ShapePath(shapePath)
{
}

// The copy takes the settings only; the layer, the grid with its user count, and the signal
// connections stay with the original. Copying the layer pointer would make two destructors release
// the same reference.
QuaskoRegionMapDefinition::QuaskoRegionMapDefinition(const QuaskoRegionMapDefinition& other)
    : sigc::trackable(),
      rasterPath(other.rasterPath),
      tablePath(other.tablePath),
      idField(other.idField),
      nameField(other.nameField),
      lineColour(other.lineColour),
      lineWidth(other.lineWidth),
      penStyle(other.penStyle),
      m_Name(other.m_Name),
      m_ShapePath(other.m_ShapePath)
{
}

QuaskoRegionMapDefinition::~QuaskoRegionMapDefinition()
{
  // Listeners get null here, not the dying definition, so a handler of this signal must accept
  // null.
  m_Changed.emit(nullptr);
  DeleteOverlayLayer();
}

void QuaskoRegionMapDefinition::DeleteOverlayLayer()
{
  if (!m_OverlayLayer)
    return;
  // The signal goes out while the definition still holds its reference, so listeners receive a
  // live layer. The member is then cleared before the release, so it does not point at a layer
  // that may be gone.
  m_LayerLeaving.emit(m_OverlayLayer);
  std::exchange(m_OverlayLayer, nullptr)->Release();
}

void QuaskoRegionMapDefinition::CreateOverlayLayer()
{
  if (m_OverlayLayer)
    return;
  // An existing shape file wins over the raster. If its layer then fails to attach, the raster is
  // not tried instead.
  if (!m_ShapePath.empty() && ArdentaLib::FileExists(m_ShapePath))
  {
    CreateShapeBorderLayer();
    return;
  }
  const quasko::Grid<int>* regionGrid = AcquireGrid();
  if (!regionGrid)
    return;
  // The reader keeps the copy as long as it lives.
  std::shared_ptr<GvGrid<int>> borders = ViewerGridOf(*regionGrid);
  // The borders are a copy, so the grid can go back at once. With no other user this frees it, and
  // regionGrid must not be used afterwards.
  ReleaseGrid(regionGrid);

  auto* layer = new GvNetworkLayer;
  layer->SetReader(std::make_unique<GvDataReaderNetwork2RegionFromGrid>(std::move(borders)));
  layer->SetProperty("editable", "false");
  layer->SetProperty("mapname", m_Name);
  layer->SetProperty("selectable", "false");
  layer->SetProperty("shownodes", "false");
  layer->SetProperty("visible", "true");
  if (!layer->Attach())
  {
    // Releasing the creator's reference gives the layer up, and m_OverlayLayer stays null, so a
    // later call tries again.
    layer->Release();
    ReportLayerCreationError(m_Name);
    return;
  }
  OneClassLegend(layer->GetLegend(GvNetworkLayer::LEGEND_LINK_COLOUR), lineColour);
  OneClassLegend(layer->GetLegend(GvNetworkLayer::LEGEND_LINK_WIDTH), WidthValue(lineWidth));
  HideLegends(*layer);
  // The creator's reference is the definition's.
  m_OverlayLayer = layer;
}

void QuaskoRegionMapDefinition::CreateShapeBorderLayer()
{
  auto* layer = new GvPolygonLayer;
  layer->SetReader(std::make_unique<GvDataReaderPolygonFromShape>(m_ShapePath, ReplaceExtension(m_ShapePath, ".dbf")));
  layer->SetProperty("editable", "false");
  layer->SetProperty("fillpolygons", "false");
  layer->SetProperty("useradiobuttonlegend", "false");
  layer->SetProperty("mapname", m_Name);
  layer->SetProperty("selectable", "false");
  // Only the legend files its properties name (none): no legend per
  // attribute.
  layer->SetMasterFieldMode(false);
  if (!layer->Attach())
  {
    layer->Release();
    ReportLayerCreationError(m_Name);
    return;
  }
  // Every polygon is outlined in the line colour, whatever its attributes.
  OneClassLegend(*layer->GetLineLegend(), lineColour);
  HideLegends(*layer);
  m_OverlayLayer = layer;
}

void QuaskoRegionMapDefinition::Assign(const QuaskoRegionMapDefinition& edited)
{
  m_Name = edited.m_Name;
  rasterPath = edited.rasterPath;
  tablePath = edited.tablePath;
  idField = edited.idField;
  nameField = edited.nameField;
  lineColour = edited.lineColour;
  lineWidth = edited.lineWidth;
  penStyle = edited.penStyle;
  m_ShapePath = edited.m_ShapePath;
  // With neither a grid nor a layer in use there is nothing to refresh, and the change signal is
  // not sent.
  if (!m_RegionGrid && !m_OverlayLayer)
    return;
  // The old grid no longer matches the settings, but pointers to it may still be out. With two
  // users it moves to m_DroppedGrids with a count of 2, and the current count restarts at 0. The
  // next AcquireGrid reads the new raster, while two ReleaseGrid calls with the old pointer bring
  // its own count to 0 and free it.
  if (m_RegionGrid)
  {
    // Its users still read it: it goes when the last of them gives it back.
    if (m_GridUsers > 0)
      m_DroppedGrids.push_back({std::move(m_RegionGrid), m_GridUsers});
    m_RegionGrid.reset();
    m_GridUsers = 0;
    m_RegionNames.clear();
  }
  if (m_OverlayLayer)
  {
    // Deleting comes first because CreateOverlayLayer returns at once while a layer exists. If
    // creation fails, the definition is left without a layer, yet the change is still signalled
    // below.
    DeleteOverlayLayer();
    CreateOverlayLayer();
  }
  m_Changed.emit(this);
}

void QuaskoRegionMapDefinition::SetName(const std::string& name)
{
  m_Name = TrimName(name);
}

const quasko::Grid<int>* QuaskoRegionMapDefinition::AcquireGrid()
{
  // The first user triggers the read and later ones share the grid. A failed read returns null
  // without counting a user, so each non-null answer needs exactly one ReleaseGrid.
  if (!m_RegionGrid)
  {
    std::unique_ptr<quasko::Grid<int>> grid;
    if (!quasko::ReadAsciiIntGrid(rasterPath, grid, quasko::kDenseGrid) || !grid)
      return nullptr;
    // The grid must be in place before the names are read, because the fallback there takes the
    // ids from m_RegionGrid.
    m_RegionGrid = std::move(grid);
    ReadRegionNames();
  }
  ++m_GridUsers;
  return m_RegionGrid.get();
}

void QuaskoRegionMapDefinition::ReleaseGrid(const quasko::Grid<int>* grid)
{
  if (!grid)
    return;
  if (grid == m_RegionGrid.get())
  {
    // The last user's release frees grid and names together, so the next AcquireGrid reads the
    // files again.
    if (m_GridUsers > 0 && --m_GridUsers == 0)
    {
      m_RegionGrid.reset();
      m_RegionNames.clear();
    }
    return;
  }
  // Not the current grid, so it may be one that Assign set aside; a pointer found in neither place
  // is ignored.
  for (auto it = m_DroppedGrids.begin(); it != m_DroppedGrids.end(); ++it)
    if (it->grid.get() == grid)
    {
      if (--it->users == 0)
        m_DroppedGrids.erase(it);
      return;
    }
}

void QuaskoRegionMapDefinition::ReadRegionNames()
{
  m_RegionNames.clear();
  // An empty setting, a table that does not open and a missing field all lead to the fallback at
  // the end. Once both fields are found the table alone decides, so an id without a row gets no
  // name.
  if (!tablePath.empty() && !idField.empty() && !nameField.empty())
  {
    OgrSource table{QuaskoPath(tablePath)};
    if (!table.IsOpen())
      ShowResourceMessage(tablePath);
    OGRLayerH layer = table.FirstLayer();
    OGRFeatureDefnH definition = layer ? OGR_L_GetLayerDefn(layer) : nullptr;
    const int idIndex = definition ? OGR_FD_GetFieldIndex(definition, idField.c_str()) : -1;
    const int nameIndex = definition ? OGR_FD_GetFieldIndex(definition, nameField.c_str()) : -1;
    // A field the table lacks would read every row as id 0 or as an empty
    // name; the regions are named by their ids instead.
    if (idIndex >= 0 && nameIndex >= 0)
    {
      OGR_L_ResetReading(layer);
      while (OgrFeature feature = NextFeature(layer))
        m_RegionNames.emplace(OGR_F_GetFieldAsInteger(feature.get(), idIndex),
                              OGR_F_GetFieldAsString(feature.get(), nameIndex));
      return;
    }
  }
  // Each id found in the raster serves as its own name: region 7 is called "7".
  quasko::ForEachDataCell(*m_RegionGrid, [&](int, int, int id) { m_RegionNames.emplace(id, std::to_string(id)); });
}

QuaskoOverlayMapDefinition::QuaskoOverlayMapDefinition(const std::string& name, const std::string& shapePath,
                                                       QuaskoColour lineColour, int lineWidth, int penStyle)
    : name(name),
      shapePath(shapePath),
      lineColour(lineColour),
      lineWidth(lineWidth),
      penStyle(penStyle)
{
}

QuaskoOverlayMapDefinition::QuaskoOverlayMapDefinition(const QuaskoOverlayMapDefinition& other)
    : sigc::trackable(),
      name(other.name),
      shapePath(other.shapePath),
      lineColour(other.lineColour),
      lineWidth(other.lineWidth),
      penStyle(other.penStyle)
{
}

QuaskoOverlayMapDefinition::~QuaskoOverlayMapDefinition()
{
  DeleteLayer();
}

void QuaskoOverlayMapDefinition::DeleteLayer()
{
  if (!m_Layer)
    return;
  // As with the region map's layer, listeners must hear of this before the reference is given up.
  m_LayerLeaving.emit(m_Layer);
  std::exchange(m_Layer, nullptr)->Release();
}

void QuaskoOverlayMapDefinition::CreateLayer()
{
  // An empty path or a missing file is no error here: the definition simply stays without a layer,
  // and no message is shown.
  if (m_Layer || shapePath.empty() || !ArdentaLib::FileExists(shapePath))
    return;
  auto* layer = new GvNetworkLayer;
  layer->SetReader(
    std::make_unique<GvDataReaderNetwork2FromShpPolyline>(shapePath, ReplaceExtension(shapePath, ".dbf"), ""));
  layer->SetProperty("editable", "false");
  layer->SetProperty("useradiobuttonlegend", "false");
  layer->SetProperty("mapname", name);
  layer->SetProperty("selectable", "false");
  layer->SetProperty("shownodes", "false");
  if (!layer->Attach())
  {
    layer->Release();
    ReportLayerCreationError(name);
    return;
  }
  // The stored width and style are edited but not drawn: the layer keeps its
  // own link width.
  OneClassLegend(layer->GetLegend(GvNetworkLayer::LEGEND_LINK_COLOUR), lineColour);
  HideLegends(*layer);
  m_Layer = layer;
}

void QuaskoOverlayMapDefinition::Assign(const QuaskoOverlayMapDefinition& edited)
{
  name = edited.name;
  shapePath = edited.shapePath;
  lineColour = edited.lineColour;
  lineWidth = edited.lineWidth;
  penStyle = edited.penStyle;
  // Without a layer no window can be showing this map, so the new settings just wait for the next
  // CreateLayer and no signal is sent.
  if (!m_Layer)
    return;
  DeleteLayer();
  CreateLayer();
  m_Changed.emit(this);
}

std::vector<sigc::connection> QuaskoRegionMapList::Connect(QuaskoRegionMapDefinition& definition,
                                                           QuaskoMainFrameRequests& frame)
{
  // The connections are returned so that the caller can cut them while definition and frame both
  // live on. The frame is sigc::trackable, so its destruction also disconnects these slots.
  return {
    definition.SignalChanged().connect(sigc::mem_fun(frame, &QuaskoMainFrameRequests::OnRegionMapChanged)),
    definition.SignalLayerLeaving().connect(sigc::mem_fun(frame, &QuaskoMainFrameRequests::RemoveLayerFromMapWindows))};
}

std::vector<sigc::connection> QuaskoOverlayMapList::Connect(QuaskoOverlayMapDefinition& definition,
                                                            QuaskoMainFrameRequests& frame)
{
  // Both kinds of map share the handler for leaving layers, since it needs only the layer; the
  // change handlers differ by definition type.
  return {
    definition.SignalChanged().connect(sigc::mem_fun(frame, &QuaskoMainFrameRequests::OnOverlayMapChanged)),
    definition.SignalLayerLeaving().connect(sigc::mem_fun(frame, &QuaskoMainFrameRequests::RemoveLayerFromMapWindows))};
}

#include "project/mapdefinitions.h"

#include <utility>

#include "algorithms/ogrinput.h"
#include "framework/base/resourcetext.h"
#include "modelcore/asciigrid.h"
#include "modelcore/gridaccess.h"
#include "project/dbobject.h"
#include "project/mainframerequests.h"
#include "viewer/gvlayer.h"

QuaskoRegionMapList* CurrentRegionMaps = nullptr;
QuaskoOverlayMapList* CurrentOverlayMaps = nullptr;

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

QuaskoRegionMapDefinition::~QuaskoRegionMapDefinition()
{
  m_Changed.emit(nullptr);
  DeleteOverlayLayer();
}

void QuaskoRegionMapDefinition::DeleteOverlayLayer()
{
  if (GvLayer* layer = std::exchange(m_OverlayLayer, nullptr))
    layer->Release();
}

void QuaskoRegionMapDefinition::SetName(const std::string& name)
{
  m_Name = TrimName(name);
}

const quasko::Grid<int>* QuaskoRegionMapDefinition::AcquireGrid()
{
  if (!m_RegionGrid)
  {
    std::unique_ptr<quasko::Grid<int>> grid;
    if (!quasko::ReadAsciiIntGrid(rasterPath, grid, quasko::kDenseGrid) || !grid)
      return nullptr;
    m_RegionGrid = std::move(grid);
    ReadRegionNames();
  }
  ++m_GridUsers;
  return m_RegionGrid.get();
}

void QuaskoRegionMapDefinition::ReleaseGrid()
{
  if (m_GridUsers == 0)
    return;
  if (--m_GridUsers == 0)
  {
    m_RegionGrid.reset();
    m_RegionNames.clear();
  }
}

void QuaskoRegionMapDefinition::ReadRegionNames()
{
  m_RegionNames.clear();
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

QuaskoOverlayMapDefinition::~QuaskoOverlayMapDefinition()
{
  DeleteLayer();
}

void QuaskoOverlayMapDefinition::DeleteLayer()
{
  if (GvLayer* layer = std::exchange(m_Layer, nullptr))
    layer->Release();
}

sigc::connection QuaskoRegionMapList::Connect(QuaskoRegionMapDefinition& definition, QuaskoMainFrameRequests& frame)
{
  return definition.SignalChanged().connect(sigc::mem_fun(frame, &QuaskoMainFrameRequests::OnRegionMapChanged));
}

sigc::connection QuaskoOverlayMapList::Connect(QuaskoOverlayMapDefinition& definition, QuaskoMainFrameRequests& frame)
{
  return definition.SignalChanged().connect(sigc::mem_fun(frame, &QuaskoMainFrameRequests::OnOverlayMapChanged));
}

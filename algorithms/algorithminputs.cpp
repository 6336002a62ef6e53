/*
 * Turns parameter paths and the study area into the grids, zones and values that the algorithms
 * compute on. ReadZonesWithValues builds on ReadZoneRasterWithValues, which reads the raster
 * before the table, so a failing raster ends the work before the table is opened. The two
 * study-area helpers go together: one makes the grid, the other places it.
 */
#include "algorithms/algorithminputs.h"

#include "algorithms/ogrinput.h"
#include "algorithms/quaskoalgorithm.h"
#include "algorithms/studyarea.h"
#include "modelcore/asciigrid.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridarithmetic.h"

std::unique_ptr<quasko::Grid<int>> ReadIntRaster(const QuaskoPath& path)
{
  std::unique_ptr<quasko::Grid<int>> grid;
  if (!quasko::ReadAsciiIntGrid(path.string(), grid, quasko::kDenseGrid))
    return nullptr;
  return grid;
}

std::unique_ptr<quasko::Grid<short>> ReadShortRaster(const QuaskoPath& path)
{
  std::unique_ptr<quasko::Grid<short>> grid;
  if (!quasko::ReadAsciiShortGrid(path.string(), grid))
    return nullptr;
  return grid;
}

// On a false answer zoneRaster may already have been replaced, as it is read first, while
// zoneValues is still as the caller left it.
bool ReadZoneRasterWithValues(const QuaskoAlgorithm& algorithm, std::unique_ptr<quasko::Grid<int>>& zoneRaster,
                              std::map<int, float>& zoneValues)
{
  using namespace DasymetricParameter;
  zoneRaster = ReadIntRaster(algorithm.GetPathParameter(kZonePath));
  if (!zoneRaster)
    return false;
  std::vector<int> zoneIds;
  std::vector<float> values;
  if (!ReadZoneValueTable(algorithm.GetPathParameter(kVariablePath), algorithm.GetStringParameter(kZoneIdField),
                          algorithm.GetStringParameter(kZoneValueField), zoneIds, values))
    return false;
  zoneValues = MakeZoneValueMap(zoneIds, values);
  return true;
}

bool ReadZonesWithValues(const QuaskoAlgorithm& algorithm, quasko::ZoneMap& zoneMap, quasko::ZoneList& zones,
                         std::vector<float>& zoneValues)
{
  std::unique_ptr<quasko::Grid<int>> zoneRaster;
  std::map<int, float> values;
  if (!ReadZoneRasterWithValues(algorithm, zoneRaster, values))
    return false;
  quasko::BuildZones(zoneRaster.get(), zoneMap);
  // The raster has served its purpose once the zones are built; releasing it here frees its memory
  // before the values are assigned.
  zoneRaster.reset();
  AssignZoneValues(zoneMap, values, zones, zoneValues);
  return true;
}

std::unique_ptr<quasko::Grid<float>> NewStudyAreaGrid()
{
  return std::make_unique<quasko::DenseGrid<float>>(StudyArea.rows, StudyArea.columns, 0.0f);
}

quasko::GeoGrid StudyAreaGeoGrid(quasko::Grid<float>& grid)
{
  return quasko::GeoGrid(&grid, static_cast<float>(StudyArea.xll), static_cast<float>(StudyArea.yll),
                         static_cast<float>(StudyArea.cellSize));
}

#pragma once
// What the algorithms' computations read: their rasters, the zones of a zone
// raster with the values of a zone-value table, the study-area grid of the
// vector algorithms, and the stored parameter names.

#include <map>
#include <memory>
#include <vector>

#include "algorithms/quaskoparameter.h"
#include "algorithms/zone.h"

namespace quasko
{
template <class T>
class Grid;
class GeoGrid;
} // namespace quasko
class QuaskoAlgorithm;

// Parameter names of the dasymetric algorithms, as stored in the database.
namespace DasymetricParameter
{
constexpr const char* kLandusePath = "LandusePath";
constexpr const char* kWeightsPath = "WeightsPath";
constexpr const char* kZonePath = "ZonePath";
constexpr const char* kVariablePath = "VariablePath";
constexpr const char* kLanduseIdField = "LanduseIdField";
constexpr const char* kLanduseWeightField = "LanduseWeightField";
constexpr const char* kZoneIdField = "ZoneIdField";
constexpr const char* kZoneValueField = "ZoneValueField";
} // namespace DasymetricParameter

// Parameter names of the vector algorithms, as stored in the database.
namespace VectorParameter
{
constexpr const char* kFilePath = "FilePath";
constexpr const char* kLayer = "Layer";
constexpr const char* kField = "Field";
constexpr const char* kLinePath = "LinePath";
constexpr const char* kLayerName = "LayerName";
} // namespace VectorParameter

// ArcInfo ASCII rasters read as dense grids; null when the file cannot be
// read (the reader has then shown the message with the path).
std::unique_ptr<quasko::Grid<int>> ReadIntRaster(const QuaskoPath& path);
std::unique_ptr<quasko::Grid<short>> ReadShortRaster(const QuaskoPath& path);

// The zones with their values, as the algorithms list them (zone.h).
using quasko::AssignZoneValues;

// Reads the algorithm's zone raster ("ZonePath") and its zone-value table
// ("VariablePath", "ZoneIdField", "ZoneValueField"), in that order: the
// value of an id is that of its first row. False when either cannot be read
// (the user has been told, except for a table without layer).
bool ReadZoneRasterWithValues(const QuaskoAlgorithm& algorithm, std::unique_ptr<quasko::Grid<int>>& zoneRaster,
                              std::map<int, float>& zoneValues);

// Reads the algorithm's zone raster ("ZonePath") into `zoneMap` and its
// zone-value table ("VariablePath", "ZoneIdField", "ZoneValueField"), in that
// order, and lists the zones with their values (AssignZoneValues; the first
// row of an id wins). False when either cannot be read (the user has been
// told, except for a table without layer).
bool ReadZonesWithValues(const QuaskoAlgorithm& algorithm, quasko::ZoneMap& zoneMap, quasko::ZoneList& zones,
                         std::vector<float>& zoneValues);

// The grid of the vector algorithms: dense, of the study area's rows and
// columns (StudyArea, read now), nodata 0, every cell 0.
std::unique_ptr<quasko::Grid<float>> NewStudyAreaGrid();

// `grid` placed at the study area's lower-left corner with its cell size
// (converted to float); the grid is not owned.
quasko::GeoGrid StudyAreaGeoGrid(quasko::Grid<float>& grid);

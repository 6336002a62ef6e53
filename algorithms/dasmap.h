#pragma once
// Dasymetric mapping: each zone's value is shared out over the zone's cells
// by the land use of the cells. A class with a higher weight receives more
// per cell, corrected for how common the class is in the whole land-use
// raster; the cells of a zone together receive the zone's value.

#include <map>
#include <memory>
#include <vector>

#include "algorithms/zone.h"

namespace quasko
{

template <class T>
class Grid;
template <class T>
class GridInitializer;

// One class's contribution: every zone whose value differs from its unset
// marker gives value / m to each of its m cells of land-use class classId,
// or value / n to each of its n cells when it has no cell of that class.
// Cells that receive nothing are nodata. The grid comes from `initializer`,
// which is finished. InvalidSizeException when the initializer or a zone
// differs in rows or columns from the land-use grid.
std::unique_ptr<Grid<float>> SpreadZoneValues(GridInitializer<float>& initializer, const ZoneList& zones,
                                              const Grid<int>& landUse, int classId);

// One result grid per weight set: dense, of the land-use grid's size, with the
// first zone's unset marker as nodata value. Each value set holds one value
// per zone (list order), each weight set one weight per class id. Per class
// pass the zones' values are set to that class's part of the zone value.
// InvalidSizeException: no weight sets, no class ids or no zones; a
// different number of value sets than weight sets; a set of the wrong
// length; a zone whose rows or columns differ from the land-use grid's.
std::vector<std::unique_ptr<Grid<float>>> DasMapKernel(const Grid<int>& landUse, const std::vector<int>& classIds,
                                                       const ZoneList& zones,
                                                       const std::vector<std::vector<float>>& weightSets,
                                                       const std::vector<std::vector<float>>& valueSets);

// The grid that DasMap gives the zones BuildZones makes of `zoneRaster`,
// each with its value from `zoneValues` or 0 where its id has none (as
// AssignZoneValues lists them), bit for bit, worked out in two passes over
// the two rasters instead of through the zones' cell lists, which take
// twice the zone raster's memory and more time than the mapping.
// InvalidSizeException: no class ids, a weight list of another length, a
// zone raster of other rows or columns than the land use, or without data
// cells.
std::unique_ptr<Grid<float>> DasMapOfZoneRaster(const std::vector<float>& weights, const Grid<int>& landUse,
                                                const std::vector<int>& classIds, const Grid<int>& zoneRaster,
                                                const std::map<int, float>& zoneValues);

// DasMapKernel with one weight set and one value set.
std::unique_ptr<Grid<float>> DasMap(const std::vector<float>& weights, const Grid<int>& landUse,
                                    const std::vector<int>& classIds, const ZoneList& zones,
                                    const std::vector<float>& zoneValues);

} // namespace quasko

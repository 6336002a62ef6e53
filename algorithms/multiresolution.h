#pragma once
// The multi-resolution kernels: they distribute or select on a land-use
// raster (and a zone raster of the same size) finer than the study area and
// sum the fine cells into the cells of the study-area grid.
//
// A fine cell (R, C) feeds the study-area cell (R / row factor, C / column
// factor); fine rows and columns beyond the study area are dropped.

#include <memory>
#include <vector>

namespace quasko
{

template <class T>
class Grid;

// How many fine rows (columns) make one study-area row (column): the
// quotient rounded to the nearest whole number. InvalidSizeException when
// the study area has no rows or columns or a factor is below 1 (a land-use
// raster with fewer than half the study area's rows or columns).
struct ResolutionFactors
{
  int rows = 1;
  int columns = 1;
};
ResolutionFactors GetResolutionFactors(int fineRows, int fineColumns, int rows, int columns);

// "Multi-resolution dasymetric mapping": each listed zone's value is spread
// over its fine cells of listed classes as dasymetric mapping spreads it
// (weights normalised by the caller), and the fine parts are summed into the
// study-area cells. InvalidSizeException for empty weights, class ids or
// zone ids; IndexOutOfBoundsException for a zone cell outside the land use.
std::unique_ptr<Grid<float>> DasMapMultiResolution(const Grid<short>& landUse, const std::vector<short>& classIds,
                                                   const Grid<int>& zones, const std::vector<int>& zoneIds,
                                                   const std::vector<float>& weights,
                                                   const std::vector<float>& zoneValues, int rows, int columns,
                                                   float nodata);

// "Multi-resolution fixed-weight dasymetric mapping": each zone's value is
// shared out over its fine cells in proportion to their class weights
// (evenly when the zone's positive weights sum to 0). Same failures.
std::unique_ptr<Grid<float>> AggregateAndSpreadMultiResolution(const Grid<short>& landUse,
                                                               const std::vector<short>& classIds,
                                                               const Grid<int>& zones, const std::vector<int>& zoneIds,
                                                               const std::vector<float>& weights,
                                                               const std::vector<float>& zoneValues, int rows,
                                                               int columns, float nodata);

// "Multi-resolution selection": every study-area cell gets the sum of the
// class weights of the fine cells it covers; unlisted classes add nothing.
// InvalidSizeException for empty weights or class ids.
std::unique_ptr<Grid<float>> AggregateMultiResolution(const Grid<short>& landUse, const std::vector<short>& classIds,
                                                      const std::vector<float>& weights, int rows, int columns,
                                                      float nodata);

} // namespace quasko

#pragma once
// The cells of a zone grid (region ids) gathered into runs of one listed zone
// in row-major order, so that many value grids can be summed per zone without
// reading the zone grid again: the output catalogue sums every output file of
// every node over the same region grid.

#include <cstddef>
#include <vector>

#include "modelcore/cellarrays.h"
#include "modelcore/grid.h"

namespace quasko
{

class GridFileCells;

class ZoneIndex
{
public:
  // Cells whose zone is not listed belong to no zone; an id listed twice
  // names one zone. Cells without data count with the grid's nodata value as
  // their zone, as ZonalSums takes them.
  ZoneIndex(const Grid<int>& zones, const std::vector<int>& ids);

  // Per listed id, in the order of the list, the sum of the data cells of
  // values in that zone, in double precision (0 for a zone without data
  // cells); the same sums as ZonalSums up to rounding. A grid whose extent
  // differs from the zone grid's throws InvalidSizeException.
  std::vector<double> Sums(const Grid<float>& values) const;
  // The same for the cells of a grid file, read a piece at a time.
  std::vector<double> Sums(GridFileCells& file) const;

private:
  class Accumulator;

  int rows_;
  int columns_;
  std::size_t zoneCount_ = 0;
  std::vector<std::size_t> zoneOfId_; // per listed id
  std::vector<CellRun> runs_;         // in row-major order
};

} // namespace quasko

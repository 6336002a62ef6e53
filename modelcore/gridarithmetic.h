#pragma once
// Cell-by-cell arithmetic on float grids and the georeference of a grid.
// Every function that takes two grids first requires equal extents and
// throws InvalidSizeException, changing nothing, when they differ.

#include <map>
#include <memory>
#include <vector>

#include "modelcore/grid.h"
#include "modelcore/gridlocation.h"

namespace quasko
{

// Adds every data cell of `source` into `target`: a target cell without data
// takes the source value, others the single-precision sum. Writes invalidate
// the target's iterators. Passing one grid as both throws
// InvalidIteratorException before any cell changes.
void AddGridTo(const Grid<float>& source, Grid<float>& target);

// The sum of all data cells, in double precision; 0 without data cells.
double SumGrid(const Grid<float>& grid);

// The sum of the data cells of `values` whose mask cell differs from
// `maskNoData` (callers pass mask.NoData() for a whole-area sum).
double SumWithinMask(const Grid<int>& mask, const Grid<float>& values, int maskNoData);

// Per listed id, the sum of the data cells of `values` in that zone; ids that
// never occur map to 0, zones not listed are ignored.
std::map<int, double> ZonalSums(const Grid<float>& values, const Grid<int>& zones, const std::vector<int>& ids);

// The product where both grids hold data (single precision). The result is
// sparse when either input is (iterating the sparse one, whose extent and
// nodata it takes), dense with a's extent and nodata otherwise.
std::unique_ptr<Grid<float>> MultiplyGrids(const Grid<float>& a, const Grid<float>& b);

// A new grid of the input's kind whose data cells add up to `total`, each in
// proportion to its value. When the data cells add up to 0 there is nothing to
// be proportional to: every data cell of the result is 0 rather than NaN or
// infinity.
std::unique_ptr<Grid<float>> ScaleGridToTotal(const Grid<float>& grid, float total);

// x rounded down, or up, to a whole number.
float Floor(float x);
float Ceil(float x);

// A float grid with the world position of its lower-left corner and its cell
// size. Row 0 is the top row. The grid is not owned.
class GeoGrid
{
public:
  GeoGrid(Grid<float>* grid, float xll, float yll, float cellSize)
      : grid_(grid),
        xll_(xll),
        yll_(yll),
        cellSize_(cellSize)
  {
  }

  Grid<float>* GetGrid() const { return grid_; }
  float Xll() const { return xll_; }
  float Yll() const { return yll_; }
  float CellSize() const { return cellSize_; }

  // The cell under a world point. A point on a vertical cell border belongs
  // to the cell on its right, on a horizontal border to the cell below: the
  // grid covers xll <= x < xll + columns * size and yll < y <= yll + rows *
  // size. Outside: IndexOutOfBoundsException.
  GridLocation ToLocation(float x, float y) const;

private:
  Grid<float>* grid_;
  float xll_;
  float yll_;
  float cellSize_;
};

} // namespace quasko

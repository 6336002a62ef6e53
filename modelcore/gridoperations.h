#pragma once
// Whole-grid operations of the emission model. Each builds a new float grid
// and leaves its arguments unchanged; the caller owns the result. Unless said
// otherwise a result has the extent, nodata and kind of its source grid and
// holds data only where the source does; a computed value equal to nodata
// leaves its cell without data. Products of a value and a fraction are
// computed in double precision and stored as float. Kinds other than dense
// (0) and sparse (1) throw UnknownGridTypeException. An operation that throws
// leaves no result behind.

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "modelcore/grid.h"
#include "modelcore/gridlocation.h"

namespace quasko
{

using GridPtr = std::unique_ptr<Grid<float>>;

// One grid per fraction, in order: each data cell times the fraction.
std::vector<GridPtr> SplitGrid(const Grid<float>& grid, const std::vector<float>& fractions);

// [fraction part, remainder]: value x f and value x (1 - f), f being the
// fraction grid's value at the cell. Where the fraction grid has no data the
// part is 0 and the remainder the value. f outside [0, 1] throws
// InvalidValueException; a cell outside the fraction grid throws
// IndexOutOfBoundsException.
std::vector<GridPtr> SplitByFractionGrid(const Grid<float>& grid, const Grid<float>& fractions);

// The grid's data cells that lie on data cells of the mask.
GridPtr InsideMask(const Grid<int>& mask, const Grid<float>& grid);
// The grid's data cells where the mask has no data. With InsideMask this
// partitions the grid's data cells.
GridPtr OutsideMask(const Grid<float>& grid, const Grid<int>& mask);

// The grid's data cells for which the predicate holds on the other grid's
// value at the same cell.
GridPtr FilterByFloatGrid(const Grid<float>& grid, const Grid<float>& other,
                          const std::function<bool(float)>& predicate);
GridPtr FilterByIntGrid(const Grid<float>& grid, const Grid<int>& other, const std::function<bool(int)>& predicate);

// Moves every data cell's value to the river cell of its river id (the river
// link grid's value at the cell) and sums there. A river link without data
// under a data cell throws NoIdException, an id missing from the map
// InvalidIdException, a river cell outside the grid IndexOutOfBoundsException.
GridPtr RouteToRiverCells(const Grid<int>& riverLink, const std::map<int, GridLocation>& riverCells,
                          const Grid<float>& grid);

// A copy in the requested kind.
GridPtr ConvertGrid(const Grid<float>& grid, int kind);

// The grid's extent and nodata, no data cells, in the requested kind.
GridPtr NewEmptyGridLike(const Grid<float>& grid, int kind);

// A grid like `like` (extent, nodata) in the requested kind holding `cells`,
// given in row-major order with one entry per location; a value equal to
// nodata leaves its cell without data. A location outside throws
// IndexOutOfBoundsException. A dense result takes reused memory, so that a
// grid of a few cells costs no fresh pages, and FreeGridOfCells lets the next
// one skip the fill as well.
GridPtr GridOfCells(const Grid<float>& like, int kind, const std::vector<std::pair<GridLocation, float>>& cells);
// Frees a grid made by GridOfCells with the same cells, after it was lent
// out: when nothing was written to it since, its cells are set back to
// nodata and its memory is kept known to be filled with nodata.
void FreeGridOfCells(GridPtr grid, const std::vector<std::pair<GridLocation, float>>& cells);

// Each data cell times the factor; sparse for a sparse source, dense
// otherwise.
GridPtr ScaleGrid(const Grid<float>& grid, float factor);

} // namespace quasko

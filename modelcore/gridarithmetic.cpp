/*
 * Adds, sums, multiplies and rescales float rasters, and turns map coordinates into cell
 * locations. Apart from dense-to-dense addition, which works on the cell arrays, the operations
 * walk the data cells of one grid in row-major order with ForEachDataCell. A second grid is
 * checked for equal extent and then read at the same locations through a forward-moving
 * RowMajorReader. New grids come from BuildGrid, whose initializers rely on that order, while
 * AddGridTo changes its target in place.
 */
#include "modelcore/gridarithmetic.h"

#include <cmath>

#include "modelcore/cellarrays.h"
#include "modelcore/gridaccess.h"

namespace quasko
{

namespace
{

// The row-major order of the walk is what a forward-only modifier needs, and Set may follow Get at
// the same location because the cursor accepts its own position.
template <class Modifier>
void AddThrough(const Grid<float>& source, Modifier& modifier, float nodata)
{
  ForEachDataCell(source, [&](int r, int c, float v) {
    const GridLocation location(r, c);
    const float t = modifier.Get(location);
    // An empty target cell takes the value itself, as nodata must not enter the sum: with nodata
    // -9999, adding 2 gives 2, not -9997.
    modifier.Set(location, t == nodata ? v : t + v);
  });
}

} // namespace

void AddGridTo(const Grid<float>& source, Grid<float>& target)
{
  RequireSameExtent(source, target);
  // Writing into the grid being read would invalidate the read half-way and
  // leave some cells added; refuse it up front instead.
  if (&source == &target)
    throw InvalidIteratorException();
  const float nodata = target.NoData();
  if (auto* dense = dynamic_cast<DenseGrid<float>*>(&target))
  {
    // The model run adds whole study areas into dense accumulators: write the
    // cell array directly rather than through a modifier call per cell.
    DenseGridModifier<float> modifier(*dense);
    float* cells = dense->MutableCells();
    const size_t columns = static_cast<size_t>(dense->Columns());
    bool wrote = false;
    GridLocation last;
    if (auto* denseSource = dynamic_cast<const DenseGrid<float>*>(&source))
    {
      const size_t written =
        AddCells(denseSource->Cells(), denseSource->NoData(), cells, nodata, denseSource->CellCount());
      if (written > 0)
      {
        wrote = true;
        // Any cell will do for the closing write, since it puts back the value already there.
        last = GridLocation(0, 0);
      }
    }
    else
    {
      ForEachDataCell(source, [&](int r, int c, float v) {
        float& t = cells[static_cast<size_t>(r) * columns + static_cast<size_t>(c)];
        t = t == nodata ? v : t + v;
        wrote = true;
        last = GridLocation(r, c);
      });
    }
    // One write through the modifier, of the value already there, invalidates
    // the target's iterators as the cell-by-cell writes would have.
    if (wrote)
      modifier.Set(last, cells[dense->Index(last)]);
  }
  else if (auto* sparse = dynamic_cast<SparseGrid<float>*>(&target))
  {
    SparseGridModifier<float> modifier(*sparse);
    AddThrough(source, modifier, nodata);
  }
  else
  {
    auto modifier = target.CreateModifier();
    AddThrough(source, *modifier, nodata);
  }
}

double SumGrid(const Grid<float>& grid)
{
  double sum = 0.0;
  ForEachDataCell(grid, [&](int, int, float v) { sum += v; });
  return sum;
}

// The caller's maskNoData decides what lies outside, while the reader returns the mask's own
// nodata for empty cells. If the two differ, empty mask cells count as inside.
double SumWithinMask(const Grid<int>& mask, const Grid<float>& values, int maskNoData)
{
  RequireSameExtent(mask, values);
  RowMajorReader<int> maskReader(mask);
  double sum = 0.0;
  ForEachDataCell(values, [&](int r, int c, float v) {
    if (maskReader.Get(r, c) != maskNoData)
      sum += v;
  });
  return sum;
}

// Each requested id gets an entry, 0 if no data cell lies in its zone; zones not requested are
// left out, and a repeated id changes nothing.
std::map<int, double> ZonalSums(const Grid<float>& values, const Grid<int>& zones, const std::vector<int>& ids)
{
  RequireSameExtent(values, zones);
  std::map<int, double> sums;
  for (int id : ids)
    sums[id] = 0.0;
  RowMajorReader<int> zoneReader(zones);
  bool first = true;
  int previousZone = 0;
  double* previousSum = nullptr;
  ForEachDataCell(values, [&](int r, int c, float v) {
    const int zone = zoneReader.Get(r, c);
    // Neighbouring cells often share a zone, so the map is searched just when the zone changes:
    // zones 3 3 3 5 cost two lookups. The kept pointer stays good because nothing is inserted
    // during the walk. The flag is needed because 0 may itself be a zone id.
    if (first || zone != previousZone)
    {
      auto it = sums.find(zone);
      previousSum = it == sums.end() ? nullptr : &it->second;
      previousZone = zone;
      first = false;
    }
    if (previousSum)
      *previousSum += v;
  });
  return sums;
}

std::unique_ptr<Grid<float>> MultiplyGrids(const Grid<float>& a, const Grid<float>& b)
{
  RequireSameExtent(a, b);
  // Walking the sparse operand visits just its stored cells. For dense a and sparse b the roles
  // swap, so the result is sparse and takes its nodata value from b.
  const bool iterateB = a.Kind() != kSparseGrid && b.Kind() == kSparseGrid;
  const Grid<float>& iterated = iterateB ? b : a;
  const Grid<float>& other = iterateB ? a : b;
  const int kind = iterated.Kind() == kSparseGrid ? kSparseGrid : kDenseGrid;
  RowMajorReader<float> otherReader(other);
  const float otherNoData = other.NoData();
  return BuildGrid<float>(kind, iterated.Rows(), iterated.Columns(), iterated.NoData(), [&](auto& initializer) {
    ForEachDataCell(iterated, [&](int r, int c, float v) {
      const float w = otherReader.Get(r, c);
      if (w != otherNoData)
        initializer.Set(GridLocation(r, c), v * w);
    });
  });
}

std::unique_ptr<Grid<float>> ScaleGridToTotal(const Grid<float>& grid, float total)
{
  const double sum = SumGrid(grid);
  // With no weight to share the total by, every cell gets 0 instead of the
  // NaN or infinity the quotient would give.
  const bool shareable = sum != 0.0 && std::isfinite(sum);
  const int kind = grid.Kind() == kSparseGrid ? kSparseGrid : kDenseGrid;
  return BuildGrid<float>(kind, grid.Rows(), grid.Columns(), grid.NoData(), [&](auto& initializer) {
    ForEachDataCell(grid, [&](int r, int c, float v) {
      float scaled = 0.0f;
      if (shareable)
      {
        // Multiplied in double, so the product cannot overflow the float range before the
        // division. Cells 1 and 3 with total 8 have sum 4 and become 2 and 6.
        scaled = static_cast<float>(static_cast<double>(v) * total / sum);
        if (!std::isfinite(scaled))
          scaled = 0.0f;
      }
      initializer.Set(GridLocation(r, c), scaled);
    });
  });
}

float Floor(float x)
{
  return std::floor(x);
}
float Ceil(float x)
{
  return std::ceil(x);
}

// Rows count down from the top while y grows upwards. With origin (100, 200), cell size 10 and 5
// rows, the point (125, 215) gives column floor(2.5) = 2 and row 5 - ceil(1.5) = 3. The left and
// top edges belong to the grid; the right and bottom edges throw.
GridLocation GeoGrid::ToLocation(float x, float y) const
{
  const float column = Floor(static_cast<float>((static_cast<double>(x) - xll_) / cellSize_));
  // Written so that NaN fails too.
  if (!(column >= 0.0f && column < static_cast<float>(grid_->Columns())))
  {
    throw IndexOutOfBoundsException();
  }
  const float c = Ceil(static_cast<float>((static_cast<double>(y) - yll_) / cellSize_));
  const float row = static_cast<float>(grid_->Rows()) - c;
  if (!(row >= 0.0f && row < static_cast<float>(grid_->Rows())))
  {
    throw IndexOutOfBoundsException();
  }
  return GridLocation(static_cast<int32_t>(row), static_cast<int32_t>(column));
}

} // namespace quasko

/*
 * Builds new float grids out of existing ones by splitting, masking, filtering, routing to river
 * cells, converting and scaling. The general path is BuildLike: ForEachDataCell walks a source, a
 * lambda tests or computes each value, and an initializer takes what is kept. A second grid is
 * read alongside through a RowMajorReader. Several operations have a shorter path for dense
 * operands that works on the cell arrays directly. GridOfCells and FreeGridOfCells belong
 * together: the first clears the write mark of a dense grid, and the second reads it to decide
 * whether the memory can be handed back as filled with nodata.
 */
#include "modelcore/gridoperations.h"

#include "modelcore/cellarrays.h"
#include "modelcore/gridaccess.h"
#include "modelcore/gridinitializers.h"

namespace quasko
{

namespace
{

inline float Times(float value, double factor)
{
  return static_cast<float>(static_cast<double>(value) * factor);
}

// A grid like `source` (extent, nodata, kind) holding fill's cells.
template <class Fill>
GridPtr BuildLike(const Grid<float>& source, int kind, Fill&& fill)
{
  return BuildGrid<float>(kind, source.Rows(), source.Columns(), source.NoData(), std::forward<Fill>(fill));
}

// Copies the source's data cells where keep(row, column) holds.
template <class Keep>
GridPtr CopyWhere(const Grid<float>& source, Keep&& keep)
{
  return BuildLike(source, source.Kind(), [&](auto& initializer) {
    ForEachDataCell(source, [&](int r, int c, float v) {
      if (keep(r, c))
        initializer.Set(GridLocation(r, c), v);
    });
  });
}

} // namespace

std::vector<GridPtr> SplitGrid(const Grid<float>& grid, const std::vector<float>& fractions)
{
  std::vector<GridPtr> parts;
  parts.reserve(fractions.size());
  if (auto* dense = dynamic_cast<const DenseGrid<float>*>(&grid))
  {
    // A dense source gives dense parts: fill their arrays in one pass over the
    // source instead of one initializer call per cell and part.
    const float nodata = dense->NoData();
    std::vector<float*> out;
    for (size_t k = 0; k < fractions.size(); ++k)
    {
      auto part = std::make_unique<DenseGrid<float>>(dense->Rows(), dense->Columns());
      part->SetNoDataValue(nodata);
      // The array pointer stays valid after the move below, because moving the unique_ptr does not
      // move the grid it owns.
      out.push_back(part->MutableCells());
      parts.push_back(std::move(part));
    }
    for (size_t k = 0; k < fractions.size(); ++k)
      ScaleCells(dense->Cells(), out[k], dense->CellCount(), nodata, fractions[k]);
    return parts;
  }
  for (float fraction : fractions)
  {
    parts.push_back(BuildLike(grid, grid.Kind(), [&](auto& initializer) {
      ForEachDataCell(grid, [&](int r, int c, float v) { initializer.Set(GridLocation(r, c), Times(v, fraction)); });
    }));
  }
  return parts;
}

std::vector<GridPtr> SplitByFractionGrid(const Grid<float>& grid, const Grid<float>& fractions)
{
  const int kind = grid.Kind();
  if (kind != kDenseGrid && kind != kSparseGrid)
    throw UnknownGridTypeException();
  // Both parts are built in one pass; the remainder goes to a second
  // initializer of the same kind.
  auto part = NewGridInitializer<float>(kind, grid.Rows(), grid.Columns(), grid.NoData());
  auto rest = NewGridInitializer<float>(kind, grid.Rows(), grid.Columns(), grid.NoData());
  // The extents are not compared first, so a fraction grid of another size is accepted as long as
  // it covers each data cell of the grid.
  RowMajorReader<float> fractionReader(fractions);
  const float fractionNoData = fractions.NoData();
  ForEachDataCell(grid, [&](int r, int c, float v) {
    const GridLocation location(r, c);
    const float f = fractionReader.Get(r, c);
    // Tested before the range check, since a nodata value such as -9999 would otherwise be refused
    // as an invalid fraction.
    if (f == fractionNoData)
    {
      part->Set(location, 0.0f);
      rest->Set(location, v);
      return;
    }
    // Written as a negation so that NaN, for which both comparisons are false, is refused too.
    if (!(f >= 0.0f && f <= 1.0f))
      throw InvalidValueException();
    part->Set(location, Times(v, f));
    // The subtraction is done in double, so the remainder is rounded to float once, at the end. A
    // value of 10 with f = 0.25 gives 2.5 in the part and 7.5 here.
    rest->Set(location, Times(v, 1.0 - static_cast<double>(f)));
  });
  std::vector<GridPtr> result;
  result.push_back(part->Finish());
  result.push_back(rest->Finish());
  return result;
}

namespace
{

// Dense grid and dense mask: the cells of grid inside (or outside) the mask,
// straight from the two arrays, in a dense result.
GridPtr DenseMasked(const DenseGrid<float>& grid, const DenseGrid<int>& mask, bool inside)
{
  auto result = std::make_unique<DenseGrid<float>>(grid.Rows(), grid.Columns());
  result->SetNoDataValue(grid.NoData());
  MaskCells(grid.Cells(), mask.Cells(), result->MutableCells(), grid.CellCount(), mask.NoData(), inside, grid.NoData());
  return result;
}

} // namespace

GridPtr InsideMask(const Grid<int>& mask, const Grid<float>& grid)
{
  // Must come before the dense path, which walks both arrays with the cell count of the grid
  // alone.
  RequireSameExtent(mask, grid);
  auto* denseGrid = dynamic_cast<const DenseGrid<float>*>(&grid);
  auto* denseMask = dynamic_cast<const DenseGrid<int>*>(&mask);
  if (denseGrid && denseMask)
  {
    return DenseMasked(*denseGrid, *denseMask, true);
  }
  RowMajorReader<float> gridReader(grid);
  const float nodata = grid.NoData();
  return BuildLike(grid, grid.Kind(), [&](auto& initializer) {
    // The mask is walked and the grid looked up, so a grid cell without data can turn up here and
    // has to be skipped by the nodata test.
    ForEachDataCell(mask, [&](int r, int c, int) {
      const float v = gridReader.Get(r, c);
      if (v != nodata)
        initializer.Set(GridLocation(r, c), v);
    });
  });
}

GridPtr OutsideMask(const Grid<float>& grid, const Grid<int>& mask)
{
  RequireSameExtent(grid, mask);
  auto* denseGrid = dynamic_cast<const DenseGrid<float>*>(&grid);
  auto* denseMask = dynamic_cast<const DenseGrid<int>*>(&mask);
  if (denseGrid && denseMask)
  {
    return DenseMasked(*denseGrid, *denseMask, false);
  }
  RowMajorReader<int> maskReader(mask);
  const int maskNoData = mask.NoData();
  return CopyWhere(grid, [&](int r, int c) { return maskReader.Get(r, c) == maskNoData; });
}

GridPtr FilterByFloatGrid(const Grid<float>& grid, const Grid<float>& other,
                          const std::function<bool(float)>& predicate)
{
  RequireSameExtent(grid, other);
  RowMajorReader<float> otherReader(other);
  // Where the other grid has no data the predicate receives that grid's nodata value, so it has to
  // give an answer for it as well.
  return CopyWhere(grid, [&](int r, int c) { return predicate(otherReader.Get(r, c)); });
}

GridPtr FilterByIntGrid(const Grid<float>& grid, const Grid<int>& other, const std::function<bool(int)>& predicate)
{
  RequireSameExtent(grid, other);
  RowMajorReader<int> otherReader(other);
  return CopyWhere(grid, [&](int r, int c) { return predicate(otherReader.Get(r, c)); });
}

GridPtr RouteToRiverCells(const Grid<int>& riverLink, const std::map<int, GridLocation>& riverCells,
                          const Grid<float>& grid)
{
  RequireSameExtent(grid, riverLink);
  const int kind = grid.Kind();
  if (kind != kDenseGrid && kind != kSparseGrid)
    throw UnknownGridTypeException();
  RowMajorReader<int> linkReader(riverLink);
  const int linkNoData = riverLink.NoData();
  // Ordered row-major, so the result is built in one forward pass.
  std::map<GridLocation, float> sums;
  // Needed because 0 may be a real id: without the flag, a first cell with id 0 would match
  // previousId and write through the null previousSum.
  bool first = true;
  int previousId = 0;
  float* previousSum = nullptr;
  ForEachDataCell(grid, [&](int r, int c, float v) {
    const int id = linkReader.Get(r, c);
    // Neighbouring cells often share a river, so both lookups and both checks run only when the id
    // changes. Ids 7, 7, 3, 7 with values 1, 2, 4, 5 cause three lookups and give 8 for id 7 and 4
    // for id 3.
    if (first || id != previousId)
    {
      if (id == linkNoData)
        throw NoIdException();
      auto target = riverCells.find(id);
      if (target == riverCells.end())
        throw InvalidIdException();
      // A new entry starts at 0, and std::map never moves its entries, so the pointer survives
      // later insertions. Sums are keyed by location, so two ids with the same river cell add up
      // in one entry.
      previousSum = &sums[target->second];
      previousId = id;
      first = false;
    }
    *previousSum += v;
  });
  return BuildLike(grid, kind, [&](auto& initializer) {
    for (const auto& [location, sum] : sums)
      initializer.Set(location, sum);
  });
}

GridPtr ConvertGrid(const Grid<float>& grid, int kind)
{
  if (auto* dense = dynamic_cast<const DenseGrid<float>*>(&grid); dense && kind == kDenseGrid)
  {
    auto copy = std::make_unique<DenseGrid<float>>(dense->Rows(), dense->Columns(),
                                                   NewCellArray<float>(dense->CellCount(), true));
    copy->SetNoDataValue(dense->NoData());
    std::copy(dense->Cells(), dense->Cells() + dense->CellCount(), copy->MutableCells());
    return copy;
  }
  // Sewer outputs hold millions of stored cells: copy their rows whole.
  if (auto* sparse = dynamic_cast<const SparseGrid<float>*>(&grid); sparse && kind == kSparseGrid)
  {
    // The cast selects the constructor that takes a Grid<float> instead of the copy constructor.
    return std::make_unique<SparseGrid<float>>(static_cast<const Grid<float>&>(*sparse));
  }
  return BuildLike(grid, kind, [&](auto& initializer) {
    ForEachDataCell(grid, [&](int r, int c, float v) { initializer.Set(GridLocation(r, c), v); });
  });
}

GridPtr NewEmptyGridLike(const Grid<float>& grid, int kind)
{
  if (kind == kDenseGrid)
  {
    // Results of model runs: memory that earlier results gave back, filled
    // with nodata already where they promised so, else filled without
    // reading it into the cache.
    const size_t count = static_cast<size_t>(grid.Rows()) * static_cast<size_t>(grid.Columns());
    auto empty =
      std::make_unique<DenseGrid<float>>(grid.Rows(), grid.Columns(), NewFilledCellArray(count, grid.NoData()));
    // Has to be the same value the array was filled with, or the untouched cells would count as
    // data.
    empty->SetNoDataValue(grid.NoData());
    return empty;
  }
  return BuildLike(grid, kind, [](auto&) {});
}

GridPtr GridOfCells(const Grid<float>& like, int kind, const std::vector<std::pair<GridLocation, float>>& cells)
{
  if (kind == kDenseGrid)
  {
    auto grid = NewEmptyGridLike(like, kDenseGrid);
    // The cast holds because NewEmptyGridLike returns a DenseGrid for the dense kind.
    auto& dense = static_cast<DenseGrid<float>&>(*grid);
    float* array = dense.MutableCells();
    for (const auto& [location, value] : cells)
    {
      // The array write below has no bounds check of its own.
      if (!dense.Contains(location))
        throw IndexOutOfBoundsException();
      array[dense.Index(location)] = value;
    }
    // Done after the last write here, so that Written() later reports only what borrowers of the
    // grid did.
    dense.ClearWriteMark();
    return grid;
  }
  return BuildLike(like, kind, [&](auto& initializer) {
    for (const auto& [location, value] : cells)
      initializer.Set(location, value);
  });
}

void FreeGridOfCells(GridPtr grid, const std::vector<std::pair<GridLocation, float>>& cells)
{
  // A null or sparse grid gives null here and is simply freed on return, as is a dense grid that
  // was written to.
  auto* dense = dynamic_cast<DenseGrid<float>*>(grid.get());
  if (!dense || dense->Written())
    return;
  float* array = dense->MutableCells();
  // Only the listed cells can differ from nodata, so resetting them restores the whole array
  // without a full fill. The list must be the one given to GridOfCells: a cell left out would keep
  // its old value under the promise made below.
  for (const auto& cell : cells)
    array[dense->Index(cell.first)] = dense->NoData();
  dense->PromiseAllNoData();
}

GridPtr ScaleGrid(const Grid<float>& grid, float factor)
{
  const int kind = grid.Kind() == kSparseGrid ? kSparseGrid : kDenseGrid;
  // Cells without data are not visited, so nodata itself is never multiplied by the factor.
  return BuildLike(grid, kind, [&](auto& initializer) {
    ForEachDataCell(grid, [&](int r, int c, float v) { initializer.Set(GridLocation(r, c), Times(v, factor)); });
  });
}

} // namespace quasko

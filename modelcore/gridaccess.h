#pragma once
// Fast row-major access shared by the grid operations. These helpers do what
// an iterator, a modifier's reads and an initializer do, with the same
// results, but resolve the grid kind once per pass instead of making virtual
// calls per cell.

#include <memory>
#include <utility>

#include "modelcore/densegrid.h"
#include "modelcore/sparsegrid.h"

namespace quasko
{

// Calls f(row, column, value) for every data cell in row-major order.
template <class T, class F>
void ForEachDataCell(const Grid<T>& grid, F&& f)
{
  if (auto* dense = dynamic_cast<const DenseGrid<T>*>(&grid))
  {
    const T* cell = dense->Cells();
    const T nodata = dense->NoData();
    const int rows = dense->Rows(), columns = dense->Columns();
    for (int r = 0; r < rows; ++r)
    {
      for (int c = 0; c < columns; ++c, ++cell)
      {
        if (!(*cell == nodata))
          f(r, c, *cell);
      }
    }
    return;
  }
  if (auto* sparse = dynamic_cast<const SparseGrid<T>*>(&grid))
  {
    for (const auto& row : sparse->StoredRows())
    {
      for (const auto& element : row.elements)
        f(row.index, element.column, element.value);
    }
    return;
  }
  auto it = grid.CreateIterator();
  while (it->HasNext())
  {
    it->Next();
    const GridLocation location = it->Location();
    f(location.Row(), location.Column(), it->Value());
  }
}

// Reads a grid at locations that move forward in row-major order, as a
// modifier's Get does (nodata where a cell has no data), without registering
// anything on the grid. A location outside throws IndexOutOfBoundsException;
// going back is allowed but costs a search.
template <class T>
class RowMajorReader
{
public:
  explicit RowMajorReader(const Grid<T>& grid)
      : grid_(&grid),
        dense_(dynamic_cast<const DenseGrid<T>*>(&grid)),
        sparse_(dynamic_cast<const SparseGrid<T>*>(&grid)),
        nodata_(grid.NoData())
  {
  }

  T Get(int row, int column)
  {
    const GridLocation location(row, column);
    if (!grid_->Contains(location))
      throw IndexOutOfBoundsException();
    if (dense_)
      return dense_->Cells()[dense_->Index(location)];
    if (!sparse_)
      return grid_->Get(location);
    const auto& rows = sparse_->StoredRows();
    if (location < last_)
      rowPos_ = elementPos_ = 0;
    last_ = location;
    const size_t r = detail::AdvanceTo(rows, rowPos_, row, [](const SparseGridRow<T>& x) { return x.index; });
    if (r != rowPos_)
      elementPos_ = 0;
    rowPos_ = r;
    if (r == rows.size() || rows[r].index != row)
      return nodata_;
    const auto& elements = rows[r].elements;
    elementPos_ = detail::AdvanceTo(elements, elementPos_, column, [](const GridElement<T>& x) { return x.column; });
    if (elementPos_ < elements.size() && elements[elementPos_].column == column)
    {
      return elements[elementPos_].value;
    }
    return nodata_;
  }

private:
  const Grid<T>* grid_;
  const DenseGrid<T>* dense_;
  const SparseGrid<T>* sparse_;
  T nodata_;
  size_t rowPos_ = 0;
  size_t elementPos_ = 0;
  GridLocation last_{-1, -1};
};

// Builds a grid of the given kind: fill(initializer) gets the concrete
// initializer, so its Set calls need no virtual dispatch. Kinds other than
// dense and sparse throw UnknownGridTypeException before anything is built.
template <class T, class Fill>
std::unique_ptr<Grid<T>> BuildGrid(int kind, int rows, int columns, T nodata, Fill&& fill)
{
  if (kind == kDenseGrid)
  {
    DenseGridInitializer<T> initializer(rows, columns, nodata);
    fill(initializer);
    return initializer.Finish();
  }
  if (kind == kSparseGrid)
  {
    SparseGridInitializer<T> initializer(rows, columns, nodata);
    fill(initializer);
    return initializer.Finish();
  }
  throw UnknownGridTypeException();
}

} // namespace quasko

#pragma once
// The dense grid: every cell in one contiguous row-major array, with its
// iterator, modifier and initializer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "modelcore/cellpool.h"
#include "modelcore/grid.h"
#include "modelcore/gridfileformat.h"

namespace quasko
{

template <class T>
class DenseGridIterator;
template <class T>
class DenseGridModifier;
template <class T>
class DenseGridInitializer;

// A cell has no data when its value equals NoData() (compared as T).
template <class T>
class DenseGrid final : public Grid<T>
{
public:
  // Every cell set to nodata.
  DenseGrid(int rows, int columns, T nodata) : DenseGrid(rows, columns)
  {
    this->nodata_ = nodata;
    std::fill(cells_.get(), cells_.get() + CellCount(), nodata);
  }
  // Cells and nodata left unset: for builders that fill every cell and then
  // call SetNoDataValue (initializers and file readers).
  DenseGrid(int rows, int columns)
      : Grid<T>(kDenseGrid, rows, columns, T()),
        cells_(NewCellArray<T>(static_cast<size_t>(rows) * static_cast<size_t>(columns)))
  {
  }
  // The same, with cells the caller provides (at least rows x columns), such
  // as an array from the cell pool.
  DenseGrid(int rows, int columns, CellArray<T> cells)
      : Grid<T>(kDenseGrid, rows, columns, T()),
        cells_(std::move(cells))
  {
  }

  void Set(const GridLocation& location, T value) override
  {
    this->CheckBounds(location);
    cells_[Index(location)] = value;
    written_ = true;
    this->InvalidateCursors();
  }
  void SetNoData(const GridLocation& location) override { Set(location, this->nodata_); }
  T Get(const GridLocation& location) const override
  {
    this->CheckBounds(location);
    return cells_[Index(location)];
  }

  std::unique_ptr<GridIterator<T>> CreateIterator() const override;
  std::unique_ptr<GridModifier<T>> CreateModifier() override;
  void Write(std::ostream& out) const override;

  size_t CellCount() const noexcept { return static_cast<size_t>(this->Rows()) * static_cast<size_t>(this->Columns()); }
  size_t Index(const GridLocation& location) const noexcept
  {
    return static_cast<size_t>(location.Row()) * static_cast<size_t>(this->Columns()) +
           static_cast<size_t>(location.Column());
  }
  // The cell array, row-major, for fast sequential readers.
  const T* Cells() const noexcept { return cells_.get(); }
  // For builders only: writes through this pointer bypass the invalidation
  // of iterators and modifiers, so it must not be used while any are alive.
  T* MutableCells() noexcept
  {
    written_ = true;
    return cells_.get();
  }
  void SetNoDataValue(T nodata) noexcept { this->nodata_ = nodata; }

  // Whether cells may have changed since ClearWriteMark: through Set,
  // SetNoData, a modifier or MutableCells. Lets the maker of a grid that it
  // lends out know whether the grid is still as it made it.
  bool Written() const noexcept { return written_; }
  void ClearWriteMark() noexcept { written_ = false; }
  // A promise that every cell holds the nodata value: cells from the pool
  // then go back to it known as such, so that the next grid of this size
  // filled with that nodata needs no fill.
  // Fill patterns are 4 bytes: for other cell types the promise is not kept.
  void PromiseAllNoData() noexcept
  {
    if constexpr (sizeof(T) == sizeof(std::uint32_t))
    {
      auto& release = cells_.get_deleter();
      release.filled = true;
      std::memcpy(&release.fill, &this->nodata_, sizeof release.fill);
    }
  }

private:
  friend class DenseGridModifier<T>;
  CellArray<T> cells_;
  bool written_ = false;
};

template <class T>
class DenseGridIterator final : public GridIterator<T>
{
public:
  explicit DenseGridIterator(const DenseGrid<T>& grid)
      : GridIterator<T>(grid),
        cells_(grid.Cells()),
        nodata_(grid.NoData()),
        columns_(grid.Columns()),
        end_(grid.CellCount())
  {
    lookahead_ = Seek(0);
  }

  void Next() override
  {
    this->CheckValid();
    if (lookahead_ == end_)
      throw IndexOutOfBoundsException();
    current_ = lookahead_;
    currentLocation_ =
      GridLocation(static_cast<int32_t>(current_ / columns_), static_cast<int32_t>(current_ % columns_));
    lookahead_ = Seek(current_ + 1);
  }
  GridLocation Location() const override
  {
    CheckCurrent();
    return currentLocation_;
  }
  // Read from the grid now, not when Next was called.
  T Value() const override
  {
    CheckCurrent();
    return cells_[current_];
  }
  bool HasNext() const override { return lookahead_ != end_; }

private:
  static constexpr size_t kBeforeFirst = static_cast<size_t>(-1);

  void CheckCurrent() const
  {
    this->CheckValid();
    if (current_ == kBeforeFirst)
      throw IndexOutOfBoundsException();
  }
  // The index of the first data cell at or after `from`, or end_.
  size_t Seek(size_t from) const noexcept
  {
    const T* p = cells_ + from;
    const T* end = cells_ + end_;
    while (p != end && *p == nodata_)
      ++p;
    return static_cast<size_t>(p - cells_);
  }

  const T* cells_;
  T nodata_;
  size_t columns_;
  size_t end_;
  size_t current_ = kBeforeFirst;
  size_t lookahead_ = 0;
  GridLocation currentLocation_{-1, -1};
};

template <class T>
class DenseGridModifier final : public GridModifier<T>
{
public:
  // The grid counts as written from here on.
  explicit DenseGridModifier(DenseGrid<T>& grid) : GridModifier<T>(grid), grid_(&grid) { grid.written_ = true; }

  void Set(const GridLocation& location, T value) override
  {
    const size_t index = Access(location);
    grid_->cells_[index] = value;
    this->InvalidateIterators();
  }
  T Get(const GridLocation& location) override { return grid_->cells_[Access(location)]; }

private:
  size_t Access(const GridLocation& location)
  {
    this->CheckValid();
    grid_->CheckBounds(location);
    if (location < cursor_)
      throw IndexOutOfBoundsException();
    cursor_ = location;
    return grid_->Index(location);
  }

  DenseGrid<T>* grid_;
  GridLocation cursor_{0, -1};
};

template <class T>
class DenseGridInitializer final : public GridInitializer<T>
{
public:
  // The grid's cells come from the cell pool when it is large: initializers
  // build the results of the model core's operations, which a batch of
  // model runs makes and drops run after run.
  DenseGridInitializer(int rows, int columns, T nodata)
      : grid_(new DenseGrid<T>(rows, columns,
                               NewCellArray<T>(static_cast<size_t>(rows) * static_cast<size_t>(columns), true))),
        nodata_(nodata)
  {
    grid_->SetNoDataValue(nodata);
  }

  void Set(const GridLocation& location, T value) override
  {
    if (!grid_)
      throw InvalidInitializerException();
    if (!grid_->Contains(location))
      throw IndexOutOfBoundsException();
    const std::ptrdiff_t index = static_cast<std::ptrdiff_t>(grid_->Index(location));
    if (index < cursor_)
      throw IndexOutOfBoundsException();
    T* cells = grid_->MutableCells();
    if (index > cursor_ + 1)
      std::fill(cells + cursor_ + 1, cells + index, nodata_);
    cells[index] = value;
    cursor_ = index;
  }

  std::unique_ptr<Grid<T>> Finish() override { return FinishDense(); }
  // Finish, typed for callers that know they build a dense grid.
  std::unique_ptr<DenseGrid<T>> FinishDense()
  {
    if (!grid_)
      throw InvalidInitializerException();
    T* cells = grid_->MutableCells();
    std::fill(cells + cursor_ + 1, cells + grid_->CellCount(), nodata_);
    return std::move(grid_);
  }

  int Rows() const override { return rows_; }
  int Columns() const override { return columns_; }

private:
  std::unique_ptr<DenseGrid<T>> grid_;
  T nodata_;
  int rows_ = grid_->Rows();
  int columns_ = grid_->Columns();
  // Index of the cell written last; -1 before the first.
  std::ptrdiff_t cursor_ = -1;
};

template <class T>
std::unique_ptr<GridIterator<T>> DenseGrid<T>::CreateIterator() const
{
  return std::make_unique<DenseGridIterator<T>>(*this);
}

template <class T>
std::unique_ptr<GridModifier<T>> DenseGrid<T>::CreateModifier()
{
  return std::make_unique<DenseGridModifier<T>>(*this);
}

template <class T>
void DenseGrid<T>::Write(std::ostream& out) const
{
  gridfile::WriteHeader(out, gridfile::kDenseTag, this->NoData(), this->Rows(), this->Columns());
  gridfile::WriteValuesAt(out, cells_.get(), CellCount(), gridfile::HeaderBytes<T>());
}

} // namespace quasko

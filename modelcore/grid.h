#pragma once
// The raster grid interface of the model core and the three cursor families
// that do all bulk work on grids in row-major order:
//   GridIterator<T>    visits the data cells of a grid;
//   GridModifier<T>    reads and writes cells at or after its cursor;
//   GridInitializer<T> builds a new grid in one forward pass.
// Grids are not thread-safe: a grid and everything created from it are used
// from one thread at a time.

#include <algorithm>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "modelcore/exceptions.h"
#include "modelcore/gridlocation.h"

namespace quasko
{

// Grid kinds, as stored by code that must create a grid of the same kind.
constexpr int kDenseGrid = 0;
constexpr int kSparseGrid = 1;

template <class T>
class GridIterator;
template <class T>
class GridModifier;

// A raster of Rows() x Columns() cells with one nodata value. The extent and
// the nodata value never change. Every direct Set or SetNoData invalidates
// the live iterators and modifiers of the grid; destroying the grid tells
// them the grid is gone. Owners delete grids through this class.
template <class T>
class Grid
{
public:
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;
  virtual ~Grid();

  // Throw IndexOutOfBoundsException for a location outside the extent,
  // before anything changes.
  virtual void Set(const GridLocation& location, T value) = 0;
  virtual void SetNoData(const GridLocation& location) = 0;
  virtual T Get(const GridLocation& location) const = 0;

  // The caller owns the cursor; it may outlive the grid (it then turns
  // invalid). Iterating does not change the grid, hence const.
  virtual std::unique_ptr<GridIterator<T>> CreateIterator() const = 0;
  virtual std::unique_ptr<GridModifier<T>> CreateModifier() = 0;

  // The binary grid-file form; throws IOException when the stream goes bad.
  virtual void Write(std::ostream& out) const = 0;

  int Rows() const noexcept { return rows_; }
  int Columns() const noexcept { return columns_; }
  T NoData() const noexcept { return nodata_; }
  int Kind() const noexcept { return kind_; }

  bool Contains(const GridLocation& location) const noexcept
  {
    return static_cast<uint32_t>(location.Row()) < static_cast<uint32_t>(rows_) &&
           static_cast<uint32_t>(location.Column()) < static_cast<uint32_t>(columns_);
  }
  bool SameExtent(int rows, int columns) const noexcept { return rows_ == rows && columns_ == columns; }
  template <class U>
  bool SameExtent(const Grid<U>& other) const noexcept
  {
    return rows_ == other.Rows() && columns_ == other.Columns();
  }

protected:
  Grid(int kind, int rows, int columns, T nodata);

  void CheckBounds(const GridLocation& location) const
  {
    if (!Contains(location))
      throw IndexOutOfBoundsException();
  }
  // What a direct write does to the cursors alive on the grid.
  void InvalidateCursors() const;
  // What a write through a modifier does: only the iterators turn invalid.
  void InvalidateIterators() const;

  T nodata_;

private:
  friend class GridIterator<T>;
  friend class GridModifier<T>;

  void Register(GridIterator<T>* iterator) const { liveIterators_.push_back(iterator); }
  void Register(GridModifier<T>* modifier) const { liveModifiers_.push_back(modifier); }
  template <class C>
  static void Unregister(std::vector<C*>& list, C* cursor)
  {
    auto it = std::find(list.begin(), list.end(), cursor);
    if (it != list.end())
      list.erase(it);
  }

  int kind_;
  int rows_;
  int columns_;
  // Not owned; in order of creation.
  mutable std::vector<GridIterator<T>*> liveIterators_;
  mutable std::vector<GridModifier<T>*> liveModifiers_;
};

// InvalidSizeException unless the two grids have the same rows and columns.
template <class A, class B>
void RequireSameExtent(const Grid<A>& a, const Grid<B>& b)
{
  if (!a.SameExtent(b))
    throw InvalidSizeException();
}

// Forward iteration over the data cells of a grid in row-major order:
//   while (it->HasNext()) { it->Next(); use(it->Location(), it->Value()); }
// Next, Location and Value throw InvalidIteratorException once the grid was
// written to (or destroyed); HasNext and IsValid still answer.
template <class T>
class GridIterator
{
public:
  GridIterator(const GridIterator&) = delete;
  GridIterator& operator=(const GridIterator&) = delete;
  virtual ~GridIterator()
  {
    if (!gridGone_)
      grid_->Unregister(grid_->liveIterators_, this);
  }

  // Makes the next data cell current; IndexOutOfBoundsException when none is
  // left.
  virtual void Next() = 0;
  // IndexOutOfBoundsException before the first Next.
  virtual GridLocation Location() const = 0;
  virtual T Value() const = 0;
  virtual bool HasNext() const = 0;
  virtual bool IsValid() const { return valid_; }
  virtual void Invalidate(bool gridGone)
  {
    valid_ = false;
    gridGone_ = gridGone_ || gridGone;
  }

protected:
  explicit GridIterator(const Grid<T>& grid) : grid_(&grid) { grid.Register(this); }
  void CheckValid() const
  {
    if (!valid_)
      throw InvalidIteratorException();
  }

  const Grid<T>* grid_;
  bool valid_ = true;
  bool gridGone_ = false;
};

// A forward-only read and write cursor over an existing grid. Get and Set
// accept locations at or after the cursor (the location accessed last);
// earlier ones throw IndexOutOfBoundsException and change nothing. Writes
// through a modifier invalidate the grid's iterators but not its modifiers.
template <class T>
class GridModifier
{
public:
  GridModifier(const GridModifier&) = delete;
  GridModifier& operator=(const GridModifier&) = delete;
  virtual ~GridModifier()
  {
    if (!gridGone_)
      grid_->Unregister(grid_->liveModifiers_, this);
  }

  virtual void Set(const GridLocation& location, T value) = 0;
  // Nodata for a cell without data.
  virtual T Get(const GridLocation& location) = 0;
  virtual bool IsValid() const { return valid_; }
  virtual void Invalidate(bool gridGone)
  {
    valid_ = false;
    gridGone_ = gridGone_ || gridGone;
  }

protected:
  explicit GridModifier(Grid<T>& grid) : grid_(&grid) { grid.Register(this); }
  void CheckValid() const
  {
    if (!valid_)
      throw InvalidModifierException();
  }
  void InvalidateIterators() const { grid_->InvalidateIterators(); }

  Grid<T>* grid_;
  bool valid_ = true;
  bool gridGone_ = false;
};

// Builds a new grid in row-major order. Set accepts locations at or after
// the cursor; cells skipped on the way have no data. Finish hands the grid
// over; an initializer destroyed before Finish destroys its grid.
template <class T>
class GridInitializer
{
public:
  GridInitializer(const GridInitializer&) = delete;
  GridInitializer& operator=(const GridInitializer&) = delete;
  virtual ~GridInitializer() = default;

  // InvalidInitializerException after Finish.
  virtual void Set(const GridLocation& location, T value) = 0;
  // The caller owns the grid. A second Finish throws
  // InvalidInitializerException.
  virtual std::unique_ptr<Grid<T>> Finish() = 0;
  virtual int Rows() const = 0;
  virtual int Columns() const = 0;

protected:
  GridInitializer() = default;
};

// ---- Grid<T> ----

template <class T>
Grid<T>::Grid(int kind, int rows, int columns, T nodata) : nodata_(nodata),
                                                           kind_(kind),
                                                           rows_(rows),
                                                           columns_(columns)
{
  if (rows < 0 || columns < 0)
    throw IndexOutOfBoundsException();
}

template <class T>
Grid<T>::~Grid()
{
  for (GridIterator<T>* iterator : liveIterators_)
    iterator->Invalidate(true);
  for (GridModifier<T>* modifier : liveModifiers_)
    modifier->Invalidate(true);
}

template <class T>
void Grid<T>::InvalidateCursors() const
{
  if (!liveIterators_.empty())
  {
    for (GridIterator<T>* iterator : liveIterators_)
      iterator->Invalidate(false);
  }
  if (!liveModifiers_.empty())
  {
    for (GridModifier<T>* modifier : liveModifiers_)
      modifier->Invalidate(false);
  }
}

template <class T>
void Grid<T>::InvalidateIterators() const
{
  if (!liveIterators_.empty())
  {
    for (GridIterator<T>* iterator : liveIterators_)
      iterator->Invalidate(false);
  }
}

} // namespace quasko

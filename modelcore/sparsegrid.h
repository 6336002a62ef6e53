#pragma once
// The sparse grid: only cells that carry data are stored, as an ascending
// vector of rows, each an ascending vector of (column, value) elements; with
// its iterator, modifier and initializer. The element vectors of one grid
// share the grid's memory resource, so that a reader which knows the size of
// what it loads can carve every row out of one block.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "modelcore/densegrid.h"
#include "modelcore/grid.h"
#include "modelcore/gridfileformat.h"

namespace quasko
{

template <class T>
struct GridElement
{
  // Left uninitialised, so that readers can size a row and fill it without
  // clearing it first.
  GridElement() noexcept {}
  GridElement(int32_t column_, T value_) noexcept : column(column_), value(value_) {}
  int32_t column;
  T value;
};

// Never empty while it belongs to a grid. Its elements use the memory
// resource of the grid it belongs to.
template <class T>
struct SparseGridRow
{
  int32_t index;
  std::pmr::vector<GridElement<T>> elements;
};

template <class T>
class SparseGridModifier;
template <class T>
class SparseGridInitializer;

namespace detail
{
// The memory resource behind the element vectors of one sparse grid. By
// default it passes every request on to the heap. A reader that knows how
// much it will store reserves one block first: allocations are then cut from
// the block while it lasts, so loading a large grid costs one allocation
// instead of one per row. Space in the block that is given back (a row that
// grew, shrank or was removed) is reused only when the grid goes, which
// bounds the waste by the size of the block.
class ElementArena final : public std::pmr::memory_resource
{
public:
  // Only the first call has an effect: one block per grid. A block from the
  // cell pool (large ones only) goes back to it with the grid.
  void Reserve(size_t bytes, bool fromPool = false)
  {
    if (block_ || bytes == 0)
      return;
    block_ = NewCellArray<unsigned char>(bytes, fromPool);
    size_ = bytes;
  }

private:
  void* do_allocate(size_t bytes, size_t alignment) override
  {
    const size_t start = (used_ + alignment - 1) & ~(alignment - 1);
    if (block_ && start <= size_ && bytes <= size_ - start)
    {
      used_ = start + bytes;
      return block_.get() + start;
    }
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
  }
  void do_deallocate(void* p, size_t bytes, size_t alignment) override
  {
    // Compared as integers: a pointer from the heap lies in no block.
    const auto address = reinterpret_cast<uintptr_t>(p);
    const auto first = reinterpret_cast<uintptr_t>(block_.get());
    if (block_ && address >= first && address < first + size_)
      return;
    std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  CellArray<unsigned char> block_;
  size_t size_ = 0;
  size_t used_ = 0;
};

// First position at or after `from` whose key is not less than `key`. Cursors
// mostly move by a step or two, so look a few places ahead before bisecting.
template <class Vec, class KeyOf>
size_t AdvanceTo(const Vec& v, size_t from, int32_t key, KeyOf keyOf)
{
  const size_t size = v.size();
  for (int probe = 0; probe < 4; ++probe, ++from)
  {
    if (from >= size || keyOf(v[from]) >= key)
      return from;
  }
  auto it = std::lower_bound(v.begin() + static_cast<std::ptrdiff_t>(from), v.end(), key,
                             [&](const auto& item, int32_t k) { return keyOf(item) < k; });
  return static_cast<size_t>(it - v.begin());
}

// Lays out 16-byte grid-file element records (tag, value, row, column) for
// `count` elements of row `row` at `out`; two at a time where SSE2 is there,
// since result files hold many of them.
template <class T>
void EncodeElements(const GridElement<T>* elements, size_t count, int32_t row, char* out)
{
  static_assert(sizeof(GridElement<T>) == 8, "elements are (column, 4-byte value)");
  size_t e = 0;
#if defined(__SSE2__)
  const __m128i tagAndRow = _mm_setr_epi32(gridfile::kElementTag, row, gridfile::kElementTag, row);
  for (; e + 2 <= count; e += 2, out += 32)
  {
    // (column0, value0, column1, value1) -> (value0, column0, value1, column1)
    const __m128i pair =
      _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<const void*>(elements + e))),
                        _MM_SHUFFLE(2, 3, 0, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(tagAndRow, pair));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi32(tagAndRow, pair));
  }
#endif
  for (; e < count; ++e, out += 16)
  {
    const int32_t fields[2] = {gridfile::kElementTag, 0};
    std::memcpy(out, &fields[0], 4);
    std::memcpy(out + 4, &elements[e].value, 4);
    std::memcpy(out + 8, &row, 4);
    std::memcpy(out + 12, &elements[e].column, 4);
  }
}
} // namespace detail

// Invariants: no stored element equals nodata; rows and elements ascend; every
// stored cell lies inside the extent. Random Set/Get cost a binary search;
// bulk work goes through the cursors.
template <class T>
class SparseGrid final : public Grid<T>
{
public:
  using Row = SparseGridRow<T>;
  using Elements = std::pmr::vector<GridElement<T>>;
  using ElementAllocator = typename Elements::allocator_type;

  SparseGrid(int rows, int columns, T nodata) : Grid<T>(kSparseGrid, rows, columns, nodata) {}
  // A sparse copy of any grid: extent, nodata and every data cell.
  explicit SparseGrid(const Grid<T>& source);

  void Set(const GridLocation& location, T value) override;
  void SetNoData(const GridLocation& location) override;
  T Get(const GridLocation& location) const override;
  std::unique_ptr<GridIterator<T>> CreateIterator() const override;
  std::unique_ptr<GridModifier<T>> CreateModifier() override;
  void Write(std::ostream& out) const override;

  const std::vector<Row>& StoredRows() const noexcept { return rows_; }
  size_t StoredCellCount() const noexcept
  {
    size_t count = 0;
    for (const Row& row : rows_)
      count += row.elements.size();
    return count;
  }

  // The allocator that the element vectors of this grid's rows use.
  ElementAllocator Allocator() noexcept { return ElementAllocator(arena_.get()); }
  // Sets one block aside for `count` elements, before rows are added, for
  // readers that know (an upper bound of) how many cells they will store:
  // rows made with Allocator() then take their elements from that block.
  // With fromPool a large block comes from the cell pool and goes back to it
  // with the grid, for grids made again and again (results of model runs).
  // Only the first call has an effect.
  void ReserveElements(size_t count, bool fromPool = false)
  {
    arena_->Reserve(count * sizeof(GridElement<T>), fromPool);
  }

  // Appends a row after the last stored one, for readers that build a grid
  // in order. Elements equal to nodata are dropped (a row left empty is not
  // stored). Throws IndexOutOfBoundsException, changing nothing, when the row
  // is not after the last one, lies outside, or its columns do not ascend
  // strictly inside the extent.
  void AppendRow(int32_t index, std::vector<GridElement<T>> elements);

  // Takes rows as they are, without any check: only for readers that have
  // checked each row as AppendRow does while decoding it (the grid-file
  // loader), so large files need no second pass. Rows made with another
  // allocator than Allocator() work, but moving them copies their elements.
  void AdoptCheckedRows(std::vector<Row>&& rows)
  {
    rows_ = std::move(rows);
    ++structureVersion_;
    this->InvalidateCursors();
  }

  // Changes whenever a row or element is inserted or removed, so modifiers
  // holding positions in the vectors know to look them up again.
  uint64_t StructureVersion() const noexcept { return structureVersion_; }

private:
  friend class SparseGridModifier<T>;
  friend class SparseGridInitializer<T>;

  static int32_t RowIndexOf(const Row& row) { return row.index; }
  static int32_t ColumnOf(const GridElement<T>& element) { return element.column; }
  size_t FindRow(int32_t row) const { return detail::AdvanceTo(rows_, 0, row, RowIndexOf); }
  // Every row of the grid takes its elements from arena_, so moving rows
  // around in rows_ moves their buffers instead of copying elements.
  Row NewRow(int32_t index) { return Row{index, Elements(Allocator())}; }

  // Declared first: the rows give their memory back to it when they go.
  std::unique_ptr<detail::ElementArena> arena_ = std::make_unique<detail::ElementArena>();
  std::vector<Row> rows_;
  uint64_t structureVersion_ = 0;
};

template <class T>
class SparseGridIterator final : public GridIterator<T>
{
public:
  explicit SparseGridIterator(const SparseGrid<T>& grid)
      : GridIterator<T>(grid),
        rows_(&grid.StoredRows()),
        hasNext_(!rows_->empty())
  {
  }

  void Next() override
  {
    this->CheckValid();
    if (!hasNext_)
      throw IndexOutOfBoundsException();
    const SparseGridRow<T>& row = (*rows_)[rowPos_];
    const GridElement<T>& element = row.elements[elementPos_];
    current_ = GridLocation(row.index, element.column);
    value_ = element.value;
    started_ = true;
    if (++elementPos_ == row.elements.size())
    {
      elementPos_ = 0;
      ++rowPos_;
      hasNext_ = rowPos_ < rows_->size();
    }
  }
  GridLocation Location() const override
  {
    CheckCurrent();
    return current_;
  }
  T Value() const override
  {
    CheckCurrent();
    return value_;
  }
  bool HasNext() const override { return hasNext_; }

private:
  void CheckCurrent() const
  {
    this->CheckValid();
    if (!started_)
      throw IndexOutOfBoundsException();
  }

  const std::vector<SparseGridRow<T>>* rows_;
  size_t rowPos_ = 0;
  size_t elementPos_ = 0;
  bool hasNext_;
  bool started_ = false;
  GridLocation current_{-1, -1};
  T value_{};
};

// Keeps its place in the row and element vectors between calls, so a
// row-major pass costs a step per stored cell. Removing the cell at a
// location moves the cursor back to the stored cell before it.
template <class T>
class SparseGridModifier final : public GridModifier<T>
{
public:
  explicit SparseGridModifier(SparseGrid<T>& grid)
      : GridModifier<T>(grid),
        grid_(&grid),
        version_(grid.structureVersion_)
  {
  }

  void Set(const GridLocation& location, T value) override;
  T Get(const GridLocation& location) override;

private:
  struct Position
  {
    size_t row;
    size_t element;
    bool rowStored;
    bool cellStored;
  };
  void Check(const GridLocation& location)
  {
    this->CheckValid();
    grid_->CheckBounds(location);
    if (location < cursor_)
      throw IndexOutOfBoundsException();
  }
  void Resync();
  Position Find(const GridLocation& location) const;
  void MoveBackFrom(size_t row, size_t element);

  SparseGrid<T>* grid_;
  GridLocation cursor_{-1, -1};
  // Where the cursor's cell is stored, or a place no later than any stored
  // cell at or after the cursor.
  size_t rowPos_ = 0;
  size_t elementPos_ = 0;
  uint64_t version_;
};

// Builds a sparse grid by appending; nothing to fill at Finish.
template <class T>
class SparseGridInitializer final : public GridInitializer<T>
{
public:
  SparseGridInitializer(int rows, int columns, T nodata)
      : grid_(new SparseGrid<T>(rows, columns, nodata)),
        rows_(rows),
        columns_(columns),
        nodata_(nodata)
  {
  }

  void Set(const GridLocation& location, T value) override
  {
    if (!grid_)
      throw InvalidInitializerException();
    if (!grid_->Contains(location) || location < cursor_)
      throw IndexOutOfBoundsException();
    auto& rows = grid_->rows_;
    if (value == nodata_)
    {
      if (location != cursor_)
        return;
      // Only the cell at the cursor can be stored at or after it: it is the
      // last one.
      rows.back().elements.pop_back();
      if (rows.back().elements.empty())
        rows.pop_back();
      cursor_ =
        rows.empty() ? GridLocation(-1, -1) : GridLocation(rows.back().index, rows.back().elements.back().column);
      return;
    }
    if (location == cursor_)
    {
      rows.back().elements.back().value = value;
      return;
    }
    if (rows.empty() || rows.back().index != location.Row())
    {
      rows.push_back(grid_->NewRow(location.Row()));
    }
    rows.back().elements.push_back(GridElement<T>{location.Column(), value});
    cursor_ = location;
  }

  std::unique_ptr<Grid<T>> Finish() override { return FinishSparse(); }
  std::unique_ptr<SparseGrid<T>> FinishSparse()
  {
    if (!grid_)
      throw InvalidInitializerException();
    return std::move(grid_);
  }
  int Rows() const override { return rows_; }
  int Columns() const override { return columns_; }

private:
  std::unique_ptr<SparseGrid<T>> grid_;
  int rows_;
  int columns_;
  T nodata_;
  GridLocation cursor_{-1, -1};
};

// ---- SparseGrid<T> ----

template <class T>
SparseGrid<T>::SparseGrid(const Grid<T>& source)
    : Grid<T>(kSparseGrid, source.Rows(), source.Columns(), source.NoData())
{
  if (auto* sparse = dynamic_cast<const SparseGrid<T>*>(&source))
  {
    // The copy takes its elements from one block of its own.
    ReserveElements(sparse->StoredCellCount());
    rows_.reserve(sparse->rows_.size());
    for (const Row& row : sparse->rows_)
    {
      rows_.push_back(Row{row.index, Elements(row.elements, Allocator())});
    }
    return;
  }
  if (auto* dense = dynamic_cast<const DenseGrid<T>*>(&source))
  {
    const T* cells = dense->Cells();
    const T nodata = this->nodata_;
    const int columns = this->Columns();
    for (int r = 0; r < this->Rows(); ++r, cells += columns)
    {
      Row row = NewRow(r);
      for (int c = 0; c < columns; ++c)
      {
        if (!(cells[c] == nodata))
          row.elements.push_back(GridElement<T>{c, cells[c]});
      }
      if (!row.elements.empty())
        rows_.push_back(std::move(row));
    }
    return;
  }
  // Some other implementation: go through its iterator, and drop any cell
  // that would break the invariants.
  auto it = source.CreateIterator();
  while (it->HasNext())
  {
    it->Next();
    const GridLocation loc = it->Location();
    const T value = it->Value();
    if (value == this->nodata_)
      continue;
    if (rows_.empty() || rows_.back().index != loc.Row())
      rows_.push_back(NewRow(loc.Row()));
    rows_.back().elements.push_back(GridElement<T>{loc.Column(), value});
  }
}

template <class T>
void SparseGrid<T>::Set(const GridLocation& location, T value)
{
  this->CheckBounds(location);
  if (value == this->nodata_)
  {
    SetNoData(location);
    return;
  }
  size_t r = FindRow(location.Row());
  if (r == rows_.size() || rows_[r].index != location.Row())
  {
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(r), NewRow(location.Row()));
    ++structureVersion_;
  }
  auto& elements = rows_[r].elements;
  const size_t e = detail::AdvanceTo(elements, 0, location.Column(), ColumnOf);
  if (e < elements.size() && elements[e].column == location.Column())
  {
    elements[e].value = value;
  }
  else
  {
    elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(e), GridElement<T>{location.Column(), value});
    ++structureVersion_;
  }
  this->InvalidateCursors();
}

template <class T>
void SparseGrid<T>::SetNoData(const GridLocation& location)
{
  this->CheckBounds(location);
  const size_t r = FindRow(location.Row());
  if (r < rows_.size() && rows_[r].index == location.Row())
  {
    auto& elements = rows_[r].elements;
    const size_t e = detail::AdvanceTo(elements, 0, location.Column(), ColumnOf);
    if (e < elements.size() && elements[e].column == location.Column())
    {
      elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(e));
      if (elements.empty())
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(r));
      ++structureVersion_;
    }
  }
  // Also when nothing was stored there: every direct write invalidates.
  this->InvalidateCursors();
}

template <class T>
T SparseGrid<T>::Get(const GridLocation& location) const
{
  this->CheckBounds(location);
  const size_t r = FindRow(location.Row());
  if (r == rows_.size() || rows_[r].index != location.Row())
    return this->nodata_;
  const auto& elements = rows_[r].elements;
  const size_t e = detail::AdvanceTo(elements, 0, location.Column(), ColumnOf);
  if (e < elements.size() && elements[e].column == location.Column())
    return elements[e].value;
  return this->nodata_;
}

template <class T>
void SparseGrid<T>::AppendRow(int32_t index, std::vector<GridElement<T>> elements)
{
  if (index < 0 || index >= this->Rows() || (!rows_.empty() && rows_.back().index >= index))
  {
    throw IndexOutOfBoundsException();
  }
  // One pass for every check: readers of large files call this per row.
  const T nodata = this->nodata_;
  const int32_t columns = this->Columns();
  int32_t previous = -1;
  bool bad = false;
  bool anyNoData = false;
  for (const GridElement<T>& element : elements)
  {
    bad |= (element.column <= previous) | (element.column >= columns);
    anyNoData |= element.value == nodata;
    previous = element.column;
  }
  if (bad)
    throw IndexOutOfBoundsException();
  if (anyNoData)
  {
    elements.erase(
      std::remove_if(elements.begin(), elements.end(), [nodata](const GridElement<T>& e) { return e.value == nodata; }),
      elements.end());
  }
  if (elements.empty())
    return;
  rows_.push_back(Row{index, Elements(elements.begin(), elements.end(), Allocator())});
  ++structureVersion_;
  this->InvalidateCursors();
}

template <class T>
std::unique_ptr<GridIterator<T>> SparseGrid<T>::CreateIterator() const
{
  return std::make_unique<SparseGridIterator<T>>(*this);
}

template <class T>
std::unique_ptr<GridModifier<T>> SparseGrid<T>::CreateModifier()
{
  return std::make_unique<SparseGridModifier<T>>(*this);
}

template <class T>
void SparseGrid<T>::Write(std::ostream& out) const
{
  static_assert(sizeof(T) == 4, "sparse grid files hold 4-byte cells");
  gridfile::WriteHeader(out, gridfile::kSparseTag, this->NoData(), this->Rows(), this->Columns());
  gridfile::WriteField<int32_t>(out, static_cast<int32_t>(rows_.size()));
  // The 12-byte row and 16-byte element records are laid out in a chunk and
  // written a chunk at a time. Each byte leaves from the offset within a
  // page at which it lands in a file written from its start (see
  // CellPool::kArrayLead for why): the records start 24 bytes into a page
  // of the chunk, whole pages are written, and what lies past the last one
  // moves to the chunk's start.
  constexpr size_t kPage = 4096;
  constexpr size_t kChunk = 1 << 20;
  constexpr size_t kHeaderBytes = 6 * 4;
  std::unique_ptr<char[]> chunk(new char[kChunk + kPage]);
  char* const first = chunk.get() + (kPage - reinterpret_cast<uintptr_t>(chunk.get()) % kPage) % kPage;
  char* const end = first + kChunk;
  char* begin = first + kHeaderBytes;
  char* p = begin;
  auto put = [&p](int32_t value) {
    std::memcpy(p, &value, 4);
    p += 4;
  };
  auto flushIfFull = [&](size_t need) {
    if (static_cast<size_t>(end - p) < need)
    {
      char* const boundary = first + static_cast<size_t>(p - first) / kPage * kPage;
      gridfile::WriteBytes(out, begin, static_cast<size_t>(boundary - begin));
      const size_t left = static_cast<size_t>(p - boundary);
      std::memmove(first, boundary, left);
      begin = first;
      p = first + left;
    }
  };
  for (const Row& row : rows_)
  {
    flushIfFull(12);
    put(gridfile::kRowTag);
    put(row.index);
    put(static_cast<int32_t>(row.elements.size()));
    const size_t count = row.elements.size();
    for (size_t e = 0; e < count;)
    {
      flushIfFull(16);
      const size_t batch = std::min(count - e, static_cast<size_t>(end - p) / 16);
      detail::EncodeElements(row.elements.data() + e, batch, row.index, p);
      p += batch * 16;
      e += batch;
    }
  }
  gridfile::WriteBytes(out, begin, static_cast<size_t>(p - begin));
}

// ---- SparseGridModifier<T> ----

template <class T>
void SparseGridModifier<T>::Resync()
{
  if (version_ == grid_->structureVersion_)
    return;
  // Another modifier inserted or removed cells: look our place up again.
  version_ = grid_->structureVersion_;
  const auto& rows = grid_->rows_;
  if (cursor_.Row() < 0)
  {
    rowPos_ = elementPos_ = 0;
    return;
  }
  rowPos_ = grid_->FindRow(cursor_.Row());
  elementPos_ = 0;
  if (rowPos_ < rows.size() && rows[rowPos_].index == cursor_.Row())
  {
    elementPos_ = detail::AdvanceTo(rows[rowPos_].elements, 0, cursor_.Column(), SparseGrid<T>::ColumnOf);
  }
}

template <class T>
typename SparseGridModifier<T>::Position SparseGridModifier<T>::Find(const GridLocation& location) const
{
  const auto& rows = grid_->rows_;
  Position p{};
  p.row = detail::AdvanceTo(rows, rowPos_, location.Row(), SparseGrid<T>::RowIndexOf);
  p.rowStored = p.row < rows.size() && rows[p.row].index == location.Row();
  if (p.rowStored)
  {
    const auto& elements = rows[p.row].elements;
    const size_t from = p.row == rowPos_ ? elementPos_ : 0;
    p.element = detail::AdvanceTo(elements, from, location.Column(), SparseGrid<T>::ColumnOf);
    p.cellStored = p.element < elements.size() && elements[p.element].column == location.Column();
  }
  return p;
}

template <class T>
T SparseGridModifier<T>::Get(const GridLocation& location)
{
  Check(location);
  Resync();
  const Position p = Find(location);
  if (!p.cellStored)
    return grid_->NoData(); // the cursor stays
  cursor_ = location;
  rowPos_ = p.row;
  elementPos_ = p.element;
  return grid_->rows_[p.row].elements[p.element].value;
}

template <class T>
void SparseGridModifier<T>::Set(const GridLocation& location, T value)
{
  Check(location);
  Resync();
  auto& rows = grid_->rows_;
  Position p = Find(location);
  if (value == grid_->NoData())
  {
    if (!p.cellStored)
      return;
    auto& elements = rows[p.row].elements;
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(p.element));
    if (elements.empty())
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(p.row));
    version_ = ++grid_->structureVersion_;
    MoveBackFrom(p.row, p.element);
  }
  else
  {
    if (!p.rowStored)
    {
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(p.row), grid_->NewRow(location.Row()));
      p.element = 0;
    }
    auto& elements = rows[p.row].elements;
    if (p.cellStored)
    {
      elements[p.element].value = value;
    }
    else
    {
      elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(p.element),
                      GridElement<T>{location.Column(), value});
      version_ = ++grid_->structureVersion_;
    }
    cursor_ = location;
    rowPos_ = p.row;
    elementPos_ = p.element;
  }
  this->InvalidateIterators();
}

// After removing the element at (row, element): the cursor goes to the
// stored cell before it, or before the first cell when there is none.
template <class T>
void SparseGridModifier<T>::MoveBackFrom(size_t row, size_t element)
{
  const auto& rows = grid_->rows_;
  // A removed element that was not the first of its row left the row stored.
  if (element > 0)
  {
    rowPos_ = row;
    elementPos_ = element - 1;
  }
  else if (row > 0)
  {
    rowPos_ = row - 1;
    elementPos_ = rows[rowPos_].elements.size() - 1;
  }
  else
  {
    cursor_ = GridLocation(-1, -1);
    rowPos_ = elementPos_ = 0;
    return;
  }
  cursor_ = GridLocation(rows[rowPos_].index, rows[rowPos_].elements[elementPos_].column);
}

} // namespace quasko

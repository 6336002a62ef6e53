#pragma once
// Memory for the cell arrays of large dense grids, kept for reuse.
//
// A model run writes each of its study-area-sized results once. Fresh memory
// for such an array costs a page fault per 4 KiB page the first time it is
// written, which for one run adds up to as much time as the arithmetic and
// swings with the load of the machine. Arrays taken from this pool come from
// blocks that earlier arrays gave back (already mapped), or else from new
// blocks aligned and advised for huge pages (one fault per 2 MiB).
//
// Small arrays do not use blocks: they come from the heap as before.
//
// Blocks given back are kept for reuse only while a Retention lasts (a batch
// of model runs holds one); otherwise, and when the last Retention ends,
// they go back to the system, so that nothing is held between batches.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace quasko
{

class CellPool
{
public:
  // Arrays below this size come from the heap.
  static constexpr std::size_t kMinimumBytes = std::size_t(1) << 20;
  // Blocks are whole multiples of this (the huge page size).
  static constexpr std::size_t kBlockUnit = std::size_t(2) << 20;

  // The pool every model run of the process shares; it is safe to use from
  // several threads.
  static CellPool& Shared();

  // `limit` bounds the bytes of the blocks kept between uses.
  explicit CellPool(std::size_t limit);
  ~CellPool();
  CellPool(const CellPool&) = delete;
  CellPool& operator=(const CellPool&) = delete;

  // A block of at least `bytes` (rounded up to kBlockUnit), aligned to
  // kBlockUnit, with unspecified contents. Throws std::bad_alloc.
  void* Take(std::size_t bytes);
  // The same, preferring a block whose first `bytes` were given back filled
  // with the 4-byte pattern `fill`; `filled` tells whether it is one.
  void* TakeFilled(std::size_t bytes, std::uint32_t fill, bool& filled);
  // Gives back a block taken with the same `bytes`; it is kept for the next
  // Take of that size while the kept blocks stay within the limit.
  void Give(void* block, std::size_t bytes) noexcept;
  // The same for a block whose first `bytes` all hold the pattern `fill`.
  void GiveFilled(void* block, std::size_t bytes, std::uint32_t fill) noexcept;

  // Returns every kept block to the system.
  void Release() noexcept;
  std::size_t KeptBytes() const;

  // While one lasts, blocks given back are kept (up to the limit).
  class Retention
  {
  public:
    explicit Retention(CellPool& pool = Shared());
    ~Retention();
    Retention(const Retention&) = delete;
    Retention& operator=(const Retention&) = delete;

  private:
    CellPool& m_Pool;
  };

private:
  struct Kept
  {
    void* block;
    std::size_t filledBytes; // 0: contents unspecified
    std::uint32_t fill;
  };

  static std::size_t Rounded(std::size_t bytes) { return (bytes + kBlockUnit - 1) / kBlockUnit * kBlockUnit; }
  // A kept block of `size` chosen by prefer (or any), removed from the list.
  template <class Prefer>
  bool TakeKept(std::size_t size, Prefer prefer, Kept& taken);
  void Keep(const Kept& kept, std::size_t size) noexcept;

  mutable std::mutex m_Mutex;
  std::size_t m_Limit;
  int m_Retentions = 0;
  std::size_t m_Kept = 0;
  // Kept blocks by their (rounded) size.
  std::map<std::size_t, std::vector<Kept>> m_Blocks;
};

// Frees the cells of a dense grid where they came from: the shared pool when
// `pooledBytes` is not 0, else the heap. A pooled array whose owner promised
// that every cell holds the pattern `fill` goes back as filled.
template <class T>
struct CellArrayDelete
{
  std::size_t pooledBytes = 0;
  bool filled = false;
  std::uint32_t fill = 0;
  void operator()(T* cells) const noexcept
  {
    if (!pooledBytes)
      delete[] cells;
    else if (filled)
      CellPool::Shared().GiveFilled(cells, pooledBytes, fill);
    else
      CellPool::Shared().Give(cells, pooledBytes);
  }
};

template <class T>
using CellArray = std::unique_ptr<T[], CellArrayDelete<T>>;

// Uninitialised cells: from the heap, or from the shared pool when
// `fromPool` and the array is large enough to be worth a block.
template <class T>
CellArray<T> NewCellArray(std::size_t count, bool fromPool = false)
{
  const std::size_t bytes = count * sizeof(T);
  if (fromPool && bytes >= CellPool::kMinimumBytes)
    return CellArray<T>(static_cast<T*>(CellPool::Shared().Take(bytes)), CellArrayDelete<T>{bytes});
  return CellArray<T>(new T[count]);
}

// Float cells all set to value: from the shared pool, where a block given
// back filled with that value needs no fill, or from the heap when small.
CellArray<float> NewFilledCellArray(std::size_t count, float value);

} // namespace quasko

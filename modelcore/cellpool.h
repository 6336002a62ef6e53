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

#include <algorithm>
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
  // Where in its block an array starts. A grid file holds its cells after
  // a header of about 20 bytes; the kernel's copy of a write into the file
  // cache runs at a fifth of its speed on some processors (AMD's) when the
  // file lies fewer than 32 bytes ahead of the memory modulo a page, as it
  // does for cells at a page boundary. 64 bytes keep the cells on a cache
  // line boundary and 44 bytes behind the file.
  static constexpr std::size_t kArrayLead = 64;

  // The pool every model run of the process shares; it is safe to use from
  // several threads.
  static CellPool& Shared();

  // `limit` bounds the bytes of the blocks kept between uses.
  explicit CellPool(std::size_t limit);
  ~CellPool();
  CellPool(const CellPool&) = delete;
  CellPool& operator=(const CellPool&) = delete;

  // An array of `bytes` with unspecified contents, kArrayLead bytes past
  // the start of a block (the array and the lead rounded up to kBlockUnit,
  // aligned to kBlockUnit). Throws std::bad_alloc.
  void* Take(std::size_t bytes);
  // The same, preferring an array whose `bytes` were given back filled with
  // the 4-byte pattern `fill`; `filled` tells whether it is one.
  void* TakeFilled(std::size_t bytes, std::uint32_t fill, bool& filled);
  // Gives back an array taken with the same `bytes`; its block is kept for
  // the next Take of that size while the kept blocks stay within the limit.
  void Give(void* array, std::size_t bytes) noexcept;
  // The same for an array whose first `bytes` all hold the pattern `fill`.
  void GiveFilled(void* array, std::size_t bytes, std::uint32_t fill) noexcept;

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
    std::size_t filledBytes; // of the array; 0: contents unspecified
    std::uint32_t fill;
  };

  // The block size of an array of `bytes`.
  static std::size_t Rounded(std::size_t bytes)
  {
    return (std::max<std::size_t>(bytes, 1) + kArrayLead + kBlockUnit - 1) / kBlockUnit * kBlockUnit;
  }
  static void* ArrayOf(void* block) { return static_cast<char*>(block) + kArrayLead; }
  static void* BlockOf(void* array) { return static_cast<char*>(array) - kArrayLead; }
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

#include "modelcore/cellpool.h"

#include <sys/mman.h>
#include <unistd.h>

#include "modelcore/cellarrays.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace quasko
{

namespace
{

// A mapping of `bytes` (a multiple of the block unit) aligned to the block
// unit: map one unit more and unmap what lies before and after.
void* MapAligned(std::size_t bytes)
{
  const std::size_t unit = CellPool::kBlockUnit;
  void* raw = mmap(nullptr, bytes + unit, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED)
    throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + unit - 1) / unit * unit;
  if (aligned > start)
    munmap(raw, aligned - start);
  const std::uintptr_t end = start + bytes + unit;
  if (end > aligned + bytes)
    munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: where huge pages are off, the block works with small pages.
  madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}

// A quarter of the machine's memory, so that kept blocks never crowd out the
// program's own data.
std::size_t DefaultLimit()
{
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0)
    return std::size_t(1) << 30;
  return static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(pageSize);
}

} // namespace

CellPool& CellPool::Shared()
{
  // Never destroyed: grids freed by other static objects at exit still give
  // their cells back to it.
  static CellPool* pool = new CellPool(DefaultLimit());
  return *pool;
}

CellPool::CellPool(std::size_t limit) : m_Limit(limit) {}

CellPool::~CellPool()
{
  Release();
}

template <class Prefer>
bool CellPool::TakeKept(std::size_t size, Prefer prefer, Kept& taken)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  auto it = m_Blocks.find(size);
  if (it == m_Blocks.end() || it->second.empty())
    return false;
  auto& list = it->second;
  auto chosen = std::find_if(list.begin(), list.end(), prefer);
  if (chosen == list.end())
    chosen = list.end() - 1;
  taken = *chosen;
  *chosen = list.back();
  list.pop_back();
  m_Kept -= size;
  return true;
}

void* CellPool::Take(std::size_t bytes)
{
  const std::size_t size = Rounded(bytes);
  // Filled blocks are kept for those who want them filled.
  Kept kept;
  if (TakeKept(
        size, [](const Kept& k) { return k.filledBytes == 0; }, kept))
    return ArrayOf(kept.block);
  return ArrayOf(MapAligned(size));
}

void* CellPool::TakeFilled(std::size_t bytes, std::uint32_t fill, bool& filled)
{
  const std::size_t size = Rounded(bytes);
  Kept kept;
  if (TakeKept(
        size, [&](const Kept& k) { return k.filledBytes >= bytes && k.fill == fill; }, kept))
  {
    filled = kept.filledBytes >= bytes && kept.fill == fill;
    return ArrayOf(kept.block);
  }
  filled = false;
  return ArrayOf(MapAligned(size));
}

void CellPool::Give(void* array, std::size_t bytes) noexcept
{
  if (array)
    Keep(Kept{BlockOf(array), 0, 0}, Rounded(bytes));
}

void CellPool::GiveFilled(void* array, std::size_t bytes, std::uint32_t fill) noexcept
{
  if (array)
    Keep(Kept{BlockOf(array), bytes, fill}, Rounded(bytes));
}

void CellPool::Keep(const Kept& kept, std::size_t size) noexcept
{
  // Blocks of other sizes make room for this one: a study area of another
  // size leaves blocks that no run asks for again.
  std::vector<std::pair<void*, std::size_t>> evicted;
  bool keeping = false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    try
    {
      for (auto it = m_Blocks.begin(); m_Retentions > 0 && it != m_Blocks.end() && m_Kept + size > m_Limit; ++it)
        while (it->first != size && !it->second.empty() && m_Kept + size > m_Limit)
        {
          evicted.emplace_back(it->second.back().block, it->first);
          it->second.pop_back();
          m_Kept -= it->first;
        }
      if (m_Retentions > 0 && m_Kept + size <= m_Limit)
      {
        m_Blocks[size].push_back(kept);
        m_Kept += size;
        keeping = true;
      }
    }
    catch (const std::bad_alloc&)
    {
      // No room to remember it: give it back below.
    }
  }
  for (const auto& [other, otherSize] : evicted)
    munmap(other, otherSize);
  if (!keeping)
    munmap(kept.block, size);
}

void CellPool::Release() noexcept
{
  std::map<std::size_t, std::vector<Kept>> blocks;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    blocks.swap(m_Blocks);
    m_Kept = 0;
  }
  for (auto& [size, list] : blocks)
    for (const Kept& kept : list)
      munmap(kept.block, size);
}

CellArray<float> NewFilledCellArray(std::size_t count, float value)
{
  const std::size_t bytes = count * sizeof(float);
  if (bytes < CellPool::kMinimumBytes)
  {
    CellArray<float> cells(new float[count]);
    std::fill_n(cells.get(), count, value);
    return cells;
  }
  std::uint32_t fill;
  std::memcpy(&fill, &value, sizeof fill);
  bool filled = false;
  CellArray<float> cells(static_cast<float*>(CellPool::Shared().TakeFilled(bytes, fill, filled)),
                         CellArrayDelete<float>{bytes});
  if (!filled)
  {
    // Written around the cache: the cells are the result of a run, read
    // again only by whoever takes them.
    StreamFill(cells.get(), count, value);
    FinishStreamedWrites();
  }
  return cells;
}

CellPool::Retention::Retention(CellPool& pool) : m_Pool(pool)
{
  std::lock_guard<std::mutex> lock(m_Pool.m_Mutex);
  ++m_Pool.m_Retentions;
}

CellPool::Retention::~Retention()
{
  bool last = false;
  {
    std::lock_guard<std::mutex> lock(m_Pool.m_Mutex);
    last = --m_Pool.m_Retentions == 0;
  }
  if (last)
    m_Pool.Release();
}

std::size_t CellPool::KeptBytes() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Kept;
}

} // namespace quasko

// Filling the whole of a 4000 × 4000 single-class raster map with another
// legend class: time, and the memory the fill itself takes at its peak
// (counted through the program's allocator; the map's own 64 MB of cells
// are not included). Reference in the same run: a loop that classifies and
// writes every cell once through the same virtual cell operations, the
// least any fill of the map must do.

#include "framework/maps/basemap.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
std::atomic<long long> g_Allocated{0};
std::atomic<long long> g_Peak{0};
} // namespace

// Every allocation of the program is counted by its usable size, so that
// the bytes in use and their peak are known. Not inlined: the compiler
// would take free() on a pointer from operator new for a mismatch.
__attribute__((noinline)) void* operator new(std::size_t size)
{
  void* pointer = std::malloc(size);
  if (!pointer)
    throw std::bad_alloc();
  const long long now = g_Allocated += static_cast<long long>(malloc_usable_size(pointer));
  long long peak = g_Peak.load();
  while (now > peak && !g_Peak.compare_exchange_weak(peak, now))
  {
  }
  return pointer;
}

__attribute__((noinline)) void operator delete(void* pointer) noexcept
{
  if (!pointer)
    return;
  g_Allocated -= static_cast<long long>(malloc_usable_size(pointer));
  std::free(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
  operator delete(pointer);
}

namespace
{
constexpr int kSide = 4000;

class FlatMap : public CBaseMap
{
public:
  FlatMap() : m_Cells(static_cast<std::size_t>(kSide) * kSide, 0.f)
  {
    MapLegend().CreateLegend({"land", "water"}, {RGB(0, 160, 0), RGB(0, 0, 200)});
  }
  int GetCellLegendIndex(int row, int column) const override
  {
    return GetMapLegend().GetLegendIndex(m_Cells[Index(row, column)]);
  }
  int GetRows() const override { return kSide; }
  int GetColumns() const override { return kSide; }
  bool GetCellValue(int row, int column, float& value) const override
  {
    value = m_Cells[Index(row, column)];
    return true;
  }
  void SetCellValue(int row, int column, float value) override { m_Cells[Index(row, column)] = value; }

private:
  static std::size_t Index(int row, int column) { return static_cast<std::size_t>(row) * kSide + column; }
  std::vector<float> m_Cells;
};

void BM_FillArea(benchmark::State& state)
{
  FlatMap map;
  int selected = 1;
  long long peak = 0;
  for (auto _ : state)
  {
    map.SetSelectedLegendItem(selected);
    const long long before = g_Allocated.load();
    g_Peak = before;
    map.FillArea(kSide / 2, kSide / 3);
    peak = std::max(peak, g_Peak.load() - before);
    selected = 1 - selected;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide);
  state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

void BM_ClassifyAndWriteEveryCell(benchmark::State& state)
{
  FlatMap map;
  int selected = 1;
  for (auto _ : state)
  {
    const float value = static_cast<float>(map.GetMapLegend().GetValue(selected));
    for (int row = 0; row < kSide; ++row)
      for (int column = 0; column < kSide; ++column)
        if (map.GetCellLegendIndex(row, column) != selected)
          map.SetCellValue(row, column, value);
    selected = 1 - selected;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide);
}
} // namespace

BENCHMARK(BM_FillArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassifyAndWriteEveryCell)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

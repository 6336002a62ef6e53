// Dasymetric mapping on a 3000 x 3000 study area with 20 land-use classes,
// and the multi-resolution variant on a land-use raster 5 times finer per
// axis. Items are cells (of the land-use raster). Each mapping is timed in
// turn with its reference in one benchmark (x_raw): one memcpy of the same
// land-use cells. The zone count is an argument: the cost must not grow
// with it.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "algorithms/dasmap.h"
#include "algorithms/multiresolution.h"
#include "algorithms/zone.h"
#include "measureagainst.h"
#include "modelcore/densegrid.h"

namespace
{

constexpr int kStudySize = 3000;
constexpr int kFine = 5;
constexpr int kClasses = 20;

// Land use in small patches of pseudo-random classes 1 to 20.
template <class T>
std::unique_ptr<quasko::DenseGrid<T>> LandUse(int size)
{
  auto grid = std::make_unique<quasko::DenseGrid<T>>(size, size, static_cast<T>(-1));
  T* cells = grid->MutableCells();
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c)
    {
      const unsigned patch = static_cast<unsigned>((r / 7) * 7919 + (c / 5) * 104729);
      cells[static_cast<std::size_t>(r) * size + c] = static_cast<T>(1 + (patch * 2654435761u >> 16) % kClasses);
    }
  return grid;
}

// Rectangular zones, `zones` of them in a grid of blocks.
std::unique_ptr<quasko::DenseGrid<int>> ZoneRaster(int size, int zones)
{
  int across = 1;
  while (across * across < zones)
    ++across;
  const int down = (zones + across - 1) / across;
  auto grid = std::make_unique<quasko::DenseGrid<int>>(size, size, -9999);
  int* cells = grid->MutableCells();
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c)
    {
      const int id = (r * down / size) * across + c * across / size;
      cells[static_cast<std::size_t>(r) * size + c] = id < zones ? id + 1 : -9999;
    }
  return grid;
}

// The reference: one memcpy of the land-use cells into a target made once.
template <class T>
void CopyCells(const quasko::DenseGrid<T>& landUse, std::vector<char>& target)
{
  std::memcpy(target.data(), landUse.Cells(), target.size());
  benchmark::ClobberMemory();
}

std::vector<int> ClassIds()
{
  std::vector<int> ids;
  for (int k = 1; k <= kClasses; ++k)
    ids.push_back(k);
  return ids;
}

std::vector<float> Weights()
{
  std::vector<float> weights;
  for (int k = 1; k <= kClasses; ++k)
    weights.push_back(static_cast<float>(k % 5) / 50.0f);
  return weights;
}

void BM_DasMap(benchmark::State& state)
{
  const int zoneCount = static_cast<int>(state.range(0));
  const auto landUse = LandUse<int>(kStudySize);
  const auto raster = ZoneRaster(kStudySize, zoneCount);
  quasko::ZoneMap zoneMap;
  quasko::BuildZones(raster.get(), zoneMap);
  quasko::ZoneList zones;
  std::vector<float> values;
  for (auto& [id, zone] : zoneMap)
  {
    zones.push_back(zone.get());
    values.push_back(1000.0f + static_cast<float>(id));
  }
  const std::vector<int> classIds = ClassIds();
  const std::vector<float> weights = Weights();
  std::vector<char> target(static_cast<std::size_t>(kStudySize) * kStudySize * sizeof(int));
  bench::MeasureAgainst(
    state,
    [&] {
      auto grid = quasko::DasMap(weights, *landUse, classIds, zones, values);
      benchmark::DoNotOptimize(grid.get());
    },
    [&] { CopyCells(*landUse, target); });
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kStudySize) * kStudySize);
}
BENCHMARK(BM_DasMap)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_BuildZones(benchmark::State& state)
{
  const auto raster = ZoneRaster(kStudySize, 500);
  for (auto _ : state)
  {
    quasko::ZoneMap zoneMap;
    quasko::BuildZones(raster.get(), zoneMap);
    benchmark::DoNotOptimize(zoneMap.size());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kStudySize) * kStudySize);
}
BENCHMARK(BM_BuildZones)->Unit(benchmark::kMillisecond);

void BM_DasMapMultiResolution(benchmark::State& state)
{
  const int zoneCount = static_cast<int>(state.range(0));
  const int fineSize = kStudySize * kFine;
  const auto landUse = LandUse<short>(fineSize);
  const auto zones = ZoneRaster(fineSize, zoneCount);
  std::vector<short> classIds;
  for (int id : ClassIds())
    classIds.push_back(static_cast<short>(id));
  std::vector<float> weights = Weights();
  double sum = 0;
  for (float w : weights)
    sum += w;
  for (float& w : weights)
    w = static_cast<float>(w / sum);
  std::vector<int> zoneIds;
  std::vector<float> values;
  for (int id = 1; id <= zoneCount; ++id)
  {
    zoneIds.push_back(id);
    values.push_back(1000.0f + static_cast<float>(id));
  }
  std::vector<char> target(static_cast<std::size_t>(fineSize) * fineSize * sizeof(short));
  bench::MeasureAgainst(
    state,
    [&] {
      auto grid = quasko::DasMapMultiResolution(*landUse, classIds, *zones, zoneIds, weights, values, kStudySize,
                                                kStudySize, -9999.0f);
      benchmark::DoNotOptimize(grid.get());
    },
    [&] { CopyCells(*landUse, target); });
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fineSize) * fineSize);
}
BENCHMARK(BM_DasMapMultiResolution)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

// Reading a 4000 x 4000 ArcInfo ASCII grid: ReadAsciiFloatGrid against GDAL's
// AAIGrid driver on the same file, timed in turn in one benchmark (x_raw).

#include <benchmark/benchmark.h>
#include <cpl_conv.h>
#include <gdal.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "measureagainst.h"
#include "modelcore/asciigrid.h"
#include "modelcore/densegrid.h"
#include "testsupport/tempfolder.h"

namespace
{

constexpr int kSize = 4000;

// The file is written on the first call only; later calls return the same path.
const std::string& AsciiFixture()
{
  // The folder object is static as well, so it outlives this lambda and is still there when the
  // file is read.
  static const std::string path = [] {
    static const TempFolder folder;
    const std::string p = folder / "bench_grid.asc";
    quasko::DenseGrid<float> grid(kSize, kSize, -9999.0f);
    // A fixed seed gives the same cells on every run.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(0.0f, 1000.0f);
    std::bernoulli_distribution nodata(0.2);
    float* cells = grid.MutableCells();
    for (size_t i = 0; i < grid.CellCount(); ++i)
    {
      // About one cell in five, some 3.2 million of 16 million, is nodata; -9999 lies outside the
      // 0 to 1000 value range, so the two can't be confused.
      cells[i] = nodata(random) ? -9999.0f : value(random);
    }
    if (!quasko::WriteAsciiGrid(grid, p, 0.0, 0.0, 25.0))
      std::abort();
    return p;
  }();
  return path;
}

void BM_ReadAsciiFloatGrid(benchmark::State& state)
{
  // Fetched before the measurement, so that writing the grid isn't timed.
  const std::string& path = AsciiFixture();
  GDALAllRegister();
  // Keeps GDAL from reading or writing .aux.xml side files.
  CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
  // GDAL reads into the caller's cells: one array, reused.
  std::vector<float> cells(static_cast<size_t>(kSize) * kSize);
  bench::MeasureAgainst(
    state,
    [&] {
      std::unique_ptr<quasko::Grid<float>> grid;
      if (!quasko::ReadAsciiFloatGrid(path, grid, quasko::kDenseGrid))
        std::abort();
      benchmark::DoNotOptimize(grid.get());
    },
    [&] {
      // Opened and closed in each run, so no cached blocks carry over to the next.
      GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
      if (!dataset)
        std::abort();
      if (GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Read, 0, 0, kSize, kSize, cells.data(), kSize, kSize,
                       GDT_Float32, 0, 0) != CE_None)
        std::abort();
      GDALClose(dataset);
      benchmark::DoNotOptimize(cells.data());
    });
  // Counts the bytes of the text file, not of the floats.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}

BENCHMARK(BM_ReadAsciiFloatGrid)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

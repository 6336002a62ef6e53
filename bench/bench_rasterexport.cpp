// Writing a 3000 x 3000 float grid as an ArcInfo ASCII grid: the shell's
// raster export against GDAL's AAIGrid driver writing the same cells through
// its C API, timed in turn in one benchmark (x_raw). Goal: ours at least as
// fast.

#include <benchmark/benchmark.h>
#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/core/rasterexport.h"
#include "measureagainst.h"
#include "testsupport/tempfolder.h"

namespace
{

constexpr int kSize = 3000;
constexpr float kNoData = -9999.0f;

const GvGrid<float>& Fixture()
{
  static const GvGrid<float> grid = [] {
    GvGrid<float> g;
    g.ResizeRows(kSize, kSize, kNoData);
    g.SetNoData(true, kNoData);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(0.0f, 1000.0f);
    std::bernoulli_distribution noData(0.2);
    for (auto& row : g.m_Rows)
      for (float& cell : row)
        cell = noData(random) ? kNoData : value(random);
    return g;
  }();
  return grid;
}

std::string OutputPath(const char* name)
{
  static const TempFolder folder;
  return folder / name;
}

void BM_WriteIdrisiOrArcAsciiFile(benchmark::State& state)
{
  const GvGrid<float>& grid = Fixture();
  const std::string path = OutputPath("bench_export.asc");
  const std::string gdalPath = OutputPath("bench_export_gdal.asc");
  GDALAllRegister();
  CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
  // The cells in a GDAL in-memory raster, made once: the timed part is the
  // writing only, as for ours.
  GDALDatasetH memory = GDALCreate(GDALGetDriverByName("MEM"), "", kSize, kSize, 1, GDT_Float32, nullptr);
  GDALRasterBandH band = GDALGetRasterBand(memory, 1);
  for (int row = 0; row < kSize; ++row)
    if (GDALRasterIO(band, GF_Write, 0, row, kSize, 1, const_cast<float*>(grid.m_Rows[row].data()), kSize, 1,
                     GDT_Float32, 0, 0) != CE_None)
      std::abort();
  GDALSetRasterNoDataValue(band, kNoData);
  double transform[6] = {0.0, 25.0, 0.0, kSize * 25.0, 0.0, -25.0};
  GDALSetGeoTransform(memory, transform);
  GDALDriverH aaigrid = GDALGetDriverByName("AAIGrid");
  bench::MeasureAgainst(
    state,
    [&] {
      if (!WriteIdrisiOrArcAsciiFile(0.0, 0.0, 25.0, grid, path))
        std::abort();
    },
    [&] {
      GDALDatasetH copy = GDALCreateCopy(aaigrid, gdalPath.c_str(), memory, FALSE, nullptr, nullptr, nullptr);
      if (!copy)
        std::abort();
      GDALClose(copy);
    });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
  GDALClose(memory);
}

BENCHMARK(BM_WriteIdrisiOrArcAsciiFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

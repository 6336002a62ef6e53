// Writing a 3000 x 3000 float grid as an ArcInfo ASCII grid: the shell's
// raster export against GDAL's AAIGrid driver writing the same cells through
// its C API, timed in turn in one benchmark (x_raw). Goal: ours at least as
// fast. GDAL is asked for the 6 significant digits that ours writes, and
// before timing the two files must hold the same header values and the same
// cell text, or the benchmark stops: by default GDAL writes each value's full
// expansion, more than twice the bytes. peak_MB and raw_peak_MB: the memory
// each adds while it writes.

#include <benchmark/benchmark.h>
#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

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

// An ArcInfo ASCII grid in a form that both writers share: the header's
// values by lower-case key, and the cell lines without their leading blanks
// (GDAL puts a blank before every value, ours between values). GDAL marks a
// float grid by a decimal point in the first value ("-9999.0"), which "%g"
// never writes: the first value is taken without a trailing ".0".
struct AsciiGridText
{
  std::map<std::string, double> header;
  std::vector<std::string> lines;
};

AsciiGridText ReadAsciiGridText(const std::string& path)
{
  const std::vector<char> bytes = bench::FileBytes(path);
  AsciiGridText text;
  std::size_t at = 0;
  while (at < bytes.size())
  {
    std::size_t end = at;
    while (end < bytes.size() && bytes[end] != '\n')
      ++end;
    std::string line(bytes.data() + at, end - at);
    at = end + 1;
    if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0])))
    {
      const std::size_t blank = line.find_first_of(" \t");
      std::string key = line.substr(0, blank);
      for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      text.header[key] = blank == std::string::npos ? 0.0 : std::strtod(line.c_str() + blank, nullptr);
      continue;
    }
    line.erase(0, line.find_first_not_of(' '));
    if (text.lines.empty())
    {
      const std::size_t firstEnd = std::min(line.find(' '), line.size());
      if (firstEnd >= 2 && line.compare(firstEnd - 2, 2, ".0") == 0)
        line.erase(firstEnd - 2, 2);
    }
    text.lines.push_back(std::move(line));
  }
  return text;
}

bool SameAsciiGridText(const std::string& path, const std::string& otherPath)
{
  const AsciiGridText one = ReadAsciiGridText(path);
  const AsciiGridText other = ReadAsciiGridText(otherPath);
  return one.header == other.header && one.lines == other.lines;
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
  char** options = CSLSetNameValue(nullptr, "SIGNIFICANT_DIGITS", "6");
  const auto ours = [&] {
    if (!WriteIdrisiOrArcAsciiFile(0.0, 0.0, 25.0, grid, path))
      std::abort();
  };
  const auto gdal = [&] {
    GDALDatasetH copy = GDALCreateCopy(aaigrid, gdalPath.c_str(), memory, FALSE, options, nullptr, nullptr);
    if (!copy)
      std::abort();
    GDALClose(copy);
  };
  state.counters["peak_MB"] = bench::PeakMegabytesOf(ours);
  state.counters["raw_peak_MB"] = bench::PeakMegabytesOf(gdal);
  if (bench::RequireSameWork(state, SameAsciiGridText(path, gdalPath),
                             "the two ASCII grids differ in header values or cell text"))
  {
    bench::MeasureAgainst(state, ours, gdal);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
  }
  CSLDestroy(options);
  GDALClose(memory);
}

BENCHMARK(BM_WriteIdrisiOrArcAsciiFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

// Line rasterisation on a 3000 x 3000 study area: lines of 10 segments each,
// 100,000 segments in all, distributed with anti-aliased weights ("Proportional
// distribution", each line's attribute normalised over its cells) and, side by
// side in the same run, burnt by GDAL's own rasteriser into an in-memory raster
// of the same extent (attribute added per touched cell). Items are segments.
// - InMemory: our kernel on vertex lists against GDALRasterizeGeometries on the
//   same lines as OGR geometries; the segment count is an argument, so the
//   reported complexity shows whether the cost is linear in segments.
// - FromFile: DistributeLineFeatures on a GeoPackage layer against
//   GDALRasterizeLayers on the same layer, both reading the file.

#include <benchmark/benchmark.h>

#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>
#include <cpl_string.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "algorithms/linedistribution.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridarithmetic.h"
#include "testsupport/tempfolder.h"

namespace
{

constexpr int kSize = 3000;
constexpr double kXll = 100000.0;
constexpr double kYll = 300000.0;
constexpr double kCellSize = 25.0;
constexpr int kSegmentsPerLine = 10;
constexpr int kSegments = 100000;

struct Line
{
  quasko::VertexList vertices;
  double value;
};

// Random walks of 10 segments of 2 to 20 cells each, kept inside the area by
// turning back at its border; the same lines for every run.
std::vector<Line> MakeLines(int segments)
{
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / static_cast<double>(1ull << 53);
  };
  const double extent = kSize * kCellSize;
  std::vector<Line> lines(static_cast<std::size_t>(segments / kSegmentsPerLine));
  for (Line& line : lines)
  {
    double x = next() * extent;
    double y = next() * extent;
    line.vertices.push_back({static_cast<float>(kXll + x), static_cast<float>(kYll + y)});
    for (int s = 0; s < kSegmentsPerLine; ++s)
    {
      const double angle = next() * 6.283185307179586;
      const double length = (2.0 + next() * 18.0) * kCellSize;
      x += length * std::cos(angle);
      y += length * std::sin(angle);
      x = x < 0.0 ? -x : (x > extent ? 2.0 * extent - x : x);
      y = y < 0.0 ? -y : (y > extent ? 2.0 * extent - y : y);
      line.vertices.push_back({static_cast<float>(kXll + x), static_cast<float>(kYll + y)});
    }
    line.value = 1.0 + next() * 99.0;
  }
  return lines;
}

OGRGeometryH ToGeometry(const Line& line)
{
  OGRGeometryH geometry = OGR_G_CreateGeometry(wkbLineString);
  for (const quasko::Vertex& vertex : line.vertices)
    OGR_G_AddPoint_2D(geometry, vertex.x, vertex.y);
  return geometry;
}

// A float raster of the study area in memory, for GDAL to burn into.
GDALDatasetH NewMemoryRaster()
{
  GDALAllRegister();
  GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("MEM"), "", kSize, kSize, 1, GDT_Float32, nullptr);
  double transform[6] = {kXll, kCellSize, 0.0, kYll + kSize * kCellSize, 0.0, -kCellSize};
  GDALSetGeoTransform(dataset, transform);
  return dataset;
}

// A quarter to twice the 100,000 segments, for the complexity fit.
void SegmentCounts(benchmark::internal::Benchmark* run)
{
  for (const int count : {kSegments / 4, kSegments / 2, kSegments, kSegments * 2})
    run->Arg(count);
  run->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

char** AddOptions()
{
  return CSLSetNameValue(nullptr, "MERGE_ALG", "ADD");
}

void BM_InMemoryOurs(benchmark::State& state)
{
  const std::vector<Line> lines = MakeLines(static_cast<int>(state.range(0)));
  quasko::DenseGrid<float> grid(kSize, kSize, 0.0f);
  const quasko::GeoGrid position(&grid, static_cast<float>(kXll), static_cast<float>(kYll),
                                 static_cast<float>(kCellSize));
  std::vector<quasko::VertexList> parts(1);
  for (auto _ : state)
  {
    quasko::LineDistribution distribution(position, true);
    for (const Line& line : lines)
    {
      parts.front() = line.vertices;
      distribution.AddFeature(parts, line.value);
    }
    distribution.Finish();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InMemoryOurs)->Apply(SegmentCounts);

void BM_InMemoryGdal(benchmark::State& state)
{
  const std::vector<Line> lines = MakeLines(static_cast<int>(state.range(0)));
  std::vector<OGRGeometryH> geometries;
  std::vector<double> values;
  for (const Line& line : lines)
  {
    geometries.push_back(ToGeometry(line));
    values.push_back(line.value);
  }
  GDALDatasetH raster = NewMemoryRaster();
  int band = 1;
  char** options = AddOptions();
  for (auto _ : state)
  {
    if (GDALRasterizeGeometries(raster, 1, &band, static_cast<int>(geometries.size()), geometries.data(), nullptr,
                                nullptr, values.data(), options, nullptr, nullptr) != CE_None)
      state.SkipWithError("GDALRasterizeGeometries failed");
    benchmark::ClobberMemory();
  }
  CSLDestroy(options);
  GDALClose(raster);
  for (OGRGeometryH geometry : geometries)
    OGR_G_DestroyGeometry(geometry);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InMemoryGdal)->Apply(SegmentCounts);

// The lines written once into a GeoPackage layer "lines" with a real field
// "VALUE", in a temporary folder removed when the program ends.
class LineFile
{
public:
  LineFile() : m_Path(m_Folder.Path() / "lines.gpkg")
  {
    GDALAllRegister();
    GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GPKG"), m_Path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    OGRLayerH layer = GDALDatasetCreateLayer(dataset, "lines", nullptr, wkbLineString, nullptr);
    OGRFieldDefnH field = OGR_Fld_Create("VALUE", OFTReal);
    OGR_L_CreateField(layer, field, TRUE);
    OGR_Fld_Destroy(field);
    GDALDatasetStartTransaction(dataset, FALSE);
    for (const Line& line : MakeLines(kSegments))
    {
      OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
      OGR_F_SetFieldDouble(feature, 0, line.value);
      OGR_F_SetGeometryDirectly(feature, ToGeometry(line));
      if (OGR_L_CreateFeature(layer, feature) != OGRERR_NONE)
        m_Path.clear();
      OGR_F_Destroy(feature);
    }
    GDALDatasetCommitTransaction(dataset);
    GDALClose(dataset);
  }
  const std::filesystem::path& Path() const { return m_Path; }

private:
  TempFolder m_Folder;
  std::filesystem::path m_Path;
};

const LineFile& Lines()
{
  static const LineFile file;
  return file;
}

void BM_FromFileOurs(benchmark::State& state)
{
  const std::filesystem::path& path = Lines().Path();
  quasko::DenseGrid<float> grid(kSize, kSize, 0.0f);
  const quasko::GeoGrid position(&grid, static_cast<float>(kXll), static_cast<float>(kYll),
                                 static_cast<float>(kCellSize));
  for (auto _ : state)
  {
    quasko::DistributeLineFeatures(path, position, "lines", std::string("VALUE"));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_FromFileOurs)->Unit(benchmark::kMillisecond);

void BM_FromFileGdal(benchmark::State& state)
{
  const std::filesystem::path& path = Lines().Path();
  GDALDatasetH raster = NewMemoryRaster();
  int band = 1;
  char** options = CSLSetNameValue(AddOptions(), "ATTRIBUTE", "VALUE");
  for (auto _ : state)
  {
    GDALDatasetH source = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    OGRLayerH layer = GDALDatasetGetLayerByName(source, "lines");
    if (GDALRasterizeLayers(raster, 1, &band, 1, &layer, nullptr, nullptr, nullptr, options, nullptr, nullptr) !=
        CE_None)
      state.SkipWithError("GDALRasterizeLayers failed");
    GDALClose(source);
    benchmark::ClobberMemory();
  }
  CSLDestroy(options);
  GDALClose(raster);
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_FromFileGdal)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

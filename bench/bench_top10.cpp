// A top-ten rebuild: the net emission of a group of 6 substances over an
// output tree of 5 sectors of 10 sources each (300 result files of
// 2000 x 2000 cells, half dense, half sparse, as the outputs of a run are),
// summed per region of a region map of 50 regions and for the whole area,
// merged over the substances, sorted and laid out as rows; against reading
// the same files with read() into one reused buffer in the same run, both on
// one thread (the rebuild's one). x_raw is the rebuild's time divided by the
// reference's (the goal: at most 1.5); one_processor:1 holds the process to
// one processor, as on a machine without a free second core.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/toplists.h"
#include "measureagainst.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "modelcore/sparsegrid.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

constexpr int kSide = 2000;
constexpr int kSubstances = 6;
constexpr int kSectors = 5;
constexpr int kSourcesPerSector = 10;
// 10 x 5 rectangles of 200 x 400 cells.
constexpr int kRegionColumns = 10;
constexpr int kRegionRows = 5;
const std::string kFile = "27_netEmission.bin";

struct OutputTree
{
  OutputTree() : regions(kSide, kSide, -1)
  {
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c)
        regions.Set({r, c}, 1 + (r / (kSide / kRegionRows)) * kRegionColumns + c / (kSide / kRegionColumns));
    for (int id = 1; id <= kRegionRows * kRegionColumns; ++id)
    {
      sources.regionIds.push_back(id);
      sources.regionLabels.push_back("region " + std::to_string(id));
    }
    sources.regionLabels.push_back("Whole area");
    sources.regionGrid = &regions;
    sources.title = "metals";

    for (int substance = 0; substance < kSubstances; ++substance)
    {
      const std::string root = temp / ("emissions/v/substance" + std::to_string(substance));
      sources.folders.push_back(root + "/");
      for (int s = 0; s < kSectors; ++s)
        for (int k = 0; k < kSourcesPerSector; ++k)
        {
          const std::string folder = root + "/sector" + std::to_string(s) + "/source" + std::to_string(k);
          fs::create_directories(folder);
          const std::string path = folder + "/" + kFile;
          const float seed = static_cast<float>(substance + s * kSourcesPerSector + k);
          if (k % 2 == 0)
          {
            quasko::DenseGrid<float> grid(kSide, kSide, -9999.0f);
            for (int r = 0; r < kSide; ++r)
              for (int c = 0; c < kSide; ++c)
                if ((r + c) % 5 != 0)
                  grid.Set({r, c}, seed + static_cast<float>(c % 97) * 0.25f);
            quasko::WriteGridFile(path, grid);
          }
          else
          {
            quasko::SparseGrid<float> grid(kSide, kSide, -9999.0f);
            for (int r = 0; r < kSide; r += 2)
              for (int c = (r * 7 + k) % 50; c < kSide; c += 100)
                for (int run = 0; run < 10 && c + run < kSide; ++run)
                  grid.Set({r, c + run}, seed + static_cast<float>(run));
            quasko::WriteGridFile(path, grid);
          }
          files.push_back(path);
          bytes += fs::file_size(path);
        }
    }
  }

  TempFolder temp;
  quasko::DenseGrid<int> regions;
  QuaskoResultSources sources;
  std::vector<std::string> files;
  std::uintmax_t bytes = 0;
};

void BM_Top10Rebuild(benchmark::State& state)
{
  static OutputTree tree;
  std::unique_ptr<bench::OneProcessor> one;
  if (state.range(0) == 1)
    one = std::make_unique<bench::OneProcessor>();
  QuaskoTop10Table table({"Substance", "Region", "Name", "Emission"}, "Rest");
  bench::MeasureAgainst(
    state,
    [&] {
      table.Collect(tree.sources);
      if (table.GetRecords().size() != tree.sources.regionIds.size() + 1 ||
          table.GetRecords().back().entries.size() != kSectors * kSourcesPerSector)
        std::abort();
      benchmark::DoNotOptimize(table.RowCount());
    },
    [&] { bench::ReadFilesIntoOneBuffer(tree.files); });
  state.counters["files"] = static_cast<double>(tree.files.size());
  state.counters["MB"] = static_cast<double>(tree.bytes) / 1e6;
}

BENCHMARK(BM_Top10Rebuild)->ArgName("one_processor")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();

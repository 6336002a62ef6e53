// The map windows' folder-list reader summing one result over an output
// tree of 100 result files of 1000 x 1000 cells (half dense, half sparse, as
// the outputs of a run are), against reading the same files with read() on
// as many threads as the sum uses, each into one reused buffer, in the same
// run. x_raw is the reader's time divided by the reference's (the goal: at
// most 1.5):
//   one_processor:1  the process held to one processor (no second core
//                    free): the sum and the reference on one thread;
//   one_processor:0  the sum on two threads, the reference on two.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/studyarea.h"
#include "app/core/modelgridreaders.h"
#include "framework/base/threadobject.h"
#include "measureagainst.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "modelcore/sparsegrid.h"
#include "platform/messageservice.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

constexpr int kSide = 1000;
constexpr int kSectors = 10;
constexpr int kSourcesPerSector = 10;
const std::string kFile = "27_netEmission.bin";

// Ten sectors of ten sources, each source folder holding its result: the
// even sources a dense grid with data on the land (four cells in five), the
// odd ones a sparse grid with data along a few stretches of each row (the
// outlets and rivers of a sewer output).
struct OutputTree
{
  OutputTree()
  {
    StudyArea = StudyAreaExtent{kSide, kSide, 0.0, 0.0, 100.0};
    for (int s = 0; s < kSectors; ++s)
      for (int k = 0; k < kSourcesPerSector; ++k)
      {
        const std::string folder = temp / ("emissions/sector" + std::to_string(s) + "/source" + std::to_string(k));
        fs::create_directories(folder);
        const std::string path = folder + "/" + kFile;
        const float seed = static_cast<float>(s * kSourcesPerSector + k);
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

  TempFolder temp;
  std::vector<std::string> files;
  std::uintmax_t bytes = 0;
};

void BM_FolderListSum(benchmark::State& state)
{
  static OutputTree tree;
  std::unique_ptr<bench::OneProcessor> one;
  if (state.range(0) == 1)
    one = std::make_unique<bench::OneProcessor>();
  // The sum's threads at this size.
  const int threads = std::min(2, ArdentaLib::UsableProcessors());
  ArdentaLib::RecordingMessageService boxes;
  ArdentaLib::ScopedMessageService scope(boxes);
  const std::vector<std::string> folders{tree.temp / "emissions"};
  bench::MeasureAgainst(
    state,
    [&] {
      DataReaderFromQuaskoGridFolderList<float> reader(folders, kFile);
      GvGridBase* grid = nullptr;
      if (!reader.CreateData(grid, 0))
        std::abort();
      benchmark::DoNotOptimize(grid);
    },
    [&] { bench::ReadFilesIntoOneBuffer(tree.files, threads); });
  state.counters["threads"] = threads;
  state.counters["files"] = static_cast<double>(tree.files.size());
  state.counters["MB"] = static_cast<double>(tree.bytes) / 1e6;
}

BENCHMARK(BM_FolderListSum)->ArgName("one_processor")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();

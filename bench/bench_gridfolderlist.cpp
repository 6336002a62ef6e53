// The map windows' folder-list reader summing one result over an output
// tree of 100 result files of 1000 x 1000 cells (half dense, half sparse, as
// the outputs of a run are), against reading the same files with read() on
// as many threads as the sum uses, each into one reused buffer, in the same
// run. x_raw is the reader's time divided by the reference's (the goal: at
// most 1.5):
//   one_processor:1  the process held to one processor (no second core
//                    free): the sum and the reference on one thread;
//   one_processor:0  the sum on two threads, the reference on two.
// bound_x_raw (one_processor:1) is the least a sum of these files costs
// here: every file read in the reader's chunks and each chunk of a dense
// file added into a target with the reader's own vector add, on one thread,
// without finding, opening checks or decoding the sparse files. Where the
// kernel's copy into a buffer is slow against adding what it copied
// (virtual machines), this bound itself lies near 1.5.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/studyarea.h"
#include "app/core/modelgridreaders.h"
#include "framework/base/threadobject.h"
#include "measureagainst.h"
#include "modelcore/cellarrays.h"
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
        dense.push_back(k % 2 == 0);
        if (dense.back())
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
  // Per file: whether it holds a dense grid.
  std::vector<bool> dense;
  std::uintmax_t bytes = 0;
};

// The bound above: reads every file in chunks of the size the reader uses
// and adds the cells of each dense file's chunks into a target of the study
// area's size (the grid file's header of 20 bytes passed over).
void ReadAndAddDenseFiles(const OutputTree& tree)
{
  constexpr std::size_t kChunk = 256 * 1024;
  constexpr std::size_t kHeader = 20;
  static float* const chunk = static_cast<float*>(std::aligned_alloc(4096, kChunk + 4096));
  static std::vector<float> target(static_cast<std::size_t>(kSide) * kSide);
  std::fill(target.begin(), target.end(), -9999.0f);
  for (std::size_t f = 0; f < tree.files.size(); ++f)
  {
    const int fd = ::open(tree.files[f].c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      std::abort();
    // The first read passes the header and stays on page boundaries after.
    auto* bytes = reinterpret_cast<char*>(chunk);
    std::size_t cell = 0;
    for (std::size_t offset = 0;;)
    {
      const ssize_t got = ::read(fd, bytes, kChunk);
      if (got < 0)
        std::abort();
      if (got == 0)
        break;
      const std::size_t skip = offset < kHeader ? kHeader - offset : 0;
      const std::size_t cells = (static_cast<std::size_t>(got) - std::min<std::size_t>(skip, got)) / sizeof(float);
      if (tree.dense[f])
      {
        const std::size_t count = std::min(cells, target.size() - cell);
        quasko::AddDataCells(reinterpret_cast<const float*>(bytes + skip), -9999.0f, target.data() + cell, -9999.0f,
                             count);
        cell += count;
      }
      offset += static_cast<std::size_t>(got);
    }
    ::close(fd);
  }
  benchmark::DoNotOptimize(target.data());
}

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
    [&] { bench::ReadFilesIntoOneBuffer(tree.files, threads); }, {},
    // On one thread, as the reference is on one processor.
    state.range(0) == 1 ? std::function<void()>([&] { ReadAndAddDenseFiles(tree); }) : std::function<void()>());
  state.counters["threads"] = threads;
  state.counters["files"] = static_cast<double>(tree.files.size());
  state.counters["MB"] = static_cast<double>(tree.bytes) / 1e6;
}

BENCHMARK(BM_FolderListSum)->ArgName("one_processor")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();

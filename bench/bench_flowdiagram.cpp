// The flow diagram's totals: all 27 outputs summed over the study area for
// a group of 6 substances and a node of 50 sources (5 sectors of 10) on a
// 2000 x 2000 study area, as the diagram builds them on a selection,
// against reading the same files with read() into one reused buffer in the
// same run. Every source folder holds the 27 files of a run; they are
// sparse grids (data along stretches of every sixteenth row), as the outlet
// and river outputs of a run are, so that the 8100 files stay near 660 MB.
// x_raw is the totals' time divided by the reference's (the goal: at most
// 1.5).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "algorithms/studyarea.h"
#include "app/docview/diagramrules.h"
#include "measureagainst.h"
#include "modelcore/gridfile.h"
#include "modelcore/sparsegrid.h"
#include "platform/messageservice.h"
#include "project/modeloutput.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

constexpr int kSide = 2000;
constexpr int kSubstances = 6;
constexpr int kSectors = 5;
constexpr int kSourcesPerSector = 10;

struct OutputTree
{
  OutputTree()
  {
    StudyArea = StudyAreaExtent{kSide, kSide, 0.0, 0.0, 25.0};
    for (int s = 0; s < kSubstances; ++s)
    {
      const std::string substance = temp / ("emissions/Base/S" + std::to_string(s));
      folders.push_back(substance + "/");
      for (int sector = 0; sector < kSectors; ++sector)
        for (int k = 0; k < kSourcesPerSector; ++k)
        {
          const std::string folder = substance + "/sector" + std::to_string(sector) + "/source" + std::to_string(k);
          fs::create_directories(folder);
          int number = 0;
          for (const std::string& name : QuaskoModelOutput::OutputFileNames())
          {
            const float seed = static_cast<float>(s + sector + k + number++);
            quasko::SparseGrid<float> grid(kSide, kSide, -9999.0f);
            for (int r = (k + number) % 16; r < kSide; r += 16)
              for (int c = (r * 7 + k) % 200; c < kSide; c += 500)
                for (int run = 0; run < 10 && c + run < kSide; ++run)
                  grid.Set({r, c + run}, seed + static_cast<float>(run) * 0.5f);
            const std::string path = folder + "/" + name;
            quasko::WriteGridFile(path, grid);
            files.push_back(path);
            bytes += fs::file_size(path);
          }
        }
    }
  }

  TempFolder temp;
  std::vector<std::string> folders;
  std::vector<std::string> files;
  std::uintmax_t bytes = 0;
};

void BM_FlowDiagramTotals(benchmark::State& state)
{
  static OutputTree tree;
  ArdentaLib::RecordingMessageService boxes;
  ArdentaLib::ScopedMessageService scope(boxes);
  bench::MeasureAgainst(
    state,
    [&] {
      QuaskoFlowDiagramTotals totals;
      if (!totals.Build(tree.folders) || totals.ValueOf("27_netEmission.bin") <= 0.0)
        std::abort();
      benchmark::DoNotOptimize(totals);
    },
    [&] { bench::ReadFilesIntoOneBuffer(tree.files); });
  state.counters["files"] = static_cast<double>(tree.files.size());
  state.counters["MB"] = static_cast<double>(tree.bytes) / 1e6;
}

BENCHMARK(BM_FlowDiagramTotals)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();

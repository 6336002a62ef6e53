// The output files of a run and the catalogue, each against raw stdio of the
// same bytes measured in the same run:
// - writing the 27 files of one model run on the 2000 x 2000 study of the
//   model-run benchmark (dense source outputs, sparse sewer and plant
//   outputs) against writing the same bytes with fwrite;
// - totalling 27 dense 1000 x 1000 output files over 50 regions against
//   reading the same files with read() on as many threads as the totals
//   use, each into one reused buffer; one_processor:1 holds the process to
//   one processor (no second core free: both on one thread),
//   one_processor:0 lets the totals take the two threads they take on a
//   larger machine.
// x_raw is the time of the work divided by the time of the raw reference,
// run in turn with it; the targets are set on that figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/threadobject.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "modelcore/modelrun.h"
#include "measureagainst.h"
#include "modelrunstudy.h"
#include "project/modeloutput.h"
#include "project/modeloutputhandler.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

void BM_WriteRunOutputs(benchmark::State& state)
{
  static bench::Study study;
  static QuaskoModelOutputHandler handler;
  static const bool ran = (quasko::RunModel(study.record, handler), true);
  (void)ran;
  const TempFolder temp;
  const std::string folder = temp / "outputs";
  const std::string rawFolder = temp / "raw";
  fs::create_directories(folder);
  fs::create_directories(rawFolder);
  if (!QuaskoModelOutput::WriteOutputGrids(handler, study.gross, folder))
    std::abort();
  std::vector<std::vector<char>> bytes;
  for (const std::string& name : QuaskoModelOutput::OutputFileNames())
    bytes.push_back(bench::FileBytes(folder + "/" + name));

  bench::MeasureAgainst(
    state,
    [&] {
      if (!QuaskoModelOutput::WriteOutputGrids(handler, study.gross, folder))
        std::abort();
    },
    [&] {
      for (std::size_t i = 0; i < bytes.size(); ++i)
        bench::WriteBytes(rawFolder + "/" + std::to_string(i), bytes[i]);
    });
}

BENCHMARK(BM_WriteRunOutputs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BuildOutputSets(benchmark::State& state)
{
  constexpr int kSide = 1000;
  const TempFolder temp;
  const std::string folder = temp.Path().string();
  // 50 regions of 200 x 100 cells; the values vary cell by cell.
  quasko::DenseGrid<int> regions(kSide, kSide, -1);
  quasko::DenseGrid<float> values(kSide, kSide, -9999.0f);
  std::vector<int> ids;
  for (int id = 1; id <= 50; ++id)
    ids.push_back(id);
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c)
    {
      regions.MutableCells()[r * kSide + c] = (r / 200) * 10 + c / 100 + 1;
      values.MutableCells()[r * kSide + c] = static_cast<float>((r * 7 + c * 13) % 100);
    }
  std::vector<std::string> files;
  for (const std::string& name : QuaskoModelOutput::OutputFileNames())
  {
    files.push_back(folder + "/" + name);
    quasko::WriteGridFile(files.back(), values);
  }

  std::unique_ptr<bench::OneProcessor> one;
  if (state.range(0) == 1)
    one = std::make_unique<bench::OneProcessor>();
  // The totals' threads for files of this size.
  const int threads = std::min(2, ArdentaLib::UsableProcessors());
  bench::MeasureAgainst(
    state, [&] { benchmark::DoNotOptimize(QuaskoModelOutput::BuildOutputSets(&regions, ids, {folder}, true)); },
    [&] { bench::ReadFilesIntoOneBuffer(files, threads); });
  state.counters["threads"] = threads;
}

BENCHMARK(BM_BuildOutputSets)->ArgName("one_processor")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

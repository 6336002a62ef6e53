// The output files of a run and the catalogue, each against raw stdio of the
// same bytes measured in the same run:
// - writing the 27 files of one model run on the 2000 x 2000 study of the
//   model-run benchmark (dense source outputs, sparse sewer and plant
//   outputs) against writing the same bytes with fwrite;
// - totalling 27 dense 1000 x 1000 output files over 50 regions against
//   reading the same files into fresh buffers.
// x_raw is the time of the work divided by the time of the raw reference,
// run in turn with it; the targets are set on that figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "modelcore/modelrun.h"
#include "modelrunstudy.h"
#include "project/modeloutput.h"
#include "project/modeloutputhandler.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

std::vector<char> FileBytes(const std::string& path)
{
  std::vector<char> bytes(static_cast<std::size_t>(fs::file_size(path)));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
    std::abort();
  std::fclose(f);
  return bytes;
}

double Seconds(const std::function<void()>& work)
{
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the work and the raw reference in turn, so that both meet the same
// state of the page cache and the same write-back, and reports the work's
// time against the reference's.
void MeasureAgainst(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& raw)
{
  double workSeconds = 0.0, rawSeconds = 0.0;
  for (auto _ : state)
  {
    workSeconds += Seconds(work);
    state.PauseTiming();
    rawSeconds += Seconds(raw);
    state.ResumeTiming();
  }
  state.counters["raw_ms"] = rawSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["x_raw"] = workSeconds / rawSeconds;
}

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
    bytes.push_back(FileBytes(folder + "/" + name));

  MeasureAgainst(
    state,
    [&] {
      if (!QuaskoModelOutput::WriteOutputGrids(handler, study.gross, folder))
        std::abort();
    },
    [&] {
      for (std::size_t i = 0; i < bytes.size(); ++i)
      {
        std::FILE* f = std::fopen((rawFolder + "/" + std::to_string(i)).c_str(), "wb");
        if (!f || std::fwrite(bytes[i].data(), 1, bytes[i].size(), f) != bytes[i].size())
          std::abort();
        std::fclose(f);
      }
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
  for (const std::string& name : QuaskoModelOutput::OutputFileNames())
    quasko::WriteGridFile(folder + "/" + name, values);
  const std::size_t size = fs::file_size(folder + "/27_netEmission.bin");

  MeasureAgainst(
    state,
    [&] { benchmark::DoNotOptimize(QuaskoModelOutput::BuildOutputSets(&regions, ids, {folder}, true)); },
    [&] {
      for (const std::string& name : QuaskoModelOutput::OutputFileNames())
      {
        std::unique_ptr<char[]> buffer(new char[size]);
        std::FILE* f = std::fopen((folder + "/" + name).c_str(), "rb");
        if (!f || std::fread(buffer.get(), 1, size, f) != size)
          std::abort();
        std::fclose(f);
        benchmark::DoNotOptimize(buffer.get());
      }
    });
}

BENCHMARK(BM_BuildOutputSets)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

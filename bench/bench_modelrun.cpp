// One emission model run over a 2000 x 2000 study area with a dense gross
// emission, both sewer masks and both networks (3000 and 1000 nodes), as a
// multiple of one memcpy of the study area's float cells (the floor for any
// pass over it).
//
// A second reference, x_stream: writing as many bytes as the run's dense
// outputs hold with streaming stores into memory already in use (the most
// one core of this machine writes). The goal for dense_all: at most 1.5.
//
// Each iteration runs the model once and then copies the study area once, so
// the two are measured side by side in the same state of the machine (caches,
// page cache, load of other processes); the figure is the ratio of their
// medians. The handlers keep nothing; they differ in the kinds they ask:
//   dense_all               every output dense;
//   sparse_where_partial    dense only the outputs that hold data wherever
//                           the emission does, sparse those that hold data in
//                           a part of the area (the private-drain outputs
//                           outside the masks, the sewer outputs inside them,
//                           the outlet outputs at a few thousand cells).

#include "measureagainst.h"
#include "modelcore/cellpool.h"
#include "modelcore/modelrun.h"
#include "modelrunstudy.h"

#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{

using bench::kSize;
using bench::Study;

class KindHandler : public quasko::ModelOutputHandler<float>
{
public:
  explicit KindHandler(std::set<std::string> sparse) : m_Sparse(std::move(sparse)) {}

#define KIND_OUTPUT(Name)                                                                                              \
  void Set##Name(quasko::Grid<float>*, const std::string&, const std::string&) override {}                             \
  int Get##Name##GridType() override                                                                                   \
  {                                                                                                                    \
    return m_Sparse.count(#Name) ? 1 : 0;                                                                              \
  }
  QUASKO_MODEL_OUTPUTS(KIND_OUTPUT)
#undef KIND_OUTPUT

  std::size_t CountSparse() const
  {
    return m_Sparse.size();
  }

private:
  std::set<std::string> m_Sparse;
};

using bench::Median;
using bench::Seconds;

#define COUNT_OUTPUT(Name) +1
constexpr int kOutputs = 0 QUASKO_MODEL_OUTPUTS(COUNT_OUTPUT);
#undef COUNT_OUTPUT

// Fills the buffer with streaming stores (it must be 16-byte aligned and a
// multiple of four floats long).
void StreamFill(float* buffer, std::size_t count, float value)
{
  const __m128 fill = _mm_set1_ps(value);
  for (std::size_t i = 0; i < count; i += 4)
    _mm_stream_ps(buffer + i, fill);
  _mm_sfence();
}

void BM_ModelRun(benchmark::State& state, std::set<std::string> sparse)
{
  static Study study;
  // Results go back to the cell pool between runs, as in a batch.
  const quasko::CellPool::Retention retention;
  KindHandler handler(std::move(sparse));
  const std::size_t cells = static_cast<std::size_t>(kSize) * kSize;
  std::vector<float> from(cells, 1.0f), to(cells, 0.0f);
  std::vector<double> runs, copies, streams;
  const bool allDense = handler.CountSparse() == 0;
  std::vector<std::vector<float>> outputs(allDense ? kOutputs : 0, std::vector<float>(cells, 0.0f));
  for (auto _ : state)
  {
    const auto start = std::chrono::steady_clock::now();
    quasko::RunModel(study.record, handler);
    const auto ran = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), cells * sizeof(float));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    const auto copied = std::chrono::steady_clock::now();
    for (std::vector<float>& output : outputs)
      StreamFill(output.data(), output.size(), 2.0f);
    benchmark::ClobberMemory();
    const auto streamed = std::chrono::steady_clock::now();
    runs.push_back(Seconds(start, ran));
    copies.push_back(Seconds(ran, copied));
    streams.push_back(Seconds(copied, streamed));
    state.SetIterationTime(runs.back());
  }
  const double run = Median(runs), copy = Median(copies);
  state.counters["cells/s"] = benchmark::Counter(static_cast<double>(cells) / run);
  state.counters["run_ms"] = run * 1e3;
  state.counters["memcpy_ms"] = copy * 1e3;
  state.counters["x_memcpy"] = run / copy; // run time in memcpy passes
  if (allDense)
  {
    state.counters["stream_ms"] = Median(streams) * 1e3;
    state.counters["x_stream"] = run / Median(streams);
  }
}

BENCHMARK_CAPTURE(BM_ModelRun, dense_all, std::set<std::string>{})
  ->UseManualTime()
  ->Unit(benchmark::kMillisecond)
  ->MinTime(2.0);

BENCHMARK_CAPTURE(BM_ModelRun, sparse_where_partial,
                  std::set<std::string>{"PrivateDrain", "PdLeakage", "PdTreated", "PdUntreated", "PdRain", "PdRemoved",
                                        "PdResidual", "SewerSystem", "SewLeakage", "SewOverflow", "Drain",
                                        "WwtpRemoved", "WwtpResidual", "WwtpTreated", "WwtpUntreated", "WwtpTotal",
                                        "SewWasteOutfall", "SewRainOutfall"})
  ->UseManualTime()
  ->Unit(benchmark::kMillisecond)
  ->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

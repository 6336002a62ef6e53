// One emission model run over a 2000 x 2000 study area with a dense gross
// emission, both sewer masks and both networks (3000 and 1000 nodes), handed
// to a handler that keeps nothing. The memcpy reference copies the same number
// of float cells once: the floor for any pass over the study area.

#include "modelcore/densegrid.h"
#include "modelcore/modelrun.h"
#include "modelrunstudy.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using bench::kSize;
using bench::Study;

class NullHandler : public quasko::ModelOutputHandler<float>
{
public:
#define NULL_OUTPUT(Name)                                                                 \
  void Set##Name(quasko::Grid<float>*, const std::string&, const std::string&) override {} \
  int Get##Name##GridType() override { return 0; }
  QUASKO_MODEL_OUTPUTS(NULL_OUTPUT)
#undef NULL_OUTPUT
};

// Seconds for one memcpy of `cells` floats (the best of a few).
double MemcpySeconds(std::size_t cells)
{
  std::vector<float> from(cells, 1.0f), to(cells, 0.0f);
  double best = 1e9;
  for (int i = 0; i < 10; ++i)
  {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), cells * sizeof(float));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void BM_ModelRun(benchmark::State& state)
{
  static Study study;
  NullHandler handler;
  const double cells = static_cast<double>(kSize) * kSize;
  const double memcpy = MemcpySeconds(static_cast<std::size_t>(cells));
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    quasko::RunModel(study.record, handler);
  const double perRun = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
  state.counters["cells/s"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["memcpy_ms"] = memcpy * 1e3;
  state.counters["x_memcpy"] = perRun / memcpy; // run time in memcpy passes
}

BENCHMARK(BM_ModelRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MemcpyStudyArea(benchmark::State& state)
{
  const std::size_t cells = static_cast<std::size_t>(kSize) * kSize;
  std::vector<float> from(cells, 1.0f), to(cells, 0.0f);
  for (auto _ : state)
  {
    std::memcpy(to.data(), from.data(), cells * sizeof(float));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["cells/s"] = benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_MemcpyStudyArea)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

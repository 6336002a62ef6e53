// Classification runs once per drawn cell: legends must classify millions of
// values per second. Each run classifies 10^7 values; the items-per-second
// counter is the values per second.

#include "framework/maps/gvmaplegend.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Four benchmarks time index and colour lookup on two legends, one with only its class count set
// and one with 32 explicit intervals. Each hands a fresh legend and a small lambda to Run, which
// loops over one shared set of values.
constexpr int kValues = 10000000;

const std::vector<double>& Values()
{
  // Built on the first call and then kept; Run makes that call before its timed loop, so
  // generation is not measured.
  static const std::vector<double> values = [] {
    std::mt19937 random(42);
    // Reaches past 0 to 1 on both sides, so about one value in six lies outside the explicit
    // intervals.
    std::uniform_real_distribution<double> spread(-0.1, 1.1);
    std::vector<double> v(kValues);
    for (double& x : v)
      x = spread(random);
    return v;
  }();
  return values;
}

GvMapLegend LinearLegend()
{
  GvMapLegend legend;
  legend.SetNClasses(11);
  return legend;
}

GvMapLegend ExplicitLegend32()
{
  GvMapLegend legend;
  legend.SetNClasses(32);
  legend.SetStateMinValueUp(true);
  // Neighbours share a bound: 0.5 ends interval 15 and starts interval 16.
  for (int i = 0; i < 32; ++i)
    legend.SetInterval(i, i / 32.0, (i + 1) / 32.0);
  return legend;
}

// The lambda's type is a template parameter, so the call can be inlined.
template <typename Classify>
void Run(benchmark::State& state, const GvMapLegend& legend, Classify classify)
{
  const std::vector<double>& values = Values();
  for (auto _ : state)
  {
    unsigned long long sum = 0;
    for (double x : values)
      sum += classify(legend, x);
    // Without this use of the sum, the compiler could drop the loop.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kValues);
}

void BM_LinearGetLegendIndex(benchmark::State& state)
{
  Run(state, LinearLegend(), [](const GvMapLegend& l, double x) { return unsigned(l.GetLegendIndex(x)); });
}
void BM_LinearGetColor(benchmark::State& state)
{
  Run(state, LinearLegend(), [](const GvMapLegend& l, double x) { return l.GetColor(x); });
}
void BM_Explicit32GetLegendIndex(benchmark::State& state)
{
  Run(state, ExplicitLegend32(), [](const GvMapLegend& l, double x) { return unsigned(l.GetLegendIndex(x)); });
}
void BM_Explicit32GetColor(benchmark::State& state)
{
  Run(state, ExplicitLegend32(), [](const GvMapLegend& l, double x) { return l.GetColor(x); });
}
} // namespace

BENCHMARK(BM_LinearGetLegendIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearGetColor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Explicit32GetLegendIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Explicit32GetColor)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

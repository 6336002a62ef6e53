// Routing through generated braided sewer networks (braidednetwork.h), each
// node collecting the load of one cell. Routing time must grow linearly with
// the number of nodes (see the reported complexity).

#include "modelcore/densegrid.h"
#include "modelcore/sewerrouting.h"
#include "braidednetwork.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

class NullNetworkHandler : public quasko::SewerNetworkOutputHandler<float>
{
public:
  void SetOutfall(quasko::Grid<float>*) override {}
  void SetOverflow(quasko::Grid<float>*) override {}
  void SetWwtpRemoved(quasko::Grid<float>*) override {}
  void SetWwtpResidual(quasko::Grid<float>*) override {}
  void SetWwtpUntreated(quasko::Grid<float>*) override {}
  void SetWwtpTreated(quasko::Grid<float>*) override {}
  void SetWwtpTotal(quasko::Grid<float>*) override {}
  int GetOutfallGridType() override { return 1; }
  int GetOverflowGridType() override { return 1; }
  int GetWwtpRemovedGridType() override { return 1; }
  int GetWwtpResidualGridType() override { return 1; }
  int GetWwtpUntreatedGridType() override { return 1; }
  int GetWwtpTreatedGridType() override { return 1; }
  int GetWwtpTotalGridType() override { return 1; }
};

constexpr int kWidth = 20;
constexpr int kColumns = 100;

void BM_RouteBraidedNetwork(benchmark::State& state)
{
  const int nodes = static_cast<int>(state.range(0));
  auto net = BuildBraidedNetwork(false, nodes / kWidth, kWidth, 4,
                                 [](int, int, int id) { return quasko::GridLocation(id / kColumns, id % kColumns); });
  const int rows = nodes / kColumns + 2;
  quasko::DenseGrid<int> mask(rows, kColumns, -1);
  quasko::DenseGrid<float> load(rows, kColumns, -9999.0f);
  for (int id = 1; id <= nodes; ++id)
  {
    mask.Set(quasko::GridLocation(id / kColumns, id % kColumns), id);
    load.Set(quasko::GridLocation(id / kColumns, id % kColumns), 1.0f);
  }
  NullNetworkHandler handler;
  for (auto _ : state)
    quasko::ComputeSewerNetwork(*net, mask, load, 0.8f, handler);
  state.SetComplexityN(nodes);
  state.counters["nodes/s"] =
    benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_RouteBraidedNetwork)
  ->Arg(1000)
  ->Arg(10000)
  ->Arg(100000)
  ->Complexity(benchmark::oN)
  ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

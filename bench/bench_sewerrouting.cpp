// Routing through generated braided sewer networks: every node below the top
// layer is fed by two nodes of the layer above, so the number of paths grows
// exponentially with depth while nodes and links grow linearly. Routing time
// must grow linearly with the number of nodes (see the reported complexity).

#include "modelcore/densegrid.h"
#include "modelcore/sewerrouting.h"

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

// nodes nodes in layers of kWidth: junctions and overflows, each fed by two
// neighbours of the layer above, and outfalls in the last layer. Every node
// collects the load of one cell and discharges at another.
std::unique_ptr<quasko::SewerNetwork<int, float>> BraidedNetwork(int nodes)
{
  auto net = std::make_unique<quasko::SewerNetwork<int, float>>(false);
  const int layers = nodes / kWidth;
  for (int layer = 0; layer < layers; ++layer)
    for (int k = 0; k < kWidth; ++k)
    {
      const int id = layer * kWidth + k + 1;
      std::vector<int> parents;
      std::vector<float> fractions;
      if (layer > 0)
      {
        const int above = (layer - 1) * kWidth + 1;
        parents = {above + k, above + (k + 1) % kWidth};
        fractions = {0.5f, 0.5f};
      }
      const std::vector<quasko::GridLocation> outlet{quasko::GridLocation(id / kColumns, id % kColumns)};
      if (layer == layers - 1)
        net->AddOutfall(id, parents, fractions, outlet, {1.0f});
      else if (k % 4 == 0)
        net->AddOverflow(id, 0.1f, parents, fractions, outlet, {1.0f});
      else
        net->AddJunction(id, parents, fractions);
    }
  return net;
}

void BM_RouteBraidedNetwork(benchmark::State& state)
{
  const int nodes = static_cast<int>(state.range(0));
  auto net = BraidedNetwork(nodes);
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
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_RouteBraidedNetwork)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

} // namespace

/*
 * Routes loads from a cell grid through sewer networks and checks what arrives at the outlet
 * cells. A mask grid names the node that collects a cell's load, and ComputeSewerNetwork passes
 * the flows down and hands result grids to a handler that records them. Some tests call it
 * directly, while others go through RunWasteSewerNetwork, which also adds to the emission grids of
 * a run context. A braided network is compared with a plain walk along its paths, and a very long
 * chain checks that depth does no harm.
 */
#include "modelcore/densegrid.h"
#include "modelcore/sewerrouting.h"
#include "modelcore/sparsegrid.h"
#include "recordinghandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

using quasko::DenseGrid;
using quasko::GridLocation;
using Network = quasko::SewerNetwork<int, float>;
using quasko::testing::RecordedGrid;
using quasko::testing::RecordingHandler;

const std::vector<float> kWhole{1.0f};

// The network side of a routing, recorded.
class RecordingNetworkHandler : public quasko::SewerNetworkOutputHandler<float>
{
public:
  // An entry appears when a setter is called, but also when a test reads a name with operator[].
  // Only count() can tell that an output was never set.
  std::map<std::string, RecordedGrid> outputs;
  // The one grid kind given for all outputs; a test sets it to 2 to have it refused.
  int kind = 1;

  void SetOutfall(quasko::Grid<float>* g) override { Keep("Outfall", g); }
  void SetOverflow(quasko::Grid<float>* g) override { Keep("Overflow", g); }
  void SetWwtpRemoved(quasko::Grid<float>* g) override { Keep("WwtpRemoved", g); }
  void SetWwtpResidual(quasko::Grid<float>* g) override { Keep("WwtpResidual", g); }
  void SetWwtpUntreated(quasko::Grid<float>* g) override { Keep("WwtpUntreated", g); }
  void SetWwtpTreated(quasko::Grid<float>* g) override { Keep("WwtpTreated", g); }
  void SetWwtpTotal(quasko::Grid<float>* g) override { Keep("WwtpTotal", g); }
  int GetOutfallGridType() override { return kind; }
  int GetOverflowGridType() override { return kind; }
  int GetWwtpRemovedGridType() override { return kind; }
  int GetWwtpResidualGridType() override { return kind; }
  int GetWwtpUntreatedGridType() override { return kind; }
  int GetWwtpTreatedGridType() override { return kind; }
  int GetWwtpTotalGridType() override { return kind; }

private:
  // The setters receive a grid alone, so there is no source or substance name to record.
  void Keep(const std::string& name, quasko::Grid<float>* g) { quasko::testing::Record(outputs[name], g, "", ""); }
};

// A one-row study area: the mask names node `id` at column 0, which carries
// `load`; outlets go to the other columns.
struct Strip
{
  // A cell that Put does not touch has no load, and routing then ignores what the mask says there.
  explicit Strip(int columns = 4) : mask(1, columns, -1), load(1, columns, -9999.0f) {}
  void Put(int column, int id, float value)
  {
    mask.Set(GridLocation(0, column), id);
    load.Set(GridLocation(0, column), value);
  }
  DenseGrid<int> mask;
  DenseGrid<float> load;
};

TEST(SewerRouting, OverflowSpillsItsFractionTimesSensitivity)
{
  struct Case
  {
    float overflowFraction, sensitivity, spilled, passed;
  } cases[] = {
    {0.04f, 1.0f, 4.0f, 96.0f}, {0.04f, 0.0f, 0.0f, 100.0f}, {1.0f, 1.0f, 100.0f, 0.0f},
    {0.5f, 1.0f, 50.0f, 50.0f}, {0.8f, 1.0f, 80.0f, 20.0f},
  };
  // The spill is load times fraction times sensitivity: 100 * 0.04 * 1 gives 4 at the overflow's
  // own outlet and leaves 96 for the child. With sensitivity 0 the whole 100 passes on.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "fraction " << c.overflowFraction << ", sensitivity " << c.sensitivity);
    Network net(false);
    net.AddOverflow(1, c.overflowFraction, {}, {}, {GridLocation(0, 1)}, kWhole);
    net.AddOutfall(2, {1}, {1.0f}, {GridLocation(0, 2)}, kWhole);
    Strip strip;
    strip.Put(0, 1, 100.0f);
    RecordingNetworkHandler handler;
    quasko::ComputeSewerNetwork(net, strip.mask, strip.load, c.sensitivity, handler);
    EXPECT_FLOAT_EQ(handler.outputs["Overflow"].At(0, 1), c.spilled);
    // The child is visited also when it receives nothing: its cell then holds 0.
    ASSERT_EQ(handler.outputs["Outfall"].cells.count(GridLocation(0, 2)), 1u);
    EXPECT_FLOAT_EQ(handler.outputs["Outfall"].At(0, 2), c.passed);
    // This must use count(), as operator[] would create the very entry that should be absent.
    EXPECT_EQ(handler.outputs.count("WwtpTotal"), 0u) << "a network without plants routes no plant results";
  }
}

// Routes the strip's load through net as the waste-water network of a run.
struct WasteRouting
{
  // The whole run happens in the constructor, so a test only has to look at handler and context
  // afterwards. The record keeps plain pointers to the mask and the network, which must outlive
  // this object. The context grids have four columns, so the strip needs its default width.
  WasteRouting(Network& net, Strip& strip, int kind)
  {
    record.sourceName = "Households";
    record.substanceName = "Cu";
    record.wasteMask = &strip.mask;
    record.wasteNetwork = &net;
    context.netEmission = std::make_unique<quasko::SparseGrid<float>>(1, 4, -9999.0f);
    context.sewerOverflow = std::make_unique<quasko::SparseGrid<float>>(1, 4, -9999.0f);
    handler.defaultKind = kind;
    // The run is given ownership of a sparse copy of the load, and the strip keeps its own grid.
    quasko::RunWasteSewerNetwork(handler, std::make_unique<quasko::SparseGrid<float>>(strip.load), record, context);
  }
  quasko::ModelInput<int, float> record;
  quasko::ModelRunContext context;
  RecordingHandler handler;
};

TEST(SewerRouting, PlantSplitsIntoUntreatedRemovedAndResidual)
{
  Network net(true);
  // Efficiency is 0.9 and the untreated fraction 0.1. Of a load of 100, 10 bypasses treatment and
  // 90 is treated; 90 * 0.9 = 81 is removed and 9 is left as residual.
  net.AddWwtp(1, 0.9f, 0.1f, {}, {}, {GridLocation(0, 1)}, kWhole);
  Strip strip;
  strip.Put(0, 1, 100.0f);
  WasteRouting routing(net, strip, 0);
  const RecordingHandler& handler = routing.handler;

  const GridLocation outlet(0, 1);
  const struct
  {
    const char* output;
    float value;
  } expected[] = {
    {"WwtpUntreated", 10}, {"WwtpRemoved", 81}, {"WwtpResidual", 9}, {"WwtpTotal", 100}, {"WwtpTreated", 90}};
  for (const auto& e : expected)
  {
    SCOPED_TRACE(e.output);
    // A tolerance is needed because 0.9f and 0.1f are not exact.
    EXPECT_NEAR(handler[e.output].At(0, 1), e.value, 1e-4);
    EXPECT_EQ(handler[e.output].kind, 0);
    EXPECT_EQ(handler[e.output].source, "Households");
    EXPECT_EQ(handler[e.output].substance, "Cu");
  }
  // The comparison fixes both the set of outputs and their order: the outfall comes first, then
  // the five plant results, and no rain output is touched.
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"SewWasteOutfall", "WwtpUntreated", "WwtpRemoved", "WwtpResidual",
                                                     "WwtpTotal", "WwtpTreated"}));
  // 10 untreated plus 9 residual make 19, while the 81 removed must not show up here. The network
  // has no overflow, so the other grid keeps its nodata value.
  EXPECT_NEAR(routing.context.netEmission->Get(outlet), 19.0f, 1e-4) << "untreated and residual reach the water";
  EXPECT_EQ(routing.context.sewerOverflow->Get(outlet), -9999.0f);
}

TEST(SewerRouting, WasteNetworkWithoutPlantsStillClearsPlantOutputs)
{
  // This network takes no plants, and ComputeSewerNetwork alone sets no plant outputs for such a
  // one. The waste-water run still has to set each of the five once, with no cells.
  Network net(false);
  net.AddOutfall(1, {}, {}, {GridLocation(0, 1)}, kWhole);
  Strip strip;
  strip.Put(0, 1, 5.0f);
  WasteRouting routing(net, strip, 1);
  const RecordingHandler& handler = routing.handler;

  for (const char* output : {"WwtpUntreated", "WwtpRemoved", "WwtpResidual", "WwtpTotal", "WwtpTreated"})
  {
    SCOPED_TRACE(output);
    EXPECT_EQ(handler[output].calls, 1);
    EXPECT_TRUE(handler[output].cells.empty());
  }
  EXPECT_FLOAT_EQ(handler["SewWasteOutfall"].At(0, 1), 5.0f);
  EXPECT_EQ(handler["SewRainOutfall"].calls, 0);
  EXPECT_FLOAT_EQ(routing.context.netEmission->Get(GridLocation(0, 1)), 5.0f);
}

TEST(SewerRouting, DischargesAtOneCellAddUp)
{
  // Two outfalls at (0, 3), and a node C reached from A directly and via B.
  Network net(false);
  net.AddJunction(1, {}, {});                                            // A
  net.AddJunction(2, {1}, {0.5f});                                       // B
  net.AddOutfall(3, {1, 2}, {0.5f, 1.0f}, {GridLocation(0, 3)}, kWhole); // C
  net.AddOutfall(4, {}, {}, {GridLocation(0, 3), GridLocation(0, 2)}, {0.75f, 0.25f});
  Strip strip;
  strip.Put(0, 1, 100.0f); // A
  strip.Put(1, 3, 10.0f);  // C's own load, routed once
  strip.Put(2, 4, 8.0f);
  RecordingNetworkHandler handler;
  quasko::ComputeSewerNetwork(net, strip.mask, strip.load, 1.0f, handler);

  const RecordedGrid& outfall = handler.outputs["Outfall"];
  EXPECT_EQ(outfall.cells.size(), 2u);
  // A sends 50 straight to C and 50 through B, which passes all of it on, so C discharges 100 plus
  // its own 10. Node 4 adds 8 * 0.75 = 6 at the same cell and puts the other 2 at column 2.
  EXPECT_FLOAT_EQ(outfall.At(0, 3), 100.0f + 10.0f + 6.0f);
  EXPECT_FLOAT_EQ(outfall.At(0, 2), 2.0f);
  EXPECT_TRUE(handler.outputs["Overflow"].cells.empty());

  // Routing again starts from fresh loads, and sees nodes added since.
  quasko::ComputeSewerNetwork(net, strip.mask, strip.load, 1.0f, handler);
  // Flows kept in the nodes from the first routing would raise this above 116.
  EXPECT_FLOAT_EQ(handler.outputs["Outfall"].At(0, 3), 116.0f);
  net.AddOutfall(5, {}, {}, {GridLocation(0, 3)}, kWhole);
  // The load of node 5 lies in the cell that is also its outlet; collecting and discharging use
  // separate grids, so the two do not mix.
  strip.Put(3, 5, 4.0f);
  quasko::ComputeSewerNetwork(net, strip.mask, strip.load, 1.0f, handler);
  EXPECT_FLOAT_EQ(handler.outputs["Outfall"].At(0, 3), 120.0f);
}

TEST(SewerRouting, MaskIdsAndFailures)
{
  Strip strip;
  strip.mask.Set(GridLocation(0, 2), 77); // no such node, but no load there either
  RecordingNetworkHandler handler;

  // The network takes plants, so all seven outputs are due even though it has no nodes.
  Network empty(true);
  quasko::ComputeSewerNetwork(empty, strip.mask, strip.load, 1.0f, handler);
  for (const char* output :
       {"Outfall", "Overflow", "WwtpRemoved", "WwtpResidual", "WwtpUntreated", "WwtpTreated", "WwtpTotal"})
  {
    SCOPED_TRACE(output);
    EXPECT_EQ(handler.outputs[output].calls, 1);
    EXPECT_TRUE(handler.outputs[output].cells.empty());
  }

  strip.load.Set(GridLocation(0, 2), 1.0f);
  EXPECT_THROW(quasko::ComputeSewerNetwork(empty, strip.mask, strip.load, 1.0f, handler), quasko::InvalidIdException);
  // The unknown id 77 now has a load and would be refused as well, so this exception shows that
  // the sensitivity is checked first.
  EXPECT_THROW(quasko::ComputeSewerNetwork(empty, strip.mask, strip.load, -0.5f, handler),
               quasko::InvalidValueException);
  DenseGrid<float> wide(1, 5, -9999.0f);
  EXPECT_THROW(quasko::ComputeSewerNetwork(empty, strip.mask, wide, 1.0f, handler), quasko::InvalidSizeException);

  Network net(false);
  // With node 77 in place the mask is valid, which leaves the grid kind as the only fault.
  net.AddOutfall(77, {}, {}, {GridLocation(0, 0)}, kWhole);
  handler.kind = 2;
  EXPECT_THROW(quasko::ComputeSewerNetwork(net, strip.mask, strip.load, 1.0f, handler),
               quasko::UnknownGridTypeException);
  handler.kind = 1;
  // The network knows nothing of the study area, so adding an outlet in row 3 succeeds. Only
  // routing over the one-row strip can find it out of bounds.
  net.AddOutfall(78, {}, {}, {GridLocation(3, 0)}, kWhole);
  strip.Put(3, 78, 1.0f);
  EXPECT_THROW(quasko::ComputeSewerNetwork(net, strip.mask, strip.load, 1.0f, handler),
               quasko::IndexOutOfBoundsException)
    << "an outlet outside the study area";
}

// The routing as the network's definition reads: each node's flow walks down
// every path separately, a node's own load going with the first visit only.
// Exponential on braids; fine for small ones.
void RouteByPaths(const Network::Node* node, double incoming, double sensitivity, std::map<const void*, double>& own,
                  std::map<GridLocation, double>& out)
{
  // A node missing from own counts as having no load, since the map then inserts 0. Clearing the
  // entry right after keeps a later visit by another path from adding the same load again.
  const double total = incoming + own[node];
  own[node] = 0;
  double passOn = 1;
  if (node->Kind() == Network::Node::OVERFLOW)
  {
    // A sensitivity above 1 can push this product over 1. For example, 0.8 * 1.5 = 1.2 spills the
    // whole flow and passes on 0, never a negative amount.
    const double x = static_cast<const quasko::Overflow<int, float>*>(node)->OverflowFraction() * sensitivity;
    passOn = x < 1 ? 1 - x : 0;
    for (std::size_t i = 0; i < node->Outlets().size(); ++i)
      out[node->Outlets()[i]] += node->OutletFractions()[i] * total * (x < 1 ? x : 1);
  }
  else if (node->Kind() == Network::Node::OUTFALL)
  {
    for (std::size_t i = 0; i < node->Outlets().size(); ++i)
      out[node->Outlets()[i]] += node->OutletFractions()[i] * total;
  }
  // This is not an else branch, because an overflow both spills at its outlets and feeds its
  // children. Plants have no branch in this walk, so it suits only networks without them.
  if (node->IsJunction())
  {
    const auto* junction = static_cast<const quasko::Junction<int, float>*>(node);
    for (std::size_t j = 0; j < junction->Children().size(); ++j)
      RouteByPaths(junction->Children()[j], junction->ChildFractions()[j] * passOn * total, sensitivity, own, out);
  }
}

TEST(SewerRouting, BraidedNetworkMatchesPathByPathRouting)
{
  // Eight layers of three overflows, each fed by all three of the layer
  // above: 3^8 paths to the outfalls at the bottom.
  Network net(false);
  // Nodes sit in columns 0 to 2 and their outlets in columns 3 to 5 of the same row, so no two
  // nodes share an outlet cell.
  const int width = 3, layers = 8, columns = 16;
  DenseGrid<int> mask(layers + 1, columns, -1);
  DenseGrid<float> load(layers + 1, columns, -9999.0f);
  int id = 0;
  for (int layer = 0; layer <= layers; ++layer)
    for (int k = 0; k < width; ++k)
    {
      ++id;
      std::vector<int> parents;
      std::vector<float> fractions;
      if (layer > 0)
        for (int p = 0; p < width; ++p)
        {
          // id - k is the first id of this layer, and width less is the first of the layer above.
          // Id 5 has k = 1, so its parents are 5 - 1 - 3 + p, which is 1, 2 and 3.
          parents.push_back(id - k - width + p);
          // A parent gives 0.5, 0.25 and 0.25 to its three children, exactly 1 in all, so nothing
          // is lost between layers.
          fractions.push_back(k == 0 ? 0.5f : 0.25f);
        }
      const std::vector<GridLocation> outlet{GridLocation(layer, width + k)};
      if (layer == layers)
        net.AddOutfall(id, parents, fractions, outlet, kWhole);
      else
        net.AddOverflow(id, 0.05f * static_cast<float>(k + 1), parents, fractions, outlet, kWhole);
      mask.Set(GridLocation(layer, k), id);
      load.Set(GridLocation(layer, k), static_cast<float>(id));
    }

  RecordingNetworkHandler handler;
  quasko::ComputeSewerNetwork(net, mask, load, 0.7f, handler);

  // Reference: collect as the routing does, then walk every path.
  std::map<const void*, double> own;
  // layer * width + k + 1 repeats the numbering used while building, where ids start at 1.
  for (int layer = 0; layer <= layers; ++layer)
    for (int k = 0; k < width; ++k)
      own[net.Find(layer * width + k + 1)] = load.Get(GridLocation(layer, k));
  std::map<GridLocation, double> expected;
  for (const auto* top : net.TopNodes())
    RouteByPaths(top, 0, 0.7f, own, expected);

  // The reference collects spills and outfalls in one map, so the two recorded outputs are merged
  // before comparing. Both should hold 27 cells, three for each of nine rows.
  std::map<GridLocation, double> got;
  for (const char* output : {"Overflow", "Outfall"})
    for (const auto& [location, value] : handler.outputs[output].cells)
      got[location] += value;
  ASSERT_EQ(got.size(), expected.size());
  for (const auto& [location, value] : expected)
  {
    SCOPED_TRACE(testing::Message() << "cell " << location.Row() << "," << location.Column());
    // The tolerance is relative for values above 1 and absolute below, as the network computes
    // with float shares and loads and the reference sums in double.
    EXPECT_NEAR(got[location], value, 1e-5 * std::max(1.0, std::abs(value)));
  }
}

TEST(SewerRouting, DeepChainNeedsNoDeepStack)
{
  // A chain this long would overflow the stack of a recursive walk.
  const int length = 300000;
  Network net(false);
  net.AddJunction(1, {}, {});
  // Junctions take ids 1 to 299999 and the outfall is number 300000. All shares are 1, so the 42
  // must arrive unchanged. The network is destroyed at the end of the test, so its destruction
  // must not recurse along the chain either.
  for (int id = 2; id < length; ++id)
    net.AddJunction(id, {id - 1}, {1.0f});
  net.AddOutfall(length, {length - 1}, {1.0f}, {GridLocation(0, 3)}, kWhole);
  Strip strip;
  strip.Put(0, 1, 42.0f);
  RecordingNetworkHandler handler;
  quasko::ComputeSewerNetwork(net, strip.mask, strip.load, 1.0f, handler);
  EXPECT_FLOAT_EQ(handler.outputs["Outfall"].At(0, 3), 42.0f);
}

} // namespace

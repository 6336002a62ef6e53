/*
 * Runs the emission model on small grids and compares what it delivers with results worked out by
 * hand. A Study or an Inputs object owns the grids and networks and fills a record that points at
 * them; RunModel reads that record and hands its outputs to a RecordingHandler, whose recorded
 * cells, kinds and call order are then inspected. Further tests cover the order in which bad input
 * is refused, agreement between dense and sparse grids, and runs on two threads. A finished run
 * can also be checked as a whole, since the load that goes in must come out again as losses or
 * discharges.
 */
#include "modelcore/densegrid.h"
#include "modelcore/modelrun.h"
#include "modelcore/sparsegrid.h"
#include "recordinghandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <thread>

namespace
{

using quasko::DenseGrid;
using quasko::Grid;
using quasko::GridLocation;
using quasko::SparseGrid;
using Network = quasko::SewerNetwork<int, float>;
using quasko::testing::RecordedGrid;
using quasko::testing::RecordingHandler;

// Tells a cell without data from one that holds 0; the expected tables below depend on the
// difference.
const float kNoData = -9999.0f;
// The weights of a node with a single location: its whole load ends up there.
const std::vector<float> kWhole{1.0f};

// One row of four cells: the gross emission is 100 in columns 0 to 2 and has
// no data in column 3. Column 0 lies in the waste-water sewer mask (node 1),
// column 1 in the rain-water sewer mask (node 2), column 2 in neither.
struct Study
{
  // The record keeps the addresses of this object's own members, so a Study has to stay where it
  // was built and outlive the run. The tests therefore pass it by reference.
  Study()
  {
    for (int c = 0; c < 3; ++c)
      gross.Set(GridLocation(0, c), 100.0f);
    wasteMask.Set(GridLocation(0, 0), 1);
    rainMask.Set(GridLocation(0, 1), 2);
    record.sourceName = "Traffic";
    record.substanceName = "Zn";
    record.grossEmission = &gross;
  }

  // Waste water of node 1 leaves by an outfall at (0, 0); rain water of
  // node 2 by an outfall at (0, 1).
  void WithMasks(bool rain = true)
  {
    // The node number must equal the value in the mask cell, 1 here, because that value says at
    // which node a cell's load enters the network.
    wasteNetwork.AddOutfall(1, {}, {}, {GridLocation(0, 0)}, kWhole);
    record.wasteMask = &wasteMask;
    record.wasteNetwork = &wasteNetwork;
    if (rain)
    {
      rainNetwork.AddOutfall(2, {}, {}, {GridLocation(0, 1)}, kWhole);
      record.rainMask = &rainMask;
      record.rainNetwork = &rainNetwork;
    }
  }

  DenseGrid<float> gross{1, 4, kNoData};
  DenseGrid<int> wasteMask{1, 4, 0};
  DenseGrid<int> rainMask{1, 4, 0};
  Network wasteNetwork{true};
  Network rainNetwork{false};
  quasko::ModelInput<int, float> record;
};

using Cells = std::vector<float>; // the four cells of one output; kNoData = no data

// One output with the values it should hold in columns 0 to 3.
struct Expected
{
  const char* output;
  Cells cells;
};

void ExpectCells(const RecordingHandler& handler, const Expected& e)
{
  SCOPED_TRACE(e.output);
  const RecordedGrid& grid = handler[e.output];
  // An output that was never delivered has no extent or cells worth comparing, so the helper
  // returns here. The caller carries on with its next output.
  ASSERT_GE(grid.calls, 1);
  EXPECT_EQ(grid.rows, 1);
  EXPECT_EQ(grid.columns, 4);
  EXPECT_EQ(grid.nodata, kNoData);
  for (int c = 0; c < 4; ++c)
  {
    // The handler records only cells with data, so no data means that the location is absent from
    // the map. A recorded 0 would fail here.
    if (e.cells[c] == kNoData)
      EXPECT_EQ(grid.cells.count(GridLocation(0, c)), 0u) << "column " << c << " should have no data";
    else
      EXPECT_NEAR(grid.At(0, c), e.cells[c], 1e-3) << "column " << c;
  }
}

// What every finished run must show: all 26 outputs delivered, with the
// record's names; the discharged outputs adding up to the net emission; and
// (when the networks lose nothing) the fates adding up to the gross emission.
void ExpectBalanced(const RecordingHandler& handler, double gross, double grossWater)
{
  static const char* all[] = {
    "Loss",           "WaterNetwork", "PrivateDrain", "SewerSystem",   "Surfaces",   "GrossEmissionWater",
    "PdLeakage",      "PdTreated",    "PdUntreated",  "PdRain",        "SewLeakage", "SewOverflow",
    "Soil",           "Abroad",       "Drain",        "Runoff",        "PdRemoved",  "PdResidual",
    "WwtpRemoved",    "WwtpResidual", "WwtpTreated",  "WwtpUntreated", "WwtpTotal",  "SewWasteOutfall",
    "SewRainOutfall", "NetEmission"};
  for (const char* output : all)
  {
    EXPECT_GE(handler[output].calls, 1) << output << " never delivered";
    EXPECT_EQ(handler[output].source, "Traffic") << output;
    EXPECT_EQ(handler[output].substance, "Zn") << output;
  }
  // The places where load reaches surface water. Outputs that are split further, such as
  // WwtpTotal, are left out, because adding them to their parts would count the same load twice.
  static const char* discharged[] = {"WaterNetwork",    "Runoff",        "SewOverflow",  "SewRainOutfall",
                                     "SewWasteOutfall", "WwtpUntreated", "WwtpResidual", "PdResidual",
                                     "PdUntreated",     "PdRain"};
  double net = 0;
  for (const char* output : discharged)
    net += handler[output].Sum();
  EXPECT_NEAR(handler["NetEmission"].Sum(), net, 1e-3);

  static const char* fates[] = {"Loss", "Soil", "Abroad", "PdLeakage", "PdRemoved", "SewLeakage", "WwtpRemoved"};
  // Starts from the discharged sum, so each part of the gross emission is counted once, either as
  // discharged or as lost on the way.
  double total = net;
  for (const char* output : fates)
    total += handler[output].Sum();
  EXPECT_NEAR(total, gross, 1e-3) << "the fates do not add up to the gross emission";
  EXPECT_NEAR(handler["GrossEmissionWater"].Sum(), grossWater, 1e-3);
}

// One branch of the model: setUp changes a fresh Study, expected lists the outputs worth naming,
// and grossWater is the sum that GrossEmissionWater must reach over the whole row.
struct RunCase
{
  const char* name;
  std::function<void(Study&)> setUp;
  std::vector<Expected> expected;
  double grossWater;
};

const Cells kEmpty{kNoData, kNoData, kNoData, kNoData};

TEST(ModelRun, BranchesComputedByHand)
{
  // Each cell starts with 100, so the expected values read as percentages. What the water, surface
  // and drain shares leave over becomes Loss: a surface share of 0.5 alone gives 50 Loss and 50
  // Runoff per cell, and a grossWater of 150.
  const RunCase cases[] = {
    {"all shares zero: everything is loss",
     [](Study&) {},
     {{"Loss", {100, 100, 100, kNoData}},
      {"GrossEmissionWater", {0, 0, 0, kNoData}},
      {"WaterNetwork", kEmpty},
      {"Surfaces", kEmpty},
      {"PrivateDrain", kEmpty},
      {"SewerSystem", kEmpty},
      {"NetEmission", kEmpty}},
     0},
    {"water share only",
     [](Study& s) { s.record.waterShare = 1; },
     {{"Loss", kEmpty}, {"WaterNetwork", {100, 100, 100, kNoData}}, {"NetEmission", {100, 100, 100, kNoData}}},
     300},
    {"drain share without sewer masks: all private drains",
     [](Study& s) {
       // Leakage comes off first: 10 of 100. Of the remaining 90, 0.4 is rain water, 36, which
       // leaves 54. Half of that is treated, 27, of which 0.8 is removed, 21.6, and 5.4 stays. The
       // net emission is 36 + 27 + 5.4 = 68.4.
       s.record.drainShare = 1;
       s.record.rainProportion = 0.4f;
       s.record.privateDrainLoss = 0.1f;
       s.record.iwwtShare = 0.5f;
       s.record.iwwtEfficiency = 0.8f;
     },
     {{"PrivateDrain", {100, 100, 100, kNoData}},
      {"PdLeakage", {10, 10, 10, kNoData}},
      {"PdRain", {36, 36, 36, kNoData}},
      {"PdTreated", {27, 27, 27, kNoData}},
      {"PdUntreated", {27, 27, 27, kNoData}},
      {"PdRemoved", {21.6f, 21.6f, 21.6f, kNoData}},
      {"PdResidual", {5.4f, 5.4f, 5.4f, kNoData}},
      {"SewerSystem", kEmpty},
      {"SewWasteOutfall", kEmpty},
      {"WwtpTotal", kEmpty},
      {"NetEmission", {68.4f, 68.4f, 68.4f, kNoData}}},
     300},
    {"drain share with both masks, leakage and the record's overflow fraction",
     [](Study& s) {
       // Column 0 sends waste and rain water to the sewer, 60 + 40; column 1, in the rain mask
       // only, sends the 40 and keeps 60 in private drains. After 0.1 leakage 90 and 36 remain, of
       // which 0.2 overflows, 18 and 7.2, and the rest, 72 and 28.8, reaches the outfalls.
       s.WithMasks();
       s.record.drainShare = 1;
       s.record.rainProportion = 0.4f;
       s.record.sewerSystemLoss = 0.1f;
       s.record.overflowFraction = 0.2f;
     },
     {{"PrivateDrain", {kNoData, 60, 100, kNoData}},
      {"PdRain", {kNoData, kNoData, 40, kNoData}},
      {"PdUntreated", {kNoData, 60, 60, kNoData}},
      {"PdTreated", {kNoData, 0, 0, kNoData}},
      {"SewerSystem", {100, 40, kNoData, kNoData}},
      {"SewLeakage", {10, 4, kNoData, kNoData}},
      {"SewOverflow", {18, 7.2f, kNoData, kNoData}},
      {"SewRainOutfall", {kNoData, 28.8f, kNoData, kNoData}},
      {"SewWasteOutfall", {72, kNoData, kNoData, kNoData}},
      {"WwtpTotal", kEmpty},
      {"NetEmission", {90, 96, 100, kNoData}}},
     300},
    {"drain share with connected fractions",
     [](Study& s) {
       s.WithMasks(false);
       // Static because the record stores only its address and the run begins after this lambda
       // has returned. The same holds for the grids and the map of the next case.
       static DenseGrid<float> connected(1, 4, -1.0f);
       connected.Set(GridLocation(0, 0), 0.75f);
       s.record.wasteConnectedFraction = &connected;
       s.record.rainConnectedFraction = &connected;
       s.record.drainShare = 1;
       // Half of the unconnected 25 in column 0 is rain water, hence 12.5 in PdRain.
       s.record.rainProportion = 0.5f;
     },
     // Column 0: 50 waste and 50 rain water, three quarters connected;
     // elsewhere nothing is connected (nodata fraction) and no mask.
     {{"SewerSystem", {75, kNoData, kNoData, kNoData}},
      {"PrivateDrain", {25, 100, 100, kNoData}},
      {"PdRain", {12.5f, 50, 50, kNoData}},
      {"SewWasteOutfall", {75, kNoData, kNoData, kNoData}},
      {"SewRainOutfall", kEmpty},
      {"NetEmission", {100, 100, 100, kNoData}}},
     300},
    {"surface share through gully holes, runoff coefficients and river links",
     [](Study& s) {
       s.WithMasks(false);
       static DenseGrid<float> gully(1, 4, -1.0f);
       // Column 0 loses 0.25 of its 100 to the sewer. The hole in column 2 takes nothing, because
       // that column lies outside the waste mask.
       gully.Set(GridLocation(0, 0), 0.25f);
       gully.Set(GridLocation(0, 2), 0.5f);
       static DenseGrid<float> runoff(1, 4, -1.0f);
       // Applies to what the gully holes leave: in column 0, 0.4 of 75 gives 30 runoff and 45 to
       // the soil. Column 1 runs off entirely but has no river link, so its 100 goes abroad.
       // Column 2 has coefficient 0 and all of it stays in the soil.
       runoff.Set(GridLocation(0, 0), 0.4f);
       runoff.Set(GridLocation(0, 1), 1.0f);
       runoff.Set(GridLocation(0, 2), 0.0f);
       static DenseGrid<int> links(1, 4, -1);
       links.Set(GridLocation(0, 0), 7);
       links.Set(GridLocation(0, 2), 7);
       // The runoff is booked at the river cell, column 3, where the gross emission itself has no
       // data. An output may therefore have data where the input has none.
       static const std::map<int, GridLocation> rivers{{7, GridLocation(0, 3)}};
       s.record.gullyHoles = &gully;
       s.record.runoffCoefficients = &runoff;
       s.record.riverLinks = &links;
       s.record.riverIdCells = &rivers;
       s.record.surfaceShare = 1;
     },
     {{"Surfaces", {100, 100, 100, kNoData}},
      {"Drain", {25, kNoData, kNoData, kNoData}},
      {"Soil", {45, 0, 100, kNoData}},
      {"Abroad", {kNoData, 100, kNoData, kNoData}},
      {"Runoff", {kNoData, kNoData, kNoData, 30}},
      {"PrivateDrain", kEmpty},
      {"SewerSystem", kEmpty},
      {"SewWasteOutfall", {25, kNoData, kNoData, kNoData}},
      {"NetEmission", {25, kNoData, kNoData, 30}}},
     300},
    {"surface share without gully holes, coefficients or links",
     [](Study& s) { s.record.surfaceShare = 0.5f; },
     {{"Loss", {50, 50, 50, kNoData}},
      {"Drain", kEmpty},
      {"Soil", kEmpty},
      {"Abroad", kEmpty},
      {"Runoff", {50, 50, 50, kNoData}},
      {"SewerSystem", kEmpty}},
     150},
    {"overflow nodes replace the record's overflow fraction",
     [](Study& s) {
       // Of the 100 that enters at node 1, 100 x 0.5 x 0.5 = 25 overflows, from the node's
       // fraction and the rain sensitivity. The other 75 moves on to node 3 and leaves at column
       // 2, where it joins the 100 from private drains to make 175.
       s.wasteNetwork.AddOverflow(1, 0.5f, {}, {}, {GridLocation(0, 0)}, kWhole);
       s.wasteNetwork.AddOutfall(3, {1}, {1.0f}, {GridLocation(0, 2)}, kWhole);
       s.record.wasteMask = &s.wasteMask;
       s.record.wasteNetwork = &s.wasteNetwork;
       s.record.rainSensitivity = 0.5f;
       s.record.overflowFraction = 5; // unused, so not refused
       s.record.drainShare = 1;
     },
     {{"SewerSystem", {100, kNoData, kNoData, kNoData}},
      {"SewOverflow", {25, kNoData, kNoData, kNoData}},
      {"SewWasteOutfall", {kNoData, kNoData, 75, kNoData}},
      {"PdUntreated", {kNoData, 100, 100, kNoData}},
      {"NetEmission", {25, 100, 175, kNoData}}},
     300},
    {"treatment plant in the waste-water network",
     [](Study& s) {
       // Half of the 100 reaches the plant. A tenth of that 50 passes untreated, 5; of the other
       // 45, 0.9 is removed, 40.5, and 4.5 remains. With the 25 emitted straight to water, column
       // 0 has a net emission of 25 + 5 + 4.5 = 34.5.
       s.wasteNetwork.AddWwtp(1, 0.9f, 0.1f, {}, {}, {GridLocation(0, 0)}, kWhole);
       s.record.wasteMask = &s.wasteMask;
       s.record.wasteNetwork = &s.wasteNetwork;
       s.record.drainShare = 0.5f;
       s.record.waterShare = 0.25f;
     },
     {{"Loss", {25, 25, 25, kNoData}},
      {"WwtpUntreated", {5, kNoData, kNoData, kNoData}},
      {"WwtpRemoved", {40.5f, kNoData, kNoData, kNoData}},
      {"WwtpResidual", {4.5f, kNoData, kNoData, kNoData}},
      {"WwtpTreated", {45, kNoData, kNoData, kNoData}},
      {"WwtpTotal", {50, kNoData, kNoData, kNoData}},
      {"NetEmission", {34.5f, 75, 75, kNoData}}},
     225},
  };

  for (const RunCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A new Study for each case, so masks, nodes and shares set by one case cannot reach the next.
    Study study;
    c.setUp(study);
    RecordingHandler handler;
    quasko::RunModel(study.record, handler);
    for (const Expected& e : c.expected)
      ExpectCells(handler, e);
    ExpectBalanced(handler, 300, c.grossWater);
  }
}

TEST(ModelRun, OutputsComeInTheAskedKindAndEmptyOnesSparse)
{
  Study study;
  study.WithMasks();
  // With the two shares adding up to one there is no Loss, and without gully holes, coefficients
  // or river links Drain, Soil and Abroad stay empty too. That provides both filled and empty
  // outputs for the comparison below.
  study.record.drainShare = 0.5f;
  study.record.surfaceShare = 0.5f;
  for (int kind : {0, 1})
  {
    SCOPED_TRACE(kind);
    RecordingHandler handler;
    handler.defaultKind = kind;
    quasko::RunModel(study.record, handler);
    for (const char* output : {"SewerSystem", "Surfaces", "Runoff", "PrivateDrain", "SewRainOutfall", "SewWasteOutfall",
                               "NetEmission", "GrossEmissionWater", "PdLeakage"})
      EXPECT_EQ(handler[output].kind, kind) << output;
    // Empty outputs arrive sparse even when the handler asks for dense ones.
    for (const char* output : {"Loss", "WaterNetwork", "Drain", "Soil", "Abroad"})
      EXPECT_EQ(handler[output].kind, 1) << output;
  }

  for (const char* query : {"NetEmission", "SewerSystem", "Runoff", "WwtpTotal", "SewWasteOutfall"})
  {
    SCOPED_TRACE(query);
    RecordingHandler handler;
    // One output at a time gets a kind that does not exist. WwtpTotal is in the list although this
    // study has no plant: an output that stays empty must still have its kind checked.
    handler.kinds[query] = 2;
    EXPECT_THROW(quasko::RunModel(study.record, handler), quasko::UnknownGridTypeException);
  }
}

TEST(ModelRun, EmptySewerOutputsBeforeTheAccumulators)
{
  Study study;
  study.record.drainShare = 1;
  RecordingHandler handler;
  quasko::RunModel(study.record, handler);
  // Without masks SewOverflow is delivered twice in a run, so a handler must not take its first
  // delivery for the last.
  EXPECT_EQ(handler["SewOverflow"].calls, 2);
  // The handler lists deliveries in the order they came. NetEmission has to be the last, after the
  // second SewOverflow.
  const std::vector<std::string> tail(handler.calls.end() - 3, handler.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"GrossEmissionWater", "SewOverflow", "NetEmission"}));
}

TEST(ModelRun, ChecksRefuseInTheirOrder)
{
  // Exactly representable as a float, so together with two shares of 0.25 the sum is 1 + 2^-22,
  // just beyond what is tolerated.
  const float above = 0.5f + std::ldexp(1.0f, -22);
  struct Case
  {
    const char* name;
    std::function<void(Study&)> spoil;
    std::function<void(const quasko::ModelInput<int, float>&)> expectThrow;
  };
  // Builds a check for one exception type. The argument serves only to name that type through
  // decltype; its value is never used.
  auto refuses = [](auto exception) {
    return [](const quasko::ModelInput<int, float>& record) {
      // The check on its own and the run must refuse alike, and the run before it delivers
      // anything, so that a handler is not left with half a result.
      EXPECT_THROW(quasko::CheckModelInput(record), decltype(exception));
      RecordingHandler handler;
      EXPECT_THROW(quasko::RunModel(record, handler), decltype(exception));
      EXPECT_TRUE(handler.calls.empty()) << "an output was delivered before the check";
    };
  };
  const auto nullPointer = refuses(quasko::NullPointerException());
  const auto invalidValue = refuses(quasko::InvalidValueException());
  const auto accepted = [](const quasko::ModelInput<int, float>& record) {
    EXPECT_NO_THROW(quasko::CheckModelInput(record));
  };
  // Static storage lets the lambdas below use these grids without capturing them, and keeps them
  // alive while a record points at them.
  static DenseGrid<int> narrowMask(1, 3, 0);
  static DenseGrid<float> gully(1, 4, -1.0f);
  static DenseGrid<int> links(1, 4, -1);

  const Case cases[] = {
    {"no gross emission wins over bad shares",
     [](Study& s) {
       // Two faults at once: the exception type shows which check comes first. Swapping the checks
       // would turn this into an InvalidValueException.
       s.record.grossEmission = nullptr;
       s.record.surfaceShare = 2;
     },
     nullPointer},
    {"surface share above one", [](Study& s) { s.record.surfaceShare = 1.01f; }, invalidValue},
    {"shares just within the tolerance",
     [](Study& s) {
       s.record.surfaceShare = 0.25f;
       s.record.drainShare = 0.25f;
       // The shares exceed one by 2^-24, which is lost when the sum is rounded to float. Shares
       // that differ from one only by rounding have to be accepted.
       s.record.waterShare = 0.5f + std::ldexp(1.0f, -24);
     },
     accepted},
    {"shares beyond the tolerance",
     [above](Study& s) {
       s.record.surfaceShare = 0.25f;
       s.record.drainShare = 0.25f;
       s.record.waterShare = above;
     },
     invalidValue},
    {"NaN share", [](Study& s) { s.record.drainShare = std::nanf(""); }, invalidValue},
    {"waste mask of another extent wins over a bad rain proportion",
     [](Study& s) {
       s.WithMasks();
       s.record.wasteMask = &narrowMask;
       // Refused as well when it stands alone, so the expected InvalidSizeException proves that
       // extents are compared before this value.
       s.record.rainProportion = 3;
     },
     refuses(quasko::InvalidSizeException())},
    {"rain proportion", [](Study& s) { s.record.rainProportion = -0.1f; }, invalidValue},
    {"rain sensitivity with a waste mask",
     [](Study& s) {
       // The value is judged only where sewers are present; the next case passes the same 1.5
       // without masks and is accepted.
       s.WithMasks();
       s.record.rainSensitivity = 1.5f;
     },
     invalidValue},
    {"rain sensitivity unused without masks", [](Study& s) { s.record.rainSensitivity = 1.5f; }, accepted},
    {"sewer-system loss",
     [](Study& s) {
       s.WithMasks();
       s.record.sewerSystemLoss = -1;
     },
     invalidValue},
    {"waste mask without its network",
     [](Study& s) {
       s.WithMasks(false);
       s.record.wasteNetwork = nullptr;
     },
     nullPointer},
    {"rain mask without its network",
     [](Study& s) {
       s.WithMasks();
       s.record.rainNetwork = nullptr;
     },
     nullPointer},
    {"rain network that accepts plants",
     [](Study& s) {
       s.WithMasks();
       // The waste network was constructed with true and may hold treatment plants, the rain
       // network with false. The refusal depends on that setting, as no plant has been added here.
       s.record.rainNetwork = &s.wasteNetwork;
     },
     refuses(quasko::InvalidTypeException())},
    {"rain mask without a waste mask",
     [](Study& s) {
       s.WithMasks();
       s.record.wasteMask = nullptr;
       s.record.wasteNetwork = nullptr;
       s.record.drainShare = 1;
     },
     nullPointer},
    {"private-drain loss", [](Study& s) { s.record.privateDrainLoss = 1.1f; }, invalidValue},
    {"IWWT share above one minus the rain proportion",
     [](Study& s) {
       // Each value is a valid fraction by itself. Together they fail, because 0.3 is more than
       // the 1 - 0.75 = 0.25 that is not rain water.
       s.record.rainProportion = 0.75f;
       s.record.iwwtShare = 0.3f;
     },
     invalidValue},
    {"IWWT efficiency", [](Study& s) { s.record.iwwtEfficiency = -0.5f; }, invalidValue},
    {"gully holes on surfaces without a waste mask",
     [](Study& s) {
       s.record.surfaceShare = 0.5f;
       // The grid holds no data at all; having one set is enough for the waste mask to be
       // required.
       s.record.gullyHoles = &gully;
     },
     nullPointer},
    {"river links without river cells", [](Study& s) { s.record.riverLinks = &links; }, nullPointer},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Study study;
    c.spoil(study);
    c.expectThrow(study.record);
  }
}

TEST(ModelRun, OverflowFractionIsAFractionWhereItIsUsed)
{
  // NaN compares false with both bounds, so a test that merely looks for values below 0 or above 1
  // would let it pass.
  for (float overflow : {-0.5f, 1.5f, std::nanf("")})
  {
    SCOPED_TRACE(overflow);
    Study study;
    study.WithMasks();
    study.record.drainShare = 1;
    study.record.overflowFraction = overflow;
    // CheckModelInput leaves this value alone because overflow nodes can make it unused, as in the
    // case above that runs with 5. It is therefore refused during the run, once it is needed.
    EXPECT_NO_THROW(quasko::CheckModelInput(study.record));
    RecordingHandler handler;
    EXPECT_THROW(quasko::RunModel(study.record, handler), quasko::InvalidValueException);
    EXPECT_EQ(handler["SewerSystem"].calls, 0) << "refused before the sewer outputs";
  }
}

TEST(ModelRun, FailuresOfInputGridsSurface)
{
  Study study;
  study.WithMasks(false);
  study.record.drainShare = 1;
  DenseGrid<float> connected(1, 4, -1.0f);
  // Extents and record values are all valid here. The bad fraction shows only when the run reads
  // the cell, and the exception must reach the caller.
  connected.Set(GridLocation(0, 0), 1.2f);
  study.record.wasteConnectedFraction = &connected;
  RecordingHandler handler;
  EXPECT_THROW(quasko::RunModel(study.record, handler), quasko::InvalidValueException);

  Study unknown;
  unknown.WithMasks(false);
  unknown.record.drainShare = 1;
  // The network knows only node 1, so the load of this cell has no node to enter.
  unknown.wasteMask.Set(GridLocation(0, 2), 99);
  EXPECT_THROW(quasko::RunModel(unknown.record, handler), quasko::InvalidIdException);
}

// Every branch of a run at once, on inputs of one kind: both masks (which
// overlap in one cell), connected fractions, gully holes, runoff
// coefficients, river links, overflow nodes and a treatment plant.
struct Inputs
{
  template <class T>
  static std::unique_ptr<Grid<T>> Make(bool sparse, T nodata)
  {
    if (sparse)
      return std::make_unique<SparseGrid<T>>(3, 5, nodata);
    return std::make_unique<DenseGrid<T>>(3, 5, nodata);
  }

  // The record points into this object, at the grids it owns and at its networks and river map, so
  // it is usable only while the object lives and stays in place.
  explicit Inputs(bool sparse)
  {
    gross = Make<float>(sparse, -9999.0f);
    wasteMask = Make<int>(sparse, -1);
    rainMask = Make<int>(sparse, -1);
    wasteConnected = Make<float>(sparse, -1.0f);
    rainConnected = Make<float>(sparse, -1.0f);
    gully = Make<float>(sparse, -1.0f);
    runoff = Make<float>(sparse, -1.0f);
    links = Make<int>(sparse, 0);
    // Leaves (0, 3) and (2, 0), positions 3 and 10, without data. The latter also has a runoff
    // coefficient and a river link, which must then have no effect.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 5; ++c)
        if ((r * 5 + c) % 7 != 3)
          gross->Set(GridLocation(r, c), static_cast<float>(10 + 3 * r + c));
    for (int c = 0; c < 3; ++c)
    {
      wasteMask->Set(GridLocation(0, c), c == 0 ? 1 : 5);
      wasteMask->Set(GridLocation(1, c), 5);
    }
    // The cell where both masks overlap: it also belongs to node 5 of the waste network.
    rainMask->Set(GridLocation(1, 2), 2);
    rainMask->Set(GridLocation(1, 3), 6);
    rainMask->Set(GridLocation(2, 3), 6);
    wasteConnected->Set(GridLocation(0, 1), 0.75f);
    wasteConnected->Set(GridLocation(1, 1), 0.5f);
    rainConnected->Set(GridLocation(1, 3), 0.25f);
    gully->Set(GridLocation(0, 0), 0.5f);
    gully->Set(GridLocation(1, 3), 0.3f);
    gully->Set(GridLocation(2, 4), 0.9f);
    runoff->Set(GridLocation(2, 0), 0.6f);
    runoff->Set(GridLocation(2, 4), 0.2f);
    runoff->Set(GridLocation(0, 4), 1.0f);
    links->Set(GridLocation(2, 0), 3);
    links->Set(GridLocation(0, 4), 4);

    // In both networks a node takes its load from nodes added before it, and the fractions leaving
    // a node add up to one: node 1 sends 0.4 to node 3 and 0.6 to node 4. Keep it so when changing
    // them, or load is lost and the balance in the test below fails.
    waste.AddOverflow(1, 0.3f, {}, {}, {GridLocation(0, 0)}, {1.0f});
    waste.AddJunction(5, {}, {});
    waste.AddOutfall(3, {1}, {0.4f}, {GridLocation(2, 2), GridLocation(0, 0)}, {0.5f, 0.5f});
    waste.AddWwtp(4, 0.8f, 0.1f, {1, 5}, {0.6f, 1.0f}, {GridLocation(2, 2)}, {1.0f});
    rain.AddOutfall(2, {}, {}, {GridLocation(1, 4)}, {1.0f});
    rain.AddOverflow(6, 0.5f, {}, {}, {GridLocation(1, 4)}, {1.0f});
    rain.AddOutfall(7, {6}, {1.0f}, {GridLocation(2, 4)}, {1.0f});

    record.sourceName = "Traffic";
    record.substanceName = "Zn";
    record.grossEmission = gross.get();
    record.wasteMask = wasteMask.get();
    record.wasteNetwork = &waste;
    record.wasteConnectedFraction = wasteConnected.get();
    record.rainMask = rainMask.get();
    record.rainNetwork = &rain;
    record.rainConnectedFraction = rainConnected.get();
    record.gullyHoles = gully.get();
    record.runoffCoefficients = runoff.get();
    record.riverLinks = links.get();
    record.riverIdCells = &rivers;
    record.rainSensitivity = 0.8f;
    // These three shares add up to 0.9, which leaves 0.1 as Loss and explains the factor 0.9 in
    // the expected GrossEmissionWater.
    record.waterShare = 0.1f;
    record.surfaceShare = 0.3f;
    record.drainShare = 0.5f;
    record.rainProportion = 0.4f;
    record.sewerSystemLoss = 0.05f;
    record.privateDrainLoss = 0.1f;
    record.iwwtShare = 0.3f;
    record.iwwtEfficiency = 0.7f;
  }

  std::unique_ptr<Grid<float>> gross, wasteConnected, rainConnected, gully, runoff;
  std::unique_ptr<Grid<int>> wasteMask, rainMask, links;
  // Two river ids share one cell, so their runoff has to be added there and not overwritten.
  std::map<int, GridLocation> rivers{{3, GridLocation(1, 0)}, {4, GridLocation(1, 0)}};
  Network waste{true};
  Network rain{false};
  quasko::ModelInput<int, float> record;
};

// The dense passes and the general cell-by-cell paths must give the same
// results: runs on dense and on sparse inputs, with every output asked dense
// or sparse, agree cell by cell.
TEST(ModelRun, SameResultsWhateverTheKindsOfInputsAndOutputs)
{
  RecordingHandler reference;
  {
    Inputs inputs(false);
    reference.defaultKind = 0;
    quasko::RunModel(inputs.record, reference);
  }
  // If these branches gave nothing, the comparisons below would hold between empty outputs and
  // prove little.
  ASSERT_FALSE(reference["SewOverflow"].cells.empty());
  ASSERT_FALSE(reference["WwtpTotal"].cells.empty());
  ASSERT_FALSE(reference["Runoff"].cells.empty());
  ASSERT_FALSE(reference["Drain"].cells.empty());
  ASSERT_FALSE(reference["SewRainOutfall"].cells.empty());
  // No network loses load, so the fates balance the gross emission.
  double gross = 0;
  // Repeats the rule by which Inputs fills the gross emission; the two must change together. The
  // sum is 196, of which 176.4 is expected in GrossEmissionWater.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c)
      if ((r * 5 + c) % 7 != 3)
        gross += 10 + 3 * r + c;
  ExpectBalanced(reference, gross, 0.9 * gross);

  for (bool sparseInputs : {false, true})
    for (int kind : {0, 1})
    {
      SCOPED_TRACE(testing::Message() << "sparse inputs " << sparseInputs << ", outputs of kind " << kind);
      Inputs inputs(sparseInputs);
      RecordingHandler handler;
      handler.defaultKind = kind;
      quasko::RunModel(inputs.record, handler);
      for (const auto& [name, expected] : reference.outputs)
      {
        SCOPED_TRACE(name);
        const auto& actual = handler[name].cells;
        // Equal sizes, together with finding each expected location below, mean that the two
        // outputs have data in exactly the same cells.
        ASSERT_EQ(actual.size(), expected.cells.size());
        for (const auto& [location, value] : expected.cells)
        {
          auto it = actual.find(location);
          ASSERT_NE(it, actual.end()) << location.Row() << "," << location.Column();
          // Compared exactly, not within a tolerance: the different paths must also add up in a
          // way that gives the same floats.
          EXPECT_EQ(it->second, value) << location.Row() << "," << location.Column();
        }
      }
    }
}

// Every input grid must have the gross emission's extent: a larger one would
// be read misaligned, a smaller one would end outside its cells. Each is
// refused before the run starts, whatever branch would meet it first.
TEST(ModelRun, InputGridsOfAnotherExtentAreRefusedBeforeTheRun)
{
  using Record = quasko::ModelInput<int, float>;
  struct Case
  {
    const char* name;
    // Receives a float grid and an int grid of the wrong extent and puts the fitting one in place
    // of a single input.
    std::function<void(Record&, const Grid<float>*, const Grid<int>*)> replace;
  };
  const Case cases[] = {
    {"waste mask", [](Record& r, const Grid<float>*, const Grid<int>* g) { r.wasteMask = g; }},
    {"rain mask", [](Record& r, const Grid<float>*, const Grid<int>* g) { r.rainMask = g; }},
    {"river links", [](Record& r, const Grid<float>*, const Grid<int>* g) { r.riverLinks = g; }},
    {"waste connected fraction",
     [](Record& r, const Grid<float>* g, const Grid<int>*) { r.wasteConnectedFraction = g; }},
    {"rain connected fraction", [](Record& r, const Grid<float>* g, const Grid<int>*) { r.rainConnectedFraction = g; }},
    {"runoff coefficients", [](Record& r, const Grid<float>* g, const Grid<int>*) { r.runoffCoefficients = g; }},
    {"gully holes", [](Record& r, const Grid<float>* g, const Grid<int>*) { r.gullyHoles = g; }},
  };
  // The study area is 3 x 5; one grid is larger, one smaller.
  const std::pair<int, int> extents[] = {{3, 6}, {2, 5}};
  for (const Case& c : cases)
    for (const auto& [rows, columns] : extents)
    {
      SCOPED_TRACE(testing::Message() << c.name << " of " << rows << " x " << columns);
      DenseGrid<float> fractions(rows, columns, -1.0f);
      DenseGrid<int> ids(rows, columns, -1);
      for (int r = 0; r < rows; ++r)
        for (int col = 0; col < columns; ++col)
        {
          // Data in every cell, so that a run which got past the check would really use the grid
          // instead of skipping it as empty.
          fractions.Set(GridLocation(r, col), 0.5f);
          ids.Set(GridLocation(r, col), 5);
        }
      Inputs inputs(false);
      c.replace(inputs.record, &fractions, &ids);
      EXPECT_THROW(quasko::CheckModelInput(inputs.record), quasko::InvalidSizeException);
      RecordingHandler handler;
      EXPECT_THROW(quasko::RunModel(inputs.record, handler), quasko::InvalidSizeException);
      EXPECT_TRUE(handler.calls.empty()) << "an output was delivered before the check";
    }
}

TEST(ModelRun, RunsOnTwoThreadsDoNotInterfere)
{
  auto run = [](float share, double* net) {
    for (int i = 0; i < 50; ++i)
    {
      // Study and handler belong to one run, so the threads could only disturb each other through
      // state kept inside the model.
      Study study;
      study.WithMasks();
      study.record.drainShare = share;
      study.record.waterShare = 1 - share;
      study.record.overflowFraction = 0.5f;
      RecordingHandler handler;
      quasko::RunModel(study.record, handler);
      *net = handler["NetEmission"].Sum();
    }
  };
  // Each thread writes its own variable, and both are read only after the joins. One thread sends
  // everything through the drains and the other straight to water; as neither loses load, both
  // arrive at 300.
  double first = 0, second = 0;
  std::thread a(run, 1.0f, &first);
  std::thread b(run, 0.0f, &second);
  a.join();
  b.join();
  EXPECT_NEAR(first, 300, 1e-3);
  EXPECT_NEAR(second, 300, 1e-3);
}

} // namespace

// The document's output handler: which output each operation keeps, the kind
// each query answers before and after a copy is kept, the kinds across two
// real runs, and point emissions added into the kept copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"
#include "modelcore/modelinput.h"
#include "modelcore/modelrun.h"
#include "modelcore/sparsegrid.h"
#include "project/modeloutputhandler.h"

namespace
{

using Handler = QuaskoModelOutputHandler;
using quasko::GridLocation;

// Ties an output's number to the handler's setter and grid type query for it, so that the tests
// can run the same checks over the outputs in a loop.
struct Output
{
  const char* name;
  int number;
  void (Handler::*set)(quasko::Grid<float>*, const std::string&, const std::string&);
  int (Handler::*query)();
};

// Built once from the macro list, so an output added there joins the loops without a change here.
// Gross emission is not in it, which leaves the numbers 2 to 27.
const std::vector<Output>& AllOutputs()
{
  static const std::vector<Output> outputs = {
#define ONE(Name) {#Name, k##Name##Output, &Handler::Set##Name, &Handler::Get##Name##GridType},
    QUASKO_MODEL_OUTPUTS(ONE)
#undef ONE
  };
  return outputs;
}

// Each cell is set, so the no-data value -1 does not show unless the value itself is -1.
std::unique_ptr<quasko::Grid<float>> Dense(float value, int rows = 2, int columns = 2)
{
  auto grid = std::make_unique<quasko::DenseGrid<float>>(rows, columns, -1.0f);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      grid->Set(GridLocation(r, c), value);
  return grid;
}

std::unique_ptr<quasko::Grid<float>> SparseEmpty()
{
  return std::make_unique<quasko::SparseGrid<float>>(2, 2, -1.0f);
}

// The output must have been kept: GetKeptGrid gives null for one that was not, or that was cleared
// or released.
float At(const Handler& handler, int output, int row = 0, int column = 0)
{
  return handler.GetKeptGrid(output)->Get(GridLocation(row, column));
}

} // namespace

TEST(ModelOutputHandler, EachOperationKeepsItsOwnOutputAndDefaultsByGroup)
{
  // Outputs that default to sparse whatever the source's kind: the sewer
  // system, drain and sewer leakage, and the sewer and plant discharges.
  const std::set<int> sparse = {5, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  Handler handler;
  ASSERT_EQ(AllOutputs().size(), 26u);
  std::set<int> numbers;
  for (const Output& output : AllOutputs())
  {
    SCOPED_TRACE(output.name);
    numbers.insert(output.number);
    // Nothing is kept yet, so the answer is the output's default: 1 for sparse, 0 for dense.
    EXPECT_EQ((handler.*output.query)(), sparse.count(output.number) ? 1 : 0);
  }
  EXPECT_EQ(numbers.size(), 26u);
  EXPECT_EQ(*numbers.begin(), 2);

  // A sparse source type makes the other outputs default to sparse too.
  handler.SetGridType(1);
  for (const Output& output : AllOutputs())
    EXPECT_EQ((handler.*output.query)(), 1) << output.name;
  EXPECT_THROW(handler.SetGridType(2), quasko::UnknownGridTypeException);
  // The refused type leaves the earlier one in place.
  EXPECT_EQ(handler.GetGridType(), 1);

  // Each operation fills its own number and no other.
  for (const Output& output : AllOutputs())
  {
    SCOPED_TRACE(output.name);
    // The cells hold the output's own number, so a setter that filled another output's slot would
    // be noticed.
    auto grid = Dense(static_cast<float>(output.number));
    (handler.*output.set)(grid.get(), "source", "substance");
    grid.reset(); // the run deletes what it handed over
    ASSERT_NE(handler.GetKeptGrid(output.number), nullptr);
    EXPECT_EQ(At(handler, output.number), output.number);
    EXPECT_EQ((handler.*output.query)(), 0) << "the kept dense copy wins over the default";
  }
  // Number 1 is gross emission, which has no setter here.
  EXPECT_EQ(handler.GetKeptGrid(1), nullptr);
  EXPECT_EQ(handler.GetSourceName(), "source");

  handler.Clear();
  EXPECT_EQ(handler.GetKeptGrid(27), nullptr);
  EXPECT_EQ(handler.GetSubstanceName(), "");
}

TEST(ModelOutputHandler, KeptCopyDecidesItsQueryAlone)
{
  Handler handler;
  auto empty = SparseEmpty();
  handler.SetLoss(empty.get(), "s", "x");
  EXPECT_EQ(handler.GetLossGridType(), 1) << "an output once empty stays sparse";

  auto treated = Dense(1.0f);
  // Two outputs of the same plant get different kinds, to show that one does not decide the
  // other's answer.
  handler.SetWwtpUntreated(empty.get(), "s", "x");
  handler.SetWwtpTreated(treated.get(), "s", "x");
  EXPECT_EQ(handler.GetWwtpTreatedGridType(), 0);
  EXPECT_EQ(handler.GetWwtpUntreatedGridType(), 1);

  // The second grid replaces the first copy.
  auto second = Dense(7.0f);
  handler.SetWwtpTreated(second.get(), "s2", "y");
  EXPECT_EQ(At(handler, 18), 7.0f);
  EXPECT_EQ(handler.GetSourceName(), "s2");
}

TEST(ModelOutputHandler, KindsCarryOverFromOneRunToTheNext)
{
  // Half of the emission goes to water, so the 8 of the first run becomes 4 there, and the 2 of
  // the second becomes 1.
  quasko::ModelInput<int, float> record;
  record.waterShare = 0.5f;
  record.surfaceShare = 0.25f;
  record.drainShare = 0.25f;
  Handler handler;

  auto dense = Dense(8.0f);
  record.grossEmission = dense.get();
  quasko::RunModel(record, handler);
  EXPECT_EQ(handler.GetKeptGrid(kWaterNetworkOutput)->Kind(), 0);
  EXPECT_EQ(At(handler, kWaterNetworkOutput), 4.0f);
  EXPECT_EQ(handler.GetKeptGrid(kSewerSystemOutput)->Kind(), 1);

  // A sparse source: outputs kept dense stay dense, also when the copies
  // were let go after they were written.
  handler.ReleaseKeptGrids();
  // The grids are gone, but the handler still remembers the kind of each output for the next run.
  EXPECT_EQ(handler.GetKeptGrid(kWaterNetworkOutput), nullptr);
  quasko::SparseGrid<float> sparse(2, 2, -1.0f);
  sparse.Set(GridLocation(1, 1), 2.0f);
  record.grossEmission = &sparse;
  // By its source type the second run would default to sparse; the kind remembered from the first
  // run wins.
  handler.SetGridType(1);
  quasko::RunModel(record, handler);
  EXPECT_EQ(handler.GetKeptGrid(kWaterNetworkOutput)->Kind(), 0);
  EXPECT_EQ(At(handler, kWaterNetworkOutput, 1, 1), 1.0f);
  // A cell without data in the source stays without data in the output, even though the output is
  // dense.
  EXPECT_EQ(At(handler, kWaterNetworkOutput, 0, 0), -1.0f);
}

TEST(ModelOutputHandler, AResultHandedOverIsKeptItselfNotCopied)
{
  Handler handler;
  auto grid = Dense(3.0f);
  // Taken before the move, which empties the unique_ptr; the address is only compared.
  const quasko::Grid<float>* handed = grid.get();
  // The setter is named through the base class of the handler. Ownership passes with the call, so
  // no copy is needed.
  handler.HandOver(&quasko::ModelOutputHandler<float>::SetRunoff, std::move(grid), "s", "x");
  EXPECT_EQ(handler.GetKeptGrid(kRunoffOutput), handed);
  EXPECT_EQ(handler.GetSourceName(), "s");
  EXPECT_EQ(handler.GetSubstanceName(), "x");
}

TEST(ModelOutputHandler, PointEmissionsAddIntoKeptCopies)
{
  // The outputs that gain the full point emission when the leakage share is 0.
  const std::vector<int> added = {27, 24, 22, 6, 3};
  Handler handler;
  for (const Output& output : AllOutputs())
  {
    auto grid = Dense(10.0f);
    (handler.*output.set)(grid.get(), "s", "x");
  }
  auto point = Dense(2.0f);

  // With a share of 0 the five listed outputs go from 10 to 12 and the others stay at 10.
  handler.AddToKeptGrids(*point, 0.0f);
  for (const Output& output : AllOutputs())
  {
    const bool gains = std::count(added.begin(), added.end(), output.number) != 0;
    EXPECT_EQ(At(handler, output.number), gains ? 12.0f : 10.0f) << output.name;
  }

  // Adds on top of the first call. Leakage gets 10 + 0.5 * 2 = 11, outputs 6 and 3 get 12 + 1.5 *
  // 2 = 15, and net emission gets the plain 12 + 2 = 14.
  handler.AddToKeptGrids(*point, 0.5f);
  EXPECT_EQ(At(handler, 21), 11.0f) << "leakage gains half";
  EXPECT_EQ(At(handler, 6), 15.0f) << "private drain gains one and a half";
  EXPECT_EQ(At(handler, 3), 15.0f);
  EXPECT_EQ(At(handler, 27), 14.0f);
  EXPECT_EQ(At(handler, 2), 10.0f);

  // A 3 x 3 grid does not fit the kept 2 x 2 copies and is refused with an exception.
  auto wrongSize = Dense(1.0f, 3, 3);
  EXPECT_THROW(handler.AddToKeptGrids(*wrongSize, 0.0f), quasko::InvalidSizeException);
}

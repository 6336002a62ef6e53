/*
 * Checks the arithmetic on whole grids: adding, summing under a mask or by zone, multiplying and
 * scaling, and then the mapping from coordinates to cells. Most tests build one-row or two-row
 * grids from a list of cell values, run the operation for dense and sparse storage, and compare
 * the complete result. The operands often have different nodata values, so that an operation which
 * mixes them up gives wrong numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gridtesting.h"
#include "modelcore/gridarithmetic.h"

using quasko::DenseGrid;
using quasko::Grid;
using quasko::GridLocation;
using quasko::SparseGrid;
using quasko_test::AllCells;
using quasko_test::MakeGrid;

namespace
{

// Tests loop over these because a result must not depend on how the cells are stored.
const int kKinds[] = {quasko::kDenseGrid, quasko::kSparseGrid};

TEST(AddGridTo, AddsIntoDataCellsAndFillsCellsWithoutData)
{
  for (int sourceKind : kKinds)
  {
    for (int targetKind : kKinds)
    {
      SCOPED_TRACE(testing::Message() << sourceKind << " into " << targetKind);
      // Source nodata is 0, target nodata is -1. The four cells give 2 (not -1 + 2 = 1), 2 + 3 =
      // 5, 3 left alone by a source cell without data, and 1 + 0 = 1, where the target's 0 is
      // data.
      auto source = MakeGrid<float>(sourceKind, 1, 4, 0.0f, {2, 2, 0, 1});
      auto target = MakeGrid<float>(targetKind, 1, 4, -1.0f, {-1, 3, 3, 0});
      auto iterator = target->CreateIterator();
      auto otherModifier = target->CreateModifier();
      quasko::AddGridTo(*source, *target);
      EXPECT_EQ(AllCells(*target), (std::vector<float>{2, 5, 3, 1}));
      // Adding acts on cursors like a write through a modifier: iterators end, other modifiers
      // stay valid.
      EXPECT_FALSE(iterator->IsValid());
      EXPECT_TRUE(otherModifier->IsValid());
    }
  }
}

TEST(AddGridTo, RefusesBadArgumentsBeforeChangingAnything)
{
  auto source = MakeGrid<float>(quasko::kDenseGrid, 3, 4, 0.0f, std::vector<float>(12, 1.0f));
  // 4 x 3 has the same twelve cells as 3 x 4, so comparing cell counts would not be enough to
  // refuse it.
  DenseGrid<float> wrongShape(4, 3, 0.0f);
  EXPECT_THROW(quasko::AddGridTo(*source, wrongShape), quasko::InvalidSizeException);
  EXPECT_EQ(AllCells(wrongShape), std::vector<float>(12, 0.0f));
  // One grid as both: nothing added at all, not just its first cell.
  EXPECT_THROW(quasko::AddGridTo(*source, *source), quasko::InvalidIteratorException);
  // An addition that had started before the refusal would leave a 2 in the first cell.
  EXPECT_EQ(AllCells(*source), std::vector<float>(12, 1.0f));
}

TEST(GridSums, WholeGridMaskAndZones)
{
  for (int kind : kKinds)
  {
    SCOPED_TRACE(kind);
    // The third cell equals nodata and is left out: 1 + 2 + 4 + 8 + 16 = 31.
    auto values = MakeGrid<float>(kind, 2, 3, -1.0f, {1, 2, -1, 4, 8, 16});
    EXPECT_DOUBLE_EQ(quasko::SumGrid(*values), 31.0);
    EXPECT_DOUBLE_EQ(quasko::SumGrid(SparseGrid<float>(2, 2, 0.0f)), 0.0);

    // Mask nodata 0; -5 is data for the mask grid, but a caller may also ask
    // to leave out another value.
    auto mask = MakeGrid<int>(kind, 2, 3, 0, {1, 0, 1, -5, 0, 2});
    // The mask also selects the third cell, but that one has no value to add.
    EXPECT_DOUBLE_EQ(quasko::SumWithinMask(*mask, *values, 0), 1 + 4 + 16);
    // Only -5 is left out now, so cells where the mask holds its own nodata 0 count: 2 and 8 come
    // in, 4 drops out.
    EXPECT_DOUBLE_EQ(quasko::SumWithinMask(*mask, *values, -5), 1 + 2 + 8 + 16);

    auto zones = MakeGrid<int>(kind, 2, 3, 0, {1, 1, 2, 2, 0, 3});
    // Zone 2 is listed twice but summed once, giving 4 from its one cell with a value. Zone 7 has
    // no cells and still gets an entry of 0.
    const auto sums = quasko::ZonalSums(*values, *zones, {1, 2, 7, 2, 0});
    const std::map<int, double> expected = {{0, 8}, {1, 3}, {2, 4}, {7, 0}};
    EXPECT_EQ(sums, expected); // zone 3 is not listed; 0 is the zones' nodata
    EXPECT_THROW(quasko::ZonalSums(*values, DenseGrid<int>(3, 2, 0), {1}), quasko::InvalidSizeException);
    EXPECT_THROW(quasko::SumWithinMask(DenseGrid<int>(2, 2, 0), *values, 0), quasko::InvalidSizeException);
  }
}

TEST(MultiplyGrids, ProductWhereBothHoldDataInTheSparseKind)
{
  struct Case
  {
    int aKind, bKind, resultKind;
    float resultNoData;
  };
  // The result is sparse as soon as one operand is. It takes its nodata from the first operand,
  // except when only the second is sparse; then it takes the second's.
  const Case cases[] = {{0, 0, 0, -1.0f}, {1, 0, 1, -1.0f}, {0, 1, 1, 0.0f}, {1, 1, 1, -1.0f}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.aKind << " x " << c.bKind);
    // By cell: 2 * 5 = 10, no data in a, no data in b, 4 * 0.5 = 2.
    auto a = MakeGrid<float>(c.aKind, 1, 4, -1.0f, {2, -1, 3, 4});
    auto b = MakeGrid<float>(c.bKind, 1, 4, 0.0f, {5, 6, 0, 0.5f});
    auto product = quasko::MultiplyGrids(*a, *b);
    EXPECT_EQ(product->Kind(), c.resultKind);
    EXPECT_EQ(product->NoData(), c.resultNoData);
    const float nd = c.resultNoData;
    EXPECT_EQ(AllCells(*product), (std::vector<float>{10, nd, nd, 2}));
  }
  EXPECT_THROW(quasko::MultiplyGrids(DenseGrid<float>(1, 2, 0), DenseGrid<float>(2, 1, 0)),
               quasko::InvalidSizeException);
}

TEST(ScaleGridToTotal, SharesTheTotalInProportion)
{
  for (int kind : kKinds)
  {
    SCOPED_TRACE(kind);
    // The data cells sum to 4, so a total of 8 doubles them: 1 becomes 2 and 3 becomes 6. The
    // nodata -1 is neither summed nor scaled.
    auto grid = MakeGrid<float>(kind, 1, 3, -1.0f, {1, -1, 3});
    auto scaled = quasko::ScaleGridToTotal(*grid, 8.0f);
    EXPECT_EQ(scaled->Kind(), kind);
    EXPECT_EQ(AllCells(*scaled), (std::vector<float>{2, -1, 6}));
    EXPECT_EQ(AllCells(*grid), (std::vector<float>{1, -1, 3}));

    // Nothing to share by: zeros, never NaN or infinity.
    auto zeros = MakeGrid<float>(kind, 1, 3, -1.0f, {0, -1, 0});
    // The cells sum to 0, so plain division would give 0 / 0 and 8 / 0. With a total of 8 the
    // result therefore does not add up to the total.
    for (float total : {0.0f, 8.0f})
    {
      auto result = quasko::ScaleGridToTotal(*zeros, total);
      EXPECT_EQ(AllCells(*result), (std::vector<float>{0, -1, 0})) << total;
    }
  }
}

TEST(GeoGrid, ToLocationFollowsTheCellBorders)
{
  // Five rows and four columns of size 10 cover x from 0 to 40 and y from 0 to 50. Row 0 is at the
  // top, so rows count down from y = 50.
  DenseGrid<float> grid(5, 4, 0.0f);
  const quasko::GeoGrid geo(&grid, 0.0f, 0.0f, 10.0f);
  EXPECT_EQ(geo.ToLocation(0, 50), GridLocation(0, 0));
  EXPECT_EQ(geo.ToLocation(39.9f, 0.1f), GridLocation(4, 3));
  // A point on a border belongs to the cell to its right and below, here column 10 / 10 = 1 and
  // row (50 - 40) / 10 = 1.
  EXPECT_EQ(geo.ToLocation(10, 40), GridLocation(1, 1));
  // By the same rule the right edge x = 40 and the bottom edge y = 0 are already outside. NaN
  // needs its own cases because comparisons such as x < 0 and x >= 40 are both false for it.
  const float outside[][2] = {{40, 10}, {5, 0}, {-0.1f, 10}, {5, 50.1f}, {NAN, 10}, {5, NAN}};
  for (const auto& point : outside)
  {
    EXPECT_THROW(geo.ToLocation(point[0], point[1]), quasko::IndexOutOfBoundsException) << point[0] << "," << point[1];
  }
  // Cutting off the fraction would give 0 here; Floor must go down for negative values too.
  EXPECT_EQ(quasko::Floor(-0.5f), -1.0f);
  EXPECT_EQ(quasko::Ceil(0.25f), 1.0f);
}

} // namespace

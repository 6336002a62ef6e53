/*
 * Checks the functions that split, mask, filter, route, convert and scale a grid against small
 * tables worked out by hand. A test builds its inputs with MakeGrid, runs the operation and
 * flattens the result row by row with AllCells, so a whole result is compared at once. The bodies
 * loop over kKinds because a result is expected in the kind of its source grid unless another kind
 * is asked for. Bad inputs must end in one particular exception type.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "gridtesting.h"
#include "modelcore/gridoperations.h"

using quasko::DenseGrid;
using quasko::GridLocation;
using quasko::SparseGrid;
using quasko_test::AllCells;
using quasko_test::MakeGrid;

namespace
{

const int kKinds[] = {quasko::kDenseGrid, quasko::kSparseGrid};
// Marks a cell without data in the tables below. It differs from 0 on purpose: a 0 in an expected
// result is a real value, not a gap.
const float N = -1.0f;

TEST(SplitGrid, OneResultPerFraction)
{
  for (int kind : kKinds)
  {
    SCOPED_TRACE(kind);
    auto grid = MakeGrid<float>(kind, 1, 3, N, {4, N, 2});
    auto parts = quasko::SplitGrid(*grid, {0.25f, 0.0f});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->Kind(), kind);
    EXPECT_EQ(AllCells(*parts[0]), (std::vector<float>{1, N, 0.5f}));
    // A fraction of 0 turns 4 and 2 into stored zeros; only the cell that had no data stays
    // without.
    EXPECT_EQ(AllCells(*parts[1]), (std::vector<float>{0, N, 0}));
    auto empty = quasko::SplitGrid(*MakeGrid<float>(kind, 1, 2, N, {N, N}), {0.5f});
    EXPECT_FALSE(empty[0]->CreateIterator()->HasNext());
  }
}

TEST(SplitByFractionGrid, PartAndRemainder)
{
  for (int kind : kKinds)
  {
    SCOPED_TRACE(kind);
    auto grid = MakeGrid<float>(kind, 1, 5, N, {8, 8, 8, N, 8});
    // The fraction grid has its own nodata, -9. In column 2 it counts as fraction 0, so the first
    // part gets 0 and the remainder all 8. The 0.5 in column 3 has no effect, as the source has no
    // data there.
    auto fractions = MakeGrid<float>(quasko::kDenseGrid, 1, 5, -9.0f, {0.25f, 1, -9, 0.5f, 0});
    auto parts = quasko::SplitByFractionGrid(*grid, *fractions);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->Kind(), kind);
    EXPECT_EQ(AllCells(*parts[0]), (std::vector<float>{2, 8, 0, N, 0}));
    EXPECT_EQ(AllCells(*parts[1]), (std::vector<float>{6, 0, 8, N, 8}));

    // The literal rounds to the next float above 1, so the upper bound is tested without any
    // tolerance.
    fractions->Set(GridLocation(0, 4), 1.0000001f);
    EXPECT_THROW(quasko::SplitByFractionGrid(*grid, *fractions), quasko::InvalidValueException);
    fractions->Set(GridLocation(0, 4), -0.0001f);
    EXPECT_THROW(quasko::SplitByFractionGrid(*grid, *fractions), quasko::InvalidValueException);
    // No extent check, but a read outside the fraction grid fails.
    EXPECT_THROW(quasko::SplitByFractionGrid(*grid, DenseGrid<float>(1, 4, 0.5f)), quasko::IndexOutOfBoundsException);
  }
}

TEST(MaskAndFilter, KeepCellsByTheOtherGrid)
{
  for (int kind : kKinds)
  {
    SCOPED_TRACE(kind);
    auto grid = MakeGrid<float>(kind, 1, 5, N, {1, 2, N, 4, 5});
    // The mask's nodata is 0, so columns 0, 2 and 4 are inside. Column 2 still yields no data,
    // because the source grid has none to keep.
    auto mask = MakeGrid<int>(quasko::kSparseGrid, 1, 5, 0, {7, 0, 7, 0, 3});
    auto inside = quasko::InsideMask(*mask, *grid);
    auto outside = quasko::OutsideMask(*grid, *mask);
    EXPECT_EQ(inside->Kind(), kind);
    EXPECT_EQ(AllCells(*inside), (std::vector<float>{1, N, N, N, 5}));
    EXPECT_EQ(AllCells(*outside), (std::vector<float>{N, 2, N, 4, N}));

    auto ints = quasko::FilterByIntGrid(*grid, *mask, [](int v) { return v == 7; });
    EXPECT_EQ(AllCells(*ints), (std::vector<float>{1, N, N, N, N}));
    auto other = MakeGrid<float>(quasko::kDenseGrid, 1, 5, 0.0f, {0, 0.5f, 1, 0, 2});
    auto floats = quasko::FilterByFloatGrid(*grid, *other, [](float v) { return v != 0.0f; });
    EXPECT_EQ(AllCells(*floats), (std::vector<float>{N, 2, N, N, 5}));

    DenseGrid<int> narrow(1, 4, 0);
    EXPECT_THROW(quasko::InsideMask(narrow, *grid), quasko::InvalidSizeException);
    EXPECT_THROW(quasko::OutsideMask(*grid, narrow), quasko::InvalidSizeException);
    EXPECT_THROW(quasko::FilterByIntGrid(*grid, narrow, [](int) { return true; }), quasko::InvalidSizeException);
  }
}

TEST(RouteToRiverCells, SumsEachIdsCellsAtItsRiverCell)
{
  for (int kind : kKinds)
  {
    SCOPED_TRACE(kind);
    auto grid = MakeGrid<float>(kind, 2, 3, N, {1, 2, N, 4, 8, 16});
    auto links = MakeGrid<int>(quasko::kDenseGrid, 2, 3, 0, {5, 5, 0, 6, 5, 6});
    // Id 5 collects 1 + 2 + 8 = 11 at (1, 2) and id 6 collects 4 + 16 = 20 at (0, 0). Cell (0, 2)
    // has no id, which is accepted because it has no data either.
    const std::map<int, GridLocation> riverCells = {{5, {1, 2}}, {6, {0, 0}}};
    auto routed = quasko::RouteToRiverCells(*links, riverCells, *grid);
    EXPECT_EQ(routed->Kind(), kind);
    EXPECT_EQ(AllCells(*routed), (std::vector<float>{20, N, N, N, N, 11}));

    EXPECT_THROW(quasko::RouteToRiverCells(*links, {{5, {1, 2}}}, *grid), quasko::InvalidIdException);
    links->Set(GridLocation(1, 0), 0); // data cell without a river id
    EXPECT_THROW(quasko::RouteToRiverCells(*links, riverCells, *grid), quasko::NoIdException);
    links->Set(GridLocation(1, 0), 6);
    // The link was put back to 6 just before, so the only thing wrong is a river cell in row 2 of
    // a two-row grid.
    EXPECT_THROW(quasko::RouteToRiverCells(*links, {{5, {1, 2}}, {6, {2, 0}}}, *grid),
                 quasko::IndexOutOfBoundsException);
    // 3 x 2 holds as many cells as 2 x 3, so comparing cell counts would not be enough to refuse
    // it.
    EXPECT_THROW(quasko::RouteToRiverCells(DenseGrid<int>(3, 2, 0), riverCells, *grid), quasko::InvalidSizeException);
  }
}

TEST(GridKinds, ConvertEmptyAndScale)
{
  const std::vector<float> cells = {1, N, 3, N};
  for (int from : kKinds)
  {
    auto grid = MakeGrid<float>(from, 2, 2, N, cells);
    for (int to : kKinds)
    {
      SCOPED_TRACE(testing::Message() << from << " to " << to);
      auto converted = quasko::ConvertGrid(*grid, to);
      EXPECT_EQ(converted->Kind(), to);
      EXPECT_EQ(converted->NoData(), N);
      EXPECT_EQ(AllCells(*converted), cells);
      auto empty = quasko::NewEmptyGridLike(*grid, to);
      EXPECT_EQ(empty->Kind(), to);
      EXPECT_EQ(AllCells(*empty), std::vector<float>(4, N));
    }
    auto scaled = quasko::ScaleGrid(*grid, 2.5f);
    EXPECT_EQ(scaled->Kind(), from);
    EXPECT_EQ(AllCells(*scaled), (std::vector<float>{2.5f, N, 7.5f, N}));

    SparseGrid<float> copy(*grid);
    EXPECT_EQ(copy.NoData(), N);
    // Cells without data take no storage in the sparse copy, whichever kind it was made from.
    EXPECT_EQ(copy.StoredCellCount(), 2u);
    EXPECT_EQ(AllCells(copy), cells);
  }
  auto grid = MakeGrid<float>(quasko::kDenseGrid, 1, 2, N, {1, 2});
  EXPECT_THROW(quasko::ConvertGrid(*grid, 2), quasko::UnknownGridTypeException);
  EXPECT_THROW(quasko::NewEmptyGridLike(*grid, 2), quasko::UnknownGridTypeException);
}

} // namespace

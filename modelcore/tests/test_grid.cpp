/*
 * Checks what dense and sparse grids have in common behind the Grid interface, then how the sparse
 * kind stores its cells. The shared tests run one body over both kinds and watch cursors, that is
 * iterators and modifiers, made before a write: a direct write on the grid ends their validity, a
 * refused one does not. The sparse tests read the stored rows themselves, because Get cannot tell
 * a cell stored as nodata from one not stored.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "modelcore/densegrid.h"
#include "modelcore/sparsegrid.h"

using quasko::DenseGrid;
using quasko::Grid;
using quasko::GridLocation;
using quasko::SparseGrid;

namespace
{

// Both kinds behind the interface, for tests that hold for either.
std::vector<std::unique_ptr<Grid<float>>> BothKinds(int rows, int columns, float nodata)
{
  std::vector<std::unique_ptr<Grid<float>>> grids;
  grids.push_back(std::make_unique<DenseGrid<float>>(rows, columns, nodata));
  grids.push_back(std::make_unique<SparseGrid<float>>(rows, columns, nodata));
  return grids;
}

// Rows ascend and are not empty, columns ascend inside the extent, no stored
// value equals nodata.
template <class T>
void ExpectSparseInvariants(const SparseGrid<T>& grid)
{
  // Starting at -1 lets row 0 pass the strict comparison, while a negative or repeated index fails
  // it.
  int previousRow = -1;
  for (const auto& row : grid.StoredRows())
  {
    EXPECT_GT(row.index, previousRow);
    EXPECT_LT(row.index, grid.Rows());
    EXPECT_FALSE(row.elements.empty());
    // Columns start again in each row, so this must be reset here and not carried over from the
    // row before.
    int previousColumn = -1;
    for (const auto& element : row.elements)
    {
      EXPECT_GT(element.column, previousColumn);
      EXPECT_LT(element.column, grid.Columns());
      EXPECT_NE(element.value, grid.NoData());
      previousColumn = element.column;
    }
    previousRow = row.index;
  }
}

TEST(GridLocation, OrdersRowMajor)
{
  // The column only counts between equal rows: (0, 5) comes before (1, 0) although 5 is greater
  // than 0.
  EXPECT_LT(GridLocation(0, 5), GridLocation(1, 0));
  EXPECT_LT(GridLocation(1, 2), GridLocation(1, 3));
  // Equal locations are not less than each other, as sorted containers and algorithms require of
  // an ordering.
  EXPECT_FALSE(GridLocation(1, 3) < GridLocation(1, 3));
  // Locations outside a grid can still be built and compared; the range is checked when a grid is
  // accessed with them.
  EXPECT_LT(GridLocation(-1, -1), GridLocation(0, 0));
  EXPECT_EQ(GridLocation(2, 3), GridLocation(2, 3));
  EXPECT_NE(GridLocation(2, 3), GridLocation(3, 2));
}

TEST(Grid, NewGridHasNoDataAndReportsItsFields)
{
  for (auto& grid : BothKinds(3, 4, -9999.0f))
  {
    SCOPED_TRACE(grid->Kind());
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->Columns(), 4);
    EXPECT_EQ(grid->NoData(), -9999.0f);
    // Reading a cell without data is no error and gives the nodata value.
    EXPECT_EQ(grid->Get(GridLocation(2, 3)), -9999.0f);
    EXPECT_FALSE(grid->CreateIterator()->HasNext());
  }
  EXPECT_EQ(DenseGrid<short>(1, 1, 7).Kind(), quasko::kDenseGrid);
  EXPECT_EQ(SparseGrid<int>(1, 1, 7).Kind(), quasko::kSparseGrid);
}

TEST(Grid, LocationsOutsideThrowAndChangeNothing)
{
  // Each side is crossed on its own, then both at once. Row and column need separate checks: with
  // 4 columns, (0, 4) would be flat index 0 * 4 + 4 = 4, which is the valid cell (1, 0).
  const std::vector<GridLocation> outside = {{-1, 0}, {3, 0}, {0, 4}, {0, -1}, {3, 4}};
  for (auto& grid : BothKinds(3, 4, 0.0f))
  {
    SCOPED_TRACE(grid->Kind());
    grid->Set(GridLocation(2, 3), 5.0f); // the last cell is inside
    EXPECT_EQ(grid->Get(GridLocation(2, 3)), 5.0f);
    auto iterator = grid->CreateIterator();
    auto modifier = grid->CreateModifier();
    for (const GridLocation& location : outside)
    {
      SCOPED_TRACE(testing::Message() << location.Row() << "," << location.Column());
      EXPECT_THROW(grid->Get(location), quasko::IndexOutOfBoundsException);
      EXPECT_THROW(grid->Set(location, 1.0f), quasko::IndexOutOfBoundsException);
      EXPECT_THROW(grid->SetNoData(location), quasko::IndexOutOfBoundsException);
    }
    // A refused write must throw before it invalidates cursors, so both are still usable after
    // fifteen failed calls.
    EXPECT_TRUE(iterator->IsValid());
    EXPECT_TRUE(modifier->IsValid());
    EXPECT_EQ(grid->Get(GridLocation(2, 3)), 5.0f);
  }
}

TEST(Grid, EveryDirectWriteInvalidatesEveryCursor)
{
  // Including writes that change nothing: the same value again, or nodata
  // where a sparse grid stores nothing.
  struct Case
  {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*write)(Grid<float>&);
  };
  const Case cases[] = {
    {"new value", [](Grid<float>& g) { g.Set(GridLocation(1, 1), 2.0f); }},
    {"same value", [](Grid<float>& g) { g.Set(GridLocation(0, 0), 1.0f); }},
    {"nodata where none stored", [](Grid<float>& g) { g.SetNoData(GridLocation(2, 2)); }},
    {"Set with nodata", [](Grid<float>& g) { g.Set(GridLocation(0, 0), g.NoData()); }},
  };
  for (const Case& c : cases)
  {
    for (auto& grid : BothKinds(3, 3, -1.0f))
    {
      SCOPED_TRACE(testing::Message() << c.name << ", kind " << grid->Kind());
      // Has to come before the cursors are made, as it is a direct write itself. It also gives the
      // iterator a cell to visit.
      grid->Set(GridLocation(0, 0), 1.0f);
      auto iterator = grid->CreateIterator();
      auto modifier = grid->CreateModifier();
      c.write(*grid);
      EXPECT_FALSE(iterator->IsValid());
      EXPECT_FALSE(modifier->IsValid());
      // In the last case the only data cell has just been removed, and the answer is still true.
      // So HasNext on an invalid iterator says nothing about the grid as it is now; ask IsValid
      // first.
      EXPECT_TRUE(iterator->HasNext()); // still answers
      EXPECT_THROW(iterator->Next(), quasko::InvalidIteratorException);
      EXPECT_THROW(modifier->Get(GridLocation(1, 1)), quasko::InvalidModifierException);
      EXPECT_THROW(modifier->Set(GridLocation(1, 1), 3.0f), quasko::InvalidModifierException);
    }
  }
}

TEST(Grid, DestroyingTheGridInvalidatesLiveCursors)
{
  for (auto& grid : BothKinds(2, 2, 0.0f))
  {
    grid->Set(GridLocation(1, 1), 4.0f);
    auto iterator = grid->CreateIterator();
    auto modifier = grid->CreateModifier();
    auto destroyedFirst = grid->CreateIterator();
    destroyedFirst.reset(); // unregisters while the grid lives
    grid.reset();
    // The grid is gone here, so these answers have to come from the cursors alone, and access must
    // throw instead of reaching for cells.
    EXPECT_FALSE(iterator->IsValid());
    EXPECT_FALSE(modifier->IsValid());
    EXPECT_THROW(iterator->Next(), quasko::InvalidIteratorException);
    EXPECT_THROW(modifier->Get(GridLocation(0, 0)), quasko::InvalidModifierException);
    // Destroying them now must not touch the freed grid (ASan checks this).
  }
}

TEST(SparseGrid, StoresOnlyDataCellsInRowMajorOrder)
{
  // Nodata is -1 here, so a 0 written to this grid would be a data cell.
  SparseGrid<int> grid(6, 6, -1);
  // Out of order on purpose: rows and columns must still come out ascending.
  const std::vector<std::pair<GridLocation, int>> writes = {{{4, 3}, 1}, {{1, 5}, 2}, {{4, 0}, 3}, {{1, 0}, 4},
                                                            {{4, 5}, 5}, {{0, 2}, 6}, {{4, 3}, 7}};
  for (const auto& [location, value] : writes)
    grid.Set(location, value);
  ExpectSparseInvariants(grid);
  // Seven writes give six cells because (4, 3) is written twice; the later value 7 replaces 1.
  EXPECT_EQ(grid.StoredCellCount(), 6u);
  EXPECT_EQ(grid.Get(GridLocation(4, 3)), 7);
  EXPECT_EQ(grid.Get(GridLocation(4, 4)), -1);

  std::vector<int> rowsStored;
  for (const auto& row : grid.StoredRows())
    rowsStored.push_back(row.index);
  // Row 4 was written first, so rows 1 and 0 had to be inserted ahead of it. Rows 2, 3 and 5 hold
  // no data and do not appear.
  EXPECT_EQ(rowsStored, (std::vector<int>{0, 1, 4}));

  // Writing nodata removes the cell, and the row with its last cell.
  grid.Set(GridLocation(0, 2), -1);
  // Row 1 still holds (1, 5) after this, so of the two rows touched only row 0 disappears.
  grid.SetNoData(GridLocation(1, 0));
  rowsStored.clear();
  for (const auto& row : grid.StoredRows())
    rowsStored.push_back(row.index);
  EXPECT_EQ(rowsStored, (std::vector<int>{1, 4}));
  EXPECT_EQ(grid.Get(GridLocation(0, 2)), -1);
  EXPECT_EQ(grid.Get(GridLocation(1, 5)), 2);
  ExpectSparseInvariants(grid);
}

TEST(SparseGrid, AppendRowRefusesRowsThatBreakTheOrder)
{
  SparseGrid<float> grid(4, 4, 0.0f);
  grid.AppendRow(1, {{0, 1.0f}, {2, 0.0f}, {3, 2.0f}}); // nodata element dropped
  EXPECT_EQ(grid.StoredCellCount(), 2u);
  // Four reasons to refuse a row: index 1 does not come after the last stored row, index 4 is
  // outside the 4 rows, column 1 appears twice, and column 4 is outside the 4 columns.
  EXPECT_THROW(grid.AppendRow(1, {{0, 1.0f}}), quasko::IndexOutOfBoundsException);
  EXPECT_THROW(grid.AppendRow(4, {{0, 1.0f}}), quasko::IndexOutOfBoundsException);
  EXPECT_THROW(grid.AppendRow(2, {{1, 1.0f}, {1, 2.0f}}), quasko::IndexOutOfBoundsException);
  EXPECT_THROW(grid.AppendRow(2, {{4, 1.0f}}), quasko::IndexOutOfBoundsException);
  grid.AppendRow(2, {{0, 0.0f}}); // only nodata: no row
  // Only row 1 is left, which also shows that the refused rows left nothing behind.
  EXPECT_EQ(grid.StoredRows().size(), 1u);
  ExpectSparseInvariants(grid);
}

} // namespace

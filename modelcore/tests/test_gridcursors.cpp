/*
 * Checks the ways of walking a grid in row-major order: iterators that read data cells, modifiers
 * that read and write at or after their cursor, and initializers that build a new grid under a
 * similar rule and hand it over once. The later modifier tests concentrate on the sparse kind,
 * where cells are inserted and removed under a cursor. One of them runs random passes against a
 * dense grid and a cursor kept by the test itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "modelcore/densegrid.h"
#include "modelcore/gridinitializers.h"
#include "modelcore/sparsegrid.h"

using quasko::DenseGrid;
using quasko::Grid;
using quasko::GridLocation;
using quasko::SparseGrid;

namespace
{

using Cells = std::vector<std::pair<GridLocation, float>>;

// Collects the data cells in the order the iterator gives them. Next comes before the first read
// because a new iterator stands before the first cell, not on it.
Cells Visit(const Grid<float>& grid)
{
  Cells cells;
  auto it = grid.CreateIterator();
  while (it->HasNext())
  {
    it->Next();
    cells.emplace_back(it->Location(), it->Value());
  }
  return cells;
}

// Each call makes fresh, empty grids, so what a test writes to one kind cannot affect the other.
std::vector<std::unique_ptr<Grid<float>>> BothKinds(int rows, int columns, float nodata)
{
  std::vector<std::unique_ptr<Grid<float>>> grids;
  grids.push_back(std::make_unique<DenseGrid<float>>(rows, columns, nodata));
  grids.push_back(std::make_unique<SparseGrid<float>>(rows, columns, nodata));
  return grids;
}

TEST(GridIterator, VisitsDataCellsInRowMajorOrder)
{
  for (auto& grid : BothKinds(3, 4, -1.0f))
  {
    SCOPED_TRACE(grid->Kind());
    // The cells are written out of order, so the expected order cannot simply be the order of
    // writing.
    grid->Set(GridLocation(2, 3), 5.0f); // the last cell
    grid->Set(GridLocation(0, 0), 1.0f); // the first cell
    grid->Set(GridLocation(1, 2), 0.0f); // zero is data
    grid->Set(GridLocation(1, 1), 2.0f);
    const Cells expected = {{{0, 0}, 1.0f}, {{1, 1}, 2.0f}, {{1, 2}, 0.0f}, {{2, 3}, 5.0f}};
    EXPECT_EQ(Visit(*grid), expected);
  }
}

TEST(GridIterator, NoCurrentCellThrowsOutOfBounds)
{
  for (auto& grid : BothKinds(2, 2, 0.0f))
  {
    SCOPED_TRACE(grid->Kind());
    // Without a current cell the iterator throws; it does not answer with the nodata value.
    auto empty = grid->CreateIterator();
    EXPECT_FALSE(empty->HasNext());
    EXPECT_THROW(empty->Next(), quasko::IndexOutOfBoundsException);
    EXPECT_THROW(empty->Location(), quasko::IndexOutOfBoundsException);
    EXPECT_THROW(empty->Value(), quasko::IndexOutOfBoundsException);
    empty.reset();

    grid->Set(GridLocation(1, 0), 3.0f);
    auto it = grid->CreateIterator();
    // The grid has data now, but before the first Next there is still no current cell.
    EXPECT_THROW(it->Location(), quasko::IndexOutOfBoundsException);
    it->Next();
    EXPECT_FALSE(it->HasNext());
    // A failed Next must leave the iterator on its last cell, which the two reads below rely on.
    EXPECT_THROW(it->Next(), quasko::IndexOutOfBoundsException);
    EXPECT_EQ(it->Location(), GridLocation(1, 0)); // still usable after the throw
    EXPECT_EQ(it->Value(), 3.0f);
  }
}

TEST(GridModifier, AcceptsLocationsAtOrAfterItsCursorOnly)
{
  for (auto& grid : BothKinds(3, 3, 0.0f))
  {
    SCOPED_TRACE(grid->Kind());
    grid->Set(GridLocation(1, 1), 4.0f);
    auto modifier = grid->CreateModifier();
    EXPECT_EQ(modifier->Get(GridLocation(0, 0)), 0.0f); // (0, 0) first is fine
    modifier->Set(GridLocation(1, 0), 2.0f);
    modifier->Set(GridLocation(1, 0), 3.0f); // the cursor's location again
    EXPECT_EQ(modifier->Get(GridLocation(1, 0)), 3.0f);
    // The writes put the cursor on (1, 0), and (0, 2) lies before it in row-major order.
    EXPECT_THROW(modifier->Get(GridLocation(0, 2)), quasko::IndexOutOfBoundsException);
    EXPECT_THROW(modifier->Set(GridLocation(0, 2), 1.0f), quasko::IndexOutOfBoundsException);
    // This location is after the cursor but outside the three rows; the exception is the same for
    // both reasons.
    EXPECT_THROW(modifier->Get(GridLocation(3, 0)), quasko::IndexOutOfBoundsException);
    // A refused location costs nothing: the modifier stays valid and the next call goes on from
    // the same cursor.
    EXPECT_TRUE(modifier->IsValid());
    EXPECT_EQ(modifier->Get(GridLocation(1, 1)), 4.0f);
    EXPECT_EQ(grid->Get(GridLocation(0, 2)), 0.0f);
  }
}

TEST(GridModifier, WritesInvalidateIteratorsButNotOtherModifiers)
{
  for (auto& grid : BothKinds(2, 2, 0.0f))
  {
    SCOPED_TRACE(grid->Kind());
    grid->Set(GridLocation(0, 0), 1.0f);
    auto iterator = grid->CreateIterator();
    auto writer = grid->CreateModifier();
    auto reader = grid->CreateModifier();
    // Reads first, then writes, with the same modifier, so that the iterator's loss of validity
    // can only come from the write.
    EXPECT_EQ(writer->Get(GridLocation(0, 0)), 1.0f);
    EXPECT_TRUE(iterator->IsValid()); // reading invalidates nothing
    writer->Set(GridLocation(1, 1), 2.0f);
    EXPECT_FALSE(iterator->IsValid());
    EXPECT_TRUE(reader->IsValid());
    // The second modifier has to see a cell that was written after it was made.
    EXPECT_EQ(reader->Get(GridLocation(1, 1)), 2.0f);
  }
}

TEST(SparseGridModifier, MissingCellLeavesTheCursorWhereItWas)
{
  SparseGrid<float> grid(3, 3, 0.0f);
  grid.Set(GridLocation(0, 1), 1.0f);
  grid.Set(GridLocation(1, 1), 2.0f);
  auto modifier = grid.CreateModifier();
  EXPECT_EQ(modifier->Get(GridLocation(0, 1)), 1.0f);
  // Had this moved the cursor to (2, 2), the read of (1, 1) on the next line would be refused.
  EXPECT_EQ(modifier->Get(GridLocation(2, 2)), 0.0f); // nothing stored: no move
  EXPECT_EQ(modifier->Get(GridLocation(1, 1)), 2.0f); // earlier, but after the cursor
  // Nodata where nothing is stored changes nothing, not even the iterators.
  auto iterator = grid.CreateIterator();
  // This differs from Set and SetNoData on the grid itself, which invalidate cursors even when
  // they change nothing.
  modifier->Set(GridLocation(2, 0), 0.0f);
  EXPECT_TRUE(iterator->IsValid());
  // Removing the cursor's cell moves the cursor back to the cell before it.
  modifier->Set(GridLocation(1, 1), 0.0f);
  EXPECT_FALSE(iterator->IsValid());
  // The cursor is back on (0, 1), so (0, 2) can be reached again while (0, 0) still lies before
  // it.
  EXPECT_EQ(modifier->Get(GridLocation(0, 2)), 0.0f);
  EXPECT_THROW(modifier->Get(GridLocation(0, 0)), quasko::IndexOutOfBoundsException);
}

// The sparse modifier keeps its place in the vectors between calls; check it
// against a dense grid that follows the same rules, over many random passes.
TEST(SparseGridModifier, MatchesDenseReferenceOnRandomPasses)
{
  const int rows = 7, columns = 9;
  const float nodata = -1.0f;
  // The fixed seed repeats the same passes on each run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 random(20261216);
  // A step of 0 visits the same cell again, which must be allowed at the cursor.
  std::uniform_int_distribution<int> step(0, 6);
  std::uniform_int_distribution<int> action(0, 9);
  std::uniform_int_distribution<int> value(0, 4);

  SparseGrid<float> sparse(rows, columns, nodata);
  DenseGrid<float> reference(rows, columns, nodata);
  const int cells = rows * columns;
  // Index 20 with 9 columns is row 2, column 2. Comparing indices is then the same as comparing
  // locations in row-major order.
  auto locationOf = [&](int index) { return GridLocation(index / columns, index % columns); };

  for (int pass = 0; pass < 300; ++pass)
  {
    SCOPED_TRACE(pass);
    // A new modifier per pass starts again at the front, while the cells written in earlier passes
    // remain.
    auto modifier = sparse.CreateModifier();
    // -1 stands for a cursor before the first cell, so that index 0 is accepted.
    int cursor = -1; // the reference cursor as a cell index
    int index = -1;
    while (true)
    {
      index += step(random);
      if (index >= cells)
        break;
      // Happens when the step is 0 while index is still -1.
      if (index < 0)
        index = 0;
      const GridLocation location = locationOf(index);
      const float stored = reference.Get(location);
      // Of the ten values, 0 to 3 read, 4 to 6 write data and 7 to 9 write nodata, so grids both
      // fill up and empty again.
      const int a = action(random);
      if (index < cursor)
      {
        EXPECT_THROW(modifier->Get(location), quasko::IndexOutOfBoundsException);
        index = cursor;
        continue;
      }
      if (a < 4)
      { // read
        ASSERT_EQ(modifier->Get(location), stored) << index;
        // A read moves the cursor only if it finds data; this is the sparse rule, which the dense
        // reference cannot supply.
        if (stored != nodata)
          cursor = index;
      }
      else if (a < 7)
      { // write data
        // Values run from 0 to 4 and so never equal the nodata -1; this branch therefore does
        // store a cell.
        const float v = static_cast<float>(value(random));
        modifier->Set(location, v);
        reference.Set(location, v);
        cursor = index;
      }
      else
      { // write nodata
        modifier->Set(location, nodata);
        // Nodata on a cell without data changes neither the grid nor the cursor. Removing a data
        // cell sends the cursor to the nearest data cell before it, in whatever row, or to -1 if
        // there is none. With data at 3 and 12, removing 12 gives 3, and index 4 may be visited
        // again.
        if (stored != nodata)
        {
          reference.SetNoData(location);
          cursor = -1;
          for (int before = index - 1; before >= 0; --before)
          {
            if (reference.Get(locationOf(before)) != nodata)
            {
              cursor = before;
              break;
            }
          }
        }
      }
      // Sometimes step back to just after the cursor, where reads must work.
      if (a == 9 && cursor + 1 < index)
        index = cursor;
    }
    // Reads through the grid itself, so the check does not depend on the place the modifier
    // remembers.
    for (int i = 0; i < cells; ++i)
    {
      ASSERT_EQ(sparse.Get(locationOf(i)), reference.Get(locationOf(i))) << i;
    }
  }
  // Get finds cells by location; this also compares the order in which the stored cells are
  // visited.
  EXPECT_EQ(Visit(sparse), Visit(reference));
}

TEST(SparseGridModifier, TwoModifiersInsertingOnOneGridStayInStep)
{
  // A single row, so that the insertions below shift the stored cells the other modifier is using.
  SparseGrid<int> grid(1, 10, 0);
  grid.Set(GridLocation(0, 5), 5);
  grid.Set(GridLocation(0, 8), 8);
  auto late = grid.CreateModifier();
  auto early = grid.CreateModifier();
  EXPECT_EQ(late->Get(GridLocation(0, 5)), 5);
  early->Set(GridLocation(0, 1), 1); // shifts the cells the late one stands on
  early->Set(GridLocation(0, 3), 3);
  // Columns 1 and 3 now come first, so the cell of column 5 has moved from the first stored place
  // to the third. A remembered position alone would find the wrong cell.
  EXPECT_EQ(late->Get(GridLocation(0, 5)), 5);
  // Now the modifier that was overtaken inserts, between 5 and 8, and must still find 8
  // afterwards.
  late->Set(GridLocation(0, 7), 7);
  EXPECT_EQ(late->Get(GridLocation(0, 8)), 8);
  const std::vector<int> expected = {0, 1, 0, 3, 0, 5, 0, 7, 8, 0};
  for (int c = 0; c < 10; ++c)
    EXPECT_EQ(grid.Get(GridLocation(0, c)), expected[c]) << c;
}

TEST(GridInitializer, FillsSkippedCellsWithNoData)
{
  struct Case
  {
    const char* name;
    std::unique_ptr<quasko::GridInitializer<float>> initializer;
  };
  // A plain array, because a std::vector filled from a braced list copies its elements and a
  // unique_ptr cannot be copied.
  Case cases[] = {{"dense", quasko::NewDenseGridInitializer(3, 3, -2.0f)},
                  {"sparse", quasko::NewSparseGridInitializer(3, 3, -2.0f)}};
  for (Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    auto& init = *c.initializer;
    EXPECT_EQ(init.Rows(), 3);
    EXPECT_EQ(init.Columns(), 3);
    // The first Set passes over 1 * 3 + 2 = 5 cells, which must come out as nodata.
    init.Set(GridLocation(1, 2), 7.0f);
    EXPECT_THROW(init.Set(GridLocation(1, 1), 1.0f), quasko::IndexOutOfBoundsException);
    EXPECT_THROW(init.Set(GridLocation(3, 0), 1.0f), quasko::IndexOutOfBoundsException);
    init.Set(GridLocation(1, 2), 8.0f);  // the cursor again: overwrite
    init.Set(GridLocation(2, 0), -2.0f); // nodata: no data cell
    init.Set(GridLocation(2, 1), 9.0f);
    auto grid = init.Finish();
    // Finish gives the grid away, so from then on the initializer refuses both Set and a second
    // Finish.
    EXPECT_THROW(init.Set(GridLocation(2, 2), 1.0f), quasko::InvalidInitializerException);
    EXPECT_THROW(init.Finish(), quasko::InvalidInitializerException);
    EXPECT_EQ(grid->Kind(), c.name[0] == 'd' ? quasko::kDenseGrid : quasko::kSparseGrid);
    EXPECT_EQ(grid->NoData(), -2.0f);
    const Cells expected = {{{1, 2}, 8.0f}, {{2, 1}, 9.0f}};
    EXPECT_EQ(Visit(*grid), expected);
    // Get must give nodata for the seven other cells, whether they were skipped, written as nodata
    // or come after the last Set.
    for (int r = 0; r < 3; ++r)
    {
      for (int col = 0; col < 3; ++col)
      {
        const GridLocation location(r, col);
        if (location != GridLocation(1, 2) && location != GridLocation(2, 1))
        {
          EXPECT_EQ(grid->Get(location), -2.0f);
        }
      }
    }
  }
}

TEST(GridInitializer, FinishWithoutSetGivesAGridWithoutData)
{
  // With no Set at all, the six cells still have to be filled with a nodata other than zero.
  quasko::DenseGridInitializer<short> dense(2, 3, 255);
  auto grid = dense.Finish();
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(grid->Get(GridLocation(i / 3, i % 3)), 255);
  quasko::SparseGridInitializer<int> sparse(2, 3, 0);
  EXPECT_FALSE(sparse.Finish()->CreateIterator()->HasNext());
}

TEST(SparseGridInitializer, NoDataAtTheCursorRemovesTheCellAndMovesBack)
{
  quasko::SparseGridInitializer<float> init(3, 3, 0.0f);
  init.Set(GridLocation(0, 1), 1.0f);
  init.Set(GridLocation(1, 2), 2.0f);
  init.Set(GridLocation(1, 2), 0.0f); // removes (1, 2) and its row
  init.Set(GridLocation(0, 2), 3.0f); // after the cell before it: allowed
  init.Set(GridLocation(2, 2), 0.0f); // nodata at a new place: no store, no move
  // Allowed only because the nodata at (2, 2) did not move the cursor; otherwise (2, 0) would lie
  // before it.
  init.Set(GridLocation(2, 0), 4.0f);
  auto grid = init.FinishSparse();
  const Cells expected = {{{0, 1}, 1.0f}, {{0, 2}, 3.0f}, {{2, 0}, 4.0f}};
  EXPECT_EQ(Visit(*grid), expected);
  // Rows 0 and 2 are left. FinishSparse returns the sparse type, which is what makes the stored
  // rows accessible here.
  EXPECT_EQ(grid->StoredRows().size(), 2u);
}

TEST(GridInitializer, DestroyedBeforeFinishFreesItsGrid)
{
  // Nothing to assert: LeakSanitizer reports the grid if it is not freed.
  auto init = quasko::NewGridInitializer<int>(quasko::kSparseGrid, 2, 2, 0);
  // Stores a cell first, so that the unfinished grid owns memory for its contents too.
  init->Set(GridLocation(0, 0), 1);
  // The first argument is the kind of grid, not a row count; 2 is no known kind.
  EXPECT_THROW(quasko::NewGridInitializer<int>(2, 2, 2, 0), quasko::UnknownGridTypeException);
}

} // namespace

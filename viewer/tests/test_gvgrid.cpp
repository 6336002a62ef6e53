/*
 * Checks the typed cell grid on its own: how a double is converted to the cell type, which stores
 * count as a change and are signalled, what a resize keeps, and how iterators and rectangles are
 * clamped. A value goes through conversion first, is compared with the stored cell next, and only
 * then is stored between the before and after signals. Cells exist only after a resize, so the
 * tests size the grid before they touch one.
 */
#include "viewer/gvgrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Counts the before- and after-change signals of a grid and checks that the
// before signal sees the old value and the after signal the new one.
struct SignalLog
{
  int changing = 0;
  int changed = 0;
  std::vector<double> seenBefore;
  std::vector<double> seenAfter;

  // The slots read the cell back through the grid they are handed, so the recorded values show on
  // which side of the store each signal comes. They hold this, and the log must stay in place
  // while the grid can signal.
  void Attach(GvGridBase& grid)
  {
    grid.CellChanging.connect([this](GvGridBase* g, GvCellLocation c) {
      ++changing;
      seenBefore.push_back(g->GetValue(c));
    });
    grid.CellChanged.connect([this](GvGridBase* g, GvCellLocation c) {
      ++changed;
      seenAfter.push_back(g->GetValue(c));
    });
  }
};

// Starts at the iterator's current position and uses it up; a second call on the same iterator
// would return nothing.
std::vector<GvCellLocation> Visit(GvGridIterator& it)
{
  std::vector<GvCellLocation> cells;
  for (; !it.AtEnd(); it.Next())
    cells.push_back(it.Current());
  return cells;
}
} // namespace

TEST(GvGrid, IntGridTruncatesTowardZeroAndSignalsOnlyRealChanges)
{
  GvGrid<int> grid;
  grid.Resize(1, 1);
  SignalLog log;
  log.Attach(grid);

  grid.SetValue({0, 0}, 2.9);
  EXPECT_EQ(grid.GetValueAt({0, 0}), 2);
  EXPECT_EQ(log.changing, 1);
  EXPECT_EQ(log.seenBefore, std::vector<double>{0.0});
  EXPECT_EQ(log.seenAfter, std::vector<double>{2.0});

  // 2.0 converts to the stored 2: nothing is stored and nothing signalled.
  grid.SetValue({0, 0}, 2.0);
  EXPECT_EQ(log.changed, 1);

  // Truncation gives -2 where rounding down would give -3.
  grid.SetValue({0, 0}, -2.9);
  EXPECT_EQ(grid.GetValueAt({0, 0}), -2);
  EXPECT_EQ(log.changed, 2);
}

TEST(GvGrid, IntConversionOutsideTheIntRangeIsClampedNotUndefined)
{
  EXPECT_EQ(GvGrid<int>::FromDouble(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(GvGrid<int>::FromDouble(-1e300), std::numeric_limits<int>::min());
  // NaN has no order against the limits, so it needs a result of its own, and that is the lowest
  // int.
  EXPECT_EQ(GvGrid<int>::FromDouble(std::nan("")), std::numeric_limits<int>::min());
}

TEST(GvGrid, FloatGridStoresNearestFloatAndNaNAlwaysCountsAsChange)
{
  GvGrid<float> grid;
  grid.Resize(1, 2);
  SignalLog log;
  log.Attach(grid);

  grid.SetValue({0, 0}, 0.1);
  EXPECT_EQ(grid.GetValueAt({0, 0}), 0.1f);
  EXPECT_EQ(grid.GetValue({0, 0}), static_cast<double>(0.1f));
  // The comparison is made in float. The double 0.1 differs from the stored 0.1f, so comparing
  // doubles would signal a change on every repeat.
  grid.SetValue({0, 0}, 0.1);
  EXPECT_EQ(log.changed, 1);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  grid.SetValue({0, 1}, nan);
  // NaN is unequal even to itself, so storing it again counts as a change: one for 0.1 and two for
  // NaN make three.
  grid.SetValue({0, 1}, nan);
  EXPECT_EQ(log.changed, 3);
}

TEST(GvGrid, DisabledSignalsStoreSilentlyAndChangedIsEmittedOnRequest)
{
  GvGrid<float> grid;
  grid.Resize(2, 2);
  SignalLog log;
  log.Attach(grid);
  int wholeGrid = 0;
  grid.Changed.connect([&](GvGridBase* g) {
    EXPECT_EQ(g, &grid);
    ++wholeGrid;
  });

  // Meant for bulk writes: the cells are stored without signals, and the caller then emits a
  // single Changed for the whole grid.
  grid.SetSignalsEnabled(false);
  grid.SetValue({1, 1}, 7);
  EXPECT_EQ(grid.GetValue(1, 1), 7.0);
  EXPECT_EQ(log.changing + log.changed, 0);
  grid.EmitChanged();
  EXPECT_EQ(wholeGrid, 1);
}

TEST(GvGrid, ResizeKeepsCellsThatKeepTheirPlace)
{
  GvGrid<int> grid;
  EXPECT_EQ(grid.GetColumns(), 0);
  grid.Resize(3, 4);
  ASSERT_EQ(grid.GetRows(), 3);
  ASSERT_EQ(grid.GetColumns(), 4);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
    {
      EXPECT_EQ(grid.GetValue(r, c), 0.0);
      // Each value spells out its place, 10 * row + column, so 11 after the resize is recognisably
      // the cell from row 1, column 1.
      grid.SetValue({r, c}, 10 * r + c);
    }
  grid.m_WorldRows = 3;

  grid.Resize(2, 2);
  EXPECT_EQ(grid.m_Rows, (std::vector<std::vector<int>>{{0, 1}, {10, 11}}));
  // The world row count is kept apart from the stored rows, and Resize leaves it alone.
  EXPECT_EQ(grid.m_WorldRows, 3);

  // Readers make a grid of no-data cells by filling new cells.
  grid.ResizeRows(3, 3, -9999);
  EXPECT_EQ(grid.m_Rows, (std::vector<std::vector<int>>{{0, 1, -9999}, {10, 11, -9999}, {-9999, -9999, -9999}}));
}

TEST(GvGrid, NoDataIsKeptInTheCellType)
{
  GvGrid<int> grid;
  EXPECT_FALSE(grid.HasNoData());
  // The no-data value is converted as cells are, -9999.7 to -9999. Otherwise no int cell could
  // ever equal it.
  grid.SetNoData(true, -9999.7);
  EXPECT_TRUE(grid.HasNoData());
  EXPECT_EQ(grid.GetNoDataValue(), -9999.0);
}

TEST(GvGrid, NeighbourIteratorYieldsNeighboursInsideTheGridRowByRow)
{
  struct Case
  {
    int rows, columns;
    GvCellLocation centre;
    std::vector<GvCellLocation> expected;
  };
  // In the last case row 5 becomes 1 and column -3 becomes 0, so the neighbours listed are those
  // of (1,0). The centre itself is left out throughout.
  const std::vector<Case> cases = {
    {3, 3, {1, 1}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
    {3, 3, {0, 0}, {{0, 1}, {1, 0}, {1, 1}}},
    {3, 3, {2, 2}, {{1, 1}, {1, 2}, {2, 1}}},
    {1, 1, {0, 0}, {}},
    // A centre outside the grid is clamped to it first.
    {2, 2, {5, -3}, {{0, 0}, {0, 1}, {1, 1}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.rows << "x" << c.columns << " at " << c.centre.row << ","
                                      << c.centre.column);
    GvGrid<float> grid;
    grid.Resize(c.rows, c.columns);
    auto it = grid.CreateNeighbourIterator(c.centre);
    EXPECT_EQ(Visit(*it), c.expected);
  }
}

TEST(GvGrid, RectangleIteratorIsClampedToTheGrid)
{
  GvGrid<int> grid;
  grid.Resize(10, 10);
  // The right column lies left of the left one and is raised to it.
  auto it = grid.CreateIterator(GvCellRect{5, -3, 2, 100});
  // The rectangle lists left, top, right, bottom. Rows -3 to 100 become 0 to 9, and the right
  // column 2 is raised to 5, which leaves column 5 alone.
  std::vector<GvCellLocation> expected;
  for (int r = 0; r < 10; ++r)
    expected.push_back({r, 5});
  EXPECT_EQ(Visit(*it), expected);

  auto two = grid.CreateIterator(GvCellRect{8, 8, 20, 9});
  ASSERT_FALSE(two->AtEnd());
  GvCellRect current;
  // Gives the current cell as a rectangle of one cell and does not advance, so the visit below
  // still begins at (8,8).
  two->GetCurrent(current);
  EXPECT_EQ(current, (GvCellRect{8, 8, 8, 8}));
  EXPECT_EQ(Visit(*two), (std::vector<GvCellLocation>{{8, 8}, {8, 9}, {9, 8}, {9, 9}}));
}

// With no rows there is no valid index to clamp to, so the iterators must start at their end
// instead of yielding cell (0,0).
TEST(GvGrid, IteratorsOverAGridWithoutCellsAreAtTheirEnd)
{
  GvGrid<float> grid;
  EXPECT_TRUE(grid.CreateIterator(GvCellRect{0, 0, 5, 5})->AtEnd());
  EXPECT_TRUE(grid.CreateNeighbourIterator({0, 0})->AtEnd());
}

TEST(ClampCellRect, ClampsEachSideThenOrdersThem)
{
  GvCellRect rect{-4, 12, 30, -1};
  // The limits are 10 rows and 20 columns, so the left side goes from -4 to 0 and the right side
  // from 30 to 19.
  ClampCellRect(rect, 10, 20);
  // Top 12 -> 9, bottom -1 -> 0 and then raised to the top.
  EXPECT_EQ(rect, (GvCellRect{0, 9, 19, 9}));
}

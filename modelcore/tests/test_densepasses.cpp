// The dense fast paths of the whole-grid operations: block skipping in
// additions, and no floating-point flags raised for cells without data.

#include "modelcore/densegrid.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/gridoperations.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>

namespace
{

using quasko::DenseGrid;
using quasko::GridLocation;

TEST(DensePasses, AddingSkipsOnlyBlocksWithoutData)
{
  // Three rows of 1500 cells span several blocks; the source has data in the
  // first cell, in the middle of the second row and in the very last cell.
  const int rows = 3, columns = 1500;
  DenseGrid<float> source(rows, columns, -1.0f);
  DenseGrid<float> target(rows, columns, -2.0f);
  source.Set(GridLocation(0, 0), 1.0f);
  source.Set(GridLocation(1, 700), 2.0f);
  source.Set(GridLocation(2, 1499), 3.0f);
  target.Set(GridLocation(1, 700), 10.0f);
  target.Set(GridLocation(1, 701), 20.0f);
  auto iterator = target.CreateIterator();

  quasko::AddGridTo(source, target);

  EXPECT_EQ(target.Get(GridLocation(0, 0)), 1.0f);
  EXPECT_EQ(target.Get(GridLocation(1, 700)), 12.0f);
  EXPECT_EQ(target.Get(GridLocation(1, 701)), 20.0f);
  EXPECT_EQ(target.Get(GridLocation(2, 1499)), 3.0f);
  int data = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      data += target.Get(GridLocation(r, c)) != -2.0f;
  EXPECT_EQ(data, 4);
  EXPECT_FALSE(iterator->IsValid());
}

TEST(DensePasses, CellsWithoutDataRaiseNoFloatingPointFlags)
{
  // A nodata of -FLT_MAX is common; multiplying or adding it would overflow.
  const float lowest = std::numeric_limits<float>::lowest();
  DenseGrid<float> source(2, 600, lowest);
  DenseGrid<float> target(2, 600, lowest);
  DenseGrid<int> mask(2, 600, 0);
  source.Set(GridLocation(0, 1), 4.0f);
  target.Set(GridLocation(1, 1), 5.0f);
  mask.Set(GridLocation(0, 1), 7);

  std::feclearexcept(FE_ALL_EXCEPT);
  auto parts = quasko::SplitGrid(source, {0.5f, 1.0000001f});
  auto inside = quasko::InsideMask(mask, source);
  auto outside = quasko::OutsideMask(source, mask);
  quasko::AddGridTo(source, target);
  EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO));

  EXPECT_EQ(parts[0]->Get(GridLocation(0, 1)), 2.0f);
  EXPECT_EQ(parts[1]->Get(GridLocation(0, 0)), lowest);
  EXPECT_EQ(inside->Get(GridLocation(0, 1)), 4.0f);
  EXPECT_EQ(outside->Get(GridLocation(0, 1)), lowest);
  EXPECT_EQ(target.Get(GridLocation(0, 1)), 4.0f);
  EXPECT_EQ(target.Get(GridLocation(1, 1)), 5.0f);
  EXPECT_EQ(target.Get(GridLocation(0, 0)), lowest);
}

} // namespace

/*
 * Compares the functions that work on whole arrays of cells with plain loops that handle one cell
 * at a time. The inputs are reproducible random cells mixed with special values, and results are
 * compared bit by bit. Two tests also watch the floating-point flags, to show that no arithmetic
 * on nodata cells overflows.
 */
#include "modelcore/cellarrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

// Comparing bits tells 0 from -0 and lets a NaN equal itself, which == on floats does not.
std::uint32_t Bits(float x)
{
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// Cells that stress the vector forms: nodata runs longer than a block,
// signed zeros, NaN, extremes, subnormals and ordinary values; a count that
// is not a multiple of four.
std::vector<float> Cells(float nodata, unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
  const float specials[] = {0.0f,
                            -0.0f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::denorm_min(),
                            1e-30f,
                            nodata};
  // 5003 leaves a tail of three cells after blocks of four. The first 2100 cells stay nodata,
  // which gives the long run.
  std::vector<float> cells(5003, nodata);
  for (std::size_t i = 2100; i < cells.size(); ++i)
  {
    // Picks 0 to 2 give nodata, 3 to 7 an ordinary value, and 8 and 9 a special one: about 30, 50
    // and 20 percent.
    const unsigned pick = random() % 10;
    cells[i] = pick < 8 ? (pick < 3 ? nodata : value(random)) : specials[random() % 8];
  }
  return cells;
}

TEST(CellArrays, ScaleMatchesTheCellByCellProductInDouble)
{
  const float lowest = std::numeric_limits<float>::lowest();
  // The lowest float times 1.0000001 would overflow, so multiplying a nodata cell shows up in the
  // flags. With nodata 0, a cell of -0 also counts as nodata and must come out as +0.
  for (float nodata : {-9999.0f, lowest, 0.0f})
    for (float factor : {0.0f, 0.3f, 1.0000001f, 0.999f})
    {
      SCOPED_TRACE(testing::Message() << "nodata " << nodata << ", factor " << factor);
      std::vector<float> source = Cells(nodata, 7);
      // Data cells whose product overflows would raise the flag rightly;
      // without them any overflow flag comes from a cell without data.
      for (float& v : source)
        if (v != nodata && std::isinf(v * factor) && !std::isinf(v))
          v = 1.0f;
      // The filler value exposes a cell that was not written.
      std::vector<float> target(source.size(), 123.0f);
      std::feclearexcept(FE_ALL_EXCEPT);
      quasko::ScaleCells(source.data(), target.data(), source.size(), nodata, factor);
      // Read right after the call, before the arithmetic of the checks can raise flags of its own.
      const bool overflowed = std::fetestexcept(FE_OVERFLOW);
      for (std::size_t i = 0; i < source.size(); ++i)
      {
        const float v = source[i];
        const float expected =
          v == nodata ? nodata : static_cast<float>(static_cast<double>(v) * static_cast<double>(factor));
        ASSERT_EQ(Bits(target[i]), Bits(expected)) << "cell " << i << " value " << v;
      }
      EXPECT_FALSE(overflowed) << "a flag raised for a cell without data";
    }
}

TEST(CellArrays, AddMatchesTheCellByCellSum)
{
  for (float nodata : {-9999.0f, std::numeric_limits<float>::lowest()})
  {
    SCOPED_TRACE(nodata);
    const std::vector<float> source = Cells(nodata, 11);
    // The target has a nodata value of its own, -1, different from that of the source.
    std::vector<float> target = Cells(-1.0f, 12);
    target[0] = -1.0f;
    std::vector<float> expected = target;
    std::size_t data = 0;
    for (std::size_t i = 0; i < source.size(); ++i)
      if (!(source[i] == nodata))
      {
        // A target cell without data takes the source value instead of adding to -1: -1 and 5 give
        // 5, while 2 and 5 give 7. A NaN in the source is not equal to nodata, so it counts as
        // data.
        expected[i] = expected[i] == -1.0f ? source[i] : expected[i] + source[i];
        ++data;
      }
    std::vector<float> counted = target;
    EXPECT_EQ(quasko::AddCells(source.data(), nodata, counted.data(), -1.0f, source.size()), data);
    // Without the count, in pieces of 1 to 19 cells, as the stretches of a
    // sparse file come: every length of tail.
    std::vector<float> uncounted = target;
    // The length runs from 1 to 19 and starts again at 1; the minimum keeps the last piece inside
    // the array.
    for (std::size_t i = 0, length = 1; i < source.size(); i += length, length = length % 19 + 1)
      quasko::AddDataCells(source.data() + i, nodata, uncounted.data() + i, -1.0f, std::min(length, source.size() - i));
    for (std::size_t i = 0; i < source.size(); ++i)
    {
      ASSERT_EQ(Bits(counted[i]), Bits(expected[i])) << "cell " << i;
      ASSERT_EQ(Bits(uncounted[i]), Bits(expected[i])) << "cell " << i;
    }
  }

  // A source without data leaves the target as it was and raises no flag.
  const float lowest = std::numeric_limits<float>::lowest();
  // Adding the lowest float to itself would overflow, so a sum taken over these cells would raise
  // the flag.
  std::vector<float> empty(3001, lowest), target(3001, lowest);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(quasko::AddCells(empty.data(), lowest, target.data(), lowest, empty.size()), 0u);
  quasko::AddDataCells(empty.data(), lowest, target.data(), lowest, empty.size());
  EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW | FE_INVALID));
  EXPECT_EQ(target, std::vector<float>(3001, lowest));
}

TEST(CellArrays, ReplaceChangesOnlyTheCellsEqualToTheValue)
{
  std::vector<float> cells = Cells(-9999.0f, 13);
  std::vector<float> expected = cells;
  for (float& cell : expected)
    cell = cell == -9999.0f ? -1.0f : cell;
  // Works in place, so the expected cells had to be copied beforehand.
  quasko::ReplaceCells(cells.data(), cells.size(), -9999.0f, -1.0f);
  for (std::size_t i = 0; i < cells.size(); ++i)
    ASSERT_EQ(Bits(cells[i]), Bits(expected[i])) << "cell " << i;
}

TEST(CellArrays, MaskKeepsCellsInsideOrOutside)
{
  const std::vector<float> source = Cells(-9999.0f, 5);
  std::vector<int> ids(source.size());
  std::mt19937 random(3);
  // About a third of the cells get -1, the value that marks a cell outside the mask.
  for (int& id : ids)
    id = random() % 3 == 0 ? -1 : static_cast<int>(random() % 50);
  for (bool inside : {true, false})
  {
    SCOPED_TRACE(inside);
    // Filled with 0.5 to show that masked cells are really set to nodata and not just left alone.
    std::vector<float> target(source.size(), 0.5f);
    quasko::MaskCells(source.data(), ids.data(), target.data(), source.size(), -1, inside, -9999.0f);
    for (std::size_t i = 0; i < source.size(); ++i)
    {
      const float expected = (ids[i] != -1) == inside ? source[i] : -9999.0f;
      ASSERT_EQ(Bits(target[i]), Bits(expected)) << "cell " << i;
    }
  }
}

} // namespace

// The detailed table without a window: the ten loads in their order with
// labels and slice colours, the blocks of twelve rows per region, shares
// and totals, and the pie cell's data range.

#include "app/docview/detailedtable.h"

#include "app/core/pieslices.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "project/modeloutput.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A set whose load j holds values[j].
QuaskoModelOutputSet SetOf(const std::vector<double>& values)
{
  // The set starts with the ten load names, so a shorter list leaves the remaining loads unset and
  // an empty one gives a block with total 0. More than ten values would index past the names.
  QuaskoModelOutputSet set(QuaskoDetailedTable::LoadFileNames());
  for (std::size_t j = 0; j < values.size(); ++j)
    set.SetValue(QuaskoDetailedTable::LoadFileNames()[j], values[j]);
  return set;
}
} // namespace

TEST(DetailedTable, TheTenLoadsInTheirOrder)
{
  std::vector<int> outputs;
  for (const QuaskoDetailedLoad& load : QuaskoDetailedTable::Loads())
    outputs.push_back(load.output);
  // These are the numbers that start the file names: 7 goes with "7_waternetwork.bin" and 11 with
  // "11_runoff.bin".
  EXPECT_EQ(outputs, (std::vector<int>{7, 26, 25, 24, 20, 17, 15, 14, 13, 11}));
  EXPECT_EQ(QuaskoDetailedTable::LoadFileNames().front(), "7_waternetwork.bin");
  EXPECT_EQ(QuaskoDetailedTable::LoadFileNames().back(), "11_runoff.bin");
  EXPECT_EQ(QuaskoDetailedTable::Loads()[8].labelId, 20541u);
  EXPECT_EQ(QuaskoDetailedTable::Loads()[4].red, 255);
}

TEST(DetailedTable, BlocksOfTwelveRowsWithSharesAndTotal)
{
  std::vector<QuaskoModelOutputSet> sets;
  // The loads add up to 50 here and to 40 in the next set, which makes the shares below easy to
  // check.
  sets.push_back(SetOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 5}));
  sets.push_back(SetOf({10, 0, 0, 0, 0, 0, 0, 0, 0, 30}));
  sets.push_back(SetOf({}));
  QuaskoDetailedTable table(std::move(sets), {"North", "South", "Whole area"}, "Cu");
  table.SetFactor(2);
  // Three blocks of twelve: ten load rows, the total at offset 10 and an empty row at offset 11.
  ASSERT_EQ(table.RowCount(), 36);

  // The text holds column, first row, column, last row, each ended by a line break. The rows are
  // table rows and cover the loads only: 0 to 9 here, 12 to 21 in the second block. Only a block's
  // first row carries it.
  EXPECT_EQ(table.CellText(0, QuaskoDetailedTable::kPieColumn), "5\n0\n5\n9\n");
  EXPECT_EQ(table.CellText(12, QuaskoDetailedTable::kPieColumn), "5\n12\n5\n21\n");
  EXPECT_EQ(table.CellText(13, QuaskoDetailedTable::kPieColumn), "");
  int column = 0;
  long first = 0, last = 0;
  ASSERT_TRUE(ParsePieDataRange(table.CellText(12, 6), column, first, last));
  EXPECT_EQ(column, 5);
  EXPECT_EQ(first, 12);
  EXPECT_EQ(last, 21);

  // The first block: the shares add up to 100, the total row sums the loads.
  double shares = 0;
  for (std::size_t row = 0; row < 10; ++row)
  {
    EXPECT_EQ(table.CellText(row, 0), "Cu");
    EXPECT_EQ(table.CellText(row, 1), "North");
    EXPECT_EQ(table.CellText(row, QuaskoDetailedTable::kKeyColumn), "");
    shares += std::strtod(table.CellText(row, 4).c_str(), nullptr);
  }
  // Each share is read back from text with two decimals and may be off by 0.005, so ten of them
  // may be off by 0.05.
  EXPECT_NEAR(shares, 100, 0.05);
  // The load is 1 of 50: times the factor 2 it shows 2.0000, and its share is 2.00 percent. The
  // total, 50 times 2, happens to read 100 as well; only the number of decimals tells the two
  // columns apart.
  EXPECT_EQ(table.CellText(0, 3), "2.0000");
  EXPECT_EQ(table.CellText(0, 4), "2.00");
  EXPECT_EQ(table.CellText(10, 3), "100.0000");
  EXPECT_EQ(table.CellText(10, 4), "100.00");
  EXPECT_EQ(table.CellText(11, 0), "");
  // The value comes without the factor, 5 and not 10. Row 10 is the total, not a load, and gives
  // 0.
  EXPECT_EQ(table.LoadValue(9), 5);
  EXPECT_EQ(table.LoadValue(10), 0);

  // The second block: a unit change rescales the loads, not the shares.
  EXPECT_EQ(table.CellText(12, 3), "20.0000");
  // Row 21 is the tenth load of the second block: 30 of 40.
  EXPECT_EQ(table.CellText(21, 4), "75.00");
  table.SetFactor(1);
  EXPECT_EQ(table.CellText(12, 3), "10.0000");
  EXPECT_EQ(table.CellText(21, 4), "75.00");
  EXPECT_EQ(table.CellText(22, 1), "South");

  // A block whose total is 0: no shares, the total row still shows 100.
  EXPECT_EQ(table.CellText(24, 4), "");
  EXPECT_EQ(table.CellText(34, 3), "0.0000");
  EXPECT_EQ(table.CellText(34, 4), "100.00");
  // One row past the end gives an empty text instead of failing.
  EXPECT_EQ(table.CellText(36, 0), "");
}

TEST(DetailedTable, ThreeRegionsGiveFourBlocks)
{
  TempFolder temp;
  quasko::DenseGrid<float> load(1, 3, -9999.0f);
  for (int c = 0; c < 3; ++c)
    load.Set(quasko::GridLocation(0, c), static_cast<float>(c + 1));
  std::filesystem::create_directories(temp / "v/S/a");
  quasko::WriteGridFile(temp / "v/S/a/7_waternetwork.bin", load);
  quasko::WriteGridFile(temp / "v/S/a/11_runoff.bin", load);
  quasko::DenseGrid<int> regions(1, 3, -1);
  for (int c = 0; c < 3; ++c)
    regions.Set(quasko::GridLocation(0, c), c + 1);

  // The grids lie two levels below the folder passed here, so it must be searched downwards. Each
  // region gets a set and one more covers the whole area.
  std::vector<QuaskoModelOutputSet> sets =
    QuaskoModelOutput::BuildOutputSets(&regions, {1, 2, 3}, {temp / "v/"}, false);
  ASSERT_EQ(sets.size(), 4u);
  QuaskoDetailedTable table(std::move(sets), {"A", "B", "C", "All"}, "Cu");
  ASSERT_EQ(table.BlockCount(), 4u);
  // Both grids hold 1, 2 and 3, one cell per region, so region 2 totals 2 + 2 = 4 and the last
  // block 2 + 4 + 6 = 12. Row offset 9 is runoff, half of every total.
  const char* totals[] = {"2.0000", "4.0000", "6.0000", "12.0000"};
  for (std::size_t k = 0; k < 4; ++k)
  {
    EXPECT_EQ(table.CellText(12 * k + 10, 3), totals[k]) << "block " << k;
    EXPECT_EQ(table.CellText(12 * k + 9, 4), "50.00") << "block " << k;
  }
}

TEST(PieSlices, SlicesRunClockwiseFromTheTop)
{
  // Zero and negative values get no slice and do not count in the sum, which is 1 + 2 + 1 = 4;
  // index keeps the place in the input. Angles start at 90, the top, and fall: the first quarter
  // runs from 90 down to 0, the half down to -180, the last quarter down to -270. So "to" is where
  // a slice begins clockwise and "from", the smaller angle, is where it ends.
  const std::vector<QuaskoPieSlice> slices = PieSlices({1, 0, 2, -5, 1});
  ASSERT_EQ(slices.size(), 3u);
  EXPECT_EQ(slices[0].index, 0u);
  EXPECT_DOUBLE_EQ(slices[0].to, 90);
  EXPECT_DOUBLE_EQ(slices[0].from, 0);
  EXPECT_EQ(slices[1].index, 2u);
  EXPECT_DOUBLE_EQ(slices[1].to, 0);
  EXPECT_DOUBLE_EQ(slices[1].from, -180);
  EXPECT_DOUBLE_EQ(slices[1].share, 0.5);
  EXPECT_DOUBLE_EQ(slices[2].from, -270);
  EXPECT_DOUBLE_EQ(slices[2].to, -180);
  EXPECT_TRUE(PieSlices({0, -1}).empty());
  EXPECT_TRUE(PieSlices({}).empty());

  int column = 0;
  long first = 0, last = 0;
  // In order: no text, no last row, two different columns, a last row before the first, a row that
  // is no number, and a missing final line break.
  for (const char* bad : {"", "5\n12\n5\n", "5\n12\n6\n21\n", "5\n21\n5\n12\n", "5\nx\n5\n21\n", "5\n12\n5\n21"})
    EXPECT_FALSE(ParsePieDataRange(bad, column, first, last)) << bad;
}

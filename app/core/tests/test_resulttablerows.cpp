// The summary and single-output tables without a window: the walk's levels
// over a small output tree, the leaf files each table reads, the sums per
// region, the merge of a group's folders, and the cells the grids show.

#include "project/regionfilesums.h"
#include "app/core/resultfolderwalk.h"
#include "app/core/singlecolumns.h"
#include "app/core/summaryrecords.h"

#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridfile.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A 1 x 3 output grid whose cells hold the values (nodata -9999).
void WriteCells(const std::string& path, const std::vector<float>& cells)
{
  // The leaf folder does not exist yet, and the grid file needs it before it can be written.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  quasko::DenseGrid<float> grid(1, static_cast<int>(cells.size()), -9999.0f);
  for (std::size_t c = 0; c < cells.size(); ++c)
    grid.Set(quasko::GridLocation(0, static_cast<int>(c)), cells[c]);
  quasko::WriteGridFile(path, grid);
}

// The gross and net files of a leaf, each value in the first cell.
void WriteLeaf(const TempFolder& temp, const std::string& leaf, float gross, float net)
{
  // The other cells are 0 and not nodata, so the sum over the whole grid is exactly the value
  // passed in.
  WriteCells(temp / (leaf + "/" + kSummaryGrossFile), {gross, 0, 0});
  WriteCells(temp / (leaf + "/" + kSummaryNetFile), {net, 0, 0});
}

// Regions 1, 2, 3 over the three cells.
std::unique_ptr<quasko::DenseGrid<int>> ThreeRegions()
{
  // The nodata value -1 lies outside the ids 1 to 3, so each cell has data until a test takes it
  // away with SetNoData.
  auto grid = std::make_unique<quasko::DenseGrid<int>>(1, 3, -1);
  for (int c = 0; c < 3; ++c)
    grid->Set(quasko::GridLocation(0, c), c + 1);
  return grid;
}

std::vector<std::string> Names(const QuaskoSummaryRecord& record)
{
  return record.names;
}
} // namespace

// Level 0 lists the leaves, and a higher level the folders that stand that many steps above their
// leaves. A folder directly below the start that is not that high stands for itself: S2 has height
// 1 but is still listed at levels 2 and 3. The start folder is no entry of its own unless it is a
// leaf at level 0, and then its name has no leading separator. A missing folder gives a record
// without entries.
TEST(ResultFolderWalk, LevelsPickTheFoldersAtThatHeight)
{
  // S1/SS1/{a,b}, S1/SS2/c, S2/d: leaves at two depths below the root.
  TempFolder temp;
  // With a gross of 1 in each leaf, the gross of an entry counts the leaves below it: S1 holds a,
  // b and c and so gives 3.
  for (const char* leaf : {"v/S1/SS1/a", "v/S1/SS1/b", "v/S1/SS2/c", "v/S2/d"})
    WriteLeaf(temp, leaf, 1, 1);
  struct Case
  {
    std::string node;
    int level;
    std::vector<std::string> names;
    std::vector<double> gross;
  };
  const Case cases[] = {
    {"v", 0, {"/S1/SS1/a", "/S1/SS1/b", "/S1/SS2/c", "/S2/d"}, {1, 1, 1, 1}},
    {"v", 1, {"/S1/SS1", "/S1/SS2", "/S2"}, {2, 1, 1}},
    {"v", 2, {"/S1", "/S2"}, {3, 1}},
    {"v", 3, {"/S1", "/S2"}, {3, 1}},
    {"v/S1/", 3, {"/SS1", "/SS2"}, {2, 1}},
    {"v/S2/d", 0, {"d"}, {1}},
    {"v/S2/d", 1, {}, {}},
    {"missing", 0, {}, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.node + " level " + std::to_string(c.level));
    // Without region ids and without a region grid there is one record, summed over the whole
    // grid, even when no folder is found.
    const QuaskoSummaryRecords records = CollectSummaryRecords({temp / c.node}, c.level, {}, nullptr);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Names(records[0]), c.names);
    EXPECT_EQ(records[0].gross, c.gross);
  }
}

// The text after the last separator of either kind is taken, so a path that ends in one gives an
// empty name, and a text without any is returned whole.
TEST(ResultFolderWalk, LastPathComponentTakesEitherSeparator)
{
  EXPECT_EQ(LastPathComponent("\\S1\\SS1\\src1"), "src1");
  EXPECT_EQ(LastPathComponent("/S1/SS1/src1"), "src1");
  EXPECT_EQ(LastPathComponent("a/b\\c"), "c");
  EXPECT_EQ(LastPathComponent("plain"), "plain");
  EXPECT_EQ(LastPathComponent("ends/"), "");
}

// The last column is net as a percentage of gross, 50 / 200 = 25.00, and stays empty when gross is
// 0 or negative. Leaf d has a net file but no gross file, so its 9 is left out and both sums show
// 0.
TEST(SummaryRecords, ShowsGrossNetAndTheirPercentage)
{
  TempFolder temp;
  WriteLeaf(temp, "v/S/a", 200, 50);
  WriteLeaf(temp, "v/S/b", 0, 7);
  WriteLeaf(temp, "v/S/c", -4, 2);
  // Only the net file: the leaf adds nothing, but is still a leaf.
  WriteCells(temp / ("v/S/d/" + std::string(kSummaryNetFile)), {9, 0, 0});

  QuaskoSummaryTable table(CollectSummaryRecords({temp / "v"}, 0, {}, nullptr), {"Whole area"}, "Cd");
  // The factor scales gross and net when the cell text is made: 200 shows as 0.2000. The
  // percentage is the same with or without it.
  table.SetFactor(0.001);
  ASSERT_EQ(table.RowCount(), 5); // four entries and the empty row
  const std::vector<std::vector<std::string>> expected = {
    {"Cd", "Whole area", "a", "0.2000", "0.0500", "25.00"},
    {"Cd", "Whole area", "b", "0.0000", "0.0070", ""},
    {"Cd", "Whole area", "c", "-0.0040", "0.0020", ""},
    {"Cd", "Whole area", "d", "0.0000", "0.0000", ""},
    {"", "", "", "", "", ""},
  };
  for (std::size_t row = 0; row < expected.size(); ++row)
    for (int column = 0; column < QuaskoSummaryTable::kColumns; ++column)
      EXPECT_EQ(table.CellText(row, column), expected[row][column]) << "row " << row << " column " << column;
  EXPECT_EQ(QuaskoSummaryTable::HeadingId(5), 20556u);
}

// Entries with the same path below their own start folder are added: /S/b has gross 2 + 10 = 12
// and net 2 + 5 = 7. The order of the first folder is kept and new paths go to the end, so /R/z
// comes last although R sorts before S.
TEST(SummaryRecords, AGroupMergesByNameAndAppendsNewFolders)
{
  TempFolder temp;
  WriteLeaf(temp, "Cd/S/a", 1, 1);
  WriteLeaf(temp, "Cd/S/b", 2, 2);
  WriteLeaf(temp, "Zn/S/b", 10, 5);
  WriteLeaf(temp, "Zn/R/z", 100, 50); // met first under the second substance
  // The start folders end in a separator here, yet the names must still begin with one, or the
  // paths of the two substances would not match.
  const QuaskoSummaryRecords records = CollectSummaryRecords({temp / "Cd/", temp / "Zn/"}, 0, {}, nullptr);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].names, (std::vector<std::string>{"/S/a", "/S/b", "/R/z"}));
  EXPECT_EQ(records[0].gross, (std::vector<double>{1, 12, 100}));
  EXPECT_EQ(records[0].net, (std::vector<double>{1, 7, 50}));
}

// The cells hold different powers of two, so a sum shows which cells went into it: gross 7 is 1 +
// 2 + 4, and net 56 is 8 + 16 + 32. Three ids give three records and then the whole area.
TEST(SummaryRecords, RegionsGiveOneRecordEachAndTheWholeArea)
{
  TempFolder temp;
  WriteCells(temp / ("v/a/" + std::string(kSummaryGrossFile)), {1, 2, 4});
  WriteCells(temp / ("v/a/" + std::string(kSummaryNetFile)), {8, 16, 32});
  const auto regions = ThreeRegions();

  const QuaskoSummaryRecords three = CollectSummaryRecords({temp / "v"}, 0, {1, 2, 3}, regions.get());
  ASSERT_EQ(three.size(), 4u);
  const double gross[] = {1, 2, 4, 7};
  const double net[] = {8, 16, 32, 56};
  for (std::size_t r = 0; r < 4; ++r)
  {
    EXPECT_EQ(three[r].names, std::vector<std::string>{"/a"});
    EXPECT_EQ(three[r].gross, std::vector<double>{gross[r]}) << "record " << r;
    EXPECT_EQ(three[r].net, std::vector<double>{net[r]}) << "record " << r;
  }
  // A single id gives its own record alone, with no record of the whole area after it.
  const QuaskoSummaryRecords one = CollectSummaryRecords({temp / "v"}, 0, {2}, regions.get());
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].gross, std::vector<double>{2});

  // No ids: the cells where the region grid has data.
  const auto masked = ThreeRegions();
  // The third cell leaves the mask, so its 4 drops out and gross is 1 + 2 = 3.
  masked->SetNoData(quasko::GridLocation(0, 2));
  const QuaskoSummaryRecords mask = CollectSummaryRecords({temp / "v"}, 0, {}, masked.get());
  ASSERT_EQ(mask.size(), 1u);
  EXPECT_EQ(mask[0].gross, std::vector<double>{3});
}

// A leaf without its files adds nothing, but files that are there must be usable: a 1 x 3 file
// against a 2 x 2 region grid throws, and so does a file that holds no grid.
TEST(SummaryRecords, AFileOfAnotherSizeThrows)
{
  TempFolder temp;
  WriteLeaf(temp, "v/a", 1, 1);
  quasko::DenseGrid<int> regions(2, 2, -1);
  EXPECT_THROW(CollectSummaryRecords({temp / "v"}, 0, {1, 2}, &regions), quasko::InvalidSizeException);
  temp.Write("w/a/" + std::string(kSummaryGrossFile), "damaged");
  temp.Write("w/a/" + std::string(kSummaryNetFile), "damaged");
  EXPECT_THROW(CollectSummaryRecords({temp / "w"}, 0, {}, nullptr), quasko::IOException);
}

// The two substances are added cell by cell within a region: region 3 has 4 + 40 = 44, region 1
// has 1 + 10 = 11 and region 2 has 2 + 20 = 22. The records follow the order in which the ids were
// passed, not their numeric order, and the total of 77 comes last. Leaf b has no file to read in
// either folder but keeps its row with the value 0.
TEST(SingleColumns, SumsPerRegionAndWithinTheMaskWithoutIds)
{
  TempFolder temp;
  WriteCells(temp / ("Cd/S/a/" + std::string(kSingleOutputFile)), {1, 2, 4});
  WriteCells(temp / ("Zn/S/a/" + std::string(kSingleOutputFile)), {10, 20, 40});
  temp.Write("Cd/S/b/other.bin", ""); // a leaf without the file
  const std::vector<std::string> folders = {temp / "Cd", temp / "Zn"};
  const auto regions = ThreeRegions();

  const QuaskoSingleColumns three = CollectSingleColumns(kSingleOutputFile, folders, {3, 1, 2}, 0, regions.get());
  ASSERT_EQ(three.size(), 4u);
  const double expected[] = {44, 11, 22, 77}; // in the order of the ids, then all
  for (std::size_t k = 0; k < 4; ++k)
  {
    EXPECT_EQ(three[k].names, (std::vector<std::string>{"/S/a", "/S/b"}));
    EXPECT_EQ(three[k].values, (std::vector<double>{expected[k], 0})) << "column " << k;
  }

  // A region grid without ids sums within its data cells rather than
  // leaving every row at 0.
  regions->SetNoData(quasko::GridLocation(0, 0));
  const QuaskoSingleColumns mask = CollectSingleColumns(kSingleOutputFile, folders, {}, 0, regions.get());
  ASSERT_EQ(mask.size(), 1u);
  EXPECT_EQ(mask[0].values, (std::vector<double>{66, 0}));

  // At level 1 the leaves a and b merge into the one entry /S, shown by its last path component.
  // Its 77 is doubled by the factor to 154.
  QuaskoSingleTable table(CollectSingleColumns(kSingleOutputFile, folders, {}, 1, nullptr), {"Whole area"}, "Sum");
  table.SetFactor(2);
  ASSERT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.CellText(0, 0), "Sum");
  EXPECT_EQ(table.CellText(0, 1), "Whole area");
  EXPECT_EQ(table.CellText(0, 2), "S");
  EXPECT_EQ(table.CellText(0, 3), "154.0000");
  // Row 1 is past the end, as this table adds no empty row after a block; the answer is an empty
  // text.
  EXPECT_EQ(table.CellText(1, 3), "");
}

// The blocks follow each other without a gap, so with two entries a row is twice the record plus
// the entry: row 5 is record 2, entry 1, which is R3 with b and 32.
TEST(SingleColumns, ThreeRegionsGiveFourBlocks)
{
  TempFolder temp;
  WriteCells(temp / ("v/a/" + std::string(kSingleOutputFile)), {1, 2, 4});
  WriteCells(temp / ("v/b/" + std::string(kSingleOutputFile)), {8, 16, 32});
  const auto regions = ThreeRegions();
  QuaskoSingleTable table(CollectSingleColumns(kSingleOutputFile, {temp / "v"}, {1, 2, 3}, 0, regions.get()),
                          {"R1", "R2", "R3", "All"}, "Cd");
  ASSERT_EQ(table.RowCount(), 8);
  const std::vector<std::vector<std::string>> expected = {
    {"R1", "a", "1.0000"}, {"R1", "b", "8.0000"},  {"R2", "a", "2.0000"},  {"R2", "b", "16.0000"},
    {"R3", "a", "4.0000"}, {"R3", "b", "32.0000"}, {"All", "a", "7.0000"}, {"All", "b", "56.0000"},
  };
  // Column 0 repeats the substance and is left out, so column 1 of the table is compared with
  // field 0 of the expected row.
  for (std::size_t row = 0; row < expected.size(); ++row)
    for (int column = 1; column < 4; ++column)
      EXPECT_EQ(table.CellText(row, column), expected[row][column - 1]) << "row " << row;
}

// The top ten without a window: the walk's level rules on a small output
// tree, the sums per region, the merge of a group's substances, the sort,
// and the rows the table shows.

#include "app/core/toplists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridfile.h"
#include "testsupport/tempfolder.h"

namespace
{
// The trees write this name and the walk is asked for it; if the two differed, every entry would
// come out as 0.
const std::string kFile = "27_netEmission.bin";

// Output folders of one substance: S1/SS1/{src1,src2}, S1/SS2/src3,
// S2/src4. Each source's grid of 2 x 2 cells holds its value in the left
// column (row 0 in region 1, row 1 in region 2) and no data on the right;
// src1 1+1, src2 2+2, src3 4+4, src4 8+8.
class OutputTree
{
public:
  // The name must differ from test to test, since the trees share one folder and a walk would
  // otherwise also find what another test wrote. The scale sets the substances of a group apart,
  // so that a sum shows which of them went into it.
  explicit OutputTree(const std::string& substance, float scale = 1.0f)
  {
    const std::pair<const char*, float> sources[] = {
      {"S1/SS1/src1", 1.0f}, {"S1/SS1/src2", 2.0f}, {"S1/SS2/src3", 4.0f}, {"S2/src4", 8.0f}};
    for (const auto& [path, value] : sources)
      Write(substance + "/" + path, value * scale);
  }

  // A source sums to twice its value over the whole grid and to the value itself within one
  // region, as each row holds it once. Writing to the same folder again replaces the file.
  void Write(const std::string& folder, float value)
  {
    std::filesystem::create_directories(Folder() / folder);
    quasko::DenseGrid<float> grid(2, 2, -9999.0f);
    grid.Set({0, 0}, value);
    grid.Set({1, 0}, value);
    quasko::WriteGridFile(Folder() / (folder + "/" + kFile), grid);
  }

  std::string Path(const std::string& relative) const { return Folder() / relative; }

private:
  // Every tree of the program lives below one folder, under its own name.
  static TempFolder& Folder()
  {
    // Created at the first use and shared by all trees from then on, so paths built by one tree
    // stay valid for another.
    static TempFolder folder;
    return folder;
  }
};

// Name and value of each entry of a record, in order.
std::vector<std::pair<std::string, double>> Entries(const QuaskoTopList& list)
{
  std::vector<std::pair<std::string, double>> entries;
  for (const QuaskoTopEntry& entry : list.entries)
    entries.emplace_back(entry.name, entry.value);
  return entries;
}

// 1 for the top row, 2 for the bottom row of a 2 x 2 grid.
std::unique_ptr<quasko::DenseGrid<int>> TwoRegions(int rows = 2)
{
  auto regions = std::make_unique<quasko::DenseGrid<int>>(rows, 2, -1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 2; ++c)
      regions->Set({r, c}, r + 1);
  return regions;
}
} // namespace

// The entries are sorted from the largest value down. At level 1 the sources of SS1 give 2 + 4 =
// 6, and at level 2 S1 gives 6 + 8 = 14, below the 16 of S2. A level higher than the tree still
// lists the folders directly below the root. A root that is itself a leaf makes an entry at level
// 0 only, under its bare name.
TEST(TopLists, TheLevelPicksTheFoldersThatMakeEntries)
{
  const OutputTree tree("levels");
  using E = std::vector<std::pair<std::string, double>>;
  const struct
  {
    const char* root;
    int level;
    E entries;
  } cases[] = {
    {"levels", 0, {{"/S2/src4", 16}, {"/S1/SS2/src3", 8}, {"/S1/SS1/src2", 4}, {"/S1/SS1/src1", 2}}},
    {"levels", 1, {{"/S2", 16}, {"/S1/SS2", 8}, {"/S1/SS1", 6}}},
    {"levels", 2, {{"/S2", 16}, {"/S1", 14}}},
    {"levels", 3, {{"/S2", 16}, {"/S1", 14}}},
    {"levels/S1", 0, {{"/SS2/src3", 8}, {"/SS1/src2", 4}, {"/SS1/src1", 2}}},
    {"levels/S1/", 1, {{"/SS2", 8}, {"/SS1", 6}}},
    {"levels/S1", 3, {{"/SS2", 8}, {"/SS1", 6}}},
    {"levels/S1/SS1", 2, {{"/src2", 4}, {"/src1", 2}}},
    {"levels/S1/SS1/src1", 0, {{"src1", 2}}},
    {"levels/S1/SS1/src1", 1, {}},
    {"levels/S1/SS1/src1", 3, {}},
    {"levels/missing", 0, {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.root << " at level " << c.level);
    const auto lists = CollectTopLists(kFile, {}, {tree.Path(c.root)}, c.level, nullptr);
    // A root that is missing or yields no entries still gives one list, which is then empty.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(Entries(lists[0]), c.entries);
  }
}

TEST(TopLists, ALeafWithoutTheFileStillCountsAndPassesOnNothing)
{
  OutputTree tree("holes");
  // The folder is made without a file, so src5 is a leaf with nothing to read; it is listed with 0
  // and not dropped.
  std::filesystem::create_directories(tree.Path("holes/S2/src5"));
  const auto lists = CollectTopLists(kFile, {}, {tree.Path("holes/S2")}, 0, nullptr);
  EXPECT_EQ(Entries(lists[0]), (std::vector<std::pair<std::string, double>>{{"/src4", 16}, {"/src5", 0}}));
}

// Region 1 is the top row, where SS2 has 4 and SS1 has 1 + 2 = 3; the bottom row holds the same
// values. No cell has region 3, so both sums are 0 and the two entries stay in walk order, SS1
// first, where the other records have SS2 first.
TEST(TopLists, ARegionMapGivesOneRecordPerRegionAndTheWholeArea)
{
  const OutputTree tree("regions");
  const auto regions = TwoRegions();
  const auto lists = CollectTopLists(kFile, {1, 2, 3}, {tree.Path("regions/S1")}, 1, regions.get());
  ASSERT_EQ(lists.size(), 4u);
  using E = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(Entries(lists[0]), (E{{"/SS2", 4}, {"/SS1", 3}}));
  EXPECT_EQ(Entries(lists[1]), (E{{"/SS2", 4}, {"/SS1", 3}}));
  EXPECT_EQ(Entries(lists[2]), (E{{"/SS1", 0}, {"/SS2", 0}})) << "a region without cells sums 0";
  EXPECT_EQ(Entries(lists[3]), (E{{"/SS2", 8}, {"/SS1", 6}})) << "the whole area sums the regions";

  // With one id the whole area is not added, and with none the cells of all regions make up the
  // single record.
  const auto single = CollectTopLists(kFile, {2}, {tree.Path("regions/S1")}, 1, regions.get());
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(Entries(single[0]), (E{{"/SS2", 4}, {"/SS1", 3}}));
  const auto noIds = CollectTopLists(kFile, {}, {tree.Path("regions/S1")}, 1, regions.get());
  ASSERT_EQ(noIds.size(), 1u);
  EXPECT_EQ(Entries(noIds[0]), (E{{"/SS2", 8}, {"/SS1", 6}})) << "every cell with a region";
}

// The second tree is scaled by 2, so /S2 is 16 + 32 = 48 and /S1/SS1 is 6 + 12 = 18. /S3 exists in
// the second tree alone and enters with its own 1 + 1 = 2.
TEST(TopLists, TheSubstancesOfAGroupAddUpByPathAndEqualValuesKeepTheirOrder)
{
  OutputTree a("group/a");
  OutputTree b("group/b", 2.0f);
  b.Write("group/b/S3/src6", 1.0f);
  const auto lists = CollectTopLists(kFile, {}, {a.Path("group/a"), b.Path("group/b")}, 1, nullptr);
  using E = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(Entries(lists[0]), (E{{"/S2", 48}, {"/S1/SS2", 24}, {"/S1/SS1", 18}, {"/S3", 2}}));

  OutputTree ties("ties");
  // Written as b, a, c but expected as a, b, c: the walk has to sort the names, and the sort by
  // value has to leave equal entries in the order it finds them.
  ties.Write("ties/x/b", 1.0f);
  ties.Write("ties/x/a", 1.0f);
  ties.Write("ties/x/c", 1.0f);
  const auto tied = CollectTopLists(kFile, {}, {ties.Path("ties/x")}, 0, nullptr);
  EXPECT_EQ(Entries(tied[0]), (E{{"/a", 2}, {"/b", 2}, {"/c", 2}})) << "walk order is name order";
}

// The grid of another size is tried while the files are still intact, so that the exception can
// come only from the size; the file is damaged after that.
TEST(TopLists, ADamagedFileOrARegionGridOfAnotherSizeThrows)
{
  OutputTree tree("damaged");
  const auto tall = TwoRegions(3);
  EXPECT_THROW(CollectTopLists(kFile, {1, 2}, {tree.Path("damaged")}, 0, tall.get()), quasko::InvalidSizeException);
  // The stream is a temporary and closes at the end of this statement, so the text is on disk
  // before the walk reads it.
  std::ofstream(tree.Path("damaged/S2/src4/" + kFile), std::ios::trunc) << "no grid";
  EXPECT_THROW(CollectTopLists(kFile, {}, {tree.Path("damaged")}, 0, nullptr), quasko::IOException);
}

namespace
{
// Names count from 1 in the order given, so src10 is the tenth value. The values are passed
// largest first, as a collected list would have them.
QuaskoTopList Values(std::initializer_list<double> values)
{
  QuaskoTopList list;
  int i = 0;
  for (double value : values)
    list.entries.push_back({"/S/src" + std::to_string(++i), value});
  return list;
}

// Four headings for five columns: the bar column has none, and its heading reads as an empty text.
QuaskoTop10Table MakeTable()
{
  return QuaskoTop10Table({"Substance", "Region", "Name", "Emission"}, "Rest");
}

// One line per row: the four texts, each followed by a stroke, and then the bar value of column 4.
// An empty row reads "||||0".
std::string Row(const QuaskoTop10Table& table, int row)
{
  std::string text;
  for (int column = 0; column < 4; ++column)
    text += table.CellText(row, column) + "|";
  return text + std::to_string(table.BarValue(row, 4));
}
} // namespace

// Twelve entries give ten rows, a rest of 2 + 1 = 3 and the empty row, 12 in all. The largest
// value is 12, so the rest's bar is 3 / 12 = 25. The bars come from the ratio of the values, which
// is why the factor changes the text and not the bar.
TEST(Top10Table, ShowsTheFirstTenThenTheRestWithItsBar)
{
  QuaskoTop10Table table = MakeTable();
  table.SetData({Values({12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1})}, {"Whole area"}, "Cd");
  ASSERT_EQ(table.RowCount(), 12);
  EXPECT_EQ(Row(table, 0), "Cd|Whole area|src1|12.0000|100");
  EXPECT_EQ(Row(table, 9), "Cd|Whole area|src10|3.0000|25");
  EXPECT_EQ(Row(table, 10), "Cd|Whole area|Rest|3.0000|25");
  EXPECT_EQ(Row(table, 11), "||||0");
  EXPECT_EQ(table.CellKind(0, 4), QuaskoCellKind::kBar);
  EXPECT_EQ(table.CellKind(11, 4), QuaskoCellKind::kText);
  EXPECT_EQ(table.Heading(3), "Emission");
  EXPECT_EQ(table.Heading(4), "");

  table.SetFactor(1000.0);
  EXPECT_EQ(Row(table, 0), "Cd|Whole area|src1|12000.0000|100") << "a unit factor rescales only";
}

// The rest row appears when there are more than ten entries and their remainder is not 0; the
// count of rows includes the empty row at the end. The rest takes part in finding the largest
// value: fifteen entries of 1 leave a rest of 5, which fills its bar, and each single entry gets 1
// / 5 = 20.
TEST(Top10Table, TheRestRowFollowsTheCountAndTheValues)
{
  const struct
  {
    const char* what;
    QuaskoTopList list;
    int rows;
    std::vector<std::string> expected;
  } cases[] = {
    {"ten entries: no rest", Values({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}), 11, {}},
    {"eleven: the rest is the eleventh", Values({10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1}), 12, {"|Rest|1.0000|10"}},
    {"eleven with a rest of 0: none", Values({10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}), 11, {}},
    {"all 0: every bar 0", Values({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 11, {"|src1|0.0000|0"}},
    {"a rest beyond the largest fills its bar",
     Values({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
     12,
     {"|src1|1.0000|20", "|Rest|5.0000|100"}},
    {"no entries: one empty row", QuaskoTopList{}, 1, {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    QuaskoTop10Table table = MakeTable();
    // No region labels are passed for the one record, so the label column stays empty, as does the
    // substance; both rows and expected texts thus begin with two strokes.
    table.SetData({c.list}, {}, "");
    ASSERT_EQ(table.RowCount(), c.rows);
    for (const std::string& expected : c.expected)
    {
      bool found = false;
      // The whole table is searched because the row of the expected text differs from case to
      // case: src1 is at the top, the rest after the tenth entry.
      for (int row = 0; row < table.RowCount(); ++row)
        found = found || Row(table, row) == "|" + expected;
      EXPECT_TRUE(found) << expected;
    }
  }
}

// Three blocks of 2, 1 and 2 entries, each closed by an empty row, make 3 + 2 + 3 = 8 rows. Bars
// are scaled within their own block: the 3 of South is 100 although the whole area has a 5, and
// src2 there is 1 / 5 = 20.
TEST(Top10Table, EachRegionIsABlockWithItsLabelAndAnEmptyRow)
{
  QuaskoTop10Table table = MakeTable();
  table.SetData({Values({2, 1}), Values({3}), Values({5, 1})}, {"North", "South", "Whole area"}, "Cd");
  ASSERT_EQ(table.RowCount(), 8);
  EXPECT_EQ(Row(table, 0), "Cd|North|src1|2.0000|100");
  EXPECT_EQ(Row(table, 2), "||||0");
  EXPECT_EQ(Row(table, 3), "Cd|South|src1|3.0000|100");
  EXPECT_EQ(Row(table, 5), "Cd|Whole area|src1|5.0000|100");
  EXPECT_EQ(Row(table, 6), "Cd|Whole area|src2|1.0000|20");
  // The block takes in the bar column, so the headings and the rows end in a tab before the line
  // end.
  EXPECT_EQ(ResultTableCopyText(table, {{0, 0, 1, 4}}),
            "Substance\tRegion\tName\tEmission\t\nCd\tNorth\tsrc1\t2.0000\t\nCd\tNorth\tsrc2\t1.0000\t\n");
}

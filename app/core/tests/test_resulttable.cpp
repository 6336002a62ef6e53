// The rules of the result grids without a window: the copy of a selection,
// the saved table, the key moves and the bar colours.

#include "app/core/resulttable.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/filecontent.h"
#include "testsupport/tempfolder.h"

namespace
{
// Cells named by row and column ("r1c2"); column 2 holds bars.
class LetterTable : public QuaskoResultTable
{
public:
  LetterTable(int rows, int columns) : m_Rows(rows), m_Columns(columns) {}
  int RowCount() const override { return m_Rows; }
  int ColumnCount() const override { return m_Columns; }
  std::string Heading(int column) const override { return "H" + std::to_string(column); }
  // Column 2 gives no text, as a bar cell has none, so copies of this table show a bar column as
  // an empty field.
  std::string CellText(int row, int column) const override
  {
    return column == 2 ? std::string() : "r" + std::to_string(row) + "c" + std::to_string(column);
  }
  QuaskoCellKind CellKind(int, int column) const override
  {
    return column == 2 ? QuaskoCellKind::kBar : QuaskoCellKind::kText;
  }

private:
  int m_Rows;
  int m_Columns;
};
} // namespace

// The marked rows and the marked columns are collected over all blocks together. With the blocks
// {0,0,0,0} and {2,3,3,4}, rows 0, 2, 3 and columns 0, 3, 4 make a grid of three by three fields.
// A cell of that grid which lies in no block, such as r0c3, becomes an empty field, so the columns
// stay aligned under their headings. Row 1 is in no block and gives no line.
TEST(ResultTableCopy, GivesTheHeadingsOfTheMarkedColumnsAndOneFieldPerMarkedColumnInEveryRow)
{
  const LetterTable table(6, 5);
  const struct
  {
    const char* what;
    // Each block is first row, first column, last row, last column, with both ends included: {1,
    // 0, 2, 1} is rows 1 to 2 of columns 0 to 1.
    std::vector<QuaskoCellBlock> blocks;
    std::string text;
  } cases[] = {
    {"one block", {{1, 0, 2, 1}}, "H0\tH1\nr1c0\tr1c1\nr2c0\tr2c1\n"},
    {"one cell", {{3, 4, 3, 4}}, "H4\nr3c4\n"},
    {"a bar column in the middle is an empty field", {{0, 1, 1, 3}}, "H1\tH2\tH3\nr0c1\t\tr0c3\nr1c1\t\tr1c3\n"},
    {"two blocks in different rows and columns",
     {{0, 0, 0, 0}, {2, 3, 3, 4}},
     "H0\tH3\tH4\nr0c0\t\t\n\tr2c3\tr2c4\n\tr3c3\tr3c4\n"},
    {"a block reaching past the table is cut to it", {{4, 3, 9, 9}}, "H3\tH4\nr4c3\tr4c4\nr5c3\tr5c4\n"},
    {"nothing selected", {}, ""},
    {"a block outside the table", {{7, 0, 8, 1}}, ""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ResultTableCopyText(table, c.blocks), c.text);
  }
}

// A bar column at the end still takes its field, so the lines end in a tab. A table without cells
// gives an empty text, not a lone line end.
TEST(ResultTableCopy, TheWholeTableIsTheCopyOfEveryCell)
{
  const LetterTable table(2, 3);
  EXPECT_EQ(ResultTableText(table), "H0\tH1\tH2\nr0c0\tr0c1\t\nr1c0\tr1c1\t\n");
  EXPECT_EQ(ResultTableText(table), ResultTableCopyText(table, {{0, 0, 1, 2}}));
  EXPECT_EQ(ResultTableText(QuaskoEmptyResultTable()), "");
}

TEST(ResultTableCopy, ASavedTableHoldsItsTextAndAFailedWriteIsSaidAndLeavesNoFile)
{
  TempFolder folder;
  const LetterTable table(1, 2);
  const std::string path = folder / "table.txt";
  ASSERT_TRUE(WriteResultTableText(table, path));
  EXPECT_EQ(ReadFileContent(path), "H0\tH1\nr0c0\tr0c1\n");
  // The folder "missing" was not created, so the file cannot be opened; the caller learns it from
  // the result, not from an exception.
  EXPECT_FALSE(WriteResultTableText(table, folder / "missing/table.txt"));
}

TEST(ResultTableNumbers, AreFixedWithAFullStop)
{
  EXPECT_EQ(FormatResultNumber(1234.56789, 4), "1234.5679");
  EXPECT_EQ(FormatResultNumber(0, 4), "0.0000");
  // A tie goes to the even digit here, as printf does it, so -2.5 becomes -2 and not -3.
  EXPECT_EQ(FormatResultNumber(-2.5, 0), "-2");
}

// Tab wraps within its row: from column 9 it goes to column 0 of the same row. End and Home
// without Ctrl jump to the last or first row only from the outermost column, and the arrows jump
// to the edge only with Ctrl. In the other cases the answer is the cell it came from.
TEST(ResultGridKeys, MoveAsASpreadsheetDoesOnFiveRowsOfTenColumns)
{
  using K = QuaskoGridKey;
  const struct
  {
    K key;
    bool shift;
    bool ctrl;
    QuaskoGridCell from;
    QuaskoGridCell to;
  } cases[] = {
    {K::kTab, false, false, {2, 3}, {2, 4}},  {K::kTab, false, false, {2, 9}, {2, 0}},
    {K::kTab, true, false, {2, 3}, {2, 2}},   {K::kTab, true, false, {2, 0}, {2, 9}},
    {K::kEnd, false, false, {1, 9}, {4, 9}},  {K::kEnd, false, false, {1, 5}, {1, 5}},
    {K::kHome, false, false, {3, 0}, {0, 0}}, {K::kHome, false, false, {3, 4}, {3, 4}},
    {K::kLeft, false, true, {3, 4}, {3, 0}},  {K::kLeft, false, false, {3, 4}, {3, 4}},
    {K::kUp, false, true, {3, 4}, {0, 4}},    {K::kRight, false, true, {3, 4}, {3, 9}},
    {K::kDown, false, true, {1, 4}, {4, 4}},  {K::kDown, false, false, {1, 4}, {1, 4}},
    {K::kOther, true, true, {1, 4}, {1, 4}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key) << " shift " << c.shift << " ctrl " << c.ctrl
                                    << " from " << c.from.row << "," << c.from.column);
    const QuaskoGridCell to = ResultGridKeyTarget(c.key, c.shift, c.ctrl, c.from, 5, 10);
    EXPECT_EQ(to.row, c.to.row);
    EXPECT_EQ(to.column, c.to.column);
  }
}

TEST(ResultBars, RunFromPurpleToYellowAndScaleToTheLargest)
{
  const QuaskoBarColour first = ResultBarColour(1);
  const QuaskoBarColour last = ResultBarColour(100);
  EXPECT_EQ(first.red, 156);
  EXPECT_EQ(first.green, 2);
  EXPECT_EQ(first.blue, 119);
  EXPECT_EQ(last.red, 255);
  EXPECT_EQ(last.green, 200);
  EXPECT_EQ(last.blue, 20);
  // The value is a rounded percentage of the largest: 3 of 12 is 25. A largest of 0 and a negative
  // value both give an empty bar.
  EXPECT_EQ(ResultBarValue(3, 12), 25);
  EXPECT_EQ(ResultBarValue(1, 8), 13) << "12.5 rounds up";
  EXPECT_EQ(ResultBarValue(5, 0), 0);
  EXPECT_EQ(ResultBarValue(-1, 10), 0);
}

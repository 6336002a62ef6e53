// The second grid's sort comparison and hint text, without a window.

#include <gtest/gtest.h>

#include "app/core/cellsort.h"

TEST(CellSort, NumbersByValueTextsByBytesEmptyCellsAfterAndDescendingSwaps)
{
  struct Case
  {
    QuaskoSortCell first;
    QuaskoSortCell second;
    int ascending;
  };
  const Case cases[] = {
    {{"9", true}, {"10", true}, -1},     // numbers by value
    {{"9", false}, {"10", false}, 1},    // the same as texts
    {{"9", true}, {"10", false}, 1},     // one of them no number: texts
    {{"1e2", true}, {"99.5", true}, 1},  // "C" notation
    {{"abc", true}, {"-1", true}, 1},    // no number reads as 0
    {{"nan", true}, {"0", true}, 0},     // so does "nan"
    {{"2.50", true}, {"2.5", true}, 0},  // equal numbers
    {{"", true}, {"-5", true}, 1},       // without text: after
    {{"a", false}, {"", false}, -1},     //
    {{"", false}, {"", true}, 0},        // two empty cells
    {{"B", false}, {"a", false}, -1},    // bytes: upper case first
    {{"a10", false}, {"a9", false}, -1}, //
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.first.text + " vs " + c.second.text);
    EXPECT_EQ(CompareCellsForSort(c.first, c.second, false), c.ascending);
    EXPECT_EQ(CompareCellsForSort(c.first, c.second, true), -c.ascending) << "descending swaps the cells";
  }
}

TEST(CellSort, TheHintNamesColumnAndRow)
{
  EXPECT_EQ(CellHintText(0, 0), "Col:0 Row:0");
  EXPECT_EQ(CellHintText(-1, 2147483648L), "Col:-1 Row:2147483648");
}

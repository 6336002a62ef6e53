#pragma once
// The rules of the second grid (app/shell/mycug.h) that need no window:
// the hint text of a cell and the comparison of two cells when a column is
// sorted.
//
// @warning No wx header here: the rules are tested without a display.

#include <string>

// One cell as a sort sees it: its text, and whether the grid holds it as a
// number.
struct QuaskoSortCell
{
  std::string text;
  bool numeric = false;
};

// The order of two cells in a sort: below 0 when the first goes first, 0
// when they are equal, above 0 when the second goes first. Descending
// order swaps the two cells before they are compared. Two numeric cells
// with text compare as numbers (a text that is no number reads as 0);
// otherwise a cell without text goes after one with text, and texts
// compare byte by byte.
int CompareCellsForSort(const QuaskoSortCell& first, const QuaskoSortCell& second, bool descending);

// The hint of a cell: "Col:%d Row:%ld".
std::string CellHintText(int column, long row);

#include "app/core/cellsort.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// The number a cell shows: its leading number, blanks before it skipped,
// in the "C" notation whatever the user's locale; 0 when it has none.
double CellNumber(const std::string& text)
{
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  while (begin < end && (*begin == ' ' || *begin == '\t'))
    ++begin;
  if (begin < end && *begin == '+')
    ++begin;
  double value = 0.0;
  // "nan" reads as 0, so that the order stays a strict one.
  if (std::from_chars(begin, end, value).ec != std::errc() || std::isnan(value))
    return 0.0;
  return value;
}
} // namespace

int CompareCellsForSort(const QuaskoSortCell& first, const QuaskoSortCell& second, bool descending)
{
  const QuaskoSortCell& a = descending ? second : first;
  const QuaskoSortCell& b = descending ? first : second;
  if (a.numeric && b.numeric && !a.text.empty() && !b.text.empty())
  {
    const double x = CellNumber(a.text);
    const double y = CellNumber(b.text);
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  if (a.text.empty() || b.text.empty())
    return a.text.empty() == b.text.empty() ? 0 : (a.text.empty() ? 1 : -1);
  const int order = std::strcmp(a.text.c_str(), b.text.c_str());
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string CellHintText(int column, long row)
{
  char text[64];
  std::snprintf(text, sizeof text, "Col:%d Row:%ld", column, row);
  return text;
}

/*
 * Turns a row of values into the angles of a pie and reads a cell's text back into the rows it
 * names. PieSlices sums the positive values first and then lays each one down after the shares
 * already placed. ParsePieDataRange takes four numbers through ReadLine and sets its outputs only
 * once they all pass.
 */
#include "app/core/pieslices.h"

#include <cerrno>
#include <cstdlib>

std::vector<QuaskoPieSlice> PieSlices(const std::vector<double>& values)
{
  double total = 0.0;
  for (double value : values)
    if (value > 0)
      total += value;
  std::vector<QuaskoPieSlice> slices;
  if (!(total > 0))
    return slices;
  constexpr double kTop = 90.0;
  double before = 0.0; // the shares of the slices so far
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    if (!(values[i] > 0))
      continue;
    const double share = values[i] / total;
    // Values 1 and 3 give a first slice from 0 to 90 and a second from -270 to 0.
    slices.push_back(QuaskoPieSlice{i, kTop - 360.0 * (before + share), kTop - 360.0 * before, share});
    before += share;
  }
  // Rounding can leave the summed shares slightly off 1, so the closing edge is set outright. A
  // total above 0 means at least one slice exists here.
  slices.back().from = kTop - 360.0;
  return slices;
}

namespace
{
// Reads a whole number ended by '\n' at pos and moves pos past the '\n'.
bool ReadLine(const std::string& text, std::size_t& pos, long& value)
{
  const std::size_t end = text.find('\n', pos);
  if (end == std::string::npos || end == pos)
    return false;
  const std::string line = text.substr(pos, end - pos);
  char* stop = nullptr;
  errno = 0;
  value = std::strtol(line.c_str(), &stop, 10);
  // strtol itself skips leading blanks and takes a plus sign, so the first character is checked
  // too.
  if (errno != 0 || *stop != '\0' || !(line[0] == '-' || (line[0] >= '0' && line[0] <= '9')))
    return false;
  pos = end + 1;
  return true;
}
} // namespace

bool ParsePieDataRange(const std::string& text, int& column, long& firstRow, long& lastRow)
{
  std::size_t pos = 0;
  long values[4];
  for (long& value : values)
    if (!ReadLine(text, pos, value))
      return false;
  // Text left over after the fourth line fails here.
  if (pos != text.size() || values[0] != values[2] || values[0] < 0 || values[0] > 1000000 || values[1] < 0 ||
      values[3] < values[1])
    return false;
  column = static_cast<int>(values[0]);
  firstRow = values[1];
  lastRow = values[3];
  return true;
}

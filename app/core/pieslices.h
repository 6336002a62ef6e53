#pragma once
// The arithmetic of the result tables' pie charts: the slices of a row of
// values and the data range a pie cell names in its text.
//
// @warning No wx header here: the renderer only draws what this computes.

#include <cstddef>
#include <string>
#include <vector>

// One slice, in degrees counter-clockwise from three o'clock: it covers
// [from, to] (from < to). The slices run clockwise from twelve o'clock in the
// order of the values.
struct QuaskoPieSlice
{
  std::size_t index; // of the value
  double from;
  double to;
  double share; // of the total, 0 to 1
};

// The slices of the values above 0, each in proportion to its share of their
// sum; none when no value is above 0. The last slice ends exactly where the
// first begins.
std::vector<QuaskoPieSlice> PieSlices(const std::vector<double>& values);

// The data range of a pie cell's text "<column>\n<first row>\n<column>\n<last
// row>\n": false (nothing set) when the text is not of that form, the two
// columns differ or the last row lies before the first.
bool ParsePieDataRange(const std::string& text, int& column, long& firstRow, long& lastRow);

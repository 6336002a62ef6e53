/*
 * Turns a typed "height, width" text into two checked whole numbers and writes such a pair back as
 * text. ReadBoundedPair splits at the only comma and has ReadWhole read each half. Bounds are
 * tested once both halves are read, and an empty message then means acceptance.
 */
#include "app/core/boundedpair.h"

#include <charconv>
#include <cstdio>

namespace
{
bool IsBlank(char c)
{
  return c == ' ' || c == '\t';
}

// One whole number with blanks around it filling [begin, end).
bool ReadWhole(const char* begin, const char* end, int& value)
{
  while (begin < end && IsBlank(*begin))
    ++begin;
  while (end > begin && IsBlank(end[-1]))
    --end;
  // std::from_chars takes a minus but no plus, so "+12" needs its sign skipped.
  if (begin < end && *begin == '+')
    ++begin;
  if (begin == end)
    return false;
  const std::from_chars_result read = std::from_chars(begin, end, value);
  // The number must fill the range: "12a" stops at the a and is refused, as is a value beyond int.
  return read.ec == std::errc() && read.ptr == end;
}

std::string BoundsText(const char* what, QuaskoIntBounds bounds)
{
  char text[96];
  std::snprintf(text, sizeof text, "%s value must be between %d and %d.", what, bounds.low, bounds.high);
  return text;
}
} // namespace

QuaskoBoundedPair ReadBoundedPair(const std::string& text, QuaskoIntBounds first, QuaskoIntBounds second)
{
  QuaskoBoundedPair pair;
  const std::string::size_type comma = text.find(',');
  // The npos test comes first because the pointers below are computed from comma.
  if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos ||
      !ReadWhole(text.data(), text.data() + comma, pair.first) ||
      !ReadWhole(text.data() + comma + 1, text.data() + text.size(), pair.second))
  {
    pair.message = "Enter two whole numbers separated by a comma.";
    return pair;
  }
  if (pair.first < first.low || pair.first > first.high)
    pair.message = BoundsText("Height", first);
  else if (pair.second < second.low || pair.second > second.high)
    pair.message = BoundsText("Width", second);
  pair.accepted = pair.message.empty();
  return pair;
}

std::string BoundedPairText(int first, int second)
{
  return std::to_string(first) + ", " + std::to_string(second);
}

#pragma once
// Numbers in file formats and generated labels, always in the "C" locale
// whatever the user's locale is (a decimal comma must never reach a file).

#include <cstddef>
#include <string>

namespace ArdentaLib
{

// As printf "%.<precision>lg".
std::string FormatG(double x, int precision = 6);
// The shortest text that reads back to exactly x ("414504.22", "0.1",
// "1e+300"); "inf", "-inf" and "nan" for the values that are no number.
std::string FormatShortest(double x);
// The same appended to out, for writers of many numbers that make no string
// for each.
void AppendShortest(std::string& out, double x);
// As printf "%.<decimals>lf"; decimals below 0 count as 0.
std::string FormatFixed(double x, int decimals);

// As scanf " %lf" and " %d" at text[pos]: skips blanks, tabs and line ends,
// reads one number and moves pos past it. False (pos unchanged) when no number
// starts there; an integer that does not fit an int is not a number.
bool ScanDouble(const std::string& text, std::size_t& pos, double& value);
bool ScanInt(const std::string& text, std::size_t& pos, int& value);

// What a whole number typed in a dialog field is.
enum class BoundedIntegerCheck
{
  Accepted,
  NotAnInteger, // empty, not a whole number, or beyond the range of int
  OutOfRange,   // a whole number below the minimum or above the maximum
};

// Reads text as a whole number (blanks and tabs around it, an optional sign,
// decimal digits) that must lie in [minimum, maximum]; value is set when
// accepted.
BoundedIntegerCheck CheckBoundedInteger(const std::string& text, int minimum, int maximum, int& value);

// The message for a refused whole number: "Please enter an integer." or
// "Please enter an integer between <minimum> and <maximum>.".
std::string BoundedIntegerMessage(BoundedIntegerCheck check, int minimum, int maximum);

} // namespace ArdentaLib

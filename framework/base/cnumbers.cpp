/*
 * Formats and scans numbers without regard to the user's locale, through to_chars and from_chars
 * or through streams set to the classic locale. The scanners share a cursor: they change value and
 * pos only on success, so calls can follow one another along a line. The dialog check instead
 * takes the whole text as one number and tells why it refuses, which BoundedIntegerMessage puts
 * into words.
 */
#include "framework/base/cnumbers.h"

#include "platform/texttrim.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <charconv>
#include <climits>
#include <iomanip>
#include <locale>
#include <sstream>

namespace ArdentaLib
{

std::string FormatG(double x, int precision)
{
  // to_chars is the "C" locale's printf without a stream per number: tables
  // of results format many thousands.
  char text[64];
  const auto end =
    std::to_chars(text, text + sizeof text, x, std::chars_format::general, precision < 0 ? 6 : precision);
  if (end.ec == std::errc())
    return std::string(text, end.ptr);
  // Reached when the text outgrows the 64 characters, as a high precision can make it.
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::setprecision(precision) << x;
  return out.str();
}

std::string FormatShortest(double x)
{
  std::string text;
  AppendShortest(text, x);
  return text;
}

void AppendShortest(std::string& out, double x)
{
  // Without a precision to_chars gives the shortest round-trip form; a
  // double never needs more than 24 characters.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, x);
  out.append(text, end.ptr);
}

std::string FormatFixed(double x, int decimals)
{
  // Fixed notation has no small upper length, so no fixed buffer serves here: 1e300 has 301 digits
  // before the point.
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(decimals < 0 ? 0 : decimals) << x;
  return out.str();
}

namespace
{
std::size_t SkipSpace(const std::string& text, std::size_t pos)
{
  // The cast matters: isspace is undefined for a negative char, which a UTF-8 byte can be.
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
    ++pos;
  return pos;
}
} // namespace

bool ScanDouble(const std::string& text, std::size_t& pos, double& value)
{
  std::size_t start = SkipSpace(text, pos);
  // from_chars takes no leading '+', scanf does.
  std::size_t digits = start;
  // A '+' before a '-' is left in place, so that from_chars refuses "+-5" instead of reading -5.
  if (digits < text.size() && text[digits] == '+' && digits + 1 < text.size() && text[digits + 1] != '-')
    ++digits;
  const char* first = text.data() + digits;
  const char* last = text.data() + text.size();
  double parsed = 0;
  auto [end, error] = std::from_chars(first, last, parsed, std::chars_format::general);
  // A number beyond the range of a double is no number for our formats.
  if (error != std::errc())
    return false;
  value = parsed;
  // With " +2.5 7" and pos 0, value becomes 2.5 and pos 5, the blank before the 7.
  pos = static_cast<std::size_t>(end - text.data());
  return true;
}

bool ScanInt(const std::string& text, std::size_t& pos, int& value)
{
  std::size_t start = SkipSpace(text, pos);
  std::size_t digits = start;
  if (digits < text.size() && text[digits] == '+' && digits + 1 < text.size() && text[digits + 1] != '-')
    ++digits;
  // Parsed wider than int, so 3000000000 is read and then refused by the range test.
  long long parsed = 0;
  auto [end, error] = std::from_chars(text.data() + digits, text.data() + text.size(), parsed);
  if (error != std::errc() || parsed < INT_MIN || parsed > INT_MAX)
    return false;
  value = static_cast<int>(parsed);
  pos = static_cast<std::size_t>(end - text.data());
  return true;
}

BoundedIntegerCheck CheckBoundedInteger(const std::string& text, int minimum, int maximum, int& value)
{
  const std::string number = Trim(text, kBlanksAndTabs);
  // Is 1 for exactly one leading sign. "+-1" gives position 2 and a lone "-" gives npos; both
  // count as 0, and the sign then fails the digit test.
  const std::size_t digits = number.find_first_not_of("+-") == 1 ? 1 : 0;
  if (number.size() <= digits || number.find_first_not_of("0123456789", digits) != std::string::npos)
    return BoundedIntegerCheck::NotAnInteger;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  const long long read = std::strtoll(number.c_str(), nullptr, 10);
  if (errno == ERANGE || read < INT_MIN || read > INT_MAX)
    return BoundedIntegerCheck::NotAnInteger;
  if (read < minimum || read > maximum)
    return BoundedIntegerCheck::OutOfRange;
  value = static_cast<int>(read);
  return BoundedIntegerCheck::Accepted;
}

std::string BoundedIntegerMessage(BoundedIntegerCheck check, int minimum, int maximum)
{
  if (check == BoundedIntegerCheck::OutOfRange)
    return "Please enter an integer between " + std::to_string(minimum) + " and " + std::to_string(maximum) + ".";
  return "Please enter an integer.";
}

} // namespace ArdentaLib

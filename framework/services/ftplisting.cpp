#include "framework/services/ftplisting.h"

#include <array>
#include <charconv>
#include <algorithm>

namespace ArdentaLib
{

namespace
{
bool IsDigits(std::string_view text)
{
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The number of a text of digits only; false when it is not one or does not
// fit.
template <typename T>
bool ToNumber(std::string_view text, T& value)
{
  if (!IsDigits(text))
    return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool IsLeapYear(int year)
{
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
  static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[static_cast<size_t>(month - 1)];
}

// Seconds since 1970 of a UTC date and time; false for a day or time that
// does not exist (a leap second counts as the next second).
bool UtcSeconds(int year, int month, int day, int hour, int minute, int second, std::int64_t& seconds)
{
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 60 || hour < 0 || minute < 0 || second < 0)
    return false;
  // Days since 1970-01-01 of the proleptic Gregorian calendar, counted from
  // years that start in March so that the leap day ends a year.
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
  seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  return true;
}

// The year of a time in seconds since 1970 UTC.
int UtcYear(std::int64_t seconds)
{
  std::int64_t days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  return static_cast<int>(yearOfEra + era * 400 + (monthIndex >= 10 ? 1 : 0));
}

char LowerAscii(char c)
{
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i]))
      return false;
  return true;
}

// "20200101120000" or with fractions of a second ("20200101120000.123").
bool ParseMlsdTime(std::string_view text, std::int64_t& seconds)
{
  const size_t point = text.find('.');
  if (point != std::string_view::npos)
  {
    if (!IsDigits(text.substr(point + 1)))
      return false;
    text = text.substr(0, point);
  }
  if (text.size() != 14 || !IsDigits(text))
    return false;
  const auto field = [&](size_t at, size_t length) {
    int value = 0;
    ToNumber(text.substr(at, length), value);
    return value;
  };
  return UtcSeconds(field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2), field(12, 2), seconds);
}

// 1 to 12 for an English month abbreviation, else 0.
int MonthNumber(std::string_view text)
{
  static constexpr std::array<const char*, 12> months{"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};
  for (size_t i = 0; i < months.size(); ++i)
    if (EqualsIgnoringCase(text, months[i]))
      return static_cast<int>(i) + 1;
  return 0;
}

struct Token
{
  std::string_view text;
  size_t end = 0; // offset just past the token in the line
};

std::vector<Token> SplitAtBlanks(std::string_view line, size_t maxTokens)
{
  std::vector<Token> tokens;
  size_t at = 0;
  while (tokens.size() < maxTokens)
  {
    at = line.find_first_not_of(' ', at);
    if (at == std::string_view::npos)
      break;
    const size_t end = std::min(line.find(' ', at), line.size());
    tokens.push_back(Token{line.substr(at, end - at), end});
    at = end;
  }
  return tokens;
}

// The date of an "ls -l" line: month, day and either "HH:MM" (a date in the
// last year) or a year.
bool ParseListTime(std::string_view month, std::string_view day, std::string_view timeOrYear, std::int64_t now,
                   std::int64_t& seconds)
{
  const int monthNumber = MonthNumber(month);
  int dayNumber = 0;
  if (monthNumber == 0 || !ToNumber(day, dayNumber))
    return false;
  int year = 0;
  if (ToNumber(timeOrYear, year))
    return UtcSeconds(year, monthNumber, dayNumber, 0, 0, 0, seconds);
  int hour = 0, minute = 0;
  const size_t colon = timeOrYear.find(':');
  if (colon == std::string_view::npos || !ToNumber(timeOrYear.substr(0, colon), hour) ||
      !ToNumber(timeOrYear.substr(colon + 1), minute))
    return false;
  year = UtcYear(now);
  // 29 February of a year that has none belongs to an earlier year as well.
  if (!UtcSeconds(year, monthNumber, dayNumber, hour, minute, 0, seconds) || seconds > now + 86400)
  {
    for (int earlier = year - 1; earlier >= year - 8; --earlier)
      if (UtcSeconds(earlier, monthNumber, dayNumber, hour, minute, 0, seconds))
        return true;
    return false;
  }
  return true;
}
} // namespace

bool ParseMlsdLine(std::string_view line, FtpEntry& entry)
{
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos || blank + 1 >= line.size())
    return false;
  std::string_view facts = line.substr(0, blank);
  FtpEntry parsed;
  parsed.name = std::string(line.substr(blank + 1));
  while (!facts.empty())
  {
    const size_t end = std::min(facts.find(';'), facts.size());
    const std::string_view fact = facts.substr(0, end);
    facts = end < facts.size() ? facts.substr(end + 1) : std::string_view();
    const size_t equals = fact.find('=');
    if (equals == std::string_view::npos)
      continue;
    const std::string_view name = fact.substr(0, equals);
    const std::string_view value = fact.substr(equals + 1);
    if (EqualsIgnoringCase(name, "type"))
    {
      if (EqualsIgnoringCase(value, "cdir") || EqualsIgnoringCase(value, "pdir"))
        return false;
      parsed.isFolder = EqualsIgnoringCase(value, "dir");
    }
    else if (EqualsIgnoringCase(name, "size"))
    {
      if (!ToNumber(value, parsed.size))
        parsed.size = 0;
    }
    else if (EqualsIgnoringCase(name, "modify"))
    {
      parsed.timeKnown = parsed.timeExact = ParseMlsdTime(value, parsed.modified);
      if (!parsed.timeKnown)
        parsed.modified = 0;
    }
  }
  entry = std::move(parsed);
  return true;
}

bool ParseListLine(std::string_view line, std::int64_t now, FtpEntry& entry)
{
  // Mode, links, owner, group, size, month, day, time or year: the name
  // follows the eighth field, or the seventh without a group.
  const std::vector<Token> tokens = SplitAtBlanks(line, 9);
  if (tokens.size() < 7 || tokens[0].text.size() < 10)
    return false;
  const char kind = tokens[0].text[0];
  if (kind != '-' && kind != 'd' && kind != 'l')
    return false;
  for (size_t size = 2; size + 4 <= tokens.size() && size <= 4; ++size)
  {
    FtpEntry parsed;
    std::int64_t seconds = 0;
    if (!ToNumber(tokens[size].text, parsed.size) ||
        !ParseListTime(tokens[size + 1].text, tokens[size + 2].text, tokens[size + 3].text, now, seconds))
      continue;
    // One blank separates the date from the name; further blanks belong to
    // the name.
    const size_t nameStart = tokens[size + 3].end + 1;
    if (nameStart >= line.size())
      return false;
    std::string_view name = line.substr(nameStart);
    if (kind == 'l')
      name = name.substr(0, name.find(" -> "));
    if (name.empty())
      return false;
    parsed.name = std::string(name);
    parsed.isFolder = kind == 'd';
    parsed.modified = seconds;
    parsed.timeKnown = true;
    entry = std::move(parsed);
    return true;
  }
  return false;
}

std::vector<FtpEntry> ParseFtpListing(std::string_view text, bool mlsd, std::int64_t now)
{
  std::vector<FtpEntry> entries;
  while (!text.empty())
  {
    const size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const std::string_view line = text.substr(0, end);
    size_t next = end;
    if (next < text.size())
      next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
    text = text.substr(next);
    FtpEntry entry;
    if (mlsd ? ParseMlsdLine(line, entry) : ParseListLine(line, now, entry))
      entries.push_back(std::move(entry));
  }
  return entries;
}

} // namespace ArdentaLib

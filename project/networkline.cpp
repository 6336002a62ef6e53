#include "project/networkline.h"

#include "framework/base/textlines.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>

namespace
{
// The longest line kept, plus its terminating zero.
constexpr size_t kLineBufferSize = 4096;

// Reading position in one line; the line ends at its first zero character.
struct Cursor
{
  const char* at;
  const char* end;

  char Current() const { return at < end ? *at : '\0'; }
  bool AtTab() const { return Current() == '\t'; }
  bool AtLineEnd() const { return Current() == '\0'; }

  // Blanks, then an optional '+' that std::from_chars does not take. A tab
  // is not skipped: it ends the column.
  const char* NumberStart() const
  {
    const char* start = at;
    while (start < end && *start == ' ')
      ++start;
    if (start + 1 < end && start[0] == '+' && start[1] != '-')
      ++start;
    return start;
  }

  // Decimal digits after an optional sign; a number beyond the int range is
  // no number. Written out rather than through std::from_chars: most columns
  // are integers, and this is the parser's inner loop.
  bool ReadInt(int& value)
  {
    const char* digit = at;
    while (digit < end && *digit == ' ')
      ++digit;
    const bool negative = digit < end && *digit == '-';
    if (digit < end && (*digit == '-' || *digit == '+'))
      ++digit;
    if (digit == end || *digit < '0' || *digit > '9')
      return false;
    int64_t number = 0;
    for (; digit < end && *digit >= '0' && *digit <= '9'; ++digit)
    {
      number = number * 10 + (*digit - '0');
      if (number > int64_t(INT_MAX) + 1)
        return false;
    }
    number = negative ? -number : number;
    if (number > INT_MAX)
      return false;
    value = static_cast<int>(number);
    at = digit;
    return true;
  }

  bool ReadDouble(double& value)
  {
    const auto [next, error] = std::from_chars(NumberStart(), end, value, std::chars_format::general);
    if (error != std::errc())
      return false;
    at = next;
    return true;
  }
};

bool Fail(std::string& error, const char* text)
{
  error = text;
  return false;
}

// A tab must follow the column's number.
bool ExpectTab(Cursor& line, std::string& error, const char* text)
{
  if (!line.AtTab())
    return Fail(error, text);
  ++line.at;
  return true;
}

// Columns 6 and 7: ids separated by ';' up to the tab that ends the column.
bool ReadIdColumn(Cursor& line, std::vector<int>& ids, std::string& error, const char* expected, const char* separated,
                  const char* lineEnds)
{
  ids.clear();
  while (!line.AtTab())
  {
    if (line.AtLineEnd())
      return Fail(error, lineEnds);
    int id = 0;
    if (!line.ReadInt(id))
      return Fail(error, expected);
    ids.push_back(id);
    if (line.Current() == ';')
      ++line.at;
    else if (!line.AtTab() && !line.AtLineEnd())
      return Fail(error, separated);
  }
  ++line.at;
  return true;
}

// Column 8: integers separated by ';' up to a tab or the end of the line.
bool ReadPerUpstreamColumn(Cursor& line, std::vector<int>& perUpstream, std::string& error)
{
  perUpstream.clear();
  while (!line.AtTab() && !line.AtLineEnd())
  {
    int count = 0;
    if (!line.ReadInt(count))
      return Fail(error, "benPerBov's expected in kol 8");
    perUpstream.push_back(count);
    if (line.Current() == ';')
      ++line.at;
    else if (!line.AtTab() && !line.AtLineEnd())
      return Fail(error, "benPerBov's must be ';' separated");
  }
  return true;
}

// Column 9: x;y pairs, all separated by ';', up to a tab or the end of the
// line.
bool ReadOutletColumn(Cursor& line, std::vector<std::pair<double, double>>& outlets, std::string& error)
{
  while (!line.AtTab() && !line.AtLineEnd())
  {
    double x = 0.0;
    double y = 0.0;
    if (!line.ReadDouble(x))
      return Fail(error, "uitlaat coordinates expected in kol 9");
    if (line.Current() != ';')
      return Fail(error, "uitlaat coordinates must be ';' separated");
    ++line.at;
    if (!line.ReadDouble(y))
      return Fail(error, "uitlaat coordinates expected in kol 9");
    outlets.emplace_back(x, y);
    if (line.Current() == ';')
      ++line.at;
  }
  return true;
}

// The next line that is neither empty nor a comment; false at the end of the
// file.
bool ReadNodeLine(FILE* file, char (&buffer)[kLineBufferSize], Cursor& line)
{
  for (;;)
  {
    if (!ArdentaLib::GetLine(buffer, sizeof buffer, file))
      return false;
    if (buffer[0] == '\0' || (buffer[0] == '/' && buffer[1] == '/'))
      continue;
    line = Cursor{buffer, buffer + std::strlen(buffer)};
    return true;
  }
}
} // namespace

bool ParseNetworkLine(FILE* file, int& hydroId, char& type, int& zvgId, double& x, double& y,
                      std::vector<int>& upstreamIds, std::vector<int>& downstreamIds, std::vector<int>& perUpstream,
                      std::vector<std::pair<double, double>>& outlets, double& tenth, std::string& error)
{
  error.clear();
  char buffer[kLineBufferSize];
  Cursor line{buffer, buffer};
  if (!ReadNodeLine(file, buffer, line))
    return false;

  hydroId = 0;
  if (!line.ReadInt(hydroId))
    return Fail(error, "HydroId expected in kol 1");
  if (!ExpectTab(line, error, "tab between kol 1 and 2 expected"))
    return false;

  type = line.Current();
  if (type == '\0' || std::strchr("AORSU", type) == nullptr)
    return Fail(error, "type R/U/A/O/S expected in kol 2");
  ++line.at;
  if (!ExpectTab(line, error, "tab between kol 2 and 3 expected"))
    return false;

  if (!line.ReadInt(zvgId))
    return Fail(error, "ZVG_Id expected in kol 3");
  if (!ExpectTab(line, error, "tab between kol 3 and 4 expected"))
    return false;
  if (!line.ReadDouble(x))
    return Fail(error, "X coordinate expected in kol 4");
  if (!ExpectTab(line, error, "tab between kol 4 and 5 expected"))
    return false;
  if (!line.ReadDouble(y))
    return Fail(error, "Y coordinate expected in kol 5");
  if (!ExpectTab(line, error, "tab between kol 5 and 6 expected"))
    return false;

  if (!ReadIdColumn(line, upstreamIds, error, "BovenId's expected in kol 6", "BovenId's must be ';' separated",
                    "Line ends after BovenId's"))
    return false;
  if (!ReadIdColumn(line, downstreamIds, error, "BenedenId's expected in kol 7", "BenedenId's must be ';' separated",
                    "Line ends after BenedenId's"))
    return false;
  if (!ReadPerUpstreamColumn(line, perUpstream, error))
    return false;

  outlets.clear();
  if (line.AtTab())
  {
    ++line.at;
    if (!ReadOutletColumn(line, outlets, error))
      return false;
  }
  tenth = -1.0;
  // A tenth column is there when a tab ends column 9 and something other
  // than a tab follows; what follows the number is ignored.
  if (line.AtTab() && line.at + 1 < line.end && line.at[1] != '\t')
  {
    ++line.at;
    double value = 0.0;
    tenth = line.ReadDouble(value) ? value : 0.0;
  }
  return true;
}

// Legend files: version 2 is read and written, version 1 is still read.

#include "framework/maps/gvmaplegend.h"

#include "framework/base/cnumbers.h"
#include "framework/base/errorreporting.h"
#include "framework/base/filereplace.h"
#include "framework/base/pathjoin.h"
#include "framework/base/paths.h"
#include "framework/base/stdiofile.h"
#include "framework/base/textlines.h"
#include "framework/base/fileopen.h"
#include "platform/textencoding.h"
#include "platform/texttrim.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <locale>
#include <strings.h>
#include <sys/stat.h>

using ArdentaLib::kBlanksAndTabs;
using ArdentaLib::ScanDouble;
using ArdentaLib::ScanInt;
using ArdentaLib::Trim;

namespace
{
// A line holds at most 511 characters (decoded: a character of UTF-8 takes
// up to 4 bytes); a longer line is no legend line, and the reading ends
// there with a message. The writer keeps its lines within the limit.
constexpr size_t kMaxLine = 511;
constexpr size_t kMaxLineBytes = 4 * kMaxLine;
// A version-1 class name keeps at most 255 characters.
constexpr size_t kMaxName = 255;
constexpr int kMaxDecimals = 30;

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
  return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// As sscanf(line, "<keyword> %d"): the keyword, white space, a number.
bool MatchInt(const std::string& line, const char* keyword, int& value)
{
  size_t length = std::strlen(keyword);
  if (line.compare(0, length, keyword) != 0)
    return false;
  size_t pos = length;
  return ScanInt(line, pos, value);
}

bool MatchDouble(const std::string& line, const char* keyword, double& value)
{
  size_t length = std::strlen(keyword);
  if (line.compare(0, length, keyword) != 0)
    return false;
  size_t pos = length;
  return ScanDouble(line, pos, value) && std::isfinite(value);
}

// Shows a problem of the file in a box with OK; answers false.
bool Fail(const std::string& text)
{
  return ArdentaLib::Error(text, std::string(), std::string(), ArdentaLib::MB_OK);
}

std::string Expected(const char* what, const std::string& line)
{
  return std::string("version 2 Legend: '") + what + "' expected instead of '" + line + "'";
}

// The file ended before the name of class i.
std::string NameExpected(int i)
{
  return "version 2 Legend: the name of class " + std::to_string(i) + " expected instead of the end of the file";
}

// A name or unit written on one line of at most room characters: line ends
// inside it would split the entry and shift every later line, and a longer
// line is refused by the reader.
std::string OneLine(std::string text, size_t room = kMaxLine)
{
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  return ArdentaLib::CutToCharacters(ArdentaLib::DecodeWindowsText(text), room);
}

// Appends OneLine(text, room); a text that is one line of UTF-8 already, as
// nearly every name is, goes in as it is.
void AppendOneLine(std::string& out, const std::string& text, size_t room = kMaxLine)
{
  if (text.size() <= room && text.find_first_of("\r\n") == std::string::npos && ArdentaLib::IsValidUtf8(text))
    out += text;
  else
    out += OneLine(text, room);
}

// The pieces in which a legend file is written.
constexpr std::size_t kPieceBytes = 1 << 20;

// Appends a palette line: red, green and blue as three digits each,
// separated by tabs.
void AppendColourLine(std::string& out, COLORREF colour)
{
  for (unsigned component : {GetRValue(colour), GetGValue(colour), GetBValue(colour)})
  {
    out += static_cast<char>('0' + component / 100);
    out += static_cast<char>('0' + component / 10 % 10);
    out += static_cast<char>('0' + component % 10);
    out += '\t';
  }
  out.back() = '\n';
}
} // namespace

// Reads the lines of a legend file: line ends LF, CR LF or a lone CR, text
// that is not valid UTF-8 taken as Windows-1252, at most 511 characters a
// line. Keeps whether anything was reported: a line too long ends the
// reading as the end of the file does, after its message.
class LegendLineReader
{
public:
  LegendLineReader(ArdentaLib::CStdioFile& file, const std::string& path) : m_File(file), m_Path(path) {}

  // The next line; false at the end of the file or at a line too long.
  bool Next(std::string& line)
  {
    if (m_Stopped)
      return false;
    bool tooLong = false;
    if (!ArdentaLib::GetLineWithin(line, kMaxLineBytes, m_File, tooLong))
      return false;
    ++m_LineNumber;
    if (!tooLong)
    {
      // Converted only when it is no UTF-8, and counted in characters only
      // when its bytes could be too many: a legend of a million classes has
      // three million lines.
      if (!ArdentaLib::IsValidUtf8(line))
        line = ArdentaLib::Windows1252ToUtf8(line);
      tooLong = line.size() > kMaxLine && ArdentaLib::Utf8CharacterOffset(line, kMaxLine) < line.size();
    }
    if (tooLong)
    {
      Report("Legend file '" + m_Path + "': line " + std::to_string(m_LineNumber) + " is longer than " +
             std::to_string(kMaxLine) + " characters.");
      m_Stopped = true;
      line.clear();
      return false;
    }
    return true;
  }

  // The next line that is not blank; false at the end of the file.
  bool NextKeyword(std::string& line)
  {
    while (Next(line))
      if (!Trim(line, kBlanksAndTabs).empty())
        return true;
    return false;
  }

  // Shows a problem of the file in a box with OK (not after a line too
  // long: the reading ended there, and what follows was never read);
  // answers false.
  bool Report(const std::string& text)
  {
    m_Problem = true;
    if (!m_Stopped)
      Fail(text);
    return false;
  }
  bool HadProblem() const { return m_Problem; }
  const std::string& Path() const { return m_Path; }

private:
  ArdentaLib::CStdioFile& m_File;
  std::string m_Path;
  int m_LineNumber = 0;
  bool m_Stopped = false;
  bool m_Problem = false;
};

std::string GvMapLegend::LegendPath(const std::string& name)
{
  if (ArdentaLib::HasPath(name))
    return name;
  return GetLegendsDir() ^ name;
}

bool GvMapLegend::Read(const std::string& name)
{
  bool whole = true;
  return ReadFile(name, whole);
}

bool GvMapLegend::ReadChecked(const std::string& name)
{
  bool whole = true;
  return ReadFile(name, whole) && whole;
}

bool GvMapLegend::ReadFile(const std::string& name, bool& whole)
{
  whole = true;
  m_FileName = name;
  m_NameItems.clear();
  m_ColorItems.clear();
  m_RasterizeMapping.clear();
  m_NumericMapping.clear();
  m_Palette.clear();
  m_LowerBounds.clear();
  m_UpperBounds.clear();
  IntervalsChanged();

  bool opened = false;
  int openError = 0;
  std::string path;
  if (!name.empty())
  {
    path = LegendPath(name);
    if (!ArdentaLib::FileExists(path) && ArdentaLib::FileExists(name))
      path = name;
    ArdentaLib::CStdioFile file;
    // A folder opens on this system but is no legend.
    if (ArdentaLib::DirectoryExists(path))
      openError = EISDIR;
    else
    {
      // A named pipe would block the open and a device never end.
      opened = ArdentaLib::FileOpenWithRetry(false, false, file, path,
                                             ArdentaLib::CFile::modeRead | ArdentaLib::CFile::regularOnly);
      openError = errno;
    }
    if (opened)
    {
      m_LegendType = CATEGORIC;
      m_LinearScale = false;
      LegendLineReader reader(file, path);
      bool complete = true;
      int linearClasses = 0;
      std::string line;
      while (reader.Next(line))
      {
        if (Trim(line, kBlanksAndTabs).empty())
          continue;
        int version = 0;
        if (MatchInt(line, "Version", version))
        {
          if (version == 2)
          {
            complete = !ReadVersion2(reader);
            break;
          }
          // Version 1 and unknown versions: the line is skipped; after an
          // unknown version nothing is completed.
          complete = version == 1;
          continue;
        }
        complete = true;
        if (GetNClasses() >= kMaxClasses)
        {
          reader.Report("Legend file '" + path + "': more than " + std::to_string(kMaxClasses) + " classes.");
          break;
        }
        Version1Line result = ParseVersion1Line(line, path, linearClasses);
        if (result == Version1Line::Bad)
          whole = false;
        if (result != Version1Line::Class)
          break;
      }
      if (reader.HadProblem())
        whole = false;
      if (complete)
        GenerateVersion1Data(linearClasses);
    }
  }

  if (!opened)
  {
    std::string fileName = m_FileName;
    SetDefaultValues();
    m_FileName = fileName;
    SetNClasses(11);
  }
  if (GetNClasses() == 0)
    SetNClasses(11);
  IntervalsChanged();
  GenerateColorItem();
  GenerateNameItem();

  if (!name.empty() && !opened)
  {
    // Only a legend that does not exist yet gets the default file; one that
    // exists but does not open (a share that answers late, no permission)
    // is reported and left alone.
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0 || errno != ENOENT)
    {
      errno = openError;
      // EINVAL: the open refused what is not a regular file.
      ArdentaLib::FileError(path, ArdentaLib::kCannotOpenFile,
                            openError == EINVAL ? "A legend file must be a regular file." : std::string());
    }
    else
      Write(name);
  }
  return name.empty() || opened;
}

bool GvMapLegend::ReadVersion2(LegendLineReader& reader)
{
  std::string line;
  int n = 0;
  if (!reader.NextKeyword(line) || !MatchInt(line, "NClasses", n) || n > kMaxClasses)
    return reader.Report(Expected("NClasses <num>", line));
  if (n < 1)
  {
    m_LegendType = CATEGORIC;
    m_Label = LABEL_USER;
    m_MinValueUp = true;
    m_LinearScale = true;
    m_PaletteColor1Up = true;
    m_PaletteFile.clear();
    m_Palette.assign(1, RGB(192, 192, 192));
    m_ColorItems.assign(1, RGB(192, 192, 192));
    m_NameItems.assign(1, "item 0");
    return true;
  }
  m_ColorItems.assign(n, 0);
  m_NameItems.assign(n, std::string());

  if (!reader.NextKeyword(line) || line.compare(0, 7, "Palette") != 0)
    return reader.Report(Expected("Palette [<filename>]", line));
  m_PaletteFile = Trim(line.substr(7), kBlanksAndTabs);
  m_Palette.clear();
  if (m_PaletteFile.empty())
  {
    m_Palette.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
      int red = -1, green = -1, blue = -1;
      size_t pos = 0;
      bool ok = reader.Next(line) && ScanInt(line, pos, red) && ScanInt(line, pos, green) && ScanInt(line, pos, blue) &&
                red >= 0 && red <= 255 && green >= 0 && green <= 255 && blue >= 0 && blue <= 255;
      if (!ok)
        return reader.Report("version 2 Legend: palette entry " + std::to_string(i) + ", '<r> <g> <b>' expected instead of '" +
                    line + "'");
      m_Palette.push_back(RGB(red, green, blue));
    }
  }

  int value = 0;
  if (!reader.NextKeyword(line) || !MatchInt(line, "StateOrderColor", value))
    return reader.Report(Expected("StateOrderColor <num>", line));
  m_PaletteColor1Up = value == 0;
  if (value != 0 && !m_Palette.empty())
    std::reverse(m_Palette.begin(), m_Palette.begin() + std::min<size_t>(n, m_Palette.size()));

  if (!reader.NextKeyword(line) || !MatchInt(line, "LegendType", value) || (value != CATEGORIC && value != NUMERIC))
    return reader.Report(Expected("LegendType <num>", line));
  m_LegendType = static_cast<GvLegendType>(value);
  if (IsNumeric())
  {
    if (!reader.NextKeyword(line) || !MatchInt(line, "Decimals", value) || value < 0 || value > kMaxDecimals)
      return reader.Report(Expected("Decimals <num>", line));
    m_Decimals = value;
    double x = 0;
    if (!reader.NextKeyword(line) || !MatchDouble(line, "DisplayMin", x))
      return reader.Report(Expected("DisplayMin <num>", line));
    m_DisplayMin = x;
    if (!reader.NextKeyword(line) || !MatchDouble(line, "DisplayMax", x))
      return reader.Report(Expected("DisplayMax <num>", line));
    m_DisplayMax = x;
    if (!reader.NextKeyword(line) || !MatchInt(line, "StateLabel", value) || value < LABEL_LOWER || value > LABEL_RANGE)
      return reader.Report(Expected("StateLabel <num>", line));
    m_Label = static_cast<GvLabel>(value);
    if (m_Label == LABEL_USER)
    {
      // Every line is a name here, an empty one too.
      for (int i = 0; i < n; ++i)
        if (!reader.Next(m_NameItems[i]))
          return reader.Report(NameExpected(i));
    }
    if (!reader.NextKeyword(line) || !MatchInt(line, "StateOrder", value))
      return reader.Report(Expected("StateOrder <num>", line));
    m_MinValueUp = value != 0;
    if (!reader.NextKeyword(line) || !MatchInt(line, "StateScale", value))
      return reader.Report(Expected("StateScale <num>", line));
    m_LinearScale = value == 0;
    m_LowerBounds.clear();
    m_UpperBounds.clear();
    if (!m_LinearScale)
    {
      m_LowerBounds.reserve(static_cast<size_t>(n));
      m_UpperBounds.reserve(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i)
      {
        double lo = 0, hi = 0;
        size_t pos = 0;
        if (!reader.Next(line) || !ScanDouble(line, pos, lo) || !ScanDouble(line, pos, hi) || std::isnan(lo) ||
            std::isnan(hi))
          return reader.Report("version 2 Legend: interval " + std::to_string(i) + " '<lo> <hi>' expected instead of '" + line +
                      "'");
        m_LowerBounds.push_back(lo);
        m_UpperBounds.push_back(hi);
      }
    }
  }
  else
  {
    for (int i = 0; i < n; ++i)
      if (!reader.Next(m_NameItems[i]))
        return reader.Report(NameExpected(i));
    m_Label = LABEL_USER;
    m_MinValueUp = true;
    m_LinearScale = true;
  }
  return ReadMappings(reader);
}

bool GvMapLegend::ReadMappings(LegendLineReader& reader)
{
  std::string line;
  if (!reader.NextKeyword(line))
    return true;
  std::string keyword = Trim(line, kBlanksAndTabs);
  const int n = GetNClasses();
  auto readCount = [&reader, &line]() {
    int count = 0;
    size_t pos = 0;
    if (!reader.Next(line) || !ScanInt(line, pos, count) || count < 0)
      return 0;
    return count;
  };

  bool mapping = EqualsNoCase(keyword, "MAPPING");
  if (mapping || EqualsNoCase(keyword, "RasterizeMapping"))
  {
    int count = readCount();
    bool reported = false;
    for (int index = 0; index < count; ++index)
    {
      std::string name, valueLine;
      if (!reader.Next(name))
        return true;
      bool more = reader.Next(valueLine);
      double value = 0;
      size_t pos = 0;
      // A NaN key would break the ordered mapping: not a value.
      if (!more || !ScanDouble(valueLine, pos, value) || !std::isfinite(value))
      {
        if (!reported)
          reader.Report("Legend file '" + m_FileName + "': missing or incorrect value for rasterize mapping entry " +
               std::to_string(index) + " ('" + name + "').\nAll invalid entries will be ignored.");
        reported = true;
        if (!more)
          return true;
        continue;
      }
      m_RasterizeMapping[name] = value;
      if (mapping)
      {
        for (int k = 0; k < n && k < static_cast<int>(m_NameItems.size()); ++k)
        {
          if (k == value || !EqualsNoCase(m_NameItems[k], name))
            continue;
          m_NumericMapping[value] = k;
          break;
        }
      }
    }
    if (!reader.NextKeyword(line))
      return true;
    keyword = Trim(line, kBlanksAndTabs);
  }

  if (EqualsNoCase(keyword, "NumericMapping"))
  {
    if (IsNumeric())
      ArdentaLib::Error("On-the-fly reclass used for numeric legend", m_FileName);
    int count = readCount();
    bool reportedRange = false, reportedParse = false;
    for (int index = 0; index < count; ++index)
    {
      if (!reader.Next(line))
        return true;
      double value = 0;
      int classIndex = 0;
      size_t pos = 0;
      if (!ScanDouble(line, pos, value) || !std::isfinite(value) || !ScanInt(line, pos, classIndex))
      {
        if (!reportedParse)
          reader.Report("Legend file '" + m_FileName + "': missing or incorrect numeric mapping entry " + std::to_string(index) +
               ".\nAll invalid entries will be ignored.");
        reportedParse = true;
        continue;
      }
      if (classIndex < 0 || classIndex >= n)
      {
        if (!reportedRange)
          reader.Report("Legend file '" + m_FileName + "': legend index for numeric mapping entry " + std::to_string(index) +
               " is out of range [0, " + std::to_string(n - 1) + "].\nAll invalid entries will be ignored.");
        reportedRange = true;
        continue;
      }
      m_NumericMapping[value] = classIndex;
    }
    if (!reader.NextKeyword(line))
      return true;
  }

  if (StartsWithNoCase(line, "Unit="))
  {
    m_Units = line.substr(5);
    if (!reader.NextKeyword(line))
      return true;
  }
  if (StartsWithNoCase(line, "ShowUnit="))
    m_ShowUnits = line.substr(9) == "1";
  return true;
}

GvMapLegend::Version1Line GvMapLegend::ParseVersion1Line(const std::string& line, const std::string& path,
                                                         int& linearClasses)
{
  int fields = 0;
  auto bad = [&]() {
    Fail("legend " + path + " contains bad char at column " + std::to_string(fields + 1) + ":\n'" + line + "'");
    return Version1Line::Bad;
  };
  size_t pos = 0;
  if (line[0] == 'L' || line[0] == 'l')
  {
    pos = 1;
    double min = 0, max = 0;
    int count = 0;
    if (!ScanDouble(line, pos, min) || !std::isfinite(min))
      return bad();
    ++fields;
    if (!ScanDouble(line, pos, max) || !std::isfinite(max))
      return bad();
    ++fields;
    if (!ScanInt(line, pos, count) || count < 0 || count > kMaxClasses)
      return bad();
    ++fields;
    for (int k = 0; k < 3; ++k, ++fields)
    {
      int ignored = 0;
      if (!ScanInt(line, pos, ignored))
        return bad();
    }
    m_DisplayMin = min;
    m_DisplayMax = max;
    m_LegendType = NUMERIC;
    m_LinearScale = true;
    linearClasses = count;
    return Version1Line::Linear;
  }

  bool tab = line[0] == '\t';
  double lo = NO_LOWER_BOUND, hi = 0;
  if (!tab)
  {
    if (!ScanDouble(line, pos, lo) || std::isnan(lo))
      return bad();
    ++fields;
  }
  if (!ScanDouble(line, pos, hi) || std::isnan(hi))
    return bad();
  ++fields;
  int rgb[3];
  for (int k = 0; k < 3; ++k, ++fields)
    if (!ScanInt(line, pos, rgb[k]) || rgb[k] < 0 || rgb[k] > 255)
      return bad();
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
    ++pos;
  if (pos >= line.size())
    return bad();
  std::string name = ArdentaLib::CutToCharacters(line.substr(pos), kMaxName);

  if (!tab || hi != GetNClasses())
  {
    m_LegendType = NUMERIC;
    m_LinearScale = false;
  }
  m_LowerBounds.push_back(lo);
  m_UpperBounds.push_back(hi);
  m_NameItems.push_back(name);
  COLORREF colour = RGB(rgb[0], rgb[1], rgb[2]);
  m_Palette.push_back(colour);
  m_ColorItems.push_back(colour);
  return Version1Line::Class;
}

void GvMapLegend::GenerateVersion1Data(int linearClasses)
{
  int n = GetNClasses();
  if (IsCategoric())
  {
    m_PaletteFile.clear();
    m_PaletteColor1Up = true;
    m_DisplayMin = 0;
    m_DisplayMax = n - 1;
    m_Decimals = 0;
    m_MinValueUp = true;
    m_LinearScale = true;
    m_Label = LABEL_USER;
    m_LowerBounds.clear();
    m_UpperBounds.clear();
  }
  else if (!m_LinearScale)
  {
    m_PaletteFile.clear();
    m_PaletteColor1Up = true;
    if (!CalcDMinDMax(m_LowerBounds, m_UpperBounds, m_DisplayMin, m_DisplayMax))
    {
      m_DisplayMin = 0;
      m_DisplayMax = 1;
    }
    m_Label = LABEL_USER;
    m_Decimals = std::clamp(CalcNumberOfDecimals(m_DisplayMin, m_DisplayMax, n, LABEL_USER), 0, kMaxDecimals);
    m_MinValueUp = !m_UpperBounds.empty() && m_UpperBounds.back() > m_UpperBounds.front();
  }
  else
  {
    // A linear legend from an "L" line keeps its display range and class
    // count; the class colours come from the palette.
    m_ColorItems.clear();
    m_NameItems.clear();
    m_LowerBounds.clear();
    m_UpperBounds.clear();
    m_PaletteFile.clear();
    m_PaletteColor1Up = false;
    m_Label = LABEL_RANGE;
    m_MinValueUp = false;
    m_Decimals =
      std::clamp(CalcNumberOfDecimals(m_DisplayMin, m_DisplayMax, linearClasses, LABEL_RANGE), 0, kMaxDecimals);
    if (linearClasses >= 2)
      SetNClasses(linearClasses);
  }
  IntervalsChanged();
  if (GetNClasses() < 2)
  {
    m_DisplayMin = -0.05;
    m_DisplayMax = 1.05;
    m_LinearScale = true;
    m_LowerBounds.clear();
    m_UpperBounds.clear();
    IntervalsChanged();
    m_Decimals = 2;
    m_PaletteFile.clear();
    // The one colour of the file would paint every class alike: take the
    // built-in palette instead.
    m_Palette.clear();
    SetNClasses(11);
    GenerateColorItem();
    GenerateNameItem();
  }
}

bool GvMapLegend::Write(const std::string& name)
{
  std::string path = LegendPath(name);
  if (s_LegendsDirReadOnly && InLegendsDir(path))
    return true;
  if (GetNClasses() > kMaxClasses)
    return Fail("The legend has " + std::to_string(GetNClasses()) + " classes: a legend file holds at most " +
                std::to_string(kMaxClasses) + ".\nThe legend file '" + path + "' is not written.");
  if (IsCustomPalette() && !m_PaletteColor1Up)
  {
    m_PaletteColor1Up = true;
    m_Palette = m_ColorItems;
  }
  // Written whole and then put in place: a legend cut short by a full disk
  // or a kill would read as another legend. The text goes to the file in
  // pieces of about a megabyte, put together without a stream: a legend of
  // a million classes has three million lines, and accepting it in the
  // legend editor waits for them. Counts, indexes and numbers are written
  // in the "C" locale's form, whatever locale the program set.
  const auto produce = [this](const ArdentaLib::ContentWriter& write) {
    const int n = GetNClasses();
    std::string out;
    out.reserve(kPieceBytes + kMaxLineBytes + 64);
    bool written = true;
    // After every line: a full piece goes to the file.
    auto flush = [&] {
      if (out.size() >= kPieceBytes)
      {
        written = written && write(out);
        out.clear();
      }
    };
    auto line = [&out](const std::string& text) {
      out += text;
      out += '\n';
    };
    auto nameLine = [&](int i) {
      if (i < static_cast<int>(m_NameItems.size()))
        AppendOneLine(out, m_NameItems[i]);
      out += '\n';
      flush();
    };

    line("Version 2");
    line("NClasses " + std::to_string(n));
    if (!m_PaletteFile.empty())
      line("Palette " + m_PaletteFile);
    else
    {
      line("Palette");
      for (COLORREF colour : m_ColorItems)
      {
        AppendColourLine(out, colour);
        flush();
      }
    }
    line("StateOrderColor " + std::to_string(m_PaletteColor1Up ? 0 : 1));
    line("LegendType " + std::to_string(static_cast<int>(m_LegendType)));
    if (IsNumeric())
    {
      line("Decimals " + std::to_string(m_Decimals));
      out += "DisplayMin ";
      ArdentaLib::AppendShortest(out, m_DisplayMin);
      out += "\nDisplayMax ";
      ArdentaLib::AppendShortest(out, m_DisplayMax);
      out += '\n';
      line("StateLabel " + std::to_string(static_cast<int>(m_Label)));
      if (m_Label == LABEL_USER)
        for (int i = 0; i < n; ++i)
          nameLine(i);
      line("StateOrder " + std::to_string(m_MinValueUp ? 1 : 0));
      line("StateScale " + std::to_string(m_LinearScale ? 0 : 1));
      if (!m_LinearScale)
        for (int i = 0; i < n; ++i)
        {
          // Every number reads back to the very value written: a class bound
          // cut to fewer digits would leave the values at the class's end
          // outside it.
          ArdentaLib::AppendShortest(out, GetLo(i));
          out += '\t';
          ArdentaLib::AppendShortest(out, GetHi(i));
          out += '\n';
          flush();
        }
    }
    else
    {
      for (int i = 0; i < n; ++i)
        nameLine(i);
    }

    bool mappingOnly = true;
    for (const auto& [value, classIndex] : m_NumericMapping)
    {
      double mapped = 0;
      if (classIndex < 0 || classIndex >= static_cast<int>(m_NameItems.size()) ||
          !GetMappedValue(m_NameItems[classIndex], mapped) || mapped != value)
      {
        mappingOnly = false;
        break;
      }
    }
    bool wroteMapping = false;
    if (!m_RasterizeMapping.empty())
    {
      std::vector<std::pair<std::string, double>> entries(m_RasterizeMapping.begin(), m_RasterizeMapping.end());
      std::stable_sort(entries.begin(), entries.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
      wroteMapping = mappingOnly;
      line(mappingOnly ? "MAPPING" : "RasterizeMapping");
      line(std::to_string(entries.size()));
      for (const auto& [entryName, value] : entries)
      {
        AppendOneLine(out, entryName);
        out += '\n';
        ArdentaLib::AppendShortest(out, value);
        out += '\n';
        flush();
      }
    }
    if (!m_NumericMapping.empty() && !wroteMapping)
    {
      line("NumericMapping");
      line(std::to_string(m_NumericMapping.size()));
      for (const auto& [value, classIndex] : m_NumericMapping)
      {
        ArdentaLib::AppendShortest(out, value);
        line("\t" + std::to_string(classIndex));
        flush();
      }
    }
    if (!m_Units.empty())
    {
      out += "Unit=";
      AppendOneLine(out, m_Units, kMaxLine - 5);
      out += '\n';
    }
    line("ShowUnit=" + std::to_string(m_ShowUnits ? 1 : 0));
    return written && write(out);
  };
  if (!ArdentaLib::ReplaceFileContent(path, produce))
    return ArdentaLib::CannotCreateFile(path);
  return true;
}

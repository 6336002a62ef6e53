// Legend files: version 2 is read and written, version 1 is still read.

#include "framework/maps/gvmaplegend.h"

#include "framework/base/filereplace.h"

#include "framework/base/cnumbers.h"
#include "framework/base/errorreporting.h"
#include "framework/base/filereplace.h"
#include "framework/base/pathjoin.h"
#include "framework/base/paths.h"
#include "framework/base/stdiofile.h"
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
// Lines are read with at most 511 characters (decoded, so that a cut never
// splits one); the rest of a longer line is skipped.
constexpr size_t kMaxLine = 511;
// A version-1 class name keeps at most 255 characters.
constexpr size_t kMaxName = 255;
// More classes than this no legend can show: a larger count is a damaged
// file, not a reason to allocate.
constexpr int kMaxClasses = 100000;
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

// A name or unit written on one line: line ends inside it would split the
// entry and shift every later line.
std::string OneLine(std::string text)
{
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  return text;
}

std::string ColourLine(COLORREF colour)
{
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%03u\t%03u\t%03u", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return buffer;
}
} // namespace

// Reads the lines of a legend file: line ends LF, CR LF or a lone CR, text
// that is not valid UTF-8 taken as Windows-1252, lines cut to 511 characters.
class LegendLineReader
{
public:
  explicit LegendLineReader(ArdentaLib::CStdioFile& file) : m_File(file) {}

  // The next line; false at the end of the file.
  bool Next(std::string& line)
  {
    if (!m_File.ReadString(line))
      return false;
    line = ArdentaLib::CutToCharacters(ArdentaLib::DecodeWindowsText(line), kMaxLine);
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

private:
  ArdentaLib::CStdioFile& m_File;
};

std::string GvMapLegend::LegendPath(const std::string& name)
{
  if (ArdentaLib::HasPath(name))
    return name;
  return GetLegendsDir() ^ name;
}

bool GvMapLegend::Read(const std::string& name)
{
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
      opened = ArdentaLib::FileOpenWithRetry(false, false, file, path, ArdentaLib::CFile::modeRead);
      openError = errno;
    }
    if (opened)
    {
      m_LegendType = CATEGORIC;
      m_LinearScale = false;
      LegendLineReader reader(file);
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
        Version1Line result = ParseVersion1Line(line, path, linearClasses);
        if (result != Version1Line::Class)
          break;
      }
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
      ArdentaLib::NoSuchFile(path);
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
    return Fail(Expected("NClasses <num>", line));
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
    return Fail(Expected("Palette [<filename>]", line));
  m_PaletteFile = Trim(line.substr(7), kBlanksAndTabs);
  m_Palette.clear();
  if (m_PaletteFile.empty())
  {
    for (int i = 0; i < n; ++i)
    {
      int red = -1, green = -1, blue = -1;
      size_t pos = 0;
      bool ok = reader.Next(line) && ScanInt(line, pos, red) && ScanInt(line, pos, green) && ScanInt(line, pos, blue) &&
                red >= 0 && red <= 255 && green >= 0 && green <= 255 && blue >= 0 && blue <= 255;
      if (!ok)
        return Fail("version 2 Legend: palette entry " + std::to_string(i) + ", '<r> <g> <b>' expected instead of '" +
                    line + "'");
      m_Palette.push_back(RGB(red, green, blue));
    }
  }

  int value = 0;
  if (!reader.NextKeyword(line) || !MatchInt(line, "StateOrderColor", value))
    return Fail(Expected("StateOrderColor <num>", line));
  m_PaletteColor1Up = value == 0;
  if (value != 0 && !m_Palette.empty())
    std::reverse(m_Palette.begin(), m_Palette.begin() + std::min<size_t>(n, m_Palette.size()));

  if (!reader.NextKeyword(line) || !MatchInt(line, "LegendType", value) || (value != CATEGORIC && value != NUMERIC))
    return Fail(Expected("LegendType <num>", line));
  m_LegendType = static_cast<GvLegendType>(value);
  if (IsNumeric())
  {
    if (!reader.NextKeyword(line) || !MatchInt(line, "Decimals", value) || value < 0 || value > kMaxDecimals)
      return Fail(Expected("Decimals <num>", line));
    m_Decimals = value;
    double x = 0;
    if (!reader.NextKeyword(line) || !MatchDouble(line, "DisplayMin", x))
      return Fail(Expected("DisplayMin <num>", line));
    m_DisplayMin = x;
    if (!reader.NextKeyword(line) || !MatchDouble(line, "DisplayMax", x))
      return Fail(Expected("DisplayMax <num>", line));
    m_DisplayMax = x;
    if (!reader.NextKeyword(line) || !MatchInt(line, "StateLabel", value) || value < LABEL_LOWER || value > LABEL_RANGE)
      return Fail(Expected("StateLabel <num>", line));
    m_Label = static_cast<GvLabel>(value);
    if (m_Label == LABEL_USER)
    {
      // Every line is a name here, an empty one too.
      for (int i = 0; i < n; ++i)
        if (!reader.Next(m_NameItems[i]))
          return false;
    }
    if (!reader.NextKeyword(line) || !MatchInt(line, "StateOrder", value))
      return Fail(Expected("StateOrder <num>", line));
    m_MinValueUp = value != 0;
    if (!reader.NextKeyword(line) || !MatchInt(line, "StateScale", value))
      return Fail(Expected("StateScale <num>", line));
    m_LinearScale = value == 0;
    m_LowerBounds.clear();
    m_UpperBounds.clear();
    if (!m_LinearScale)
    {
      for (int i = 0; i < n; ++i)
      {
        double lo = 0, hi = 0;
        size_t pos = 0;
        if (!reader.Next(line) || !ScanDouble(line, pos, lo) || !ScanDouble(line, pos, hi) || std::isnan(lo) ||
            std::isnan(hi))
          return Fail("version 2 Legend: interval " + std::to_string(i) + " '<lo> <hi>' expected instead of '" + line +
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
        return false;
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
          Fail("Legend file '" + m_FileName + "': missing or incorrect value for rasterize mapping entry " +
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
          Fail("Legend file '" + m_FileName + "': missing or incorrect numeric mapping entry " + std::to_string(index) +
               ".\nAll invalid entries will be ignored.");
        reportedParse = true;
        continue;
      }
      if (classIndex < 0 || classIndex >= n)
      {
        if (!reportedRange)
          Fail("Legend file '" + m_FileName + "': legend index for numeric mapping entry " + std::to_string(index) +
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
  if (IsCustomPalette() && !m_PaletteColor1Up)
  {
    m_PaletteColor1Up = true;
    m_Palette = m_ColorItems;
  }
  // Written whole and then put in place: a legend cut short by a full disk
  // or a kill would read as another legend.
  std::ostringstream out;
  // Counts and class indexes as plain digits, whatever locale the program set.
  out.imbue(std::locale::classic());
  const int n = GetNClasses();
  auto nameOf = [this](int i) {
    return i < static_cast<int>(m_NameItems.size()) ? OneLine(m_NameItems[i]) : std::string();
  };
  using ArdentaLib::FormatG;

  out << "Version 2\n";
  out << "NClasses " << n << "\n";
  if (!m_PaletteFile.empty())
    out << "Palette " << m_PaletteFile << "\n";
  else
  {
    out << "Palette\n";
    for (COLORREF colour : m_ColorItems)
      out << ColourLine(colour) << "\n";
  }
  out << "StateOrderColor " << (m_PaletteColor1Up ? 0 : 1) << "\n";
  out << "LegendType " << static_cast<int>(m_LegendType) << "\n";
  if (IsNumeric())
  {
    out << "Decimals " << m_Decimals << "\n";
    out << "DisplayMin " << FormatG(m_DisplayMin) << "\n";
    out << "DisplayMax " << FormatG(m_DisplayMax) << "\n";
    out << "StateLabel " << static_cast<int>(m_Label) << "\n";
    if (m_Label == LABEL_USER)
      for (int i = 0; i < n; ++i)
        out << nameOf(i) << "\n";
    out << "StateOrder " << (m_MinValueUp ? 1 : 0) << "\n";
    out << "StateScale " << (m_LinearScale ? 0 : 1) << "\n";
    if (!m_LinearScale)
      for (int i = 0; i < n; ++i)
        out << FormatG(GetLo(i)) << "\t" << FormatG(GetHi(i)) << "\n";
  }
  else
  {
    for (int i = 0; i < n; ++i)
      out << nameOf(i) << "\n";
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
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    wroteMapping = mappingOnly;
    out << (mappingOnly ? "MAPPING" : "RasterizeMapping") << "\n" << entries.size() << "\n";
    for (const auto& [entryName, value] : entries)
      out << OneLine(entryName) << "\n" << FormatG(value) << "\n";
  }
  if (!m_NumericMapping.empty() && !wroteMapping)
  {
    out << "NumericMapping\n" << m_NumericMapping.size() << "\n";
    for (const auto& [value, classIndex] : m_NumericMapping)
      out << FormatG(value) << "\t" << classIndex << "\n";
  }
  if (!m_Units.empty())
    out << "Unit=" << OneLine(m_Units) << "\n";
  out << "ShowUnit=" << (m_ShowUnits ? 1 : 0) << "\n";
  if (!ArdentaLib::ReplaceFileContent(path, out.str()))
    return ArdentaLib::CannotCreateFile(path);
  return true;
}

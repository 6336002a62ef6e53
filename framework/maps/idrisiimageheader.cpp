/*
 * Writes and reads an IDRISI documentation file as a fixed sequence of labelled lines, and keeps
 * the category list that ends it. The extension of the path picks one of two layouts; the ".rdc"
 * one has three more header lines and other category labels. Reading goes by position: a line
 * reader drops the first characters of each line without comparing the label, so WriteFile and
 * ReadFile must name the fields in the same order. Bad header lines turn into placeholder values,
 * while a bad category count or title line makes the read fail.
 */
#include "framework/maps/idrisiimageheader.h"

#include "framework/base/cnumbers.h"
#include "framework/base/stdiofile.h"
#include "framework/base/fileopen.h"
#include "platform/textencoding.h"

#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <strings.h>

namespace
{
constexpr size_t kMaxLine = 511;

bool IsRdc(const std::string& path)
{
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder name: "maps.rdc/image" has no extension
  // and takes the older layout.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return false;
  return strcasecmp(path.c_str() + dot, ".rdc") == 0;
}

std::string FormatDouble(double x)
{
  return ArdentaLib::FormatG(x, 15);
}

// Reads the lines of a documentation file and takes the value of each.
class HeaderLineReader
{
public:
  explicit HeaderLineReader(ArdentaLib::CStdioFile& file) : m_File(file) {}

  // The value of the next line: its text after the label, leading white
  // space skipped. False (value "malformed input") when the line is shorter
  // than the label or missing.
  bool Value(std::string& value)
  {
    std::string line;
    // A failed read becomes an empty line, so the end of the file takes the same path as a line
    // that is too short.
    if (!m_File.ReadString(line))
      line.clear();
    // Decoded before it is cut or its label skipped, both by characters: a
    // byte count could fall inside a character.
    line = ArdentaLib::CutToCharacters(ArdentaLib::DecodeWindowsText(line), kMaxLine);
    const size_t label = ArdentaLib::Utf8CharacterOffset(line, CIdrisiImageHeader::DESCRIPTOR_WIDTH);
    if (label == std::string::npos)
    {
      value = "malformed input";
      return false;
    }
    // Only blanks after the label give an empty value, which still counts as read.
    size_t start = line.find_first_not_of(" \t", label);
    value = start == std::string::npos ? std::string() : line.substr(start);
    return true;
  }

  // Drops the result of Value, so a missing line leaves "malformed input" in the field and reading
  // goes on.
  std::string Text()
  {
    std::string value;
    Value(value);
    return value;
  }

  // Gives 0 when the text does not scan as a number, so callers cannot tell a damaged line from a
  // real 0.
  double Number()
  {
    std::string value = Text();
    double x = 0;
    size_t pos = 0;
    return ArdentaLib::ScanDouble(value, pos, x) ? x : 0;
  }

  int Integer()
  {
    std::string value = Text();
    int n = 0;
    size_t pos = 0;
    return ArdentaLib::ScanInt(value, pos, n) ? n : 0;
  }

private:
  ArdentaLib::CStdioFile& m_File;
};
} // namespace

void CIdrisiImageHeader::Resolution(double x)
{
  m_Resolution = ArdentaLib::FormatG(x);
}

// Shrinking drops titles from the end; those that remain keep their index.
void CIdrisiImageHeader::CategoryCount(int n)
{
  m_Categories.resize(n < 0 ? 0 : static_cast<size_t>(n));
}

std::string CIdrisiImageHeader::CategoryTitle(int i) const
{
  if (i < 0 || i >= CategoryCount())
    return std::string();
  return m_Categories[i];
}

void CIdrisiImageHeader::CategoryTitle(int i, const std::string& title)
{
  if (i < 0 || i >= CategoryCount())
    throw std::out_of_range("CIdrisiImageHeader::CategoryTitle: no category " + std::to_string(i));
  m_Categories[i] = title;
}

int CIdrisiImageHeader::CategoryIndex(const std::string& text) const
{
  // Searches from the front, so of equal titles the lowest index is returned.
  for (size_t i = 0; i < m_Categories.size(); ++i)
    if (m_Categories[i] == text)
      return static_cast<int>(i);
  return -1;
}

bool CIdrisiImageHeader::WriteFile(const std::string& path)
{
  bool rdc = IsRdc(path);
  std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out)
    return false;
  // Integers are streamed directly; a global locale with digit grouping could otherwise write 1200
  // columns as "1,200".
  out.imbue(std::locale::classic());
  if (rdc)
    out << "file format : " << m_FileFormat << "\n";
  // "file title  :" is 13 characters, which is DESCRIPTOR_WIDTH; the blank after the colon is
  // skipped on reading.
  out << "file title  : " << m_Title << "\n";
  out << "data type   : " << m_DataType << "\n";
  out << "file type   : " << m_FileType << "\n";
  out << "columns     : " << m_Columns << "\n";
  out << "rows        : " << m_Rows << "\n";
  out << "ref. system : " << m_RefSystem << "\n";
  out << "ref. units  : " << m_RefUnits << "\n";
  out << "unit dist.  : " << FormatDouble(m_UnitDistance) << "\n";
  out << "min. X      : " << FormatDouble(m_MinX) << "\n";
  out << "max. X      : " << FormatDouble(m_MaxX) << "\n";
  out << "min. Y      : " << FormatDouble(m_MinY) << "\n";
  out << "max. Y      : " << FormatDouble(m_MaxY) << "\n";
  out << "pos'n error : " << m_PositionError << "\n";
  out << "resolution  : " << m_Resolution << "\n";
  out << "min. value  : " << FormatDouble(m_MinValue) << "\n";
  out << "max. value  : " << FormatDouble(m_MaxValue) << "\n";
  if (rdc)
  {
    m_DisplayMin = m_MinValue;
    m_DisplayMax = m_MaxValue;
    out << "display min : " << FormatDouble(m_DisplayMin) << "\n";
    out << "display max : " << FormatDouble(m_DisplayMax) << "\n";
  }
  out << "value units : " << m_ValueUnits << "\n";
  out << "value error : " << m_ValueError << "\n";
  out << "flag value  : " << m_FlagValue << "\n";
  out << "flag def'n  : " << m_FlagDefinition << "\n";
  out << "legend cats : " << m_Categories.size() << "\n";
  for (size_t i = 0; i < m_Categories.size(); ++i)
  {
    // The width holds for the next item only, so it is set for every index. In an ".rdc", index 7
    // gives 5 + 6 + 2 = 13 characters up to the colon.
    if (rdc)
      out << "code " << std::setw(6) << i << " : " << m_Categories[i] << "\n";
    else
      out << "category " << std::setw(2) << i << " : " << m_Categories[i] << "\n";
  }
  // Closing flushes the buffer, so the state is tested afterwards to catch a write that fails only
  // then.
  out.close();
  return !out.fail();
}

// Fields are overwritten as their lines arrive, so a false result after opening leaves the object
// partly changed. The older layout leaves the file format and display range as they were.
bool CIdrisiImageHeader::ReadFile(const std::string& path)
{
  bool rdc = IsRdc(path);
  ArdentaLib::CStdioFile file;
  if (!ArdentaLib::FileOpenWithRetry(true, false, file, path, ArdentaLib::CFile::modeRead))
    return false;
  HeaderLineReader reader(file);
  if (rdc)
    m_FileFormat = reader.Text();
  m_Title = reader.Text();
  m_DataType = reader.Text();
  m_FileType = reader.Text();
  m_Columns = reader.Integer();
  m_Rows = reader.Integer();
  m_RefSystem = reader.Text();
  m_RefUnits = reader.Text();
  m_UnitDistance = reader.Number();
  m_MinX = reader.Number();
  m_MaxX = reader.Number();
  m_MinY = reader.Number();
  m_MaxY = reader.Number();
  m_PositionError = reader.Text();
  m_Resolution = reader.Text();
  m_MinValue = reader.Number();
  m_MaxValue = reader.Number();
  if (rdc)
  {
    m_DisplayMin = reader.Number();
    m_DisplayMax = reader.Number();
  }
  m_ValueUnits = reader.Text();
  m_ValueError = reader.Text();
  m_FlagValue = reader.Text();
  m_FlagDefinition = reader.Text();

  std::string value;
  // Uses Value rather than Integer, whose 0 for a bad line would pass as a file without
  // categories.
  if (!reader.Value(value))
    return false;
  int count = 0;
  size_t pos = 0;
  // A count that is no number or negative is a damaged file. The titles are
  // added as their lines arrive, so a huge count allocates nothing.
  if (!ArdentaLib::ScanInt(value, pos, count) || count < 0)
    return false;
  // Cleared only once the count is accepted: a bad count keeps the old titles, a missing title
  // line leaves those read so far.
  m_Categories.clear();
  for (int i = 0; i < count; ++i)
  {
    std::string title;
    if (!reader.Value(title))
      return false;
    m_Categories.push_back(title);
  }
  return true;
}

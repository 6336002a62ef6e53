#include "framework/base/textlines.h"

#include "framework/base/errorreporting.h"
#include "framework/base/fileopen.h"
#include "framework/base/stdiofile.h"
#include "framework/base/stringutil.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <locale.h>
#include <strings.h>

namespace ArdentaLib
{

namespace
{
// Numbers in files are always in the "C" locale: switch this thread to it
// for the scope.
class ScopedCLocale
{
public:
  ScopedCLocale()
  {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    m_Previous = uselocale(c);
  }
  ~ScopedCLocale() { uselocale(m_Previous); }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
  locale_t m_Previous;
};

// After a CR, a following LF belongs to the same line end.
template <typename Get, typename Unget>
void SwallowLineFeedAfterReturn(Get get, Unget unget)
{
  const int next = get();
  if (next != '\n')
    unget(next);
}

// Reads one line, handing each character to keep (at most limit of them).
// Answers whether a line end was read; anyRead tells whether any character
// was read. The rest of a longer line is read and skipped; with cut given,
// the reading stops inside such a line instead, answering true with *cut
// set.
template <typename Get, typename Unget, typename Keep>
bool ReadLineWith(size_t limit, Get get, Unget unget, Keep keep, bool& anyRead, bool* cut = nullptr)
{
  anyRead = false;
  size_t kept = 0;
  for (;;)
  {
    const int c = get();
    if (c == EOF)
      return false;
    anyRead = true;
    if (c == '\n')
      return true;
    if (c == '\r')
    {
      SwallowLineFeedAfterReturn(get, unget);
      return true;
    }
    if (kept < limit)
    {
      keep(static_cast<char>(c));
      ++kept;
    }
    else if (cut)
    {
      *cut = true;
      return true;
    }
  }
}

// ReadLineWith on a C stream, locked once for the whole line: the characters
// then come straight from the stream's buffer (long files are read line by
// line).
template <typename Keep>
bool ReadStreamLineWith(size_t limit, FILE* file, Keep keep, bool& anyRead, bool* cut = nullptr)
{
  flockfile(file);
  const bool lineEnd = ReadLineWith(
    limit, [file]() { return getc_unlocked(file); },
    [file](int c) {
      if (c != EOF)
        std::ungetc(c, file);
    },
    keep, anyRead, cut);
  funlockfile(file);
  return lineEnd;
}

bool ReadStreamLine(std::string& text, size_t limit, FILE* file, bool& anyRead, bool* cut = nullptr)
{
  text.clear();
  // The characters go to the text in pieces, not one by one.
  char piece[256];
  size_t used = 0;
  const bool lineEnd = ReadStreamLineWith(
    limit, file,
    [&](char c) {
      piece[used++] = c;
      if (used == sizeof piece)
      {
        text.append(piece, used);
        used = 0;
      }
    },
    anyRead, cut);
  text.append(piece, used);
  return lineEnd;
}

// A file's lines come from its stream like any stream's: a legend of a
// million classes has three million lines, and a lock taken per character
// would cost more than reading them.
bool ReadFileLine(std::string& text, size_t limit, CStdioFile& file, bool& anyRead, bool* cut = nullptr)
{
  if (FILE* stream = file.Stream())
    return ReadStreamLine(text, limit, stream, anyRead, cut);
  text.clear();
  anyRead = false;
  return false;
}

void CopyOut(const std::string& text, char* buffer, size_t n)
{
  const size_t length = std::min(text.size(), n - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

bool IsLineWhiteSpace(int c)
{
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The rest of the line after c, up to the line end or the end of the file.
std::string RestOfLine(int c, CStdioFile& file, bool stopAtReturn)
{
  std::string text(1, static_cast<char>(c));
  for (int next = file.GetChar(); next != EOF && next != '\n' && !(stopAtReturn && next == '\r'); next = file.GetChar())
    text += static_cast<char>(next);
  return text;
}

bool ReportGarbage(const std::string& garbage, CStdioFile& file)
{
  return Error("Garbage '" + garbage + "' at end of line.", file, std::string(), MB_OK | MB_ICONERROR);
}

// Reads up to a character of separators or a zero byte (consumed, not kept;
// found tells which), handing the others to keep. False at the end of the
// file.
template <typename Keep>
bool ReadFieldWith(CStdioFile& file, const char* separators, char& found, Keep keep)
{
  for (;;)
  {
    const int c = file.GetChar();
    if (c == EOF)
      return false;
    if (c == '\0' || std::strchr(separators, c))
    {
      found = static_cast<char>(c);
      return true;
    }
    keep(static_cast<char>(c));
  }
}

bool WriteText(const std::string& text, CStdioFile& file)
{
  file.WriteString(text);
  return true;
}
} // namespace

bool GetLine(char* buffer, size_t n, CStdioFile& file)
{
  std::string text;
  bool anyRead = false;
  const bool lineEnd = ReadFileLine(text, n - 1, file, anyRead);
  CopyOut(text, buffer, n);
  return lineEnd;
}

bool GetLine(std::string& line, CStdioFile& file)
{
  bool anyRead = false;
  return ReadFileLine(line, std::numeric_limits<size_t>::max(), file, anyRead);
}

bool GetLineWithin(std::string& line, size_t limit, CStdioFile& file, bool& tooLong)
{
  tooLong = false;
  bool anyRead = false;
  return ReadFileLine(line, limit, file, anyRead, &tooLong) || anyRead;
}

bool GetLine(char* buffer, size_t n, FILE* file)
{
  // Straight into the buffer: readers of long files call this per line.
  size_t length = 0;
  bool anyRead = false;
  ReadStreamLineWith(
    n - 1, file, [buffer, &length](char c) { buffer[length++] = c; }, anyRead);
  buffer[length] = '\0';
  return anyRead;
}

bool GetLine(std::string& line, FILE* file)
{
  bool anyRead = false;
  ReadStreamLine(line, std::numeric_limits<size_t>::max(), file, anyRead);
  return anyRead;
}

bool GetLTrimmedLine(std::string& line, FILE* file)
{
  if (!GetLine(line, file))
    return false;
  size_t start = 0;
  while (start < line.size() && IsLineWhiteSpace(static_cast<unsigned char>(line[start])))
    ++start;
  line.erase(0, start);
  return true;
}

bool GetLine(char* buffer, size_t n, std::istream& stream)
{
  buffer[0] = '\0';
  size_t length = 0;
  bool anyRead = false;
  for (;;)
  {
    const int c = stream.get();
    if (c == std::char_traits<char>::eof())
      break;
    anyRead = true;
    if (c == '\n')
      break;
    if (c == '\r')
    {
      if (stream.peek() == '\n')
        stream.get();
      break;
    }
    if (length + 1 >= n)
    {
      // The standard line read stops here and fails the stream.
      stream.unget();
      stream.setstate(std::ios::failbit);
      break;
    }
    buffer[length++] = static_cast<char>(c);
  }
  buffer[length] = '\0';
  if (!anyRead && stream.eof())
    return false;
  return true;
}

bool ReadLine(CStdioFile& file)
{
  std::string ignored;
  return GetLine(ignored, file);
}

bool GetKeyValueLine(const std::string& key, char* value, size_t n, FILE* file)
{
  std::string line;
  bool anyRead = false;
  do
  {
    ReadStreamLine(line, 511, file, anyRead);
    if (!anyRead)
      return false;
  } while (line.compare(0, 2, "//") == 0);
  const size_t equals = line.find('=');
  if (line.empty() || equals == std::string::npos || equals != key.size() ||
      strncasecmp(line.c_str(), key.c_str(), key.size()) != 0)
    return false;
  CopyOut(line.substr(equals + 1), value, n);
  return true;
}

bool CheckLabel(const std::string& expected, CStdioFile& file)
{
  std::string line;
  bool anyRead = false;
  ReadFileLine(line, 4095, file, anyRead);
  if (line == expected)
    return true;
  ShowMessage("'" + expected + "' expected instead of '" + line + "'", ApplicationCaption(), MB_OK | MB_ICONWARNING);
  return false;
}

bool SkipRestOfLine(CStdioFile& file)
{
  std::string ignored;
  bool anyRead = false;
  return ReadFileLine(ignored, 0, file, anyRead);
}

void SkipRestOfLine(FILE* file)
{
  std::string ignored;
  bool anyRead = false;
  ReadStreamLine(ignored, 0, file, anyRead);
}

void SkipRestOfLine(std::istream& stream)
{
  stream.ignore(32767, '\n');
}

bool SkipRestOfLine(CStdioFile& file, bool required)
{
  for (;;)
  {
    const int c = file.GetChar();
    if (c == '\n')
      return true;
    if (c == '\r')
    {
      SwallowLineFeedAfterReturn([&file]() { return file.GetChar(); }, [&file](int next) { file.UngetChar(next); });
      return true;
    }
    if (c == EOF)
      return required ? Error("Unexpected end of file", file, std::string(), MB_OK | MB_ICONERROR) : false;
    if (IsLineWhiteSpace(c))
      continue;
    if (!required)
    {
      file.UngetChar(c); // left for the caller, who may read it as data
      return false;
    }
    return ReportGarbage(RestOfLine(c, file, true), file);
  }
}

bool SkipOptionalTrailingLine(CStdioFile& file)
{
  for (;;)
  {
    const int c = file.GetChar();
    if (c == '\n' || c == EOF)
      return true;
    if (c == '\r')
    {
      SwallowLineFeedAfterReturn([&file]() { return file.GetChar(); }, [&file](int next) { file.UngetChar(next); });
      return true;
    }
    if (IsLineWhiteSpace(c))
      continue;
    return ReportGarbage(RestOfLine(c, file, true), file);
  }
}

bool ReadStr(char* buffer, size_t n, CStdioFile& file, char separator)
{
  const char separators[2] = {separator, '\0'};
  char found = '\0';
  if (separator == '\0')
    return ReadStr(buffer, n, file, "", found);
  return ReadStr(buffer, n, file, separators, found);
}

bool ReadStr(char* buffer, size_t n, CStdioFile& file, const char* separators, char& found)
{
  size_t length = 0;
  const bool ended = ReadFieldWith(file, separators, found, [&](char c) {
    if (length + 1 < n)
      buffer[length++] = c;
  });
  buffer[length] = '\0';
  return ended || Error("Unexpected end of file.", file, std::string(), MB_OK | MB_ICONERROR);
}

bool ReadStr(std::string& text, CStdioFile& file, char separator)
{
  const char separators[2] = {separator, '\0'};
  char found = '\0';
  text.clear();
  return ReadFieldWith(file, separators, found, [&text](char c) { text += c; }) ||
         Error("Unexpected end of file.", file, std::string(), MB_OK | MB_ICONERROR);
}

bool ReadDbl(double& value, CStdioFile& file)
{
  if (!file.Stream())
    return false;
  ScopedCLocale c;
  return std::fscanf(file.Stream(), "%lf", &value) == 1;
}

bool ReadInt(int& value, CStdioFile& file)
{
  if (!file.Stream())
    return false;
  ScopedCLocale c;
  return std::fscanf(file.Stream(), " %d", &value) == 1;
}

bool PutLine(const std::string& text, CStdioFile& file)
{
  return WriteText(text, file);
}

bool WriteLine(CStdioFile& file)
{
  return WriteText("\n", file);
}

bool WriteStr(const std::string& text, CStdioFile& file, char separator)
{
  WriteText(text, file);
  if (separator != '\0')
    WriteText(std::string(1, separator), file);
  return true;
}

bool WriteInt(int value, CStdioFile& file, char separator)
{
  return WriteStr(FormatValue("%d", value), file, separator);
}

bool WriteDbl(double value, CStdioFile& file, char separator)
{
  ScopedCLocale c;
  return WriteStr(FormatValue("%.7lg", value), file, separator);
}

bool IsXMLFile(const std::string& path)
{
  if (path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".xml") == 0)
    return true;
  FILE* file = FileOpenWithRetry(false, false, path, "rb");
  if (!file)
    return false;
  std::string line;
  GetLine(line, file);
  std::fclose(file);
  if (line.compare(0, 3, "\xEF\xBB\xBF") == 0)
    line.erase(0, 3);
  return strncasecmp(line.c_str(), "<?xml", 5) == 0;
}

bool LineToFile(const std::string& text, const std::string& path)
{
  FILE* file = std::fopen(path.c_str(), "wbe");
  if (!file)
    return CannotCreateFile(path);
  for (size_t i = 0; i < text.size(); ++i)
  {
    char c = text[i];
    if (c == '\\')
    {
      if (++i == text.size())
        break;
      switch (text[i])
      {
      case 'n':
        c = '\n';
        break;
      case 'r':
        c = '\r';
        break;
      case 't':
        c = '\t';
        break;
      case 'b':
        c = ' ';
        break;
      default:
        c = text[i];
        break;
      }
    }
    std::fputc(c, file);
  }
  const bool written = std::fclose(file) == 0;
  return written ? true : CannotCreateFile(path);
}

bool FileToLine(const std::string& path, char* buffer, size_t n)
{
  FILE* file = FileOpenWithRetry(true, false, path, "rb");
  if (!file)
    return false;
  size_t length = 0;
  for (int c = std::getc(file); c != EOF && n - length >= 3; c = std::getc(file))
  {
    const char* escape = nullptr;
    switch (c)
    {
    case '\t':
      escape = "\\t";
      break;
    case '\n':
      escape = "\\n";
      break;
    case '\r':
      escape = "\\r";
      break;
    case ' ':
      escape = "\\b";
      break;
    case '\\':
      escape = "\\\\";
      break;
    default:
      break;
    }
    if (escape)
    {
      buffer[length++] = escape[0];
      buffer[length++] = escape[1];
    }
    else
      buffer[length++] = static_cast<char>(c);
  }
  buffer[length] = '\0';
  std::fclose(file);
  return true;
}

} // namespace ArdentaLib

/*
 * Reads an INI file whole, decodes its bytes and splits them into a flat list of section, key and
 * value entries that lookups scan from the front. Text flows from IniFileText through Parse into
 * an IniFile, which keeps no link to the file afterwards. ReadProfileString runs that whole path
 * for a single value, so each call reads the file afresh.
 */
#include "platform/inifile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/textencoding.h"
#include "platform/texttrim.h"

namespace ArdentaLib
{
namespace
{

// Folds only A to Z, so the bytes of other UTF-8 letters must match exactly and the result does
// not depend on the locale.
bool SameIgnoringCase(const std::string& a, const std::string& b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
  {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z')
      x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = static_cast<char>(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}

std::string Unquote(const std::string& value)
{
  // The size test keeps a value that is one lone quote character as it is; without it that
  // character would count as both ends of a pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// A UTF-8 text cut to at most maxLength bytes, not inside a character.
std::string CutUtf8(const std::string& text, size_t maxLength)
{
  if (text.size() <= maxLength)
    return text;
  size_t end = maxLength;
  // Bytes of the form 10xxxxxx continue a character, so the cut moves back until the first dropped
  // byte starts one. With a limit of 2, the bytes 61 C3 A9 have A9 at index 2; end falls to 1 and
  // only the first letter remains.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.substr(0, end);
}

} // namespace

std::string IniFileText(const std::string& path)
{
  // Opened without blocking, so that a pipe cannot hold the open up, and
  // checked on the open file itself.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return {};
  struct stat info;
  std::string text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::size_t>(info.st_size) <= kMaxSettingsFileBytes)
  {
    char buffer[65536];
    for (;;)
    {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      // A signal can interrupt the read before any byte has arrived; the same read is then tried
      // again.
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      text.append(buffer, static_cast<std::size_t>(n));
      if (text.size() > kMaxSettingsFileBytes)
      {
        text.clear(); // grew while read
        break;
      }
    }
  }
  ::close(fd);
  return text;
}

IniFile IniFile::Load(const std::string& path)
{
  return Parse(IniFileText(path));
}

IniFile IniFile::Parse(const std::string& raw)
{
  IniFile file;
  std::string text = DecodeWindowsText(raw);
  // Editors on Windows like to start UTF-8 files with a byte-order mark.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
    text.erase(0, 3);
  bool inSection = false;
  std::string section;
  size_t start = 0;
  // At the end of the text end equals text.size(), so start moves past it and the loop stops, also
  // for empty text.
  while (start <= text.size())
  {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = Trim(text.substr(start, end - start), kBlanksAndTabs);
    // CR LF is one line end; a lone CR or LF is one as well.
    start = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);

    if (line.empty() || line[0] == ';')
      continue;
    if (line[0] == '[')
    {
      const auto close = line.find(']');
      if (close == std::string::npos)
        continue;
      section = Trim(line.substr(1, close - 1), kBlanksAndTabs);
      // Recorded apart from the entries, so that HasSection also finds a section without keys.
      file.m_Sections.push_back(section);
      inSection = true;
      continue;
    }
    // The first '=' splits the line: "a=b=c" gives the key a and the value b=c.
    const auto equals = line.find('=');
    if (!inSection || equals == std::string::npos)
      continue;
    file.m_Entries.push_back(
      {section, Trim(line.substr(0, equals), kBlanksAndTabs), Unquote(Trim(line.substr(equals + 1), kBlanksAndTabs))});
  }
  return file;
}

std::string IniFile::Get(const std::string& section, const std::string& key, const std::string& defaultValue) const
{
  for (const Entry& entry : m_Entries)
    if (SameIgnoringCase(entry.section, section) && SameIgnoringCase(entry.key, key))
      return entry.value;
  return defaultValue;
}

bool IniFile::HasSection(const std::string& section) const
{
  for (const std::string& name : m_Sections)
    if (SameIgnoringCase(name, section))
      return true;
  return false;
}

std::vector<std::string> IniFile::Keys(const std::string& section) const
{
  std::vector<std::string> keys;
  for (const Entry& entry : m_Entries)
    if (SameIgnoringCase(entry.section, section))
      keys.push_back(entry.key);
  return keys;
}

std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& defaultValue,
                              const std::string& path, size_t maxLength)
{
  // The limit applies to the default value as well.
  return CutUtf8(IniFile::Load(path).Get(section, key, defaultValue), maxLength);
}

} // namespace ArdentaLib

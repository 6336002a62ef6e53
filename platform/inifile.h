#pragma once
// Reading INI-style text files, standing where the Windows private-profile
// functions stood, with their rules:
//  - "[section]" lines open a section; "key=value" lines belong to the last
//    opened section; other lines (comments with ';', lines without '=',
//    lines before the first section) are ignored;
//  - sections and keys match without regard to (ASCII) case; the first match
//    in file order wins, also across repeated sections;
//  - blanks and tabs around section names, keys and values are trimmed, then
//    one pair of matching quotes ('' or "") around the value is removed;
//  - lines end with LF, CR LF or a lone CR; text that is not valid UTF-8 is
//    decoded as Windows-1252; a UTF-8 byte-order mark is skipped;
//  - a value is cut to the caller's limit (Windows: buffer size - 1).
// A file that is missing or cannot be read (not a regular file, or larger
// than kMaxSettingsFileBytes) has no sections: every key reads as the
// default.

#include <cstddef>
#include <string>
#include <vector>

namespace ArdentaLib
{

class IniFile
{
public:
  // Reads and parses the whole file now; see above for a missing file.
  static IniFile Load(const std::string& path);
  static IniFile Parse(const std::string& text);

  // The value of the key, or defaultValue when the section or key is
  // missing. Absent and empty are therefore the same to callers that pass
  // an empty default.
  std::string Get(const std::string& section, const std::string& key,
                  const std::string& defaultValue = std::string()) const;

  bool HasSection(const std::string& section) const;

  // The keys of the section in file order, repeats included.
  std::vector<std::string> Keys(const std::string& section) const;

private:
  struct Entry
  {
    std::string section;
    std::string key;
    std::string value;
  };
  std::vector<Entry> m_Entries;
  std::vector<std::string> m_Sections;
};

// The largest file read as INI text: a settings file is a few kilobytes, and
// a file that is not one (a device, a huge file named by mistake) must not
// fill the memory.
constexpr std::size_t kMaxSettingsFileBytes = 16u << 20;

// The text of an INI file: empty when it is missing, not a regular file (a
// pipe would block, a device never end) or larger than
// kMaxSettingsFileBytes.
std::string IniFileText(const std::string& path);

// The longest value the private-profile reader hands back (a 4096-character
// buffer with its terminating zero).
constexpr std::size_t kMaxProfileValueLength = 4095;

// One value read from the file at path as GetPrivateProfileString did: the
// value cut to maxLength characters (bytes), or defaultValue.
std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& defaultValue,
                              const std::string& path, std::size_t maxLength = kMaxProfileValueLength);

} // namespace ArdentaLib

/*
 * Reads typed values from one section of a settings file. The getters fetch the text through Read
 * and convert it with the Parse functions, which answer false and leave the value untouched when
 * the text does not fit. The plain getters throw a FormatException for an empty or unreadable
 * value, and most of the Or getters give the default instead. The Whole getters also refuse text
 * after the number. The object keeps no values read, so a getter fetches its text anew at each
 * call.
 */
#include "project/settingsfile.h"

#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <strings.h>

#include "framework/base/paths.h"
#include "platform/exception.h"
#include "platform/inifile.h"

namespace
{

const char kSection[] = "Quasko";

ArdentaLib::FormatException MissingValue(const std::string& file, const std::string& key)
{
  const std::string reason = "No value for key '" + key + "'.\n";
  return ArdentaLib::FormatException("Incomplete, outdated or damaged settings file. " + reason, file, reason);
}

ArdentaLib::FormatException NotA(const std::string& file, const std::string& value, const std::string& key,
                                 const std::string& what)
{
  const std::string reason = "The value '" + value + "' of key '" + key + "' is not " + what;
  return ArdentaLib::FormatException("Incomplete or damaged settings file.\n" + reason, file, reason);
}

// The refusal of a value that is not wholly a number of the kind asked.
ArdentaLib::FormatException NotWholly(const std::string& file, const std::string& value, const std::string& key,
                                      const std::string& what)
{
  const std::string reason =
    "The value '" + value + "' of key '" + key + "' in the settings file '" + file + "' is not wholly " + what + ".";
  return ArdentaLib::FormatException("Incomplete or damaged settings file.\n" + reason, file, reason);
}

bool IsBlank(char c)
{
  // isspace is defined only for unsigned char values and EOF, so a char that may be negative is
  // converted first. The isdigit and tolower calls below do the same.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The formatted scan's integer: blanks, an optional sign, decimal digits;
// text after the digits is ignored, from `end` on. False when no digit
// follows.
bool ScanInteger(const std::string& text, bool& negative, unsigned long long& magnitude, std::size_t& end)
{
  // For "  -12 rows" this gives negative true, magnitude 12 and end 5, the index of the blank
  // after the digits.
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  // A digit must follow the sign at once, so "-" and "- 5" are refused.
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
    return false;
  magnitude = 0;
  // Digits that no longer fit are still stepped over, so end lies after the last digit. The
  // magnitude then stays far above UINT_MAX, which is all the clamping needs.
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
  {
    // Saturate rather than overflow: the value is clamped by the callers.
    if (magnitude < ULLONG_MAX / 10)
      magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - '0');
  }
  end = i;
  return true;
}

// Also true when nothing is left of the text.
bool OnlyBlanksFrom(const std::string& text, std::size_t at)
{
  for (; at < text.size(); ++at)
    if (!IsBlank(text[at]))
      return false;
  return true;
}

// With whole, only blanks may follow the digits ("12 rows" is refused).
bool ParseInt(const std::string& text, int& value, bool whole = false)
{
  bool negative = false;
  unsigned long long magnitude = 0;
  std::size_t end = 0;
  if (!ScanInteger(text, negative, magnitude, end) || (whole && !OnlyBlanksFrom(text, end)))
    return false;
  // The negative range reaches one further than the positive, and the sign is applied in long
  // long, where that value fits. So "-2147483648" is kept, "-3000000000" becomes INT_MIN and
  // "3000000000" becomes INT_MAX.
  if (negative)
    value = magnitude > static_cast<unsigned long long>(INT_MAX) + 1
              ? INT_MIN
              : static_cast<int>(-static_cast<long long>(magnitude));
  else
    value = magnitude > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(magnitude);
  return true;
}

// As "%u": a minus sign wraps the value around.
bool ParseUnsigned(const std::string& text, unsigned int& value)
{
  bool negative = false;
  unsigned long long magnitude = 0;
  std::size_t end = 0;
  if (!ScanInteger(text, negative, magnitude, end))
    return false;
  // Clamped before the sign is applied: "-1" gives 4294967295, while "-5000000000" is first cut to
  // 4294967295 and then wraps around to 1.
  const unsigned int clamped = magnitude > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(magnitude);
  value = negative ? 0u - clamped : clamped;
  return true;
}

// As "%lg", always in the "C" locale: a user's decimal comma never changes
// how a settings file reads. With whole, only blanks may follow the number
// ("2,5" is refused).
bool ParseDouble(const std::string& text, double& value, bool whole = false)
{
  // A static local, so the locale is made once, on the first call, and shared by the later ones.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const char* begin = text.c_str();
  char* end = nullptr;
  const double read = strtod_l(begin, &end, cLocale);
  // An end that has not moved means that no number was found. For "2,5" the scan stops at the
  // comma: without whole the value is 2, with it the text is refused.
  if (end == begin || (whole && !OnlyBlanksFrom(text, static_cast<std::size_t>(end - begin))))
    return false;
  value = read;
  return true;
}

// The whole text must match, in either case: "TRUE" and "t" are read, "yes" and "2" are not.
bool ParseBool(const std::string& text, bool& value)
{
  std::string lower = text;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "true" || lower == "t" || lower == "1")
  {
    value = true;
    return true;
  }
  if (lower == "false" || lower == "f" || lower == "0")
  {
    value = false;
    return true;
  }
  return false;
}

// GetInt and GetDouble of a value read: the number, or the refusal of a
// value that holds none.
int IntOf(const std::string& file, const std::string& key, const std::string& value)
{
  int result = 0;
  // Text after the digits is let through here: "12 rows" gives 12.
  if (!ParseInt(value, result))
    throw NotA(file, value, key, "an integer.");
  return result;
}

double DoubleOf(const std::string& file, const std::string& key, const std::string& value)
{
  double result = 0.0;
  if (!ParseDouble(value, result))
    throw NotA(file, value, key, "an double.");
  return result;
}

} // namespace

QuaskoSettingsFile::QuaskoSettingsFile(const std::string& filePath) : m_Section(kSection), m_FilePath(filePath) {}

// The default is empty, so a missing key and a key with an empty value look the same to the
// callers.
std::string QuaskoSettingsFile::Read(const std::string& key) const
{
  return ArdentaLib::ReadProfileString(m_Section, key, std::string(), m_FilePath);
}

std::vector<std::string> QuaskoSettingsFile::GetKeys() const
{
  return ArdentaLib::IniFile::Load(m_FilePath).Keys(m_Section);
}

std::string QuaskoSettingsFile::ReadRequired(const std::string& key) const
{
  std::string value = Read(key);
  if (value.empty())
    throw MissingValue(m_FilePath, key);
  return value;
}

std::string QuaskoSettingsFile::Resolve(const std::string& value) const
{
  // The empty-path text is a marker and not a path, so it is returned as written, whatever its
  // case. Anything else is resolved with the settings file as the base.
  if (strcasecmp(value.c_str(), m_EmptyPathText.c_str()) == 0)
    return value;
  return ArdentaLib::GetFullPath(m_FilePath, value);
}

std::string QuaskoSettingsFile::GetPath(const std::string& key) const
{
  return Resolve(ReadRequired(key));
}

std::string QuaskoSettingsFile::GetPathOr(const std::string& key) const
{
  const std::string value = Read(key);
  // Without a value the marker itself is the answer, and it is not resolved.
  return value.empty() ? m_EmptyPathText : Resolve(value);
}

bool QuaskoSettingsFile::GetBool(const std::string& key) const
{
  const std::string value = ReadRequired(key);
  bool result = false;
  if (!ParseBool(value, result))
    throw NotA(m_FilePath, value, key,
               "a boolean value.\nLegal boolean values are 't[rue]', 'f[alse]' (not case sensitive), 0 or 1.");
  return result;
}

int QuaskoSettingsFile::GetInt(const std::string& key) const
{
  return IntOf(m_FilePath, key, ReadRequired(key));
}

unsigned int QuaskoSettingsFile::GetUnsigned(const std::string& key) const
{
  const std::string value = ReadRequired(key);
  unsigned int result = 0;
  if (!ParseUnsigned(value, result))
    throw NotA(m_FilePath, value, key, "an unsigned integer.");
  return result;
}

double QuaskoSettingsFile::GetDouble(const std::string& key) const
{
  return DoubleOf(m_FilePath, key, ReadRequired(key));
}

// The file is read once; no number at all is told as GetInt and GetDouble
// tell it.
int QuaskoSettingsFile::GetWholeInt(const std::string& key) const
{
  const std::string value = ReadRequired(key);
  // IntOf goes first so that "rows" gets the message of GetInt. "12 rows" passes it and is refused
  // by the stricter parse that follows.
  int result = IntOf(m_FilePath, key, value);
  if (!ParseInt(value, result, true))
    throw NotWholly(m_FilePath, value, key, "an integer");
  return result;
}

double QuaskoSettingsFile::GetWholeDouble(const std::string& key) const
{
  const std::string value = ReadRequired(key);
  // Accepts "2,5" as 2; the parse with whole then refuses it because of the comma.
  double result = DoubleOf(m_FilePath, key, value);
  if (!ParseDouble(value, result, true))
    throw NotWholly(m_FilePath, value, key, "a number");
  return result;
}

int QuaskoSettingsFile::GetWholeIntOr(const std::string& key, int defaultValue) const
{
  const std::string value = Read(key);
  // The default stands in only for a missing or empty value; "12 rows" and "rows" both throw.
  if (value.empty())
    return defaultValue;
  int result = 0;
  if (!ParseInt(value, result, true))
    throw NotWholly(m_FilePath, value, key, "an integer");
  return result;
}

std::string QuaskoSettingsFile::GetString(const std::string& key) const
{
  return ReadRequired(key);
}

bool QuaskoSettingsFile::GetBoolOr(const std::string& key, bool defaultValue) const
{
  bool result = defaultValue;
  // A missing value reaches the parser as empty text and fails there, so it takes the default just
  // as an unreadable one does. The number getters below work the same way.
  return ParseBool(Read(key), result) ? result : defaultValue;
}

int QuaskoSettingsFile::GetIntOr(const std::string& key, int defaultValue) const
{
  int result = defaultValue;
  // Text after the digits is ignored as in GetInt: "12 rows" gives 12, "rows" gives the default.
  return ParseInt(Read(key), result) ? result : defaultValue;
}

unsigned int QuaskoSettingsFile::GetUnsignedOr(const std::string& key, unsigned int defaultValue) const
{
  unsigned int result = defaultValue;
  return ParseUnsigned(Read(key), result) ? result : defaultValue;
}

double QuaskoSettingsFile::GetDoubleOr(const std::string& key, double defaultValue) const
{
  double result = defaultValue;
  return ParseDouble(Read(key), result) ? result : defaultValue;
}

std::string QuaskoSettingsFile::GetStringOr(const std::string& key, const std::string& defaultValue) const
{
  const std::string value = Read(key);
  return value.empty() ? defaultValue : value;
}

// Needs no reader object and refuses nothing: a missing major version is empty. The minor version
// is made of the leading digits only, so "3b" gives 3, and "b3", "-3" or no value gives 0.
void ReadSettingsVersion(const std::string& filePath, std::string& majorVersion, int& minorVersion)
{
  majorVersion = ArdentaLib::ReadProfileString(kSection, "MajorVersion", std::string(), filePath);
  const std::string minor = ArdentaLib::ReadProfileString(kSection, "MinorVersion", std::string(), filePath);
  long long value = 0;
  for (size_t i = 0; i < minor.size() && std::isdigit(static_cast<unsigned char>(minor[i])); ++i)
  {
    value = value * 10 + (minor[i] - '0');
    // Checked after each digit, so the value is at most INT_MAX before the next one and the long
    // long cannot overflow.
    if (value > INT_MAX)
    {
      value = INT_MAX;
      break;
    }
  }
  minorVersion = static_cast<int>(value);
}

// Answers false and leaves path as it was when the key has no value or holds exactly the
// empty-path text. Otherwise the value is resolved against basePath, not against the reader's own
// file.
bool ReadSettingsPath(std::string& path, const QuaskoSettingsFile& reader, const std::string& basePath,
                      const std::string& key)
{
  const std::string value = reader.GetStringOr(key, std::string());
  if (value.empty() || value == reader.GetEmptyPathText())
    return false;
  path = ArdentaLib::GetFullPath(basePath, value);
  return true;
}

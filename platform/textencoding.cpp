/*
 * Converts between UTF-8, Windows-1252 and UTF-16 and cuts UTF-8 by characters. IsValidUtf8 is the
 * gate: DecodeWindowsText chooses the reading of a text by it, and Utf8ToUtf16 decodes without
 * further checks once it has passed. Both ways into UTF-8 end in AppendUtf8, one code point at a
 * time.
 */
#include "platform/textencoding.h"

#include <string>
#include <utility>

namespace ArdentaLib
{

bool IsValidUtf8(const std::string& text)
{
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t i = 0;
  while (i < size)
  {
    const unsigned char lead = bytes[i];
    size_t length = 0;
    unsigned long code = 0;
    if (lead < 0x80)
    {
      ++i;
      continue;
    }
    // 0xC0 and 0xC1 could only start overlong forms of ASCII. Leaving them out here is why the
    // overlong check below needs no case for two bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
      length = 2;
      code = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
      length = 3;
      code = lead & 0x0F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
      length = 4;
      code = lead & 0x07;
    }
    else
      return false;
    // i is below size, so the subtraction cannot wrap; a sequence cut off by the end is refused
    // before its bytes are read.
    if (size - i < length)
      return false;
    for (size_t k = 1; k < length; ++k)
    {
      if ((bytes[i + k] & 0xC0) != 0x80)
        return false;
      // Each continuation byte adds six bits: for E2 82 AC the code goes from 0x2 to 0x82 to
      // 0x20AC.
      code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

namespace
{
// Expects a code point up to 0x10FFFF and does not look for surrogates; callers replace those
// first. 0xE9 becomes C3 A9: the top bits 0x3 in the lead, the low six, 0x29, in the continuation.
void AppendUtf8(unsigned long code, std::string& out)
{
  if (code < 0x80)
    out.push_back(static_cast<char>(code));
  else if (code < 0x800)
  {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  else if (code < 0x10000)
  {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  else
  {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}
} // namespace

std::string Windows1252ToUtf8(const std::string& text)
{
  // Code points of the bytes 0x80 to 0x9F; the rest map to themselves.
  static const unsigned short high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (const char c : text)
  {
    // char may be signed; without the cast the bytes from 0x80 on would be negative and miss the
    // table's range.
    const auto byte = static_cast<unsigned char>(c);
    AppendUtf8((byte >= 0x80 && byte <= 0x9F) ? high[byte - 0x80] : byte, out);
  }
  return out;
}

std::string DecodeWindowsText(const std::string& text)
{
  // The bytes C3 A9 are valid and stay as they are, while a lone E9 is not and becomes C3 A9.
  return IsValidUtf8(text) ? text : Windows1252ToUtf8(text);
}

std::size_t Utf8CharacterOffset(const std::string& text, std::size_t count)
{
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
  {
    // Every byte but a continuation byte starts a character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
      continue;
    // Tested before the character is counted, so the answer is the start of the one after the
    // first count: in "a\xC3\xA9" "b" a count of 2 gives 3.
    if (seen == count)
      return i;
    ++seen;
  }
  return seen == count ? text.size() : std::string::npos;
}

std::string CutToCharacters(const std::string& text, std::size_t count)
{
  const std::size_t end = Utf8CharacterOffset(text, count);
  return end == std::string::npos ? text : text.substr(0, end);
}

std::string Utf16ToUtf8(const char16_t* text)
{
  return text ? Utf16ToUtf8(text, std::char_traits<char16_t>::length(text)) : std::string();
}

std::string Utf16ToUtf8(const char16_t* units, std::size_t count)
{
  std::string out;
  for (std::size_t i = 0; i < count; ++i)
  {
    unsigned long code = units[i];
    // A high surrogate pairs only with a low one right behind it, which ++i then consumes. D834
    // DD1E gives 0x10000 + 0xD000 + 0x11E = 0x1D11E.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    else if (code >= 0xD800 && code <= 0xDFFF)
      code = 0xFFFD;
    AppendUtf8(code, out);
  }
  return out;
}

bool Utf8ToUtf16(const std::string& text, std::u16string& wide)
{
  if (!IsValidUtf8(text))
    return false;
  std::u16string out;
  // Enough for any text: one to three bytes make one unit and four bytes make two.
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();)
  {
    const unsigned char lead = bytes[i];
    // The text has passed IsValidUtf8, so the lead byte alone gives the length and the bytes after
    // it exist.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The shift leaves the lead's payload bits: 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4.
    unsigned long code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
      code = (code << 6) | (bytes[i + k] & 0x3F);
    i += length;
    if (code >= 0x10000)
    {
      // 0x1D11E less 0x10000 is 0xD11E; its upper bits 0x34 make D834 and its low ten, 0x11E, make
      // DD1E.
      out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
    else
      out.push_back(static_cast<char16_t>(code));
  }
  wide = std::move(out);
  return true;
}

} // namespace ArdentaLib

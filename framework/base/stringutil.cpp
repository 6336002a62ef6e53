/*
 * Cleans up, converts and splits text byte by byte, with no knowledge of multi-byte characters.
 * The C string forms work inside the caller's buffer and never lengthen the text, so they need no
 * size.
 */
#include "framework/base/stringutil.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/texttrim.h"

namespace ArdentaLib
{

void RemoveSurroundingQuotes(char* text)
{
  const size_t length = std::strlen(text);
  if (length >= 2 && text[0] == '"' && text[length - 1] == '"')
  {
    // The ranges overlap, hence memmove. For "ab" in quotes, length 4, two characters move down
    // and the terminator goes to index 2.
    std::memmove(text, text + 1, length - 2);
    text[length - 2] = '\0';
  }
}

void RemoveTrailingWhiteSpace(char* text)
{
  // npos + 1 is 0: a text of blanks becomes empty.
  text[std::string_view(text).find_last_not_of(kBlanksAndTabs) + 1] = '\0';
}

void RemoveTrailingWhiteSpace(std::string& text)
{
  // With nothing but blanks the search answers npos, and npos + 1 wraps to 0, which empties the
  // text.
  text.resize(text.find_last_not_of(kBlanksAndTabs) + 1);
}

void RemoveSurroundingWhiteSpace(char* text)
{
  const std::string trimmed = Trim(text, kBlanksAndTabs);
  // The trimmed copy is at most as long as the original, so it fits with its terminator.
  std::memcpy(text, trimmed.c_str(), trimmed.size() + 1);
}

void RemoveSurroundingWhiteSpace(std::string& text)
{
  text = Trim(text, kBlanksAndTabs);
}

char* strNcpy(char* destination, const char* source, size_t size)
{
  std::strncpy(destination, source, size);
  destination[size - 1] = '\0';
  return destination;
}

void ToLower(std::string& text)
{
  // tolower is undefined for negative values, which a plain char above 0x7F can be.
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string Replace(std::string text, char a, char b)
{
  // A standard string can hold zero characters; the text ends at the first, as a C string would.
  const size_t zero = text.find('\0');
  if (zero != std::string::npos)
    text.resize(zero);
  if (text.size() > 4095)
    text.resize(4095);
  std::replace(text.begin(), text.end(), a, b);
  return text;
}

void RemoveSpacesEtc(std::string& text)
{
  text.erase(
    std::remove_if(text.begin(), text.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
    text.end());
}

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiters)
{
  std::vector<std::string> pieces;
  // Leading delimiters are skipped here and repeated ones below, so ",a,,b," split at "," gives
  // "a" and "b".
  size_t start = text.find_first_not_of(delimiters);
  while (start != std::string::npos)
  {
    const size_t end = text.find_first_of(delimiters, start);
    pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos)
      break;
    start = text.find_first_not_of(delimiters, end);
  }
  return pieces;
}

bool HasControlCharacter(const std::string& text)
{
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return true;
  return false;
}

} // namespace ArdentaLib

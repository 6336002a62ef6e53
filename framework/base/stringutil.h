#pragma once
// Small string helpers of the framework library: in-place clean-up of C
// strings and standard strings, splitting, and a one-number formatter.
// "White space" here means the blank and the tab only.

#include <cstddef>
#include <cstdio>
#include <vector>
#include <string>

namespace ArdentaLib
{

// Removes a double quote at both ends when the text has at least two
// characters and both ends are '"'; otherwise leaves it.
void RemoveSurroundingQuotes(char* text);

// Removes blanks and tabs at the end.
void RemoveTrailingWhiteSpace(char* text);
void RemoveTrailingWhiteSpace(std::string& text);

// Removes blanks and tabs at both ends; inner ones stay.
void RemoveSurroundingWhiteSpace(char* text);
void RemoveSurroundingWhiteSpace(std::string& text);

// strncpy that always terminates: at most size - 1 characters are kept and
// destination[size - 1] is zero. size must be at least 1.
char* strNcpy(char* destination, const char* source, size_t size);

// Lower-cases every character (C library, byte by byte).
void ToLower(std::string& text);

// A copy of text up to its first zero character with every a replaced by b.
// The text is cut to 4095 characters.
std::string Replace(std::string text, char a, char b);

// True when the text holds a control character (below ' ', or DEL): a line
// break in a value of a line-based file would start a line of its own.
bool HasControlCharacter(const std::string& text);

// Keeps only letters and digits, in order.
void RemoveSpacesEtc(std::string& text);

// The maximal runs of characters that are not delimiters, in order; empty
// pieces never appear.
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiters);

// The number formatted with a printf-style format. The format must come from
// the program, never from a file or the user: use it with a literal.
template <typename T>
std::string FormatValue(const char* format, T value)
{
  char buffer[64];
  const int needed = std::snprintf(buffer, sizeof buffer, format, value);
  if (needed < 0)
    return std::string();
  if (static_cast<size_t>(needed) < sizeof buffer)
    return std::string(buffer, static_cast<size_t>(needed));
  std::string result(static_cast<size_t>(needed) + 1, '\0');
  std::snprintf(&result[0], result.size(), format, value);
  result.resize(static_cast<size_t>(needed));
  return result;
}

} // namespace ArdentaLib

/*
 * Writes a colour as text and reads it back. ParseColorText splits the text into pieces first and
 * sets the caller's colour only after all three have given a number.
 */
#include "viewer/colortext.h"

#include <locale>
#include <sstream>
#include <vector>

std::string FormatColorText(COLORREF colour)
{
  return std::to_string(GetRValue(colour)) + " " + std::to_string(GetGValue(colour)) + " " +
         std::to_string(GetBValue(colour));
}

namespace
{
bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::vector<std::string> SplitAtBlankRuns(const std::string& text)
{
  // Starting with one empty piece makes "1 2 " three pieces, the last empty, which then fails as a
  // number.
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < text.size(); ++i)
  {
    if (!IsBlank(text[i]))
    {
      pieces.back() += text[i];
      continue;
    }
    while (i + 1 < text.size() && IsBlank(text[i + 1]))
      ++i;
    pieces.emplace_back();
  }
  return pieces;
}
} // namespace

bool ParseColorText(const std::string& text, COLORREF& colour)
{
  const std::vector<std::string> pieces = SplitAtBlankRuns(text);
  if (pieces.size() != 3)
    return false;
  int numbers[3];
  for (int i = 0; i < 3; ++i)
  {
    std::istringstream stream(pieces[i]);
    stream.imbue(std::locale::classic());
    // A number too large for int also fails here, before any reduction to a byte.
    if (!(stream >> numbers[i]))
      return false;
  }
  colour = RGB(static_cast<unsigned>(numbers[0]), static_cast<unsigned>(numbers[1]), static_cast<unsigned>(numbers[2]));
  return true;
}

/*
 * Trims by finding the outermost characters that are not in the set.
 */
#include "platform/texttrim.h"

namespace ArdentaLib
{

std::string Trim(std::string_view text, std::string_view characters)
{
  const std::size_t first = text.find_first_not_of(characters);
  if (first == std::string_view::npos)
    return std::string();
  // Cannot be npos, since the search from the front found a character.
  const std::size_t last = text.find_last_not_of(characters);
  return std::string(text.substr(first, last - first + 1));
}

} // namespace ArdentaLib

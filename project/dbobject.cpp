#include "project/dbobject.h"

#include <locale>

std::string TrimName(const std::string& text) {
  const std::locale locale;
  auto isBlank = [&locale](char c) { return std::isspace(c, locale); };
  std::string::size_type first = 0;
  std::string::size_type last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

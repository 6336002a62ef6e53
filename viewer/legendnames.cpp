/*
 * Makes a display name usable as one part of a file name by escaping separators and control
 * characters byte by byte.
 */
#include "viewer/legendnames.h"

#include <cstdio>

std::string LegendNameComponent(const std::string& name)
{
  std::string component;
  component.reserve(name.size());
  for (const char c : name)
  {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not compare as negative and get
    // escaped as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f)
    {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      component += escape;
    }
    else
      component += c;
  }
  return component;
}

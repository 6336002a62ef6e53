#pragma once
// The text a call throws: the conversion functions and the map window
// report misuse as a thrown std::string.

#include <functional>
#include <string>

inline std::string ThrownText(const std::function<void()>& call)
{
  try
  {
    call();
  }
  catch (const std::string& text)
  {
    return text;
  }
  return "(nothing thrown)";
}

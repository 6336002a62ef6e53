#pragma once
// The text a call throws: the conversion functions and the map window
// report misuse as an ArdentaLib::LogicException.

#include "platform/exception.h"

#include <functional>
#include <string>

inline std::string ThrownText(const std::function<void()>& call)
{
  try
  {
    call();
  }
  catch (const ArdentaLib::LogicException& error)
  {
    return error.what();
  }
  return "(nothing thrown)";
}

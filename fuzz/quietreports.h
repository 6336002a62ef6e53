#pragma once
// Texts the model core reports go nowhere in harnesses of the model core.

#include <string>

#include "modelcore/messagereporter.h"

namespace fuzzing
{

// Installs the silent reporter once; call it at the start of every input.
inline void QuietReports()
{
  static const bool installed = (quasko::SetMessageReporter([](const std::string&) {}), true);
  (void)installed;
}

} // namespace fuzzing

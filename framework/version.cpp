// The version record of this library (moduleversionrecord.h).

#include "framework/moduleversionrecord.h"

namespace
{
// FileVersion and ProductVersion take the same macro, so the two texts cannot differ.
const ArdentaVersionText kTexts[] = {
  {"CompanyName", "Tulmor"},
  {"FileDescription", "Ardenta framework library"},
  {"FileVersion", TULMOR_VERSION_TEXT},
  {"InternalName", "ArdentaLib"},
  {"OriginalFilename", "libArdentaLib.so"},
  {"ProductName", "Tulmor"},
  {"ProductVersion", TULMOR_VERSION_TEXT},
};
} // namespace

// The first three numbers come from the version macros; the fourth is fixed at 0.
ARDENTA_VERSION_RECORD(TULMOR_VERSION_MAJOR, TULMOR_VERSION_MINOR, TULMOR_VERSION_PATCH, 0, kTexts)

#pragma once
// The demo project as examples/makedemo.py made it during the build (its
// untouched reference, not examples/demo, which the program may have
// changed), copied into a test's temporary folder so that a test may open,
// change and save it without touching the original.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/tempfolder.h"

inline const std::string kDemoFolder = std::string(TULMOR_SOURCE_DIR) + "/examples/.cache/demo";

// Copies the demo project into folder/demo and answers the path of its
// settings file there; the test fails (and the path is empty) when the demo
// project has not been made.
inline std::string CopyDemoProject(const TempFolder& folder)
{
  if (!std::filesystem::is_regular_file(kDemoFolder + "/demo.ini"))
  {
    ADD_FAILURE() << "no demo project in " << kDemoFolder << ": the build makes it (examples/makedemo.py)";
    return std::string();
  }
  const std::filesystem::path target = folder.Path() / "demo";
  std::filesystem::copy(kDemoFolder, target, std::filesystem::copy_options::recursive);
  return (target / "demo.ini").string();
}

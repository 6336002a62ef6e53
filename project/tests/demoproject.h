#pragma once
// The demo project as examples/makedemo.py made it during the build (its
// untouched reference, not examples/demo, which the program may have
// changed), copied into a test's temporary folder so that a test may open,
// change and save it without touching the original.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/filecontent.h"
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

// The names of the temporary files of settings-file replacements beside the
// demo's settings file, sorted.
inline std::vector<std::string> SettingsLeftovers(const std::string& settings)
{
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(settings).parent_path()))
    if (entry.path().filename().string().rfind("demo.ini.tmp-", 0) == 0)
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The bytes of every regular file below the folder, by path.
inline std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[entry.path().string()] = ReadFileContent(entry.path().string());
  return files;
}

#pragma once
// The names of a folder's entries, sorted, for tests that check which files
// a write left behind.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> SortedListing(const std::string& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

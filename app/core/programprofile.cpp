/*
 * Holds start-up and shut-down rules as functions that work on their arguments alone.
 * LanguageLibraryFile is the one place where a profile name becomes a file name, and
 * LanguageLibraryCandidates builds its ordered list through it. The remaining functions turn
 * command numbers, version words and arguments into plain values.
 */
#include "app/core/programprofile.h"

#include <strings.h>

#include <algorithm>

std::string LanguageLibraryFile(const std::string& profileName)
{
  if (strcasecmp(profileName.c_str(), kEnglishLibraryName) == 0)
    return "ResTulmor_EN.so";
  if (strcasecmp(profileName.c_str(), kDutchLibraryName) == 0)
    return "ResTulmor_NL.so";
  return {};
}

std::vector<LanguageLibraryChoice> LanguageLibraryCandidates(const std::string& profileValue)
{
  std::vector<LanguageLibraryChoice> candidates;
  auto add = [&candidates](const std::string& name, int index) {
    const std::string file = LanguageLibraryFile(name);
    // Duplicates are found by file, not by profile name, because names match in any case. The
    // value "restulmor_nl.dll" gives Dutch and then English, and the last add finds Dutch already
    // listed.
    const bool listed = std::any_of(candidates.begin(), candidates.end(),
                                    [&file](const LanguageLibraryChoice& c) { return c.fileName == file; });
    if (!file.empty() && !listed)
      candidates.push_back({file, index});
  };
  const std::string named = LanguageLibraryFile(profileValue);
  if (!named.empty())
    add(profileValue, named == LanguageLibraryFile(kDutchLibraryName) ? kLanguageDutch : kLanguageEnglish);
  add(kEnglishLibraryName, kLanguageEnglish);
  add(kDutchLibraryName, kLanguageDutch);
  return candidates;
}

std::string LanguageLibraryProfileValue(int languageIndex)
{
  return languageIndex == kLanguageDutch ? kDutchLibraryName : kEnglishLibraryName;
}

int LanguageIndexOfCommand(int commandId)
{
  // Command 32922 gives index 0 and 32923 gives 1; 32924 would give 2, which is answered as none.
  const int index = commandId - 32922;
  return index == kLanguageEnglish || index == kLanguageDutch ? index : kLanguageNone;
}

std::string FormatVersionText(unsigned versionMS, unsigned versionLS)
{
  return std::to_string(versionMS >> 16) + "." + std::to_string(versionMS & 0xFFFF) + "." +
         std::to_string(versionLS >> 16) + "." + std::to_string(versionLS & 0xFFFF);
}

int ProjectKindOfMajorVersion(const std::string& majorVersion)
{
  if (majorVersion == "Quasko")
    return 1;
  if (majorVersion == "TulmorA")
    return 2;
  return 0;
}

std::string UnknownFileVersionText(const std::string& path, const std::string& majorVersion, int minorVersion)
{
  return "Unknown file version.\nFile '" + path + "' has version:\n\n\tMajorVersion=" + majorVersion +
         "\n\tMinorVersion=" + std::to_string(minorVersion) +
         "\nCurrent file version is:\n\n\tMajorVersion=Quasko\n\tMinorVersion=3\n\nor:\n\n\tMajorVersion=TulmorA\n\t"
         "MinorVersion=2\n\n";
}

std::string ProjectToOpenAtStart(const std::vector<std::string>& arguments)
{
  std::string project;
  // The bound leaves out an "--open" with nothing after it. Stepping past the value keeps a value
  // that itself reads "--open" from counting as another option.
  for (size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == "--open")
      project = arguments[++i];
  return project;
}

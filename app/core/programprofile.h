#pragma once
// The rules of the program's start, shut-down and open road that need no
// window: which language library to load for the profile's value, what the
// profile gets back at shut-down, the version text, the language commands
// and the project kind of a settings file.
//
// @warning No wx header here.

#include <string>
#include <vector>

// The application profile: its name (the section of the user's settings)
// and its values.
inline constexpr const char* kProfileName = "Tulmor-Ovra-Zendt";
inline constexpr const char* kProfileResourceDll = "ResourceDLL";
inline constexpr const char* kProfileVersion = "Version";
inline constexpr const char* kProfileWorkingDir = "workingDir";
// The group of the saved window layout, discarded after an upgrade.
inline constexpr const char* kProfileWorkspaceGroup = "Workspace";
// Its value: the docking layout of the tool bars and the task pane, saved
// when the main frame closes.
inline constexpr const char* kProfileWorkspaceLayout = "Perspective";
// The recent-file list and its length.
inline constexpr const char* kProfileRecentFileGroup = "Recent File List";
inline constexpr int kRecentFileCount = 4;

// The two language libraries as the profile names them, and their language
// index (0 English, 1 Dutch).
inline constexpr const char* kEnglishLibraryName = "ResTulmor_EN.dll";
inline constexpr const char* kDutchLibraryName = "ResTulmor_NL.dll";
inline constexpr int kLanguageEnglish = 0;
inline constexpr int kLanguageDutch = 1;
inline constexpr int kLanguageNone = -1;

struct LanguageLibraryChoice
{
  // The file in the program's folder ("ResTulmor_EN.so").
  std::string fileName;
  int languageIndex = kLanguageNone;
};

// The file of a library the profile names: only the two known names count
// (case ignored), each mapped to its file in the program's folder; any other
// text gives an empty name, so the profile can never make the program load a
// file of its choice.
std::string LanguageLibraryFile(const std::string& profileName);

// The libraries to try, in order, for the profile's "ResourceDLL" value:
// the one it names when it is known, then English, then Dutch, each once.
std::vector<LanguageLibraryChoice> LanguageLibraryCandidates(const std::string& profileValue);

// What shut-down writes as "ResourceDLL": the Dutch library for index 1,
// else the English one.
std::string LanguageLibraryProfileValue(int languageIndex);

// The language index a language command chooses: 0 or 1 for the two that
// act, -1 for the other commands of the range.
int LanguageIndexOfCommand(int commandId);

// "a.b.c.d" from the file version of a version record: the high and low
// 16 bits of the most significant word, then of the least significant one.
std::string FormatVersionText(unsigned versionMS, unsigned versionLS);

// The project kind of a settings file's MajorVersion, compared exactly:
// "Quasko" 1, "TulmorA" 2, anything else 0.
int ProjectKindOfMajorVersion(const std::string& majorVersion);

// The message for a settings file of an unknown MajorVersion, naming the
// file, its versions and the two that the program opens. The path is an
// insert, never part of a format.
std::string UnknownFileVersionText(const std::string& path, const std::string& majorVersion, int minorVersion);

// The settings file that a script asks the program to open once it has
// started: the argument after "--open" (the last such one). Any other
// argument, a settings file named on its own among them, opens nothing: the
// command line carries out no shell command.
std::string ProjectToOpenAtStart(const std::vector<std::string>& arguments);

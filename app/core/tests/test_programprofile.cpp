// The start-up rules without a window: the language library for the
// profile's value, what shut-down writes back, the version text, the
// language commands and the project kind of a settings file.

#include <gtest/gtest.h>

#include "app/core/programprofile.h"

namespace
{
// Joins the candidates in the order they came, each as name, colon, index and a trailing space, so
// one string comparison checks names, indexes, order and count together. An empty list gives an
// empty string.
std::string Describe(const std::vector<LanguageLibraryChoice>& candidates)
{
  std::string text;
  for (const auto& c : candidates)
    text += c.fileName + ":" + std::to_string(c.languageIndex) + " ";
  return text;
}
} // namespace

TEST(ProgramProfile, LanguageLibrariesToTryForTheProfileValue)
{
  // Both libraries are expected for every value, since the second is the fallback when the first
  // does not load; the value only decides which comes first. Its case does not matter, but the
  // names that come out have a fixed spelling and end in .so where the profile says .dll.
  const struct
  {
    const char* profileValue;
    const char* expected;
  } cases[] = {
    {"ResTulmor_EN.DLL", "ResTulmor_EN.so:0 ResTulmor_NL.so:1 "},
    {"ResTulmor_NL.dll", "ResTulmor_NL.so:1 ResTulmor_EN.so:0 "},
    {"restulmor_nl.DLL", "ResTulmor_NL.so:1 ResTulmor_EN.so:0 "},
    {"", "ResTulmor_EN.so:0 ResTulmor_NL.so:1 "},
    // Any other name is never loaded: not a path, not another library.
    {"ResTulmor_FR.dll", "ResTulmor_EN.so:0 ResTulmor_NL.so:1 "},
    {"/tmp/evil.so", "ResTulmor_EN.so:0 ResTulmor_NL.so:1 "},
    {"../ResTulmor_NL.dll", "ResTulmor_EN.so:0 ResTulmor_NL.so:1 "},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.profileValue);
    EXPECT_EQ(Describe(LanguageLibraryCandidates(c.profileValue)), c.expected);
  }
}

TEST(ProgramProfile, ShutDownWritesDutchOnlyForTheDutchIndex)
{
  // The value written back keeps the .dll ending although the candidates to load end in .so. It is
  // one the table above accepts: ResTulmor_NL.dll puts Dutch first again at the next start.
  EXPECT_EQ(LanguageLibraryProfileValue(kLanguageDutch), "ResTulmor_NL.dll");
  EXPECT_EQ(LanguageLibraryProfileValue(kLanguageEnglish), "ResTulmor_EN.dll");
  EXPECT_EQ(LanguageLibraryProfileValue(kLanguageNone), "ResTulmor_EN.dll");
}

TEST(ProgramProfile, OnlyTheFirstTwoLanguageCommandsChooseALanguage)
{
  // The two accepted commands are neighbours, so the numbers just below and just above them, 32921
  // and 32924, pin both ends of the range.
  EXPECT_EQ(LanguageIndexOfCommand(32922), kLanguageEnglish);
  EXPECT_EQ(LanguageIndexOfCommand(32923), kLanguageDutch);
  EXPECT_EQ(LanguageIndexOfCommand(32924), kLanguageNone);
  EXPECT_EQ(LanguageIndexOfCommand(32932), kLanguageNone);
  EXPECT_EQ(LanguageIndexOfCommand(32921), kLanguageNone);
}

TEST(ProgramProfile, VersionTextFromTheFileVersionWords)
{
  // Each argument packs two 16-bit numbers, the high half first: (2 << 16) | 179 reads as 2.179.
  // The all-ones word shows that the halves are taken as unsigned, 65535 and not -1.
  EXPECT_EQ(FormatVersionText((1u << 16) | 0u, (2u << 16) | 179u), "1.0.2.179");
  EXPECT_EQ(FormatVersionText(0xFFFFFFFFu, 0u), "65535.65535.0.0");
}

TEST(ProgramProfile, ProjectKindOfMajorVersionIsCaseSensitive)
{
  // The whole text has to match, so another case or a trailing space already gives 0, the answer
  // for an unknown kind.
  EXPECT_EQ(ProjectKindOfMajorVersion("Quasko"), 1);
  EXPECT_EQ(ProjectKindOfMajorVersion("TulmorA"), 2);
  EXPECT_EQ(ProjectKindOfMajorVersion("quasko"), 0);
  EXPECT_EQ(ProjectKindOfMajorVersion(""), 0);
  EXPECT_EQ(ProjectKindOfMajorVersion("Quasko "), 0);
}

TEST(ProgramProfile, UnknownFileVersionTextTakesThePathAsItIs)
{
  // The path holds %s and %d on purpose: used as a format string it would consume arguments or
  // garble the text, so both must come out unchanged.
  EXPECT_EQ(UnknownFileVersionText("/p/100%s %d.ini", "quasko", 0),
            "Unknown file version.\nFile '/p/100%s %d.ini' has version:\n\n\tMajorVersion=quasko\n\tMinorVersion=0\n"
            "Current file version is:\n\n\tMajorVersion=Quasko\n\tMinorVersion=3\n\nor:\n\n\tMajorVersion=TulmorA\n\t"
            "MinorVersion=2\n\n");
}

TEST(ProgramProfile, OnlyAnExplicitOpenOptionNamesAProjectToOpenAtStart)
{
  // The path is the argument right after --open. A bare path is ignored, an --open with nothing
  // after it gives an empty string, and of several the last one wins.
  const struct
  {
    std::vector<std::string> arguments;
    const char* expected;
  } cases[] = {
    {{}, ""},
    {{"/p/demo.ini"}, ""},
    {{"--open"}, ""},
    {{"--open", "/p/demo.ini"}, "/p/demo.ini"},
    {{"/p/a.ini", "--open", "/p/b.ini", "/p/c.ini"}, "/p/b.ini"},
    {{"--open", "/p/a.ini", "--open", "/p/b.ini"}, "/p/b.ini"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    EXPECT_EQ(ProjectToOpenAtStart(c.arguments), c.expected);
  }
}

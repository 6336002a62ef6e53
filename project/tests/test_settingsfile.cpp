/*
 * Checks INI parsing on text held in memory, then the settings getters, path resolution and
 * version reading on real files. Each fixture test gets a fresh folder, writes its text and then
 * opens a reader on the same path, so the write has to come first. Getters without a default are
 * expected to throw for a missing or malformed value, and Thrown turns that exception into text so
 * that whole messages can be compared. Getters with a default return it instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "platform/inifile.h"
#include "project/settingsfile.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

// A settings file written into a fresh folder of its own.
class SettingsFile : public ::testing::Test
{
protected:
  // Creates only the folder, not the file, so a test that needs content has to call Write. The
  // extra level "proj" leaves room for a sibling folder that a relative path can climb to.
  void SetUp() override
  {
    fs::create_directories(folder / "proj");
    path = (folder / "proj" / "project.qsk").string();
  }

  void Write(const std::string& text)
  {
    // Binary mode keeps the line ends exactly as the test spells them; text mode on Windows would
    // turn each \n into \r\n. The stream is flushed and closed when the function returns, before a
    // reader opens the file.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  // The text a getter throws, or "" when it does not throw.
  template <class Read>
  static std::string Thrown(Read read)
  {
    // Only FormatException is caught. Another type of exception escapes and fails the test, and a
    // missing throw shows up as "" against the expected text.
    try
    {
      read();
    }
    catch (const ArdentaLib::FormatException& error)
    {
      return error.what();
    }
    return std::string();
  }

  // The order of these members matters: folder is initialised from temp, so temp must be declared
  // first. The path is filled in later by SetUp.
  TempFolder temp;
  const fs::path folder = temp.Path();
  std::string path;
};

TEST(IniFile, SectionsKeysQuotesAndLineEnds)
{
  // Mixes \r\n, \r and \n as line ends and spells one section as both [quasko] and [QUASKO]. Key
  // occurs three times across those two blocks, and the first occurrence has to win. Late appears
  // only in the second block, so finding it shows that the blocks are merged. The leading Key
  // belongs to no section and must not leak into [ Other ].
  const std::string text = "Key=outside\r\n"
                           "; comment\r"
                           "[ Other ]\n"
                           "Key=other\n"
                           "[quasko]\r\n"
                           "  Key  =  first value  \r\n"
                           "KEY=second\n"
                           "Quoted=\"  spaced  \"\r"
                           "Single='a'\n"
                           "Mismatched=\"a'\n"
                           "OneQuote=\"\n"
                           "Empty=\n"
                           "NoEquals\n"
                           "[QUASKO]\n"
                           "Late=late\n"
                           "Key=third\n"
                           "Latin1=caf\xE9\n";
  const ArdentaLib::IniFile file = ArdentaLib::IniFile::Parse(text);
  struct Case
  {
    const char* section;
    const char* key;
    const char* value;
  };
  // One matching pair of quotes is removed and the blanks inside it are kept; a mismatched pair or
  // a lone quote stays as written. "Empty=" yields an empty value, while a line without an equals
  // sign defines no key and so gives the default. The single byte E9 comes back as the UTF-8 pair
  // C3 A9.
  const std::vector<Case> cases = {
    {"Quasko", "key", "first value"},
    {"Other", "Key", "other"},
    {"Quasko", "Quoted", "  spaced  "},
    {"Quasko", "Single", "a"},
    {"Quasko", "Mismatched", "\"a'"},
    {"Quasko", "OneQuote", "\""},
    {"Quasko", "Empty", ""},
    {"Quasko", "NoEquals", "<default>"},
    {"Quasko", "Late", "late"},
    {"Quasko", "Missing", "<default>"},
    {"Nowhere", "Key", "<default>"},
    {"Quasko", "Latin1", "caf\xC3\xA9"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(file.Get(c.section, c.key, "<default>"), c.value);
  }
  EXPECT_TRUE(file.HasSection("OTHER"));
  EXPECT_FALSE(file.HasSection("Missing"));
}

TEST_F(SettingsFile, LongValuesAreCutTo4095Characters)
{
  // The 905 characters beyond the limit are dropped without an exception.
  Write("[Quasko]\nLong=" + std::string(5000, 'x') + "\n");
  EXPECT_EQ(QuaskoSettingsFile(path).GetString("Long").size(), 4095u);
}

TEST_F(SettingsFile, TypedGettersParseAsTheFormattedScanDoes)
{
  // Numbers are taken from the front of the value and the rest is ignored, so "42abc" gives 42.
  // The quotes around " 12 m" preserve its leading blank, which the number parser then skips.
  Write("[Quasko]\n"
        "Int=42abc\nNeg=-7\nHex=0x1A\nLetters=abc\nSpaced=\" 12 m\"\n"
        "Minus=-1\nReal=2.5e3 units\nComma=2,5\n"
        "T=TRUE\nF=F\nYes=yes\nBlankOne=\" 1\"\nZero=0\n"
        "Empty=\n");
  const QuaskoSettingsFile settings(path);
  EXPECT_EQ(settings.GetInt("Int"), 42);
  EXPECT_EQ(settings.GetInt("Neg"), -7);
  // Reading is decimal: it takes the 0 and stops at the x.
  EXPECT_EQ(settings.GetInt("Hex"), 0);
  EXPECT_EQ(settings.GetInt("Spaced"), 12);
  EXPECT_EQ(settings.GetIntOr("Letters", 5), 5);
  EXPECT_EQ(settings.GetIntOr("Spaced", 5), 12);
  // A minus sign is accepted for unsigned values and wraps around: -1 becomes 2^32 - 1.
  EXPECT_EQ(settings.GetUnsigned("Minus"), 4294967295u);
  EXPECT_EQ(settings.GetUnsignedOr("Letters", 9u), 9u);
  EXPECT_EQ(settings.GetDouble("Real"), 2500.0);
  EXPECT_EQ(settings.GetDouble("Comma"), 2.0) << "numbers are read in the C locale";
  EXPECT_EQ(settings.GetDoubleOr("Missing", 1.5), 1.5);
  EXPECT_TRUE(settings.GetBool("T"));
  EXPECT_FALSE(settings.GetBool("F"));
  EXPECT_FALSE(settings.GetBool("Zero"));
  // The defaults here are the opposite of the stored values, so the results can only come from the
  // file.
  EXPECT_TRUE(settings.GetBoolOr("T", false));
  EXPECT_FALSE(settings.GetBoolOr("F", true));
  EXPECT_TRUE(settings.GetBoolOr("Yes", true));
  // Unlike the numbers, a boolean with a leading blank is not recognised: " 1" falls back to the
  // default false.
  EXPECT_FALSE(settings.GetBoolOr("BlankOne", false));
  // For the getters with a default, an empty value counts as absent, whereas IniFile::Get returns
  // it as "".
  EXPECT_TRUE(settings.GetBoolOr("Empty", true));
  EXPECT_EQ(settings.GetStringOr("Empty", "dflt"), "dflt");
  EXPECT_EQ(settings.GetStringOr("Int", "dflt"), "42abc");
}

TEST_F(SettingsFile, ErrorsAreThrownAsTheirExactTexts)
{
  Write("[Quasko]\nWord=yes\nLetters=abc\nEmpty=\n");
  const QuaskoSettingsFile settings(path);
  const std::string damaged = "Incomplete or damaged settings file.\nThe value 'abc' of key 'Letters' is not ";
  // An empty value and an absent key give the same message, whichever getter is asked.
  EXPECT_EQ(Thrown([&] { settings.GetString("Empty"); }),
            "Incomplete, outdated or damaged settings file. No value for key 'Empty'.\n");
  EXPECT_EQ(Thrown([&] { settings.GetPath("Absent"); }),
            "Incomplete, outdated or damaged settings file. No value for key 'Absent'.\n");
  EXPECT_EQ(Thrown([&] { settings.GetInt("Absent"); }),
            "Incomplete, outdated or damaged settings file. No value for key 'Absent'.\n");
  EXPECT_EQ(Thrown([&] { settings.GetBool("Word"); }),
            "Incomplete or damaged settings file.\nThe value 'yes' of key 'Word' is not a boolean value.\n"
            "Legal boolean values are 't[rue]', 'f[alse]' (not case sensitive), 0 or 1.");
  EXPECT_EQ(Thrown([&] { settings.GetInt("Letters"); }), damaged + "an integer.");
  EXPECT_EQ(Thrown([&] { settings.GetUnsigned("Letters"); }), damaged + "an unsigned integer.");
  EXPECT_EQ(Thrown([&] { settings.GetDouble("Letters"); }), damaged + "an double.");

  // A missing file reads as empty everywhere.
  const QuaskoSettingsFile missing((folder / "none.qsk").string());
  // Opening a missing file does not throw; the error comes from the first getter that has no
  // default.
  EXPECT_EQ(Thrown([&] { missing.GetString("Word"); }),
            "Incomplete, outdated or damaged settings file. No value for key 'Word'.\n");
  EXPECT_EQ(missing.GetIntOr("Word", 3), 3);
}

TEST_F(SettingsFile, PathsResolveAgainstTheFolderOfTheFile)
{
  fs::create_directories(folder / "data");
  // Each doubled backslash is a single one in the file. Backslashes become slashes, a leading one
  // marks a rooted path, and other paths are joined to the folder that holds the file.
  Write("[Quasko]\n"
        "Relative=maps\\land use.asc\n"
        "Up=..\\data\\\n"
        "Rooted=\\srv\\maps\\a.asc\n"
        "Absolute=/srv/maps/a.asc\n"
        "Empty=\n");
  const QuaskoSettingsFile settings(path);
  const std::string projectFolder = (folder / "proj").string();
  EXPECT_EQ(settings.GetPath("Relative"), projectFolder + "/maps/land use.asc");
  // Both sides are normalised so that a ".." left in the result does not matter. The trailing
  // slash does matter, because "data/" and "data" are different paths to std::filesystem.
  EXPECT_EQ(fs::path(settings.GetPath("Up")).lexically_normal(), (folder / "data/").lexically_normal());
  EXPECT_EQ(settings.GetPath("Rooted"), "/srv/maps/a.asc");
  EXPECT_EQ(settings.GetPath("Absolute"), "/srv/maps/a.asc");
  EXPECT_EQ(settings.GetPathOr("Empty"), "");
  EXPECT_EQ(settings.GetPathOr("Absent"), "");
  EXPECT_EQ(settings.GetPathOr("Absolute"), "/srv/maps/a.asc");

  // A failed read must leave the caller's string alone, for an absent key and for an empty value
  // alike.
  std::string out = "unchanged";
  EXPECT_FALSE(ReadSettingsPath(out, settings, path, "Absent"));
  EXPECT_FALSE(ReadSettingsPath(out, settings, path, "Empty"));
  EXPECT_EQ(out, "unchanged");
  EXPECT_TRUE(ReadSettingsPath(out, settings, path, "Relative"));
  EXPECT_EQ(out, projectFolder + "/maps/land use.asc");
}

TEST_F(SettingsFile, VersionIsReadWithoutAReader)
{
  struct Case
  {
    const char* text;
    const char* major;
    int minor;
  };
  // The minor version follows the same leading-digits rule: "2b" gives 2, while "x1" or no key
  // gives 0. Without the section, both results are reset.
  const std::vector<Case> cases = {
    {"[Quasko]\nMajorVersion=Quasko\nMinorVersion=3\n", "Quasko", 3},
    {"[quasko]\r\nmajorversion=TulmorA\r\nminorversion=2b\r\n", "TulmorA", 2},
    {"[Quasko]\nMajorVersion=Quasko\nMinorVersion=x1\n", "Quasko", 0},
    {"[Quasko]\nMajorVersion=Quasko\n", "Quasko", 0},
    {"[Other]\nMajorVersion=Quasko\nMinorVersion=3\n", "", 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    Write(c.text);
    // Starting from values that no case expects proves that the call overwrites both outputs even
    // when it finds nothing.
    std::string major = "old";
    int minor = -1;
    ReadSettingsVersion(path, major, minor);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
  }
  Write("\xEF\xBB\xBF[Quasko]\r\nMajorVersion=Quasko\r\n");
  std::string major = "old";
  int minor = -1;
  ReadSettingsVersion(path, major, minor);
  EXPECT_EQ(major, "Quasko") << "a byte-order mark does not hide the section";

  // Here major still holds "Quasko" from the call above, so the empty result shows that a missing
  // file clears it.
  ReadSettingsVersion((folder / "none.qsk").string(), major, minor);
  EXPECT_EQ(major, "");
  EXPECT_EQ(minor, 0);
}

} // namespace

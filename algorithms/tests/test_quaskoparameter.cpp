/*
 * Exercises a parameter that holds a std::any value beside a changed flag, a stored flag and a
 * version, and the streamers that turn the value into text and back. A typed setter installs the
 * streamer of its type, so the tests set a value before they call ReadText, which an empty
 * parameter ignores. The path tests also depend on the settings file given to ScopedProjectPath
 * and on real files in a temporary folder. The number test swaps the global locale, which the
 * whole process shares.
 */
#include <gtest/gtest.h>

#include <locale>
#include <string>

#include "algorithms/quaskoparameter.h"
#include "algorithms/studyarea.h"
#include "algorithmtestutil.h"

TEST(QuaskoParameter, NewParameterIsEmpty)
{
  QuaskoParameter parameter;
  EXPECT_EQ(parameter.GetStreamer(), nullptr);
  EXPECT_FALSE(parameter.GetValue().has_value());
  EXPECT_FALSE(parameter.IsChanged());
  EXPECT_FALSE(parameter.IsStored());
  EXPECT_EQ(parameter.GetVersion(), -1);
  EXPECT_EQ(parameter.WriteText(), "");
  // With no streamer there is nothing to give the text a type, so the value stays empty rather
  // than becoming a string.
  parameter.ReadText("ignored without a streamer");
  EXPECT_FALSE(parameter.GetValue().has_value());
}

TEST(QuaskoParameter, SettersKeepFlagsAndVersion)
{
  QuaskoParameter parameter;
  parameter.SetChanged(true);
  parameter.SetStored(true);
  parameter.SetVersion(7);
  // The flags and the version are set before the value, so the checks below show that a typed
  // setter leaves them alone.
  QuaskoParameter::SetString(parameter, "Landuse");
  EXPECT_TRUE(parameter.IsChanged());
  EXPECT_TRUE(parameter.IsStored());
  EXPECT_EQ(parameter.GetVersion(), 7);
  EXPECT_EQ(QuaskoParameter::GetString(parameter), "Landuse");

  // Switching the type installs the streamer of the new type.
  QuaskoParameter::SetDouble(parameter, 2.5);
  EXPECT_EQ(parameter.WriteText(), "2.5");
  EXPECT_EQ(parameter.GetVersion(), 7);
  // The value now holds a double, and asking for the string throws instead of converting.
  EXPECT_THROW(QuaskoParameter::GetString(parameter), std::bad_any_cast);
}

TEST(QuaskoParameter, CopyIsDeep)
{
  QuaskoParameter original;
  QuaskoParameter::SetString(original, "first");
  original.SetChanged(true);
  original.SetVersion(3);

  QuaskoParameter copy(original);
  // If copy and original shared one value, this change would show up in the copy.
  QuaskoParameter::SetString(original, "second");
  EXPECT_EQ(QuaskoParameter::GetString(copy), "first");
  EXPECT_TRUE(copy.IsChanged());
  EXPECT_EQ(copy.GetVersion(), 3);
  ASSERT_NE(copy.GetStreamer(), nullptr);
  // Equal pointers would mean that both parameters use the same streamer object.
  EXPECT_NE(copy.GetStreamer(), original.GetStreamer());

  QuaskoParameter assigned;
  assigned = original;
  EXPECT_EQ(QuaskoParameter::GetString(assigned), "second");
}

TEST(QuaskoParameter, SwapValueExchangesValues)
{
  std::any first = std::string("a");
  std::any second = 4.0;
  // The two hold different types, so the type has to move along with the value.
  QuaskoParameter::SwapValue(first, second);
  EXPECT_EQ(std::any_cast<double>(first), 4.0);
  EXPECT_EQ(std::any_cast<std::string>(second), "a");
}

TEST(TextStreamer, ReadsOneLineOfAtMost1023Characters)
{
  struct Case
  {
    std::string text;
    std::string expected;
  };
  const std::string long2000(2000, 'x');
  // The three line ends, "\n", "\r\n" and a lone "\r", each stop the read, and the 2000 characters
  // are cut at 1023.
  const Case cases[] = {
    {"", ""},
    {"Zone id", "Zone id"},
    {"first\nsecond", "first"},
    {"first\r\nsecond", "first"},
    {"first\rsecond", "first"},
    {long2000, long2000.substr(0, 1023)},
    {"  blanks kept  ", "  blanks kept  "},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text.substr(0, 40));
    QuaskoParameter parameter;
    // Installs the text streamer, and gives the empty case something to replace: reading "" must
    // not leave "old" behind.
    QuaskoParameter::SetString(parameter, "old");
    parameter.ReadText(c.text);
    EXPECT_EQ(QuaskoParameter::GetString(parameter), c.expected);
  }
}

TEST(TextStreamer, RoundTripIsExact)
{
  QuaskoParameter parameter;
  // Code that took the text for a format string or an escape sequence would alter the percent
  // sign, the braces or the backslash.
  QuaskoParameter::SetString(parameter, "Weight % {x} \\ é");
  const std::string text = parameter.WriteText();
  QuaskoParameter read;
  QuaskoParameter::SetString(read, "");
  read.ReadText(text);
  EXPECT_EQ(QuaskoParameter::GetString(read), "Weight % {x} \\ é");
}

namespace
{
// Would write 12.75 as 12,75 without needing a system locale to be installed. The std::locale
// built with the facet deletes it, since its reference count starts at 0.
struct DecimalComma : std::numpunct<char>
{
  char do_decimal_point() const override { return ','; }
};
} // namespace

TEST(NumberStreamer, TextIsInTheCLocale)
{
  // A user's decimal comma must never reach the database.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
  QuaskoParameter parameter(12.75);
  const std::string written = parameter.WriteText();
  // Reading ends after the number, so the words behind 0.5 are dropped.
  parameter.ReadText("0.5 and the rest");
  const double read = QuaskoParameter::GetDouble(parameter);
  // Put back before the checks, so that their output and later tests see the previous locale.
  std::locale::global(previous);
  EXPECT_EQ(written, "12.75");
  EXPECT_EQ(read, 0.5);
}

namespace
{
std::string WritePath(const QuaskoPath& path)
{
  QuaskoParameter parameter;
  QuaskoParameter::SetPath(parameter, path);
  return parameter.WriteText();
}

QuaskoPath ReadPath(const std::string& text)
{
  QuaskoParameter parameter;
  // Installs the path streamer and leaves a value that an empty text has to clear.
  QuaskoParameter::SetPath(parameter, "/previous/value");
  parameter.ReadText(text);
  return QuaskoParameter::GetPath(parameter);
}
} // namespace

TEST(PathStreamer, StoresPathsRelativeToTheSettingsFolderKeepingCase)
{
  TempFolder folder;
  const QuaskoPath project = folder.Path() / "My Project";
  folder.Write("My Project/Maps/Land Use.asc", "");
  folder.Write("Other Data/Zone Values.CSV", "");
  ScopedProjectPath scope((project / "Project.ini").string());

  struct Case
  {
    QuaskoPath path;
    std::string text;
  };
  // Texts count from the folder of Project.ini: a file beside that folder starts with "..\\", one
  // below it with ".\\", and an empty path stays empty.
  const Case cases[] = {
    {project / "Maps" / "Land Use.asc", ".\\Maps\\Land Use.asc"},
    {folder.Path() / "Other Data" / "Zone Values.CSV", "..\\Other Data\\Zone Values.CSV"},
    {QuaskoPath(), ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(WritePath(c.path), c.text);
    EXPECT_EQ(ReadPath(c.text), c.path) << "the round trip gives the full path back";
  }
}

TEST(PathStreamer, ReadsWindowsTextsAndLooksUpCaseWhenThePathIsNotExact)
{
  TempFolder folder;
  const QuaskoPath project = folder.Path() / "Project";
  const QuaskoPath landUse = folder.Write("Project/Maps/Land Use.asc", "");
  ScopedProjectPath scope((project / "settings.ini").string());

  // Databases written on Windows hold lower-cased texts with '\\'.
  EXPECT_EQ(ReadPath(".\\maps\\land use.asc"), landUse);
  // Forward slashes are read as well as backslashes.
  EXPECT_EQ(ReadPath("./Maps/Land Use.asc"), landUse);
  EXPECT_EQ(ReadPath(".\\Maps\\missing.asc"), project / "Maps" / "missing.asc")
    << "a file that does not exist keeps its text";
  EXPECT_EQ(ReadPath(""), QuaskoPath()) << "an empty text is an empty path, not the project folder";
}

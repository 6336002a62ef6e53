/*
 * Checks how doubles are written to and read from streams, and how a text becomes a named global
 * parameter. The streamer tests put a locale with a decimal comma on the streams, so a streamer
 * that used the stream's own locale or precision would give other text or other numbers. The
 * parameter test then sends texts through the same kind of reading and follows both the value and
 * the changed flag.
 */
#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/quaskoparameter.h"
#include "project/globalparameters.h"

namespace
{

struct DecimalComma : std::numpunct<char>
{
  char do_decimal_point() const override { return ','; }
  // The character's value is the group size, so "\3" means groups of three digits, not the digit
  // '3'.
  std::string do_grouping() const override { return "\3"; }
  char do_thousands_sep() const override { return '.'; }
};

TEST(DoubleStreamer, WritesRoundTripTextInTheCLocaleWhateverTheStream)
{
  const StreamerImpl<double> streamer;
  const std::vector<double> values = {
    0.1 + 0.2, 1234567.125, 12.75, -3.0e-12, 100.0, 0.0, std::numeric_limits<double>::max()};
  for (double value : values)
  {
    SCOPED_TRACE(value);
    std::ostringstream out;
    // The locale owns the facet and deletes it with its last copy, so the bare new needs no
    // delete.
    out.imbue(std::locale(std::locale::classic(), new DecimalComma));
    // With three digits 1234567.125 would come out as 1.23e+06 and fail the round trip below.
    out.precision(3);
    streamer.Write(out, std::any(value));
    EXPECT_EQ(out.str().find(','), std::string::npos) << out.str();

    std::istringstream in(out.str());
    in.imbue(std::locale::classic());
    std::any read;
    streamer.Read(in, read);
    EXPECT_EQ(std::any_cast<double>(read), value) << out.str();
  }
  std::ostringstream out;
  streamer.Write(out, std::any(12.75));
  EXPECT_EQ(out.str(), "12.75");
}

// Stored numbers are always "C" texts; the program's own locale may use a
// decimal comma and '.' to group thousands, which would read "2.5" as 25.
TEST(DoubleStreamer, ReadsInTheCLocaleWhateverTheStream)
{
  const std::locale dutch(std::locale::classic(), new DecimalComma);
  // Must come before the streams are made, since a stream takes the global locale at construction.
  const std::locale previous = std::locale::global(dutch);
  const StreamerImpl<double> streamer;
  std::istringstream fromGlobal("2.5"); // takes the global locale
  std::istringstream imbued("1234.75 %");
  imbued.imbue(dutch);
  std::any first, second;
  streamer.Read(fromGlobal, first);
  streamer.Read(imbued, second);
  // Put back before the checks, so that the rest of the program does not run with a decimal comma.
  std::locale::global(previous);

  EXPECT_EQ(std::any_cast<double>(first), 2.5);
  EXPECT_EQ(std::any_cast<double>(second), 1234.75);
  // Reading stops behind the number and leaves the unit in the stream for the caller.
  std::string rest;
  std::getline(imbued, rest);
  EXPECT_EQ(rest, " %");
  EXPECT_EQ(std::use_facet<std::numpunct<char>>(imbued.getloc()).decimal_point(), ',')
    << "the caller's stream keeps its locale";
}

TEST(GlobalParameters, SetParameterTextReadsThroughTheStreamerAndSetsTheFlag)
{
  QuaskoGlobalParameters globals;
  globals.Parameters().emplace("OverflowPercentage", QuaskoParameter(2.5));
  QuaskoParameter text;
  QuaskoParameter::SetString(text, "old");
  globals.Parameters().emplace("Name", text);
  globals.Parameters().emplace("Bare", QuaskoParameter());

  // Names are matched by case, and an unknown name is refused without being added.
  EXPECT_FALSE(globals.SetParameterText("overflowpercentage", "7", true));
  EXPECT_EQ(globals.Find("overflowpercentage"), nullptr);
  EXPECT_FALSE(globals.Find("OverflowPercentage")->IsChanged());

  ASSERT_TRUE(globals.SetParameterText("OverflowPercentage", "2.5", true));
  EXPECT_TRUE(globals.Find("OverflowPercentage")->IsChanged()) << "even when the value is the same";
  // The trailing " %" is ignored, and passing false clears the flag the previous call set.
  ASSERT_TRUE(globals.SetParameterText("OverflowPercentage", "12.5 %", false));
  EXPECT_EQ(QuaskoParameter::GetDouble(*globals.Find("OverflowPercentage")), 12.5);
  EXPECT_FALSE(globals.Find("OverflowPercentage")->IsChanged());

  ASSERT_TRUE(globals.SetParameterText("Name", "first line\nsecond", true));
  EXPECT_EQ(QuaskoParameter::GetString(*globals.Find("Name")), "first line");

  // The call succeeds and sets the flag although there is nothing to parse the text with.
  ASSERT_TRUE(globals.SetParameterText("Bare", "5", true));
  EXPECT_FALSE(globals.Find("Bare")->GetValue().has_value()) << "no streamer: the value stays";
  EXPECT_TRUE(globals.Find("Bare")->IsChanged());
}

} // namespace

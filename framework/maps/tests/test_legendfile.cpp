/*
 * Checks how map legends are read from and written to .leg files, in the keyword layout of version
 * 2 and the line-per-class layout of version 1. Each test runs in the fixture, which gives it a
 * legends folder of its own and records the message boxes, so a test can tell a quiet success from
 * a read that complained. Read gives a usable legend even from malformed contents, whereas
 * ReadChecked succeeds only when the file was taken whole. The tests therefore look at the return
 * value, the boxes and the resulting legend together.
 */
#include "framework/maps/gvmaplegend.h"

#include "testsupport/filecontent.h"
#include "framework/base/fileopen.h"
#include "platform/messageservice.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

using ArdentaLib::RecordingMessageService;
using ArdentaLib::ScopedMessageService;

namespace
{
// A legends folder of its own for each test, and every box recorded.
class LegendFileTest : public testing::Test
{
protected:
  // Bare file names are looked up in the legends folder, so pointing it at the temporary folder
  // keeps the tests away from real legends. The empty wait function lets a failing open go through
  // its retries without sleeping.
  void SetUp() override
  {
    GvMapLegend::SetLegendsDir(m_Folder.Path());
    m_PreviousWait = ArdentaLib::SetFileOpenRetryWait([](std::chrono::milliseconds) {});
  }
  // The wait function is shared by the whole program, so the earlier one is put back for the tests
  // that follow.
  void TearDown() override { ArdentaLib::SetFileOpenRetryWait(m_PreviousWait); }

  // Returns the full path of the file, which some of the expected messages quote.
  std::string Write(const std::string& name, const std::string& content) { return m_Folder.Write(name, content); }
  std::string Path(const std::string& name) const { return m_Folder / name; }

  TempFolder m_Folder;
  // Declared before m_Scope, which refers to it: members are destroyed in reverse order, so the
  // scope ends while the recorder still exists.
  RecordingMessageService m_Boxes;
  ScopedMessageService m_Scope{m_Boxes};
  ArdentaLib::RetryWait m_PreviousWait;
};

// The lines come in a fixed order, and NClasses says how many palette lines and interval lines to
// expect. StateOrder 1 means the lowest values come first, and StateScale 1 that the classes have
// explicit intervals, a lower and an upper bound on each line. StateLabel 4 is LABEL_RANGE.
const char* const kVersion2Numeric = "Version 2\n"
                                     "NClasses 2\n"
                                     "Palette\n"
                                     "255\t000\t000\n"
                                     "000\t000\t255\n"
                                     "StateOrderColor 0\n"
                                     "LegendType 1\n"
                                     "Decimals 1\n"
                                     "DisplayMin 0\n"
                                     "DisplayMax 10\n"
                                     "StateLabel 4\n"
                                     "StateOrder 1\n"
                                     "StateScale 1\n"
                                     "0\t5\n"
                                     "5\t10\n"
                                     "Unit=mg/l (%)\n"
                                     "ShowUnit=1\n";
} // namespace

TEST_F(LegendFileTest, MissingBareNameGetsTheDefaultLegendFile)
{
  GvMapLegend legend;
  // False although the legend is usable and a file now exists: the result only tells that there
  // was nothing to read.
  EXPECT_FALSE(legend.Read("new.leg"));
  EXPECT_EQ(m_Boxes.Count(), 0u);
  EXPECT_EQ(legend.GetFileName(), "new.leg");
  EXPECT_TRUE(legend.IsNumeric());
  EXPECT_TRUE(legend.GetStateLinearScale());
  EXPECT_EQ(legend.GetNClasses(), 11);
  EXPECT_EQ(legend.GetStateLabel(), GvMapLegend::LABEL_RANGE);
  EXPECT_EQ(legend.GetDecimals(), 2);
  // Eleven classes over 0 to 1 are 0.0909 wide, and class 0 is the highest: 10 / 11 is 0.91 at two
  // decimals.
  EXPECT_EQ(legend.GetNameItems()[0], "0.91 ... 1.00");
  EXPECT_EQ(legend.GetNameItems()[10], "0.00 ... 0.09");

  std::string expected = "Version 2\nNClasses 11\nPalette\n";
  std::vector<COLORREF> palette = CreateGreenYellowRedPalette256();
  for (int i = 0; i < 11; ++i)
  {
    // Spreads the 11 classes over the 256 palette entries, both ends included: class 0 takes entry
    // 0, class 5 takes 127.5 + 0.5 = 128 and class 10 takes 255.
    COLORREF c = palette[static_cast<int>(255 * i / 10.0 + 0.5)];
    char line[32];
    std::snprintf(line, sizeof line, "%03u\t%03u\t%03u\n", GetRValue(c), GetGValue(c), GetBValue(c));
    expected += line;
  }
  // StateScale 0 is a linear scale, so no interval lines follow. With no units set there is no
  // Unit line either.
  expected += "StateOrderColor 0\nLegendType 1\nDecimals 2\nDisplayMin 0\nDisplayMax 1\nStateLabel 4\n"
              "StateOrder 0\nStateScale 0\nShowUnit=1\n";
  EXPECT_EQ(ReadFileContent(Path("new.leg")), expected);
  EXPECT_NE(expected.find("000\t255\t000\n"), std::string::npos);
  EXPECT_NE(expected.find("255\t000\t000\nStateOrderColor"), std::string::npos);
}

// Only a name that does not exist at all gets a default file. Here something of that name exists,
// so Read reports the failed open and writes nothing.
TEST_F(LegendFileTest, ExistingPathThatDoesNotOpenIsLeftAlone)
{
  // A dangling link stands for a share that does not answer; a folder of
  // that name opens on this system but is no legend.
  std::filesystem::create_symlink(Path("elsewhere/gone.leg"), Path("link.leg"));
  std::filesystem::create_directory(Path("folder.leg"));
  for (const char* name : {"link.leg", "folder.leg"})
  {
    SCOPED_TRACE(name);
    m_Boxes.Clear();
    GvMapLegend legend;
    EXPECT_FALSE(legend.Read(name));
    ASSERT_EQ(m_Boxes.Count(), 1u);
    EXPECT_EQ(m_Boxes.Last().caption, "Error: Cannot open file");
    EXPECT_NE(m_Boxes.Last().text.find(Path(name)), std::string::npos);
    EXPECT_EQ(legend.GetNClasses(), 11) << "the legend still gets its defaults";
  }
  // The link, its absent target and the empty folder must be just as they were before the two
  // reads.
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.leg")));
  EXPECT_FALSE(std::filesystem::exists(Path("elsewhere")));
  EXPECT_TRUE(std::filesystem::is_empty(Path("folder.leg")));
}

TEST_F(LegendFileTest, Version2NumericWithEveryKeyword)
{
  Write("numeric.leg", kVersion2Numeric);
  GvMapLegend legend;
  ASSERT_TRUE(legend.Read("numeric.leg"));
  EXPECT_EQ(m_Boxes.Count(), 0u);
  EXPECT_TRUE(legend.IsNumeric());
  EXPECT_FALSE(legend.GetStateLinearScale());
  // Comes from StateOrder 1, as the linear scale being off comes from StateScale 1.
  EXPECT_TRUE(legend.GetStateMinValueUp());
  EXPECT_EQ(legend.GetDecimals(), 1);
  EXPECT_EQ(legend.GetDisplayMax(), 10);
  EXPECT_EQ(legend.GetColorItems(), (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255)}));
  EXPECT_EQ(legend.GetUnits(), "mg/l (%)");
  // One decimal as the file asks, with the unit in brackets because ShowUnit is 1.
  EXPECT_EQ(legend.GetNameItems()[1], "5.0 ... 10.0 [mg/l (%)]");
  EXPECT_EQ(legend.GetLegendIndex(7), 1);
}

TEST_F(LegendFileTest, LineEndsOfEveryKindReadAlike)
{
  std::string lf = kVersion2Numeric;
  std::string crlf, cr;
  // Builds the same legend once with CR LF and once with a bare CR as line end. The LF file, read
  // first, gives the values the other two are compared with.
  for (char c : lf)
  {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  Write("crlf.leg", crlf);
  Write("cr.leg", cr);
  GvMapLegend expected, fromCrLf, fromCr;
  Write("lf.leg", lf);
  ASSERT_TRUE(expected.Read("lf.leg"));
  ASSERT_TRUE(fromCrLf.Read("crlf.leg"));
  ASSERT_TRUE(fromCr.Read("cr.leg"));
  EXPECT_EQ(m_Boxes.Count(), 0u);
  for (const GvMapLegend* legend : {&fromCrLf, &fromCr})
  {
    EXPECT_EQ(legend->GetNameItems(), expected.GetNameItems());
    EXPECT_EQ(legend->GetUnits(), "mg/l (%)");
    EXPECT_EQ(legend->GetUpperBounds(), expected.GetUpperBounds());
    EXPECT_TRUE(legend->GetShowUnits());
  }
}

TEST_F(LegendFileTest, RoundTripKeepsSettingsNamesIntervalsAndMappings)
{
  // A numeric legend with uneven explicit intervals, an empty name, a percent sign in a name and
  // in the units, and the units hidden: settings that would be lost if the writer fell back to
  // generated names or an even scale.
  GvMapLegend numeric;
  numeric.SetNClasses(3);
  numeric.SetStateMinValueUp(true);
  numeric.SetInterval(0, -1.5, 0.25);
  numeric.SetInterval(1, 0.25, 123456);
  numeric.SetInterval(2, 123456, 2e9);
  numeric.SetItemName(0, "low");
  numeric.SetItemName(1, "");
  numeric.SetItemName(2, "high, 100%");
  numeric.SetUnits("%");
  numeric.SetShowUnits(false);
  numeric.NumericMapping()[42] = 2;

  GvMapLegend categoric;
  categoric.CreateLegend({"water", "forest", "town"}, {RGB(0, 0, 255), RGB(0, 128, 0), RGB(128, 128, 128)});
  // Maps class names to raster values, here each name to the number of its own class.
  categoric.RasterizeMapping() = {{"water", 0}, {"forest", 1}, {"town", 2}};

  // Both legends go to the same file, so the second replaces the first, and the text examined
  // after the loop is that of the categoric legend.
  for (GvMapLegend* original : {&numeric, &categoric})
  {
    SCOPED_TRACE(original->IsNumeric() ? "numeric" : "categoric");
    ASSERT_TRUE(original->Write(Path("round.leg")));
    GvMapLegend back;
    // Boxes left from the previous pass must not count for this one.
    m_Boxes.Clear();
    ASSERT_TRUE(back.Read(Path("round.leg")));
    if (original->IsNumeric())
    {
      // A numeric mapping of a numeric legend is read, with a warning.
      ASSERT_EQ(m_Boxes.Count(), 1u);
      EXPECT_EQ(m_Boxes.Last().text, "File:\t" + Path("round.leg") + "\n\nOn-the-fly reclass used for numeric legend");
    }
    else
      EXPECT_EQ(m_Boxes.Count(), 0u) << m_Boxes.Last().text;
    EXPECT_EQ(back.GetLegendType(), original->GetLegendType());
    EXPECT_EQ(back.GetStateLabel(), original->GetStateLabel());
    EXPECT_EQ(back.GetStateMinValueUp(), original->GetStateMinValueUp());
    EXPECT_EQ(back.GetStateLinearScale(), original->GetStateLinearScale());
    EXPECT_EQ(back.GetNameItems(), original->GetNameItems());
    EXPECT_EQ(back.GetColorItems(), original->GetColorItems());
    EXPECT_EQ(back.GetLowerBounds(), original->GetLowerBounds());
    EXPECT_EQ(back.GetUpperBounds(), original->GetUpperBounds());
    EXPECT_EQ(back.GetRasterizeMapping(), original->GetRasterizeMapping());
    EXPECT_EQ(back.GetNumericMapping(), original->GetNumericMapping());
    EXPECT_EQ(back.GetUnits(), original->GetUnits());
    EXPECT_EQ(back.GetShowUnits(), original->GetShowUnits());
  }
  std::string written = ReadFileContent(Path("round.leg"));
  // The block holds the number of entries, then each name and its value on lines of their own, in
  // the alphabetical order of the map's first two keys only by chance of their spelling.
  EXPECT_NE(written.find("MAPPING\n3\nwater\n0\nforest\n1\ntown\n2\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("NumericMapping"), std::string::npos);
}

// A file of many megabytes goes to the disk in pieces: every class, its
// colour, name and bounds, comes back in its place.
TEST_F(LegendFileTest, ALegendOfManyClassesReadsBackWhole)
{
  const int n = 200000;
  std::vector<COLORREF> colours(n);
  std::vector<std::string> names(n);
  std::vector<double> lower(n), upper(n);
  for (int i = 0; i < n; ++i)
  {
    // Gives each class a colour of its own, so a class out of place would show. Class 70000, for
    // example, gets RGB(112, 17, 1).
    colours[i] = RGB(i % 256, i / 256 % 256, i / 65536);
    // Every thousandth name contains a line break, which would shift the lines after it if it
    // reached the file. The writer puts a blank there.
    names[i] = "class " + std::to_string(i) + (i % 1000 == 0 ? "\nsplit" : "");
    // Sevenths mostly have no finite decimal form, so the exact comparison below fails if digits
    // are dropped. The upper bound of a class is computed like the lower bound of the next, and
    // the two are equal.
    lower[i] = i / 7.0;
    upper[i] = (i + 1) / 7.0;
  }
  GvMapLegend legend;
  legend.SetClasses(GvMapLegend::NUMERIC, colours, names, lower, upper);
  ASSERT_TRUE(legend.Write("many.leg"));
  // 3u << 20 is 3145728 bytes.
  EXPECT_GT(ReadFileContent(Path("many.leg")).size(), 3u << 20) << "more than a few pieces";
  GvMapLegend back;
  ASSERT_TRUE(back.ReadChecked("many.leg"));
  EXPECT_EQ(back.GetColorItems(), colours);
  EXPECT_EQ(back.GetLowerBounds(), lower);
  EXPECT_EQ(back.GetUpperBounds(), upper);
  // The names cannot be compared as a whole, because the ones with a line break come back changed.
  // The last name, class 199999, has none.
  ASSERT_EQ(back.GetNameItems().size(), names.size());
  EXPECT_EQ(back.GetNameItems()[1000], "class 1000 split") << "one line each";
  EXPECT_EQ(back.GetNameItems()[n - 1], names[n - 1]);
  EXPECT_EQ(m_Boxes.Count(), 0u) << m_Boxes.Last().text;
}

// A bound cut to six digits (414504.22, a data maximum, as 414504) left the
// values at the end of its class outside every class.
TEST_F(LegendFileTest, NumbersReadBackToTheValuesWritten)
{
  // Class bounds upward, each class's upper bound the next one's lower.
  const std::vector<double> values = {-2.5e17, 1e-300, 0.1, 0.123456789, 3, 251.80000305175781, 414504.22};
  // Seven values bound six classes, from -2.5e17 up to 414504.22.
  const int n = static_cast<int>(values.size()) - 1;
  GvMapLegend legend;
  legend.SetNClasses(n);
  legend.SetStateMinValueUp(true);
  legend.SetDisplayMin(values[5]);
  legend.SetDisplayMax(values[6]);
  for (int i = 0; i < n; ++i)
    legend.SetInterval(i, values[i], values[i + 1]);
  legend.RasterizeMapping()["far"] = values[0];
  // The key is a double, so it is found again only if it reads back to exactly the same value.
  legend.NumericMapping()[values[3]] = 2;
  ASSERT_TRUE(legend.Write("digits.leg"));
  // Always writing 17 digits would also read back, but would turn 0.1 into 0.10000000000000001.
  EXPECT_NE(ReadFileContent(Path("digits.leg")).find("\n0.1\t0.123456789\n"), std::string::npos)
    << "the shortest form that reads back";
  GvMapLegend back;
  ASSERT_TRUE(back.ReadChecked("digits.leg"));
  EXPECT_EQ(back.GetLowerBounds(), legend.GetLowerBounds());
  EXPECT_EQ(back.GetUpperBounds(), legend.GetUpperBounds());
  EXPECT_EQ(back.GetDisplayMin(), values[5]);
  EXPECT_EQ(back.GetDisplayMax(), values[6]);
  EXPECT_EQ(back.GetRasterizeMapping(), legend.GetRasterizeMapping());
  EXPECT_EQ(back.GetNumericMapping(), legend.GetNumericMapping());

  // Files of six significant digits read as before.
  Write("six.leg", "Version 2\nNClasses 1\nPalette\n0 0 0\nStateOrderColor 0\nLegendType 1\nDecimals 2\n"
                   "DisplayMin 0.123457\nDisplayMax 414504\nStateLabel 4\nStateOrder 1\nStateScale 1\n"
                   "0.123457\t414504\n");
  GvMapLegend six;
  ASSERT_TRUE(six.ReadChecked("six.leg"));
  EXPECT_EQ(six.GetLo(0), 0.123457);
  EXPECT_EQ(six.GetHi(0), 414504);
}

TEST_F(LegendFileTest, NumbersIgnoreTheProgramsLocale)
{
  // A program that sets a global locale with digit grouping must not get
  // "NClasses 1.200" into the file.
  struct Grouping : std::numpunct<char>
  {
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  GvMapLegend legend;
  legend.SetNClasses(1200);
  // The locale takes over the facet made with new and deletes it. The global locale is changed for
  // the write alone and restored before the first assertion, which could otherwise leave the test
  // early with the grouping still in force.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Grouping));
  const bool written = legend.Write("grouped.leg");
  std::locale::global(previous);
  ASSERT_TRUE(written);
  EXPECT_NE(ReadFileContent(Path("grouped.leg")).find("NClasses 1200\n"), std::string::npos);
}

TEST_F(LegendFileTest, CustomPaletteIsWrittenAsTheClassColours)
{
  GvMapLegend legend;
  legend.SetNClasses(3);
  // Two colours for three classes, used in reverse: the class colours have to be worked out from
  // the palette, and the file holds the three results.
  legend.SetPalette({RGB(10, 20, 30), RGB(200, 100, 0)});
  legend.SetStatePaletteColor1Up(false);
  // Taken before the write, because Write changes the palette settings of the legend itself.
  std::vector<COLORREF> colours = legend.GetColorItems();
  ASSERT_TRUE(legend.Write("palette.leg"));
  EXPECT_TRUE(legend.GetStatePaletteColor1Up()) << "written custom palettes run forward";
  EXPECT_NE(ReadFileContent(Path("palette.leg")).find("StateOrderColor 0\n"), std::string::npos);
  GvMapLegend back;
  ASSERT_TRUE(back.Read("palette.leg"));
  // The palette read back has the three class colours, no longer the two given to SetPalette.
  EXPECT_EQ(back.GetPalette(), colours);
  EXPECT_EQ(back.GetColorItems(), colours);
}

// A bare name goes into the legends folder, while a name with a folder is used as it stands. A
// folder that does not exist is not created, and the write fails with a box.
TEST_F(LegendFileTest, WriteUnderABareNameOrAFullPath)
{
  TempFolder other;
  GvMapLegend legend;
  legend.SetNClasses(2);
  ASSERT_TRUE(legend.Write("bare.leg"));
  EXPECT_TRUE(std::filesystem::exists(Path("bare.leg")));
  ASSERT_TRUE(legend.Write(other / "full.leg"));
  EXPECT_TRUE(std::filesystem::exists(other / "full.leg"));
  EXPECT_FALSE(std::filesystem::exists(Path("full.leg")));

  EXPECT_FALSE(legend.Write(other / "no-such-folder/x.leg"));
  ASSERT_EQ(m_Boxes.Count(), 1u);
  EXPECT_EQ(m_Boxes.Last().caption, "Error: Cannot create file");
}

TEST_F(LegendFileTest, MalformedVersion2LinesGiveTheirMessage)
{
  // A valid start for two classes, to which the cases add their faulty line. Its last line is 18
  // characters long with the line end, and one case cuts off just that to misspell the keyword.
  const std::string head = "Version 2\nNClasses 2\nPalette\n1 2 3\n4 5 6\nStateOrderColor 0\n";
  const std::string numeric = head + "LegendType 1\nDecimals 2\nDisplayMin 0\nDisplayMax 1\n";
  // The content stops at or soon after the faulty line, and the message names what was expected
  // there and quotes what was found. Palette entries, names and intervals are counted from 0, so
  // "entry 1" is the second line of its block. The class count 1000001 is one above the limit, and
  // "nan" is not accepted as a number.
  struct Case
  {
    std::string content;
    std::string message;
  } cases[] = {
    {"Version 2\nNClasses two\n", "version 2 Legend: 'NClasses <num>' expected instead of 'NClasses two'"},
    {"Version 2\nNClasses 2000000000\n",
     "version 2 Legend: 'NClasses <num>' expected instead of 'NClasses 2000000000'"},
    {"Version 2\nNClasses 1000001\n", "version 2 Legend: 'NClasses <num>' expected instead of 'NClasses 1000001'"},
    {head + "LegendType 0\nfirst\n",
     "version 2 Legend: the name of class 1 expected instead of the end of the file"},
    {"Version 2\nNClasses 2\nColours\n", "version 2 Legend: 'Palette [<filename>]' expected instead of 'Colours'"},
    {"Version 2\nNClasses 2\nPalette\n1 2 3\n4 5 256\n",
     "version 2 Legend: palette entry 1, '<r> <g> <b>' expected instead of '4 5 256'"},
    {"Version 2\nNClasses 2\nPalette\n1 2 3\nStateOrderColor 0\n",
     "version 2 Legend: palette entry 1, '<r> <g> <b>' expected instead of 'StateOrderColor 0'"},
    {head.substr(0, head.size() - 18) + "StateOrderColour 0\n",
     "version 2 Legend: 'StateOrderColor <num>' expected instead of 'StateOrderColour 0'"},
    {head + "LegendType 2\n", "version 2 Legend: 'LegendType <num>' expected instead of 'LegendType 2'"},
    {head + "LegendType 1\nDecimals -1\n", "version 2 Legend: 'Decimals <num>' expected instead of 'Decimals -1'"},
    {head + "LegendType 1\nDecimals 2\nDisplayMin x\n",
     "version 2 Legend: 'DisplayMin <num>' expected instead of 'DisplayMin x'"},
    {head + "LegendType 1\nDecimals 2\nDisplayMin 0\nDisplayMax nan\n",
     "version 2 Legend: 'DisplayMax <num>' expected instead of 'DisplayMax nan'"},
    {numeric + "StateLabel 7\n", "version 2 Legend: 'StateLabel <num>' expected instead of 'StateLabel 7'"},
    {numeric + "StateLabel 4\nStateOrdr 1\n", "version 2 Legend: 'StateOrder <num>' expected instead of 'StateOrdr 1'"},
    {numeric + "StateLabel 4\nStateOrder 1\nStateScale\n",
     "version 2 Legend: 'StateScale <num>' expected instead of 'StateScale'"},
    {numeric + "StateLabel 4\nStateOrder 1\nStateScale 1\n0 1\n1\n",
     "version 2 Legend: interval 1 '<lo> <hi>' expected instead of '1'"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.message);
    m_Boxes.Clear();
    Write("bad.leg", c.content);
    GvMapLegend legend;
    EXPECT_TRUE(legend.Read("bad.leg")) << "malformed contents still give a legend";
    ASSERT_EQ(m_Boxes.Count(), 1u);
    EXPECT_EQ(m_Boxes.Last().text, c.message);
    EXPECT_EQ(m_Boxes.Last().flags & ArdentaLib::MB_TYPEMASK, unsigned(ArdentaLib::MB_OK));
    // Whatever point the reading reached, the legend must keep at least one class, a valid type,
    // decimals that are not negative and at least one name.
    EXPECT_GE(legend.GetNClasses(), 1);
    EXPECT_TRUE(legend.GetLegendType() == GvMapLegend::NUMERIC || legend.GetLegendType() == GvMapLegend::CATEGORIC);
    EXPECT_GE(legend.GetDecimals(), 0);
    EXPECT_NE(legend.GetNameItems().size(), 0u);
    // A fresh legend reads the same file: Read accepts the malformed contents, ReadChecked does
    // not.
    EXPECT_FALSE(GvMapLegend().ReadChecked("bad.leg")) << "nothing to take whole";
  }
}

TEST_F(LegendFileTest, ZeroClassesGiveOneGreyItem)
{
  // With no classes the rest of the file does not matter: the line after NClasses is no keyword,
  // yet there is no box.
  Write("zero.leg", "Version 2\nNClasses 0\nwhatever follows\n");
  GvMapLegend legend;
  ASSERT_TRUE(legend.Read("zero.leg"));
  EXPECT_EQ(m_Boxes.Count(), 0u);
  EXPECT_TRUE(legend.IsCategoric());
  EXPECT_EQ(legend.GetNameItems(), std::vector<std::string>{"item 0"});
  EXPECT_EQ(legend.GetColorItems(), std::vector<COLORREF>{RGB(192, 192, 192)});
}

TEST_F(LegendFileTest, EmptyLinesInsideTheNamesAreNames)
{
  // Names are taken by count, three lines after LegendType, so the empty line is the name of class
  // 1 and does not end the list. The line "Unit=m" is the first to be read as a keyword again.
  Write("names.leg", "Version 2\nNClasses 3\nPalette\n1 1 1\n2 2 2\n3 3 3\nStateOrderColor 0\nLegendType 0\n"
                     "first\n\nthird\nUnit=m\nShowUnit=0\n");
  GvMapLegend legend;
  ASSERT_TRUE(legend.Read("names.leg"));
  EXPECT_EQ(legend.GetNameItems(), (std::vector<std::string>{"first", "", "third"}));
  EXPECT_EQ(legend.GetUnits(), "m");
  EXPECT_FALSE(legend.GetShowUnits());
}

TEST_F(LegendFileTest, BadMappingEntriesAreReportedOncePerBlock)
{
  const std::string head = "Version 2\nNClasses 2\nPalette\n1 1 1\n2 2 2\nStateOrderColor 0\nLegendType 0\na\nb\n";
  // With two classes the valid indices are 0 and 1. Entry 0 is good, entry 1 has index 2, entry 2
  // has index -1, and entry 3 is not a pair of numbers.
  Write("numeric-mapping.leg", head + "NumericMapping\n4\n10 1\n11 2\n12 -1\nrubbish\n");
  GvMapLegend legend;
  ASSERT_TRUE(legend.Read("numeric-mapping.leg"));
  // One box for each kind of error: entry 2 is out of range like entry 1 and adds none.
  ASSERT_EQ(m_Boxes.Count(), 2u);
  EXPECT_EQ(m_Boxes.Boxes()[0].text, "Legend file 'numeric-mapping.leg': legend index for numeric mapping entry 1 is "
                                     "out of range [0, 1].\nAll invalid entries will be ignored.");
  EXPECT_EQ(m_Boxes.Boxes()[1].text, "Legend file 'numeric-mapping.leg': missing or incorrect numeric mapping entry "
                                     "3.\nAll invalid entries will be ignored.");
  EXPECT_EQ(legend.GetNumericMapping(), (std::map<double, int>{{10, 1}}));

  m_Boxes.Clear();
  // Each entry takes two lines, a name and a value. The values "nan" and "?" are both refused, but
  // only the first gives a box, and the Unit line after the block is still found.
  Write("rasterize.leg", head + "RasterizeMapping\n3\nb\n7\na\nnan\nc\n?\nUnit=kg\n");
  ASSERT_TRUE(legend.Read("rasterize.leg"));
  ASSERT_EQ(m_Boxes.Count(), 1u);
  EXPECT_EQ(m_Boxes.Last().text, "Legend file 'rasterize.leg': missing or incorrect value for rasterize mapping "
                                 "entry 1 ('a').\nAll invalid entries will be ignored.");
  EXPECT_EQ(legend.GetRasterizeMapping(), (std::map<std::string, double>{{"b", 7}}));
  EXPECT_EQ(legend.GetUnits(), "kg");
  // A single ignored entry is enough for ReadChecked to fail, though Read returned true for the
  // same file.
  EXPECT_FALSE(legend.ReadChecked("rasterize.leg"));
  Write("good.leg", head + "RasterizeMapping\n1\nb\n7\nUnit=kg\n");
  EXPECT_TRUE(legend.ReadChecked("good.leg"));
}

TEST_F(LegendFileTest, MappingRebuildsOnlyWhatTheNamesDoNotGive)
{
  // The entry "sand 1" gives a value equal to the class number and leaves nothing in the numeric
  // mapping. The value 5 is no class number, so it needs an entry that leads to class 1.
  Write("mapping.leg", "Version 2\nNClasses 2\nPalette\n1 1 1\n2 2 2\nStateOrderColor 0\nLegendType 0\n"
                       "grass\nsand\nMAPPING\n3\nGRASS\n0\nsand\n1\nsand\n5\n");
  GvMapLegend legend;
  ASSERT_TRUE(legend.Read("mapping.leg"));
  EXPECT_EQ(legend.GetNumericMapping(), (std::map<double, int>{{5, 1}}));
  EXPECT_EQ(legend.GetLegendIndex(5), 1);
}

TEST_F(LegendFileTest, Version1Files)
{
  // Ordinary lines sorted upward: explicit intervals with minimum up.
  Write("plain.leg", "0 1 255 0 0 low values\n1 2 0 255 0 middle\n\n2 3 0 0 255 high\n");
  // A version 1 line holds the lower and upper bound, red, green, blue and then the name, which
  // may contain blanks. The empty line between the classes is skipped.
  GvMapLegend plain;
  ASSERT_TRUE(plain.Read("plain.leg"));
  EXPECT_EQ(m_Boxes.Count(), 0u);
  EXPECT_TRUE(plain.IsNumeric());
  EXPECT_FALSE(plain.GetStateLinearScale());
  EXPECT_TRUE(plain.GetStateMinValueUp());
  EXPECT_EQ(plain.GetNameItems(), (std::vector<std::string>{"low values", "middle", "high"}));
  EXPECT_EQ(plain.GetColorItems(), (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}));
  // Display range around the middles 0.5 .. 2.5, widened by half a step.
  EXPECT_DOUBLE_EQ(plain.GetDisplayMin(), 0.5 - 1 / 3.0);
  // The middles span 2, which over three classes is a step of 2 / 3. Half of that on either side
  // gives about 0.17 to 2.83.
  EXPECT_DOUBLE_EQ(plain.GetDisplayMax(), 2.5 + 1 / 3.0);
  EXPECT_EQ(plain.GetLegendIndex(2.5), 2);

  // Tab lines numbered 0, 1, 2: a categoric legend.
  Write("tab.leg", "Version 1\n\t0 10 10 10 zero\n\t1 20 20 20 one\n\t2 30 30 30 two\n");
  // A line that starts with a tab has a single value in place of two bounds, followed by the
  // colour and the name.
  GvMapLegend tab;
  ASSERT_TRUE(tab.Read("tab.leg"));
  EXPECT_TRUE(tab.IsCategoric());
  EXPECT_EQ(tab.GetString(1), "one");
  EXPECT_EQ(tab.GetColorItems()[2], RGB(30, 30, 30));

  // An "L" line keeps its display range and class count.
  Write("linear.leg", "L 5 25 4 255 255 255\n");
  // The numbers after the L are the display minimum, the display maximum and the number of
  // classes. The line has no names, yet four are there after the read.
  GvMapLegend linear;
  ASSERT_TRUE(linear.Read("linear.leg"));
  EXPECT_TRUE(linear.IsNumeric());
  EXPECT_TRUE(linear.GetStateLinearScale());
  EXPECT_EQ(linear.GetNClasses(), 4);
  EXPECT_EQ(linear.GetDisplayMin(), 5);
  EXPECT_EQ(linear.GetDisplayMax(), 25);
  EXPECT_EQ(linear.GetNameItems().size(), 4u);

  // One class is not enough: 11 classes from -0.05 to 1.05.
  Write("one.leg", "0 1 1 2 3 only\n");
  GvMapLegend one;
  // The range of 1.1 over 11 classes makes each 0.1 wide, with the middles at 0, 0.1 and so on up
  // to 1.
  ASSERT_TRUE(one.Read("one.leg"));
  EXPECT_EQ(one.GetNClasses(), 11);
  EXPECT_EQ(one.GetDisplayMin(), -0.05);
  EXPECT_EQ(one.GetDisplayMax(), 1.05);
  EXPECT_NE(one.GetColorItems()[0], one.GetColorItems()[10]) << "the classes are told apart";
}

TEST_F(LegendFileTest, BadVersion1LineIsShownAndEndsTheReading)
{
  // The second line has a letter where green should be. The column in the message counts fields,
  // not characters: "x" is the fourth field but the seventh character.
  std::string path = Write("bad1.leg", "0 1 255 0 0 fine\n1 2 0 x 0 broken\n2 3 0 0 255 never read\n");
  GvMapLegend legend;
  ASSERT_TRUE(legend.Read("bad1.leg"));
  ASSERT_EQ(m_Boxes.Count(), 1u);
  EXPECT_EQ(m_Boxes.Last().text, "legend " + path + " contains bad char at column 4:\n'1 2 0 x 0 broken'");
  // The first line alone was read, and the third is not tried. A single class is not enough for a
  // legend, so the 11 classes come in its place.
  EXPECT_EQ(legend.GetNClasses(), 11) << "one class read: the fallback legend";
  EXPECT_FALSE(legend.ReadChecked("bad1.leg"));
}

// The editor offers as many classes as a file holds: a legend of the most
// classes is written and read back whole; one more is not written, as no
// reader would take the file (the map would fall back to a default legend).
TEST_F(LegendFileTest, TheMostClassesAreWrittenAndReadBack)
{
  GvMapLegend legend;
  // The limit is 1000000 classes, the same number at which the reader stops accepting NClasses.
  legend.SetNClasses(GvMapLegend::kMaxClasses);
  ASSERT_TRUE(legend.Write("most.leg"));
  GvMapLegend back;
  ASSERT_TRUE(back.ReadChecked("most.leg"));
  EXPECT_EQ(back.GetNClasses(), GvMapLegend::kMaxClasses);
  EXPECT_EQ(back.GetColorItems(), legend.GetColorItems());
  EXPECT_EQ(m_Boxes.Count(), 0u);

  // The refusal has to come before the file is opened for writing, as opening it would already
  // empty the good file of the same name.
  legend.SetNClasses(GvMapLegend::kMaxClasses + 1);
  EXPECT_FALSE(legend.Write("most.leg"));
  ASSERT_EQ(m_Boxes.Count(), 1u);
  EXPECT_EQ(m_Boxes.Last().text, "The legend has 1000001 classes: a legend file holds at most 1000000.\nThe legend "
                                 "file '" + Path("most.leg") + "' is not written.");
  ASSERT_TRUE(back.ReadChecked("most.leg")) << "the file written before stays";
  EXPECT_EQ(back.GetNClasses(), GvMapLegend::kMaxClasses);
}

// A line holds at most 511 characters: a longer one ends the reading with a
// message (a line of 20 MB gave the default legend without a word), and the
// writer keeps its names within the limit.
TEST_F(LegendFileTest, ALineTooLongEndsTheReadingWithAMessage)
{
  const std::string head = "Version 2\nNClasses 2\nPalette\n1 1 1\n2 2 2\nStateOrderColor 0\nLegendType 0\n";
  // The accented name takes 1024 bytes but counts as 512 characters, one too many. The two cases
  // of 20 << 20 characters are 20971520 long, one as the first line of the file and one after a
  // valid version 1 class.
  struct Case
  {
    const char* name;
    std::string content;
    int line;
  } cases[] = {
    {"a name of 512 characters", head + std::string(512, 'a') + "\nb\n", 8},
    {"a name of 512 accented characters", head + "a\n" + [] {
       std::string text;
       for (int i = 0; i < 512; ++i)
         text += "\xC3\xA9";
       return text;
     }() + "\n", 9},
    {"one line of 20 MB", std::string(20 << 20, '7'), 1},
    {"a line of 20 MB among version-1 classes", "0 1 255 0 0 low\n" + std::string(20 << 20, ' ') + "\n", 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::string path = Write("long.leg", c.content);
    m_Boxes.Clear();
    GvMapLegend legend;
    // True as for other malformed contents; the box and ReadChecked are what tell the difference.
    EXPECT_TRUE(legend.Read("long.leg")) << "a legend as from any malformed file";
    ASSERT_EQ(m_Boxes.Count(), 1u);
    EXPECT_EQ(m_Boxes.Last().text,
              "Legend file '" + path + "': line " + std::to_string(c.line) + " is longer than 511 characters.");
    EXPECT_FALSE(legend.ReadChecked("long.leg"));
  }

  // 511 characters are a line.
  m_Boxes.Clear();
  Write("full.leg", head + std::string(511, 'a') + "\nb\n");
  GvMapLegend full;
  ASSERT_TRUE(full.ReadChecked("full.leg"));
  EXPECT_EQ(full.GetNameItems()[0], std::string(511, 'a'));
  EXPECT_EQ(m_Boxes.Count(), 0u);

  // What the writer writes, the reader reads.
  GvMapLegend named;
  // Both would break the file if written as they are: 600 characters exceed the limit, and the
  // line break would make two names out of one.
  named.CreateLegend({std::string(600, 'n'), "b\nc"}, {RGB(1, 2, 3), RGB(4, 5, 6)});
  named.SetUnits(std::string(600, 'u'));
  ASSERT_TRUE(named.Write("named.leg"));
  GvMapLegend back;
  ASSERT_TRUE(back.ReadChecked("named.leg"));
  EXPECT_EQ(back.GetNameItems(), (std::vector<std::string>{std::string(511, 'n'), "b c"}));
  // "Unit=" takes 5 of the 511 characters and leaves 506 for the unit itself.
  EXPECT_EQ(back.GetUnits(), std::string(506, 'u'));
  EXPECT_EQ(m_Boxes.Count(), 0u);
}

// A named pipe blocked the open for good, and /dev/zero, a line without end,
// grew the line in memory until the program died. Each is tried in a child
// process under an alarm, so that the fault ends the child, not the tests.
TEST_F(LegendFileTest, WhatIsNoRegularFileIsRefusedWithoutBlockingOrGrowing)
{
  // Opening a pipe for reading waits until somebody opens it for writing, which nobody does here.
  const std::string pipe = Path("pipe.leg");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {pipe, std::string("/dev/zero")})
  {
    SCOPED_TRACE(path);
    // The child has its own copy of the recorder, so it checks the boxes itself and reports
    // through its exit code. If Read blocks, the alarm ends the child by a signal, which is not
    // the expected exit with 0. std::_Exit leaves without running destructors or exit handlers, so
    // the child does not clean up objects that belong to the parent.
    EXPECT_EXIT(
      {
        ::alarm(10);
        GvMapLegend legend;
        const bool read = legend.Read(path);
        const bool told = m_Boxes.Count() == 1 && m_Boxes.Last().caption == "Error: Cannot open file" &&
                          m_Boxes.Last().text.find("A legend file must be a regular file.") != std::string::npos;
        std::_Exit(!read && told && legend.GetNClasses() == 11 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  }
  struct stat status;
  // Asked in the parent after the children have ended: the path must still be a pipe.
  ASSERT_EQ(::stat(pipe.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "no default legend written in its place";
}

TEST_F(LegendFileTest, TextThatIsNotUtf8IsWindows1252)
{
  // A lone \xE9 or \xB5 before a plain letter is not valid UTF-8, so the bytes are taken as
  // Windows-1252. The legend holds the text in UTF-8, where each of the two becomes two bytes.
  Write("latin.leg",
        "Version 2\nNClasses 1\nPalette\n1 1 1\nStateOrderColor 0\nLegendType 0\nR\xE9gion\nUnit=\xB5g/l\n");
  GvMapLegend legend;
  ASSERT_TRUE(legend.Read("latin.leg"));
  EXPECT_EQ(legend.GetNameItems()[0], "R\xC3\xA9gion");
  EXPECT_EQ(legend.GetUnits(), "\xC2\xB5g/l");
}

// Lines and version-1 names are limited in characters, and a cut must never
// split one: a split character makes the line invalid UTF-8, which is then
// read as Windows-1252 ("\xC3\xA9" turning into "\xC3\x83\xC2\xA9"), worse with
// every save.
TEST_F(LegendFileTest, LongAccentedNamesSurviveSavingAndOpeningAgain)
{
  auto repeat = [](const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
      out += text;
    return out;
  };
  const std::string e = "\xC3\xA9"; // é
  GvMapLegend legend;
  // The first name has 600 bytes but only 300 characters and must stay whole. The second has 600
  // characters and is cut to 511, which is 1022 bytes.
  legend.CreateLegend({repeat(e, 300), repeat(e, 600), "short"}, {RGB(0, 0, 255), RGB(0, 128, 0), RGB(1, 2, 3)});
  ASSERT_TRUE(legend.Write(Path("long.leg")));
  GvMapLegend back;
  ASSERT_TRUE(back.Read(Path("long.leg")));
  EXPECT_EQ(back.GetNameItems(), (std::vector<std::string>{repeat(e, 300), repeat(e, 511), "short"}))
    << "a line keeps its first 511 characters";
  // The second save starts from names already cut, so it must not change them again.
  ASSERT_TRUE(back.Write(Path("again.leg")));
  GvMapLegend again;
  ASSERT_TRUE(again.Read(Path("again.leg")));
  EXPECT_EQ(again.GetNameItems(), back.GetNameItems());

  // Version 1: the name keeps 255 characters, in UTF-8 and in Windows-1252.
  Write("old.leg", "0 1 255 0 0 " + repeat(e, 300) + "\n1 2 0 0 255 " + std::string(300, '\xE9') + "\n");
  GvMapLegend old;
  // The file has one line in UTF-8 and one in Windows-1252, and both come back right, so the
  // encoding is settled line by line. Of the 300 letters 255 remain, whether they took two bytes
  // or one in the file.
  ASSERT_TRUE(old.Read("old.leg"));
  EXPECT_EQ(old.GetNameItems(), (std::vector<std::string>{repeat(e, 255), repeat(e, 255)}));
}

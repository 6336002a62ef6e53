/*
 * Checks that an IDRISI raster header survives the trip to disk and back, in the .rdc layout and
 * in the older .doc layout. Several tests fill a header through its setters, write it into a
 * temporary folder, and then read it into a second header or compare the text of the file. Others
 * feed hand-made or damaged files to ReadFile, to pin down where a value starts on its line and
 * what the header holds after a failed read. Message boxes are recorded only in the last test,
 * where files do not open.
 */
#include "framework/maps/idrisiimageheader.h"

#include "platform/messageservice.h"
#include "testsupport/filecontent.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace
{
// Leaves the file type, reference system, units and flag definition unset, so the tests also see
// what the header supplies for them: binary, plane, m and none.
CIdrisiImageHeader SampleHeader()
{
  CIdrisiImageHeader header;
  header.Title("emissions 2024");
  header.DataType("integer");
  header.Columns(250);
  header.Rows(120);
  header.MinX(10000.5);
  header.MaxX(135000.25);
  header.MinY(300000);
  header.MaxY(360000);
  header.Resolution(500);
  header.MinValue(-3.25);
  header.MaxValue(123456.789012345);
  // This 7 does not outlive WriteFile to an .rdc file: the minimum value, -3.25, takes its place
  // in the file and in the header object itself.
  header.DisplayMinValue(7);
  header.ValueUnits("kg/ha");
  // The count has to be set before the titles, as setting a title at an index not below the count
  // throws std::out_of_range.
  header.CategoryCount(2);
  header.CategoryTitle(0, "water");
  header.CategoryTitle(1, "land");
  return header;
}
} // namespace

TEST(CIdrisiImageHeader, RdcRoundTripWithDisplayRangeOfTheValues)
{
  TempFolder folder;
  CIdrisiImageHeader header = SampleHeader();
  ASSERT_TRUE(header.WriteFile(folder / "map.RDC"));
  EXPECT_EQ(header.DisplayMinValue(), -3.25);

  CIdrisiImageHeader back;
  ASSERT_TRUE(back.ReadFile(folder / "map.RDC"));
  EXPECT_EQ(back.FileFormat(), "IDRISI Raster A.1");
  EXPECT_EQ(back.Title(), "emissions 2024");
  EXPECT_EQ(back.DataType(), "integer");
  EXPECT_EQ(back.FileType(), "binary");
  EXPECT_EQ(back.Columns(), 250);
  EXPECT_EQ(back.Rows(), 120);
  EXPECT_EQ(back.RefSystem(), "plane");
  EXPECT_EQ(back.RefUnits(), "m");
  EXPECT_EQ(back.UnitDistance(), 1);
  EXPECT_EQ(back.MinX(), 10000.5);
  EXPECT_EQ(back.MaxX(), 135000.25);
  EXPECT_EQ(back.MaxY(), 360000);
  EXPECT_EQ(back.PositionError(), "unknown");
  EXPECT_EQ(back.Resolution(), "500");
  EXPECT_EQ(back.MinValue(), -3.25);
  // Compared exactly: at the six digits a stream prints by default, the file would hold 123457.
  EXPECT_EQ(back.MaxValue(), 123456.789012345);
  EXPECT_EQ(back.DisplayMinValue(), -3.25);
  EXPECT_EQ(back.DisplayMaxValue(), 123456.789012345);
  EXPECT_EQ(back.ValueUnits(), "kg/ha");
  EXPECT_EQ(back.FlagDefinition(), "none");
  EXPECT_EQ(back.CategoryCount(), 2);
  EXPECT_EQ(back.CategoryTitle(1), "land");
}

TEST(CIdrisiImageHeader, ExactLinesOfBothLayouts)
{
  TempFolder folder;
  CIdrisiImageHeader header = SampleHeader();
  ASSERT_TRUE(header.WriteFile(folder / "map.rdc"));
  ASSERT_TRUE(header.WriteFile(folder / "map.doc"));
  // Each label is padded to 12 characters and followed by a colon and a blank, so a value stands
  // after 14 characters. The two layouts have these 16 lines in common.
  const std::string common = "file title  : emissions 2024\n"
                             "data type   : integer\n"
                             "file type   : binary\n"
                             "columns     : 250\n"
                             "rows        : 120\n"
                             "ref. system : plane\n"
                             "ref. units  : m\n"
                             "unit dist.  : 1\n"
                             "min. X      : 10000.5\n"
                             "max. X      : 135000.25\n"
                             "min. Y      : 300000\n"
                             "max. Y      : 360000\n"
                             "pos'n error : unknown\n"
                             "resolution  : 500\n"
                             "min. value  : -3.25\n"
                             "max. value  : 123456.789012345\n";
  const std::string tail = "value units : kg/ha\n"
                           "value error : unknown\n"
                           "flag value  : none\n"
                           "flag def'n  : none\n"
                           "legend cats : 2\n";
  // Only the .rdc layout has the format line in front and the two display lines before the value
  // units. It labels a category "code" where the .doc layout says "category".
  EXPECT_EQ(ReadFileContent(folder / "map.rdc"), "file format : IDRISI Raster A.1\n" + common +
                                                   "display min : -3.25\ndisplay max : 123456.789012345\n" + tail +
                                                   "code      0 : water\ncode      1 : land\n");
  EXPECT_EQ(ReadFileContent(folder / "map.doc"), common + tail + "category  0 : water\ncategory  1 : land\n");

  CIdrisiImageHeader back;
  ASSERT_TRUE(back.ReadFile(folder / "map.doc"));
  EXPECT_EQ(back.Title(), "emissions 2024");
  EXPECT_EQ(back.CategoryTitle(0), "water");
}

TEST(CIdrisiImageHeader, ValuesAreTakenByPositionNotByLabel)
{
  TempFolder folder;
  // Without a format line the columns stand on the fourth line of the file. After the 13
  // characters of "whatever lbl:" the rest, "   25", is read as the number 25, whatever the label
  // says.
  std::string path = folder.Write("odd.doc", "title\r\n"
                                             "type\r\n"
                                             "file\r\n"
                                             "whatever lbl:   25\r\n"
                                             "short\r\n");
  CIdrisiImageHeader header;
  EXPECT_FALSE(header.ReadFile(path)) << "the file ends before the categories";
  EXPECT_EQ(header.Columns(), 25) << "the fifth line of the older layout, read after 13 characters";
  // The line "title" ends before its 13th character, so this text stands in for the value. The
  // equally short fifth line gives 0 rows.
  EXPECT_EQ(header.Title(), "malformed input");
  EXPECT_EQ(header.Rows(), 0);
}

// A value starts after 13 characters, not bytes, and a long line is cut on
// a character, so accented labels and titles read as they were written.
TEST(CIdrisiImageHeader, AccentedLabelsAndLongTitlesKeepTheirCharacters)
{
  std::string title;
  for (int i = 0; i < 600; ++i)
    title += "\xC3\xA9"; // é
  TempFolder folder;
  std::string path = folder.Write("accents.doc", "file t\xC3\xADtle  : " + title +
                                                   "\n"
                                                   "d\xC3\xA4ta type   : R\xC3\xADver\n");
  CIdrisiImageHeader header;
  // The file ends after two lines, so the read fails, but the values found up to there stay in the
  // header.
  EXPECT_FALSE(header.ReadFile(path));
  // Label, colon and blank take 14 of the 511 characters, which leaves 497 letters of two bytes
  // each, 994 bytes.
  EXPECT_EQ(header.Title(), title.substr(0, 2 * (511 - 14))) << "the line keeps its first 511 characters";
  // The accented label is one byte longer than its characters: counting 13 bytes would stop before
  // the colon and leave it in the value.
  EXPECT_EQ(header.DataType(), "R\xC3\xADver");
}

TEST(CIdrisiImageHeader, MissingOrDamagedCategories)
{
  TempFolder folder;
  CIdrisiImageHeader header = SampleHeader();
  ASSERT_TRUE(header.WriteFile(folder / "full.rdc"));
  std::string full = ReadFileContent(folder / "full.rdc");
  // Works on a copy of the full text, so the cases do not affect each other. The 15 characters
  // replaced are exactly "legend cats : 2".
  auto withCount = [&full](const std::string& count) {
    std::string text = full;
    text.replace(text.find("legend cats : 2"), 15, "legend cats : " + count);
    return text;
  };
  // The expected categories are the ones really found, not the count the file claims: a claim of 3
  // or 999999999 over two lines leaves 2, and -4 leaves none. In "cut.rdc" the line "code 1" is
  // too short to hold a title, so one category remains.
  struct Case
  {
    std::string name, content;
    bool result;
    int categories;
  } cases[] = {
    {"fewer.rdc", withCount("3"), false, 2},
    {"huge.rdc", withCount("999999999"), false, 2},
    {"negative.rdc", withCount("-4"), false, 0},
    {"cut.rdc", full.substr(0, full.find("code      1")) + "code 1\n", false, 1},
    {"crlf.rdc",
     [&full] {
       std::string t;
       for (char c : full)
         t += c == '\n' ? std::string("\r\n") : std::string(1, c);
       return t;
     }(),
     true, 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    CIdrisiImageHeader read;
    EXPECT_EQ(read.ReadFile(folder.Write(c.name, c.content)), c.result);
    EXPECT_EQ(read.CategoryCount(), c.categories);
    EXPECT_EQ(read.CategoryTitle(0), c.categories > 0 ? "water" : "");
  }
}

TEST(CIdrisiImageHeader, CategoryHelpers)
{
  CIdrisiImageHeader header = SampleHeader();
  // Reading a title outside the range gives an empty string, while setting one there throws.
  EXPECT_EQ(header.CategoryTitle(-1), "");
  EXPECT_EQ(header.CategoryTitle(2), "");
  EXPECT_THROW(header.CategoryTitle(2, "x"), std::out_of_range);
  EXPECT_EQ(header.CategoryIndex("land"), 1);
  EXPECT_EQ(header.CategoryIndex("Land"), -1);
  // A larger count keeps the titles already set and adds empty ones.
  header.CategoryCount(3);
  EXPECT_EQ(header.CategoryTitle(2), "");
  EXPECT_EQ(header.CategoryTitle(0), "water");
}

TEST(CIdrisiImageHeader, FilesThatDoNotOpen)
{
  ArdentaLib::RecordingMessageService boxes;
  ArdentaLib::ScopedMessageService scope(boxes);
  TempFolder folder;
  CIdrisiImageHeader header;
  EXPECT_FALSE(header.ReadFile(folder / "missing.rdc"));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().caption, "Error: Cannot open file");
  EXPECT_FALSE(header.WriteFile(folder / "no/such/folder.rdc"));
  // The one box is still that of the failed read above.
  EXPECT_EQ(boxes.Count(), 1u) << "writing reports nothing itself";
}

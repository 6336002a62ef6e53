/*
 * Writes small grids to a temporary folder through the raster export and compares the files that
 * result, byte for byte or by reading the documentation file back. The suffix of the name selects
 * either one ASCII grid or an image with its documentation file. Failures are expected as a false
 * return, and a recording message service shows which of them also raise a message box. Two tests
 * run under a decimal-comma locale where one is installed, because the output must not depend on
 * the program's locale.
 */
#include "app/core/rasterexport.h"

#include "framework/maps/idrisiimageheader.h"
#include "platform/messageservice.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The names of the files in the folder, sorted.
std::vector<std::string> Files(const TempFolder& folder)
{
  // A directory iterator gives its entries in no specified order, so the names are sorted before
  // they are compared with a fixed list.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Content(const std::string& path)
{
  // Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
  // string, which fails against any non-empty expectation.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

GvGrid<float> Grid(const std::vector<std::vector<float>>& rows, bool hasNoData = false, double noData = 0)
{
  GvGrid<float> grid;
  grid.m_Rows = rows;
  grid.SetNoData(hasNoData, noData);
  return grid;
}

// 2 rows by 3 columns with one no-data cell.
GvGrid<float> SmallGrid()
{
  return Grid({{1.0f, -1.5f, 0.1f}, {-9999.0f, 1.0e7f, 2.5f}}, true, -9999);
}

std::string LittleEndianFloats(const std::vector<float>& values)
{
  std::string bytes;
  for (float value : values)
  {
    // Shifting the copied bits puts the lowest byte first whatever the byte order of the host:
    // 1.0f is 0x3F800000 and becomes 00 00 80 3F.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
      bytes += static_cast<char>(bits >> (8 * i));
  }
  return bytes;
}

// Switches the program's locale to one with a decimal comma for the scope,
// in both the C library and the C++ library.
class DecimalCommaLocale
{
public:
  // A null name only asks for the current setting. The answer is copied into a string because a
  // later setlocale call may overwrite the buffer it points to.
  DecimalCommaLocale() : m_Numeric(std::setlocale(LC_NUMERIC, nullptr))
  {
    // The same locale goes by two spellings, and the first one installed is taken. With neither,
    // m_Active stays false and the program keeps its locale, so a test still runs but proves less.
    for (const char* name : {"nl_NL.UTF-8", "nl_NL.utf8"})
      if (std::setlocale(LC_NUMERIC, name))
      {
        m_Previous = std::locale::global(std::locale(name));
        m_Active = true;
        return;
      }
  }
  ~DecimalCommaLocale()
  {
    // The C setting is put back in either case; the C++ global locale only if the constructor
    // replaced it.
    std::setlocale(LC_NUMERIC, m_Numeric.c_str());
    if (m_Active)
      std::locale::global(m_Previous);
  }
  bool Active() const { return m_Active; }

private:
  std::string m_Numeric;
  std::locale m_Previous;
  bool m_Active = false;
};
} // namespace

TEST(RasterExport, AsciiGridIsWrittenByteForByte)
{
  TempFolder folder;
  DecimalCommaLocale comma;
  if (!comma.Active())
    std::cerr << "no locale with a decimal comma: the \"C\" format is not proven\n";

  ASSERT_TRUE(WriteIdrisiOrArcAsciiFile(100.25, -200, 0.1, SmallGrid(), folder / "small.asc"));
  // Under a decimal comma 100.25 would come out as 100,25 if the writer followed the locale. The
  // no-data cell is written as its plain value, -9999.
  EXPECT_EQ(Content(folder / "small.asc"), "NCOLS 3\nNROWS 2\nXLLCORNER 100.25\nYLLCORNER -200\n"
                                           "CELLSIZE 0.1\nNODATA_VALUE -9999\n"
                                           "1 -1.5 0.1\n-9999 1e+07 2.5\n");

  // Without a no-data value the header has five lines; 17 digits of a corner
  // are cut to 16.
  ASSERT_TRUE(WriteIdrisiOrArcAsciiFile(123456.78901234567, 0, 25, Grid({{0.5f}, {1234567.0f}}), folder / "UPPER.ASC"));
  // Cells get six significant digits, fewer than the header: 1234567 becomes 1.23457e+06.
  EXPECT_EQ(Content(folder / "UPPER.ASC"),
            "NCOLS 1\nNROWS 2\nXLLCORNER 123456.7890123457\nYLLCORNER 0\nCELLSIZE 25\n0.5\n1.23457e+06\n");
}

TEST(RasterExport, IdrisiRasterHasItsDocumentationAndLittleEndianImage)
{
  TempFolder folder;
  DecimalCommaLocale comma;
  ASSERT_TRUE(WriteIdrisiOrArcAsciiFile(100, 200, 10, SmallGrid(), folder / "map"));
  EXPECT_EQ(Files(folder), (std::vector<std::string>{"map.rdc", "map.rst"}));
  // The image is bare cell values, row by row from the first, with no header; the no-data cell is
  // stored as its value.
  EXPECT_EQ(Content(folder / "map.rst"), LittleEndianFloats({1.0f, -1.5f, 0.1f, -9999.0f, 1.0e7f, 2.5f}));

  CIdrisiImageHeader header;
  ASSERT_TRUE(header.ReadFile(folder / "map.rdc"));
  EXPECT_EQ(header.DataType(), "real");
  EXPECT_EQ(header.FileType(), "binary");
  EXPECT_EQ(header.Columns(), 3);
  EXPECT_EQ(header.Rows(), 2);
  // The corner passed in is the lower left one, and the upper bounds follow from the size: 100 + 3
  // * 10 = 130 and 200 + 2 * 10 = 220.
  EXPECT_EQ(header.MinX(), 100);
  EXPECT_EQ(header.MaxX(), 130);
  EXPECT_EQ(header.MinY(), 200);
  EXPECT_EQ(header.MaxY(), 220);
  EXPECT_EQ(header.Resolution(), "10");
  EXPECT_EQ(header.MinValue(), -1.5) << "the no-data cell does not count";
  EXPECT_EQ(header.MaxValue(), 1.0e7);
  EXPECT_EQ(header.FlagValue(), "-9999");
  EXPECT_EQ(header.FlagDefinition(), "NODATA");
}

TEST(RasterExport, SuffixChoosesTheFilesWithoutRegardToCase)
{
  struct Case
  {
    const char* name;
    std::vector<std::string> files;
  };
  // Either suffix of a pair yields both files, with the suffix in lower case, while an .asc name
  // is kept as typed. No suffix means the .rdc and .rst pair.
  const Case cases[] = {
    {"a.rst", {"a.rdc", "a.rst"}}, {"b.RDC", {"b.rdc", "b.rst"}}, {"c.IMG", {"c.doc", "c.img"}},
    {"d.doc", {"d.doc", "d.img"}}, {"e.Asc", {"e.Asc"}},          {"f.v2.asc", {"f.v2.asc"}},
    {"g", {"g.rdc", "g.rst"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that the listing holds only what this case wrote.
    TempFolder folder;
    EXPECT_TRUE(WriteIdrisiOrArcAsciiFile(0, 0, 1, SmallGrid(), folder / c.name));
    EXPECT_EQ(Files(folder), c.files);
  }

  // A dot in a folder's name is no extension.
  TempFolder folder;
  fs::create_directory(folder / "maps.v2");
  EXPECT_TRUE(WriteIdrisiOrArcAsciiFile(0, 0, 1, SmallGrid(), folder / "maps.v2/h"));
  EXPECT_TRUE(fs::exists(folder / "maps.v2/h.rst"));
}

TEST(RasterExport, UnknownSuffixIsReportedAndWritesNothing)
{
  TempFolder folder;
  ArdentaLib::RecordingMessageService boxes;
  ArdentaLib::ScopedMessageService scope(boxes);
  EXPECT_FALSE(WriteIdrisiOrArcAsciiFile(0, 0, 1, SmallGrid(), folder / "map.tif"));
  EXPECT_TRUE(Files(folder).empty());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, folder / "map.tif");
  EXPECT_EQ(boxes.Last().caption, "WriteIdrisiOrArcAsciiFile: Unknown suffix");
  EXPECT_EQ(boxes.Last().flags, unsigned(ArdentaLib::MB_OK));
}

TEST(RasterExport, FullDiskOrMissingFolderIsAFailure)
{
  // On Linux this device opens normally but fails writes with "no space left". The links below
  // give it the names the exporter is going to open.
  if (!fs::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full";
  TempFolder folder;
  ArdentaLib::RecordingMessageService boxes;
  ArdentaLib::ScopedMessageService scope(boxes);
  // A full disk takes the header, or the first buffer, and fails later.
  fs::create_symlink("/dev/full", folder / "full.asc");
  EXPECT_FALSE(WriteIdrisiOrArcAsciiFile(0, 0, 1, SmallGrid(), folder / "full.asc"));
  fs::create_symlink("/dev/full", folder / "full.rst");
  EXPECT_FALSE(WriteIdrisiOrArcAsciiFile(0, 0, 1, SmallGrid(), folder / "full"));
  // Here the documentation file is the one that fails, which must stop the export before the image
  // is created.
  fs::create_symlink("/dev/full", folder / "doc.doc");
  EXPECT_FALSE(WriteIdrisiOrArcAsciiFile(0, 0, 1, SmallGrid(), folder / "doc.img"));
  EXPECT_FALSE(fs::exists(folder / "doc.img")) << "no image without its documentation";

  EXPECT_FALSE(WriteIdrisiOrArcAsciiFile(0, 0, 1, SmallGrid(), folder / "none/map.asc"));
  EXPECT_FALSE(WriteIdrisiOrArcAsciiFile(0, 0, 1, SmallGrid(), folder / "none/map.rst"));
  EXPECT_EQ(boxes.Count(), 0u) << "failures are answered, not shown";
}

TEST(RasterExport, ImageCellsByDataType)
{
  TempFolder folder;
  const GvGrid<float> grid = Grid({{-1.5f, 65537.9f, 300.0f, 1.0e30f}});
  struct Case
  {
    const char* type;
    std::string bytes;
  };
  // Integer types drop the fraction and keep the low bytes: -1.5 becomes -1 (FF FF), 65537.9
  // becomes 65537 = 0x10001 (01 00), and 300 = 0x012C is cut to 2C as a byte. 1.0e30 fits neither
  // type and is stored as zero. The explicit lengths are needed because the literals contain zero
  // bytes, at which a string would otherwise end.
  const Case cases[] = {
    {"INTEGER", std::string("\xFF\xFF\x01\x00\x2C\x01\x00\x00", 8)},
    {"byte", std::string("\xFF\x01\x2C\x00", 4)},
    {"Real", LittleEndianFloats({-1.5f, 65537.9f, 300.0f, 1.0e30f})},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(WriteIdrisiImageFile(grid, c.type, folder / "image"));
    EXPECT_EQ(Content(folder / "image"), c.bytes);
  }
  // An unknown type is refused before the file is created.
  EXPECT_FALSE(WriteIdrisiImageFile(grid, "float", folder / "other"));
  EXPECT_FALSE(fs::exists(folder / "other"));
}

TEST(RasterExport, GridMinimumAndMaximum)
{
  struct Case
  {
    const char* what;
    GvGrid<float> grid;
    double minimum, maximum;
  };
  // When no cell counts, both functions answer the no-data value, or 0 if the grid has none. The
  // last case guards the maximum: 9999 must not win over 5.
  const Case cases[] = {
    {"no cells, no no-data value", Grid({}), 0, 0},
    {"no cells, a no-data value", Grid({}, true, -1), -1, -1},
    {"all cells no-data", Grid({{-1, -1}, {-1, -1}}, true, -1), -1, -1},
    {"no-data cells left out", Grid({{-1, 7}, {3, -1}}, true, -1), 3, 7},
    {"every cell counts without a no-data value", Grid({{-1, 7}, {3, -1}}), -1, 7},
    {"no-data above every value", Grid({{2, 9999}, {5, 4}}, true, 9999), 2, 5},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GridMinimum(c.grid, c.grid.GetRows(), c.grid.GetColumns()), c.minimum);
    EXPECT_EQ(GridMaximum(c.grid, c.grid.GetRows(), c.grid.GetColumns()), c.maximum);
  }
}

TEST(RasterExport, AllNoDataGridDocumentsTheNoDataValueAsItsRange)
{
  TempFolder folder;
  ASSERT_TRUE(WriteIdrisiOrArcAsciiFile(0, 0, 1, Grid({{-5, -5}}, true, -5), folder / "empty.rst"));
  CIdrisiImageHeader header;
  ASSERT_TRUE(header.ReadFile(folder / "empty.rdc"));
  // With no cell that counts, the documented range falls back to the no-data value instead of an
  // untouched starting value.
  EXPECT_EQ(header.MinValue(), -5);
  EXPECT_EQ(header.MaxValue(), -5);
}

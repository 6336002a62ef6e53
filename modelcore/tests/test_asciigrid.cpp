/*
 * Writes small ASCII grids to a temporary folder and checks the exact text, the cells read back
 * and the way bad files are refused. Many tests run for both the dense and the sparse kind, and
 * some under a locale with a decimal comma. A recording reporter catches the messages a failed
 * read or write produces, and a grid already held by the caller must survive a failed read. The
 * message text set for these checks outlives a test, so the tests that change it set another text
 * before they end. The test that runs out of memory does so in a child process.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "gridtesting.h"
#include "modelcore/asciigrid.h"
#include "testsupport/sanitizers.h"

using quasko::DenseGrid;
using quasko::Grid;
using quasko::GridLocation;
using quasko::SparseGrid;
using quasko_test::ReadAll;
using quasko_test::RecordingReporter;
using quasko_test::TempFolder;
using quasko_test::WriteAll;

namespace
{

// Switches the numeric locale to one with a decimal comma for the test's
// duration, so "C"-locale formatting is really proven.
class CommaLocale
{
public:
  // Tries the names in turn and stops at the first one installed. If none is, the locale stays as
  // it was and active() tells so.
  CommaLocale()
  {
    // Copied into a string, because a later setlocale call may overwrite the text behind the
    // returned pointer.
    previous_ = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"nl_NL.UTF-8", "nl_NL.utf8", "de_DE.UTF-8", "de_DE.utf8"})
    {
      if (std::setlocale(LC_NUMERIC, name))
      {
        active_ = true;
        break;
      }
    }
  }
  // Puts the earlier locale back, so that later tests in the same process are not affected.
  ~CommaLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
  bool active() const { return active_; }

private:
  std::string previous_;
  bool active_ = false;
};

std::vector<float> Cells(const Grid<float>& grid)
{
  return quasko_test::AllCells(grid);
}

TEST(AsciiGrid, WritesTheExactHeaderAndCellFormat)
{
  CommaLocale locale;
  TempFolder folder;
  // Two rows of three columns. Locations are row first, so (0, 1) is the second value on the first
  // line of cells.
  SparseGrid<float> grid(2, 3, -9999.0f);
  grid.Set(GridLocation(0, 1), 1.5f);
  grid.Set(GridLocation(1, 2), -0.25f);
  // The last three arguments are the lower left x, the lower left y and the cell size, as the
  // expected header shows.
  ASSERT_TRUE(quasko::WriteAsciiGrid(grid, folder / "g.asc", 10.5, -3.0, 25.0));
  EXPECT_EQ(ReadAll(folder / "g.asc"), "ncols\t3\n"
                                       "nrows\t2\n"
                                       "xllcorner\t10.500000\n"
                                       "yllcorner\t-3.000000\n"
                                       "cellsize\t25.000000\n"
                                       "NODATA_value\t-9999.000000\n"
                                       "-9999.000000 1.500000 -9999.000000\n"
                                       "-9999.000000 -9999.000000 -0.250000\n");
  // Comes after the checks, so the format is tested in any case; the skip only tells that the
  // comma locale was not.
  if (!locale.active())
    GTEST_SKIP() << "no locale with a decimal comma installed";
}

// Six decimals would turn 1.2345e-7 into 0.000000 and lose the value. Below a hundredth the number
// of decimals therefore grows, while 0.05, zero and nodata keep six.
TEST(AsciiGrid, ValuesBelowAHundredthKeepFiveSignificantDigits)
{
  TempFolder folder;
  DenseGrid<float> grid(1, 5, -9999.0f);
  const std::vector<float> values = {1.2345e-7f, -0.0031f, 0.05f, 0.0f, -9999.0f};
  for (int c = 0; c < 5; ++c)
    grid.Set(GridLocation(0, c), values[c]);
  ASSERT_TRUE(quasko::WriteAsciiGrid(grid, folder / "g.asc", 0, 0, 1));
  const std::string text = ReadAll(folder / "g.asc");
  // The line ends on both sides make the search match the whole row, not a part of it.
  EXPECT_NE(text.find("\n0.00000012345 -0.0031000 0.050000 0.000000 -9999.000000\n"), std::string::npos) << text;
  std::unique_ptr<Grid<float>> back;
  ASSERT_TRUE(quasko::ReadAsciiFloatGrid(folder / "g.asc", back, quasko::kDenseGrid));
  // Exact equality is intended: five significant digits are enough to get these two floats back
  // unchanged.
  EXPECT_EQ(back->Get(GridLocation(0, 0)), values[0]);
  EXPECT_EQ(back->Get(GridLocation(0, 1)), values[1]);
}

TEST(AsciiGrid, WriteAndReadBackGiveTheSameGrid)
{
  CommaLocale locale;
  TempFolder folder;
  // Each value is an exact binary fraction with at most six decimals, so the text loses nothing.
  // The cells of -1 are the nodata cells.
  const std::vector<float> cells = {1.0f, -1.0f, 0.5f, 123456.75f, -1.0f, -0.125f};
  for (int kind : {quasko::kDenseGrid, quasko::kSparseGrid})
  {
    SCOPED_TRACE(kind);
    auto grid = quasko_test::MakeGrid<float>(kind, 2, 3, -1.0f, cells);
    ASSERT_TRUE(quasko::WriteAsciiGrid(*grid, folder / "g.asc", 0, 0, 1));
    std::unique_ptr<Grid<float>> read;
    ASSERT_TRUE(quasko::ReadAsciiFloatGrid(folder / "g.asc", read, kind));
    EXPECT_EQ(read->Kind(), kind);
    EXPECT_EQ(read->NoData(), -1.0f);
    EXPECT_EQ(Cells(*read), cells);
  }
}

// The header keys are not looked up: the first number is the column count, the second the row
// count and the sixth the nodata value.
TEST(AsciiGrid, ReadsHeaderByPositionAndCellsAsTheyCome)
{
  struct Case
  {
    // Shown by the trace, to tell which case failed.
    const char* name;
    std::string text;
    int rows, columns;
    float nodata;
    // The expected cells, row by row, with nodata where the file gives no usable value.
    std::vector<float> cells;
  };
  const float N = -9999.0f;
  const std::string header = "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n";
  // In the swapped case the first line says nrows 3, yet 3 is taken as the columns, so three lines
  // of two values become two rows of three. Values missing at the end read as nodata, and surplus
  // values are ignored.
  const std::vector<Case> cases = {
    {"plain", header + "NODATA_value -9999\n1 2 3\n4 5 6\n", 2, 3, N, {1, 2, 3, 4, 5, 6}},
    {"decimal commas", header + "NODATA_value -9999\n1,5 2 3\n4 5 6,25\n", 2, 3, N, {1.5f, 2, 3, 4, 5, 6.25f}},
    {"capital keys and cell centres",
     "NCOLS 3\nNROWS 2\nXLLCENTER 0\nYLLCENTER 0\nCELLSIZE 1\nNODATA_VALUE -9999\n1 2 3\n4 5 6\n",
     2,
     3,
     N,
     {1, 2, 3, 4, 5, 6}},
    {"swapped extent lines",
     "nrows 3\nncols 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n1 2\n3 4\n5 6\n",
     2,
     3,
     N,
     {1, 2, 3, 4, 5, 6}},
    {"nodata as text and as a number",
     header + "NODATA_value -9999.000000\n-9999.000000 -9999 3\n4 5 6\n",
     2,
     3,
     N,
     {N, N, 3, 4, 5, 6}},
    {"short file", header + "NODATA_value -9999\n1 2 3\n4\n", 2, 3, N, {1, 2, 3, 4, N, N}},
    {"extra values", header + "NODATA_value -9999\n1 2 3\n4 5 6 7 8\n", 2, 3, N, {1, 2, 3, 4, 5, 6}},
    {"no line end after the last value", header + "NODATA_value -9999\n1 2 3\n4 5 6.5", 2, 3, N, {1, 2, 3, 4, 5, 6.5f}},
    {"CR LF and lone CR",
     "ncols 3\r\nnrows 2\rxllcorner 0\r\nyllcorner 0\ncellsize 1\r\n"
     "NODATA_value -9999\r1 2 3\r\n4 5 6\r",
     2,
     3,
     N,
     {1, 2, 3, 4, 5, 6}},
    {"float nodata read as a float",
     header + "NODATA_value -3.4028235e+38\n-3.4028235e+38 -3 1\n2 3 4\n",
     2,
     3,
     -3.4028235e+38f,
     {-3.4028235e+38f, -3, 1, 2, 3, 4}},
    {"unparsable cell has no data", header + "NODATA_value -9999\n1 x 3\n4 5 6\n", 2, 3, N, {1, N, 3, 4, 5, 6}},
  };
  // With a decimal comma in force, 6.5 must still read as 6.5 and not stop at the point.
  CommaLocale locale;
  TempFolder folder;
  for (const Case& c : cases)
  {
    for (int kind : {quasko::kDenseGrid, quasko::kSparseGrid})
    {
      SCOPED_TRACE(testing::Message() << c.name << ", kind " << kind);
      WriteAll(folder / "g.asc", c.text);
      std::unique_ptr<Grid<float>> grid;
      ASSERT_TRUE(quasko::ReadAsciiFloatGrid(folder / "g.asc", grid, kind));
      EXPECT_EQ(grid->Kind(), kind);
      EXPECT_EQ(grid->Rows(), c.rows);
      EXPECT_EQ(grid->Columns(), c.columns);
      EXPECT_EQ(grid->NoData(), c.nodata);
      EXPECT_EQ(Cells(*grid), c.cells);
    }
  }
}

// Rounding would give 3 and -3 for 2.9 and -2.7; truncation gives 2 and -2. The odd header keys do
// no harm, since only their position counts.
TEST(AsciiGrid, IntAndShortCellsAreTruncatedTowardZero)
{
  TempFolder folder;
  WriteAll(folder / "g.asc", "ncols 4\nnrows 1\nx 0\ny 0\nc 1\nnodata -1\n2.9 -2.7 -1 70000\n");
  std::unique_ptr<Grid<int>> ints;
  ASSERT_TRUE(quasko::ReadAsciiIntGrid(folder / "g.asc", ints, quasko::kSparseGrid));
  EXPECT_EQ(quasko_test::AllCells(*ints), (std::vector<int>{2, -2, -1, 70000}));
  // The cast gives access to the number of stored cells, which the general grid type is not asked
  // for here.
  auto* sparse = dynamic_cast<SparseGrid<int>*>(ints.get());
  ASSERT_NE(sparse, nullptr);
  EXPECT_EQ(sparse->StoredCellCount(), 3u); // the nodata cell is not stored

  std::unique_ptr<Grid<short>> shorts;
  // Called without a kind, this reader makes a dense grid.
  ASSERT_TRUE(quasko::ReadAsciiShortGrid(folder / "g.asc", shorts));
  EXPECT_EQ(shorts->Kind(), quasko::kDenseGrid);
  // 70000 does not fit in a short and wraps around to 4464.
  EXPECT_EQ(quasko_test::AllCells(*shorts), (std::vector<short>{2, -2, -1, static_cast<short>(70000 - 65536)}));
}

// GIS programs often export id and land-use rasters with a float nodata;
// such files must still read, with the nodata cells left without data.
TEST(AsciiGrid, NoDataBeyondTheCellTypeReadsAsItsLimit)
{
  TempFolder folder;
  const std::string path = folder / "g.asc";
  // The nodata value lies far below the range of int and short. It becomes the type's lowest
  // value, and so does the cell that holds it, so that cell still compares equal to nodata.
  WriteAll(path, "ncols 4\nnrows 1\nx 0\ny 0\nc 1\nnodata -3.4028235e+38\n"
                 "7 -3.4028235e+38 -3 0\n");
  for (int kind : {quasko::kDenseGrid, quasko::kSparseGrid})
  {
    std::unique_ptr<Grid<int>> ints;
    ASSERT_TRUE(quasko::ReadAsciiIntGrid(path, ints, kind));
    EXPECT_EQ(ints->NoData(), std::numeric_limits<int>::min());
    EXPECT_EQ(quasko_test::AllCells(*ints), (std::vector<int>{7, std::numeric_limits<int>::min(), -3, 0}));
  }
  std::unique_ptr<Grid<short>> shorts;
  ASSERT_TRUE(quasko::ReadAsciiShortGrid(path, shorts));
  EXPECT_EQ(shorts->NoData(), std::numeric_limits<short>::min());
  EXPECT_EQ(quasko_test::AllCells(*shorts), (std::vector<short>{7, std::numeric_limits<short>::min(), -3, 0}));

  // The same at the upper end: 99999 is above 32767 and becomes that limit. An ordinary cell value
  // would wrap around instead, as the 70000 of the test before does.
  WriteAll(path, "ncols 2\nnrows 1\nx 0\ny 0\nc 1\nnodata 99999\n99999 5\n");
  // The pointer still holds the grid of the previous read, which a successful read replaces.
  ASSERT_TRUE(quasko::ReadAsciiShortGrid(path, shorts));
  EXPECT_EQ(shorts->NoData(), std::numeric_limits<short>::max());
  EXPECT_EQ(quasko_test::AllCells(*shorts), (std::vector<short>{std::numeric_limits<short>::max(), 5}));
}

TEST(AsciiGrid, UnreadableFilesAreReportedAndKeepTheCallersGrid)
{
  // A valid remainder of the file, so that only the two lines put before it can be at fault.
  const std::string rest = "xllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n1 2\n";
  const char* const kNoHeader =
    "its header does not give the number of columns, the number of rows and the nodata value";
  struct Case
  {
    // An empty text selects a path where no file is written.
    const char* name;
    std::string text; // empty: no file at all
    const char* reason; // asked for instead of the report
  };
  // The absurd size asks for ten thousand million cells, so it must be turned down from the file
  // size before any grid is made.
  const std::vector<Case> cases = {
    {"missing file", "", "No such file"},
    {"columns not a number", "ncols x\nnrows 1\n" + rest, kNoHeader},
    {"zero rows", "ncols 2\nnrows 0\n" + rest, "its header gives no cells (0 rows of 2 columns)"},
    {"negative columns", "ncols -2\nnrows 1\n" + rest, "gives no cells"},
    {"absurd size", "ncols 100000\nnrows 100000\n" + rest,
     "the file is too short for the 100000 rows of 100000 columns that its header gives"},
    {"nodata not a number", "ncols 2\nnrows 1\nx 0\ny 0\nc 1\nnodata abc\n1 2\n", kNoHeader},
    {"header cut short", "ncols 2\nnrows 1\nxllcorner 0\n", kNoHeader},
    {"columns followed by text", "ncols 2x\nnrows 1\n" + rest, kNoHeader},
    {"a table, whose first digits would read as a header",
     "ID,NAME,DISTRICT\n1,Clervaux,1\n2,Diekirch,1\n3,Redange,1\n4,Vianden,1\n5,Wiltz,1\n6,Echternach,2\n"
     "7,Remich,2\n8,Capellen,3\n9,Esch,3\n10,Luxembourg,3\n11,Mersch,3\n12,Grevenmacher,2\n",
     kNoHeader},
  };
  TempFolder folder;
  // The path takes the place of %1 in the message.
  quasko::SetFileMessageText("Unable to read %1.");
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::string path = folder / (c.text.empty() ? "missing.asc" : "bad.asc");
    if (!c.text.empty())
      WriteAll(path, c.text);
    RecordingReporter reporter;
    auto kept = std::make_unique<DenseGrid<float>>(1, 1, 0.0f);
    // Only the address is compared: it shows that the caller's grid was not replaced by a new one.
    const Grid<float>* before = kept.get();
    std::unique_ptr<Grid<float>> grid = std::move(kept);
    EXPECT_FALSE(quasko::ReadAsciiFloatGrid(path, grid, quasko::kDenseGrid));
    EXPECT_EQ(grid.get(), before);
    // Comparing the whole list also proves that the failure is reported once, not twice.
    EXPECT_EQ(reporter.messages, std::vector<std::string>{"Unable to read " + path + "."});

    // Asked for, the reason comes back instead of the report.
    RecordingReporter silent;
    std::string failure;
    EXPECT_FALSE(quasko::ReadAsciiFloatGrid(path, grid, quasko::kDenseGrid, &failure));
    EXPECT_EQ(grid.get(), before);
    EXPECT_TRUE(silent.messages.empty());
    // A search, because the cases give only a part of the reason.
    EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
  }
  quasko::SetFileMessageText("Cannot open the file %1");
  std::unique_ptr<Grid<float>> grid;
  // Kind 2 is neither dense nor sparse and throws, while an unreadable file returns false. The
  // file does not exist either, so the kind must be checked before a missing file is reported.
  EXPECT_THROW(quasko::ReadAsciiFloatGrid(folder / "x.asc", grid, 2), quasko::UnknownGridTypeException);
}

TEST(AsciiGrid, WhatIsNoRegularFileIsRefusedWithoutBlockingOrGrowing)
{
  TempFolder folder;
  const std::string pipe = folder / "pipe.asc";
  // Nothing ever opens the writing end, and an ordinary open for reading waits until something
  // does.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  quasko::SetFileMessageText("Unable to read %1.");
  // /dev/zero has no end and holds no separators, so neither the file nor its first token would
  // ever finish.
  for (const std::string& path : {pipe, std::string("/dev/zero")})
  {
    SCOPED_TRACE(path);
    RecordingReporter reporter;
    std::unique_ptr<Grid<float>> grid;
    // A pipe blocked the open for good; /dev/zero grew one token to gigabytes.
    EXPECT_FALSE(quasko::ReadAsciiFloatGrid(path, grid, quasko::kDenseGrid));
    EXPECT_EQ(reporter.messages, std::vector<std::string>{"Unable to read " + path + "."});
  }
  quasko::SetFileMessageText("Cannot open the file %1");
}

// Every cell of the body takes at least one character and one separator, so
// a file smaller than two bytes per cell cannot hold what its header asks
// for: a damaged header must not make the reader allocate and fill a grid
// of that size. Files with a few cells missing at the end still read.
TEST(AsciiGrid, HeaderAskingForMoreCellsThanTheFileCanHoldIsRefused)
{
  // Ends with the first cell value. The cases add only blanks, so the file size changes while the
  // contents stay the same.
  const std::string header = "ncols 50\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n1";
  struct Case
  {
    const char* name;
    std::string text;
    bool read;
  };
  // Fifty cells need 100 bytes, and the size of the whole file counts, header included. The header
  // text takes 72 bytes, so 28 blanks just pass and 27 do not. Nine million cells would need 18
  // million bytes.
  const std::vector<Case> cases = {
    {"two bytes per cell", header + std::string(100 - header.size(), ' '), true},
    {"one byte less", header + std::string(99 - header.size(), ' '), false},
    {"nine million cells, three values",
     "ncols 3000\nnrows 3000\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n1 2 3\n", false},
  };
  TempFolder folder;
  const std::string path = folder / "g.asc";
  for (const Case& c : cases)
  {
    for (int kind : {quasko::kDenseGrid, quasko::kSparseGrid})
    {
      SCOPED_TRACE(testing::Message() << c.name << ", kind " << kind);
      WriteAll(path, c.text);
      RecordingReporter reporter;
      std::unique_ptr<Grid<float>> grid;
      EXPECT_EQ(quasko::ReadAsciiFloatGrid(path, grid, kind), c.read);
      // A refused file gives one message, a file that reads gives none.
      EXPECT_EQ(reporter.messages.size(), c.read ? 0u : 1u);
      // The pointer starts out null and must stay so after a refusal.
      EXPECT_EQ(grid != nullptr, c.read);
    }
    SCOPED_TRACE(c.name);
    RecordingReporter reporter;
    std::unique_ptr<Grid<short>> shorts;
    // The reader for short cells must apply the same limit.
    EXPECT_EQ(quasko::ReadAsciiShortGrid(path, shorts), c.read);
  }
}

// In a child process whose address space is limited, so that the dense grid
// the header asks for (6.4 GB) cannot be allocated: true when the reader
// reports the file and keeps the caller's grid.
bool ReadWithLimitedMemory(const std::string& path)
{
  rlimit limit{};
  // Two GiB of address space, well under the 6.4 GB the grid needs. The hard limit is lowered too,
  // so an ordinary process cannot raise it again; this may therefore run only in a child process.
  limit.rlim_cur = limit.rlim_max = rlim_t(1) << 31;
  setrlimit(RLIMIT_AS, &limit);
  RecordingReporter reporter;
  auto kept = std::make_unique<DenseGrid<float>>(1, 1, 0.0f);
  const Grid<float>* before = kept.get();
  std::unique_ptr<Grid<float>> grid = std::move(kept);
  const bool read = quasko::ReadAsciiFloatGrid(path, grid, quasko::kDenseGrid);
  // All three must hold: the read fails, the old grid is still there and one message was given.
  return !read && grid.get() == before && reporter.messages.size() == 1;
}

// The file is stretched to 3.2 GB, two bytes for each of the 1600 million cells, so the check on
// its size lets it through. The child passes its result back as its exit code, 0 for a failure
// that was reported.
TEST(AsciiGrid, HeaderAskingForMoreMemoryThanThereIsIsReported)
{
  // AddressSanitizer reserves a very large address range for itself, which does not go together
  // with such a limit.
  TULMOR_SKIP_UNDER_ADDRESS_SANITIZER("it needs more address space than the limit leaves");
  TempFolder folder;
  const std::string path = folder / "huge.asc";
  WriteAll(path, "ncols 40000\nnrows 40000\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
                 "NODATA_value -9999\n1 2 3\n");
  // Large enough to hold the body (a hole on disk), so that it is the
  // allocation that fails.
  std::filesystem::resize_file(path, 2ull * 40000 * 40000);
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The child runs this body again with a folder of its own, and _Exit
  // skips destructors: it removes that folder before leaving.
  EXPECT_EXIT(
    {
      const bool reported = ReadWithLimitedMemory(path);
      folder.Remove();
      std::_Exit(reported ? 0 : 1);
    },
    ::testing::ExitedWithCode(0), "");
}

TEST(AsciiGrid, WriteThatCannotCreateItsFileReportsFailure)
{
  TempFolder folder;
  RecordingReporter reporter;
  // The parent folders do not exist, so creating the file fails.
  const std::string path = folder / "no/such/folder/g.asc";
  EXPECT_FALSE(quasko::WriteAsciiGrid(DenseGrid<float>(1, 1, 0.0f), path, 0, 0, 1));
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_NE(reporter.messages[0].find(path), std::string::npos);
  // /dev/full can be opened, but writing to it fails as on a full disk. The failure therefore has
  // to be noticed while writing; the grid makes about 90000 characters, more than a usual stream
  // buffer holds.
  EXPECT_FALSE(quasko::WriteAsciiGrid(DenseGrid<float>(100, 100, 0.0f), "/dev/full", 0, 0, 1));
}

TEST(ReadToken, SplitsOnBlanksAndLineEndsAndTurnsCommasIntoPoints)
{
  // Holds leading blanks, a tab, CR LF, empty lines and a last token without a line end.
  std::istringstream in("  ncols\t3\r\n1,5\r\n\n  x,y");
  std::vector<std::string> tokens;
  std::string token;
  // The end of the input comes as an empty token with a result of true, so the loop needs the
  // second condition to stop.
  while (quasko::ReadToken(in, token) && !token.empty())
    tokens.push_back(token);
  EXPECT_EQ(tokens, (std::vector<std::string>{"ncols", "3", "1.5", "x.y"}));
  EXPECT_TRUE(quasko::ReadToken(in, token));
  EXPECT_EQ(token, "");
}

} // namespace

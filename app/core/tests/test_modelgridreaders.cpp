// The readers that hand model grids to the layer viewer: a copy of a model
// grid, one result file summed over a tree of output folders, and that sum
// as the mean per region.

#include "app/core/modelgridreaders.h"

#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridfile.h"
#include "modelcore/sparsegrid.h"
#include "platform/messageservice.h"
#include "testsupport/guardedpipe.h"
#include "testsupport/studyareascopes.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr float N = -9999.0f; // the no-data value of the model grids
const std::string kFile = "27_netEmission.bin";

// A model grid of the rows, cells equal to nodata having no data.
template <class T>
std::unique_ptr<quasko::Grid<T>> ModelGrid(const std::vector<std::vector<T>>& rows, T nodata, bool sparse)
{
  const int columns = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  std::unique_ptr<quasko::Grid<T>> grid;
  if (sparse)
    grid = std::make_unique<quasko::SparseGrid<T>>(static_cast<int>(rows.size()), columns, nodata);
  else
    grid = std::make_unique<quasko::DenseGrid<T>>(static_cast<int>(rows.size()), columns, nodata);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < columns; ++c)
      if (rows[r][c] != nodata)
        grid->Set({r, c}, rows[r][c]);
  return grid;
}

// Writes a result file of the rows into the folder (made when missing).
void WriteResult(const std::string& folder, const std::vector<std::vector<float>>& rows, bool sparse = false,
                 const std::string& name = kFile)
{
  fs::create_directories(folder);
  quasko::WriteGridFile(folder + "/" + name, *ModelGrid(rows, N, sparse));
}

template <class T>
std::vector<std::vector<T>> Cells(const GvGridBase* grid)
{
  return dynamic_cast<const GvGrid<T>&>(*grid).m_Rows;
}

// The study area of the tests: 2 rows by 3 columns of 10 m from (100, 200).
const StudyAreaExtent kArea{2, 3, 100.0, 200.0, 10.0};

class ModelGridReaders : public ::testing::Test
{
protected:
  // Reads through the reader as a layer does; the grid stays the reader's.
  static bool Read(GvDataReaderGrid& reader, GvGridBase*& grid) { return reader.CreateData(grid, 0); }

  TempFolder m_Folder;
  ScopedStudyArea m_Area{kArea};
  ArdentaLib::RecordingMessageService m_Messages;
  ArdentaLib::ScopedMessageService m_Scope{m_Messages};
};
} // namespace

TEST_F(ModelGridReaders, ACopyTakesTheModelGridsCellsAndNoDataAndLiesInTheStudyArea)
{
  const auto floats = ModelGrid<float>({{1.5f, N, 3}, {N, 5, 6}}, N, false);
  DataReaderFromQuaskoGrid<float> floatReader(floats.get());
  GvGridBase* grid = nullptr;
  ASSERT_TRUE(Read(floatReader, grid));
  EXPECT_EQ(Cells<float>(grid), (std::vector<std::vector<float>>{{1.5f, N, 3}, {N, 5, 6}}));
  EXPECT_TRUE(grid->HasNoData());
  EXPECT_EQ(grid->GetNoDataValue(), N);
  EXPECT_EQ(grid->m_Xll, 100.0);
  EXPECT_EQ(grid->m_Yll, 200.0);
  EXPECT_EQ(grid->m_CellSize, 10.0);
  EXPECT_EQ(grid->m_WorldRows, 2);

  // A sparse region grid of ints, as the region borders read one.
  const auto ints = ModelGrid<int>({{7, -1, 7}, {8, 8, -1}}, -1, true);
  DataReaderFromQuaskoGrid<int> intReader(ints.get());
  ASSERT_TRUE(Read(intReader, grid));
  EXPECT_EQ(Cells<int>(grid), (std::vector<std::vector<int>>{{7, -1, 7}, {8, 8, -1}}));
  EXPECT_EQ(grid->GetNoDataValue(), -1.0);

  const auto empty = ModelGrid<float>({}, N, false);
  DataReaderFromQuaskoGrid<float> emptyReader(empty.get());
  ASSERT_TRUE(Read(emptyReader, grid)) << "a grid of 0 rows reads";
  EXPECT_EQ(grid->GetRows(), 0);

  // A reader given its grid keeps it until it is read.
  auto kept = ModelGrid<float>({{4, N}}, N, false);
  DataReaderFromQuaskoGrid<float> copyReader(std::unique_ptr<const quasko::Grid<float>>(kept.release()));
  ASSERT_TRUE(Read(copyReader, grid));
  EXPECT_EQ(Cells<float>(grid), (std::vector<std::vector<float>>{{4, N}}));

  DataReaderFromQuaskoGrid<float> none(nullptr);
  EXPECT_FALSE(Read(none, grid));
  EXPECT_EQ(m_Messages.Count(), 0u);
}

// The layer's cells are its own once it has read them: the reader holds
// nothing of the model grid after the read (not the grid its owner may free,
// nor a copy of it), and does not read it again. A grid of millions of
// cells, copied by several threads, comes out cell for cell.
TEST_F(ModelGridReaders, AModelGridIsReadOnceAndNothingOfItIsKept)
{
  constexpr int kRows = 1100;
  constexpr int kColumns = 1000;
  auto large = std::make_unique<quasko::DenseGrid<float>>(kRows, kColumns, N);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      if ((r + c) % 5 != 0)
        large->Set({r, c}, static_cast<float>(r * kColumns + c));
  const struct
  {
    const char* what;
    std::unique_ptr<DataReaderFromQuaskoGrid<float>> reader;
  } cases[] = {
    {"a grid its owner keeps", std::make_unique<DataReaderFromQuaskoGrid<float>>(large.get())},
    {"a grid given to the reader",
     std::make_unique<DataReaderFromQuaskoGrid<float>>(
       std::unique_ptr<const quasko::Grid<float>>(ModelGrid<float>({{1, N, 3}, {4, 5, N}}, N, false).release()))},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    GvGridBase* grid = nullptr;
    ASSERT_TRUE(Read(*c.reader, grid));
    EXPECT_EQ(c.reader->GetModelGrid(), nullptr) << "the reader still holds a model grid";
    GvGridBase* again = nullptr;
    EXPECT_FALSE(Read(*c.reader, again)) << "read a second time";
  }

  GvGridBase* grid = nullptr;
  DataReaderFromQuaskoGrid<float> reader(large.get());
  ASSERT_TRUE(Read(reader, grid));
  const std::vector<std::vector<float>> cells = Cells<float>(grid);
  ASSERT_EQ(cells.size(), static_cast<std::size_t>(kRows));
  long same = 0;
  for (int r = 0; r < kRows; ++r)
  {
    ASSERT_EQ(cells[r].size(), static_cast<std::size_t>(kColumns)) << r;
    for (int c = 0; c < kColumns; ++c)
      same += cells[r][c] == large->Get({r, c}) ? 1 : 0;
  }
  EXPECT_EQ(same, static_cast<long>(kRows) * kColumns);
  EXPECT_EQ(grid->GetNoDataValue(), N);
}

TEST_F(ModelGridReaders, TheSumTakesEachFolderOnceWhereverTheFileLiesAndNoLinkedFolder)
{
  // sector/ holds the file itself: its subfolders' copies are already in it.
  WriteResult(m_Folder / "tree/sector", {{1, 1, N}, {1, N, N}});
  WriteResult(m_Folder / "tree/sector/source", {{100, 100, 100}, {100, 100, 100}});
  // Deeper in another branch, sparse; a branch without the file adds nothing.
  WriteResult(m_Folder / "tree/other/deep/source", {{10, N, N}, {N, 10, N}}, true);
  fs::create_directories(m_Folder / "tree/empty/nothing");
  // A linked folder is not searched.
  WriteResult(m_Folder / "elsewhere/source", {{1000, 1000, 1000}, {1000, 1000, 1000}});
  fs::create_directory_symlink(m_Folder / "elsewhere", m_Folder / "tree/link");
  // A second listed folder holding the file; a missing one is skipped.
  WriteResult(m_Folder / "second", {{N, 2, N}, {2, N, N}});

  DataReaderFromQuaskoGridFolderList<float> reader({m_Folder / "tree", m_Folder / "missing", m_Folder / "second"},
                                                   kFile);
  GvGridBase* grid = nullptr;
  ASSERT_TRUE(Read(reader, grid)) << m_Messages.Last().text;
  EXPECT_EQ(Cells<float>(grid), (std::vector<std::vector<float>>{{11, 3, -1}, {3, 10, -1}}))
    << "cells without data anywhere are -1";
  EXPECT_EQ(grid->GetNoDataValue(), -1.0);
  EXPECT_EQ(grid->m_Xll, 100.0);
  EXPECT_EQ(grid->m_WorldRows, 2);
  EXPECT_EQ(m_Messages.Count(), 0u);
}

TEST_F(ModelGridReaders, TheSumFailsWithoutAFileAndSaysWhyOnlyForAFailureThatIsNoReadError)
{
  WriteResult(m_Folder / "ok", {{1, 2, 3}, {4, 5, 6}});
  m_Folder.Write("broken/" + kFile, "not a grid file");
  WriteResult(m_Folder / "wide", {{1, 2, 3, 4}, {5, 6, 7, 8}});
  fs::create_directories(m_Folder / "nofile/below");

  const struct
  {
    const char* name;
    std::vector<std::string> folders;
    bool messaged;
  } cases[] = {
    {"no folders", {}, false},
    {"folders without the file", {m_Folder / "nofile", m_Folder / "missing"}, false},
    {"an unreadable file", {m_Folder / "ok", m_Folder / "broken"}, false},
    {"a file of another size than the study area", {m_Folder / "ok", m_Folder / "wide"}, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Messages.Clear();
    DataReaderFromQuaskoGridFolderList<float> reader(c.folders, kFile);
    GvGridBase* grid = nullptr;
    EXPECT_FALSE(Read(reader, grid));
    EXPECT_EQ(m_Messages.Count(), c.messaged ? 1u : 0u) << m_Messages.Last().text;
  }
}

TEST_F(ModelGridReaders, TheChoroplethGivesEachRegionItsMeanPerCellAddedInDouble)
{
  // Region 1: one cell of 1e8 and seven of 1 (a float sum would lose every
  // 1); region 2 has no data at all; the last cells lie in no region.
  ScopedStudyArea area{StudyAreaExtent{3, 4, 0, 0, 1}};
  WriteResult(m_Folder / "run", {{1e8f, 1, 1, 1}, {1, 1, 1, 1}, {N, N, N, N}});
  const auto regions = ModelGrid<int>({{1, 1, 1, 1}, {1, 1, 1, 1}, {2, 2, 0, 0}}, 0, false);
  DataReaderFromQuaskoGridFolderList<float> sum({m_Folder / "run"}, kFile);

  ChoroplethReaderFromQuaskoGridFolderList<float, int> reader(sum, regions.get());
  EXPECT_EQ(reader.GetFolders(), sum.GetFolders());
  EXPECT_EQ(reader.GetFileName(), kFile);
  GvGridBase* grid = nullptr;
  ASSERT_TRUE(Read(reader, grid)) << m_Messages.Last().text;
  const float mean = static_cast<float>(100000007.0 / 8);
  EXPECT_EQ(Cells<float>(grid),
            (std::vector<std::vector<float>>{{mean, mean, mean, mean}, {mean, mean, mean, mean}, {0, 0, -1, -1}}));

  ChoroplethReaderFromQuaskoGridFolderList<float, int> withoutRegions(sum, nullptr);
  ASSERT_TRUE(Read(withoutRegions, grid));
  EXPECT_EQ(Cells<float>(grid), (std::vector<std::vector<float>>(3, std::vector<float>(4, -1))));

  ChoroplethReaderFromQuaskoGridFolderList<float, int> nothingFound(
    DataReaderFromQuaskoGridFolderList<float>({m_Folder / "none"}, kFile), regions.get());
  EXPECT_FALSE(Read(nothingFound, grid));
}

namespace
{
// The sum of the files as one thread adds them, cell by cell in file order:
// the first file's no-data value marks cells without data so far.
std::vector<std::vector<float>> SumInOrder(const std::vector<std::unique_ptr<quasko::Grid<float>>>& grids)
{
  const quasko::Grid<float>& first = *grids.front();
  std::vector<std::vector<float>> sum(first.Rows(), std::vector<float>(first.Columns(), first.NoData()));
  for (const auto& grid : grids)
    for (int r = 0; r < grid->Rows(); ++r)
      for (int c = 0; c < grid->Columns(); ++c)
      {
        const float v = grid->Get({r, c});
        if (v != grid->NoData())
          sum[r][c] = sum[r][c] == first.NoData() ? v : sum[r][c] + v;
      }
  return sum;
}
} // namespace

// Threads share the rows, each adding every file in order into its own: any
// number of them gives the one-thread sum bit for bit. The values are such
// that another order of adding changes them (1e8 + 1 - 1e8 is 0 in float);
// row counts are odd, files dense and sparse with two no-data values, the
// stretches of a sparse file of every length up to 20 with signed zeros, and
// the larger area takes several reads per share.
TEST_F(ModelGridReaders, TheSumOnSeveralThreadsIsTheSumOfOneBitForBit)
{
  for (const auto& [rows, columns] : {std::pair{7, 5}, std::pair{301, 997}})
  {
    SCOPED_TRACE(rows);
    ScopedStudyArea area{StudyAreaExtent{rows, columns, 0, 0, 1}};
    std::vector<std::vector<float>> cells[5];
    for (auto& file : cells)
      file.assign(rows, std::vector<float>(columns));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
      {
        cells[0][r][c] = (r + c) % 4 == 0 ? N : 1e8f + static_cast<float>(r);
        cells[1][r][c] = c % 3 == 0 ? 1.0f : N;
        cells[2][r][c] = r % 2 == 0 ? 0.25f * static_cast<float>(c % 5) : -1.0f;
        cells[3][r][c] = (r * c) % 5 == 1 ? -1e8f : N;
        // Stretches of 1 to 20 cells, with signed zeros.
        cells[4][r][c] = (c / (r % 20 + 1)) % 2 == 0 ? ((r + c) % 3 == 0 ? -0.0f : 0.5f) : N;
      }
    std::vector<std::unique_ptr<quasko::Grid<float>>> grids;
    std::vector<std::string> files;
    for (int k = 0; k < 5; ++k)
    {
      grids.push_back(ModelGrid(cells[k], k == 2 ? -1.0f : N, k % 2 == 1 || k == 4));
      files.push_back(m_Folder / ("run" + std::to_string(rows) + "_" + std::to_string(k) + ".bin"));
      quasko::WriteGridFile(files.back(), *grids.back());
    }
    const std::vector<std::vector<float>> expected = SumInOrder(grids);
    for (int threads : {1, 2, 3})
    {
      SCOPED_TRACE(threads);
      std::vector<std::vector<float>> sum;
      float noData = 0;
      SumResultFiles(files, sum, noData, threads);
      EXPECT_EQ(noData, N);
      // Bit for bit: -0 and +0 differ.
      ASSERT_EQ(sum.size(), expected.size());
      for (std::size_t r = 0; r < sum.size(); ++r)
        ASSERT_EQ(0, std::memcmp(sum[r].data(), expected[r].data(), expected[r].size() * sizeof(float))) << "row " << r;
    }
  }
}

// However the rows are shared, the failure is that of the earliest file
// that fails, as one thread reading the files in turn meets it: damage in
// the last row of a sparse file is seen only by the thread of the last
// rows, while a thread of the first rows goes on to a later file.
TEST_F(ModelGridReaders, TheSumFailsAtTheEarliestFailingFileOnAnyNumberOfThreads)
{
  ScopedStudyArea area{StudyAreaExtent{7, 5, 0, 0, 1}};
  const std::vector<std::vector<float>> full(7, std::vector<float>(5, 2.0f));
  WriteResult(m_Folder / "ok", full);
  WriteResult(m_Folder / "wide", std::vector<std::vector<float>>(7, std::vector<float>(6, 1.0f)));
  // The element tags of the first and of the last stored cell, broken.
  const auto damaged = [&](const std::string& folder, bool late) {
    WriteResult(m_Folder / folder, full, true);
    const std::string path = m_Folder / (folder + "/" + kFile);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(late ? static_cast<std::streamoff>(fs::file_size(path)) - 16 : 20 + 4 + 12);
    file.write("\0\0\0\0", 4);
    return path;
  };
  const std::string early = damaged("early", false), late = damaged("late", true);
  const std::string ok = m_Folder / ("ok/" + kFile), wide = m_Folder / ("wide/" + kFile);

  const struct
  {
    const char* name;
    std::vector<std::string> files;
    std::string failing; // empty: InvalidSizeException
  } cases[] = {
    {"damage late, then another size", {ok, late, wide}, late},
    {"another size, then damage late", {ok, wide, late}, ""},
    {"damage early, then late", {ok, early, late}, early},
    {"damage late, then early", {ok, late, early}, late},
    {"the first file damaged late", {late, ok, early}, late},
    {"the first file of another size", {wide, late}, ""},
  };
  for (const auto& c : cases)
    for (int threads : {1, 2, 3})
    {
      SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
      std::vector<std::vector<float>> sum;
      float noData = 0;
      try
      {
        SumResultFiles(c.files, sum, noData, threads);
        ADD_FAILURE() << "no failure";
      }
      catch (const quasko::IOException& e)
      {
        EXPECT_EQ(e.File(), c.failing);
      }
      catch (const quasko::InvalidSizeException&)
      {
        EXPECT_EQ(c.failing, "");
      }
    }
}

TEST(AsciiGridPlace, TheHeaderPlacesTheGridAndOnlyARegularFileIsRead)
{
  TempFolder folder;
  const std::string header = "ncols 2\nnrows 1\nxllcorner 10.5\nyllcorner -3\ncellsize 25\nNODATA_value -9999\n1 2\n";
  double xll = 0, yll = 0, cellSize = 0;
  ASSERT_TRUE(ReadAsciiGridPlace(folder.Write("grid.asc", header), xll, yll, cellSize));
  EXPECT_EQ(xll, 10.5);
  EXPECT_EQ(yll, -3);
  EXPECT_EQ(cellSize, 25);
  // A comma is the decimal point, as for the grid reader.
  ASSERT_TRUE(ReadAsciiGridPlace(
    folder.Write("comma.asc", "ncols 2\nnrows 1\nxllcorner 10,5\nyllcorner +2,25\ncellsize 0,5\nNODATA_value -9\n"),
    xll, yll, cellSize));
  EXPECT_EQ(xll, 10.5);
  EXPECT_EQ(yll, 2.25);
  EXPECT_EQ(cellSize, 0.5);

  // A named pipe blocked the open for good; /dev/null stands for the
  // devices (/dev/zero grew one token without end); a token longer than any
  // number is no header's.
  const GuardedPipe pipe(folder / "pipe.asc");
  for (const std::string& path :
       {pipe.Path(), std::string("/dev/null"), folder.Write("long.asc", std::string(1 << 20, '7')),
        folder.Write("short.asc", "ncols 2\nnrows 1\nxllcorner 10.5\n"), folder / "missing.asc",
        // Numbers that are not whole tokens or not finite place no grid.
        folder.Write("tail.asc", "ncols 2\nnrows 1\nxllcorner 10.5m\nyllcorner 0\ncellsize 1\nNODATA_value -9\n"),
        folder.Write("nan.asc", "ncols 2\nnrows 1\nxllcorner nan\nyllcorner 0\ncellsize 1\nNODATA_value -9\n"),
        folder.Write("inf.asc", "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize inf\nNODATA_value -9\n")})
  {
    SCOPED_TRACE(path);
    EXPECT_FALSE(ReadAsciiGridPlace(path, xll, yll, cellSize));
  }
  EXPECT_FALSE(pipe.Waited());
}

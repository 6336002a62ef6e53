// Sums per zone over many value grids: the lane sums of cell arrays, the zone
// index against ZonalSums for every kind of zone and value grid, and grid
// files read a piece at a time.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "gridtesting.h"
#include "modelcore/cellarrays.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/gridfile.h"
#include "modelcore/zoneindex.h"

using quasko_test::MakeGrid;

namespace
{

const int kKinds[] = {quasko::kDenseGrid, quasko::kSparseGrid};

TEST(CellArrays, SumCountsEveryCellButNodataAtAnyLength)
{
  std::mt19937 random(4);
  std::vector<float> cells(41);
  for (float& cell : cells)
    cell = random() % 3 == 0 ? -9999.0f : static_cast<float>(random() % 1000) / 8;
  for (std::size_t count = 0; count <= cells.size(); ++count)
  {
    double expected = 0;
    for (std::size_t i = 0; i < count; ++i)
      if (cells[i] != -9999.0f)
        expected += cells[i];
    EXPECT_EQ(quasko::SumCells(cells.data(), count, -9999.0f), expected) << count << " cells";
  }
  // Lanes carry a total over several runs.
  double lanes[quasko::kSumLanes] = {};
  quasko::AddCellsToLanes(cells.data(), 13, -9999.0f, lanes);
  quasko::AddCellsToLanes(cells.data() + 13, 28, -9999.0f, lanes);
  EXPECT_EQ(quasko::SumLanes(lanes), quasko::SumCells(cells.data(), 41, -9999.0f));
  // NaN is data, also where nodata is NaN.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  cells[40] = nan;
  EXPECT_TRUE(std::isnan(quasko::SumCells(cells.data(), 41, -9999.0f)));
  EXPECT_TRUE(std::isnan(quasko::SumCells(cells.data(), 41, nan)));
}

TEST(ZoneIndex, SameSumsAsZonalSumsForGridsAndFiles)
{
  quasko_test::TempFolder folder;
  std::mt19937 random(9);
  const int rows = 37, columns = 53;
  std::vector<int> zoneCells;
  std::vector<float> valueCells;
  // Runs of zones along rows, with holes (nodata 0) and unlisted zones, of
  // lengths around the eight cells that the index compares at a time.
  const int runLengths[] = {7, 1, 8, 9, 23, 40, 16, 3};
  for (int run = 0; static_cast<int>(zoneCells.size()) < rows * columns; ++run)
    for (int k = 0; k < runLengths[run % 8] && static_cast<int>(zoneCells.size()) < rows * columns; ++k)
      zoneCells.push_back(run % 6);
  for (int i = 0; i < rows * columns; ++i)
    valueCells.push_back(random() % 4 == 0 ? -1.0f : static_cast<float>(random() % 100));
  const std::vector<int> ids = {3, 1, 0, 3, 42, 5};
  for (int zoneKind : kKinds)
  {
    for (int valueKind : kKinds)
    {
      SCOPED_TRACE(testing::Message() << "zones " << zoneKind << ", values " << valueKind);
      const auto zones = MakeGrid<int>(zoneKind, rows, columns, 0, zoneCells);
      const auto values = MakeGrid<float>(valueKind, rows, columns, -1.0f, valueCells);
      const auto expected = quasko::ZonalSums(*values, *zones, ids);
      const quasko::ZoneIndex index(*zones, ids);

      const std::string path = folder / "values.bin";
      quasko::WriteGridFile(path, *values);
      quasko::GridFileCells file(path);
      for (const auto& sums : {index.Sums(*values), index.Sums(file)})
      {
        ASSERT_EQ(sums.size(), ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i)
          EXPECT_EQ(sums[i], expected.at(ids[i])) << "id " << ids[i];
      }
    }
  }
  const quasko::ZoneIndex index(*MakeGrid<int>(quasko::kDenseGrid, 2, 2, 0, {1, 1, 1, 1}), {1});
  EXPECT_THROW(index.Sums(quasko::DenseGrid<float>(2, 3, 0.0f)), quasko::InvalidSizeException);
}

TEST(GridFileCells, PiecesCoverTheFileInRowMajorOrder)
{
  quasko_test::TempFolder folder;
  // Larger than the reader's buffer, so the cells come in several pieces.
  const int rows = 300, columns = 301;
  std::vector<float> cells;
  for (int i = 0; i < rows * columns; ++i)
    cells.push_back(i % 5 == 0 ? -9999.0f : static_cast<float>(i));
  for (int kind : kKinds)
  {
    SCOPED_TRACE(kind);
    const std::string path = folder / "grid.bin";
    quasko::WriteGridFile(path, *MakeGrid<float>(kind, rows, columns, -9999.0f, cells));
    quasko::GridFileCells file(path);
    EXPECT_EQ(file.Kind(), kind);
    EXPECT_EQ(file.Rows(), rows);
    EXPECT_EQ(file.Columns(), columns);
    EXPECT_EQ(file.NoData(), -9999.0f);
    std::vector<float> read(cells.size(), -9999.0f);
    std::size_t next = 0, pieces = 0;
    file.ForEachPiece([&](std::size_t first, const float* piece, std::size_t count) {
      EXPECT_GE(first, next);
      for (std::size_t i = 0; i < count; ++i)
        read[first + i] = piece[i];
      next = first + count;
      ++pieces;
    });
    EXPECT_EQ(read, cells);
    EXPECT_GT(pieces, 1u);
    EXPECT_THROW(file.ForEachPiece([](std::size_t, const float*, std::size_t) {}), quasko::IOException)
      << "the cells are read once";
  }
  folder.Write("short.bin", std::string("\x3f\x13\0\0\4\0\0\0", 8));
  EXPECT_THROW(quasko::GridFileCells(folder / "short.bin"), quasko::IOException);
  EXPECT_THROW(quasko::GridFileCells(folder / "missing.bin"), quasko::IOException);
}

} // namespace

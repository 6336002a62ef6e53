// Sums per zone over many value grids: the lane sums of cell arrays, the zone
// index against ZonalSums for every kind of zone and value grid, and grid
// files read a piece at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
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

const char* FormName(quasko::SumForm form)
{
  switch (form)
  {
  case quasko::SumForm::kPortable:
    return "Portable";
  case quasko::SumForm::kAvx2:
    return "Avx2";
  case quasko::SumForm::kAvx512:
    return "Avx512";
  }
  return "?";
}

} // namespace

namespace quasko
{
// Test names and messages name the form.
void PrintTo(SumForm form, std::ostream* out)
{
  *out << FormName(form);
}
} // namespace quasko

namespace
{

// The lane sums in each vector form, forced while a test runs, as the
// processor would otherwise always take its widest. A form the processor
// lacks is skipped: the sums would run a wider one in its place.
class CellArrays : public testing::TestWithParam<quasko::SumForm>
{
protected:
  void SetUp() override
  {
    if (GetParam() > quasko::WidestSumForm())
      GTEST_SKIP() << "the processor has no " << FormName(GetParam()) << " form of the sums";
    form_.emplace(GetParam());
    ASSERT_EQ(form_->Form(), GetParam());
  }

  std::optional<quasko::ScopedSumForm> form_;
};

INSTANTIATE_TEST_SUITE_P(SumForms, CellArrays,
                         testing::Values(quasko::SumForm::kPortable, quasko::SumForm::kAvx2, quasko::SumForm::kAvx512),
                         [](const testing::TestParamInfo<quasko::SumForm>& info) { return FormName(info.param); });

TEST_P(CellArrays, SumCountsEveryCellButNodataAtAnyLength)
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
  // NaN is data, also where nodata is NaN, in the vector steps and in the
  // last cells of a run alike.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (std::size_t at : {0u, 17u, 40u})
  {
    std::vector<float> withNan = cells;
    withNan[at] = nan;
    EXPECT_TRUE(std::isnan(quasko::SumCells(withNan.data(), 41, -9999.0f))) << "NaN at " << at;
    EXPECT_TRUE(std::isnan(quasko::SumCells(withNan.data(), 41, nan))) << "NaN at " << at;
  }
}

// Each form adds every cell of a run into one fixed lane in one fixed order,
// so that its totals come out the same bit for bit every time. The portable
// form adds cell i into lane i % 4, cell after cell. The AVX2 and AVX-512
// forms agree with each other, so that totals are the same whichever of
// them the processor has: cells 16k + j of a run go into partial sums low
// (j < 4, starting at the lanes), high, low2 and high2 (j in 4..7, 8..11,
// 12..15), eight cells left into low and high, the last few into low2 and
// high2, and the lanes become (low + high) + (low2 + high2). Values of very
// different size make any other order show.
void AddRunInLaneOrder(quasko::SumForm form, const float* cells, std::size_t count, float nodata, double* lanes)
{
  const auto kept = [&](std::size_t i) { return i < count && cells[i] != nodata ? double(cells[i]) : 0.0; };
  if (form == quasko::SumForm::kPortable)
  {
    for (std::size_t i = 0; i < count; ++i)
      lanes[i % 4] += kept(i);
    return;
  }
  double low[4], high[4] = {}, low2[4] = {}, high2[4] = {};
  std::copy(lanes, lanes + 4, low);
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16)
    for (int j = 0; j < 4; ++j)
    {
      low[j] += kept(i + j);
      high[j] += kept(i + 4 + j);
      low2[j] += kept(i + 8 + j);
      high2[j] += kept(i + 12 + j);
    }
  if (i + 8 <= count)
  {
    for (int j = 0; j < 4; ++j)
    {
      low[j] += kept(i + j);
      high[j] += kept(i + 4 + j);
    }
    i += 8;
  }
  if (i < count)
    for (int j = 0; j < 4; ++j)
    {
      low2[j] += kept(i + j);
      high2[j] += kept(i + 4 + j);
    }
  for (int j = 0; j < 4; ++j)
    lanes[j] = (low[j] + high[j]) + (low2[j] + high2[j]);
}

std::vector<float> CellsOfVerySizes(std::size_t count, unsigned seed)
{
  std::mt19937 random(seed);
  const float values[] = {1e8f, 1.0f, -1e8f, 0.1f, 3e-5f, -9999.0f, 7e12f, -0.0f};
  std::vector<float> cells(count);
  for (float& cell : cells)
    cell = values[random() % 8] * static_cast<float>(random() % 9 + 1);
  return cells;
}

TEST_P(CellArrays, LanesTakeEveryCellInTheSamePlace)
{
  const std::vector<float> cells = CellsOfVerySizes(77, 5);
  for (std::size_t count = 0; count <= cells.size(); ++count)
  {
    double lanes[quasko::kSumLanes] = {0.5, -1e9, 3.0, 1e-7};
    double expected[quasko::kSumLanes] = {0.5, -1e9, 3.0, 1e-7};
    AddRunInLaneOrder(GetParam(), cells.data(), count, -9999.0f, expected);
    quasko::AddCellsToLanes(cells.data(), count, -9999.0f, lanes);
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(lanes[j], expected[j]) << count << " cells, lane " << j;
  }
}

// Many runs in one call, as the zone index hands over a piece of a file: each
// run goes into its zone's lanes as it would alone, in the order of the runs,
// whatever their lengths, gaps and zones (a zone twice in a row included).
TEST_P(CellArrays, RunsGoIntoTheirZonesLanesInTheirOrder)
{
  const std::size_t first = 1000; // the table's index of cells[0]
  const std::vector<float> cells = CellsOfVerySizes(6000, 6);
  std::mt19937 random(7);
  const std::size_t zones = 5;
  std::vector<quasko::CellRun> runs;
  for (std::size_t at = first;;)
  {
    const std::size_t length = random() % 4 == 0 ? random() % 300 : random() % 40;
    if (at + length > first + cells.size())
      break;
    const std::size_t zone = random() % 3 == 0 && !runs.empty() ? runs.back().zone : random() % zones;
    runs.push_back(quasko::CellRun{at, length, zone});
    at += length + random() % 3;
  }
  ASSERT_GT(runs.size(), 80u);
  std::vector<double> expected(zones * quasko::kSumLanes);
  for (std::size_t i = 0; i < expected.size(); ++i)
    expected[i] = i % 3 == 0 ? -0.0 : 1e-3 * static_cast<double>(i);
  std::vector<double> lanes = expected;
  for (const quasko::CellRun& run : runs)
    AddRunInLaneOrder(GetParam(), &cells[run.start - first], run.length, -9999.0f,
                      &expected[run.zone * quasko::kSumLanes]);
  quasko::AddRunsToLanes(cells.data(), first, runs.data(), runs.size(), -9999.0f, lanes.data());
  for (std::size_t i = 0; i < lanes.size(); ++i)
    EXPECT_EQ(std::signbit(lanes[i]), std::signbit(expected[i])) << "lane " << i;
  EXPECT_EQ(lanes, expected);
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

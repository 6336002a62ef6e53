#include <gtest/gtest.h>

#include <cmath>

#include "algorithms/dasmap.h"
#include "algorithms/multiresolution.h"
#include "algorithms/quaskoalgorithm.h"
#include "algorithms/studyarea.h"
#include "algorithmtestutil.h"
#include "gridtestutil.h"
#include "modelcore/exceptions.h"

using quasko::Grid;
using Rows = std::vector<std::vector<float>>;
using ShortRows = std::vector<std::vector<short>>;
using IntRows = std::vector<std::vector<int>>;

namespace
{
constexpr float N = -9999.0f;

// A raster of `rows` x `columns` cells all holding `value`.
template <class T>
std::vector<std::vector<T>> Filled(int rows, int columns, T value)
{
  return std::vector<std::vector<T>>(rows, std::vector<T>(columns, value));
}
} // namespace

TEST(ResolutionFactors, RoundedQuotientsAndTooCoarseLandUse)
{
  struct Case
  {
    int fineRows, fineColumns, rows, columns;
    int rowFactor, columnFactor;
  };
  const Case cases[] = {
    {100, 100, 10, 10, 10, 10},     {105, 100, 10, 10, 11, 10}, {95, 1005, 10, 100, 10, 10},
    {3000, 3000, 3000, 3000, 1, 1}, {15, 14, 10, 10, 2, 1},
  };
  for (const Case& c : cases)
  {
    const quasko::ResolutionFactors factors =
      quasko::GetResolutionFactors(c.fineRows, c.fineColumns, c.rows, c.columns);
    EXPECT_EQ(factors.rows, c.rowFactor) << c.fineRows << "/" << c.rows;
    EXPECT_EQ(factors.columns, c.columnFactor) << c.fineColumns << "/" << c.columns;
  }
  // Fewer than half the study area's rows or columns would give a factor of
  // 0 and then a division by zero.
  EXPECT_THROW(quasko::GetResolutionFactors(4, 100, 10, 10), quasko::InvalidSizeException);
  EXPECT_THROW(quasko::GetResolutionFactors(100, 4, 10, 10), quasko::InvalidSizeException);
  EXPECT_THROW(quasko::GetResolutionFactors(10, 10, 0, 10), quasko::InvalidSizeException);
  const auto land = MakeGrid<short>(Filled<short>(4, 4, 1), -1);
  EXPECT_THROW(quasko::AggregateMultiResolution(*land, {1}, {1.0f}, 10, 10, N), quasko::InvalidSizeException);
}

TEST(MultiResolutionSelection, SumsClassWeightsOfTheFineCells)
{
  // Study cells of 2 x 2 fine cells: classes 1, 1, 2, 7 give 2.5 + 2.5 + 1;
  // only class 7 (unlisted) or class 0 leaves the cell nodata.
  const auto land = MakeGrid<short>({{1, 1, 7, 7}, {2, 7, 7, 7}, {0, 0, 2, -1}, {0, 0, -1, -1}}, -1);
  const auto grid = quasko::AggregateMultiResolution(*land, {1, 2}, {2.5f, 1.0f}, 2, 2, N);
  EXPECT_EQ(grid->NoData(), N);
  EXPECT_EQ(GridRows(*grid), (Rows{{6, N}, {N, 1}}));
}

TEST(MultiResolutionSelection, FineCellsBeyondTheStudyAreaAreDropped)
{
  // 7 x 7 fine cells over 3 x 3: factors 2, so fine row 6 and column 6 fall
  // outside and every study cell covers exactly four fine cells.
  const auto land = MakeGrid<short>(Filled<short>(7, 7, 1), -1);
  EXPECT_EQ(GridRows(*quasko::AggregateMultiResolution(*land, {1}, {1.0f}, 3, 3, N)), Filled<float>(3, 3, 4.0f));

  // 11 fine rows over 2: factor 6, the last study row takes fine rows 6 to 10.
  const auto tall = MakeGrid<short>(Filled<short>(11, 1, 1), -1);
  EXPECT_EQ(GridRows(*quasko::AggregateMultiResolution(*tall, {1}, {1.0f}, 2, 1, N)), (Rows{{6}, {5}}));
}

TEST(FixedWeightMultiResolution, SharesZoneValuesByClassWeight)
{
  const auto land = MakeGrid<short>({{1, 2, 1, 1}}, -1);
  const auto zones = MakeGrid<int>({{5, 5, 8, -9999}}, -9999);
  struct Case
  {
    std::vector<float> weights;
    Rows expected;
  };
  const Case cases[] = {
    {{3.0f, 1.0f}, {{7.5f, 2.5f, N, N}}},
    {{0.0f, 0.0f}, {{5.0f, 5.0f, N, N}}},
  };
  for (const Case& c : cases)
  {
    // Zone 8 has no row in the value table: its cell gets nothing.
    const auto grid =
      quasko::AggregateAndSpreadMultiResolution(*land, {1, 2}, *zones, {5}, c.weights, {10.0f}, 1, 4, N);
    EXPECT_EQ(GridRows(*grid), c.expected);
  }
  // Summed into one study cell, the zone's value is kept whole.
  const auto one = quasko::AggregateAndSpreadMultiResolution(*land, {1, 2}, *zones, {5, 8}, {3, 1}, {10, 4}, 1, 2, N);
  EXPECT_EQ(GridRows(*one), (Rows{{10, 4}}));
}

TEST(DasMapMultiResolution, SpreadsLikeDasymetricMappingAndSumsFineCells)
{
  // The one-zone example of dasymetric mapping: A cells 3, B cells 1.
  const auto land = MakeGrid<short>({{10, 10}, {20, 20}}, -1);
  const auto zones = MakeGrid<int>({{1, 1}, {1, 1}}, -9999);
  const auto same = quasko::DasMapMultiResolution(*land, {10, 20}, *zones, {1}, {0.75f, 0.25f}, {8.0f}, 2, 2, N);
  EXPECT_EQ(GridRows(*same), (Rows{{3, 3}, {1, 1}}));
  const auto coarse = quasko::DasMapMultiResolution(*land, {10, 20}, *zones, {1}, {0.75f, 0.25f}, {8.0f}, 1, 1, N);
  EXPECT_EQ(GridRows(*coarse), (Rows{{8}}));

  // Without weighted share the value is spread evenly, a negative one too.
  const auto even = quasko::DasMapMultiResolution(*land, {10, 20}, *zones, {1}, {0, 0}, {-8.0f}, 2, 2, N);
  EXPECT_EQ(GridRows(*even), (Rows{{-2, -2}, {-2, -2}}));
}

TEST(DasMapMultiResolution, AgreesWithDasymetricMappingAtTheSameResolution)
{
  const int rows = 12, columns = 9;
  IntRows landUse(rows, std::vector<int>(columns));
  IntRows zoneRaster(rows, std::vector<int>(columns));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
    {
      landUse[r][c] = 1 + (r * 7 + c * 3) % 4;
      zoneRaster[r][c] = (r + c) % 11 == 0 ? -9999 : 1 + r / 4 + 3 * (c / 3);
    }
  const std::vector<int> classIds{1, 2, 3, 4};
  const std::vector<float> weights{0.4f, 0.3f, 0.2f, 0.1f};

  const auto intLand = MakeGrid<int>(landUse, -1);
  const auto zoneGrid = MakeGrid<int>(zoneRaster, -9999);
  quasko::ZoneMap zoneMap;
  quasko::BuildZones(zoneGrid.get(), zoneMap);
  quasko::ZoneList zones;
  std::vector<int> zoneIds;
  std::vector<float> values;
  for (auto& [id, zone] : zoneMap)
  {
    zones.push_back(zone.get());
    zoneIds.push_back(id);
    values.push_back(10.0f * static_cast<float>(id));
  }
  const auto expected = quasko::DasMap(weights, *intLand, classIds, zones, values);

  ShortRows shortLand(rows, std::vector<short>(columns));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      shortLand[r][c] = static_cast<short>(landUse[r][c]);
  const auto land = MakeGrid<short>(shortLand, -1);
  const auto grid =
    quasko::DasMapMultiResolution(*land, {1, 2, 3, 4}, *zoneGrid, zoneIds, weights, values, rows, columns, N);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
    {
      const float want = expected->Get({r, c});
      const float got = grid->Get({r, c});
      if (want == N)
        EXPECT_EQ(got, N) << r << "," << c;
      else
        EXPECT_NEAR(got, want, 1e-4f * std::fabs(want)) << r << "," << c;
    }
}

TEST(DasMapMultiResolution, KeepsItsCellsBitForBit)
{
  // Three listed classes, an unlisted one (9) and land-use nodata; zones
  // listed out of order, a zone without value (4) and zone nodata; study
  // cells of 3 x 2 fine cells, the last fine column beyond the study area.
  // The parts are fractions that no float holds exactly, so a change in how
  // they are counted, weighted or summed changes these cells.
  const auto land = MakeGrid<short>({{1, 1, 2, 3, 3, 9, 1},
                                     {1, 2, 2, 3, -1, 9, 2},
                                     {2, 2, 1, 1, 3, 3, 3},
                                     {3, 1, 1, 2, 2, 9, 1},
                                     {3, 3, 1, 2, 1, 1, 2},
                                     {9, 3, 2, 2, 1, 3, 3}},
                                    -1);
  const auto zones = MakeGrid<int>({{1, 1, 1, 2, 2, 2, 2},
                                    {1, 1, 1, 2, 2, 2, 2},
                                    {1, 1, 3, 3, 2, 2, 4},
                                    {-9999, 3, 3, 3, 3, 4, 4},
                                    {3, 3, 3, 3, 3, 4, 4},
                                    {3, 3, 3, 1, 1, 4, 4}},
                                   -9999);
  const auto grid = quasko::DasMapMultiResolution(*land, {1, 2, 3}, *zones, {3, 1, 2}, {0.5f, 0.3f, 0.2f},
                                                  {2.9f, 10.0f, 7.3f}, 2, 3, N);
  EXPECT_EQ(GridRows(*grid), (Rows{{6.26582289f, 3.88907027f, 2.48646283f}, {0.673737407f, 1.97985554f, 1.74915612f}}));
}

TEST(MultiResolutionKernels, Failures)
{
  const auto land = MakeGrid<short>({{1, 1}}, -1);
  const auto zones = MakeGrid<int>({{1, 1}}, -9999);
  const auto wide = MakeGrid<int>({{1, 1, 1}}, -9999);
  const auto empty = MakeGrid<int>({{-9999, -9999}}, -9999);
  EXPECT_THROW(quasko::AggregateMultiResolution(*land, {}, {}, 1, 2, N), quasko::InvalidSizeException);
  EXPECT_THROW(quasko::DasMapMultiResolution(*land, {1}, *zones, {}, {1}, {}, 1, 2, N), quasko::InvalidSizeException);
  EXPECT_THROW(quasko::AggregateAndSpreadMultiResolution(*land, {}, *zones, {1}, {}, {1}, 1, 2, N),
               quasko::InvalidSizeException);
  EXPECT_THROW(quasko::DasMapMultiResolution(*land, {1}, *wide, {1}, {1}, {1}, 1, 2, N),
               quasko::IndexOutOfBoundsException);
  EXPECT_EQ(GridRows(*quasko::DasMapMultiResolution(*land, {1}, *empty, {1}, {1}, {1}, 1, 2, N)), (Rows{{N, N}}));
}

TEST(MultiResolutionAlgorithms, ComputeFromFilesOnTheStudyArea)
{
  TempFolder folder;
  const StudyAreaExtent previous = StudyArea;
  StudyArea.rows = 1;
  StudyArea.columns = 2;

  const auto land = folder.Write("landuse.asc", AsciiGrid({{"1", "2", "1", "1"}, {"1", "2", "3", "-9999"}}));
  const auto zones = folder.Write("zones.asc", AsciiGrid({{"4", "4", "4", "4"}, {"4", "4", "4", "-9999"}}));
  // Class 65537 is class 1 in 16 bits; its weight 2 stays 2 unnormalised.
  const auto weights = WriteCsvTable(folder, "weights.csv", "Integer,Real", "ID,W\n65537,2\n2,-1\n");
  const auto values = WriteCsvTable(folder, "values.csv", "Integer,Real", "Z,V\n4,9\n");

  struct Case
  {
    const char* name;
    Rows expected;
  };
  const Case cases[] = {
    {"Multi-resolution selection", {{2 + 0 + 2 + 0, 2 + 2 + 0}}},
    {"Multi-resolution fixed-weight dasymetric mapping", {{4.5, 4.5}}},
    {"Multi-resolution dasymetric mapping", {{4.5, 4.5}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QuaskoAlgorithm> algorithm = CreateAlgorithm(c.name);
    ASSERT_NE(algorithm, nullptr);
    const auto set = [&](const char* parameter, const QuaskoPath& path) {
      if (QuaskoParameter* found = algorithm->FindParameter(parameter))
        QuaskoParameter::SetPath(*found, path);
    };
    const auto text = [&](const char* parameter, const char* value) {
      if (QuaskoParameter* found = algorithm->FindParameter(parameter))
        QuaskoParameter::SetString(*found, value);
    };
    set("LandusePath", land);
    set("WeightsPath", weights);
    set("ZonePath", zones);
    set("VariablePath", values);
    text("LanduseIdField", "ID");
    text("LanduseWeightField", "W");
    text("ZoneIdField", "Z");
    text("ZoneValueField", "V");
    const std::unique_ptr<Grid<float>> grid = algorithm->Compute();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(GridRows(*grid), c.expected);
  }
  StudyArea = previous;
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

#include "algorithms/algorithminputs.h"
#include "algorithms/dasmap.h"
#include "algorithms/quaskoalgorithm.h"
#include "algorithmtestutil.h"
#include "gridtestutil.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/gridinitializers.h"
#include "modelcore/sparsegrid.h"

using quasko::Grid;
using quasko::Zone;
using quasko::ZoneList;
using Rows = std::vector<std::vector<float>>;

namespace
{
constexpr float N = -9999.0f; // nodata of the zone rasters below
constexpr int A = 10;         // land-use classes
constexpr int B = 20;

// Zones built from a zone raster, kept alive with their list.
struct Zones
{
  explicit Zones(const Grid<int>& raster)
  {
    quasko::BuildZones(&raster, map);
    for (auto& [id, zone] : map)
      list.push_back(zone.get());
  }
  quasko::ZoneMap map;
  ZoneList list;
};

std::unique_ptr<Grid<float>> DasMapOf(const std::vector<std::vector<int>>& landUse,
                                      const std::vector<std::vector<int>>& zoneRaster, const std::vector<int>& classIds,
                                      const std::vector<float>& weights, const std::vector<float>& values)
{
  const auto land = MakeGrid<int>(landUse, -1);
  const auto raster = MakeGrid<int>(zoneRaster, static_cast<int>(N));
  Zones zones(*raster);
  return quasko::DasMap(weights, *land, classIds, zones.list, values);
}

bool SameBits(float a, float b)
{
  std::uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

// The kernel as a plain sequence of class passes: each class's part of every
// zone value spread by SpreadZoneValues and added up with AddGridTo.
std::unique_ptr<Grid<float>> ClassPassReference(const Grid<int>& landUse, const std::vector<int>& classIds,
                                                const ZoneList& zones, const std::vector<float>& weights,
                                                const std::vector<float>& values)
{
  std::map<int, std::size_t> position;
  for (std::size_t i = 0; i < classIds.size(); ++i)
    position[classIds[i]] = i;
  const std::size_t K = classIds.size();
  std::vector<double> share(K, 0.0);
  double total = 0.0;
  for (int r = 0; r < landUse.Rows(); ++r)
    for (int c = 0; c < landUse.Columns(); ++c)
    {
      const int id = landUse.Get({r, c});
      if (id != landUse.NoData() && position.count(id))
      {
        share[position[id]] += 1;
        total += 1;
      }
    }
  for (double& s : share)
    s = total > 0 ? s / total : 0.0;
  std::vector<std::vector<double>> fraction(zones.size(), std::vector<double>(K, 0.0));
  for (std::size_t z = 0; z < zones.size(); ++z)
  {
    double listed = 0;
    for (const auto& location : zones[z]->cells)
    {
      const int id = landUse.Get(location);
      if (position.count(id))
      {
        fraction[z][position[id]] += 1;
        listed += 1;
      }
    }
    for (double& f : fraction[z])
      f = listed > 0 ? f / listed : 0.0;
  }
  std::unique_ptr<Grid<float>> result;
  for (std::size_t t = 0; t < K; ++t)
  {
    for (std::size_t z = 0; z < zones.size(); ++z)
    {
      double a = 0;
      for (std::size_t k = 0; k < K; ++k)
        if (share[k] > 0)
          a += static_cast<double>(weights[k]) * fraction[z][k] / share[k];
      const double d = share[t] > 0 ? static_cast<double>(weights[t]) * fraction[z][t] / share[t] : 0.0;
      const double v = values[z];
      zones[z]->value = a > 0 ? static_cast<float>(v * d / a) : (v > 0 ? static_cast<float>(v * fraction[z][t]) : 0.0f);
    }
    quasko::DenseGridInitializer<float> initializer(landUse.Rows(), landUse.Columns(), zones.front()->unset);
    std::unique_ptr<Grid<float>> pass = quasko::SpreadZoneValues(initializer, zones, landUse, classIds[t]);
    if (!result)
      result = std::move(pass);
    else
      quasko::AddGridTo(*pass, *result);
  }
  return result;
}
} // namespace

TEST(DasMap, WeightsCorrectedForHowCommonEachClassIs)
{
  // One zone of 4 cells, value 8; A weighs 3, B 1; half the land use each.
  const auto grid = DasMapOf({{A, A}, {B, B}}, {{1, 1}, {1, 1}}, {A, B}, {3.0f, 1.0f}, {8.0f});
  EXPECT_EQ(GridRows(*grid), (Rows{{3, 3}, {1, 1}}));
  EXPECT_EQ(grid->NoData(), N) << "the zone raster's nodata value";

  // A class twice as common gets half as much per cell for the same weight.
  const auto common = DasMapOf({{A, A, A, B}}, {{1, 1, 1, 1}}, {A, B}, {1.0f, 1.0f}, {6.0f});
  EXPECT_EQ(GridRows(*common), (Rows{{1, 1, 1, 3}}));

  // A class of weight 0 receives nothing; the zone keeps its whole value.
  const auto zero = DasMapOf({{A, A}, {B, B}}, {{1, 1}, {1, 1}}, {A, B}, {1.0f, 0.0f}, {8.0f});
  EXPECT_EQ(GridRows(*zero), (Rows{{4, 4}, {0, 0}}));
}

TEST(DasMap, WithoutWeightedShareOnlyPositiveValuesSpreadEvenly)
{
  struct Case
  {
    float value;
    float perCell;
  };
  for (const Case c : {Case{8.0f, 2.0f}, Case{-8.0f, 0.0f}, Case{0.0f, 0.0f}})
  {
    SCOPED_TRACE(c.value);
    const auto grid = DasMapOf({{A, A}, {B, B}}, {{1, 1}, {1, 1}}, {A, B}, {0.0f, 0.0f}, {c.value});
    EXPECT_EQ(GridRows(*grid), (Rows{{c.perCell, c.perCell}, {c.perCell, c.perCell}}));
  }
}

TEST(DasMap, CellsOfUnlistedClassesAndOutsideZones)
{
  const int U = 99; // not in the weights table
  // Zone 1 holds both listed classes: its unlisted cell stays nodata. Zone 2
  // lacks class B: the pass of B spreads 0 over all its cells. Zone 3 holds
  // no listed class: all 0, its value lost. The last two columns are outside
  // every zone and make A and B equally common.
  const auto grid = DasMapOf({{A, B, U, B, B}, {A, U, A, U, U}, {U, U, U, U, U}},
                             {{1, 1, 1, -9999, -9999}, {2, 2, 2, -9999, -9999}, {3, 3, 3, -9999, -9999}}, {A, B},
                             {1.0f, 1.0f}, {4.0f, 6.0f, 5.0f});
  const Rows rows = GridRows(*grid);
  EXPECT_EQ(rows[0], (std::vector<float>{2, 2, N, N, N}));
  EXPECT_EQ(rows[1], (std::vector<float>{3, 0, 3, N, N}));
  EXPECT_EQ(rows[2], (std::vector<float>{0, 0, 0, N, N}));

  double zoneTwo = 0;
  for (float v : rows[1])
    zoneTwo += v == N ? 0 : v;
  EXPECT_EQ(zoneTwo, 6.0) << "a zone's cells together receive its value";
}

TEST(DasMap, ZoneWhosePartEqualsTheUnsetMarkerReceivesNothing)
{
  const auto land = MakeGrid<int>({{A, B}}, -1);
  const auto raster = MakeGrid<int>({{0, 0}}, 7); // zone id 0, nodata 7
  Zones zones(*raster);
  // The part of class A is 28 * 1 / (1 + 3) = 7: equal to the marker.
  const auto grid = quasko::DasMap({1.0f, 3.0f}, *land, {A, B}, zones.list, {28.0f});
  EXPECT_EQ(GridRows(*grid), (Rows{{7, 21}})) << "the A cell is nodata (7)";
  EXPECT_EQ(grid->NoData(), 7.0f);
}

TEST(DasMap, SizeAndTableFailures)
{
  const auto land = MakeGrid<int>({{A, B}, {A, B}}, -1);
  const auto tall = MakeGrid<int>({{1, 1}, {1, 1}, {-9999, -9999}}, -9999);
  Zones tallZones(*tall);
  EXPECT_THROW(quasko::DasMap({1, 1}, *land, {A, B}, tallZones.list, {1}), quasko::InvalidSizeException);

  const auto raster = MakeGrid<int>({{1, 1}, {2, 2}}, -9999);
  Zones zones(*raster);
  EXPECT_THROW(quasko::DasMap({}, *land, {}, zones.list, {1, 2}), quasko::InvalidSizeException);
  EXPECT_THROW(quasko::DasMap({1, 1}, *land, {A, B}, {}, {}), quasko::InvalidSizeException);
  EXPECT_THROW(quasko::DasMap({1}, *land, {A, B}, zones.list, {1, 2}), quasko::InvalidSizeException);
  EXPECT_THROW(quasko::DasMap({1, 1}, *land, {A, B}, zones.list, {1}), quasko::InvalidSizeException);
  EXPECT_THROW(quasko::DasMapKernel(*land, {A, B}, zones.list, {{1, 1}}, {}), quasko::InvalidSizeException);

  // Over the zone raster itself: the same failures.
  const std::map<int, float> values{{1, 1.0f}, {2, 2.0f}};
  const auto noZones = MakeGrid<int>({{-9999, -9999}, {-9999, -9999}}, -9999);
  EXPECT_THROW(quasko::DasMapOfZoneRaster({1, 1}, *land, {A, B}, *tall, values), quasko::InvalidSizeException);
  EXPECT_THROW(quasko::DasMapOfZoneRaster({}, *land, {}, *raster, values), quasko::InvalidSizeException);
  EXPECT_THROW(quasko::DasMapOfZoneRaster({1, 1}, *land, {A, B}, *noZones, values), quasko::InvalidSizeException);
  EXPECT_THROW(quasko::DasMapOfZoneRaster({1}, *land, {A, B}, *raster, values), quasko::InvalidSizeException);
}

TEST(DasMap, KernelMatchesClassPassesExactly)
{
  // A mixed fixture: unlisted and nodata land use, a repeated class id, a
  // class of weight 0, a zone without listed classes, zero and negative
  // values, and cells outside every zone.
  const int rows = 23, columns = 31;
  std::vector<std::vector<int>> landUse(rows, std::vector<int>(columns));
  std::vector<std::vector<int>> zoneRaster(rows, std::vector<int>(columns));
  unsigned seed = 12345;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
    {
      const int classes[] = {1, 2, 3, 4, 5, 77, -1};
      landUse[r][c] = classes[next() % 7];
      zoneRaster[r][c] = (c < 3 && r < 3) ? 6 : (next() % 9 == 0 ? -9999 : static_cast<int>(1 + (r / 6) + (c / 8) % 5));
      if (zoneRaster[r][c] == 6)
        landUse[r][c] = 77;
    }
  const auto land = MakeGrid<int>(landUse, -1);
  const auto raster = MakeGrid<int>(zoneRaster, -9999);
  const std::vector<int> classIds{1, 2, 3, 2, 4, 5};
  const std::vector<float> weights{0.3f, 0.1f, 0.0f, 0.25f, 0.15f, 0.2f};

  Zones fast(*raster);
  std::vector<float> values;
  for (std::size_t z = 0; z < fast.list.size(); ++z)
    values.push_back(z == 1 ? -50.0f : (z == 2 ? 0.0f : 100.0f + 37.5f * static_cast<float>(z)));
  const auto grid = quasko::DasMap(weights, *land, classIds, fast.list, values);

  Zones slow(*raster);
  const auto reference = ClassPassReference(*land, classIds, slow.list, weights, values);
  ASSERT_EQ(grid->Rows(), reference->Rows());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      ASSERT_TRUE(SameBits(grid->Get({r, c}), reference->Get({r, c})))
        << "cell " << r << "," << c << ": " << grid->Get({r, c}) << " != " << reference->Get({r, c});
  for (std::size_t z = 0; z < fast.list.size(); ++z)
    EXPECT_TRUE(SameBits(fast.list[z]->value, slow.list[z]->value)) << "zone " << z;
}

TEST(DasMap, ZoneRasterGivesTheCellsOfTheZoneListsExactly)
{
  // Each fixture: land use and zones drawn from the lists given (pseudo-
  // random, cell by cell or in runs), mapped once through the zones' cell
  // lists and once over the zone raster itself.
  struct Case
  {
    const char* what;
    std::vector<int> landIds; // drawn; the first is the land use's nodata
    std::vector<int> zoneIds; // drawn; the first is the zone raster's nodata
    std::vector<int> classIds;
    std::vector<float> weights;
    std::map<int, float> values;
    // Cells of one zone side by side along a row; 0: every cell a zone of
    // its own (ids 1, 2, ... row by row).
    int run;
    // A zone of its own over the 3 x 3 cells of the corner, all of that
    // land use; none when 0.
    int cornerZone = 0;
    int cornerLand = 0;
  };
  const int far = 2000000000;
  const std::vector<Case> cases{
    {"unlisted and nodata land, a repeated class, a weight of 0, a zone without a listed class, "
     "a zone without a value, zero and negative values",
     {-1, 1, 2, 3, 4, 5, 77},
     {-9999, 1, 2, 3, 4, 5},
     {1, 2, 3, 2, 4, 5},
     {0.3f, 0.1f, 0.0f, 0.25f, 0.15f, 0.2f},
     {{1, 100.0f}, {2, -50.0f}, {4, 0.0f}, {5, 137.5f}, {6, 80.0f}, {42, 9.0f}},
     4,
     6,
     77},
    {"zone ids too far apart for a table, nodata 0 that zero parts equal",
     {-1, 1, 2, 3},
     {0, -far, 7, far},
     {1, 2, 3},
     {0.5f, 0.3f, 0.2f},
     {{-far, 12.0f}, {7, 0.0f}, {far, -3.0f}},
     3},
    {"the land use's nodata value listed as a class",
     {3, 1, 2, 3, 3},
     {-9999, 1, 2, 3},
     {1, 2, 3},
     {0.2f, 0.3f, 0.5f},
     {{1, 10.0f}, {2, 20.0f}, {3, 30.0f}},
     5},
    {"a listed class that no cell carries, zones without any weighted share",
     {-1, 1, 2, 8},
     {-9999, 1, 2, 3},
     {9, 8, 1},
     {1.0f, 0.0f, 0.0f},
     {{1, 10.0f}, {2, -20.0f}, {3, 7.0f}},
     6},
    {"zones drawn cell by cell",
     {-1, 1, 2, 3, 4},
     {-9999, 1, 2, 3, 4, 5, 6, 7, 8},
     {1, 2, 3, 4},
     {0.1f, 0.2f, 0.3f, 0.4f},
     {{1, 5.0f}, {2, 6.0f}, {3, 7.0f}, {5, 9.0f}, {8, 1.0f}},
     1},
    {"every cell a zone of its own, the first and the last too",
     {-1, 1, 2, 3},
     {-9999},
     {1, 2, 3},
     {0.2f, 0.3f, 0.5f},
     {{1, 4.0f}, {2, 5.0f}, {17 * 29, 6.0f}, {17 * 29 - 1, -6.0f}},
     0},
  };
  const int rows = 17, columns = 29;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    unsigned seed = 2024;
    const auto next = [&seed](std::size_t n) {
      return static_cast<std::size_t>((seed = seed * 1103515245u + 12345u) >> 16) % n;
    };
    std::vector<std::vector<int>> landUse(rows, std::vector<int>(columns));
    std::vector<std::vector<int>> zoneRaster(rows, std::vector<int>(columns));
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < columns; ++col)
      {
        landUse[r][col] = c.landIds[next(c.landIds.size())];
        if (c.run == 0)
          zoneRaster[r][col] = r * columns + col + 1;
        else
          zoneRaster[r][col] = col % c.run == 0 ? c.zoneIds[next(c.zoneIds.size())] : zoneRaster[r][col - 1];
      }
    for (int r = 0; c.cornerZone != 0 && r < 3; ++r)
      for (int col = 0; col < 3; ++col)
      {
        landUse[r][col] = c.cornerLand;
        zoneRaster[r][col] = c.cornerZone;
      }
    const auto land = MakeGrid<int>(landUse, c.landIds.front());
    const auto raster = MakeGrid<int>(zoneRaster, c.zoneIds.front());

    Zones zones(*raster);
    std::vector<float> values;
    AssignZoneValues(zones.map, c.values, zones.list, values);
    const auto expected = quasko::DasMap(c.weights, *land, c.classIds, zones.list, values);
    std::size_t written = 0;
    for (const auto& row : GridRows(*expected))
      written += static_cast<std::size_t>(
        std::count_if(row.begin(), row.end(), [&](float v) { return v != expected->NoData(); }));
    ASSERT_GT(written, 0u) << "a fixture whose cells all stay nodata shows nothing";

    const quasko::SparseGrid<int> sparseLand(*land);
    const quasko::SparseGrid<int> sparseRaster(*raster);
    for (const bool dense : {true, false})
    {
      SCOPED_TRACE(dense ? "dense rasters" : "sparse rasters");
      const auto grid = dense ? quasko::DasMapOfZoneRaster(c.weights, *land, c.classIds, *raster, c.values)
                              : quasko::DasMapOfZoneRaster(c.weights, sparseLand, c.classIds, sparseRaster, c.values);
      ASSERT_EQ(grid->Rows(), rows);
      ASSERT_EQ(grid->Columns(), columns);
      EXPECT_TRUE(SameBits(grid->NoData(), expected->NoData()));
      for (int r = 0; r < rows; ++r)
        for (int col = 0; col < columns; ++col)
          ASSERT_TRUE(SameBits(grid->Get({r, col}), expected->Get({r, col})))
            << "cell " << r << "," << col << ": " << grid->Get({r, col}) << " != " << expected->Get({r, col});
    }
  }
}

TEST(DasMapAlgorithm, ComputesFromFilesWithNormalisedWeights)
{
  TempFolder folder;
  const std::unique_ptr<QuaskoAlgorithm> algorithm = CreateAlgorithm("Dasymetric mapping");
  ASSERT_NE(algorithm, nullptr);
  EXPECT_EQ(algorithm->GetParameters().size(), 8u);
  for (const auto& [name, parameter] : algorithm->GetParameters())
    EXPECT_EQ(parameter.WriteText(), "") << name;
  ASSERT_NE(algorithm->FindParameter("ZonePath"), nullptr);
  EXPECT_EQ(algorithm->FindParameter("zonepath"), nullptr);

  const auto set = [&](const char* name, const QuaskoPath& path) {
    QuaskoParameter::SetPath(*algorithm->FindParameter(name), path);
  };
  const auto text = [&](const char* name, const char* value) {
    QuaskoParameter::SetString(*algorithm->FindParameter(name), value);
  };
  set("LandusePath", folder.Write("landuse.asc", AsciiGrid({{"10", "10", "5"}, {"20", "20", "5"}})));
  set("ZonePath", folder.Write("zones.asc", AsciiGrid({{"3", "3", "7"}, {"3", "3", "-9999"}})));
  // All weights 0: they become equal weights, so a negative value spreads.
  set("WeightsPath", WriteCsvTable(folder, "weights.csv", "Integer,Real", "ID,W\n10,0\n20,0\n"));
  set("VariablePath", WriteCsvTable(folder, "values.csv", "Integer,Real", "ZONE,VALUE\n3,-8\n3,100\n9,1\n"));
  text("LanduseIdField", "ID");
  text("LanduseWeightField", "W");
  text("ZoneIdField", "ZONE");
  text("ZoneValueField", "VALUE");

  const std::unique_ptr<Grid<float>> grid = algorithm->Compute();
  ASSERT_NE(grid, nullptr);
  // Zone 3 takes the first row's -8; zone 7 has no row and gets 0 on its
  // unlisted cell.
  EXPECT_EQ(GridRows(*grid), (Rows{{-2, -2, 0}, {-2, -2, N}}));

  text("LanduseWeightField", "WEIGHT");
  EXPECT_THROW(algorithm->Compute(), quasko::InvalidFieldException);
}

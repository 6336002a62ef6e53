/*
 * Spreads values along line features and compares the resulting grids with cells worked out by
 * hand. The algorithm tests write small layers, rasters and tables to a temporary folder, set the
 * study area that gives the grid its size and position, and run Compute. Proportional distribution
 * takes the value from an attribute of each line, while linear distribution takes it from zones
 * and uses the lines as weights. The last steps of the zone variant are also called directly, on
 * zones and grids built in memory. Most checks come down to mass: the cells of a line or zone must
 * add up to its value.
 */
#include <gtest/gtest.h>

#include "algorithms/linedistribution.h"
#include "algorithms/quaskoalgorithm.h"
#include "algorithmtestutil.h"
#include "gridtestutil.h"
#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"
#include "testsupport/recordingscopes.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/gridinitializers.h"
#include "modelcore/sparsegrid.h"

using quasko::GridLocation;
using Rows = std::vector<std::vector<float>>;

namespace
{

// Row 0 is the top row, so a point at height y falls in row floor(10 - y): y = 5.5 lies in row 4
// and y = 2.5 in row 7.
const StudyAreaExtent kTenByTen{10, 10, 0.0, 0.0, 1.0};

std::unique_ptr<QuaskoAlgorithm> ProportionalDistribution(const QuaskoPath& path, const std::string& layer,
                                                          const std::string& field)
{
  return AlgorithmWith("Proportional distribution", {{"FilePath", path}}, {{"Layer", layer}, {"Field", field}});
}

// The size assertion leaves this helper only, so after a wrong row count the calling test still
// goes on. Row lengths are not compared: an expected row must have at least as many columns as the
// actual one.
void ExpectRowsNear(const Rows& actual, const Rows& expected)
{
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t r = 0; r < actual.size(); ++r)
    for (std::size_t c = 0; c < actual[r].size(); ++c)
      EXPECT_NEAR(actual[r][c], expected[r][c], 1e-4) << "cell " << r << "," << c;
}

} // namespace

TEST(ProportionalDistribution, SpreadsEachAttributeAlongItsLine)
{
  ScopedStudyArea area(kTenByTen);
  TempFolder folder;
  // A shapefile with a 64-bit integer attribute: a horizontal line of 100
  // over four cell lengths, and a vertical one of 70 over seven, crossing it.
  const auto path = WriteVectorLayer(folder, "roads.shp", "roads",
                                     {{"LINESTRING (2.5 5.5,6.5 5.5)", 100}, {"LINESTRING (4.5 9.5,4.5 2.5)", 70}},
                                     OFTInteger64, "TRAFFIC");
  const std::unique_ptr<quasko::Grid<float>> grid = ProportionalDistribution(path, "roads", "TRAFFIC")->Compute();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->NoData(), 0.0f);

  Rows expected(10, std::vector<float>(10, 0.0f));
  // The vertical line is seven cells long, which gives 70 / 7 = 10 per cell length. It begins and
  // ends at the centres of rows 0 and 7, so these two get half of that.
  for (int r = 0; r <= 7; ++r)
    expected[r][4] = r == 0 || r == 7 ? 5.0f : 10.0f;
  // 100 / 4 = 25 per cell length, again halved at both ends. The loop adds instead of assigning
  // because cell (4, 4) lies on both lines and must end at 10 + 25 = 35.
  const float horizontal[] = {12.5f, 25.0f, 25.0f, 25.0f, 12.5f};
  for (int c = 2; c <= 6; ++c)
    expected[4][c] += horizontal[c - 2];
  ExpectRowsNear(GridRows(*grid), expected);
}

TEST(ProportionalDistribution, KeepsEachFeaturesMass)
{
  ScopedStudyArea area(kTenByTen);
  struct Case
  {
    const char* wkt;
    double expectedSum;
  };
  // Each feature carries the value 7, so the sum is 7 as soon as any cell gets weight, however
  // much of the line is cut off. With the single-vertex last part, the two parts weigh 4 and 1,
  // and the value is shared over their total of 5.
  const Case cases[] = {
    {"LINESTRING (0.5 8.5,9.5 9.7)", 7},       // partly beyond the top row
    {"LINESTRING Z (1.5 1.5 3,1.5 4.5 4)", 7}, // a "Z" line is a line
    {"LINESTRING (-5 0.5,4 0.5)", 7},          // pressed onto the left border
    {"MULTILINESTRING ((1.5 1.5,1.5 4.5),(3.5 1.5,7.5 1.5))", 7},
    {"MULTILINESTRING ((2.5 5.5,6.5 5.5),(8.5 8.5))", 7}, // last part a single vertex
    {"LINESTRING (3.5 3.5)", 7},
    {"LINESTRING (-5 -5,-1 -1)", 0}, // outside: nothing
    {"MULTILINESTRING EMPTY", 0},
    {"POINT (5 5)", 0},
    {"", 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.wkt);
    TempFolder folder;
    const auto path = WriteVectorLayer(folder, "lines.gpkg", "lines", {{c.wkt, 7.0}});
    const std::unique_ptr<quasko::Grid<float>> grid = ProportionalDistribution(path, "lines", "VALUE")->Compute();
    ASSERT_NE(grid, nullptr);
    EXPECT_NEAR(quasko::SumGrid(*grid), c.expectedSum, 1e-5);
  }
}

TEST(ProportionalDistribution, Failures)
{
  ScopedStudyArea area(kTenByTen);
  TempFolder folder;
  const auto lines = WriteVectorLayer(folder, "lines.gpkg", "lines", {{"LINESTRING (1 1,2 2)", 1}});
  const auto named = WriteVectorLayer(folder, "named.gpkg", "lines", {{"LINESTRING (1 1,2 2)", 1}}, OFTString);
  // A lone vertex outside the area is an error, whereas the two-vertex line outside in the test
  // above just contributes nothing.
  const auto outside = WriteVectorLayer(folder, "outside.gpkg", "lines", {{"LINESTRING (-3 4)", 1}});
  const auto empty = WriteVectorLayer(folder, "empty.gpkg", "lines", {{"LINESTRING EMPTY", 1}});
  // EXPECT_THROW needs the exception as a type, which a table row cannot hold, so rows carry this
  // tag and the switch below turns it into the type.
  enum Failure
  {
    kIO,
    kField,
    kIndex
  };
  struct Case
  {
    const char* what;
    QuaskoPath path;
    const char* layer;
    const char* field;
    Failure failure;
  };
  // The refused path points at a GeoPackage that exists and holds the layer, so its failure comes
  // from the driver prefix in the text and not from an absent file.
  const Case cases[] = {
    {"missing source", folder.Path() / "missing.gpkg", "lines", "VALUE", kIO},
    {"refused path", "GPKG:" + lines.string() + ":lines", "lines", "VALUE", kIO},
    {"missing layer", lines, "rivers", "VALUE", kIO},
    {"empty field name", lines, "lines", "", kField},
    {"field name in another case", lines, "lines", "value", kField},
    {"text field", named, "lines", "VALUE", kField},
    {"single vertex outside", outside, "lines", "VALUE", kIndex},
    {"line without vertices", empty, "lines", "VALUE", kIndex},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const auto algorithm = ProportionalDistribution(c.path, c.layer, c.field);
    switch (c.failure)
    {
    case kIO:
      EXPECT_THROW(algorithm->Compute(), quasko::IOException);
      break;
    case kField:
      EXPECT_THROW(algorithm->Compute(), quasko::InvalidFieldException);
      break;
    case kIndex:
      EXPECT_THROW(algorithm->Compute(), quasko::IndexOutOfBoundsException);
      break;
    }
  }
}

TEST(SpreadZoneValuesOverLines, ValueFollowsTheLineShares)
{
  const auto lines = MakeGrid<float>({{0.1f, 0.0f, 0.2f}, {0.0f, 0.7f, 0.0f}}, 0.0f);
  // Three situations in one raster: a zone touching line cells, a zone touching none, and a zone
  // whose value equals the -1 given as its second argument.
  quasko::Zone<float> onLines(6.0f, -1.0f, 2, 3);
  quasko::Zone<float> offLines(5.0f, -1.0f, 2, 3);
  quasko::Zone<float> unset(-1.0f, -1.0f, 2, 3);
  for (const GridLocation& location : {GridLocation(0, 0), GridLocation(0, 1), GridLocation(0, 2)})
    onLines.AddLocation(location);
  offLines.AddLocation(GridLocation(1, 0));
  offLines.AddLocation(GridLocation(1, 2));
  unset.AddLocation(GridLocation(1, 1));

  quasko::DenseGridInitializer<float> initializer(2, 3, -9.0f);
  const auto grid = quasko::SpreadZoneValuesOverLines(initializer, {&onLines, &offLines, &unset}, *lines);
  // The first zone shares 6 in the ratio 0.1 : 0.2, giving 2 and 4, and its cell without line
  // keeps -9. The second has no line cell and splits 5 evenly. The third gets nothing, although
  // its cell has a line share of 0.7.
  ExpectRowsNear(GridRows(*grid), {{2.0f, -9.0f, 4.0f}, {2.5f, -9.0f, 2.5f}});

  quasko::DenseGridInitializer<float> wrongSize(3, 3, -9.0f);
  EXPECT_THROW(quasko::SpreadZoneValuesOverLines(wrongSize, {&onLines}, *lines), quasko::InvalidSizeException);
  // Here the initializer fits the line grid and the second zone alone has another raster size, so
  // a valid first zone must not hide the mismatch.
  quasko::Zone<float> otherRaster(1.0f, -1.0f, 2, 4);
  quasko::DenseGridInitializer<float> initializer2(2, 3, -9.0f);
  EXPECT_THROW(quasko::SpreadZoneValuesOverLines(initializer2, {&onLines, &otherRaster}, *lines),
               quasko::InvalidSizeException);
}

TEST(LinearDistribution, SpreadsZoneValuesByLineLength)
{
  ScopedStudyArea area(StudyAreaExtent{4, 4, 0.0, 0.0, 10.0});
  TempFolder folder;
  const auto zones = folder.Write(
    "zones.asc",
    AsciiGrid({{"1", "1", "2", "2"}, {"1", "1", "2", "2"}, {"3", "3", "2", "2"}, {"3", "3", "-9999", "-9999"}}));
  // Id 9 occurs in no raster cell and zone 3 has no row here; neither may leave a trace in the
  // result.
  const auto values = WriteCsvTable(folder, "values.csv", "Integer,Real", "ZONE,LOAD\n1,12\n2,8\n9,100\n");
  // Down the left column: half a cell at each end, so rows 0 and 3 hold a
  // sixth of the length and rows 1 and 2 a third.
  const auto lines = WriteVectorLayer(folder, "rivers.gpkg", "rivers", {{"LINESTRING (5 35,5 5)", 0}});
  const std::unique_ptr<QuaskoAlgorithm> algorithm =
    AlgorithmWith("Linear distribution", {{"LinePath", lines}, {"ZonePath", zones}, {"VariablePath", values}},
                  {{"LayerName", "rivers"}, {"ZoneIdField", "ZONE"}, {"ZoneValueField", "LOAD"}});

  const std::unique_ptr<quasko::Grid<float>> grid = algorithm->Compute();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->NoData(), 0.0f);
  // Zone 1 on the line: 12 shared 1 : 2 by its two line cells; zone 2 off the
  // line: 8 over its six cells; zone 3 has no value.
  const float sixth = 8.0f / 6.0f;
  ExpectRowsNear(GridRows(*grid), {{4, 0, sixth, sixth}, {8, 0, sixth, sixth}, {0, 0, sixth, sixth}, {0, 0, 0, 0}});

  SCOPED_TRACE("failures");
  QuaskoParameter::SetPath(*algorithm->FindParameter("LinePath"), folder.Path() / "missing.gpkg");
  EXPECT_THROW(algorithm->Compute(), quasko::IOException);
  // The valid line path goes back in first, otherwise the next Compute would fail on the lines
  // again and never show the zone raster's size error.
  QuaskoParameter::SetPath(*algorithm->FindParameter("LinePath"), lines);
  QuaskoParameter::SetPath(*algorithm->FindParameter("ZonePath"),
                           folder.Write("small.asc", AsciiGrid({{"1", "1", "2", "2"}})));
  EXPECT_THROW(algorithm->Compute(), quasko::InvalidSizeException);

  // An unreadable zone raster is reported once and yields a null grid, in contrast to the missing
  // line source above, which throws.
  RecordingReporter reports;
  QuaskoParameter::SetPath(*algorithm->FindParameter("ZonePath"), folder.Path() / "missing.asc");
  EXPECT_EQ(algorithm->Compute(), nullptr);
  EXPECT_EQ(reports.messages.size(), 1u);
}

TEST(DasLine, ResultFollowsTheKindOfThePositionGrid)
{
  TempFolder folder;
  const auto lines = WriteVectorLayer(folder, "rivers.gpkg", "rivers",
                                      {{"LINESTRING (0.5 2.5,3.5 0.5)", 0}, {"LINESTRING (2.5 2.5,2.5 0.5)", 0}});
  // No study area is set in this test, because DasLine takes size and position from the GeoGrid it
  // is given.
  quasko::ZoneMap zoneMap;
  const auto zoneRaster = MakeGrid<int>({{1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, -1}}, -1);
  quasko::BuildZones(zoneRaster.get(), zoneMap);
  zoneMap.at(1)->value = 12.0f;
  zoneMap.at(2)->value = 5.0f;
  // The list holds raw pointers to zones kept by zoneMap, so the map has to outlive both DasLine
  // calls.
  const quasko::ZoneList zones{zoneMap.at(1).get(), zoneMap.at(2).get()};

  quasko::DenseGrid<float> dense(3, 4, 0.0f);
  quasko::SparseGrid<float> sparse(3, 4, 0.0f);
  const auto fromDense = quasko::DasLine(quasko::GeoGrid(&dense, 0.0f, 0.0f, 1.0f), lines, "rivers", zones);
  const auto fromSparse = quasko::DasLine(quasko::GeoGrid(&sparse, 0.0f, 0.0f, 1.0f), lines, "rivers", zones);
  EXPECT_EQ(fromDense->Kind(), quasko::kDenseGrid);
  EXPECT_EQ(fromSparse->Kind(), quasko::kSparseGrid);
  EXPECT_EQ(GridRows(*fromDense), GridRows(*fromSparse));
  // The first line ends in cell (2, 3), which belongs to no zone. The sum is still 12 + 5, since
  // each zone shares its value over its own cells only.
  EXPECT_NEAR(quasko::SumGrid(*fromDense), 17.0, 1e-4) << "each zone keeps its value";
  EXPECT_EQ(GridRows(dense), Rows(3, std::vector<float>(4, 0.0f))) << "the position's grid is left as it is";
}

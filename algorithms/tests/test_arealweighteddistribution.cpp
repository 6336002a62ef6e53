/*
 * Runs the areal weighted distribution on small zone rasters and CSV tables written to a temporary
 * folder. The algorithm joins table rows to raster zones by id and divides each zone's value by
 * its number of cells. The tests check the resulting grid, a table without rows, and how failures
 * reach the caller: as exceptions for the table, as a null grid with a report for the zone raster.
 */
#include <gtest/gtest.h>

#include "algorithms/quaskoalgorithm.h"
#include "algorithmtestutil.h"
#include "gridtestutil.h"
#include "modelcore/exceptions.h"
#include "testsupport/recordingscopes.h"

using Rows = std::vector<std::vector<float>>;

namespace
{

// Zone 7 comes first in the raster and has no row; zone 0 comes later.
const std::vector<std::vector<std::string>> kZones = {
  {"7", "7", "1", "1"}, {"0", "0", "1", "1"}, {"2", "2", "-2", "3"}, {"-9999", "2", "3", "3"}};

std::unique_ptr<QuaskoAlgorithm> ArealWeighted(const QuaskoPath& zones, const QuaskoPath& table,
                                               const std::string& idField, const std::string& valueField)
{
  return AlgorithmWith("Areal weighted distribution", {{"ZonePath", zones}, {"VariablePath", table}},
                       {{"ZoneIdField", idField}, {"ZoneValueField", valueField}});
}

} // namespace

TEST(ArealWeightedDistribution, SpreadsEachZoneValueEvenly)
{
  TempFolder folder;
  const auto zones = folder.Write("zones.asc", AsciiGrid(kZones));
  // Real ids 2.9 and -2.9 are zones 2 and -2; the later row of zone 3 wins.
  const auto table = WriteCsvTable(folder, "loads.csv", "Real,Real,String",
                                   "ID,LOAD,NAME\n1,10,a\n2.9,6,b\n-2.9,4,c\n0,8,d\n3,1,e\n3,9,f\n");
  const std::unique_ptr<quasko::Grid<float>> grid = ArealWeighted(zones, table, "ID", "LOAD")->Compute();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->NoData(), 0.0f);
  // Zone 1 has four cells and gets 10 / 4 = 2.5 in each, zone 0 gets 8 / 2 = 4, zone 2 gets 6 / 3
  // = 2, and zone 3 gets 9 / 3 = 3. Zone 7 has no row, so its cells hold 0, as does the nodata
  // cell.
  EXPECT_EQ(GridRows(*grid), (Rows{{0, 0, 2.5f, 2.5f}, {4, 4, 2.5f, 2.5f}, {2, 2, 4, 3}, {0, 2, 3, 3}}));
}

TEST(ArealWeightedDistribution, TableWithoutRowsGivesZerosAndChecksNoField)
{
  TempFolder folder;
  const auto zones = folder.Write("zones.asc", AsciiGrid(kZones));
  const auto table = WriteCsvTable(folder, "loads.csv", "Integer,Real", "ID,LOAD\n");
  // Neither field exists in the table. With at least one row such names throw, as the failure
  // cases below show.
  const std::unique_ptr<quasko::Grid<float>> grid = ArealWeighted(zones, table, "NONE", "NONE")->Compute();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(GridRows(*grid), Rows(4, std::vector<float>(4, 0.0f)));
}

TEST(ArealWeightedDistribution, Failures)
{
  TempFolder folder;
  const auto zones = folder.Write("zones.asc", AsciiGrid(kZones));
  const auto table = WriteCsvTable(folder, "loads.csv", "Integer64,Real,String", "ID,LOAD,NAME\n1,10,a\n");
  struct Case
  {
    const char* what;
    QuaskoPath table;
    const char* idField;
    const char* valueField;
  };
  const Case fieldCases[] = {
    {"one field as id and value", table, "ID", "ID"},
    {"missing value field", table, "ID", "AMOUNT"},
    {"id field in another case", table, "id", "LOAD"},
    {"text value field", table, "ID", "NAME"},
  };
  for (const Case& c : fieldCases)
    EXPECT_THROW(ArealWeighted(zones, c.table, c.idField, c.valueField)->Compute(), quasko::InvalidFieldException)
      << c.what;
  // The second path names an existing table behind a "CSV:" prefix, and it fails just like a file
  // that is not there.
  for (const QuaskoPath& missing : {folder.Path() / "missing.csv", QuaskoPath("CSV:" + table.string())})
    EXPECT_THROW(ArealWeighted(zones, missing, "ID", "LOAD")->Compute(), quasko::IOException) << missing;

  // Has to exist before Compute runs, so that it receives the message.
  RecordingReporter reports;
  EXPECT_EQ(ArealWeighted(folder.Path() / "missing.asc", table, "ID", "LOAD")->Compute(), nullptr);
  EXPECT_EQ(reports.messages.size(), 1u) << "the zone raster's reader tells the user";
}

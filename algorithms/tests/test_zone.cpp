/*
 * Checks how the cells of an integer grid become zones, how the zones get their values, and how a
 * new grid is placed on the study area. BuildZones fills a map that owns its zones, and
 * AssignZoneValues hands out plain pointers into it, so the map must outlive the list. The study
 * area test replaces the global StudyArea and restores it before its checks.
 */
#include <gtest/gtest.h>

#include "algorithms/algorithminputs.h"
#include "algorithms/studyarea.h"
#include "algorithms/zone.h"
#include "gridtestutil.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridarithmetic.h"

using quasko::GridLocation;
using quasko::Zone;

TEST(Zone, AddLocationKeepsRowMajorOrderWithoutDuplicates)
{
  Zone<float> zone(0.0f, -1.0f, 3, 4);
  for (const GridLocation& location : {GridLocation(1, 2), GridLocation(0, 3), GridLocation(2, 0), GridLocation(1, 2),
                                       GridLocation(1, 0), GridLocation(2, 3)})
    zone.AddLocation(location);
  // Six insertions leave five cells, because (1, 2) arrives twice.
  EXPECT_EQ(zone.cells, (std::vector<GridLocation>{{0, 3}, {1, 0}, {1, 2}, {2, 0}, {2, 3}}));

  for (const GridLocation& outside : {GridLocation(3, 0), GridLocation(0, 4), GridLocation(-1, 0), GridLocation(0, -1)})
    EXPECT_THROW(zone.AddLocation(outside), quasko::IndexOutOfBoundsException)
      << outside.Row() << "," << outside.Column();
  // The range is checked before the list is touched, so a refused location leaves no trace.
  EXPECT_EQ(zone.cells.size(), 5u);
}

TEST(Zone, BuildZonesGroupsDataCellsById)
{
  // The cells (0, 2) and (2, 2) hold nodata and join no zone, which leaves the ids 1, 2, 5 and 9.
  const auto grid = MakeGrid<int>({{1, 1, -9999, 2}, {5, 1, 2, 2}, {9, 9, -9999, 5}}, -9999);
  quasko::ZoneMap zones;
  zones[42] = std::make_unique<Zone<float>>(1.0f, 0.0f, 1, 1); // replaced by the build
  quasko::BuildZones(grid.get(), zones);

  ASSERT_EQ(zones.size(), 4u);
  EXPECT_EQ(zones.count(42), 0u);
  EXPECT_EQ(zones.at(1)->cells, (std::vector<GridLocation>{{0, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(zones.at(2)->cells, (std::vector<GridLocation>{{0, 3}, {1, 2}, {1, 3}}));
  EXPECT_EQ(zones.at(5)->cells, (std::vector<GridLocation>{{1, 0}, {2, 3}}));
  EXPECT_EQ(zones.at(9)->cells.size(), 2u);
  const Zone<float>& zone = *zones.at(5);
  EXPECT_EQ(zone.value, -9999.0f);
  EXPECT_EQ(zone.unset, -9999.0f);
  EXPECT_EQ(zone.rows, 3);
  EXPECT_EQ(zone.columns, 4);

  quasko::BuildZones(nullptr, zones);
  EXPECT_TRUE(zones.empty());
}

TEST(Zone, AssignZoneValuesInIdOrderWithZeroForMissingRows)
{
  const auto grid = MakeGrid<int>({{9, 1, 2, 5}}, 0);
  quasko::ZoneMap zoneMap;
  quasko::BuildZones(grid.get(), zoneMap);
  quasko::ZoneList zones;
  std::vector<float> values{99.0f}; // replaced
  // Ids 1 and 9 have no row and get 0, while row 7 has no zone and is dropped.
  AssignZoneValues(zoneMap, {{2, 20.0f}, {5, 50.0f}, {7, 70.0f}}, zones, values);
  ASSERT_EQ(zones.size(), 4u);
  EXPECT_EQ(zones[0], zoneMap.at(1).get());
  EXPECT_EQ(zones[3], zoneMap.at(9).get());
  EXPECT_EQ(values, (std::vector<float>{0.0f, 20.0f, 50.0f, 0.0f}));
}

TEST(StudyAreaGrid, ZeroGridPlacedOnTheStudyArea)
{
  const StudyAreaExtent previous = StudyArea;
  StudyArea = StudyAreaExtent{3, 4, 1000.0, 2000.0, 25.0};
  const auto grid = NewStudyAreaGrid();
  const quasko::GeoGrid geo = StudyAreaGeoGrid(*grid);
  StudyArea = previous;

  EXPECT_EQ(GridRows(*grid), std::vector<std::vector<float>>(3, std::vector<float>(4, 0.0f)));
  EXPECT_EQ(grid->NoData(), 0.0f);
  EXPECT_EQ(geo.GetGrid(), grid.get());
  // x is 30 from the left edge, and 30 / 25 falls in column 1. The top edge is 2000 + 3 * 25 =
  // 2075, so y is 5 below it, in row 0.
  EXPECT_EQ(geo.ToLocation(1030.0f, 2070.0f), GridLocation(0, 1));
}

// The treatment-plant table without a window: which plant each outlet cell
// counts for, the influent of a substance or a group, the whole computation
// over a small project, and the cells the grid shows.

#include "app/docview/planttable.h"

#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "modelcore/sewernetwork.h"
#include "project/tests/computefixture.h"
#include "project/wwtp.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using quasko::GridLocation;

namespace
{
using Network = quasko::SewerNetwork<int, float>;

// Node 5 (plant 20) drains to cells (0,0) and (0,1); node 3 (plant 30) to
// (0,1) and (1,2); node 9 (plant 40) only to (0,0); node 7 is a plant node
// without plant data, node 1 a junction.
std::unique_ptr<Network> ThreePlants()
{
  auto network = std::make_unique<Network>(true);
  network->AddJunction(1, {}, {});
  // Node 5 is added before node 3, and its plant 20 has a lower id than plant 30. The shared cell
  // (0,1) can therefore go to plant 30 only by the order of node ids, not by insertion order or
  // plant id.
  network->AddWwtp(5, 0, 0, {1}, {0.5f}, {GridLocation(0, 0), GridLocation(0, 1)}, {0.5f, 0.5f});
  network->AddWwtp(3, 0, 0, {1}, {0.5f}, {GridLocation(0, 1), GridLocation(1, 2)}, {0.5f, 0.5f});
  network->AddWwtp(9, 0, 0, {}, {}, {GridLocation(0, 0)}, {1.0f});
  network->AddWwtp(7, 0, 0, {}, {}, {GridLocation(1, 0)}, {1.0f});
  return network;
}

void AddPlants(QuaskoWWTPContainer& plants)
{
  for (int id : {20, 30, 40})
    plants.plants.emplace(id, std::make_unique<QuaskoWWTP>(id, "Plant " + std::to_string(id)));
  // Maps node id to plant id. Node 7 is left out on purpose, so its outlet cell (1,0) must stay
  // without a plant.
  plants.nodes = {{5, 20}, {3, 30}, {9, 40}};
}

// Collects the cells that differ from the no-data value. Comparing the whole map with an expected
// one therefore also catches a cell that wrongly received a plant.
std::map<std::pair<int, int>, int> ZoneCells(const quasko::Grid<int>& grid)
{
  std::map<std::pair<int, int>, int> cells;
  for (int r = 0; r < grid.Rows(); ++r)
    for (int c = 0; c < grid.Columns(); ++c)
      if (grid.Get(GridLocation(r, c)) != grid.NoData())
        cells[{r, c}] = grid.Get(GridLocation(r, c));
  return cells;
}

class PlantProject : public computetest::ComputeProjectOf<QuaskoDoc>
{
protected:
  // The plant totals of a source for a substance, row-major over 2 x 3.
  void Totals(const QuaskoNode* source, const QuaskoSubstance* substance, std::vector<float> cells)
  {
    quasko::DenseGrid<float> grid(2, 3, -9999.0f);
    // Index i becomes row i / 3 and column i % 3, so cells[4] lands in (1,1). The caller must pass
    // at least six values.
    for (int i = 0; i < 6; ++i)
      grid.Set(GridLocation(i / 3, i % 3), cells[static_cast<std::size_t>(i)]);
    std::filesystem::create_directories(Folder(source, substance));
    quasko::WriteGridFile(File(source, substance, kPlantTotalFile), grid);
  }
};
} // namespace

TEST(PlantTable, ASharedOutletCellCountsForTheLowerNodeId)
{
  const auto network = ThreePlants();
  QuaskoWWTPContainer plants;
  AddPlants(plants);
  const QuaskoPlantZones zones = BuildPlantZoneGrid(*network, plants, 2, 3);
  ASSERT_TRUE(zones.grid);
  EXPECT_EQ(zones.grid->NoData(), -1);
  // Plant 40 stays in the list although it loses its single cell to plant 20; the computation
  // further down still gives it a row, with 0 modelled.
  EXPECT_EQ(zones.plantIds, (std::vector<int>{20, 30, 40}));
  // (0,1) is listed by nodes 3 and 5: plant 30; (0,0) by nodes 5 and 9:
  // plant 20, so plant 40 keeps no cell.
  const std::map<std::pair<int, int>, int> expected = {{{0, 0}, 20}, {{0, 1}, 30}, {{1, 2}, 30}};
  EXPECT_EQ(ZoneCells(*zones.grid), expected);

  // With no node tied to a plant the grid is still created, but every cell holds no data.
  QuaskoWWTPContainer none;
  const QuaskoPlantZones empty = BuildPlantZoneGrid(*network, none, 2, 3);
  EXPECT_TRUE(empty.plantIds.empty());
  EXPECT_TRUE(ZoneCells(*empty.grid).empty());
}

TEST(PlantTable, InfluentOfASubstanceOrTheSumOverAGroup)
{
  QuaskoSubstance a, b, c;
  a.SetId(1);
  b.SetId(2);
  c.SetId(3);
  struct Case
  {
    const char* what;
    std::map<int, double> influents; // substance id to influent
    bool group;
    double expected;
  };
  // The value -1 stands for no influent and differs from a real 0. An influent stored as -1 is
  // left out of a group's sum, so -1 and 6 give 6, not 5.
  const Case cases[] = {
    {"substance", {{1, 4}}, false, 4},
    {"substance without values", {{2, 4}}, false, -1},
    {"group 2, none, 5", {{1, 2}, {3, 5}}, true, 7},
    {"group with none", {}, true, -1},
    {"group 0 and 3", {{1, 0}, {2, 3}}, true, 3},
    {"group 0 only", {{2, 0}}, true, 0},
    {"group with an unread influent", {{1, -1}, {2, 6}}, true, 6},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.what);
    QuaskoWWTP plant(1, "P");
    for (const auto& [id, influent] : test.influents)
      plant.SetInfluent(id, influent);
    // All three substances are passed in each case. Without the group flag the first one decides:
    // an influent for substance 2 alone gives -1.
    EXPECT_EQ(PlantInfluent(plant, {&a, &b, &c}, test.group), test.expected);
  }
}

TEST(PlantTable, CellsShowTheDifferenceAndItsPercentage)
{
  QuaskoPlantTable table({{1, "North", 10, 8}, {2, "South", 0, 3}, {3, "West", -1, 5}}, "Cu");
  table.SetFactor(1);
  // The difference is influent minus modelled, 10 - 8 = 2, and the percentage is taken of the
  // influent, 2 / 10 = 20. An influent of 0 leaves the percentage blank, and an unknown influent
  // blanks the difference too.
  const std::vector<std::vector<std::string>> expected = {
    {"Cu", "1", "North", "10.0000", "8.0000", "2.0000", "20.00"},
    {"Cu", "2", "South", "0.0000", "3.0000", "-3.0000", ""},
    {"Cu", "3", "West", "", "5.0000", "", ""},
  };
  ASSERT_EQ(table.RowCount(), 3);
  for (std::size_t row = 0; row < 3; ++row)
    for (int column = 0; column < QuaskoPlantTable::kColumns; ++column)
      EXPECT_EQ(table.CellText(row, column), expected[row][column]) << "row " << row << " column " << column;
  // The factor scales the amounts, so the difference becomes 2 * 0.5 = 1, while the percentage is
  // a ratio and stays at 20.
  table.SetFactor(0.5);
  EXPECT_EQ(table.CellText(0, 5), "1.0000");
  EXPECT_EQ(table.CellText(0, 6), "20.00");
}

TEST_F(PlantProject, SumsThePlantTotalsOfEverySourceOverTheOutletCells)
{
  QuaskoDiffuseSource* roofs = m_Doc.NewDiffuseSource("Roofs", m_Households);
  QuaskoDiffuseSource* roads = m_Doc.NewDiffuseSource("Roads", m_Households);
  // Powers of two for one source and the same times a hundred for the other make each sum show
  // which cells and sources went into it.
  Totals(roofs, m_Copper, {1, 2, 4, 8, 16, 32});
  Totals(roads, m_Copper, {100, 200, 400, 800, 1600, 3200});
  Totals(roads, m_Zinc, {1000, 0, 0, 0, 0, 0});
  AddPlants(m_Doc.GetWwtps());
  m_Doc.GetWwtps().plants[20]->SetInfluent(m_Copper->GetId(), 50);
  m_Doc.GetWwtps().plants[30]->SetInfluent(m_Zinc->GetId(), 7);

  // Without a waste network the table stays empty.
  EXPECT_TRUE(ComputePlantRows(m_Doc, {m_Copper}, false).empty());

  m_Doc.GetModelInputs().sewerNetworkWaste = ThreePlants();
  const std::vector<QuaskoPlantRow> copper = ComputePlantRows(m_Doc, {m_Copper}, false);
  ASSERT_EQ(copper.size(), 3u);
  // Plant 20 has cell (0,0): 1 + 100. Plant 30 has (0,1) and (1,2): 2 + 200 and 32 + 3200. Plant
  // 40 has no cell left.
  const double modelled[] = {101, 202 + 3232, 0};
  const double influent[] = {50, -1, -1};
  for (std::size_t i = 0; i < 3; ++i)
  {
    EXPECT_EQ(copper[i].plantId, 20 + 10 * static_cast<int>(i));
    EXPECT_EQ(copper[i].plantName, "Plant " + std::to_string(copper[i].plantId));
    EXPECT_DOUBLE_EQ(copper[i].modelled, modelled[i]) << "plant " << copper[i].plantId;
    EXPECT_EQ(copper[i].influent, influent[i]) << "plant " << copper[i].plantId;
  }

  const std::vector<QuaskoPlantRow> group = ComputePlantRows(m_Doc, {m_Copper, m_Zinc}, true);
  ASSERT_EQ(group.size(), 3u);
  // Copper gives 101 and the zinc of the roads adds 1000 in cell (0,0). No zinc totals were
  // written for the roofs, which adds nothing and does not stop the sum.
  EXPECT_DOUBLE_EQ(group[0].modelled, 1101);
  EXPECT_EQ(group[0].influent, 50);
  EXPECT_EQ(group[1].influent, 7);
}

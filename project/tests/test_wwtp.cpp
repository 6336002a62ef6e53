/*
 * Checks plant records on their own, without any table file: a setter makes the record of a
 * substance on first use, and a node id leads to its plant through two maps in turn.
 */
#include <gtest/gtest.h>

#include "project/wwtp.h"

namespace
{

TEST(WWTP, SettersCreateRecordsWithTheirDefaults)
{
  QuaskoWWTP plant(3, " North ");
  EXPECT_EQ(plant.GetName(), "North");
  QuaskoWWTPSubstanceValues values;
  EXPECT_FALSE(plant.FindSubstanceValues(1, values));

  // Setting one value makes the whole record: efficiency starts at 0, while influent starts at -1,
  // which tells "not given" from a real influent of 0.
  plant.SetUntreated(1, 0.25);
  ASSERT_TRUE(plant.FindSubstanceValues(1, values));
  EXPECT_EQ(values.efficiency, 0.0);
  EXPECT_EQ(values.untreated, 0.25);
  EXPECT_EQ(values.influent, -1.0);

  plant.SetInfluent(1, 7.0);
  plant.SetEfficiency(2, 0.9);
  ASSERT_TRUE(plant.FindSubstanceValues(1, values));
  EXPECT_EQ(values.untreated, 0.25);
  EXPECT_EQ(values.influent, 7.0);
  ASSERT_TRUE(plant.FindSubstanceValues(2, values));
  EXPECT_EQ(values.efficiency, 0.9);
  EXPECT_EQ(values.influent, -1.0);
}

TEST(WWTPContainer, NodeLookupNeedsBothMapsAndClearIsRepeatable)
{
  QuaskoWWTPContainer container;
  container.plants[10] = std::make_unique<QuaskoWWTP>(10, "A");
  QuaskoWWTP* plant = container.plants[10].get();
  container.nodes[100] = 10;
  container.nodes[101] = 11; // no such plant
  EXPECT_EQ(container.FindByNodeId(100), plant);
  EXPECT_EQ(container.FindByNodeId(101), nullptr);
  // Node 101 fails at the second map and node 102 at the first; both give null.
  EXPECT_EQ(container.FindByNodeId(102), nullptr);
  container.Clear();
  container.Clear();
  EXPECT_TRUE(container.plants.empty());
  EXPECT_TRUE(container.nodes.empty());
  EXPECT_EQ(container.FindByNodeId(100), nullptr);
}

} // namespace

/*
 * Checks how overlay and region maps become one menu and how a chosen command leads back to its
 * map. Both directions count from 32788, overlays first and regions after them, so they must agree
 * on the order of the lists.
 */
#include "app/docview/overlaymenu.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/core/commandids.h"
#include "project/mapdefinitions.h"

namespace
{
// Fills both lists with numbered names, so an item's text tells which map it stands for.
struct Lists
{
  QuaskoOverlayMapList overlays;
  QuaskoRegionMapList regions;
  Lists(int overlayCount, int regionCount)
  {
    for (int i = 0; i < overlayCount; ++i)
      overlays.Add(std::make_unique<QuaskoOverlayMapDefinition>("overlay " + std::to_string(i), "", 0, 1, 0));
    for (int i = 0; i < regionCount; ++i)
      regions.Add(
        std::make_unique<QuaskoRegionMapDefinition>("region " + std::to_string(i), "", "", "", "", 0, 1, 0, ""));
  }
};
} // namespace

TEST(OverlayMenu, OverlayMapsThenASeparatorThenRegionMapsNumberedOn)
{
  Lists lists(2, 2);
  const std::vector<TulmorOverlayMenuItem> items = OverlayMenuItems(&lists.overlays, &lists.regions);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].command, 32788);
  EXPECT_EQ(items[1].text, "overlay 1");
  EXPECT_EQ(items[2].command, 0);
  // The separator uses up no number: with two overlays the first region gets 32788 + 2.
  EXPECT_EQ(items[3].command, 32790);
  EXPECT_EQ(items[4].text, "region 1");
  EXPECT_TRUE(OverlayMenuItems(nullptr, &lists.regions).empty()) << "no project, an empty menu";

  EXPECT_EQ(OverlayTargetOf(32789, &lists.overlays, &lists.regions).overlay, lists.overlays.At(1));
  // 32791 - 32788 = 3, less the two overlays, gives region 1.
  EXPECT_EQ(OverlayTargetOf(32791, &lists.overlays, &lists.regions).region, lists.regions.At(1));
  const TulmorOverlayTarget past = OverlayTargetOf(32792, &lists.overlays, &lists.regions);
  EXPECT_TRUE(!past.overlay && !past.region);
}

TEST(OverlayMenu, ItemsPastTheLastToggleCommandHaveNoTarget)
{
  Lists lists(60, 50);
  const std::vector<TulmorOverlayMenuItem> items = OverlayMenuItems(&lists.overlays, &lists.regions);
  EXPECT_EQ(items.back().command, 32788 + 109) << "the menu lists them all";
  // Region 40 is item 60 + 40 = 100, the last with a toggle command.
  EXPECT_EQ(OverlayTargetOf(kCommandToggleOverlayLast, &lists.overlays, &lists.regions).region, lists.regions.At(40));
  const TulmorOverlayTarget beyond = OverlayTargetOf(kCommandToggleOverlayLast + 1, &lists.overlays, &lists.regions);
  EXPECT_TRUE(!beyond.overlay && !beyond.region);
}

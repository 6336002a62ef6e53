#include "viewer/overviewtracker.h"

#include "viewer/titletipplacement.h"

#include <gtest/gtest.h>

namespace
{
// A 1000 x 500 map in a 200 x 200 overview: 5 world units a pixel, the map
// centred at pixels (0, 50)-(200, 150).
GvOverviewTracker Tracker()
{
  GvOverviewTracker tracker;
  EXPECT_TRUE(tracker.Layout(WorldRect{0, 500, 1000, 0}, PixelRect{0, 0, 200, 200}));
  return tracker;
}
} // namespace

TEST(GvOverviewTracker, FitsTheMapCentredAndRefusesEmptyMaps)
{
  GvOverviewTracker tracker = Tracker();
  EXPECT_EQ(tracker.GetMapRect(), (PixelRect{0, 50, 200, 150}));
  EXPECT_EQ(tracker.ToPixels(WorldRect{100, 400, 300, 300}), (PixelRect{20, 70, 60, 90}));
  EXPECT_FALSE(tracker.Layout(WorldRect{0, 500, 0, 0}, PixelRect{0, 0, 200, 200}));
  EXPECT_FALSE(tracker.Layout(WorldRect{10, 500, 0, 0}, PixelRect{0, 0, 200, 200})) << "inverted";
  EXPECT_FALSE(tracker.Layout(WorldRect{0, 500, 1000, 0}, PixelRect{0, 0, 0, 200}));
  EXPECT_EQ(tracker.GetMapRect(), (PixelRect{0, 50, 200, 150})) << "kept";
}

TEST(GvOverviewTracker, AClickOutsideTheFrameCentresItThereAsFarAsTheMapAllows)
{
  // The view shows 200 x 100 world units: a 40 x 20 pixel frame.
  const WorldRect visible{100, 400, 300, 300};
  struct Case
  {
    int x;
    int y;
    PixelRect frame;
  };
  const Case cases[] = {
    {100, 100, {80, 90, 120, 110}},   // centred on the click
    {30, 80, {20, 70, 60, 90}},       // inside the frame: it stays
    {5, 55, {0, 50, 40, 70}},         // near the top-left corner: pushed inside
    {199, 149, {160, 130, 200, 150}}, // near the bottom-right corner
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    GvOverviewTracker tracker = Tracker();
    tracker.Press(c.x, c.y, visible);
    EXPECT_TRUE(tracker.IsDragging());
    EXPECT_EQ(tracker.GetFrame(), c.frame);
  }

  // A frame wider than the map shrinks to it.
  GvOverviewTracker tracker = Tracker();
  tracker.Press(150, 100, WorldRect{-1000, 750, 500, 250});
  EXPECT_EQ(tracker.GetFrame(), (PixelRect{0, 50, 200, 150}));
}

TEST(GvOverviewTracker, DraggingMovesTheFrameInsideTheMapAndTheViewFollowsOnRelease)
{
  GvOverviewTracker tracker = Tracker();
  WorldRect moved;
  EXPECT_FALSE(tracker.Drag(10, 10));
  EXPECT_FALSE(tracker.Release(WorldRect{}, moved)) << "no drag ran";

  tracker.Press(30, 80, WorldRect{100, 400, 300, 300});
  EXPECT_TRUE(tracker.Drag(50, 90));
  EXPECT_EQ(tracker.GetFrame(), (PixelRect{40, 80, 80, 100}));
  tracker.Drag(500, 90); // far right: stops at the map's edge at its size
  EXPECT_EQ(tracker.GetFrame(), (PixelRect{160, 80, 200, 100}));
  tracker.Drag(450, 0); // from where the pointer went, not from where the frame stopped
  EXPECT_EQ(tracker.GetFrame(), (PixelRect{110, 50, 150, 70}));

  // The view's world rectangle (here wider than the frame shows) keeps its
  // size; its top-left corner goes to the frame's.
  ASSERT_TRUE(tracker.Release(WorldRect{100, 400, 350, 250}, moved));
  EXPECT_FALSE(tracker.IsDragging());
  EXPECT_EQ(moved, (WorldRect{550, 500, 800, 350}));
}

TEST(TitleTipPlacement, StaysInsideTheParentArea)
{
  const PixelRect area{100, 100, 500, 400};
  struct Case
  {
    int x;
    int y;
    PixelRect tip;
  };
  // Text of 60 x 30: the tip is 66 x 36.
  const Case cases[] = {
    {200, 200, {197, 197, 263, 233}}, // room enough: 3 pixels above and left of the point
    {480, 390, {434, 364, 500, 400}}, // near the right and bottom edges: moved back in
    {50, 50, {100, 100, 166, 136}},   // left of and above the area
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(PlaceTitleTip(60, 30, c.x, c.y, area), c.tip);
  }
}

#include "viewer/layerviewgeometry.h"

#include "throwntext.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int kBar = 15; // scroll-bar thickness in these tests

const WorldRect kMap{0, 1000, 1000, 0};
const PixelRect kClient{0, 0, 100, 100};

// A view of 100 × 100 pixels on world (400, 600, 600, 400) of a 1000 × 1000
// map: 2 world units per pixel, the map reaching far beyond every side.
GvLayerViewGeometry MidMapView()
{
  GvLayerViewGeometry view(kBar, kBar);
  view.SetUnitConversion();
  EXPECT_TRUE(view.Resize(100, 100, WorldRect{}));
  view.SetWorldRect(WorldRect{400, 600, 600, 400});
  return view;
}
} // namespace

TEST(LayerViewGeometry, ZoomInShrinksEachSideByTheStepAndCentresOnThePointUnderTheMouse)
{
  GvLayerViewGeometry view = MidMapView();
  view.Zoom(0, 25, 25, kMap, kClient);
  // The step takes 5 % of 200 from each side: 180 wide, 1.8 units per
  // pixel; pixel (25, 25) then shows (455, 545), which moves to the centre.
  const WorldRect& w = view.GetConversion().worldRect;
  EXPECT_NEAR(w.xMin, 365, 1e-4);
  EXPECT_NEAR(w.xMax, 545, 1e-4);
  EXPECT_NEAR(w.yMax, 635, 1e-4);
  EXPECT_NEAR(w.yMin, 455, 1e-4);
  EXPECT_NEAR(view.GetConversion().pixelToWorldX, 1.8, 1e-6);

  view.Zoom(1, 50, 50, kMap, kClient);
  EXPECT_NEAR(view.GetConversion().worldRect.xMax - view.GetConversion().worldRect.xMin, 198, 1e-4)
    << "zoom out widens each side by 5 %";
}

TEST(LayerViewGeometry, ZoomOutStopsBeforeTheMapShrinksBelowOnePixel)
{
  // A map of 1 × 1 world units shown half a pixel wide: one more zoom out
  // would leave it no pixel at all, so the scale stays and the view is only
  // centred.
  GvLayerViewGeometry view(kBar, kBar);
  view.SetUnitConversion();
  ASSERT_TRUE(view.Resize(100, 100, WorldRect{}));
  const WorldRect map{0, 1, 1, 0};
  view.SetWorldRect(WorldRect{0, 200, 200, 0});
  view.Zoom(1, 10, 10, map, kClient);
  EXPECT_DOUBLE_EQ(view.GetConversion().pixelToWorldX, 2);
  view.Zoom(0, 10, 10, map, kClient);
  EXPECT_LT(view.GetConversion().pixelToWorldX, 2) << "zooming in still works";
}

TEST(LayerViewGeometry, OtherZoomModesChangeNothing)
{
  GvLayerViewGeometry view = MidMapView();
  const WorldRect before = view.GetConversion().worldRect;
  view.Zoom(3, 10, 10, kMap, kClient);
  EXPECT_EQ(view.GetConversion().worldRect, before);
}

TEST(LayerViewGeometry, ZoomToWorldRectIgnoresFlatRectanglesAndRefusesInvertedOnes)
{
  GvLayerViewGeometry view = MidMapView();
  const WorldRect before = view.GetConversion().worldRect;
  view.ZoomToWorldRect(WorldRect{10, 20, 10, 0}, kMap, kClient);
  view.ZoomToPixelRect(10, 10, 10, 80, kMap, kClient);
  EXPECT_EQ(view.GetConversion().worldRect, before);
  EXPECT_EQ(ThrownText([&] {
              view.ZoomToWorldRect(WorldRect{20, 20, 10, 0}, kMap, kClient);
            }),
            "FitWorldRect: empty worldRect not allowed");
  EXPECT_EQ(ThrownText([&] {
              view.ZoomToWorldRect(WorldRect{0, 20, 10, 0}, kMap, PixelRect{});
            }),
            "FitWorldRect: empty newPixelRect not allowed");

  // Twice as high as wide: the height decides, left and top edges kept.
  view.ZoomToWorldRect(WorldRect{100, 300, 200, 100}, kMap, kClient);
  EXPECT_EQ(view.GetConversion().worldRect, (WorldRect{100, 300, 300, 100}));
  // Corners in any order: pixels (50, 50)-(0, 0) of that view.
  view.ZoomToPixelRect(50, 50, 0, 0, kMap, kClient);
  EXPECT_EQ(view.GetConversion().worldRect, (WorldRect{100, 300, 200, 200}));
}

TEST(LayerViewGeometry, AMapSmallerThanTheClientStaysAtTheTopLeftAfterAnyPan)
{
  const WorldRect map{0, 40, 40, 0};
  const int pans[][2] = {{30, 0}, {-30, 0}, {0, 30}, {0, -30}, {25, -25}, {-200, 200}};
  for (const auto& pan : pans)
  {
    SCOPED_TRACE(std::to_string(pan[0]) + ", " + std::to_string(pan[1]));
    GvLayerViewGeometry view(kBar, kBar);
    view.SetUnitConversion();
    ASSERT_TRUE(view.Resize(100, 100, map));
    view.SetWorldRect(WorldRect{0, 40, 100, -60}); // one unit per pixel
    view.Pan(pan[0], pan[1], map, kClient);
    const Pixel2WorldConv& conv = view.GetConversion();
    EXPECT_DOUBLE_EQ(conv.PixelToWorldX(0), 0);
    EXPECT_DOUBLE_EQ(conv.PixelToWorldY(0), 40);
    EXPECT_DOUBLE_EQ(conv.pixelToWorldX, 1) << "the scale stays";
  }
}

TEST(LayerViewGeometry, ClampLetsTheMapEdgeMeetTheClientEdgeWithoutPassingItsOtherEdge)
{
  GvLayerViewGeometry view = MidMapView();
  // Dragged far to the left and down (the view moves right and up): the
  // map's top edge comes to the client's, and its right edge.
  view.Pan(1000, -1000, kMap, kClient);
  EXPECT_EQ(view.GetConversion().worldRect, (WorldRect{800, 1000, 1000, 800}));
  view.Pan(-1000, 1000, kMap, kClient);
  EXPECT_EQ(view.GetConversion().worldRect, (WorldRect{0, 200, 200, 0}));
}

TEST(LayerViewGeometry, ScrollingMovesALineOrAPageWithinTheMapAndTheClient)
{
  struct Case
  {
    GvScrollCode code;
    int track;
    int expectedPosition;
  };
  // The map reaches from pixel -199 (-200 rounded by adding 0.5 and
  // truncating toward zero) to 300; the page is 100 less the vertical bar's
  // 15.
  const Case cases[] = {
    {GvScrollCode::LINE_DOWN, 0, 208},                                    // + round(85 × 0.1)
    {GvScrollCode::LINE_UP, 0, 190},   {GvScrollCode::PAGE_DOWN, 0, 276}, // + round(85 × 0.9)
    {GvScrollCode::PAGE_UP, 0, 122},   {GvScrollCode::TRACK, 450, 414},   // not past range - page
    {GvScrollCode::TRACK, -5, 0},      {GvScrollCode::END_SCROLL, 0, 199},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.expectedPosition);
    GvLayerViewGeometry view = MidMapView();
    view.UpdateScrollBars(kMap, kClient);
    ASSERT_TRUE(view.GetHorizontalBar().shown);
    ASSERT_TRUE(view.GetVerticalBar().shown);
    EXPECT_EQ(view.GetHorizontalBar().range, 499);
    EXPECT_EQ(view.GetHorizontalBar().page, 85);
    EXPECT_EQ(view.GetHorizontalBar().position, 199);
    view.Scroll(true, c.code, c.track, kMap, kClient);
    EXPECT_EQ(view.GetHorizontalBar().position, c.expectedPosition);
    EXPECT_NEAR(view.GetConversion().worldRect.xMin, 400 + (c.expectedPosition - 199) * 2.0, 1e-9)
      << "the view moves along";
  }

  GvLayerViewGeometry view = MidMapView();
  view.UpdateScrollBars(kMap, kClient);
  view.Scroll(false, GvScrollCode::LINE_DOWN, 0, kMap, kClient);
  EXPECT_EQ(view.GetVerticalBar().position, 208);
  EXPECT_NEAR(view.GetConversion().worldRect.yMax, 600 - 18, 1e-9) << "scrolling down moves the view down";
}

TEST(LayerViewGeometry, AScrollBarThatComesTakesRoomAndMayBringTheOtherOne)
{
  struct Case
  {
    const char* what;
    WorldRect map;
    bool horizontal;
    bool vertical;
  };
  // One unit per pixel on a 100 × 100 client from (0, 100).
  const Case cases[] = {
    {"the map fits", {0, 100, 100, 0}, false, false},
    {"too wide", {0, 100, 150, 50}, true, false},
    {"too wide, and the bar leaves too little height", {0, 100, 150, 5}, true, true},
    {"too high, and the bar leaves too little width", {0, 100, 95, -50}, true, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    GvLayerViewGeometry view(kBar, kBar);
    view.SetUnitConversion();
    ASSERT_TRUE(view.Resize(100, 100, WorldRect{}));
    view.SetWorldRect(WorldRect{0, 100, 100, 0});
    view.UpdateScrollBars(c.map, kClient);
    EXPECT_EQ(view.GetHorizontalBar().shown, c.horizontal);
    EXPECT_EQ(view.GetVerticalBar().shown, c.vertical);
  }
}

TEST(LayerViewGeometry, ResizeKeepsTheScaleAndIgnoresTinySizes)
{
  GvLayerViewGeometry view = MidMapView();
  const Pixel2WorldConv before = view.GetConversion();
  EXPECT_FALSE(view.Resize(10, 300, kMap));
  EXPECT_FALSE(view.Resize(300, 8, kMap));
  EXPECT_EQ(view.GetConversion().worldRect, before.worldRect);
  EXPECT_EQ(view.GetConversion().pixelRect, before.pixelRect);

  EXPECT_TRUE(view.Resize(200, 50, kMap));
  EXPECT_EQ(view.GetConversion().worldRect, (WorldRect{400, 600, 800, 500}));
  EXPECT_DOUBLE_EQ(view.GetConversion().pixelToWorldX, 2);

  GvLayerViewGeometry unset(kBar, kBar);
  EXPECT_FALSE(unset.Resize(200, 200, kMap)) << "nothing before the conversion is set";
}

TEST(LayerViewGeometry, FitShowsTheMapOrTheFitRectangle)
{
  GvLayerViewGeometry view = MidMapView();
  view.Zoom(4, 0, 0, kMap, kClient);
  EXPECT_EQ(view.GetConversion().worldRect, (WorldRect{0, 1000, 1000, 0}));
  EXPECT_FALSE(view.GetHorizontalBar().shown);
  EXPECT_FALSE(view.GetVerticalBar().shown);

  // A fit rectangle narrower and lower than the map: both bars will come,
  // so it is fitted into the 85 × 85 pixels left.
  view.SetFitRect(WorldRect{100, 900, 270, 730});
  view.Zoom(4, 0, 0, kMap, kClient);
  EXPECT_EQ(view.GetConversion().pixelRect, (PixelRect{0, 0, 85, 85}));
  EXPECT_NEAR(view.GetConversion().pixelToWorldX, 2, 1e-12);
  EXPECT_NEAR(view.GetConversion().worldRect.xMin, 100, 1e-9);
  EXPECT_TRUE(view.GetHorizontalBar().shown);
  EXPECT_TRUE(view.GetVerticalBar().shown);
}

TEST(LayerViewGeometry, VisibleRectanglesAreZeroUntilTheConversionIsSet)
{
  GvLayerViewGeometry view(kBar, kBar);
  EXPECT_EQ(view.GetVisibleWorldRect(), WorldRect{});
  EXPECT_EQ(view.GetVisibleMapRect(kMap), WorldRect{});
  view = MidMapView();
  view.Pan(-1000, 0, kMap, kClient);
  EXPECT_EQ(view.GetVisibleWorldRect(), (WorldRect{0, 600, 200, 400}));
  EXPECT_EQ(view.GetVisibleMapRect(WorldRect{50, 450, 1000, 0}), (WorldRect{50, 450, 200, 400}));
}

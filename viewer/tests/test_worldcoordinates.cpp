/*
 * Checks the conversion between world and pixel rectangles and the rectangle arithmetic around it,
 * with numbers small enough to work out by hand. World rectangles are given left, top, right,
 * bottom with y growing upwards, pixel rectangles with y growing downwards, so most cases also
 * test the flip. A conversion needs both rectangles before it has factors, and several tests
 * therefore set them in a certain order or leave one out. The last test covers the process-wide
 * context menu state.
 */
#include "viewer/worldcoordinates.h"

#include "throwntext.h"

#include <gtest/gtest.h>

TEST(WorldCoordinates, ConversionMapsCornersBothWays)
{
  Pixel2WorldConv conv;
  // 400 pixels over 200 units and 200 pixels over 100 units give 2 pixels a unit both ways. World
  // top 500 falls on pixel top 20, and pixel 220 is 500 - 200 * 0.5 = 400.
  SetPixel2WorldConv(WorldRect{100, 500, 300, 400}, PixelRect{10, 20, 410, 220}, conv);
  EXPECT_TRUE(conv.pixelRectSet && conv.worldRectSet);
  EXPECT_DOUBLE_EQ(conv.worldToPixelX, 2.0);
  EXPECT_DOUBLE_EQ(conv.worldToPixelY, 2.0);
  EXPECT_DOUBLE_EQ(conv.pixelToWorldX, 0.5);
  EXPECT_DOUBLE_EQ(conv.WorldToPixelX(100), 10);
  EXPECT_DOUBLE_EQ(conv.WorldToPixelY(500), 20);
  EXPECT_DOUBLE_EQ(conv.PixelToWorldX(410), 300);
  EXPECT_DOUBLE_EQ(conv.PixelToWorldY(220), 400);
}

TEST(WorldCoordinates, FitWorldRectAlignsTheSquareInAWidePixelRectangle)
{
  // A 10 x 10 square in 200 x 100 pixels: the height decides, the world
  // rectangle becomes 20 wide and the alignment places the square.
  struct Case
  {
    int alignment;
    WorldRect expected;
  };
  // The height gives 100 / 10 = 10 pixels a unit, so 200 pixels show 20 units. The 10 spare units
  // go right of the square, half to each side, or left of it.
  const Case cases[] = {
    {0, {0, 10, 20, 0}},   // the square's left edge stays at the left
    {1, {-5, 10, 15, 0}},  // centred
    {2, {-10, 10, 10, 0}}, // its right edge stays at the right
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.alignment);
    Pixel2WorldConv conv;
    FitWorldRect(WorldRect{0, 10, 10, 0}, c.alignment, PixelRect{0, 0, 200, 100}, conv);
    EXPECT_EQ(conv.worldRect, c.expected);
    EXPECT_DOUBLE_EQ(conv.worldToPixelX, 10.0);
    EXPECT_DOUBLE_EQ(conv.worldToPixelY, 10.0);
  }
}

TEST(WorldCoordinates, FitWorldRectExtendsDownwardsWhenTheWidthDecides)
{
  const WorldRect wide{0, 10, 20, 0};
  const PixelRect square{0, 0, 100, 100};
  Pixel2WorldConv conv;
  // The width gives 100 / 20 = 5 pixels a unit, so 100 pixels show 20 units of height where the
  // rectangle has 10. The spare 10 go below for alignment 0, half to each side for 1 and above for
  // 2.
  FitWorldRect(wide, 0, square, conv);
  EXPECT_EQ(conv.worldRect, (WorldRect{0, 10, 20, -10}));
  FitWorldRect(wide, 1, square, conv);
  EXPECT_EQ(conv.worldRect, (WorldRect{0, 15, 20, -5}));
  FitWorldRect(wide, 2, square, conv);
  EXPECT_EQ(conv.worldRect, (WorldRect{0, 20, 20, 0}));
}

TEST(WorldCoordinates, EmptyRectanglesAreRefusedWithTheirTexts)
{
  const WorldRect world{0, 1, 1, 0};
  // Top equals bottom, so this rectangle has no height; the pixel rectangle "thin" has no width.
  // Either is enough to count as empty, as a factor could not be computed from it.
  const WorldRect flat{0, 1, 1, 1};
  const PixelRect pixels{0, 0, 10, 10};
  const PixelRect thin{0, 0, 0, 10};
  Pixel2WorldConv conv;
  EXPECT_EQ(ThrownText([&] { SetPixel2WorldConv(world, thin, conv); }),
            "SetPixel2WorldConv: empty pixelRect not allowed");
  EXPECT_EQ(ThrownText([&] { SetPixel2WorldConv(flat, pixels, conv); }),
            "SetPixel2WorldConv: empty worldRect not allowed");
  // SetWorldRect reports an empty rectangle with the text of SetPixel2WorldConv.
  EXPECT_EQ(ThrownText([&] { SetWorldRect(conv, flat); }), "SetPixel2WorldConv: empty worldRect not allowed");
  EXPECT_EQ(ThrownText([&] { FitWorldRect(world, 0, thin, conv); }), "FitWorldRect: empty newPixelRect not allowed");
  EXPECT_EQ(ThrownText([&] { FitWorldRect(flat, 0, pixels, conv); }), "FitWorldRect: empty worldRect not allowed");
  // The pixel rectangle is checked first.
  EXPECT_EQ(ThrownText([&] { FitWorldRect(flat, 0, thin, conv); }), "FitWorldRect: empty newPixelRect not allowed");
  // A refused call leaves the conversion unset, even where its world rectangle was valid and only
  // the pixels were empty.
  EXPECT_FALSE(conv.worldRectSet);
}

TEST(WorldCoordinates, SetWorldRectComputesFactorsOnlyWithPixels)
{
  Pixel2WorldConv conv;
  // Without a pixel rectangle the world rectangle is stored, but the factors stay 0 until pixels
  // are known.
  SetWorldRect(conv, WorldRect{0, 4, 8, 0});
  EXPECT_TRUE(conv.worldRectSet);
  EXPECT_EQ(conv.worldToPixelX, 0.0);

  SetPixel2WorldConv(WorldRect{0, 1, 1, 0}, PixelRect{0, 0, 16, 16}, conv);
  // The 16 x 16 pixels are kept and the factors computed anew: 16 / 8 = 2 across and 16 / 4 = 4
  // down. The two need not be equal here.
  SetWorldRect(conv, WorldRect{0, 4, 8, 0});
  EXPECT_DOUBLE_EQ(conv.worldToPixelX, 2.0);
  EXPECT_DOUBLE_EQ(conv.worldToPixelY, 4.0);
}

TEST(WorldCoordinates, SetPixelRectKeepScaleGrowsTheWorldWithThePixels)
{
  Pixel2WorldConv conv;
  SetPixel2WorldConv(WorldRect{0, 100, 100, 0}, PixelRect{0, 0, 100, 100}, conv);
  // At 1 unit a pixel the top-left corner stays at (0, 100); the right edge moves to 200 and the
  // bottom to 100 - 50 = 50.
  SetPixelRectKeepScale(conv, PixelRect{0, 0, 200, 50});
  EXPECT_EQ(conv.worldRect, (WorldRect{0, 100, 200, 50}));
  EXPECT_EQ(conv.pixelRect, (PixelRect{0, 0, 200, 50}));
  EXPECT_DOUBLE_EQ(conv.pixelToWorldX, 1.0);

  // A moved origin moves the world rectangle with it.
  SetPixelRectKeepScale(conv, PixelRect{10, 10, 210, 60});
  // The origin moved 10 pixels right and 10 down, so left becomes 10 and top 100 - 10 = 90. The
  // size stays 200 x 50.
  EXPECT_EQ(conv.worldRect, (WorldRect{10, 90, 210, 40}));
}

TEST(WorldCoordinates, WorldRectToPixelRectAddsHalfAndTruncatesTowardZero)
{
  Pixel2WorldConv conv;
  SetPixel2WorldConv(WorldRect{0, 10, 10, 0}, PixelRect{0, 0, 10, 10}, conv);
  // x -1.2 gives pixel -1.2 + 0.5 = -0.7, truncated to 0; 2.5 + 0.5 gives 3.
  EXPECT_EQ(WorldRectToPixelRect(WorldRect{-1.2, 7.6, 2.5, 1.4}, conv), (PixelRect{0, 2, 3, 9}));
}

TEST(WorldCoordinates, IntersectionAndOffset)
{
  EXPECT_EQ(IntersectWorldRects(WorldRect{0, 10, 10, 0}, WorldRect{5, 20, 20, 5}), (WorldRect{5, 10, 10, 5}));
  // Rectangles that do not meet, side by side or one above the other, give the default rectangle
  // and not one with crossed edges.
  EXPECT_EQ(IntersectWorldRects(WorldRect{0, 10, 10, 0}, WorldRect{11, 10, 20, 0}), WorldRect{});
  EXPECT_EQ(IntersectWorldRects(WorldRect{0, 10, 10, 0}, WorldRect{0, -1, 10, -5}), WorldRect{});

  WorldRect rect{1, 4, 3, 2};
  OffsetWorldRect(rect, 10, -1);
  EXPECT_EQ(rect, (WorldRect{11, 3, 13, 1}));
}

TEST(WorldCoordinates, WorldRectToCellRectRoundsOrTruncatesEachQuotient)
{
  // A grid of 10 rows with its corner at (100, 200) and cells of 10.
  const WorldRect world{116, 286, 147, 241};
  // Quotients are measured from the lower-left corner and rows counted from the top. The columns
  // 1.6 and 4.7 round to 2 and 5, or truncate to 1 and 4. The top edge is 8.6 rows up: rounded, 10
  // - 9 = 1; truncated, 10 - 8 = 2. The bottom edge at 4.1 gives 10 - 4 = 6 both ways.
  EXPECT_EQ(WorldRectToCellRect(world, 100, 200, 10, 10), (GvCellRect{2, 1, 5, 6}));
  EXPECT_EQ(WorldRectToCellRectTruncated(world, 100, 200, 10, 10), (GvCellRect{1, 2, 4, 6}));
}

TEST(WorldCoordinates, ContextMenuListIsOneForTheProcess)
{
  ContextMenuItems().push_back({"GV_SEPARATOR", 0});
  EXPECT_EQ(ContextMenuItems().size(), 1u);
  // The list outlives the test, so the entry is taken out again.
  ContextMenuItems().clear();
  LastContextMenuPoint() = {3, 4};
  EXPECT_EQ(LastContextMenuPoint().y, 4);
}

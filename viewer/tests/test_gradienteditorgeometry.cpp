/*
 * Checks the pixel arithmetic of the gradient editor on one fixed layout: where its parts lie,
 * which marker a click hits, where a new stop may go and how far a stop can be dragged. The
 * gradient's 318 columns run from 9 to 326, so a position maps to column 9 + position * 317,
 * rounded. DragLimits fills the lower and upper columns that DragPosition then takes, so it has to
 * be called first.
 */
#include "viewer/colorgradient.h"
#include "viewer/gradienteditorgeometry.h"

#include <gtest/gtest.h>

namespace
{
// A client area of 400 x 120 with the caption text 60 x 14: G runs from
// (9, 22) to (327, 96), 318 pixels wide.
GvGradientEditorGeometry Laid()
{
  GvGradientEditorGeometry geometry;
  geometry.Layout(400, 120, 60, 14);
  return geometry;
}

GvColorGradient WithStops(std::initializer_list<double> positions)
{
  GvColorGradient gradient;
  for (double p : positions)
    gradient.AddStop({0x0000FF, p});
  return gradient;
}
} // namespace

TEST(GvGradientEditorGeometry, LayoutAndMarkers)
{
  const GvGradientEditorGeometry g = Laid();
  EXPECT_EQ(g.GetColourButton(), (PixelRect{332, 22, 396, 47}));
  EXPECT_EQ(g.GetCaptionRow(), (PixelRect{9, 4, 327, 22}));
  EXPECT_EQ(g.GetGradient(), (PixelRect{9, 22, 327, 96}));
  EXPECT_EQ(g.StartMarkerX(), 10);
  EXPECT_EQ(g.EndMarkerX(), 325);
  // 9 + 0.5 * 317 is 167.5, which rounds up to 168.
  EXPECT_EQ(g.StopMarkerX(0.5), 168);
  EXPECT_EQ(g.TickColumns(5), (std::vector<int>{9, 88, 168, 247, 326}));
  EXPECT_TRUE(g.TickColumns(1).empty());
  EXPECT_LE(g.TickColumns(1000000).size(), 318u) << "one tick per column";
}

TEST(GvGradientEditorGeometry, WhatAClickHits)
{
  const GvGradientEditorGeometry g = Laid();
  const GvColorGradient gradient = WithStops({0.5});
  // The cases sit on both sides of the marker edges: the start marker takes x 6 to 15, the stop at
  // column 168 takes x 164 to 173. The stop's marker begins at y 106, five rows below the other
  // two.
  const struct
  {
    int x, y, item;
  } cases[] = {
    {6, 101, GvGradientEditorGeometry::ITEM_START},
    {15, 115, GvGradientEditorGeometry::ITEM_START},
    {16, 101, GvGradientEditorGeometry::ITEM_NONE},
    {6, 116, GvGradientEditorGeometry::ITEM_NONE},
    {321, 101, GvGradientEditorGeometry::ITEM_END},
    {330, 115, GvGradientEditorGeometry::ITEM_END},
    {164, 106, 0},
    {173, 115, 0},
    {164, 105, GvGradientEditorGeometry::ITEM_NONE},
    {174, 110, GvGradientEditorGeometry::ITEM_NONE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(g.MarkerAt(c.x, c.y, gradient), c.item) << c.x << "," << c.y;
  EXPECT_TRUE(g.InGradient(9, 22));
  // The right edge is exclusive: column 326 is the last one inside.
  EXPECT_FALSE(g.InGradient(327, 50));
}

TEST(GvGradientEditorGeometry, NewStopsKeepTenPixelsFromEveryMarker)
{
  const GvGradientEditorGeometry g = Laid();
  const GvColorGradient gradient = WithStops({0.5});
  double position = -1;
  EXPECT_FALSE(g.NewStopPosition(168 + 9, gradient, position)) << "9 pixels right of the stop";
  ASSERT_TRUE(g.NewStopPosition(168 + 10, gradient, position));
  EXPECT_DOUBLE_EQ(position, 169.0 / 317);
  EXPECT_FALSE(g.NewStopPosition(9 + 9, gradient, position)) << "near the start";
  EXPECT_FALSE(g.NewStopPosition(326 - 9, gradient, position)) << "near the end";
  EXPECT_TRUE(g.NewStopPosition(9 + 10, gradient, position));
}

TEST(GvGradientEditorGeometry, DraggedStopsSnapToTicksAndStayBetweenTheirNeighbours)
{
  const GvGradientEditorGeometry g = Laid();
  int lower = 0, upper = 0;
  // The limits come from the neighbouring markers: 10 + 6 at the start and 325 - 4 at the end.
  g.DragLimits(0, WithStops({0.5}), lower, upper);
  EXPECT_EQ(lower, 16);
  EXPECT_EQ(upper, 321);
  // Exactly 0.25, because a snapped stop takes the tick's own fraction; column 88 itself would
  // give 79 / 317, about 0.249.
  EXPECT_EQ(g.DragPosition(90, lower, upper, 5), 0.25) << "2 pixels from the tick at 88";
  EXPECT_DOUBLE_EQ(g.DragPosition(92, lower, upper, 5), 83.0 / 317) << "4 pixels: no snap";
  // The column is held 5 inside each limit: 16 + 5 = 21 gives 12 / 317, and 321 - 5 = 316 gives
  // 307 / 317.
  EXPECT_DOUBLE_EQ(g.DragPosition(0, lower, upper, 5), 12.0 / 317);
  EXPECT_DOUBLE_EQ(g.DragPosition(1000, lower, upper, 5), 307.0 / 317);
  EXPECT_DOUBLE_EQ(g.DragPosition(90, lower, upper, 1), 81.0 / 317) << "no ticks to snap to";

  const GvColorGradient two = WithStops({0.25, 0.75});
  g.DragLimits(1, two, lower, upper);
  EXPECT_EQ(lower, 88 + 6);
  EXPECT_GT(g.DragPosition(50, lower, upper, 5), 0.25) << "never past its neighbour";
  g.DragLimits(0, two, lower, upper);
  EXPECT_EQ(upper, g.StopMarkerX(0.75) - 4);
  EXPECT_LT(g.DragPosition(400, lower, upper, 5), 0.75);
}

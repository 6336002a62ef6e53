// The geometry of a picture with live rectangles and of the clock.

#include "framework/services/systemdiagram.h"

#include <gtest/gtest.h>

using ArdentaLib::DiagramHighlight;
using ArdentaLib::DiagramRect;

// Hits are checked on the scaled rectangle, so the same scale has to be applied to the areas as to
// the picture.
TEST(SystemDiagram, AScaledPictureAndAreaReactWhereTheScaleSaysAndEdgesFollowTheRightBottomRule)
{
  EXPECT_EQ(ArdentaLib::ScaledLength(100, 2.0), 200);
  EXPECT_EQ(ArdentaLib::ScaledLength(50, 2.0), 100);
  // 25 * 0.5 is 12.5 and the fraction is dropped.
  EXPECT_EQ(ArdentaLib::ScaledLength(25, 0.5), 12) << "truncated";
  const DiagramRect area = ArdentaLib::ScaleRect({10, 10, 20, 20}, 2.0);
  EXPECT_EQ(area, (DiagramRect{20, 20, 40, 40}));
  const std::vector<DiagramRect> rects{area};
  struct Case
  {
    // The expected value is an index into rects, or -1 for no hit. Left and top edges belong to an
    // area, right and bottom ones do not: 20,20 and 39,39 hit, while 40,30 and 30,40 miss. The
    // point 15,15 lies only in the unscaled rectangle, so it must miss.
    int x, y, expected;
  } cases[] = {{20, 20, 0}, {39, 39, 0}, {30, 25, 0}, {40, 30, -1}, {30, 40, -1}, {19, 30, -1}, {15, 15, -1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(ArdentaLib::FirstRectAt(rects, c.x, c.y), c.expected);
  }
  // Left equals right, so no x lies inside although y 6 is between 5 and 9.
  EXPECT_FALSE((DiagramRect{5, 5, 5, 9}).Contains(5, 6)) << "an empty rectangle holds nothing";
}

TEST(SystemDiagram, OfOverlappingAreasTheFirstIsHighlightedAndAClickMeetsBoth)
{
  const std::vector<DiagramRect> rects{{0, 0, 50, 50}, {25, 25, 75, 75}, {100, 0, 110, 10}};
  EXPECT_EQ(ArdentaLib::FirstRectAt(rects, 30, 30), 0);
  EXPECT_EQ(ArdentaLib::RectsAt(rects, 30, 30), (std::vector<int>{0, 1}));
  EXPECT_EQ(ArdentaLib::RectsAt(rects, 60, 60), (std::vector<int>{1}));
  EXPECT_TRUE(ArdentaLib::RectsAt(rects, 90, 90).empty());

  // The highlight remembers its area between calls, so the order of the moves below matters.
  DiagramHighlight highlight;
  EXPECT_EQ(highlight.MoveTo(rects, 30, 30), (std::vector<DiagramRect>{rects[0]}));
  EXPECT_EQ(highlight.GetIndex(), 0);
  EXPECT_TRUE(highlight.MoveTo(rects, 10, 40).empty()) << "still the same area: nothing to redraw";
  EXPECT_EQ(highlight.MoveTo(rects, 60, 60), (std::vector<DiagramRect>{rects[0], rects[1]})) << "exactly the two";
  EXPECT_EQ(highlight.Get(), rects[1]);
  EXPECT_EQ(highlight.MoveTo(rects, 90, 90), (std::vector<DiagramRect>{rects[1]})) << "leaving redraws the last";
  EXPECT_TRUE(highlight.Get().IsEmpty());
  EXPECT_EQ(highlight.GetIndex(), -1);
  // Nothing is highlighted any more, so clearing asks for no redraw.
  EXPECT_TRUE(highlight.Clear().empty());
}

TEST(SystemDiagram, TheClockCentresItsIconInTheLeftSquareAndItsTextRightOfIt)
{
  const auto layout = ArdentaLib::LayOutSimulationClock(120, 20);
  EXPECT_EQ(layout.iconX, 2);
  EXPECT_EQ(layout.iconY, 2);
  EXPECT_EQ(layout.text, (DiagramRect{20, 0, 120, 20}));
  // Half of 31 is 15, which puts the icon at 15 - 8 = 7 and starts the text at 2 * 15 = 30, not at
  // 31.
  const auto odd = ArdentaLib::LayOutSimulationClock(100, 31);
  EXPECT_EQ(odd.iconX, 7) << "half the height, rounded down, less 8";
  EXPECT_EQ(odd.text.left, 30);
}

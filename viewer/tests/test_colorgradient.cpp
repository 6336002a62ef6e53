/*
 * Tests colour gradients from their definition to their painting: the predefined list, the map of
 * stops by position, the colour at a position, and the segments and one-pixel strips a gradient is
 * painted with. MakeGradientStops joins the start colour, the inner stops and the end colour into
 * the map that GradientColorAt reads. The expected colours pin down the rounding, which differs
 * between interpolation (to the nearest) and strips (truncated).
 */
#include "viewer/colorgradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Looks a gradient up by name. An unknown name fails the test but still answers a valid reference,
// to an empty gradient that lives as long as the program.
const GvColorGradient& Predefined(const std::string& name)
{
  for (const GvNamedGradient& named : PredefinedGradients())
    if (named.name == name)
      return named.gradient;
  static const GvColorGradient none;
  ADD_FAILURE() << "no gradient " << name;
  return none;
}
} // namespace

TEST(GvColorGradient, PredefinedGradientsInTheirOrder)
{
  const auto& gradients = PredefinedGradients();
  ASSERT_EQ(gradients.size(), 8u);
  const char* names[] = {"White-Black", "Black-White", "Green-Black",      "Black-Green",
                         "Red-Cyan",    "Cyan-Red",    "Red-Yellow-Green", "Green-Yellow-Red"};
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_EQ(gradients[i].name, names[i]);
  const GvColorGradient& greenBlack = Predefined("Green-Black");
  EXPECT_EQ(greenBlack.GetStartColor(), RGB(224, 255, 224));
  // The stops are only the inner ones; the start and end colours are held apart from them.
  ASSERT_EQ(greenBlack.GetStops().size(), 1u);
  EXPECT_EQ(greenBlack.GetStops()[0].colour, RGB(0, 192, 0));
  EXPECT_EQ(greenBlack.GetStops()[0].position, 0.5);
  EXPECT_FALSE(Predefined("Red-Cyan").HasStops());
  EXPECT_EQ(Predefined("Red-Cyan").GetEndColor(), RGB(0, 255, 255));
}

TEST(GvColorGradient, ColoursAlongAGradient)
{
  // At 0.25 the colour lies halfway between (192, 0, 0) and (255, 255, 0): 223.5 and 127.5 round
  // up to 224 and 128.
  const GvGradientStopMap stops = MakeGradientStops(Predefined("Red-Yellow-Green"));
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    double x;
    bool inside;
    COLORREF colour;
  } cases[] = {
    {0.0, true, RGB(192, 0, 0)},
    {0.25, true, RGB(224, 128, 0)},
    {0.5, true, RGB(255, 255, 0)},
    {0.75, true, RGB(128, 224, 0)},
    {1.0, true, RGB(0, 192, 0)},
    {-0.1, false, 0},
    {1.1, false, 0},
    {NaN, false, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.x);
    // A marker value that shows whether a position outside 0 to 1, or NaN, leaves the caller's
    // colour untouched.
    COLORREF colour = 0x123456;
    EXPECT_EQ(GradientColorAt(stops, c.x, colour), c.inside);
    EXPECT_EQ(colour, c.inside ? c.colour : 0x123456u);
  }
}

TEST(GvColorGradient, StopMapKeepsTheFirstOfEqualPositions)
{
  GvColorGradient gradient(RGB(1, 1, 1), RGB(2, 2, 2));
  gradient.AddStop({RGB(9, 9, 9), 1.0});
  gradient.AddStop({RGB(5, 5, 5), 0.0});
  gradient.AddStop({RGB(6, 6, 6), 0.5});
  // 1e-17 is far below the spacing of doubles near 0.5, so this is the same position as the stop
  // before it.
  gradient.AddStop({RGB(7, 7, 7), 0.5 + 1e-17});
  gradient.AddStop({RGB(8, 8, 8), 2.0});
  EXPECT_EQ(gradient.GetStops()[0].position, 0.0) << "kept sorted";
  // The start colour takes 0 and the end colour takes 1, so the gradient's own stops there are
  // dropped, as are the second one at 0.5 and the one at 2.0.
  GvGradientStopMap stops = MakeGradientStops(gradient);
  ASSERT_EQ(stops.size(), 3u) << "0, 0.5 and 1 only";
  COLORREF colour = 0;
  ASSERT_TRUE(GradientColorAt(stops, 0.0, colour));
  EXPECT_EQ(colour, RGB(1, 1, 1)) << "a stop at 0 loses to the start colour";
  ASSERT_TRUE(GradientColorAt(stops, 0.5, colour));
  EXPECT_EQ(colour, RGB(6, 6, 6));
  ASSERT_TRUE(GradientColorAt(stops, 1.0, colour));
  EXPECT_EQ(colour, RGB(2, 2, 2));

  EXPECT_FALSE(AddGradientStop(stops, 0.5 + 1e-17, 0)) << "the same key within 2^-52";
  EXPECT_FALSE(AddGradientStop(stops, 1.5, 0));
  EXPECT_TRUE(AddGradientStop(stops, 0.25, RGB(4, 4, 4)));
  EXPECT_EQ(stops.size(), 4u);
  // With a single key at 0.5 there is nothing to interpolate from at 0.25, so no colour is found.
  GvGradientStopMap lonely;
  EXPECT_TRUE(AddGradientStop(lonely, 0.5, 0));
  EXPECT_FALSE(GradientColorAt(lonely, 0.25, colour)) << "no key below";
}

TEST(GvColorGradient, InterpolationRoundsHalvesAwayFromZero)
{
  // The halves are 0.5, 1.5 and 127.5, which become 1, 2 and 128.
  EXPECT_EQ(InterpolateColor(RGB(0, 0, 0), 0.5, RGB(1, 3, 255)), RGB(1, 2, 128));
  EXPECT_EQ(InterpolateColor(RGB(10, 20, 30), 1e-17, RGB(99, 99, 99)), RGB(10, 20, 30));
  // 1 - 1e-17 is exactly 1 as a double, so the right colour comes out unmixed.
  EXPECT_EQ(InterpolateColor(RGB(10, 20, 30), 1 - 1e-17, RGB(99, 99, 99)), RGB(99, 99, 99));
}

TEST(GvColorGradient, SegmentStrips)
{
  const COLORREF left = RGB(200, 0, 100), right = RGB(0, 255, 10);
  EXPECT_EQ(GradientStripCount(2), 0);
  EXPECT_EQ(GradientStripCount(-5), 0);
  // There are two strips fewer than pixels of width, and never a negative number: widths 2 and -5
  // give none.
  ASSERT_EQ(GradientStripCount(10), 8);
  EXPECT_EQ(GradientStripColor(0, 10, left, right), left);
  EXPECT_EQ(GradientStripColor(7, 10, left, right), right);
  // u = 1/7: trunc(0) + trunc(200 * 6/7), trunc(255/7) + 0, trunc(10/7) + trunc(100 * 6/7).
  EXPECT_EQ(GradientStripColor(1, 10, left, right), RGB(171, 36, 86));
  EXPECT_EQ(GradientStripCount(3), 1);
  EXPECT_EQ(GradientStripColor(0, 3, left, right), left) << "the strip whose weight is 0 / 0";
}

TEST(GvColorGradient, SegmentsOfAPaintedGradient)
{
  const auto plain = GradientSegments(10, 100, Predefined("White-Black"));
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].left, 10);
  EXPECT_EQ(plain[0].right, 110);
  EXPECT_EQ(plain[0].leftColour, RGB(255, 255, 255));

  GvColorGradient gradient(RGB(1, 1, 1), RGB(4, 4, 4));
  gradient.AddStop({RGB(2, 2, 2), 0.25});
  gradient.AddStop({RGB(3, 3, 3), 0.5});
  // Stops at 0.25 and 0.5 of 100 pixels from 10 lie at 35 and 60. The segments run 10-37, 33-60
  // and 58-110, so neighbours overlap around each stop; only the first reaches past its stop, and
  // the later ones start 2 pixels early.
  const auto segments = GradientSegments(10, 100, gradient);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].left, 10);
  EXPECT_EQ(segments[0].right, 10 + 25 + 2);
  EXPECT_EQ(segments[1].left, 10 + 25 - 2);
  EXPECT_EQ(segments[1].right, 10 + 50);
  EXPECT_EQ(segments[1].leftColour, RGB(2, 2, 2));
  EXPECT_EQ(segments[1].rightColour, RGB(3, 3, 3));
  EXPECT_EQ(segments[2].left, 10 + 50 - 2);
  EXPECT_EQ(segments[2].right, 110);
  EXPECT_EQ(segments[2].rightColour, RGB(4, 4, 4));
}

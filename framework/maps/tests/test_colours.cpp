/*
 * Checks colour arithmetic on COLORREF values: conversion to Lab and HLS and back, blending,
 * brightening and the building of palettes. Expected values are either worked out by hand or come
 * from running a conversion backwards. HLS uses integers on a scale of 252, so results that went
 * through rounded bytes get a small tolerance, while the ends of a scale must be hit exactly. The
 * tests share no state and can run in any order.
 */
#include "framework/maps/colours.h"
#include "framework/maps/gvlabcolor.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(GvColourRef, KeepsTheWindowsByteOrder)
{
  GvColourRef colour(10, 20, 30);
  // Red sits in the lowest byte: 10 + 5120 + 1966080 = 1971210. Setting green afterwards must
  // leave the other two bytes alone.
  EXPECT_EQ(COLORREF(colour), 10u + 256u * 20u + 65536u * 30u);
  colour.G(200);
  EXPECT_EQ(colour.R(), 10);
  EXPECT_EQ(colour.G(), 200);
  EXPECT_EQ(colour.B(), 30);
  colour = RGB(1, 2, 3);
  EXPECT_EQ(colour.B(), 3);
}

TEST(ColoursResemble, EachComponentMustDifferByLessThan16)
{
  // The differences are 15, 15 and 0, in both directions. The two cases below differ by exactly
  // 16, once upward in blue and once downward in red, so the limit is exclusive and the sign does
  // not matter.
  EXPECT_TRUE(ColoursResemble(RGB(100, 100, 100), RGB(115, 85, 100)));
  EXPECT_FALSE(ColoursResemble(RGB(100, 100, 100), RGB(100, 100, 116)));
  EXPECT_FALSE(ColoursResemble(RGB(100, 100, 100), RGB(84, 100, 100)));
}

TEST(GvLabColor, WhiteIsL100AndComesBack)
{
  for (bool variant : {false, true})
  {
    SCOPED_TRACE(variant);
    GvLabColor converter(variant);
    GvColorLabValue lab = converter.RgbToLab(RGB(255, 255, 255));
    EXPECT_NEAR(lab.l, 100, 0.01);
    EXPECT_NEAR(lab.a, 0, 0.05);
    EXPECT_NEAR(lab.b, 0, 0.05);
    EXPECT_EQ(converter.LabToRgb(lab), RGB(255, 255, 255));
  }
}

TEST(GvLabColor, ColoursSurviveTheRoundTrip)
{
  GvLabColor standard(false);
  GvLabColor variant(true);
  // RGB(3, 2, 1) has small, unequal components, so a slip of one step or a swapped channel shows.
  // The comparison is exact: converting back must round to the byte it started from.
  for (COLORREF colour : {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(3, 2, 1), RGB(200, 100, 50),
                          RGB(255, 255, 0)})
  {
    SCOPED_TRACE(colour);
    EXPECT_EQ(standard.LabToRgb(standard.RgbToLab(colour)), colour);
    EXPECT_EQ(variant.LabToRgb(variant.RgbToLab(colour)), colour);
  }
  // Standard CIE L*a*b* of pure red.
  GvColorLabValue red = standard.RgbToLab(RGB(255, 0, 0));
  EXPECT_NEAR(red.l, 53.24, 0.05);
  EXPECT_NEAR(red.a, 80.09, 0.1);
  EXPECT_NEAR(red.b, 67.20, 0.1);
}

TEST(GvLabColor, BlendsBetweenTheEnds)
{
  GvLabColor converter(true);
  // The weight is the share of the first colour, so 1.0 gives red and 0.0 gives blue without any
  // rounding loss.
  EXPECT_EQ(converter.BlendLab(RGB(255, 0, 0), RGB(0, 0, 255), 1.0), RGB(255, 0, 0));
  EXPECT_EQ(converter.BlendLab(RGB(255, 0, 0), RGB(0, 0, 255), 0.0), RGB(0, 0, 255));

  // A marker that is no grey, so it cannot be mistaken for a blend of black and white. The
  // successful call may write entry 1 but neither the ends 0 and 2 nor entry 3 behind them.
  const COLORREF untouched = RGB(1, 2, 3);
  std::vector<COLORREF> palette{RGB(0, 0, 0), untouched, RGB(255, 255, 255), untouched};
  EXPECT_FALSE(converter.BlendLab(palette, 0, 1)) << "no entry lies between";
  EXPECT_FALSE(converter.BlendLab(palette, 1, 4)) << "last index past the end";
  EXPECT_FALSE(converter.BlendLab(palette, -1, 2));
  ASSERT_TRUE(converter.BlendLab(palette, 0, 2));
  EXPECT_EQ(palette[0], RGB(0, 0, 0));
  EXPECT_EQ(palette[2], RGB(255, 255, 255));
  EXPECT_EQ(palette[3], untouched);
  EXPECT_NE(palette[1], untouched);
  EXPECT_EQ(GetRValue(palette[1]), GetGValue(palette[1])) << "a blend of greys stays grey";
}

TEST(HLS, GreyHasHue168AndNoSaturation)
{
  int hue, lightness, saturation;
  RGBtoHLS(RGB(128, 128, 128), hue, lightness, saturation);
  // Grey has no hue of its own, and 168 is what the conversion reports, the same number as for
  // pure blue. Lightness is 128 · 252 / 255, about 126.5, given as 126.
  EXPECT_EQ(hue, 168);
  EXPECT_EQ(saturation, 0);
  EXPECT_EQ(lightness, 126);
  COLORREF grey = 0;
  HLStoRGB(168, 100, 0, grey);
  EXPECT_EQ(grey, RGB(101, 101, 101)); // 100·255 / 252
}

TEST(HLS, PrimaryColoursConvertBothWays)
{
  // The hue circle has 252 steps, so the primaries lie 84 apart and yellow halfway between red and
  // green at 42. Full colours have lightness 126, half the scale.
  struct Case
  {
    COLORREF colour;
    int hue, lightness, saturation;
  } cases[] = {
    {RGB(255, 0, 0), 0, 126, 252},
    {RGB(0, 255, 0), 84, 126, 252},
    {RGB(0, 0, 255), 168, 126, 252},
    {RGB(255, 255, 0), 42, 126, 252},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.hue);
    int hue, lightness, saturation;
    RGBtoHLS(c.colour, hue, lightness, saturation);
    EXPECT_EQ(hue, c.hue);
    EXPECT_EQ(lightness, c.lightness);
    EXPECT_EQ(saturation, c.saturation);
    COLORREF back = 0;
    HLStoRGB(c.hue, c.lightness, c.saturation, back);
    EXPECT_EQ(back, c.colour);
  }
}

TEST(HLS, LightColourSaturationRoundsUp)
{
  // Lightness above 126 with an odd max + min: the half of max + min is
  // taken before it is subtracted from 255, which gives 196 here (taking
  // the half of 510 - max - min would give 195).
  int hue, lightness, saturation;
  // Here max + min is 230 + 57 = 287. Its half is 143, and 255 - 143 = 112, whereas half of 510 -
  // 287 is 111.
  RGBtoHLS(RGB(57, 57, 230), hue, lightness, saturation);
  EXPECT_EQ(hue, 168);
  EXPECT_EQ(lightness, 142);
  EXPECT_EQ(saturation, 196);
}

TEST(HLS, HuesBelow84KeepTheirBlueComponent)
{
  // Hue 20 lies between red and yellow: blue is the weakest component and
  // must come out at the minimum, not wrap round to a large byte.
  COLORREF colour = 0;
  // Hue 20 is 20/42 of the way from red to yellow, so green should be near 121; the limits below
  // leave room for rounding.
  HLStoRGB(20, 126, 252, colour);
  EXPECT_EQ(GetRValue(colour), 255u);
  EXPECT_EQ(GetBValue(colour), 0u);
  EXPECT_GT(GetGValue(colour), 100u);
  EXPECT_LT(GetGValue(colour), 140u);
}

TEST(SunShine, ScalesTheLightness)
{
  COLORREF colour = RGB(200, 100, 50);
  COLORREF same = colour;
  // 0.6 is the neutral factor, and 0.1 below halves the lightness.
  SunShine(same, 0.6);
  EXPECT_EQ(same, colour);

  int hue, lightness, saturation;
  RGBtoHLS(colour, hue, lightness, saturation);
  COLORREF darker = colour;
  SunShine(darker, 0.1);
  int h2, l2, s2;
  RGBtoHLS(darker, h2, l2, s2);
  EXPECT_NEAR(l2, lightness / 2, 1);
  EXPECT_NEAR(h2, hue, 2);

  COLORREF white = colour;
  SunShine(white, 10);
  EXPECT_EQ(white, RGB(255, 255, 255)) << "lightness clamped to 252";
}

TEST(Palettes, RandomPaletteIsStableAndValid)
{
  std::vector<COLORREF> first, second;
  CreateRandomPalette256(first);
  CreateRandomPalette256(second);
  ASSERT_EQ(first.size(), 256u);
  // Two calls must agree, so the shuffle may not depend on state left by an earlier call.
  EXPECT_EQ(first, second);
  // Every entry is a colour of lightness 150 and saturation 200; a wrapped
  // component would show up as a wrong lightness or saturation.
  for (size_t i = 0; i < first.size(); ++i)
  {
    SCOPED_TRACE(i);
    int hue, lightness, saturation;
    RGBtoHLS(first[i], hue, lightness, saturation);
    EXPECT_NEAR(lightness, 150, 2);
    EXPECT_NEAR(saturation, 200, 4);
    EXPECT_EQ(first[i] >> 24, 0u);
  }
  // Entry 0 stays hue 0 (swapped with itself); entry 1 is entry 7919 mod 257.
  std::vector<COLORREF> equidistant(257);
  // Saturation comes before lightness here, the reverse of the order in HLStoRGB.
  CalcEquidistantColors(equidistant, 200, 150);
  EXPECT_EQ(first[0], equidistant[0]);
}

TEST(Palettes, EquidistantHuesSpreadOverTheCircle)
{
  std::vector<COLORREF> colours(3);
  CalcEquidistantColors(colours, 252, 126);
  EXPECT_EQ(colours[0], RGB(255, 0, 0));
  EXPECT_EQ(colours[1], RGB(0, 255, 0));
  EXPECT_EQ(colours[2], RGB(0, 0, 255));
}

TEST(Palettes, BlendedPaletteUsesTheFiveBaseColours)
{
  const COLORREF base[5] = {RGB(245, 244, 66), RGB(76, 135, 135), RGB(245, 71, 244), RGB(135, 135, 76),
                            RGB(77, 244, 244)};
  EXPECT_TRUE(CreateBlendedColourPalette(0).empty());
  EXPECT_TRUE(CreateBlendedColourPalette(-3).empty());
  // A single colour is the middle base colour. Larger counts spread evenly from the first base to
  // the last: three take bases 0, 2 and 4, and nine put a blend between each pair of neighbours.
  EXPECT_EQ(CreateBlendedColourPalette(1), std::vector<COLORREF>{base[2]});
  EXPECT_EQ(CreateBlendedColourPalette(3), (std::vector<COLORREF>{base[0], base[2], base[4]}));
  EXPECT_EQ(CreateBlendedColourPalette(5), (std::vector<COLORREF>(base, base + 5)));

  std::vector<COLORREF> nine = CreateBlendedColourPalette(9);
  ASSERT_EQ(nine.size(), 9u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(nine[2 * i], base[i]) << i;
  EXPECT_EQ(nine[1], Blend(base[0], base[1], 0.5));
}

TEST(Palettes, GreenYellowRedRunsThroughItsThreeAnchors)
{
  std::vector<COLORREF> palette = CreateGreenYellowRedPalette256();
  ASSERT_EQ(palette.size(), 256u);
  EXPECT_EQ(palette[0], RGB(0, 255, 0));
  // Yellow sits at 127, so the two halves have 127 and 128 steps. Entry 60 lies in the first half,
  // where red is still rising and blue must stay 0.
  EXPECT_EQ(palette[127], RGB(255, 255, 0));
  EXPECT_EQ(palette[255], RGB(255, 0, 0));
  EXPECT_GT(GetRValue(palette[60]), 0u);
  EXPECT_LT(GetRValue(palette[60]), 255u);
  EXPECT_EQ(GetBValue(palette[60]), 0u);
}

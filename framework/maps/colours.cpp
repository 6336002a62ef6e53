/*
 * Compares, converts and mixes 32-bit colours and builds palettes from them. The hue, lightness
 * and saturation pair works in integers on 0..252 and serves SunShine and CalcEquidistantColors,
 * while blending goes through the shared L*a*b* converter. The blended palettes first write their
 * anchor colours and then call Blend, which reads the two ends and fills what lies between.
 */
#include "framework/maps/colours.h"

#include "framework/maps/gvlabcolor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// 252 divides by 3, 6 and 12, so the segment width 42 and the rounding term 21 in HueToRGB are
// exact.
constexpr int HLSMAX = 252;
constexpr int RGBMAX = 255;
constexpr int UNDEFINED_HUE = HLSMAX * 2 / 3;

int HueToRGB(int m1, int m2, int hue)
{
  // The blue component asks for hue - 84, so hues below 84 arrive negative:
  // bring every hue into 0..252 before picking the segment.
  if (hue < 0)
    hue += HLSMAX;
  if (hue > HLSMAX)
    hue -= HLSMAX;
  // Rising segment: m1 = 0, m2 = 252 and hue 21 give (5292 + 21) / 42 = 126, half way up.
  if (hue < HLSMAX / 6)
    return m1 + ((m2 - m1) * hue + HLSMAX / 12) / (HLSMAX / 6);
  if (hue < HLSMAX / 2)
    return m2;
  if (hue < HLSMAX * 2 / 3)
    return m1 + ((m2 - m1) * (HLSMAX * 2 / 3 - hue) + HLSMAX / 12) / (HLSMAX / 6);
  return m1;
}

unsigned ToByte(int component)
{
  return static_cast<unsigned>(std::clamp((component * RGBMAX + HLSMAX / 2) / HLSMAX, 0, RGBMAX));
}
} // namespace

bool ColoursResemble(COLORREF colour1, COLORREF colour2)
{
  // The casts come first because an unsigned difference such as 3 - 5 would wrap to a huge value.
  auto close = [](unsigned a, unsigned b) { return std::abs(int(a) - int(b)) < 16; };
  return close(GetRValue(colour1), GetRValue(colour2)) && close(GetGValue(colour1), GetGValue(colour2)) &&
         close(GetBValue(colour1), GetBValue(colour2));
}

void RGBtoHLS(COLORREF colour, int& hue, int& lightness, int& saturation)
{
  int red = GetRValue(colour);
  int green = GetGValue(colour);
  int blue = GetBValue(colour);
  int max = std::max({red, green, blue});
  int min = std::min({red, green, blue});
  lightness = ((max + min) * HLSMAX + RGBMAX) / (2 * RGBMAX);
  // Greys leave here: d is a divisor below and would be 0, as would max + min for black.
  if (max == min)
  {
    saturation = 0;
    hue = UNDEFINED_HUE;
    return;
  }
  int d = max - min;
  if (lightness <= HLSMAX / 2)
    saturation = (d * HLSMAX + (max + min) / 2) / (max + min);
  else
    saturation = (d * HLSMAX + RGBMAX - (max + min) / 2) / (2 * RGBMAX - max - min);
  int redDelta = ((max - red) * (HLSMAX / 6) + d / 2) / d;
  int greenDelta = ((max - green) * (HLSMAX / 6) + d / 2) / d;
  int blueDelta = ((max - blue) * (HLSMAX / 6) + d / 2) / d;
  if (red == max)
    hue = blueDelta - greenDelta;
  else if (green == max)
    hue = HLSMAX / 3 + redDelta - blueDelta;
  else
    hue = 2 * HLSMAX / 3 + greenDelta - redDelta;
  // With red highest and blue above green the difference is negative and wraps to the top of the
  // circle: -10 becomes 242.
  if (hue < 0)
    hue += HLSMAX;
  if (hue > HLSMAX)
    hue -= HLSMAX;
}

void HLStoRGB(int hue, int lightness, int saturation, COLORREF& colour)
{
  if (saturation == 0)
  {
    unsigned grey = static_cast<unsigned>(std::clamp(lightness * RGBMAX / HLSMAX, 0, RGBMAX));
    colour = RGB(grey, grey, grey);
    return;
  }
  // m2 is the highest and m1 the lowest component, placed so that their mean is the lightness.
  int m2 = lightness <= HLSMAX / 2 ? (lightness * (HLSMAX + saturation) + HLSMAX / 2) / HLSMAX
                                   : lightness + saturation - (lightness * saturation + HLSMAX / 2) / HLSMAX;
  int m1 = 2 * lightness - m2;
  colour = RGB(ToByte(HueToRGB(m1, m2, hue + HLSMAX / 3)), ToByte(HueToRGB(m1, m2, hue)),
               ToByte(HueToRGB(m1, m2, hue - HLSMAX / 3)));
}

COLORREF Blend(COLORREF colour1, COLORREF colour2, double t)
{
  return GvLabColor::Shared().BlendLab(colour1, colour2, t);
}

bool Blend(std::vector<COLORREF>& palette, int first, int last)
{
  return GvLabColor::Shared().BlendLab(palette, first, last);
}

void SunShine(COLORREF& colour, double x)
{
  // Skips the trip through HLS, whose integer rounding could alter the colour although the factor
  // is 1.
  if (x == 0.6)
    return;
  int hue, lightness, saturation;
  RGBtoHLS(colour, hue, lightness, saturation);
  // Clamped while still a double, so a large factor cannot overflow the cast. x = 0.1 turns
  // lightness 100 into 50.
  double scaled = (x + 0.4) * lightness;
  lightness = scaled <= 0 ? 0 : scaled >= HLSMAX ? HLSMAX : static_cast<int>(scaled);
  HLStoRGB(hue, lightness, saturation, colour);
}

void CalcEquidistantColors(std::vector<COLORREF>& colours, int saturation, int lightness)
{
  if (colours.empty())
    return;
  // Four colours get the hues 0, 63, 126 and 189; 252 is left out because it is hue 0 again.
  float step = static_cast<float>(HLSMAX) / static_cast<float>(colours.size());
  for (size_t i = 0; i < colours.size(); ++i)
  {
    int hue = std::min(HLSMAX, static_cast<int>(static_cast<float>(i) * step));
    HLStoRGB(hue, lightness, saturation, colours[i]);
  }
}

std::vector<COLORREF> CreateBlendedColourPalette(int n)
{
  static const COLORREF base[5] = {RGB(245, 244, 66), RGB(76, 135, 135), RGB(245, 71, 244), RGB(135, 135, 76),
                                   RGB(77, 244, 244)};
  std::vector<COLORREF> palette;
  if (n <= 0)
    return palette;
  if (n == 1)
    return {base[2]};
  if (n <= 5)
  {
    // Spreads the picks over the base colours: n = 4 takes entries 0, 1, 3 and 4.
    palette.push_back(base[0]);
    for (int i = 1; i < n; ++i)
      palette.push_back(base[static_cast<int>(std::ceil(i * 4.0 / (n - 1) - 0.5))]);
    return palette;
  }
  palette.assign(n, base[0]);
  int previous = 0;
  for (int i = 1; i <= 4; ++i)
  {
    // For n = 6 the anchors land on 1, 2, 4 and 5. Between adjacent anchors Blend returns false
    // and changes nothing, so its result is ignored.
    int position = static_cast<int>(std::ceil(i * (n - 1) / 4.0 - 0.5));
    palette[position] = base[i];
    Blend(palette, previous, position);
    previous = position;
  }
  return palette;
}

void CreateRandomPalette256(std::vector<COLORREF>& colours)
{
  std::vector<COLORREF> all(257);
  CalcEquidistantColors(all, 200, 150);
  // Shuffles by a fixed rule without a random source; swaps reorder the colours and lose none.
  for (size_t i = 0; i < all.size(); ++i)
    std::swap(all[i], all[(7919 * i) % 257]);
  all.pop_back();
  colours = std::move(all);
}

std::vector<COLORREF> CreateGreenYellowRedPalette256()
{
  std::vector<COLORREF> palette(256, 0);
  palette[0] = RGB(0, 255, 0);
  palette[127] = RGB(255, 255, 0);
  palette[255] = RGB(255, 0, 0);
  Blend(palette, 0, 127);
  Blend(palette, 127, 255);
  return palette;
}

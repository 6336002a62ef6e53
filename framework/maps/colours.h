#pragma once
// Colours of the framework: 32-bit Windows colour values (red in the low
// byte, then green, then blue, the high byte 0) in every interface and every
// file. Convert to a toolkit colour only where something is drawn.
//
// @warning No wxWidgets here: legends, palette files and the model side use it.

#include <string>
#include <vector>

#include "framework/maps/colourref.h"

// True when red, green and blue each differ by less than 16.
bool ColoursResemble(COLORREF colour1, COLORREF colour2);

// The classic integer conversions: hue, lightness and saturation on 0..252,
// red, green and blue on 0..255. A grey has hue 168 and saturation 0.
void RGBtoHLS(COLORREF colour, int& hue, int& lightness, int& saturation);
void HLStoRGB(int hue, int lightness, int saturation, COLORREF& colour);

// Blending in L*a*b* with the library's shared converter (the variant
// constants): t = 1 gives colour1, t = 0 colour2.
COLORREF Blend(COLORREF colour1, COLORREF colour2, double t);
// Replaces the entries strictly between first and last by colours blended
// evenly from palette[first] to palette[last]; false unless
// 0 <= first < last - 1 and last < palette size.
bool Blend(std::vector<COLORREF>& palette, int first, int last);

// Scales the lightness of colour by (x + 0.4); x = 0.6 leaves it as it is.
void SunShine(COLORREF& colour, double x);

// Fills the vector (its size unchanged) with colours of evenly spread hues.
void CalcEquidistantColors(std::vector<COLORREF>& colours, int saturation, int lightness);

// A palette of n colours blended from five base colours.
std::vector<COLORREF> CreateBlendedColourPalette(int n);

// The 256 colours of the built-in categoric palette; the same on every call.
void CreateRandomPalette256(std::vector<COLORREF>& colours);

// The built-in numeric palette: 256 colours from green over yellow to red,
// blended in L*a*b*.
std::vector<COLORREF> CreateGreenYellowRedPalette256();

// IDRISI palette files (binary). The reader shows its problems in a box and
// answers false; the writer answers false for an empty vector or a file that
// cannot be created (after the file error box).
bool ReadIdrisiPalette(const std::string& path, std::vector<COLORREF>& colours);
bool WriteIdrisiPalette(const std::string& path, const std::vector<COLORREF>& colours);

#pragma once
// Colours of the framework: 32-bit Windows colour values (red in the low
// byte, then green, then blue, the high byte 0) in every interface and every
// file. Convert to a toolkit colour only where something is drawn.
//
// @warning No wxWidgets here: legends, palette files and the model side use it.

#include <cstdint>
#include <string>
#include <vector>

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(unsigned red, unsigned green, unsigned blue)
{
  return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr unsigned GetRValue(COLORREF colour) { return colour & 0xFFu; }
constexpr unsigned GetGValue(COLORREF colour) { return (colour >> 8) & 0xFFu; }
constexpr unsigned GetBValue(COLORREF colour) { return (colour >> 16) & 0xFFu; }

// One colour value with byte access.
class GvColourRef
{
public:
  GvColourRef() = default;
  GvColourRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : m_Value(RGB(red, green, blue)) {}
  GvColourRef(COLORREF value) : m_Value(value) {}
  GvColourRef& operator=(COLORREF value)
  {
    m_Value = value;
    return *this;
  }
  operator COLORREF() const { return m_Value; }

  std::uint8_t R() const { return static_cast<std::uint8_t>(GetRValue(m_Value)); }
  std::uint8_t G() const { return static_cast<std::uint8_t>(GetGValue(m_Value)); }
  std::uint8_t B() const { return static_cast<std::uint8_t>(GetBValue(m_Value)); }
  void R(std::uint8_t value) { m_Value = (m_Value & ~0x0000FFu) | value; }
  void G(std::uint8_t value) { m_Value = (m_Value & ~0x00FF00u) | (COLORREF(value) << 8); }
  void B(std::uint8_t value) { m_Value = (m_Value & ~0xFF0000u) | (COLORREF(value) << 16); }

private:
  COLORREF m_Value = 0;
};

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

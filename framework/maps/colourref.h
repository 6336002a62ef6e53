#pragma once
// The colour value of the framework: a 32-bit Windows colour value (red in
// the low byte, then green, then blue, the high byte 0), with byte access.
// The colour functions (colours.h) and the L*a*b* converter (gvlabcolor.h)
// both build on it.
//
// @warning No wxWidgets here: legends, palette files and the model side use it.

#include <cstdint>

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(unsigned red, unsigned green, unsigned blue)
{
  return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr unsigned GetRValue(COLORREF colour)
{
  return colour & 0xFFu;
}
constexpr unsigned GetGValue(COLORREF colour)
{
  return (colour >> 8) & 0xFFu;
}
constexpr unsigned GetBValue(COLORREF colour)
{
  return (colour >> 16) & 0xFFu;
}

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

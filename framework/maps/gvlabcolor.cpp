/*
 * Converts colours to L*a*b* and back, and blends them there. RgbToLab goes from bytes over linear
 * light, XYZ and white-relative XYZ to L*a*b*, and LabToRgb walks the same steps in reverse, so a
 * change to one step needs the matching change in its inverse. The constructors derive the
 * thresholds once and the conversions just read them. Blends that leave the RGB range are clipped
 * on the way back to bytes.
 */
#include "framework/maps/gvlabcolor.h"

#include <cmath>

// Each row adds up to nearly the matching white point entry (the first to 0.950456 against
// 0.95047), so white ends with a and b close to 0. The next matrix is the inverse of this one.
const double GvLabColor::m_MatrixSrgbToXyz[3][3] = {
  {0.412453, 0.357580, 0.180423},
  {0.212671, 0.715160, 0.072169},
  {0.019334, 0.119193, 0.950227},
};
const double GvLabColor::m_MatrixXyzToSrgb[3][3] = {
  {3.240479, -1.537150, -0.498535},
  {-0.969256, 1.875992, 0.041556},
  {0.055648, -0.204043, 1.057311},
};
const double GvLabColor::m_WhitePointXyz[3] = {0.95047, 1.0, 1.08883};
const double GvLabColor::m_ParA0 = 500;
const double GvLabColor::m_ParB0 = 200;
const double GvLabColor::m_ParD = 0.055;
const double GvLabColor::m_OneThird = 1.0 / 3.0;

GvLabColor::GvLabColor(bool variant)
{
  SetTransfer(variant ? 3.4 : 2.4);
  SetLabConstants(variant);
}

GvLabColor::GvLabColor(double gamma, bool variant)
{
  SetTransfer(gamma);
  SetLabConstants(variant);
}

const GvLabColor& GvLabColor::Shared()
{
  // Built on first use and const afterwards; the language makes this initialisation thread-safe.
  static const GvLabColor shared(true);
  return shared;
}

void GvLabColor::SetTransfer(double gamma)
{
  // Needs gamma above 1, because gamma - 1 is a divisor. The thresholds mark where the straight
  // and the power part of the curve meet without a jump: gamma 2.4 gives about 0.0393 on the byte
  // side, 0.00304 in linear light and a slope of 1 / 12.92.
  m_Gamma = gamma;
  m_LinearLightThreshold = std::pow(m_ParD * gamma / ((gamma - 1) * (1 + m_ParD)), gamma);
  m_NonLinearThreshold = m_ParD / (gamma - 1);
  m_LinearSlopeInverse = m_LinearLightThreshold / m_NonLinearThreshold;
}

void GvLabColor::SetLabConstants(bool variant)
{
  // Both sets put white at L = 100 (132 - 32 and 116 - 16). The derived values let the straight
  // and the cube-root part meet: in the variant kappa is 332.75 and epsilon about 0.0481, their
  // product is the L threshold 16, and (16 + 32) / 132 is the f threshold 4 / 11. Changing one
  // constant alone opens a jump.
  m_LScale = variant ? 132 : 116;
  m_FScale = variant ? 44 : 116.0 / 3.0;
  m_LOffset = variant ? 32 : 16;
  m_LThresholdInverse = variant ? 16 : 8;
  m_Kappa = m_FScale * m_FScale * m_FScale / (m_LThresholdInverse * m_LThresholdInverse);
  m_LThreshold = m_LThresholdInverse;
  m_FThresholdInverse = variant ? 4.0 / 11.0 : 6.0 / 29.0;
  m_Epsilon = m_LThresholdInverse * m_LThresholdInverse * m_LThresholdInverse / (m_FScale * m_FScale * m_FScale);
}

GvColorLabValue GvLabColor::RgbToLab(COLORREF colour) const
{
  return NxyzToLab(XyzToNxyz(SrgbToXyz(RgbToSrgb(colour))));
}

COLORREF GvLabColor::LabToRgb(const GvColorLabValue& lab) const
{
  return SrgbToRgb(XyzToSrgb(NxyzToXyz(LabToNxyz(lab))));
}

COLORREF GvLabColor::BlendLab(COLORREF colour1, COLORREF colour2, double t) const
{
  GvColorLabValue lab1 = RgbToLab(colour1);
  GvColorLabValue lab2 = RgbToLab(colour2);
  // t is not clamped; values outside 0..1 extrapolate beyond the two colours.
  GvColorLabValue mix;
  mix.l = t * lab1.l + (1 - t) * lab2.l;
  mix.a = t * lab1.a + (1 - t) * lab2.a;
  mix.b = t * lab1.b + (1 - t) * lab2.b;
  return LabToRgb(mix);
}

bool GvLabColor::BlendLab(std::vector<COLORREF>& palette, int first, int last) const
{
  if (first < 0 || first >= last - 1 || last >= static_cast<int>(palette.size()))
    return false;
  // The ends are read once and not written, so a following range can start at the entry where this
  // one stops.
  GvColorLabValue from = RgbToLab(palette[first]);
  GvColorLabValue to = RgbToLab(palette[last]);
  double steps = last - first;
  for (int k = 1; k < last - first; ++k)
  {
    GvColorLabValue mix;
    mix.l = from.l + k * (to.l - from.l) / steps;
    mix.a = from.a + k * (to.a - from.a) / steps;
    mix.b = from.b + k * (to.b - from.b) / steps;
    palette[first + k] = LabToRgb(mix);
  }
  return true;
}

GvColorSrgbValue GvLabColor::RgbToSrgb(COLORREF colour) const
{
  auto linear = [this](unsigned byte) {
    double v = byte / 255.0;
    if (v < m_NonLinearThreshold)
      return v * m_LinearSlopeInverse;
    return std::pow((v + m_ParD) / (1 + m_ParD), m_Gamma);
  };
  return {linear(GetRValue(colour)), linear(GetGValue(colour)), linear(GetBValue(colour))};
}

COLORREF GvLabColor::SrgbToRgb(const GvColorSrgbValue& value) const
{
  auto byte = [this](double c) {
    // A blend outside the RGB range can give a negative c. It takes the linear branch, so pow gets
    // no negative base, and CheckBorders then makes it 0.
    double v = c < m_LinearLightThreshold ? c / m_LinearSlopeInverse : (1 + m_ParD) * std::pow(c, 1 / m_Gamma) - m_ParD;
    return RoundOffRGB(CheckBorders(v) * 255);
  };
  return RGB(byte(value.r), byte(value.g), byte(value.b));
}

GvColorXyzValue GvLabColor::SrgbToXyz(const GvColorSrgbValue& v)
{
  const auto& m = m_MatrixSrgbToXyz;
  return {m[0][0] * v.r + m[0][1] * v.g + m[0][2] * v.b, m[1][0] * v.r + m[1][1] * v.g + m[1][2] * v.b,
          m[2][0] * v.r + m[2][1] * v.g + m[2][2] * v.b};
}

GvColorSrgbValue GvLabColor::XyzToSrgb(const GvColorXyzValue& v)
{
  const auto& m = m_MatrixXyzToSrgb;
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

GvColorNxyzValue GvLabColor::XyzToNxyz(const GvColorXyzValue& v)
{
  return {v.x / m_WhitePointXyz[0], v.y / m_WhitePointXyz[1], v.z / m_WhitePointXyz[2]};
}

GvColorXyzValue GvLabColor::NxyzToXyz(const GvColorNxyzValue& v)
{
  return {v.x * m_WhitePointXyz[0], v.y * m_WhitePointXyz[1], v.z * m_WhitePointXyz[2]};
}

double GvLabColor::LabF(double t) const
{
  if (t <= m_Epsilon)
    return (m_Kappa * t + m_LOffset) / m_LScale;
  return std::cbrt(t);
}

GvColorLabValue GvLabColor::NxyzToLab(const GvColorNxyzValue& n) const
{
  GvColorLabValue lab;
  lab.l = n.y <= m_Epsilon ? m_Kappa * n.y : m_LScale * LabF(n.y) - m_LOffset;
  lab.a = m_ParA0 * (LabF(n.x) - LabF(n.y));
  lab.b = m_ParB0 * (LabF(n.y) - LabF(n.z));
  return lab;
}

GvColorNxyzValue GvLabColor::LabToNxyz(const GvColorLabValue& lab) const
{
  GvColorNxyzValue n;
  if (lab.l <= m_LThreshold)
    n.y = lab.l / m_Kappa;
  else
  {
    double f = (lab.l + m_LOffset) / m_LScale;
    n.y = f * f * f;
  }
  // a and b are offsets from f(y), so y has to be recovered from l before x and z.
  double fy = n.y <= m_Epsilon ? (m_Kappa * n.y + m_LOffset) / m_LScale : std::cbrt(n.y);
  double fx = lab.a / m_ParA0 + fy;
  double fz = fy - lab.b / m_ParB0;
  // Undoes LabF piece by piece: the straight line up to the f threshold, the cube above it.
  auto inverse = [this](double f) {
    if (f <= m_FThresholdInverse)
      return (m_LScale * f - m_LOffset) / m_Kappa;
    return f * f * f;
  };
  n.x = inverse(fx);
  n.z = inverse(fz);
  return n;
}

double GvLabColor::CheckBorders(double x)
{
  // NaN (from an impossible L*a*b* value) counts as black rather than
  // reaching the byte conversion.
  if (!(x > 0))
    return 0;
  return x >= 1 ? 1 : x;
}

unsigned GvLabColor::RoundOffRGB(double x)
{
  // Halves go up, 127.5 to 128. The input is 0..255 after CheckBorders, so the cast stays in
  // range.
  return static_cast<unsigned>(std::floor(x + 0.5));
}

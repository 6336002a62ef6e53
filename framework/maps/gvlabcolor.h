#pragma once
// Conversion between colour values and CIE L*a*b*, and blending in L*a*b*.
//
// Two sets of constants: the standard one (sRGB transfer exponent 2.4, the
// CIE L*a*b* constants 116, 16, 903.3) and a variant with a steeper transfer
// (3.4) and softer L*a*b* constants, which gives smoother blends between
// strongly saturated colours. The library blends with one shared converter of
// the variant (Shared()).

#include <vector>

#include "framework/maps/colourref.h"

struct GvColorSrgbValue
{
  double r = 0, g = 0, b = 0; // linear light
};
struct GvColorXyzValue
{
  double x = 0, y = 0, z = 0;
};
struct GvColorNxyzValue
{
  double x = 0, y = 0, z = 0; // X/Xn, Y/Yn, Z/Zn
};
struct GvColorLabValue
{
  double l = 0, a = 0, b = 0;
};

class GvLabColor
{
public:
  explicit GvLabColor(bool variant = false);
  GvLabColor(double gamma, bool variant);

  GvColorLabValue RgbToLab(COLORREF colour) const;
  COLORREF LabToRgb(const GvColorLabValue& lab) const;

  // t·Lab(colour1) + (1 - t)·Lab(colour2).
  COLORREF BlendLab(COLORREF colour1, COLORREF colour2, double t) const;
  // Entries first + 1 .. last - 1 blended evenly between the two ends; false
  // unless 0 <= first < last - 1 and last < palette size.
  bool BlendLab(std::vector<COLORREF>& palette, int first, int last) const;

  // The library's shared converter with the variant constants.
  static const GvLabColor& Shared();

  static const double m_MatrixSrgbToXyz[3][3];
  static const double m_MatrixXyzToSrgb[3][3];
  static const double m_WhitePointXyz[3];
  static const double m_ParA0;
  static const double m_ParB0;
  static const double m_ParD;
  static const double m_OneThird;

private:
  void SetTransfer(double gamma);
  void SetLabConstants(bool variant);

  GvColorSrgbValue RgbToSrgb(COLORREF colour) const;
  COLORREF SrgbToRgb(const GvColorSrgbValue& value) const;
  static GvColorXyzValue SrgbToXyz(const GvColorSrgbValue& value);
  static GvColorSrgbValue XyzToSrgb(const GvColorXyzValue& value);
  static GvColorNxyzValue XyzToNxyz(const GvColorXyzValue& value);
  static GvColorXyzValue NxyzToXyz(const GvColorNxyzValue& value);
  GvColorLabValue NxyzToLab(const GvColorNxyzValue& value) const;
  GvColorNxyzValue LabToNxyz(const GvColorLabValue& lab) const;
  double LabF(double t) const;
  static double CheckBorders(double x);
  static unsigned RoundOffRGB(double x);

  double m_Gamma = 2.4;
  double m_LinearSlopeInverse = 0;   // c_lin = L0 / V0
  double m_LinearLightThreshold = 0; // L0
  double m_LScale = 116;
  double m_FScale = 116.0 / 3.0;
  double m_LOffset = 16;
  double m_LThresholdInverse = 8;
  double m_Kappa = 0;
  double m_LThreshold = 8;
  double m_FThresholdInverse = 6.0 / 29.0;
  double m_Epsilon = 0;
  double m_NonLinearThreshold = 0; // V0
};

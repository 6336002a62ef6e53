#pragma once
// The emission factor of one substance for one diffuse source, and the
// per-substance record (one SOURCExSUBSTANCE row) that carries it.

#include <memory>
#include <string>

#include "project/storedrow.h"

struct QuaskoEmissionFactor
{
  static constexpr int kNumber = 0; // a number per unit of the explanatory variable
  static constexpr int kRaster = 1; // the path of a factor raster

  int kind = kNumber;
  // Column EF_1D; meaningful for kind 0.
  double number = 0.0;
  // Column EF_2D: the factor raster, trimmed and (when read from the
  // database) a full path; meaningful for kind 1.
  std::string path;
};

namespace quasko
{
template <class T>
class Grid;
}

// The path of a raster factor; an empty text for any other kind.
std::string TaggedValueText(const QuaskoEmissionFactor& factor);

// Reads the ASCII grid named by the factor's path as a dense float grid; null
// when the reader fails (it has reported why through the model core's
// reporter).
std::unique_ptr<quasko::Grid<float>> ReadGridFromValuePath(const QuaskoEmissionFactor& factor);

class QuaskoEmissionParameters : public QuaskoStoredRow
{
public:
  QuaskoEmissionFactor GetFactors() const { return m_Factor; }
  void SetFactors(const QuaskoEmissionFactor& factor) { m_Factor = factor; }

  // Column EFFICIENCY_IWWT.
  double GetEfficiencyIWWT() const { return m_EfficiencyIWWT; }
  void SetEfficiencyIWWT(double value) { m_EfficiencyIWWT = value; }

  // Column SENSITIVITY_RAIN.
  double GetRainSensitivity() const { return m_RainSensitivity; }
  void SetRainSensitivity(double value) { m_RainSensitivity = value; }

private:
  QuaskoEmissionFactor m_Factor;
  double m_EfficiencyIWWT = 0.0;
  double m_RainSensitivity = 100.0;
};

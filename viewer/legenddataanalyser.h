#pragma once
// Class limits of a legend computed from data by one of nine classification
// kinds, and how well a classification explains the variance of the data.
//
// The analyser takes all values of its provider, or a sample of
// MAX_VALUES of them for larger data, sorted ascending and without NaN.

#include <vector>

class GvLegendDataProvider;

class GvLegendDataAnalyser
{
public:
  static constexpr int MAX_VALUES = 100000;

  enum Kind
  {
    LINEAR = 0,
    ARITHMETIC = 1,
    GEOMETRIC = 2,
    OVER_GEOMETRIC = 3,
    HARMONIC = 4,
    QUANTILES = 5,
    STANDARDISED = 6,
    BERTIN = 7,
    POLYNOMIAL = 8,
  };

  // Results of ComputeClasses.
  enum Result
  {
    TOO_FEW_VALUES = 0, // the interval holds too few values for the kind
    COMPUTED = 1,
    NO_VALUES = 3, // no values and no interval
    UNKNOWN_KIND = 4,
  };

  // The provider must outlive the analyser; its values are read here once.
  explicit GvLegendDataAnalyser(const GvLegendDataProvider& provider);
  virtual ~GvLegendDataAnalyser() = default;

  // A negative count is taken as 0; the limits get count + 1 entries.
  void SetClassCount(int count);
  int GetClassCount() const { return m_ClassCount; }

  // Computes the limits of the classes between lo and hi (the data range
  // when lo < hi does not hold). Limit 0 and the last limit are set before
  // the kind is looked at, except for NO_VALUES. Kind 8 passes on the
  // GvNrException of a failed fit.
  int ComputeClasses(int kind, double lo, double hi);

  // Class k runs from lower[k] to upper[k]; answers the class count.
  int GetClassBounds(std::vector<double>& upper, std::vector<double>& lower) const;

  // The explained share of the variance of the values in [lo, hi], each
  // transformed by TransformValue unless transform is 0; 0 before a
  // successful ComputeClasses. Also keeps the within-class and between-class
  // variances.
  void ComputeFit(int transform, double lo, double hi);
  double GetFit() const { return m_Fit; }
  double GetWithinClassVariance() const { return m_WithinVariance; }
  double GetBetweenClassVariance() const { return m_BetweenVariance; }

  // 1 square root, 2 and 4 logarithm, 3 square root of the logarithm, each
  // shifted so that lo maps to a defined value; any other kind: v itself.
  static double TransformValue(double lo, double v, int transform);

  // The basis of the kind-8 fit: 1, x, x^2, x^3, x^4, x^5.
  static void PolynomialBasis(double x, std::vector<double>& values);

  const std::vector<double>& GetValues() const { return m_Values; }
  const std::vector<double>& GetLimits() const { return m_Limits; }
  bool IsComputed() const { return m_Computed; }

private:
  // First index of a value >= lo and last index of a value <= hi; answers
  // how many values lie between (0 when none).
  long ValueRange(double lo, double hi, long& first, long& last) const;
  int ComputeQuantiles(double lo, double hi);
  int ComputeStandardised(double lo, double hi);
  int ComputeBertin(double lo, double hi);
  int ComputePolynomial(double lo, double hi);

  const GvLegendDataProvider& m_Provider;
  std::vector<double> m_Values;
  int m_ClassCount = 0;
  std::vector<double> m_Limits = std::vector<double>(1, 0.0);
  bool m_Computed = false;
  double m_WithinVariance = 0;
  double m_BetweenVariance = 0;
  double m_Fit = 0;
};

/*
 * Turns a sorted copy of the provider's values into class limits and measures how well those
 * classes separate the values. Call SetClassCount first, since it resets the limits, then
 * ComputeClasses, and after that GetClassBounds or ComputeFit. They share m_Limits, which holds
 * one entry more than there are classes: class k lies between entries k and k + 1. The ascending
 * order made in the constructor is relied on throughout, by the binary searches, the quantile
 * ranks and the single walk through the classes in ComputeFit.
 */
#include "viewer/legenddataanalyser.h"

#include "viewer/leastsquares.h"
#include "viewer/legenddataprovider.h"

#include <algorithm>
#include <cmath>

GvLegendDataAnalyser::GvLegendDataAnalyser(const GvLegendDataProvider& provider) : m_Provider(provider)
{
  const int count = m_Provider.GetValueCount();
  if (count <= MAX_VALUES)
    m_Provider.GetValues(m_Values);
  else
    m_Provider.GetSampledValues(m_Values, MAX_VALUES, count);
  // Whatever a provider hands over, a NaN must not reach the sort.
  m_Values.erase(std::remove_if(m_Values.begin(), m_Values.end(), [](double v) { return std::isnan(v); }),
                 m_Values.end());
  // A NaN has no place in an ordering, so the sort and the later binary searches depend on the
  // removal above.
  std::stable_sort(m_Values.begin(), m_Values.end());
}

void GvLegendDataAnalyser::SetClassCount(int count)
{
  m_ClassCount = std::max(count, 0);
  // Even with no classes one entry remains, so the writes to the first and last limit stay in
  // range.
  m_Limits.assign(static_cast<std::size_t>(m_ClassCount) + 1, 0.0);
}

// For the values 1, 2, 2, 5 and the interval 2 to 4, first is 1, last is 2 and the answer is 2.
// When nothing lies inside, last is below first and can be -1, so callers test the count before
// using the indices.
long GvLegendDataAnalyser::ValueRange(double lo, double hi, long& first, long& last) const
{
  first = std::lower_bound(m_Values.begin(), m_Values.end(), lo) - m_Values.begin();
  last = (std::upper_bound(m_Values.begin(), m_Values.end(), hi) - m_Values.begin()) - 1;
  return std::max(last - first + 1, 0L);
}

int GvLegendDataAnalyser::ComputeClasses(int kind, double lo, double hi)
{
  // Cleared first, so that each early return leaves the classes marked as not computed.
  m_Computed = false;
  // The negated test also catches a NaN bound. Afterwards lo <= hi holds, which the clamps in the
  // helpers need.
  if (!(lo < hi))
  {
    if (m_Values.empty())
      return NO_VALUES;
    lo = m_Values.front();
    hi = m_Values.back();
  }
  const int n = m_ClassCount;
  std::vector<double>& L = m_Limits;
  L[0] = lo;
  L[n] = hi;
  // Classes numbered 1..n on a triangular scale: the sum 1 + 2 + ... + n.
  const double triangle = n * (n + 1) / 2.0;

  switch (kind)
  {
  case LINEAR:
    for (int i = 1; i < n; ++i)
      L[i] = lo + i * (hi - lo) / n;
    break;
  // Each class is wider than the one before by the same step. From 0 to 60 with 3 classes, d is 60
  // / 6 = 10 and the limits are 0, 10, 30, 60.
  case ARITHMETIC:
  {
    const double d = (hi - lo) / triangle;
    for (int i = 1; i < n; ++i)
      L[i] = L[i - 1] + i * d;
    break;
  }
  case GEOMETRIC:
    if (lo > 0)
    {
      // Neighbouring limits keep a constant ratio: from 1 to 1000 with 3 classes, r is 10 and the
      // limits are 1, 10, 100, 1000.
      const double r = std::pow(10.0, (std::log10(hi) - std::log10(lo)) / n);
      for (int i = 1; i < n; ++i)
        L[i] = L[i - 1] * r;
    }
    else
    {
      // Shifted so that lo maps to 1.
      const double r = std::pow(10.0, std::log10(hi + 1 - lo) / n);
      // The power lies on the shifted scale, so the shift is taken off again. From 0 to 99 with 2
      // classes, r is 10 and the middle limit is 10 - 1 = 9.
      for (int i = 1; i < n; ++i)
        L[i] = std::pow(r, i) - (1 - lo);
    }
    break;
  case OVER_GEOMETRIC:
    if (lo > 0)
    {
      // The ratio itself grows as r, r^2, r^3, and the exponents add up to the triangle. From 1 to
      // 64 with 3 classes, r is 2 and the limits are 1, 2, 8, 64.
      const double r = std::pow(10.0, (std::log10(hi) - std::log10(lo)) / triangle);
      for (int i = 1; i < n; ++i)
        L[i] = std::pow(r, i) * L[i - 1];
    }
    else
    {
      const double r = std::pow(10.0, std::log10(hi + 1 - lo) / triangle);
      if (n > 1)
        L[1] = r;
      for (int i = 2; i < n; ++i)
        L[i] = std::pow(r, i) * L[i - 1];
      // The shift comes off in a loop of its own, because each limit above is built from the
      // previous one while still shifted.
      for (int i = 1; i < n; ++i)
        L[i] -= 1 - lo;
    }
    break;
  case HARMONIC:
    if (lo > 0)
    {
      // The reciprocals of the limits are evenly spaced. From 1 to 4 with 3 classes, d is 0.25 and
      // the inner limits are 1 / 0.75 = 1.33 and 1 / 0.5 = 2.
      const double d = (1 / lo - 1 / hi) / n;
      for (int i = 1; i < n; ++i)
        L[i] = 1 / (1 / lo - i * d);
    }
    else
    {
      const double h = hi + 1 - lo;
      const double d = (1 - 1 / h) / n;
      for (int i = 1; i < n; ++i)
        L[i] = 1 / (1 - i * d) - 1 + lo;
    }
    break;
  // The helpers from here on fill only the inner limits and rely on both ends being set already.
  case QUANTILES:
    if (ComputeQuantiles(lo, hi) != COMPUTED)
      return TOO_FEW_VALUES;
    break;
  case STANDARDISED:
    if (ComputeStandardised(lo, hi) != COMPUTED)
      return TOO_FEW_VALUES;
    break;
  case BERTIN:
    if (ComputeBertin(lo, hi) != COMPUTED)
      return TOO_FEW_VALUES;
    break;
  case POLYNOMIAL:
    if (ComputePolynomial(lo, hi) != COMPUTED)
      return TOO_FEW_VALUES;
    break;
  default:
    return UNKNOWN_KIND;
  }
  m_Computed = true;
  return COMPUTED;
}

int GvLegendDataAnalyser::ComputeQuantiles(double lo, double hi)
{
  long s, e;
  const long m = ValueRange(lo, hi, s, e);
  if (m < 1)
    return TOO_FEW_VALUES;
  // In single precision, as the limits always were.
  const float step = static_cast<float>(m) / static_cast<float>(m_ClassCount);
  float p = static_cast<float>(s);
  for (int i = 1; i < m_ClassCount; ++i)
  {
    p += step;
    // Accumulated rounding must not carry the position past the last value of the interval. Ten
    // values from index 0 in 4 classes give positions 2.5, 5 and 7.5, cut to indices 2, 5 and 7.
    if (p > static_cast<float>(e))
      p = static_cast<float>(e);
    m_Limits[i] = m_Values[static_cast<std::size_t>(p)];
  }
  return COMPUTED;
}

int GvLegendDataAnalyser::ComputeStandardised(double lo, double hi)
{
  long s, e;
  const long m = ValueRange(lo, hi, s, e);
  if (m < 1)
    return TOO_FEW_VALUES;
  double sum = 0;
  double squares = 0;
  for (long k = s; k <= e; ++k)
  {
    sum += m_Values[k];
    squares += m_Values[k] * m_Values[k];
  }
  const double mean = sum / m;
  // Rounding can make the variance of equal values a tiny negative number.
  const double sd = std::sqrt(std::max(squares / m - mean * mean, 0.0));
  const int n = m_ClassCount;
  // Limits stand one standard deviation apart, centred on the mean: 4 classes give mean - sd, mean
  // and mean + sd. Clamping can make several limits equal to lo or hi, which leaves classes
  // without width.
  for (int i = 1; i < n; ++i)
    m_Limits[i] = std::clamp(mean + (i - n / 2.0) * sd, lo, hi);
  return COMPUTED;
}

int GvLegendDataAnalyser::ComputeBertin(double lo, double hi)
{
  long s, e;
  const long m = ValueRange(lo, hi, s, e);
  if (m < 1)
    return TOO_FEW_VALUES;
  double sum = 0;
  for (long k = s; k <= e; ++k)
    sum += m_Values[k];
  const double mean = sum / m;
  const int n = m_ClassCount;
  // From 0 to 100 with mean 20 and 4 classes, a is 10 and b is 40, giving 10, 20 and 60 as inner
  // limits. With 5 classes a is 8 and b is 32, giving 8, 16, 36 and 68, where the step of 20 is
  // the class across the mean.
  const double a = 2 * (mean - lo) / n;
  const double b = 2 * (hi - mean) / n;
  // The lower half of the classes divides [lo, mean] evenly, the upper half
  // [mean, hi]; an odd count puts a class across the mean. (n + 1) / 2 is a
  // real division: with four classes the second limit is still below the
  // mean.
  int i = 1;
  for (; i < n && i < (n + 1) / 2.0; ++i)
    m_Limits[i] = lo + i * a;
  if (n % 2 == 1 && i < n)
  {
    m_Limits[i] = m_Limits[i - 1] + (a + b) / 2;
    ++i;
  }
  for (; i < n; ++i)
    m_Limits[i] = m_Limits[i - 1] + b;
  return COMPUTED;
}

int GvLegendDataAnalyser::ComputePolynomial(double lo, double hi)
{
  long s, e;
  const long m = ValueRange(lo, hi, s, e);
  // Six coefficients need at least six values; with fewer the normal equations are singular.
  if (m < 6)
    return TOO_FEW_VALUES;
  // The values as a polynomial of their rank.
  std::vector<double> x(static_cast<std::size_t>(m)), y(static_cast<std::size_t>(m)),
    sigma(static_cast<std::size_t>(m), 1.0);
  for (long k = 0; k < m; ++k)
  {
    x[k] = static_cast<double>(k);
    y[k] = m_Values[s + k];
  }
  std::vector<double> a(6, 0.0);
  const std::vector<bool> mask(6, true);
  GvNrMatrix covariance(6, 6);
  double chiSquare = 0;
  LeastSquaresFit(x, y, sigma, a, mask, covariance, chiSquare, PolynomialBasis);

  for (int i = 1; i < m_ClassCount; ++i)
  {
    // Each limit is the polynomial's value at an evenly spaced rank: 100 values in 4 classes are
    // read at ranks 25, 50 and 75.
    const float t = static_cast<float>(i) * static_cast<float>(m) / static_cast<float>(m_ClassCount);
    double limit = 0;
    for (int j = 0; j < 6; ++j)
      limit += a[j] * static_cast<float>(std::pow(static_cast<double>(t), j));
    limit = std::clamp(limit, lo, hi);
    // Limits never decrease; a failed fit (NaN) counts as below.
    if (!(limit >= m_Limits[i - 1]))
      limit = m_Limits[i - 1];
    m_Limits[i] = limit;
  }
  return COMPUTED;
}

int GvLegendDataAnalyser::GetClassBounds(std::vector<double>& upper, std::vector<double>& lower) const
{
  // Each inner limit is used twice, as the upper bound of one class and the lower bound of the
  // next: 0, 10, 30 gives upper 10, 30 and lower 0, 10.
  upper.assign(m_Limits.begin() + 1, m_Limits.end());
  lower.assign(m_Limits.begin(), m_Limits.end() - 1);
  return m_ClassCount;
}

double GvLegendDataAnalyser::TransformValue(double lo, double v, int transform)
{
  switch (transform)
  {
  case 1:
  {
    const double shift = lo <= 0 ? 1 - lo : 0;
    return v > lo + shift ? std::sqrt(v - lo) : 0;
  }
  case 2:
  case 4:
  {
    // A lo below 1 is raised to 1, so its logarithm is 0 and no result is negative. With lo = -9
    // and v = 90 the shift is 10 and the result log10(100) = 2.
    const double shift = lo < 1 ? 1 - lo : 0;
    return v + shift > 1 ? std::log10(v + shift) : 0;
  }
  case 3:
  {
    const double shift = lo <= 0 ? 1 - lo : 0;
    // The test v > lo keeps the difference under the root from going negative. With lo = 1 and v =
    // 10000 the result is the root of 4, which is 2.
    return v > lo ? std::sqrt(std::log10(v + shift) - std::log10(lo + shift)) : 0;
  }
  default:
    return v;
  }
}

void GvLegendDataAnalyser::PolynomialBasis(double x, std::vector<double>& values)
{
  // The size must match the six coefficients that ComputePolynomial hands to the fit.
  values.resize(6);
  values[0] = 1.0;
  for (int j = 1; j < 6; ++j)
    values[j] = values[j - 1] * x;
}

void GvLegendDataAnalyser::ComputeFit(int transform, double lo, double hi)
{
  m_Fit = 0;
  const int n = m_ClassCount;
  if (!m_Computed || m_Values.empty() || n < 1)
    return;
  long s, e;
  const long m = ValueRange(lo, hi, s, e);
  if (m < 1)
    return;

  auto transformed = [&](double v) { return transform != 0 ? TransformValue(lo, v, transform) : v; };
  // Values ascend, so each one's class is found by walking the limits once.
  std::vector<int> classOf(static_cast<std::size_t>(m));
  std::vector<double> classSum(n, 0.0);
  std::vector<long> classCount(n, 0);
  double sum = 0;
  int k = 0;
  for (long i = s; i <= e; ++i)
  {
    // A value equal to an upper limit stays in the lower class. The test on k keeps values above
    // the last limit in the last class and the index within m_Limits.
    while (m_Values[i] > m_Limits[k + 1] && k < n - 1)
      ++k;
    const double g = transformed(m_Values[i]);
    classOf[i - s] = k;
    classSum[k] += g;
    ++classCount[k];
    sum += g;
  }
  std::vector<double> classMean(n);
  // A class without values takes its midpoint as mean to avoid dividing by zero; its count of 0
  // removes it from the sum below.
  for (int c = 0; c < n; ++c)
    classMean[c] = classCount[c] > 0 ? classSum[c] / classCount[c] : (m_Limits[c] + m_Limits[c + 1]) / 2;
  const double mean = sum / m;

  double between = 0;
  for (int c = 0; c < n; ++c)
    between += classCount[c] * (classMean[c] - mean) * (classMean[c] - mean);
  double within = 0;
  double total = 0;
  // A second pass is needed because the deviations require the finished means.
  for (long i = s; i <= e; ++i)
  {
    const double g = transformed(m_Values[i]);
    within += (g - classMean[classOf[i - s]]) * (g - classMean[classOf[i - s]]);
    total += (g - mean) * (g - mean);
  }
  // The sums become variances by their degrees of freedom, n - 1, m - n and m - 1, and each test
  // avoids a divisor of zero or less.
  if (n > 1)
    between /= n - 1;
  if (n < m)
    within /= m - n;
  if (m > 1)
    total /= m - 1;
  m_BetweenVariance = between;
  m_WithinVariance = within;
  // A total of 50 and a within of 10 give 1 - 10 / 50 = 0.8. Equal values have no variance to
  // explain and give 0, as does a within that reaches the total.
  m_Fit = total > 0 && total > within ? 1 - within / total : 0;
}

#include "viewer/gvgrid.h"
#include "viewer/leastsquares.h"
#include "viewer/legenddataanalyser.h"
#include "viewer/legenddataprovider.h"
#include "viewer/tests/vectorprovider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace
{
std::vector<double> Limits(const std::vector<double>& values, int kind, int classes, double lo, double hi,
                           int* result = nullptr)
{
  VectorProvider provider(values);
  GvLegendDataAnalyser analyser(provider);
  analyser.SetClassCount(classes);
  const int r = analyser.ComputeClasses(kind, lo, hi);
  if (result)
    *result = r;
  return analyser.GetLimits();
}

void ExpectLimits(const std::vector<double>& actual, const std::vector<double>& expected)
{
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::max(1.0, std::fabs(expected[i]))) << "limit " << i;
}

std::vector<double> OneToN(int n)
{
  std::vector<double> values(n);
  std::iota(values.begin(), values.end(), 1.0);
  return values;
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(GvLegendDataAnalyser, ClassificationKindsGiveTheirLimits)
{
  struct Case
  {
    const char* what;
    std::vector<double> values;
    int kind, classes;
    double lo, hi;
    std::vector<double> expected;
  };
  // Values with mean 2 for Bertin: 0 + 0 + 0 + 0 + 10 over 5.
  const std::vector<double> meanTwo = {0, 0, 0, 0, 10};
  const std::vector<Case> cases = {
    {"linear", {}, 0, 4, 0, 100, {0, 25, 50, 75, 100}},
    {"arithmetic", {}, 1, 4, 0, 100, {0, 10, 30, 60, 100}},
    {"geometric", {}, 2, 2, 1, 100, {1, 10, 100}},
    {"geometric from zero", {}, 2, 2, 0, 99, {0, 9, 99}},
    // Ratio 10^(log10(1000) / 3) = 10: limits 1, 10 * 1, 100 * 10.
    {"over-geometric", {}, 3, 2, 1, 1000, {1, 10, 1000}},
    // Shifted by 1: r = 10^(log10(1000) / 3) = 10, less the shift.
    {"over-geometric from zero", {}, 3, 2, 0, 999, {0, 9, 999}},
    {"harmonic", {}, 4, 2, 1, 3, {1, 1.5, 3}},
    // h = 4, d = 3/8: 1 / (5/8) - 1.
    {"harmonic from zero", {}, 4, 2, 0, 3, {0, 0.6, 3}},
    {"quantiles", OneToN(8), 5, 4, 1, 8, {1, 3, 5, 7, 8}},
    // Mean 4.5, sd sqrt(5.25); limits mean - sd, mean, mean + sd.
    {"standardised", OneToN(8), 6, 4, 1, 8, {1, 4.5 - std::sqrt(5.25), 4.5, 4.5 + std::sqrt(5.25), 8}},
    // Far from the mean the limits stop at the interval's ends.
    {"standardised clamped", {0, 0, 0, 0, 100}, 6, 6, 0, 100, {0, 0, 0, 20, 60, 100, 100}},
    {"Bertin", meanTwo, 7, 4, 0, 10, {0, 1, 2, 6, 10}},
    // An odd count puts a class across the mean: a = 4/3, b = 16/3.
    {"Bertin odd", meanTwo, 7, 3, 0, 10, {0, 4.0 / 3, 14.0 / 3, 10}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    int result = -1;
    const std::vector<double> limits = Limits(c.values, c.kind, c.classes, c.lo, c.hi, &result);
    EXPECT_EQ(result, GvLegendDataAnalyser::COMPUTED);
    ExpectLimits(limits, c.expected);
  }
}

TEST(GvLegendDataAnalyser, WithoutAnIntervalTheDataRangeIsUsed)
{
  int result = -1;
  ExpectLimits(Limits({7, 3, 5}, 0, 2, 1, 1, &result), {3, 5, 7});
  EXPECT_EQ(result, 1);
  ExpectLimits(Limits({7, 3, 5}, 0, 2, NaN, NaN), {3, 5, 7});

  for (int kind = 0; kind <= 9; ++kind)
  {
    Limits({}, kind, 3, 5, 5, &result);
    EXPECT_EQ(result, GvLegendDataAnalyser::NO_VALUES) << kind;
  }
}

TEST(GvLegendDataAnalyser, KindsThatNeedValuesRefuseTooFewAndLeaveOnlyTheEnds)
{
  VectorProvider provider({1, 2, 3, 4, 5, 50});
  GvLegendDataAnalyser analyser(provider);
  analyser.SetClassCount(2);
  for (int kind : {5, 6, 7, 8})
  {
    SCOPED_TRACE(kind);
    // No value lies in [10, 20].
    EXPECT_EQ(analyser.ComputeClasses(kind, 10, 20), GvLegendDataAnalyser::TOO_FEW_VALUES);
    EXPECT_FALSE(analyser.IsComputed());
    EXPECT_EQ(analyser.GetLimits().front(), 10);
    EXPECT_EQ(analyser.GetLimits().back(), 20);
  }
  // Five values in [1, 5] are too few for the polynomial.
  EXPECT_EQ(analyser.ComputeClasses(8, 1, 5), GvLegendDataAnalyser::TOO_FEW_VALUES);
  EXPECT_EQ(analyser.ComputeClasses(9, 1, 5), GvLegendDataAnalyser::UNKNOWN_KIND);
  EXPECT_EQ(analyser.ComputeClasses(-1, 1, 5), GvLegendDataAnalyser::UNKNOWN_KIND);
}

TEST(GvLegendDataAnalyser, PolynomialLimitsFollowTheDataAndNeverDecrease)
{
  // Values growing with the square of their rank: the fit is exact, so the
  // limit at rank t is t^2 (ranks 0..99, limits at t = 25, 50, 75).
  std::vector<double> values;
  for (int k = 0; k < 100; ++k)
    values.push_back(static_cast<double>(k) * k);
  int result = -1;
  const std::vector<double> limits = Limits(values, 8, 4, 1, 1, &result);
  ASSERT_EQ(result, 1);
  ExpectLimits(limits, {0, 625, 2500, 5625, 9801});

  // Noisy, partly flat data: whatever the fit, the limits stay in order
  // within the interval.
  std::vector<double> noisy = {5, 5, 5, 5, 5, 5, 1, 9, 2, 8, 3, 7, 5, 5, 100};
  const std::vector<double> ordered = Limits(noisy, 8, 7, 1, 1, &result);
  ASSERT_EQ(result, 1);
  EXPECT_TRUE(std::is_sorted(ordered.begin(), ordered.end()));
  EXPECT_GE(ordered.front(), 1);
  EXPECT_LE(ordered.back(), 100);
}

TEST(GvLegendDataAnalyser, NaNValuesNeverReachTheSortedValues)
{
  VectorProvider provider({3, NaN, 1, NaN, 2});
  GvLegendDataAnalyser analyser(provider);
  EXPECT_EQ(analyser.GetValues(), (std::vector<double>{1, 2, 3}));
  analyser.SetClassCount(2);
  EXPECT_EQ(analyser.ComputeClasses(5, 0, 0), 1);
  ExpectLimits(analyser.GetLimits(), {1, 2, 3});
}

TEST(GvLegendDataAnalyser, ClassBoundsAreTheLimitsOnEitherSide)
{
  VectorProvider provider({});
  GvLegendDataAnalyser analyser(provider);
  analyser.SetClassCount(-3);
  EXPECT_EQ(analyser.GetClassCount(), 0);
  analyser.SetClassCount(2);
  ASSERT_EQ(analyser.ComputeClasses(0, 0, 10), 1);
  std::vector<double> upper, lower;
  EXPECT_EQ(analyser.GetClassBounds(upper, lower), 2);
  EXPECT_EQ(upper, (std::vector<double>{5, 10}));
  EXPECT_EQ(lower, (std::vector<double>{0, 5}));
}

TEST(GvLegendDataAnalyser, FitMeasuresTheExplainedVariance)
{
  // Two tight clusters split between them: nearly all variance lies
  // between the classes.
  VectorProvider provider({1, 1.1, 0.9, 1, 9, 9.1, 8.9, 9});
  GvLegendDataAnalyser analyser(provider);
  analyser.SetClassCount(2);
  analyser.ComputeFit(0, 0, 10);
  EXPECT_EQ(analyser.GetFit(), 0) << "no fit before the classes are computed";

  ASSERT_EQ(analyser.ComputeClasses(0, 0, 10), 1);
  analyser.ComputeFit(0, 0, 10);
  // Class means 1 and 9, overall mean 5: between = 4 * 16 * 2 / 1 = 128;
  // within = 0.04 / 6; total = (8 * 16 + 0.04) / 7.
  EXPECT_NEAR(analyser.GetBetweenClassVariance(), 128, 1e-9);
  EXPECT_NEAR(analyser.GetWithinClassVariance(), 0.04 / 6, 1e-12);
  EXPECT_NEAR(analyser.GetFit(), 1 - (0.04 / 6) / (128.04 / 7), 1e-12);

  // One class explains nothing.
  analyser.SetClassCount(1);
  ASSERT_EQ(analyser.ComputeClasses(0, 0, 10), 1);
  analyser.ComputeFit(0, 0, 10);
  EXPECT_EQ(analyser.GetFit(), 0);
}

TEST(GvLegendDataAnalyser, TransformValue)
{
  struct Case
  {
    double lo, v;
    int transform;
    double expected;
  };
  const Case cases[] = {
    {1, 5, 1, 2},                 // sqrt(5 - 1)
    {0, 0.5, 1, 0},               // not above lo + shift (1)
    {0, 99, 2, 2},                // log10(99 + 1)
    {5, 95, 4, std::log10(95.0)}, // no shift from lo >= 1
    {0, 0, 2, 0},                 // v + shift not above 1
    {0, 99, 3, std::sqrt(2.0)},   // sqrt(log10(100) - log10(1))
    {0, 0, 3, 0},                 // not above lo
    {0, -7, 0, -7},
    {0, -7, 9, -7},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(GvLegendDataAnalyser::TransformValue(c.lo, c.v, c.transform), c.expected, 1e-12)
      << c.transform << " of " << c.v;
}

TEST(GvGridDataProvider, DataValuesLeaveOutNoDataAndNaN)
{
  GvGrid<float> grid;
  grid.m_Rows = {{1, -9999, 3}, {std::nanf(""), 5, -9999}};
  GvGridDataProvider provider(grid);
  // Without a no-data value every cell but the NaN is a value.
  EXPECT_EQ(provider.GetValueCount(), 5);
  grid.SetNoData(true, -9999);
  EXPECT_EQ(provider.GetValueCount(), 3);
  std::vector<double> values{42};
  EXPECT_TRUE(provider.GetValues(values));
  EXPECT_EQ(values, (std::vector<double>{1, 3, 5}));

  // Whether there is any value: the last cell alone counts, NaN and
  // no-data never do.
  const struct
  {
    std::vector<std::vector<float>> rows;
    bool any;
  } cases[] = {{{}, false},
               {{{-9999, std::nanf("")}, {-9999, -9999}}, false},
               {{{-9999, std::nanf("")}, {-9999, 0}}, true},
               {{{2}}, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE("case " + std::to_string(&c - cases));
    grid.m_Rows = c.rows;
    EXPECT_EQ(provider.HasValues(), c.any);
    EXPECT_EQ(provider.GetValueCount() > 0, c.any);
  }
}

TEST(GvGridDataProvider, FindExtremesTakesTheFirstCellOfEachExtreme)
{
  GvGrid<int> grid;
  grid.m_Rows = {{-5, -2, -9}, {-2, -9, -7}};
  GvGridDataProvider provider(grid);
  GvCellLocation low, high;
  std::vector<double> values;
  provider.FindExtremes(low, high, values);
  EXPECT_EQ(low, (GvCellLocation{0, 2}));
  EXPECT_EQ(high, (GvCellLocation{0, 1}));
  EXPECT_EQ(values, (std::vector<double>{-9, -2}));

  grid.SetNoData(true, -5);
  grid.m_Rows = {{-5, -5}};
  values.clear();
  provider.FindExtremes(low, high, values);
  EXPECT_EQ(low, (GvCellLocation{0, 0}));
  EXPECT_EQ(high, (GvCellLocation{0, 0}));
  EXPECT_EQ(values, (std::vector<double>{std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()}));

  // A grid of millions of cells is searched in shares of rows at once: the
  // first cell of each extreme still wins, also where the other one lies in
  // a later share, and no-data cells and NaN count for nothing.
  GvGrid<float> large;
  large.ResizeRows(1200, 1000, 5.0f);
  large.SetNoData(true, -1);
  large.m_Rows[0][0] = -1;
  large.m_Rows[3][7] = std::numeric_limits<float>::quiet_NaN();
  for (const GvCellLocation cell : {GvCellLocation{700, 3}, GvCellLocation{1150, 999}})
    large.m_Rows[cell.row][cell.column] = 2;
  for (const GvCellLocation cell : {GvCellLocation{1, 999}, GvCellLocation{600, 0}, GvCellLocation{1199, 999}})
    large.m_Rows[cell.row][cell.column] = 9;
  values.clear();
  GvGridDataProvider(large).FindExtremes(low, high, values);
  EXPECT_EQ(low, (GvCellLocation{700, 3}));
  EXPECT_EQ(high, (GvCellLocation{1, 999}));
  EXPECT_EQ(values, (std::vector<double>{2, 9}));
}

TEST(GvGridDataProvider, SampleHoldsExactlyTheWantedCountStartingWithTheExtremes)
{
  // Values 0..99 in grid order with the extremes in the middle.
  GvGrid<float> grid;
  grid.Resize(10, 10);
  for (int i = 0; i < 100; ++i)
    grid.m_Rows[i / 10][i % 10] = static_cast<float>((i + 50) % 100);
  GvGridDataProvider provider(grid);

  // Draws that are always 0 take the first cells; draws just below 1 take
  // only the cells that must be taken to fill the sample, the last ones.
  provider.SetUniformSource([] { return 0.0; });
  std::vector<double> values;
  ASSERT_TRUE(provider.GetSampledValues(values, 5, 100));
  EXPECT_EQ(values, (std::vector<double>{0, 99, 50, 51, 52}));
  provider.SetUniformSource([] { return 0.999999; });
  ASSERT_TRUE(provider.GetSampledValues(values, 5, 100));
  EXPECT_EQ(values, (std::vector<double>{0, 99, 47, 48, 49}));

  // With the default draws the sample still has exactly the wanted size
  // and holds each value at most once.
  GvGridDataProvider timeSeeded(grid);
  ASSERT_TRUE(timeSeeded.GetSampledValues(values, 40, 100));
  ASSERT_EQ(values.size(), 40u);
  std::sort(values.begin() + 2, values.end());
  EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end());

  ASSERT_TRUE(provider.GetSampledValues(values, 2, 100));
  EXPECT_EQ(values, (std::vector<double>{0, 99}));
}

TEST(GvGridDataProvider, AnalyserReadsUpToTheLimitWholeAndSamplesBeyondIt)
{
  GvGrid<float> grid;
  grid.SetNoData(true, -1);
  grid.ResizeRows(1, GvLegendDataAnalyser::MAX_VALUES + 1, 0);
  for (int c = 0; c <= GvLegendDataAnalyser::MAX_VALUES; ++c)
    grid.m_Rows[0][c] = static_cast<float>(c % 1000);
  grid.m_Rows[0][GvLegendDataAnalyser::MAX_VALUES] = 5000;
  GvGridDataProvider provider(grid);

  {
    grid.m_Rows[0][7] = -1; // one no-data cell: exactly the limit is left
    GvLegendDataAnalyser whole(provider);
    EXPECT_EQ(whole.GetValues().size(), static_cast<std::size_t>(GvLegendDataAnalyser::MAX_VALUES));
    grid.m_Rows[0][7] = 7;
  }
  GvLegendDataAnalyser sampled(provider);
  ASSERT_EQ(sampled.GetValues().size(), static_cast<std::size_t>(GvLegendDataAnalyser::MAX_VALUES));
  EXPECT_EQ(sampled.GetValues().front(), 0);
  EXPECT_EQ(sampled.GetValues().back(), 5000);
  // A fair sample of 100000 out of 100001: every class of the data is there.
  sampled.SetClassCount(4);
  ASSERT_EQ(sampled.ComputeClasses(5, 0, 0), 1);
  EXPECT_NEAR(sampled.GetLimits()[2], 500, 2);
}

TEST(LeastSquares, FitsTheMaskedCoefficientsAndSortsTheCovariance)
{
  // y = 2 + 3x exactly; the x^2 coefficient is held at 0.
  const std::vector<double> x = {0, 1, 2, 3};
  const std::vector<double> y = {2, 5, 8, 11};
  const std::vector<double> sigma(4, 1.0);
  std::vector<double> a = {0, 0, 0};
  const std::vector<bool> mask = {true, false, true};
  auto basis = [](double v, std::vector<double>& values) { values = {1, v * v, v}; };
  GvNrMatrix covariance(3, 3);
  double chiSquare = -1;
  LeastSquaresFit(x, y, sigma, a, mask, covariance, chiSquare, basis);
  EXPECT_NEAR(a[0], 2, 1e-12);
  EXPECT_EQ(a[1], 0);
  EXPECT_NEAR(a[2], 3, 1e-12);
  EXPECT_NEAR(chiSquare, 0, 1e-20);
  // The held coefficient's row and column are zero; the fitted ones hold
  // the inverse of the normal matrix [[4, 6], [6, 14]] at their places.
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(covariance(1, i), 0);
    EXPECT_EQ(covariance(i, 1), 0);
  }
  EXPECT_NEAR(covariance(0, 0), 14.0 / 20, 1e-12);
  EXPECT_NEAR(covariance(0, 2), -6.0 / 20, 1e-12);
  EXPECT_NEAR(covariance(2, 2), 4.0 / 20, 1e-12);
}

TEST(LeastSquares, NumericalFailuresThrowGvNrException)
{
  GvNrMatrix singular(2, 2);
  singular(0, 0) = 1;
  singular(0, 1) = 2;
  singular(1, 0) = 2;
  singular(1, 1) = 4;
  GvNrMatrix b(2, 1);
  try
  {
    GaussJordan(singular, b);
    ADD_FAILURE() << "no exception";
  }
  catch (const GvNrException& e)
  {
    EXPECT_STREQ(e.what(), "gaussj: Singular Matrix");
  }

  GvNrMatrix nans(2, 2, NaN);
  EXPECT_THROW(GaussJordan(nans, b), GvNrException);

  std::vector<double> a = {1};
  GvNrMatrix covariance(1, 1);
  double chiSquare = 0;
  try
  {
    LeastSquaresFit({1}, {1}, {1}, a, {false}, covariance, chiSquare, [](double, std::vector<double>& v) { v = {1}; });
    ADD_FAILURE() << "no exception";
  }
  catch (const GvNrException& e)
  {
    EXPECT_STREQ(e.what(), "lfit: no parameters to be fitted");
  }
}

TEST(LeastSquares, GaussJordanInvertsWithPivoting)
{
  // A zero on the diagonal needs a pivot from elsewhere.
  GvNrMatrix a(2, 2);
  a(0, 0) = 0;
  a(0, 1) = 2;
  a(1, 0) = 4;
  a(1, 1) = 1;
  GvNrMatrix b(2, 1);
  b(0, 0) = 4;
  b(1, 0) = 6;
  GaussJordan(a, b);
  EXPECT_NEAR(b(0, 0), 1, 1e-12);
  EXPECT_NEAR(b(1, 0), 2, 1e-12);
  EXPECT_NEAR(a(0, 0), -1.0 / 8, 1e-12);
  EXPECT_NEAR(a(0, 1), 2.0 / 8, 1e-12);
  EXPECT_NEAR(a(1, 0), 4.0 / 8, 1e-12);
  EXPECT_NEAR(a(1, 1), 0, 1e-12);
}

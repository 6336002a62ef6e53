/*
 * Exercises the generators behind a numeric legend: class bounds computed by a method and written
 * into the legend, labels built from those bounds, and the settings remembered between uses. A
 * GvClassBoundsGenerator works on a legend and an analyser held outside it, so the tests apply a
 * method and then read the result from the legend itself. The provider given to the analyser
 * decides which methods are offered and whether a fit exists. The expected bounds follow from the
 * number of classes the legend already has.
 */
#include "framework/maps/gvmaplegend.h"
#include "viewer/legenddataanalyser.h"
#include "viewer/legenddataprovider.h"
#include "viewer/tests/vectorprovider.h"
#include "viewer/legendgenerators.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
// A numeric legend of explicit intervals with labels given by the user, as
// the legend editor builds it.
GvMapLegend Intervals(const std::vector<std::pair<double, double>>& intervals)
{
  GvMapLegend legend;
  std::vector<COLORREF> colours(intervals.size(), 0);
  std::vector<std::string> names(intervals.size(), "");
  std::vector<double> lower, upper;
  for (const auto& [lo, hi] : intervals)
  {
    lower.push_back(lo);
    upper.push_back(hi);
  }
  // The four vectors run in parallel, with one entry per interval, so class i takes its colour,
  // name and bounds from position i.
  legend.SetClasses(GvMapLegend::NUMERIC, colours, names, lower, upper);
  return legend;
}

std::vector<double> Squares(int n)
{
  std::vector<double> values(n);
  for (int i = 0; i < n; ++i)
    values[i] = double(i) * i;
  return values;
}
} // namespace

TEST(GvClassBoundsGenerator, FitAsShown)
{
  // The fit is a share of 1 shown as a percentage: 0.1234567 becomes 12.34567 and is rounded to
  // 12.346, while 1.0 gives 100 without trailing zeros.
  EXPECT_EQ(FormatFit(0.87123), "87.123 %");
  EXPECT_EQ(FormatFit(1.0), "100 %");
  EXPECT_EQ(FormatFit(0.1234567), "12.346 %");
}

TEST(GvClassBoundsGenerator, WithoutDataFiveMethodsAndNoFit)
{
  GvEmptyDataProvider empty;
  GvLegendDataAnalyser analyser(empty);
  GvMapLegend legend = Intervals({{0, 1}, {1, 2}});
  GvClassBoundsGenerator generator(legend, analyser);
  EXPECT_FALSE(generator.HasData());
  // Kinds 0 to 4 need only an interval; quantiles and the kinds after it need values, so they are
  // not offered here.
  EXPECT_EQ(generator.MethodCount(), 5);
  std::string message;
  ASSERT_TRUE(generator.ApplyMethod(GvLegendDataAnalyser::ARITHMETIC, 0, 30, false, message));
  EXPECT_EQ(generator.GetFitText(), "n.a.");
  EXPECT_EQ(legend.GetLo(1), 10) << "arithmetic: 0, 10, 30";

  // Equal ends mean that no interval is given, which makes the analyser turn to the range of the
  // data, and this provider has none.
  EXPECT_FALSE(generator.ApplyMethod(GvLegendDataAnalyser::ARITHMETIC, 5, 5, false, message))
    << "no data and no interval";
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(legend.GetLo(1), 10) << "a failed method leaves the legend alone";
}

TEST(GvClassBoundsGenerator, DescendingWritesTheFirstClassLast)
{
  GvEmptyDataProvider empty;
  GvLegendDataAnalyser analyser(empty);
  // Only the number of intervals matters here: it fixes three classes, and their bounds are
  // overwritten by the method.
  GvMapLegend legend = Intervals({{0, 0}, {0, 0}, {0, 0}});
  GvClassBoundsGenerator generator(legend, analyser);
  std::string message;
  ASSERT_TRUE(generator.ApplyMethod(GvLegendDataAnalyser::ARITHMETIC, 0, 30, true, message));
  // Arithmetic over [0, 30] in three classes: 0, 5, 15, 30.
  EXPECT_EQ(legend.GetLo(0), 15);
  EXPECT_EQ(legend.GetHi(0), 30);
  EXPECT_EQ(legend.GetLo(2), 0);
  EXPECT_EQ(legend.GetHi(2), 5);
  EXPECT_FALSE(legend.GetStateLinearScale());

  ASSERT_TRUE(generator.ApplyMethod(GvLegendDataAnalyser::LINEAR, 0, 30, true, message));
  EXPECT_TRUE(legend.GetStateLinearScale()) << "Linear keeps a linear scale";
  EXPECT_EQ(legend.GetDisplayMin(), 0);
  EXPECT_EQ(legend.GetDisplayMax(), 30) << "over the range just divided";
  // Linear classes over 0 to 30 are 10 wide, so in descending order class 0 holds 20 to 30.
  EXPECT_EQ(legend.GetHi(0), 30);
}

TEST(GvClassBoundsGenerator, AMethodThatCannotBeComputedFailsWithItsText)
{
  VectorProvider provider({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  GvLegendDataAnalyser analyser(provider);
  GvMapLegend legend = Intervals({{0, 1}, {1, 2}});
  GvClassBoundsGenerator generator(legend, analyser);
  EXPECT_EQ(generator.MethodCount(), 9);
  std::string message;
  ASSERT_TRUE(generator.ApplyMethod(GvLegendDataAnalyser::QUANTILES, 0, 10, false, message));
  EXPECT_NE(generator.GetFitText(), "n.a.");
  // Kept to show that the failing call below does not touch the bounds which the successful one
  // wrote.
  const double before = legend.GetHi(0);
  EXPECT_FALSE(generator.ApplyMethod(GvLegendDataAnalyser::QUANTILES, 100, 200, false, message));
  EXPECT_EQ(message, "The specified interval does not contain enough data points for this scale.");
  EXPECT_EQ(legend.GetHi(0), before);
  EXPECT_FALSE(generator.ApplyMethod(GvLegendDataAnalyser::POLYNOMIAL, 0, 5.5, false, message))
    << "five values are too few for the polynomial";

  std::string error;
  // The kinds below 5 can still be computed from the interval 100 to 200, although no value lies
  // in it. Quantiles is the first that fails, so the result comes from the kinds before it.
  EXPECT_LT(generator.FindBestMethod(100, 200, error), 5) << "the search stops at quantiles";
  EXPECT_EQ(error, "") << "silently";
}

TEST(GvClassBoundsGenerator, TheBestMethodHasTheHighestFit)
{
  VectorProvider provider(Squares(200));
  GvLegendDataAnalyser analyser(provider);
  GvMapLegend legend = Intervals({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}});
  GvClassBoundsGenerator generator(legend, analyser);
  double minimum = 0, maximum = 0;
  ASSERT_TRUE(generator.DataRange(minimum, maximum));
  EXPECT_EQ(maximum, 199.0 * 199);
  std::string message;
  const int best = generator.FindBestMethod(minimum, maximum, message);
  EXPECT_TRUE(message.empty()) << message;
  std::vector<double> fits;
  for (int method = 0; method < 9; ++method)
  {
    // With 200 values all nine methods must succeed; otherwise the positions in fits would no
    // longer match the method numbers.
    ASSERT_TRUE(generator.ApplyMethod(method, minimum, maximum, false, message)) << method;
    fits.push_back(generator.GetFit());
  }
  // Strictly lower fits before the best and no higher ones after it mean that, when fits are
  // equal, the lowest method number wins.
  for (int method = 0; method < 9; ++method)
  {
    if (method < best)
      EXPECT_LT(fits[method], fits[best]) << method << " comes earlier";
    else
      EXPECT_LE(fits[method], fits[best]) << method;
  }
}

TEST(GenerateLabels, ThreePatternsWithAnOptionalUnit)
{
  const struct
  {
    int decimals;
    bool showUnit;
    const char* unit;
    int pattern;
    const char* first;
    const char* second;
  } cases[] = {
    {2, false, "mg/l", 0, "0.00 ... 10.00", "10.00 ... 20.00"},
    {1, true, "mg/l", 1, "0.0 [mg/l] or higher", "10.0 [mg/l] or higher"},
    {0, true, "", 2, "10 or lower", "20 or lower"},
    {0, true, "kg", -1, "a [kg]", "b [kg]"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.first);
    GvMapLegend legend = Intervals({{0, 10}, {10, 20}});
    legend.SetItemName(0, "a");
    legend.SetItemName(1, "b");
    GvLabelSettings settings;
    settings.decimals = c.decimals;
    settings.showUnit = c.showUnit;
    settings.unit = c.unit;
    settings.pattern = c.pattern;
    GenerateLabels(legend, settings);
    EXPECT_EQ(legend.GetNameItems(), (std::vector<std::string>{c.first, c.second}));
  }
}

TEST(GvGenerateSettings, RememberedSettingsStartAsAtProgramStart)
{
  // These are the start values, so a test that changed the remembered settings earlier in the same
  // run would make the checks fail.
  const GvClassBoundsSettings bounds = RememberedClassBoundsSettings();
  EXPECT_EQ(bounds.method, 0);
  EXPECT_EQ(bounds.maximum, 1.0);
  EXPECT_EQ(RememberedLabelSettings().pattern, 0);
  const GvColorSettings& colours = RememberedColorSettings();
  EXPECT_EQ(colours.listIndex, 0);
  EXPECT_EQ(colours.ownGradient, GvColorGradient(0x000000, 0xFFFFFF));
  EXPECT_EQ(ClassBoundsMethodNames().size(), 9u);
  EXPECT_EQ(LabelPatternNames()[1], "<lower bound> or higher");
}

/*
 * Pins down how a legend turns a value into a class, a colour and a label, and how edits carry
 * over to later lookups. Classes come from a linear display range, from explicit intervals or from
 * a categoric index, and an exact mapped value goes before the numeric scale. A legend with
 * classes answers for values that no class holds too, so IsValidValue is what tells a real hit
 * from a fallback. Two of the tests compare the lookup with a plain scan and the colour breaks
 * with sampled colours. The palettes folder is state shared between legends, so tests that name a
 * palette file redirect it first.
 */
#include "framework/maps/gvmaplegend.h"
#include "framework/base/textconstants.h"
#include "platform/exception.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace
{
// The legend a new layer gets: numeric, linear 0..1, minimum last, label kind
// 4, two decimals, the built-in green-yellow-red palette.
GvMapLegend DefaultLegend(int n = 11)
{
  GvMapLegend legend;
  legend.SetNClasses(n);
  return legend;
}

// Builds a numeric legend whose classes are exactly the given pairs, in the given order. The
// direction is set before the intervals because changing it later reverses the pairs. SetInterval
// is what takes the legend off the linear scale.
GvMapLegend ExplicitLegend(const std::vector<std::pair<double, double>>& intervals)
{
  GvMapLegend legend;
  legend.SetNClasses(static_cast<int>(intervals.size()));
  legend.SetStateMinValueUp(true);
  for (size_t i = 0; i < intervals.size(); ++i)
    legend.SetInterval(static_cast<int>(i), intervals[i].first, intervals[i].second);
  return legend;
}

// Counts notifications. Declared after the legend in a test, it is destroyed first, while the
// legend still lives, so its destruction has to disconnect it.
struct CountingObserver : GvMapLegend::GvLegendObserver
{
  int calls = 0;
  void OnLegendChanged() override { ++calls; }
};

// Makes two static helpers of the legend callable from the tests without building a legend.
struct LegendProbe : GvMapLegend
{
  using GvMapLegend::CalcDMinDMax;
  using GvMapLegend::CalcNumberOfDecimals;
};

// Palettes are looked up in a temporary folder for the scope, so that no
// Palettes folder is searched for or made around the current folder.
class PalettesInTempFolder : GvMapLegend
{
public:
  // The folder member is built before this body runs and is removed after the destructor body, so
  // the static path never names a folder that is already gone. Create this object before the
  // legend whose palette is looked up.
  PalettesInTempFolder() { s_PalettesDir = m_Folder.Path(); }
  ~PalettesInTempFolder() { s_PalettesDir.clear(); }

private:
  TempFolder m_Folder;
};

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(GvMapLegend, WithoutClassesThereIsNoClass)
{
  GvMapLegend legend;
  // -2 means that there are no classes at all, which is different from a value outside them: that
  // still gets a class index. The colour is then 0.
  EXPECT_EQ(legend.GetLegendIndex(0.5), -2);
  EXPECT_EQ(legend.GetColor(0.5), 0u);
  legend.SetLegendType(GvMapLegend::CATEGORIC);
  EXPECT_EQ(legend.GetString(3), ArdentaLib::NOLEGEND);
}

TEST(GvMapLegend, DefaultLinearLegendHasMinimumLast)
{
  GvMapLegend legend = DefaultLegend();
  ASSERT_EQ(legend.GetNClasses(), 11);
  // With the minimum last, class 0 covers 10/11 to 1 and class 10 covers 0 to 1/11. The outer ends
  // are compared exactly, so they must be the display limits themselves and not a sum of steps
  // that drifts.
  EXPECT_NEAR(legend.GetLo(0), 1 - 1.0 / 11, 1e-12);
  EXPECT_EQ(legend.GetHi(0), 1.0);
  EXPECT_EQ(legend.GetLo(10), 0.0);
  EXPECT_NEAR(legend.GetHi(10), 1.0 / 11, 1e-12);
  EXPECT_EQ(legend.GetNameItems()[0], "0.91 ... 1.00");
  EXPECT_EQ(legend.GetNameItems()[10], "0.00 ... 0.09");

  // The class colours are spread over the whole palette, first class at entry 0 and last at 255.
  // Class 1 lands on 25.5, rounded to 26, and class 5 on 127.5, rounded to 128.
  std::vector<COLORREF> palette = CreateGreenYellowRedPalette256();
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(legend.GetColorItems()[i], palette[static_cast<int>(255 * i / 10.0 + 0.5)]) << i;
  // Values are coloured continuously from the palette, mirrored because the
  // minimum is last, so the highest values get the colour of class 0.
  EXPECT_EQ(legend.GetColor(0.5), palette[127]);
  EXPECT_EQ(legend.GetColor(1.0), palette[0]);
  EXPECT_EQ(legend.GetColor(0.0), palette[255]);
  // A class shows the colour its values are drawn with: the palette sampled
  // at the start of the class, in the direction of the class colours.
  EXPECT_EQ(legend.GetColor(0), legend.GetColorItems()[0]);
  // The argument type chooses the meaning: an int is a class index and a double is a value, so
  // GetColor(0) and GetColor(0.0) give opposite ends of the palette here. Class 10 starts at entry
  // 2560 / 11 = 232, while its colour item is entry 255.
  EXPECT_EQ(legend.GetColor(10), palette[10 * 256 / 11]);
}

TEST(GvMapLegend, LinearClassesAtTheEdges)
{
  // Four classes of width 0.25. A shared bound belongs to the higher interval: 0.25 is class 1
  // counted upward and class 2 counted downward. Values beyond the range go to the end classes,
  // and NaN goes with the lowest values. 1e300 and the infinities do not fit an int, so they must
  // be limited before any conversion to an index.
  struct Case
  {
    bool minimumUp;
    double x;
    int expected;
  } cases[] = {
    {true, -1, 0},  {true, 0, 0},    {true, 0.2499, 0}, {true, 0.25, 1},  {true, 0.99, 3},
    {true, 1, 3},   {true, 7, 3},    {false, 0, 3},     {false, 0.25, 2}, {false, 1, 0},
    {true, NaN, 0}, {false, NaN, 3}, {true, -Inf, 0},   {true, Inf, 3},   {false, 1e300, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "minimum up " << c.minimumUp << ", x " << c.x);
    GvMapLegend legend = DefaultLegend(4);
    legend.SetStateMinValueUp(c.minimumUp);
    EXPECT_EQ(legend.GetLegendIndex(c.x), c.expected);
  }
}

TEST(GvMapLegend, CategoricClassesTruncateAndClamp)
{
  GvMapLegend legend;
  legend.CreateLegend({"a", "b", "c"});
  // The index is the value cut toward zero, so -0.5 becomes 0 and still counts as valid, while -1
  // is merely clamped to 0. At the top, 2.99 is in class 2 but 3 is clamped to it. 1e20 and NaN
  // have no int value and need handling before the cut.
  struct Case
  {
    double x;
    int expected;
    bool valid;
  } cases[] = {{0, 0, true},  {1.9, 1, true},   {-0.5, 0, true}, {-1, 0, false},  {2.99, 2, true},
               {3, 2, false}, {1e20, 2, false}, {NaN, 0, false}, {-Inf, 0, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(legend.GetLegendIndex(c.x), c.expected);
    EXPECT_EQ(legend.IsValidValue(c.x), c.valid);
  }
  // GetString takes a value, not an index: 1.2 is cut to class 1.
  EXPECT_EQ(legend.GetString(1.2), "b");
}

TEST(GvMapLegend, ExplicitIntervalsFirstMatchThenFallback)
{
  // Two classes with a gap from 1 to 2. A value in the gap gets class 2 / 2 = 1, and values beyond
  // either end get the class at that end.
  GvMapLegend ascending = ExplicitLegend({{0, 1}, {2, 3}});
  EXPECT_EQ(ascending.GetLegendIndex(0.5), 0);
  EXPECT_EQ(ascending.GetLegendIndex(1.5), 1) << "between the classes: n / 2";
  EXPECT_EQ(ascending.GetLegendIndex(-5), 0);
  EXPECT_EQ(ascending.GetLegendIndex(7), 1);
  EXPECT_EQ(ascending.GetLegendIndex(NaN), 0);
  // The lookup gave 1.5 a class all the same; this is the call that reveals the gap. Bounds are
  // inclusive, so 2 is a hit.
  EXPECT_FALSE(ascending.IsValidValue(1.5));
  EXPECT_TRUE(ascending.IsValidValue(2));

  // The same rules with the highest class first: the fallback has to follow the bounds and not the
  // index, so 9 goes to class 0 and -9 to class 2. The gap value 3.5 gets 3 / 2 = 1.
  GvMapLegend descending = ExplicitLegend({{4, 6}, {2, 3}, {0, 1}});
  EXPECT_EQ(descending.GetLegendIndex(9), 0);
  EXPECT_EQ(descending.GetLegendIndex(-9), 2);
  EXPECT_EQ(descending.GetLegendIndex(3.5), 1);
  EXPECT_EQ(descending.GetLegendIndex(NaN), 2) << "NaN goes with the lowest values";

  // Class 1 lies wholly inside class 0, so no value reaches it; the lower index wins.
  GvMapLegend overlapping = ExplicitLegend({{0, 10}, {5, 6}, {10, 20}});
  EXPECT_EQ(overlapping.GetLegendIndex(5.5), 0);
  EXPECT_EQ(overlapping.GetLegendIndex(10), 0) << "a shared bound belongs to the first class";
  EXPECT_EQ(overlapping.GetLegendIndex(10.5), 2);
}

namespace
{
// Every quarter step from -1 to 40: the class of a value is the first in
// index order that holds it, and a value that none holds is no valid value.
void ExpectLookupAsScan(const GvMapLegend& legend, const std::vector<std::pair<double, double>>& intervals, int round)
{
  // The bounds the callers draw are multiples of a half or a quarter, which a double holds
  // exactly, so these steps hit bounds precisely as well as points between them.
  for (int step = -4; step <= 160; ++step)
  {
    double x = step / 4.0;
    int expected = -1;
    for (int i = 0; i < static_cast<int>(intervals.size()) && expected < 0; ++i)
      if (intervals[i].first <= x && x <= intervals[i].second)
        expected = i;
    // An ASSERT in a helper leaves the helper but not the test, so the caller goes on with its
    // next round. The round number in the message tells which set of intervals failed.
    if (expected >= 0)
      ASSERT_EQ(legend.GetLegendIndex(x), expected) << "round " << round << ", x " << x;
    else
      ASSERT_FALSE(legend.IsValidValue(x)) << "round " << round << ", x " << x;
  }
}
} // namespace

TEST(GvMapLegend, ExplicitLookupAgreesWithAScanInIndexOrder)
{
  // A fixed seed makes each run draw the same intervals, so a failing round can be repeated.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> bound(0, 40);
  for (int round = 0; round < 20; ++round)
  {
    std::vector<std::pair<double, double>> intervals;
    for (int i = 0; i < 32; ++i)
    {
      // Bounds run from 0 to 20 in halves. Classes 3, 10, 17, 24 and 31 are turned upside down,
      // and the - 1 keeps them empty even when both draws are equal: 5 and 5 give lower 5, upper
      // 4.
      double a = bound(random) / 2.0, b = bound(random) / 2.0;
      // Some classes are given upside down: they hold nothing.
      intervals.emplace_back(i % 7 == 3 ? std::max(a, b) : std::min(a, b),
                             i % 7 == 3 ? std::min(a, b) - 1 : std::max(a, b));
    }
    GvMapLegend legend = ExplicitLegend(intervals);
    // Edit after building: the search structure must follow.
    legend.SwapLegendItems(1, 30);
    // The expected list gets the same swap. Where the two classes overlap others, their place in
    // the order decides who wins, so a search structure left from before the swap would give wrong
    // answers.
    std::swap(intervals[1], intervals[30]);
    ExpectLookupAsScan(legend, intervals, round);
  }
  // Classes one after the other up or down the scale, as files hold them,
  // sharing a bound or with a gap between them; in some rounds one class
  // further on reaches back over classes before it.
  std::uniform_int_distribution<int> coin(0, 1);
  for (int round = 0; round < 20; ++round)
  {
    std::vector<std::pair<double, double>> intervals;
    double at = 0;
    for (int i = 0; i < 32; ++i)
    {
      // The class starts at the end of the one before or half a unit later, and is 0, 0.5 or 1
      // wide. A width of 0 makes a class that holds a single value.
      const double low = at + coin(random) / 2.0;
      at = low + bound(random) % 3 / 2.0;
      intervals.emplace_back(low, at);
    }
    if (round % 2 == 1)
      std::reverse(intervals.begin(), intervals.end());
    // Rounds 2 and 3 of each four replace one class between index 20 and 26 by an interval that
    // starts at 0 to 10 and ends at 10 to 20. It breaks the sorted order, so a search that relies
    // on order alone would miss it or prefer it wrongly.
    if (round % 4 >= 2)
      intervals[20 + round % 7] = {bound(random) / 4.0, 10 + bound(random) / 4.0};
    // Adding 100 keeps the round numbers of this loop apart from those of the first.
    ExpectLookupAsScan(ExplicitLegend(intervals), intervals, 100 + round);
  }
}

// Classes upward from a data minimum to a maximum that a rounding (six
// digits, as older files were written) left above the last class: a higher
// count appends classes with the bounds 0 and 0, which took the first class
// for the top (ascending classes were told by their first and last upper
// bound), so the maximum was drawn in the colour of the lowest values.
TEST(GvMapLegend, ValuesOutsideEveryClassGoToTheClassAtTheirEnd)
{
  const std::vector<std::pair<double, double>> seven = {{251.8, 272.01},      {272.01, 1000},     {1000, 5000},
                                                        {5000, 20000},        {20000, 100000},    {100000, 300000},
                                                        {300000, 414504}};
  const double above = 414504.21875;
  // 7 appends nothing, 8 appends one class with the bounds 0 and 0, and 1000000 appends 999993 of
  // them. The answers for 8 and 1000000 must be equal, since identical classes further on change
  // nothing.
  for (const int count : {7, 8, 1000000})
  {
    SCOPED_TRACE(count);
    GvMapLegend legend = ExplicitLegend(seven);
    legend.SetNClasses(count);
    ASSERT_EQ(legend.GetLo(count - 1), count == 7 ? 300000 : 0);
    EXPECT_EQ(legend.GetLegendIndex(251.8), 0);
    // With seven classes, 0 is below all of them and goes to class 0, which has the lowest bound.
    // With more, class 7 holds 0 exactly and is the first to do so.
    EXPECT_EQ(legend.GetLegendIndex(0), count == 7 ? 0 : 7) << "held by the first class of bounds 0 and 0";
    EXPECT_EQ(legend.GetLegendIndex(above), 6) << "above every class: the one that holds the highest bound";
    EXPECT_EQ(legend.GetColor(above), legend.GetColorItems()[6]);
    EXPECT_EQ(legend.GetLegendIndex(-5), count == 7 ? 0 : 7) << "below every class: the one that holds the lowest";
    EXPECT_EQ(legend.GetLegendIndex(NaN), legend.GetLegendIndex(-5));
  }
  // The same for classes that run downward, the lowest class last.
  GvMapLegend downward = ExplicitLegend({{10, 20}, {5, 10}, {1, 5}});
  // This appends class 3 with the bounds 0 and 0. So 0.5 is no longer below everything: it falls
  // between class 3 and the lower bound 1 of class 2, and gets 4 / 2 = 2.
  downward.SetNClasses(4);
  EXPECT_EQ(downward.GetLegendIndex(25), 0);
  EXPECT_EQ(downward.GetLegendIndex(0.5), 2) << "between two classes: n / 2";
  EXPECT_EQ(downward.GetLegendIndex(-1), 3) << "below every class: the one that holds 0";
}

// A mapped value names a class; while the minimum is last its index counts
// from the end. A count changed by the editor or in code keeps it on that
// class, and drops it when the class goes (an index past the classes would
// be read as a colour beyond them).
TEST(GvMapLegend, NumericMappingKeepsItsClassWhenTheCountChanges)
{
  for (const bool minimumFirst : {false, true})
  {
    SCOPED_TRACE(minimumFirst ? "minimum first" : "minimum last");
    GvMapLegend legend = DefaultLegend(7);
    legend.SetStateMinValueUp(minimumFirst);
    // 0.25 in class 6, 0.5 in class 1.
    legend.NumericMapping()[0.25] = minimumFirst ? 6 : 0;
    // With seven classes and the minimum last, the stored number is 6 minus the class: class 6 is
    // stored as 0 and class 1 as 5.
    legend.NumericMapping()[0.5] = minimumFirst ? 1 : 5;
    ASSERT_EQ(legend.GetLegendIndex(0.25), 6);
    ASSERT_EQ(legend.GetLegendIndex(0.5), 1);
    // With the minimum last, the stored numbers have to move with the count: class 1 was 5 of
    // seven and becomes 8 - 1 - 1 = 6. With the minimum first they stay as they are.
    legend.SetNClasses(8);
    EXPECT_EQ(legend.GetLegendIndex(0.25), 6);
    EXPECT_EQ(legend.GetLegendIndex(0.5), 1);
    // Class 1 survives and is now stored as 3 - 1 - 1 = 1 with the minimum last. Class 6 does not
    // exist any more, so its entry is removed.
    legend.SetNClasses(3);
    EXPECT_EQ(legend.GetLegendIndex(0.5), 1);
    EXPECT_EQ(legend.GetNumericMapping().count(0.25), 0u) << "its class is gone";
    EXPECT_EQ(legend.GetLegendIndex(0.25), legend.GetLegendIndex(0.2500001)) << "classified by the scale";

    const std::vector<COLORREF> colours = legend.GetColorItems();
    // Going from three classes to four by SetClasses needs the same shift. With the minimum last,
    // a stored 1 left as it was would now mean class 4 - 1 - 1 = 2.
    legend.SetClasses(GvMapLegend::NUMERIC, {colours[0], colours[1], colours[2], 0}, {"a", "b", "c", "d"},
                      {0, 0.4, 0.6, 0}, {0.4, 0.6, 1, 0});
    EXPECT_EQ(legend.GetLegendIndex(0.5), 1) << "the editor's count change";
  }
  GvMapLegend direct = DefaultLegend(3);
  // Written straight into the map, so no count change has checked it. 7 names none of the three
  // classes, and 0.5 is classified by the scale, into the middle one.
  direct.NumericMapping()[0.5] = 7;
  EXPECT_EQ(direct.GetLegendIndex(0.5), 1) << "an entry beyond the classes is not taken";
}

TEST(GvMapLegend, NumericMappingWinsOverTheScale)
{
  GvMapLegend legend = DefaultLegend(4);
  legend.SetStateMinValueUp(true);
  // The scale alone would put 0.1 in class 0. The key has to match exactly, so 0.11 still goes by
  // the scale.
  legend.NumericMapping()[0.1] = 3;
  EXPECT_EQ(legend.GetLegendIndex(0.1), 3);
  EXPECT_EQ(legend.GetLegendIndex(0.11), 0);
  // The mapping works backwards too: class 3 answers with its mapped value and not with its
  // middle, 0.875.
  EXPECT_EQ(legend.GetValue(3), 0.1);
  // In a std::map, NaN is neither less nor greater than any key, so a plain find would take it for
  // the first key and return class 3. It has to be sorted out before the map is searched.
  EXPECT_EQ(legend.GetLegendIndex(NaN), 0) << "NaN never matches a mapping key";
  legend.SetStateMinValueUp(false);
  // The stored 3 now counts from the end: 4 - 1 - 3 = 0. The scale would give class 3 here, so the
  // mapping still wins.
  EXPECT_EQ(legend.GetLegendIndex(0.1), 0) << "mapped class counted from the other end";
}

TEST(GvMapLegend, GeneratedNamesForEachLabelKind)
{
  // Bounds of 1e37 and beyond count as open and are written as INF, and with both ends open the
  // units are left out. The units that contain percent signs must come out unchanged, so they may
  // not be used as a format string.
  struct Case
  {
    GvMapLegend::GvLabel label;
    std::string units;
    double lo, hi;
    std::string expected;
  } cases[] = {
    {GvMapLegend::LABEL_LOWER, "", 1, 2, "1.00"},
    {GvMapLegend::LABEL_UPPER, "kg", 1, 2, "2.00 [kg]"},
    {GvMapLegend::LABEL_MIDDLE, "", 1, 2, "1.50"},
    {GvMapLegend::LABEL_RANGE, "", 1, 2, "1.00 ... 2.00"},
    {GvMapLegend::LABEL_RANGE, "%", 1, 2, "1.00 ... 2.00 [%]"},
    {GvMapLegend::LABEL_RANGE, "mg/l (%d %s)", 1, 2, "1.00 ... 2.00 [mg/l (%d %s)]"},
    {GvMapLegend::LABEL_RANGE, "m", GvMapLegend::NO_LOWER_BOUND, 2, "-INF ... 2.00 [m]"},
    {GvMapLegend::LABEL_LOWER, "m", 1, 1e37, "1.00 ... INF [m]"},
    {GvMapLegend::LABEL_RANGE, "m", -1e37, 1e37, "-INF ... INF"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.expected);
    GvMapLegend legend = ExplicitLegend({{c.lo, c.hi}, {5, 6}});
    // Units and label kind are set after the intervals, so the generated names must be made anew
    // when either changes.
    legend.SetUnits(c.units);
    legend.SetStateLabel(c.label);
    EXPECT_EQ(legend.GetNameItems()[0], c.expected);
    legend.SetShowUnits(false);
    EXPECT_EQ(legend.GetNameItems()[0].find('['), std::string::npos);
  }
}

TEST(GvMapLegend, UserNamesStayAndNewClassesGetItemNames)
{
  GvMapLegend legend = DefaultLegend(3);
  // Naming one class turns the whole legend to user labels. The generated names of the other
  // classes are kept as plain text from then on, and a class added later has no text to keep, so
  // it gets a name from its index, counted from 0.
  legend.SetItemName(1, "middle");
  EXPECT_EQ(legend.GetStateLabel(), GvMapLegend::LABEL_USER);
  EXPECT_EQ(legend.GetNameItems()[0], "0.67 ... 1.00") << "the others keep their range labels";
  EXPECT_EQ(legend.GetNameItems()[1], "middle");
  legend.SetNClasses(4);
  EXPECT_EQ(legend.GetNameItems()[1], "middle");
  EXPECT_EQ(legend.GetNameItems()[3], "<item 3>");
}

TEST(GvMapLegend, EditingMakesThePaletteCustom)
{
  PalettesInTempFolder palettes;
  GvMapLegend legend = DefaultLegend(3);
  // The palette is named by a file that does not exist. Setting colours directly must take the
  // legend off that name and make its palette custom.
  legend.SetPaletteFile("missing-but-named.pal");
  legend.SetPalette({RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)});
  EXPECT_TRUE(legend.IsCustomPalette());

  GvMapLegend swapped = DefaultLegend(3);
  std::vector<COLORREF> before = swapped.GetColorItems();
  swapped.SwapLegendItems(0, 2);
  EXPECT_TRUE(swapped.IsCustomPalette());
  EXPECT_EQ(swapped.GetColorItems()[0], before[2]);
  // After an edit of the classes the palette is the list of class colours itself, one for each
  // class, and no longer the 256 built-in entries.
  EXPECT_EQ(swapped.GetPalette(), swapped.GetColorItems());

  GvMapLegend removed = DefaultLegend(3);
  removed.RemoveLegendItem(1);
  EXPECT_EQ(removed.GetNClasses(), 2);
  EXPECT_EQ(removed.GetPalette(), removed.GetColorItems());
}

TEST(GvMapLegend, AddAndInsertExtendExplicitIntervals)
{
  GvMapLegend legend = ExplicitLegend({{0, 2}});
  // The new class starts where the last one ends and takes over its width: after 0 to 2 comes 2 to
  // 4.
  legend.AddLegendItem("next", RGB(9, 9, 9));
  ASSERT_EQ(legend.GetNClasses(), 2);
  EXPECT_EQ(legend.GetLo(1), 2);
  EXPECT_EQ(legend.GetHi(1), 4);
  EXPECT_EQ(legend.GetColorItems()[1], RGB(9, 9, 9));
  EXPECT_EQ(legend.GetLegendIndex(3), 1);
  // An inserted class gets an empty stretch at the joint, 2 to 2, so its neighbours keep their
  // bounds. The value 3 stays in the same class, whose index moves from 1 to 2.
  legend.InsertLegendItem(1, "between", RGB(8, 8, 8));
  EXPECT_EQ(legend.GetLo(1), 2);
  EXPECT_EQ(legend.GetHi(1), 2);
  EXPECT_EQ(legend.GetNameItems()[1], "between");
  EXPECT_EQ(legend.GetLegendIndex(3), 2);
}

TEST(GvMapLegend, IntervalsAtOnceAsOneByOne)
{
  GvMapLegend oneByOne = DefaultLegend(3);
  GvMapLegend atOnce = DefaultLegend(3);
  const std::vector<double> lower = {0, 5, 10}, upper = {5, 10, 20};
  for (int i = 0; i < 3; ++i)
    oneByOne.SetInterval(i, lower[i], upper[i]);
  // There are three lower bounds but two upper ones, so two classes are set here and the third by
  // the next line.
  atOnce.SetIntervals(lower, {5, 10}); // the shorter vector limits
  atOnce.SetInterval(2, 10, 20);
  EXPECT_EQ(atOnce.GetLowerBounds(), oneByOne.GetLowerBounds());
  EXPECT_EQ(atOnce.GetUpperBounds(), oneByOne.GetUpperBounds());
  EXPECT_EQ(atOnce.GetNameItems(), oneByOne.GetNameItems()) << "generated names follow";
  EXPECT_EQ(atOnce.GetLegendIndex(12.0), 2);
}

TEST(GvMapLegend, SetClassesReplacesOnlyTheClasses)
{
  PalettesInTempFolder palettes;
  GvMapLegend legend = DefaultLegend(2);
  legend.SetName("Net emission");
  legend.SetUnits("kg");
  legend.SetDecimals(4);
  legend.SetFileName("net.txt");
  // A copy of the current colours. Handing them back unchanged is no edit of the palette, so the
  // palette file stays named.
  const std::vector<COLORREF> own = legend.GetColorItems();
  legend.SetPaletteFile("named.smp");
  // The number of colours decides the number of classes: two, so the third name is dropped.
  legend.SetClasses(GvMapLegend::NUMERIC, own, {"low", "high", "unused"}, {0, 10}, {10, 20});
  EXPECT_EQ(legend.GetNClasses(), 2);
  EXPECT_EQ(legend.GetName(), "Net emission");
  EXPECT_EQ(legend.GetUnits(), "kg");
  EXPECT_EQ(legend.GetDecimals(), 4);
  EXPECT_EQ(legend.GetFileName(), "net.txt");
  EXPECT_EQ(legend.GetPaletteFile(), "named.smp") << "the legend's own colours keep their palette";
  EXPECT_EQ(legend.GetNameItems(), (std::vector<std::string>{"low", "high"}));
  EXPECT_EQ(legend.GetStateLabel(), GvMapLegend::LABEL_USER);
  EXPECT_FALSE(legend.GetStateLinearScale());
  EXPECT_EQ(legend.GetLegendIndex(15.0), 1);

  ASSERT_FALSE(legend.GetStateMinValueUp());
  legend.NumericMapping()[3.0] = 1; // class 0: counted from the end while the minimum is last
  // The count goes from two to one, so the entry for class 0, stored as 1, must become 1 - 1 - 0 =
  // 0.
  legend.SetClasses(GvMapLegend::NUMERIC, {RGB(1, 2, 3)}, {"one"}, {1}, {2});
  EXPECT_TRUE(legend.IsCustomPalette()) << "new colours";
  EXPECT_EQ(legend.GetPalette(), (std::vector<COLORREF>{RGB(1, 2, 3)}));
  EXPECT_EQ(legend.GetNumericMapping(), (std::map<double, int>{{3.0, 0}})) << "the kind stayed, and so did the class";

  // A categoric legend has no intervals, so the bounds go. The mapping goes as well, because the
  // kind of the legend changes.
  legend.SetClasses(GvMapLegend::CATEGORIC, {RGB(1, 2, 3), RGB(4, 5, 6)}, {"a", "b"}, {}, {});
  EXPECT_TRUE(legend.IsCategoric());
  EXPECT_TRUE(legend.GetLowerBounds().empty());
  EXPECT_TRUE(legend.GetNumericMapping().empty());
  EXPECT_EQ(legend.GetLegendIndex(1.0), 1);
  // A numeric class needs both its bounds. Two colours with a single pair are refused, whereas
  // surplus entries are cut.
  EXPECT_THROW(legend.SetClasses(GvMapLegend::NUMERIC, {0, 0}, {"a", "b"}, {0}, {1}), ArdentaLib::LogicException);
}

// An editor hands its vectors over. Bounds equal to the legend's explicit
// intervals keep their search; any other bounds, or the same bounds over
// another class count, classify by the new ones.
TEST(GvMapLegend, ClassesTakenOverClassifyByTheirOwnBounds)
{
  GvMapLegend legend;
  legend.SetClasses(GvMapLegend::NUMERIC, {1, 2, 3}, {"a", "b", "c"}, {0, 10, 20}, {10, 20, 30});
  // The order of the cases matters, since each is applied to the legend the one before left. The
  // third repeats the bounds of the second with one class fewer, so 28, once in class 2, lies
  // above every class and goes to class 1, which holds the highest bound. The fourth brings class
  // 2 back and cuts the surplus fourth pair.
  const struct
  {
    const char* what;
    std::vector<COLORREF> colours;
    std::vector<double> lower, upper;
    double value;
    int index;
  } cases[] = {
    {"the same bounds, other colours", {4, 5, 6}, {0, 10, 20}, {10, 20, 30}, 25, 2},
    {"one bound moved", {4, 5, 6}, {0, 10, 26}, {10, 26, 30}, 25, 1},
    {"the bounds of fewer classes", {4, 5}, {0, 10, 26}, {10, 26, 30}, 28, 1},
    {"the bounds of more classes, longer than the colours", {4, 5, 6}, {0, 10, 26, 40}, {10, 26, 30, 50}, 28, 2},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<std::string> names(c.lower.size(), "n");
    // Temporary copies are handed over, because the colours of the case are still needed for the
    // comparison below.
    legend.SetClasses(GvMapLegend::NUMERIC, std::vector<COLORREF>(c.colours), std::move(names),
                      std::vector<double>(c.lower), std::vector<double>(c.upper));
    ASSERT_EQ(legend.GetNClasses(), static_cast<int>(c.colours.size()));
    EXPECT_EQ(legend.GetNameItems().size(), c.colours.size()) << "cut to the classes";
    EXPECT_EQ(legend.GetLowerBounds().size(), c.colours.size());
    EXPECT_EQ(legend.GetLegendIndex(c.value), c.index);
    EXPECT_EQ(legend.GetColor(c.value), c.colours[c.index]);
  }
  EXPECT_THROW(legend.SetClasses(GvMapLegend::NUMERIC, {0, 0}, {"a", "b"}, std::vector<double>{0}, {1}),
               ArdentaLib::LogicException);
}

TEST(GvMapLegend, PaletteDirection)
{
  GvMapLegend categoric;
  categoric.CreateLegend({"a", "b", "c"});
  std::vector<COLORREF> colours = categoric.GetColorItems();
  categoric.SetStatePaletteColor1Up(false);
  EXPECT_EQ(categoric.GetColorItems(), colours) << "palette reversed and lookup flipped";

  GvMapLegend numeric = DefaultLegend(3);
  colours = numeric.GetColorItems();
  // Unlike the categoric legend above, where two reversals cancel out, a numeric legend really
  // shows its colours the other way round.
  numeric.SetStatePaletteColor1Up(false);
  EXPECT_EQ(numeric.GetColorItems()[0], colours[2]);
  EXPECT_EQ(numeric.GetColorItems()[2], colours[0]);
}

TEST(GvMapLegend, SwitchingTheScaleKeepsTheBounds)
{
  GvMapLegend legend = DefaultLegend(4);
  // The bounds computed from the display range become explicit intervals, so the same values keep
  // their classes.
  legend.SetStateLinearScale(false);
  EXPECT_EQ(legend.GetLo(0), 0.75);
  EXPECT_EQ(legend.GetHi(0), 1.0);
  EXPECT_EQ(legend.GetLegendIndex(0.8), 0);
  legend.SetStateMinValueUp(true);
  EXPECT_EQ(legend.GetLo(0), 0.0) << "interval pairs reversed with the order";
  EXPECT_EQ(legend.GetLegendIndex(0.1), 0);
  // On the linear scale the bounds follow from the display range and the class count, so no list
  // is kept.
  legend.SetStateLinearScale(true);
  EXPECT_TRUE(legend.GetLowerBounds().empty());
}

TEST(GvMapLegend, ValuesAndMappedNames)
{
  GvMapLegend legend = DefaultLegend(4);
  // A class without a mapped value answers with its middle: 0.75 to 1 gives 0.875, and 0 to 0.25
  // gives 0.125 once the order is turned.
  EXPECT_DOUBLE_EQ(legend.GetValue(0), 0.875);
  legend.SetStateMinValueUp(true);
  EXPECT_DOUBLE_EQ(legend.GetValue(0), 0.125);
  GvMapLegend open = ExplicitLegend({{GvMapLegend::NO_LOWER_BOUND, 2}, {2, 4}});
  // An open end has no middle, so the finite bound stands for the class.
  EXPECT_EQ(open.GetValue(0), 2);
  EXPECT_EQ(open.GetValue(1), 3);

  // The two keys differ in case only. The lookup ignores case and must settle on 4, not on the
  // negative entry.
  legend.RasterizeMapping()["Forest"] = -1;
  legend.RasterizeMapping()["FOREST"] = 4;
  double value = 0;
  EXPECT_TRUE(legend.GetMappedValue("forest", value));
  EXPECT_EQ(value, 4);
  EXPECT_FALSE(legend.GetMappedValue("water", value));
}

TEST(GvMapLegend, ObserversAreNotifiedOncePerChange)
{
  GvMapLegend legend = DefaultLegend(3);
  CountingObserver first, second;
  // Adding the same observer twice registers it once, and a null pointer is ignored; otherwise the
  // counts below would be 2 or the call would fail.
  legend.AddObserver(&first);
  legend.AddObserver(&first);
  legend.AddObserver(&second);
  legend.AddObserver(nullptr);
  legend.SetDecimals(3);
  EXPECT_EQ(first.calls, 0) << "edits are silent until HasChanged";
  legend.HasChanged();
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);

  legend.DelObserver(&second);
  // Removing an observer that is no longer registered has no effect.
  legend.DelObserver(&second);
  legend.HasChanged();
  EXPECT_EQ(first.calls, 2);
  EXPECT_EQ(second.calls, 1);

  GvMapLegend copy(legend);
  copy.HasChanged();
  EXPECT_EQ(first.calls, 2) << "a copy has no observers";
  GvMapLegend assigned;
  CountingObserver own;
  assigned.AddObserver(&own);
  // Observers belong to the legend object and not to its content: the target keeps its own and
  // takes none from the source, so first is not told of changes to the target.
  assigned = legend;
  assigned.HasChanged();
  EXPECT_EQ(own.calls, 1) << "assignment keeps the target's observers";
  EXPECT_EQ(first.calls, 2);
  GvMapLegend moved(legend);
  assigned = std::move(moved);
  assigned.HasChanged();
  EXPECT_EQ(own.calls, 2) << "so does a move";
  EXPECT_EQ(assigned.GetNClasses(), 3);
  // The source of a move must stay usable, in the state of a legend without classes, and answer -2
  // as such a legend does.
  EXPECT_EQ(moved.GetNClasses(), 0) << "the moved-from legend has no classes";
  EXPECT_EQ(moved.GetLegendIndex(1.0), -2);

  {
    // The observer dies at the closing brace without DelObserver. The notification after it would
    // go through a dangling pointer if destruction did not disconnect it.
    auto gone = std::make_unique<CountingObserver>();
    legend.AddObserver(gone.get());
  }
  legend.HasChanged(); // the destroyed observer was disconnected
  EXPECT_EQ(first.calls, 3);
}

TEST(GvMapLegend, DecimalsAndDisplayRangeHelpers)
{
  // The figures fit a step of (max - min) / (n - 1), halved for user and range labels: 1 / 10 =
  // 0.1, half of it 0.05, and 40 / 4 = 10, half of it 5. The decimals are those needed to write
  // that number.
  EXPECT_EQ(LegendProbe::CalcNumberOfDecimals(0, 1, 11, GvMapLegend::LABEL_USER), 2);   // 0.05
  EXPECT_EQ(LegendProbe::CalcNumberOfDecimals(0, 1, 11, GvMapLegend::LABEL_MIDDLE), 1); // 0.1
  EXPECT_EQ(LegendProbe::CalcNumberOfDecimals(0, 40, 5, GvMapLegend::LABEL_RANGE), 0);  // 5

  double min = 0, max = 0;
  // There is no range to give without classes, with lists of different length, or when the only
  // class is open at one end.
  EXPECT_FALSE(LegendProbe::CalcDMinDMax({}, {}, min, max));
  EXPECT_FALSE(LegendProbe::CalcDMinDMax({0, 1}, {1}, min, max));
  EXPECT_FALSE(LegendProbe::CalcDMinDMax({-1e37}, {1}, min, max));
  // The third class is open below and is passed over; its upper bound 0 would otherwise pull the
  // minimum down.
  ASSERT_TRUE(LegendProbe::CalcDMinDMax({0, 2, -1e37}, {2, 4, 0}, min, max));
  EXPECT_EQ(min, 0.5); // middles 1 and 3, half = 2 / 2 / 2
  EXPECT_EQ(max, 3.5);
}

TEST(GvMapLegend, ChangingTheTypeResetsTheRange)
{
  GvMapLegend legend = DefaultLegend(5);
  legend.SetLegendType(GvMapLegend::CATEGORIC);
  // For categories the range is that of the indices, 0 to 5 - 1.
  EXPECT_EQ(legend.GetDisplayMax(), 4);
  EXPECT_EQ(legend.GetStateLabel(), GvMapLegend::LABEL_USER);
  EXPECT_TRUE(legend.GetStateMinValueUp());
  // Giving an interval to a categoric legend turns it into a numeric one with explicit classes.
  legend.SetInterval(0, 10, 20);
  EXPECT_TRUE(legend.IsNumeric());
  EXPECT_FALSE(legend.GetStateLinearScale());
  EXPECT_EQ(legend.GetLegendIndex(15), 0);
}

TEST(GvMapLegend, ColourBreaksBoundRunsOfOneColour)
{
  struct Case
  {
    const char* name;
    GvMapLegend legend;
  };
  std::vector<Case> cases;
  cases.push_back({"linear through the palette", DefaultLegend()});
  GvMapLegend classes = DefaultLegend(3);
  classes.SetPalette({RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)});
  // The class bounds at -0.3 plus thirds have no exact double, so the breaks must match the
  // rounding of the lookup itself.
  classes.SetDisplayMin(-0.3);
  classes.SetDisplayMax(0.7);
  // By the scale 0.1 lies in the middle class, but it is mapped to class 3 - 1 - 2 = 0. This
  // single value has a colour of its own amid others and needs breaks around it. In the copy with
  // the minimum first the same entry means class 2.
  classes.NumericMapping()[0.1] = 2;
  cases.push_back({"linear classes with a mapped value", classes});
  GvMapLegend up = classes;
  up.SetStateMinValueUp(true);
  cases.push_back({"linear classes minimum first", up});
  GvMapLegend categoric = DefaultLegend(5);
  categoric.SetLegendType(GvMapLegend::CATEGORIC);
  // -7 is drawn as class 4 while its neighbours are clamped to class 0, so there is a break far
  // outside the normal range.
  categoric.NumericMapping()[-7] = 4;
  cases.push_back({"categoric", categoric});
  // Overlapping, with a gap, one class empty (lower above upper) and an
  // open lower end.
  cases.push_back({"intervals", ExplicitLegend({{GvMapLegend::NO_LOWER_BOUND, 2}, {1, 5}, {7, 9}, {4, 3}, {8, 12}})});
  cases.push_back({"intervals descending", ExplicitLegend({{10, 20}, {5, 10}, {0, 5}})});
  GvMapLegend appended = ExplicitLegend({{1, 2}, {2, 3}, {3, 4}});
  // The two appended classes have the bounds 0 and 0, so the value 0 gets a colour apart from the
  // values on either side of it.
  appended.SetNClasses(5);
  cases.push_back({"intervals with classes appended", appended});

  std::mt19937_64 random(11);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::vector<double> breaks = c.legend.GetColourBreaks();
    ASSERT_FALSE(breaks.empty());
    EXPECT_TRUE(std::is_sorted(breaks.begin(), breaks.end()));
    // Every run between two breaks (and beyond the ends) has one colour:
    // just above its start, just below its end and anywhere between.
    std::vector<double> ends{-Inf};
    ends.insert(ends.end(), breaks.begin(), breaks.end());
    ends.push_back(Inf);
    for (std::size_t i = 0; i + 1 < ends.size(); ++i)
    {
      // Start and end are the nearest doubles inside the run, so the breaks themselves are not
      // tested. From minus infinity the next double is the lowest finite one.
      const double from = std::nextafter(ends[i], Inf);
      const double to = std::nextafter(ends[i + 1], -Inf);
      // Two breaks that are equal or directly next to each other have no double between them, so
      // there is nothing to compare.
      if (!(from <= to))
        continue;
      const COLORREF colour = c.legend.GetColor(from);
      std::vector<double> probes{to, std::nextafter(to, -Inf), std::nextafter(from, Inf)};
      // uniform_real_distribution needs a width that a double can hold. From the lowest to the
      // highest finite double the width would overflow, so the random probes stay within 1e300.
      const double low = std::max(from, -1e300), high = std::min(to, 1e300);
      if (low < high)
      {
        std::uniform_real_distribution<double> between(low, high);
        for (int k = 0; k < 20; ++k)
          probes.push_back(between(random));
      }
      // In a run of one or two values the neighbours of from and to may already lie outside it, so
      // they are left out here.
      for (const double x : probes)
        if (x >= from && x <= to)
        {
          ASSERT_EQ(c.legend.GetColor(x), colour) << "between " << ends[i] << " and " << ends[i + 1] << " at " << x;
        }
    }
  }
  EXPECT_TRUE(GvMapLegend().GetColourBreaks().empty()) << "no classes, one colour";
}

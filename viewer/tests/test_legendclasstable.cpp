/*
 * Checks the table behind the legend class editor: cell texts, edits of count, bounds, labels and
 * colours, and the legend that comes out. A table is built from a legend, edited, and then
 * accepted; Accept refuses invalid bounds and otherwise puts the edits into the working legend,
 * which until then stays as opened. TakeWorkingLegend comes last, since it leaves the table empty.
 * Two longer tests follow values through a written and reread legend and the colour cache, and
 * compare cells before and after the first change.
 */
#include "testsupport/tempfolder.h"
#include "viewer/colorgradient.h"
#include "viewer/gvgridcolourcache.h"
#include "viewer/legendclasstable.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Class i gets the colour (i, 2i, 3i) and the name "class i", so a cell's text tells which class
// it came from.
GvMapLegend Categoric(int n)
{
  GvMapLegend legend;
  std::vector<std::string> names;
  std::vector<COLORREF> colours;
  for (int i = 0; i < n; ++i)
  {
    names.push_back("class " + std::to_string(i));
    colours.push_back(RGB(i, 2 * i, 3 * i));
  }
  legend.CreateLegend(names, colours);
  return legend;
}

// Numeric with explicit intervals [0, 10), [10, 20), ...
GvMapLegend Numeric(int n)
{
  GvMapLegend legend;
  // The count is set first, so that the intervals have classes to go into.
  legend.SetNClasses(n);
  for (int i = 0; i < n; ++i)
    legend.SetInterval(i, 10.0 * i, 10.0 * (i + 1));
  return legend;
}
} // namespace

TEST(GvLegendClassTable, NumbersAsAStreamWritesAndReadsThem)
{
  // The default stream format keeps six significant digits and turns to an exponent below 0.0001,
  // so a bound shown as text can have lost digits: 1234567 reads 1.23457e+06.
  const struct
  {
    double value;
    const char* text;
  } written[] = {{1234567, "1.23457e+06"}, {0.00001, "1e-05"}, {0.0001, "0.0001"}, {2.5, "2.5"}, {-100, "-100"}};
  for (const auto& c : written)
    EXPECT_EQ(FormatTableNumber(c.value), c.text);

  // Leading blanks are skipped and reading stops at the first character that cannot belong to the
  // number; text without a number at its start is refused.
  const struct
  {
    const char* text;
    bool read;
    double value;
  } typed[] = {{"12abc", true, 12}, {"  -3.5", true, -3.5}, {"1e3x", true, 1000},
               {"abc", false, 0},   {"", false, 0},         {"   ", false, 0}};
  for (const auto& c : typed)
  {
    SCOPED_TRACE(c.text);
    // The preset -1 shows that a refused text leaves the caller's value alone.
    double value = -1;
    EXPECT_EQ(ParseTableNumber(c.text, value), c.read);
    EXPECT_EQ(value, c.read ? c.value : -1);
  }
}

TEST(GvLegendClassTable, CategoricRowsAndTheSwitchToNumeric)
{
  GvLegendClassTable table(Categoric(3));
  EXPECT_FALSE(table.IsNumeric());
  ASSERT_EQ(table.GetColumnCount(), 3);
  EXPECT_EQ(table.GetHeader(0), "Colour");
  EXPECT_EQ(table.GetHeader(2), "Value");
  EXPECT_EQ(table.GetCellText(1, 0), "1 2 3");
  EXPECT_EQ(table.GetCellText(1, 1), "class 1");
  EXPECT_EQ(table.GetCellText(2, 2), "2");

  table.SetKind(GvMapLegend::NUMERIC);
  ASSERT_EQ(table.GetColumnCount(), 4);
  EXPECT_EQ(table.GetHeader(2), "Lower bound");
  EXPECT_EQ(table.GetHeader(3), "Upper bound");
  // A categoric legend's classes have their index as bounds already.
  EXPECT_EQ(table.GetCellText(2, 2), "2");
  EXPECT_EQ(table.GetCellText(2, 3), "2");
  // Lower and upper bound are equal here, so a class holding a single value counts as valid.
  EXPECT_TRUE(table.AreBoundsValid());

  GvLegendClassTable grown(Categoric(2));
  // Growing while still categoric matters: after the switch the new classes hold 2 and 3, whereas
  // classes added to a numeric table start with bounds 0 and 0.
  ASSERT_TRUE(grown.SetCount(4));
  grown.SetKind(GvMapLegend::NUMERIC);
  EXPECT_EQ(grown.GetLowerBounds(), (std::vector<double>{0, 1, 2, 3})) << "new classes get their index";
  EXPECT_EQ(grown.GetUpperBounds(), (std::vector<double>{0, 1, 2, 3}));
}

TEST(GvLegendClassTable, TheCountOnlyLetsTheVectorsGrow)
{
  GvLegendClassTable table(Numeric(3));
  // Counts from 1 to 1,000,000 are accepted; a refused one leaves the table as it was.
  EXPECT_FALSE(table.SetCount(0));
  EXPECT_FALSE(table.SetCount(1000001));
  EXPECT_EQ(table.GetCount(), 3);
  ASSERT_TRUE(table.SetCount(5));
  EXPECT_EQ(table.GetCellText(4, 0), "0 0 0") << "black";
  EXPECT_EQ(table.GetCellText(4, 1), "");
  EXPECT_EQ(table.GetCellText(4, 2), "0");
  EXPECT_EQ(table.GetCellText(4, 3), "0");
  table.SetLabel(4, "kept");
  // Lowering the count only hides the entries past it. They read as empty meanwhile, and raising
  // the count shows them again with their old content, not with defaults.
  ASSERT_TRUE(table.SetCount(3));
  EXPECT_EQ(table.GetCellText(4, 1), "") << "beyond the count";
  ASSERT_TRUE(table.SetCount(5));
  EXPECT_EQ(table.GetCellText(4, 1), "kept") << "the old entry comes back";
  EXPECT_TRUE(table.SetCount(1000000));
}

TEST(GvLegendClassTable, BoundEditsAndTheirValidity)
{
  GvLegendClassTable table(Numeric(3));
  // Column 2 is the lower bound and column 3 the upper; the leading 12 is taken from the text.
  EXPECT_TRUE(table.SetBoundText(1, 2, "12abc"));
  EXPECT_EQ(table.GetLowerBounds()[1], 12);
  EXPECT_FALSE(table.SetBoundText(1, 3, "abc"));
  EXPECT_FALSE(table.SetBoundText(1, 3, ""));
  EXPECT_EQ(table.GetUpperBounds()[1], 20) << "refused: the bound stays";
  EXPECT_TRUE(table.IsClassValid(1));

  // The edit succeeds although 25 lies above the upper bound 20: a bound is not compared with its
  // partner on entry, only by the validity checks and Accept.
  ASSERT_TRUE(table.SetBoundText(1, 2, "25"));
  EXPECT_FALSE(table.IsClassValid(1));
  EXPECT_TRUE(table.IsClassValid(0));
  EXPECT_FALSE(table.AreBoundsValid());
  EXPECT_FALSE(table.Accept()) << "OK refused";
  table.SetKind(GvMapLegend::CATEGORIC);
  EXPECT_TRUE(table.AreBoundsValid()) << "categoric classes have no bounds to check";
  EXPECT_TRUE(table.Accept());
  EXPECT_TRUE(table.GetWorkingLegend().IsCategoric());

  GvMapLegend withNan = Numeric(1);
  // Comparisons with NaN are false, so a check that only looked for lower > upper would let this
  // class pass.
  withNan.SetInterval(0, std::numeric_limits<double>::quiet_NaN(), 1);
  EXPECT_FALSE(GvLegendClassTable(withNan).IsClassValid(0)) << "a NaN bound";
}

TEST(GvLegendClassTable, ClassesFromTheDataMaximum)
{
  // The count is the maximum cut toward zero, plus one, for classes 0 to the maximum: 7.9 gives 8,
  // -0.5 gives 1, -1.5 gives 0 and is refused. 1e300 and NaN fit no int, so they have to be caught
  // before any conversion. After a refusal the count stays 3.
  const struct
  {
    double maximum;
    GvLegendClassTable::DataClasses outcome;
    int count;
  } cases[] = {
    {7.9, GvLegendClassTable::DataClasses::SET, 8},
    {-0.5, GvLegendClassTable::DataClasses::SET, 1},
    {-1.5, GvLegendClassTable::DataClasses::TOO_FEW, 3},
    {999999, GvLegendClassTable::DataClasses::SET, 1000000},
    {1000000, GvLegendClassTable::DataClasses::TOO_MANY, 3},
    {1e300, GvLegendClassTable::DataClasses::TOO_MANY, 3},
    {std::numeric_limits<double>::quiet_NaN(), GvLegendClassTable::DataClasses::TOO_FEW, 3},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.maximum);
    GvLegendClassTable table(Categoric(3));
    EXPECT_EQ(table.SetClassesFromMaximum(c.maximum), c.outcome);
    EXPECT_EQ(table.GetCount(), c.count);
  }
}

TEST(GvLegendClassTable, ColoursAlongAGradient)
{
  GvColorGradient gradient(RGB(0, 0, 0), RGB(200, 100, 40));
  GvLegendClassTable table(Numeric(5));
  table.TakeGradient(gradient);
  // Five classes make four steps of (50, 25, 10), so the last class gets exactly the end colour.
  EXPECT_EQ(table.GetColours(), (std::vector<COLORREF>{RGB(0, 0, 0), RGB(50, 25, 10), RGB(100, 50, 20),
                                                       RGB(150, 75, 30), RGB(200, 100, 40)}));
  // With one class there are no steps, and dividing by the count less one would divide by zero.
  ASSERT_TRUE(table.SetCount(1));
  table.TakeGradient(GvColorGradient(RGB(7, 7, 7), RGB(9, 9, 9)));
  EXPECT_EQ(table.GetColours()[0], RGB(7, 7, 7)) << "a single class gets the start colour";
}

TEST(GvLegendClassTable, TheAcceptedLegendKeepsWhatTheTableDoesNotShow)
{
  GvMapLegend edited = Numeric(2);
  edited.SetName("Net emission");
  edited.SetUnits("kg");
  edited.SetDecimals(3);
  edited.SetFileName("net.txt");
  edited.SetLegendValueType(0);
  GvLegendClassTable table(edited);
  ASSERT_TRUE(table.SetCount(3));
  table.SetLabel(2, "top");
  // Between these two edits class 2 runs from 20 to 0, which is invalid; that is allowed as long
  // as both bounds are in place before Accept.
  ASSERT_TRUE(table.SetBoundText(2, 2, "20"));
  ASSERT_TRUE(table.SetBoundText(2, 3, "1e37"));
  table.SetColour(2, RGB(1, 2, 3));
  ASSERT_TRUE(table.Accept());
  const GvMapLegend& accepted = table.GetWorkingLegend();
  EXPECT_EQ(accepted.GetName(), "Net emission");
  EXPECT_EQ(accepted.GetUnits(), "kg");
  EXPECT_EQ(accepted.GetDecimals(), 3);
  EXPECT_EQ(accepted.GetFileName(), "net.txt");
  ASSERT_EQ(accepted.GetNClasses(), 3);
  EXPECT_EQ(accepted.GetNameItems()[2], "top");
  EXPECT_EQ(accepted.GetColor(2), RGB(1, 2, 3));
  EXPECT_EQ(accepted.GetLo(2), 20);
  EXPECT_EQ(accepted.GetLegendIndex(15.0), 1);

  // An imported categoric legend replaces the classes and the kind only.
  table.LoadFromLegend(Categoric(4));
  EXPECT_FALSE(table.IsNumeric());
  EXPECT_EQ(table.GetCount(), 4);
  ASSERT_TRUE(table.Accept());
  EXPECT_TRUE(table.GetWorkingLegend().IsCategoric());
  // The file name still comes from the legend first opened, as the import brought in only classes
  // and kind.
  EXPECT_EQ(table.GetWorkingLegend().GetFileName(), "net.txt");
  EXPECT_EQ(table.GetWorkingLegend().GetNameItems()[3], "class 3");
}

// OK on a table nobody changed takes the classes as they were (without
// copying them), in the form an accepted table always has: names given by
// the user, explicit bounds. The legend is then handed over whole.
TEST(GvLegendClassTable, AnUnchangedTableIsAcceptedWithEveryClassAndHandedOver)
{
  for (const GvMapLegend& original : {Numeric(4), Categoric(3)})
  {
    SCOPED_TRACE(original.IsNumeric() ? "numeric" : "categoric");
    GvLegendClassTable table(original);
    ASSERT_TRUE(table.Accept());
    const GvMapLegend& accepted = table.GetWorkingLegend();
    EXPECT_EQ(accepted.GetLegendType(), original.GetLegendType());
    EXPECT_EQ(accepted.GetNameItems(), original.GetNameItems());
    EXPECT_EQ(accepted.GetColorItems(), original.GetColorItems());
    EXPECT_EQ(accepted.GetStateLabel(), GvMapLegend::LABEL_USER);
    for (int i = 0; i < original.GetNClasses(); ++i)
    {
      EXPECT_EQ(accepted.GetLo(i), original.GetLo(i)) << i;
      EXPECT_EQ(table.GetCellText(i, 1), original.GetNameItems()[i]) << "the table still shows class " << i;
    }
    // 25 lies in the third interval, [20, 30), and 2 is the third category, so both kinds expect
    // index 2.
    EXPECT_EQ(accepted.GetLegendIndex(original.IsNumeric() ? 25.0 : 2.0), 2);

    const GvMapLegend taken = table.TakeWorkingLegend();
    EXPECT_EQ(taken.GetNameItems(), original.GetNameItems());
    EXPECT_EQ(table.GetCount(), 0) << "the table has handed its classes over";
    EXPECT_EQ(table.GetCellText(0, 1), "");
  }
}

TEST(GvLegendClassTable, WidthsShowTheirLowByte)
{
  GvMapLegend widths = Categoric(2);
  widths.SetLegendValueType(1);
  // The low byte is 4; the 2 in the next byte must not show in the cell.
  widths.SetItemColor(1, 0x0204);
  GvLegendClassTable table(widths);
  EXPECT_EQ(table.GetHeader(0), "Width");
  EXPECT_EQ(table.GetCellText(1, 0), "4");
}

// A map's legend of seven classes from the data's minimum to its maximum,
// as the program makes it and writes it, read back at the next open; the
// user raises the count to 8 (the new class 0 to 0) or to the most classes.
// Every value of the data keeps the colour of the first class that holds
// it, through the colour cache that draws the map (which colours by the
// classes once the values prove continuous).
TEST(GvLegendClassTable, AddingClassesKeepsEveryValueInItsClass)
{
  TempFolder folder;
  const float low = 251.79998779296875f, high = 414504.21875f;
  std::vector<float> values;
  for (int i = 0; i <= 20000; ++i)
    values.push_back(static_cast<float>(low + (high - low) * (i / 20000.0)));
  // The sum above is rounded to float and may miss the maximum by a little, so the last value is
  // set to it exactly.
  values.back() = high;
  GvMapLegend made;
  made.SetNClasses(7);
  made.SetStateMinValueUp(true);
  const double step = (static_cast<double>(high) - low) / 7;
  // The last upper bound is the maximum itself, as low + 7 * step could round to just below it and
  // leave the highest value without a class.
  for (int i = 0; i < 7; ++i)
    made.SetInterval(i, low + i * step, i == 6 ? static_cast<double>(high) : low + (i + 1) * step);
  ASSERT_TRUE(made.Write(folder / "Districts.txt"));

  for (const int count : {8, GvLegendClassTable::kMaxClasses})
  {
    SCOPED_TRACE(count);
    GvMapLegend legend;
    ASSERT_TRUE(legend.Read(folder / "Districts.txt"));
    GvLegendClassTable table(legend);
    ASSERT_TRUE(table.SetCount(count));
    ASSERT_TRUE(table.Accept());
    const GvMapLegend& edited = table.GetWorkingLegend();
    ASSERT_EQ(edited.GetNClasses(), count);
    // The first added class runs from 0 to 0, after classes that reach 414504. The lower bounds no
    // longer ascend, so a lookup that relied on sorted classes would go wrong here.
    ASSERT_EQ(edited.GetLo(7), 0);
    // Both functions hold a reference to the table's legend, so the table has to outlive the
    // cache.
    GvGridColourCache cache([&edited](double value) { return edited.GetColor(value); },
                            [&edited] { return edited.GetColourBreaks(); });
    for (const float value : values)
    {
      int expected = -1;
      // The expected class comes from a plain search with both ends included; a value on a shared
      // border goes to the lower class.
      for (int i = 0; i < 7 && expected < 0; ++i)
        if (made.GetLo(i) <= value && value <= made.GetHi(i))
          expected = i;
      ASSERT_GE(expected, 0) << value;
      ASSERT_EQ(edited.GetLegendIndex(value), expected) << value;
      ASSERT_EQ(cache.Get(value), made.GetColorItems()[expected]) << value;
    }
    // Asked after the loop, to prove that the values did bring the cache to colouring by classes;
    // otherwise that path would have gone untested.
    EXPECT_TRUE(cache.IsClassifying());
  }
}

// The table reads a legend's classes from the legend until the first change
// copies them: every cell reads the same before and after that copy, and the
// working legend stays the one opened until Accept.
TEST(GvLegendClassTable, CellsReadTheSameBeforeAndAfterTheFirstChange)
{
  GvMapLegend partlyNamed = Categoric(3);
  partlyNamed.SetNClasses(5); // two classes without a name
  for (const GvMapLegend& legend : {Numeric(3), Categoric(3), partlyNamed})
  {
    GvLegendClassTable table(legend);
    // The cells are stored row by row, and the loop after the change runs in the same order, so
    // equal positions mean the same cell.
    std::vector<std::string> before;
    for (int row = 0; row < table.GetCount(); ++row)
      for (int column = 0; column < table.GetColumnCount(); ++column)
        before.push_back(table.GetCellText(row, column));
    const bool valid = table.AreBoundsValid();

    const int last = table.GetCount() - 1;
    table.SetLabel(last, "changed");
    std::vector<std::string> after;
    for (int row = 0; row < table.GetCount(); ++row)
      for (int column = 0; column < table.GetColumnCount(); ++column)
        after.push_back(row == last && column == GvLegendClassTable::COLUMN_LABEL ? before[after.size()]
                                                                                  : table.GetCellText(row, column));
    EXPECT_EQ(after, before) << legend.GetNClasses() << " classes";
    EXPECT_EQ(table.AreBoundsValid(), valid);
    EXPECT_EQ(table.GetCellText(last, GvLegendClassTable::COLUMN_LABEL), "changed");
    EXPECT_EQ(table.GetWorkingLegend().GetNameItems(), legend.GetNameItems()) << "the opened legend until Accept";
  }
}

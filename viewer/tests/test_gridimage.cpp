#include "gridlayerfixture.h"

#include "testsupport/failingallocation.h"
#include "viewer/gvgridimage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

TEST(GridColourCache, AsksOncePerDistinctValueButEveryTimeForBlack)
{
  int asked = 0;
  GvGridColourCache cache([&](double value) {
    ++asked;
    return value < 0 ? RGB(0, 0, 0) : RGB(static_cast<unsigned>(value), 1, 2);
  });
  for (int cell = 0; cell < 1000; ++cell)
    EXPECT_EQ(cache.Get(cell % 3), RGB(static_cast<unsigned>(cell % 3), 1, 2));
  EXPECT_EQ(asked, 3);
  cache.Clear();
  cache.Get(1);
  EXPECT_EQ(asked, 4);
  cache.Get(-1);
  cache.Get(-1);
  EXPECT_EQ(asked, 6) << "black is not kept";
  const double nan = std::nan("");
  cache.Get(nan);
  cache.Get(nan);
  EXPECT_EQ(asked, 7);
}

TEST(GridColourCache, ManyDistinctValuesKeepTheirOwnColoursWithinItsBound)
{
  int asked = 0;
  GvGridColourCache cache([&](double value) {
    ++asked;
    return static_cast<COLORREF>(value * 4) + 1;
  });
  const int distinct = static_cast<int>(GvGridColourCache::kMaxEntries) + 5000;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < distinct; ++i)
      ASSERT_EQ(cache.Get(i * 0.25), static_cast<COLORREF>(i) + 1) << i;
  EXPECT_LE(cache.GetCount(), GvGridColourCache::kMaxEntries);
  const int before = asked;
  for (int i = distinct - 1000; i < distinct; ++i)
    cache.Get(i * 0.25);
  EXPECT_EQ(asked, before) << "recent values stay kept";
}

TEST(GridColourCache, ColourStepsGiveTheLegendsOwnColours)
{
  GvMapLegend linear;
  linear.SetNClasses(11);
  linear.SetDisplayMin(-2.5);
  linear.SetDisplayMax(1e4);
  GvMapLegend intervals;
  intervals.SetNClasses(4);
  intervals.SetStateMinValueUp(true);
  for (int i = 0; i < 4; ++i)
    intervals.SetInterval(i, i * 10.0 - 3, i * 10.0 + 9);
  intervals.NumericMapping()[15.5] = 0;
  GvMapLegend few;
  MakeCategoric(few);
  const double inf = std::numeric_limits<double>::infinity();
  std::mt19937_64 random(3);
  for (const GvMapLegend* legend : {&linear, &intervals, &few})
  {
    const std::vector<double> breaks = legend->GetColourBreaks();
    const GvGridColourCache::ColourSteps steps(breaks, [&](double x) { return legend->GetColor(x); });
    std::vector<double> values{-inf, inf, 0.0, -0.0, std::nan(""), 5e-324, -1e300, 1e300};
    for (const double at : breaks)
      for (double x = std::nextafter(std::nextafter(at, -inf), -inf), k = 0; k < 5; ++k, x = std::nextafter(x, inf))
        values.push_back(x);
    std::uniform_real_distribution<double> near(-10, 1.1e4);
    for (int k = 0; k < 100000; ++k)
      values.push_back(near(random));
    for (const double x : values)
      ASSERT_EQ(steps.Get(x), legend->GetColor(x)) << x;
    EXPECT_LE(steps.GetStepCount(), 2 * breaks.size() + 3);
  }
}

TEST(GridColourCache, ContinuousValuesAreColouredByTheLegendsClasses)
{
  GvMapLegend legend;
  legend.SetNClasses(7);
  legend.SetDisplayMax(1000);
  int asked = 0;
  GvGridColourCache cache(
    [&](double x) {
      ++asked;
      return legend.GetColor(x);
    },
    [&] { return legend.GetColourBreaks(); });
  std::vector<float> row(100000);
  for (std::size_t i = 0; i < row.size(); ++i)
    row[i] = static_cast<float>(i) * 0.01f;
  std::vector<COLORREF> colours(row.size());
  const double noData = 5.0;
  cache.ForEachColour(row.data(), static_cast<int>(row.size()), &noData,
                      [&](int i, COLORREF colour) { colours[static_cast<std::size_t>(i)] = colour; });
  EXPECT_TRUE(cache.IsClassifying());
  EXPECT_LT(asked, static_cast<int>(GvGridColourCache::kClassifyAfter) + 1000);
  for (std::size_t i = 0; i < row.size(); ++i)
    ASSERT_EQ(colours[i], row[i] == 5.0f ? RGB(255, 255, 255) : legend.GetColor(static_cast<double>(row[i]))) << i;
  cache.Clear();
  EXPECT_FALSE(cache.IsClassifying()) << "the legend changed";
  EXPECT_EQ(cache.Get(3.0), legend.GetColor(3.0));
}

namespace
{
// Explicit classes of width 1 from 0 up to count, each in a colour of its
// own but every third black.
void WidthOneClasses(int count, std::vector<COLORREF>& colours, std::vector<double>& lower, std::vector<double>& upper)
{
  for (int i = 0; i < count; ++i)
  {
    colours.push_back(i % 3 == 0 ? RGB(0, 0, 0) : RGB(i & 0xFF, (i >> 8) & 0xFF, 1 + (i >> 16)));
    lower.push_back(i);
    upper.push_back(i + 1);
  }
}

GvMapLegend WithClasses(const std::vector<COLORREF>& colours, const std::vector<double>& lower,
                        const std::vector<double>& upper)
{
  GvMapLegend legend;
  legend.SetClasses(GvMapLegend::NUMERIC, colours, std::vector<std::string>(colours.size()), lower, upper);
  return legend;
}

// A cache over the legend, as a grid layer makes it.
GvGridColourCache CacheOf(const GvMapLegend& legend, int* asked = nullptr)
{
  return GvGridColourCache(
    [&legend, asked](double x) {
      if (asked)
        ++*asked;
      return legend.GetColor(x);
    },
    [&legend] { return legend.GetColourBreaks(); });
}

template <class T>
std::vector<COLORREF> ColoursOf(GvGridColourCache& cache, const std::vector<T>& values, const double* noData)
{
  std::vector<COLORREF> colours(values.size());
  cache.ForEachColour(values.data(), static_cast<int>(values.size()), noData,
                      [&](int i, COLORREF colour) { colours[static_cast<std::size_t>(i)] = colour; });
  return colours;
}
} // namespace

// A black class's values are never kept, so they must not be asked of the
// legend cell by cell either: a map of black cells over a legend of many
// classes would search the classes once for every cell it shows.
TEST(GridColourCache, BlackValuesAlsoTurnTheCacheToTheClasses)
{
  std::vector<COLORREF> colours;
  std::vector<double> lower, upper;
  WidthOneClasses(20000, colours, lower, upper);
  for (std::size_t i = 0; i < colours.size(); ++i)
    if (i % 100 != 1)
      colours[i] = RGB(0, 0, 0);
  const GvMapLegend legend = WithClasses(colours, lower, upper);
  int asked = 0;
  GvGridColourCache cache = CacheOf(legend, &asked);
  std::vector<double> values(100000);
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<double>(i) * 0.2;
  const std::vector<COLORREF> first = ColoursOf(cache, values, nullptr);
  EXPECT_TRUE(cache.IsClassifying());
  const int askedFirst = asked;
  EXPECT_EQ(ColoursOf(cache, values, nullptr), first);
  EXPECT_EQ(asked, askedFirst) << "the second time over the same values asks the legend nothing";
  for (std::size_t i = 0; i < values.size(); ++i)
    ASSERT_EQ(first[i], legend.GetColor(values[i])) << values[i];
}

// What a picture takes from a cache that colours by the classes is what the
// legend gives, value for value, on a legend of many classes of every kind:
// classes of width 1 (some black), a gap, an overlap (the first class
// holds it), a class of one value, an open lower bound and thousands of
// classes crowded into a tiny range; at every bound, just below and above
// it, beyond the ends, at infinities, NaN and the no-data value.
TEST(GridColourCache, ColoursByTheClassesOfAManyClassLegendAreTheLegendsOwn)
{
  constexpr int kWide = 100000;
  constexpr int kCrowded = 20000;
  std::vector<COLORREF> colours;
  std::vector<double> lower, upper;
  WidthOneClasses(kWide, colours, lower, upper);
  const auto add = [&](double lo, double hi, COLORREF colour) {
    lower.push_back(lo);
    upper.push_back(hi);
    colours.push_back(colour);
  };
  add(kWide + 10, kWide + 20, RGB(1, 2, 3));               // after a gap
  add(5.5, 7.5, RGB(4, 5, 6));                             // overlapped: never shown
  add(kWide + 30, kWide + 30, RGB(7, 8, 9));               // one value
  add(GvMapLegend::NO_LOWER_BOUND, -100, RGB(10, 11, 12)); // open lower bound
  for (int j = 0; j < kCrowded; ++j)                       // 1e-7 apart
    add(1e7 + j * 1e-7, 1e7 + (j + 1) * 1e-7, RGB(j & 0xFF, 200, (j >> 8) & 0xFF));
  GvMapLegend legend = WithClasses(colours, lower, upper);
  legend.NumericMapping()[kWide + 15.5] = 3;
  ASSERT_EQ(legend.GetNClasses(), kWide + 4 + kCrowded);

  GvGridColourCache cache = CacheOf(legend);
  std::vector<double> warmUp(GvGridColourCache::kClassifyAfter + 1);
  for (std::size_t i = 0; i < warmUp.size(); ++i)
    warmUp[i] = static_cast<double>(i) + 0.5;
  ColoursOf(cache, warmUp, nullptr);
  ASSERT_TRUE(cache.IsClassifying());

  const double inf = std::numeric_limits<double>::infinity();
  const double noData = -9999;
  std::vector<double> values{-inf,  inf,       std::nan(""), -1e38,      GvMapLegend::NO_LOWER_BOUND,
                             -1e36, -101,      -100,         -99,        -1,
                             0,     kWide + 5, kWide + 15.5, kWide + 25, 2e7,
                             1e300, noData};
  for (const double at : legend.GetColourBreaks())
    for (const double x : {std::nextafter(at, -inf), at, std::nextafter(at, inf)})
      values.push_back(x);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> spread(-200, kWide + 50);
  std::uniform_real_distribution<double> crowd(1e7 - 1e-3, 1e7 + kCrowded * 1e-7 + 1e-3);
  for (int k = 0; k < 100000; ++k)
    values.push_back(k % 2 ? spread(random) : crowd(random));

  const std::vector<COLORREF> got = ColoursOf(cache, values, &noData);
  ASSERT_TRUE(cache.IsClassifying());
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    const COLORREF expected = values[i] == noData ? RGB(255, 255, 255) : legend.GetColor(values[i]);
    ASSERT_EQ(got[i], expected) << "value " << values[i] << " (" << i << ")";
  }
  // Whole numbers, as a grid of integers holds them.
  std::vector<int> whole;
  for (int v = -300; v < kWide + 40; ++v)
    whole.push_back(v);
  const std::vector<COLORREF> wholeColours = ColoursOf(cache, whole, nullptr);
  for (std::size_t i = 0; i < whole.size(); ++i)
    ASSERT_EQ(wholeColours[i], legend.GetColor(static_cast<double>(whole[i]))) << whole[i];
}

namespace
{
// A float grid of more than a million cells, coloured on several threads,
// holding thousands of distinct values and no-data cells (-1), under a
// legend of 5000 classes of width 1 (every third black).
class LargeGrid
{
public:
  static constexpr int kRows = 1100;
  static constexpr int kColumns = 1000;

  LargeGrid() : m_Fixture(Rows(), "false")
  {
    m_Fixture.m_Reader->m_HasNoData = true;
    m_Fixture.m_Reader->m_NoData = -1;
    m_Fixture.Attach();
    std::vector<COLORREF> colours;
    std::vector<double> lower, upper;
    WidthOneClasses(5000, colours, lower, upper);
    GvMapLegend& legend = Layer().GetLegend();
    legend.SetClasses(GvMapLegend::NUMERIC, colours, std::vector<std::string>(colours.size()), lower, upper);
    legend.HasChanged();
  }

  GvGridLayer& Layer() { return m_Fixture.m_Layer; }

  // The colour the legend gives the cell.
  COLORREF Expected(int r, int c)
  {
    const double value = Layer().GetGrid()->GetValue(r, c);
    return value == -1 ? RGB(255, 255, 255) : Layer().GetLegend().GetColor(value);
  }

  // The first cell of a picture painted one pixel a cell whose pixel is not
  // the legend's colour, as "row, column"; empty when there is none.
  std::string FirstWrongPixel(const std::vector<std::uint32_t>& pixels)
  {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
      {
        const COLORREF colour = Expected(r, c);
        if (pixels[std::size_t(r) * kColumns + std::size_t(c)] !=
            (std::uint32_t(GetRValue(colour)) << 16 | std::uint32_t(GetGValue(colour)) << 8 | GetBValue(colour)))
          return std::to_string(r) + ", " + std::to_string(c);
      }
    return "";
  }

private:
  static std::vector<std::vector<double>> Rows()
  {
    std::vector<std::vector<double>> rows(kRows, std::vector<double>(kColumns));
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        rows[std::size_t(r)][std::size_t(c)] =
          (r * 7 + c * 13) % 97 == 0 ? -1 : ((r * 7919 + c * 104729) % 50000) / 10.0;
    return rows;
  }

  GridLayerFixture<float> m_Fixture;
};

// The picture's row for a grid row, one pixel a cell.
std::function<std::uint32_t*(int)> RowsOf(std::vector<std::uint32_t>& pixels)
{
  return [&pixels](int row) { return pixels.data() + std::size_t(row) * LargeGrid::kColumns; };
}
} // namespace

// A large grid's rows are coloured on several threads at once, into the
// rows of the picture they belong to.
TEST(GridImage, ALargeGridTakesTheLegendsColourInEveryCell)
{
  constexpr int kRows = LargeGrid::kRows;
  constexpr int kColumns = LargeGrid::kColumns;
  LargeGrid grid;
  std::vector<std::uint32_t> pixels(std::size_t(kRows) * kColumns, 0x01020304);
  PaintGridPixels(grid.Layer(), 0, kColumns, RowsOf(pixels));
  EXPECT_TRUE(grid.Layer().GetColourCache().IsClassifying());
  EXPECT_EQ(grid.FirstWrongPixel(pixels), "");

  grid.Layer().GetLegend().HasChanged();
  GvGridImage image;
  BuildGridImage(grid.Layer(), image);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
    {
      const COLORREF colour = grid.Expected(r, c);
      const std::uint8_t* pixel = image.Pixel(r, c);
      ASSERT_EQ(RGB(pixel[2], pixel[1], pixel[0]), colour) << r << ", " << c;
    }
}

// Out of memory while the threads that colour a large grid by the classes
// start, which takes no memory on one thread: a thread that cannot be made
// leaves its rows to the others, and without memory to share the rows the
// calling thread colours them all; the picture is whole either way, and
// never does the program end with threads still running. Four threads are
// asked for, so that their start is walked on a machine of one processor
// too.
TEST(GridImage, ALargeGridIsColouredWholeWhenItsThreadsCannotBeMade)
{
  constexpr int kThreads = 4;
  if (!testsupport::FailingAllocation::Available())
    GTEST_SKIP() << "not under AddressSanitizer: allocations cannot be made to fail";
  constexpr int kRows = LargeGrid::kRows;
  constexpr int kColumns = LargeGrid::kColumns;
  LargeGrid grid;
  std::vector<std::uint32_t> pixels(std::size_t(kRows) * kColumns);
  const std::function<std::uint32_t*(int)> rows = RowsOf(pixels);
  PaintGridPixels(grid.Layer(), 0, kColumns, rows, kThreads);
  ASSERT_TRUE(grid.Layer().GetColourCache().IsClassifying());

  // Each allocation of the picture in turn fails, until none is left.
  int completed = 0;
  for (long n = 0;; ++n)
  {
    SCOPED_TRACE("allocation " + std::to_string(n) + " failing");
    std::fill(pixels.begin(), pixels.end(), 0x01020304);
    bool threw = false;
    bool failed = false;
    {
      testsupport::FailingAllocation failing(n);
      try
      {
        PaintGridPixels(grid.Layer(), 0, kColumns, rows, kThreads);
      }
      catch (const std::bad_alloc&)
      {
        threw = true;
      }
      failed = testsupport::FailingAllocation::Failed();
    }
    if (!failed)
      break;
    ++completed;
    EXPECT_FALSE(threw);
    EXPECT_EQ(grid.FirstWrongPixel(pixels), "");
  }
  EXPECT_GE(completed, 3) << "the room for the helpers, and a thread that could not be made";
}

TEST(GridImage, RowsAreBottomUpBlueGreenRedPaddedToFourBytes)
{
  GridLayerFixture<int> fixture({{0, 1, 2, 3, -1}, {3, 2, 1, 0, 0}});
  fixture.m_Reader->m_HasNoData = true;
  fixture.m_Reader->m_NoData = -1;
  fixture.Attach();
  GvGridImage image;
  BuildGridImage(fixture.m_Layer, image);
  ASSERT_EQ(image.width, 5);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.stride, 16);
  EXPECT_EQ(GridImageStride(1), 4);
  EXPECT_EQ(GridImageStride(4), 12);
  ASSERT_EQ(image.bits.size(), 32u);

  // Memory row 0 is grid row 1: its first pixel is class 3's colour.
  const COLORREF c3 = kClassColours[3];
  EXPECT_EQ(image.bits[0], GetBValue(c3));
  EXPECT_EQ(image.bits[1], GetGValue(c3));
  EXPECT_EQ(image.bits[2], GetRValue(c3));
  EXPECT_EQ(image.Pixel(1, 0), image.bits.data());
  const std::uint8_t* noData = image.Pixel(0, 4);
  EXPECT_EQ(noData - image.bits.data(), 16 + 12);
  EXPECT_EQ((std::vector<int>{noData[0], noData[1], noData[2]}), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(image.bits[15], 0) << "padding";

  GvGridLayer empty;
  BuildGridImage(empty, image);
  EXPECT_TRUE(image.bits.empty());
}

TEST(GridImage, RunsOfEqualColourAlongEachRow)
{
  GridLayerFixture<float> fixture({{1, 1, 2, 1}, {1, 1, 1, 1}});
  fixture.Attach();
  std::vector<std::vector<int>> runs;
  ForEachColourRun(fixture.m_Layer, [&](const GvColourRun& run) {
    runs.push_back({run.row, run.column, run.length, static_cast<int>(run.colour == kClassColours[2])});
  });
  EXPECT_EQ(runs, (std::vector<std::vector<int>>{{0, 0, 2, 0}, {0, 2, 1, 1}, {0, 3, 1, 0}, {1, 0, 4, 0}}));
}

// Sampled into a picture of other cells, each pixel is the colour of the
// cell it is given, where the picture's rows and columns repeat cells or
// skip them, and where the grid's rows take more than one band of colours
// (4100 columns: 1023 rows a band).
TEST(GridImage, SampledPixelsTakeTheColoursOfTheirCells)
{
  constexpr int kRows = 1100;
  constexpr int kColumns = 4100;
  std::vector<std::vector<double>> cells(kRows, std::vector<double>(kColumns));
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      cells[std::size_t(r)][std::size_t(c)] = (r / 7 + c / 11 + r * c) % 4;
  GridLayerFixture<int> fixture(std::move(cells), "false");
  fixture.Attach();
  std::vector<int> columns;
  for (int c = 0; c < kColumns; c += c < 2000 ? 1 : 3)
    columns.insert(columns.end(), c < 100 ? 2 : 1, c);
  columns.push_back(kColumns - 1);
  std::vector<int> rows;
  for (int r = 0; r < kRows; ++r)
    rows.insert(rows.end(), r < 50 ? 3 : 1, r);
  const std::size_t width = columns.size();
  constexpr int kSkipped = 5;
  constexpr std::uint32_t kUntouched = 0x01020304;
  std::vector<std::uint32_t> pixels(width * rows.size(), kUntouched);
  PaintGridPixelsSampled(fixture.m_Layer, columns, rows,
                         [&](int y) { return y == kSkipped ? nullptr : pixels.data() + std::size_t(y) * width; });
  int wrong = 0;
  std::string first;
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < width; ++x)
    {
      std::uint32_t expected = kUntouched;
      if (y != kSkipped)
      {
        expected = GridPixel(kClassColours[std::size_t(fixture.Cell(rows[y], columns[x]))]);
      }
      if (pixels[y * width + x] != expected && wrong++ == 0)
        first = std::to_string(y) + ", " + std::to_string(x);
    }
  EXPECT_EQ(wrong, 0) << "the first at pixel " << first;
}

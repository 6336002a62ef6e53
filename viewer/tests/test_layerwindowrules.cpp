/*
 * Checks the functions that work out what a layer window shows: its title, the map extent, the
 * cell size and picture that grids of different sizes share, a named extent and the info tip.
 * Layers go in as lists of pointers, and no window is made. The grid tests build on one another:
 * RealGcd finds a common cell size, CellImageSize turns an extent and a size into columns and rows
 * or refuses, and PlanCellPicture lists the resolutions to try, which are checked against
 * CellImageSize again. Rectangles are written xMin, yMax, xMax, yMin.
 */
#include "viewer/layerwindowrules.h"

#include "fakelayer.h"
#include "gridlayerfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// A layer of a given extent and tip text.
class ExtentLayer : public FakeLayer
{
public:
  ExtentLayer(const WorldRect& extent, bool visible, std::string tip = {})
      : FakeLayer(GridInfo(), kGridLayerDefaults),
        m_Extent(extent),
        m_Tip(std::move(tip))
  {
    SetProperty("visible", visible ? "true" : "false");
  }
  WorldRect GetWorldRect() const override { return m_Extent; }
  // Adds the coordinates, cut to whole numbers, to the text, so that a test sees both which layer
  // answered and for which point.
  std::string GetToolTipText(double x, double y) override
  {
    return m_Tip + "@" + std::to_string(int(x)) + "," + std::to_string(int(y));
  }

private:
  WorldRect m_Extent;
  std::string m_Tip;
};
} // namespace

// An own title wins over everything; without one the map name comes first, with the data file in
// brackets, and either stands alone if the other is empty.
TEST(LayerWindowRules, TitleComesFromTheTitleTextOrTheSelectedLayersNames)
{
  struct Case
  {
    const char* title;
    const char* mapName;
    const char* dataFile;
    const char* expected;
  };
  const Case cases[] = {
    {"Own title", "Rivers", "rivers.shp", "Own title"},
    {"", "Rivers", "rivers.shp", "Rivers (rivers.shp)"},
    {"", "Rivers", "", "Rivers"},
    {"", "", "rivers.shp", "rivers.shp"},
    {"", "", "", "Unknown map"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayerWindowTitle(c.title, c.mapName, c.dataFile), c.expected);
}

TEST(LayerWindowRules, MapExtentFollowsTheVisibleLayers)
{
  EXPECT_EQ(MapExtentOfLayers({}), WorldRect{});

  // The union takes xMin 0 and yMin 0 from a, yMax 20 and xMax 30 from b.
  ExtentLayer a({0, 10, 10, 0}, false);
  ExtentLayer b({5, 20, 30, 5}, false);
  EXPECT_EQ(MapExtentOfLayers({&a, &b}), (WorldRect{0, 20, 30, 0})) << "none visible: all of them";

  ExtentLayer visible({5, 20, 30, 5}, true);
  EXPECT_EQ(MapExtentOfLayers({&a, &visible}), (WorldRect{5, 20, 30, 5})) << "an invisible layer adds nothing";

  // A visible layer without an extent yet, then an invisible one: the
  // invisible layer's extent seeds the map extent.
  ExtentLayer empty({}, true);
  // The -5 and -2 expected below can come from this invisible layer alone; without the seeding the
  // result would be {0, 10, 10, 0}.
  ExtentLayer later({-5, 3, 1, -2}, false);
  ExtentLayer last({0, 10, 10, 0}, true);
  EXPECT_EQ(MapExtentOfLayers({&empty, &later, &last}), (WorldRect{-5, 10, 10, -2}));
}

TEST(LayerWindowRules, GridLayersGiveTheCellPictureExtentAndCellSize)
{
  // Visible and larger than both grids, so it would show in the extent if layers without cells
  // were counted.
  ExtentLayer other({-100, 100, 100, -100}, true);
  EXPECT_EQ(GridLayersExtent({&other}), WorldRect{});
  EXPECT_EQ(CommonCellSize({&other}), -1);
  EXPECT_FALSE(HasVisibleCellLayer({&other}));

  // A 2 × 3 grid of 0.3 at (0, 0) and a 3 × 2 grid of 0.1 at (1, 1).
  GridLayerFixture<float> coarse({{0, 1, 2}, {3, 0, 1}});
  coarse.m_Reader->m_CellSize = 0.3;
  GridLayerFixture<float> fine({{0, 1}, {2, 3}, {1, 1}});
  fine.m_Reader->m_CellSize = 0.1;
  fine.m_Reader->m_Xll = 1;
  fine.m_Reader->m_Yll = 1;
  GvGridLayer unattached;
  EXPECT_EQ(CommonCellSize({&unattached}), -1) << "a layer without a grid has no cell size";
  coarse.Attach();
  fine.Attach();
  // The grids end at (0.9, 0.6) and (1.2, 1.3), which gives the extent below; the plain layer and
  // the one without a grid stand between them and must change nothing.
  const std::vector<GvLayer*> layers{&other, &coarse.m_Layer, &unattached, &fine.m_Layer};
  const WorldRect extent = GridLayersExtent(layers);
  EXPECT_DOUBLE_EQ(extent.xMin, 0);
  EXPECT_DOUBLE_EQ(extent.yMax, 1.3);
  EXPECT_DOUBLE_EQ(extent.xMax, 1.2);
  EXPECT_DOUBLE_EQ(extent.yMin, 0);
  EXPECT_NEAR(CommonCellSize(layers), 0.1, 1e-12);
  EXPECT_TRUE(HasVisibleCellLayer(layers));
  // With the grid layers hidden, only the plain layer is still visible, and it has no cells.
  coarse.m_Layer.SetProperty("visible", "false");
  fine.m_Layer.SetProperty("visible", "false");
  unattached.SetProperty("visible", "false");
  EXPECT_FALSE(HasVisibleCellLayer(layers));
}

TEST(LayerWindowRules, RealGcdEndsOnSizesWithoutAnExactBinaryDivisor)
{
  struct Case
  {
    double a;
    double b;
    double expected;
  };
  // Covers either order, a zero and a negative argument. In binary, 0.3 less twice 0.1 falls just
  // short of 0.1, so a Euclidean loop run down to an exact zero would end near 3e-17 instead of
  // 0.1.
  const Case cases[] = {
    {25, 10, 5}, {10, 25, 5}, {0, 7, 7}, {-4, 6, 2}, {0.3, 0.1, 0.1}, {0.1, 0.3, 0.1}, {2.5, 0.25, 0.25},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
    EXPECT_NEAR(RealGcd(c.a, c.b), c.expected, c.expected * 1e-9);
  }
  // The grids of 0.3 and 0.1 over 300 units make a picture of 3000 pixels a
  // side, not one of 10^19.
  const GvCellImageSize size = CellImageSize(WorldRect{0, 300, 300, 0}, RealGcd(0.3, 0.1));
  EXPECT_TRUE(size.ok);
  EXPECT_EQ(size.columns, 3000);
  EXPECT_EQ(size.rows, 3000);
}

TEST(LayerWindowRules, CellImageSizeRefusesPicturesBeyondASaneSize)
{
  struct Case
  {
    const char* what;
    WorldRect extent;
    double cellSize;
    bool ok;
    int columns;
    int rows;
  };
  // 20.4 / 2 = 10.2 gives 10 columns. The 40000 × 1 picture has few pixels but too long a side;
  // 20000 × 20000 comes to 400 million pixels.
  const Case cases[] = {
    {"rounded", {0, 10, 20.4, 0}, 2, true, 10, 5},
    {"no common divisor", {0, 1000, 1000, 0}, RealGcd(1, std::acos(-1.0)), false, 0, 0},
    {"too wide", {0, 1, 40000, 0}, 1, false, 0, 0},
    {"too many pixels", {0, 20000, 20000, 0}, 1, false, 0, 0},
    {"no cell size", {0, 10, 10, 0}, -1, false, 0, 0},
    {"no extent", {}, 1, false, 0, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const GvCellImageSize size = CellImageSize(c.extent, c.cellSize);
    // A refused size must also report 0 columns and 0 rows.
    EXPECT_EQ(size.ok, c.ok);
    EXPECT_EQ(size.columns, c.columns);
    EXPECT_EQ(size.rows, c.rows);
  }
}

// Cell sizes whose common size makes a picture beyond the bounds, or whose
// picture cannot be had, are drawn at a coarser size: the finest grid's, or
// the finest size within the bounds; then that size doubled down to one
// pixel.
TEST(LayerWindowRules, CellPicturesPastTheirBoundsAreOfferedAtCoarserCellSizes)
{
  // Both are squares, 84,000 and 300,000 units a side, so the expected columns are that side
  // divided by the cell size: 84,000 / 42 = 2000.
  const WorldRect km84{48000, 140000, 132000, 56000};
  const WorldRect km300{0, 300000, 300000, 0};
  struct Case
  {
    const char* what;
    WorldRect extent;
    std::vector<double> sizes;
    // A negative value means that the case expects nothing particular of the common size.
    double common;
    bool commonFirst;
    // The first resolutions offered.
    std::vector<GvCellPictureResolution> first;
  };
  const Case cases[] = {
    {"500 and 42 m: 2 m is 42,000 pixels a side", km84, {500, 42}, 2, false, {{42, 2000, 2000}, {84, 1000, 1000}}},
    {"500 and 40 m share 20 m", km84, {500, 40}, 20, true, {{20, 4200, 4200}, {40, 2100, 2100}, {80, 1050, 1050}}},
    {"the common size is the finest", km84, {1000, 500}, 500, true, {{500, 168, 168}, {1000, 84, 84}}},
    {"three unrelated sizes", km84, {500, 93.333333, 42}, -1, false, {{42, 2000, 2000}, {84, 1000, 1000}}},
    {"10 and 500 m over 300 km: 30,000 pixels a side, too many", km300, {10, 500}, 10, false, {}},
    {"one grid too wide for a picture", {0, 1, 40000, 0}, {1}, 1, false, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const GvCellPicturePlan plan = PlanCellPicture(c.extent, c.sizes);
    if (c.common > 0)
    {
      EXPECT_NEAR(plan.commonCellSize, c.common, c.common * 1e-9);
    }
    EXPECT_EQ(plan.commonFirst, c.commonFirst);
    // Stops here if the plan is too short, as the loop below indexes it by the expected entries.
    ASSERT_GE(plan.resolutions.size(), c.first.size());
    for (std::size_t i = 0; i < c.first.size(); ++i)
    {
      EXPECT_NEAR(plan.resolutions[i].cellSize, c.first[i].cellSize, 1e-9) << i;
      EXPECT_EQ(plan.resolutions[i].columns, c.first[i].columns) << i;
      EXPECT_EQ(plan.resolutions[i].rows, c.first[i].rows) << i;
    }
    // Every one within the bounds, each coarser than the one before, the
    // last a single row or column: the cells always have a picture to go
    // into.
    ASSERT_FALSE(plan.resolutions.empty());
    for (std::size_t i = 0; i < plan.resolutions.size(); ++i)
    {
      const GvCellPictureResolution& r = plan.resolutions[i];
      const GvCellImageSize size = CellImageSize(c.extent, r.cellSize);
      EXPECT_TRUE(size.ok) << i;
      EXPECT_EQ(size.columns, r.columns) << i;
      EXPECT_EQ(size.rows, r.rows) << i;
      if (i > 0)
      {
        EXPECT_GT(r.cellSize, plan.resolutions[i - 1].cellSize) << i;
      }
    }
    const GvCellPictureResolution& last = plan.resolutions.back();
    EXPECT_TRUE(last.columns == 1 || last.rows == 1);
    // One more doubling must be refused, which proves that the list did not end early.
    EXPECT_FALSE(CellImageSize(c.extent, last.cellSize * 2).ok);
  }

  // Beyond the bounds, the finest size within them: as many pixels as a
  // picture may hold, near enough.
  const GvCellPicturePlan large = PlanCellPicture(km300, {10, 500});
  // The plan reports the columns at the common size, 300,000 / 10, even though that resolution is
  // not offered.
  EXPECT_EQ(large.commonColumns, 30000);
  const GvCellPictureResolution& finest = large.resolutions.front();
  // Multiplied in 64 bits, so the product cannot overflow an int.
  EXPECT_GT(std::int64_t(finest.columns) * finest.rows, kMaxCellImagePixels * 999 / 1000);
  EXPECT_NEAR(finest.cellSize, 300000 / std::sqrt(double(kMaxCellImagePixels)), 0.01);
  // For this long strip the limit on a side decides, not the number of pixels.
  EXPECT_NEAR(PlanCellPicture({0, 1, 40000, 0}, {1}).resolutions.front().cellSize, 40000.0 / kMaxCellImageSide, 1e-4);

  EXPECT_TRUE(PlanCellPicture(km84, {}).resolutions.empty()) << "no grid";
  EXPECT_TRUE(PlanCellPicture(WorldRect{}, {500}).resolutions.empty()) << "no extent";
}

TEST(LayerWindowRules, NamedExtentsAreFoundByExactNameTheLastOneWinning)
{
  // The two North entries differ in xMin, 0 and 1, so the 1 read below identifies the later one.
  const std::vector<NamedExtent> extents = {{"North", 0, 10, 10, 5}, {"South", 0, 5, 10, 0}, {"North", 1, 2, 3, 4}};
  EXPECT_EQ(FindNamedExtent(extents, "north"), nullptr);
  EXPECT_EQ(FindNamedExtent(extents, "East"), nullptr);
  ASSERT_NE(FindNamedExtent(extents, "North"), nullptr);
  EXPECT_EQ(FindNamedExtent(extents, "North")->xMin, 1);
}

TEST(LayerWindowRules, InfoTipHasOneLinePerLayerThatShowsTips)
{
  ExtentLayer rivers({}, true, "river");
  rivers.SetProperty("mapname", "Rivers");
  rivers.SetProperty("showtooltiptext", "true");
  // Visible like the others, so only its showtooltiptext property can keep it out of the tip.
  ExtentLayer hidden({}, true, "hidden");
  hidden.SetProperty("showtooltiptext", "false");
  ExtentLayer soil({}, true, "soil");
  soil.SetProperty("mapname", "Soil");
  soil.SetProperty("showtooltiptext", "true");
  // The line break stands between the lines, not after the last one.
  EXPECT_EQ(InfoTipText({&rivers, &hidden, &soil}, 12, 34), "Rivers : river@12,34\nSoil : soil@12,34");
  EXPECT_EQ(InfoTipText({&hidden}, 0, 0), "");
}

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
  std::string GetToolTipText(double x, double y) override
  {
    return m_Tip + "@" + std::to_string(int(x)) + "," + std::to_string(int(y));
  }

private:
  WorldRect m_Extent;
  std::string m_Tip;
};
} // namespace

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

  ExtentLayer a({0, 10, 10, 0}, false);
  ExtentLayer b({5, 20, 30, 5}, false);
  EXPECT_EQ(MapExtentOfLayers({&a, &b}), (WorldRect{0, 20, 30, 0})) << "none visible: all of them";

  ExtentLayer visible({5, 20, 30, 5}, true);
  EXPECT_EQ(MapExtentOfLayers({&a, &visible}), (WorldRect{5, 20, 30, 5})) << "an invisible layer adds nothing";

  // A visible layer without an extent yet, then an invisible one: the
  // invisible layer's extent seeds the map extent.
  ExtentLayer empty({}, true);
  ExtentLayer later({-5, 3, 1, -2}, false);
  ExtentLayer last({0, 10, 10, 0}, true);
  EXPECT_EQ(MapExtentOfLayers({&empty, &later, &last}), (WorldRect{-5, 10, 10, -2}));
}

TEST(LayerWindowRules, GridLayersGiveTheCellPictureExtentAndCellSize)
{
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
  const std::vector<GvLayer*> layers{&other, &coarse.m_Layer, &unattached, &fine.m_Layer};
  const WorldRect extent = GridLayersExtent(layers);
  EXPECT_DOUBLE_EQ(extent.xMin, 0);
  EXPECT_DOUBLE_EQ(extent.yMax, 1.3);
  EXPECT_DOUBLE_EQ(extent.xMax, 1.2);
  EXPECT_DOUBLE_EQ(extent.yMin, 0);
  EXPECT_NEAR(CommonCellSize(layers), 0.1, 1e-12);
  EXPECT_TRUE(HasVisibleCellLayer(layers));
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
    EXPECT_EQ(size.ok, c.ok);
    EXPECT_EQ(size.columns, c.columns);
    EXPECT_EQ(size.rows, c.rows);
  }
}

TEST(LayerWindowRules, NamedExtentsAreFoundByExactNameTheLastOneWinning)
{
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
  ExtentLayer hidden({}, true, "hidden");
  hidden.SetProperty("showtooltiptext", "false");
  ExtentLayer soil({}, true, "soil");
  soil.SetProperty("mapname", "Soil");
  soil.SetProperty("showtooltiptext", "true");
  EXPECT_EQ(InfoTipText({&rivers, &hidden, &soil}, 12, 34), "Rivers : river@12,34\nSoil : soil@12,34");
  EXPECT_EQ(InfoTipText({&hidden}, 0, 0), "");
}

/*
 * Draws small network layers into a 100 x 100 bitmap and reads pixels back to check which links
 * and nodes were painted, in what colour and how wide. The layer is attached with its properties
 * first, then given legends or a selection where a test needs them, and then drawn through the
 * fixture. World y points up and pixel y down, so world (30, 40) is read at pixel (30, 60).
 */
#include "viewer/ui/gvnetworklayerdrawers.h"

#include "framework/ui/tests/pixels.h"
#include "viewer/tests/networklayerfixture.h"

#include <wx/dcmemory.h>

using namespace PixelTesting;

namespace
{
using V = GvAttributeValue;
const wxColour kWhite(255, 255, 255);
const wxColour kRed(255, 0, 0);
const wxColour kYellow(255, 255, 0);
const wxColour kGreen(0, 255, 0);
const wxColour kBlue(0, 0, 255);
const wxColour kOlive(128, 128, 0);

// World 0..100 in both directions on 100 x 100 pixels: pixel (x, 100 - y).
struct DrawingFixture
{
  Pixel2WorldConv conversion;
  DrawingFixture()
  {
    WorldRect world;
    world.xMin = 0;
    world.yMax = 100;
    world.xMax = 100;
    world.yMin = 0;
    PixelRect pixels;
    pixels.right = 100;
    pixels.bottom = 100;
    SetPixel2WorldConv(world, pixels, conversion);
  }

  wxImage Draw(GvNetworkLayer& layer)
  {
    layer.SetViewConversion(&conversion);
    wxBitmap bitmap = FilledBitmap(100, 100, kWhite);
    {
      // The device context must be gone before the bitmap is converted, as the bitmap stays
      // selected into it until then.
      wxMemoryDC dc(bitmap);
      layer.Draw(dc);
    }
    return bitmap.ConvertToImage();
  }
};

// A low link with a waypoint above its middle, a straight high link.
NetworkSpec Rivers()
{
  NetworkSpec spec;
  spec.properties = {"KIND", "WIDTH"};
  // After the points come the values in the order of the properties: link 0 has KIND 0 and WIDTH
  // 5, link 1 has 1 for both.
  spec.links = {{{{10, 20}, {50, 60}, {90, 20}}, {V::Number(0), V::Number(5)}},
                {{{10, 80}, {90, 80}}, {V::Number(1), V::Number(1)}}};
  return spec;
}

void TwoClasses(GvMapLegend& legend, COLORREF first, COLORREF second)
{
  // Items are found by their position, so the legend is emptied first: value 0 then takes the
  // first colour and value 1 the second.
  legend.ClearLegend();
  legend.SetLegendType(GvMapLegend::CATEGORIC);
  legend.AddLegendItem("", first);
  legend.AddLegendItem("", second);
}
} // namespace

TEST(NetworkLayerDrawers, NewLayersGetTheDrawersOfThisLibrary)
{
  auto layer = AttachedNetworkLayer({});
  EXPECT_NE(dynamic_cast<GvNetworkDrawerLinks*>(layer->GetLinkDrawer()), nullptr);
  EXPECT_NE(dynamic_cast<GvNetworkDrawerNodesCircles*>(layer->GetNodeDrawer()), nullptr);
  EXPECT_NE(dynamic_cast<GvSelectedLinkDrawerCustomColor*>(layer->GetSelectedLinkDrawer()), nullptr);
}

TEST(NetworkLayerDrawers, LinksByLegendTakeTheirOwnColourAndWidthWithSelectedLinksInRedOverThem)
{
  auto layer = AttachedNetworkLayer(Rivers(), {{"shownodes", "false"}, {"widthmasterfield", "width"}});
  TwoClasses(layer->GetLegend(GvNetworkLayer::LEGEND_LINK_COLOUR), RGB(0, 0, 255), RGB(128, 128, 0));
  GvMapLegend& widths = layer->GetLegend(GvNetworkLayer::LEGEND_LINK_WIDTH);
  widths.ClearLegend();
  widths.SetLegendType(GvMapLegend::CATEGORIC);
  // The legend's colour values serve as pen widths here. WIDTH 5 picks the last item, 7 pixels,
  // and WIDTH 1 the second, 1 pixel.
  for (COLORREF width : {1, 1, 1, 1, 1, 7})
    widths.AddLegendItem("", width);
  DrawingFixture f;
  wxImage image = f.Draw(*layer);
  EXPECT_EQ(PixelOf(image, 50, 20), kOlive) << "the high link, class 1";
  EXPECT_EQ(PixelOf(image, 50, 22), kWhite) << "one pixel wide";
  EXPECT_EQ(PixelOf(image, 30, 60), kBlue) << "the low link through its waypoint";
  // Three pixels above the centre of a 45 degree line is about 2.1 pixels away from it, inside the
  // half width of 3.5.
  EXPECT_EQ(PixelOf(image, 30, 57), kBlue) << "seven pixels wide";
  EXPECT_EQ(PixelOf(image, 50, 80), kWhite) << "under the waypoint";

  layer->LinkSelection() = {1};
  image = f.Draw(*layer);
  EXPECT_EQ(PixelOf(image, 50, 20), kRed);
  EXPECT_EQ(PixelOf(image, 30, 60), kBlue);
}

TEST(NetworkLayerDrawers, PlainAndStraightLinksTakeTheDefaultPen)
{
  const struct
  {
    const char* why;
    std::map<std::string, std::string> properties;
    bool throughWaypoint;
  } cases[] = {
    {"legend colours off", {{"colorusinglegend", "false"}}, true},
    {"waypoints off", {{"displaywaypoints", "false"}}, false},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.why);
    auto properties = row.properties;
    properties["shownodes"] = "false";
    auto layer = AttachedNetworkLayer(Rivers(), properties);
    TwoClasses(layer->GetLegend(GvNetworkLayer::LEGEND_LINK_COLOUR), RGB(0, 255, 0), RGB(255, 0, 0));
    DrawingFixture f;
    const wxImage image = f.Draw(*layer);
    // This link has KIND 1, so colouring by the legend would make it red.
    EXPECT_EQ(PixelOf(image, 50, 20), kGreen) << "class 0's colour on every link";
    // A slanting line one pixel wide is smoothed over its neighbours.
    const auto greenish = [&](int x, int y) {
      const wxColour c = PixelOf(image, x, y);
      // Green blended with white keeps red and blue equal; the limit on red rules out the white
      // background.
      return c.Green() > 200 && c.Red() < 200 && c.Red() == c.Blue();
    };
    EXPECT_EQ(greenish(30, 60) || greenish(30, 59) || greenish(31, 60), row.throughWaypoint);
    // Pixel (50, 80) is world (50, 20), on the straight line between the low link's ends, so it is
    // painted just when the waypoint is skipped.
    EXPECT_EQ(greenish(50, 80), !row.throughWaypoint);
  }
}

TEST(NetworkLayerDrawers, NodesAreYellowCirclesWithARedBorderAndSelectedOnesGreen)
{
  auto layer = AttachedNetworkLayer(Rivers(), {{"showlinks", "false"}});
  layer->NodeSelection() = {1};
  DrawingFixture f;
  const wxImage image = f.Draw(*layer);
  EXPECT_EQ(PixelOf(image, 10, 80), kYellow) << "node 0 at (10, 20)";
  EXPECT_EQ(PixelOf(image, 90, 80), kGreen) << "node 1, selected";
  // The border is blended with its surroundings, hence limits instead of an exact red.
  const wxColour border = PixelOf(image, 10, 77);
  EXPECT_TRUE(border.Red() > 200 && border.Green() < 100 && border.Blue() < 100) << "the red border, 3 pixels out";
  EXPECT_EQ(PixelOf(image, 50, 80), kWhite) << "no links";

  const GvNetwork2::GvNetworkNode& node = *layer->GetNetwork()->GetNodes().front();
  // The node at (10, 20) reaches 3 world units each way at this 1:1 scale, giving 10 - 3 = 7 and
  // 20 + 3 = 23.
  const WorldRect rect = layer->GetNodeDrawer()->GetNodeRect(node, *layer);
  EXPECT_DOUBLE_EQ(rect.xMin, 7);
  EXPECT_DOUBLE_EQ(rect.yMax, 23);
}

TEST(NetworkLayerDrawers, HiddenLinksAndNodesAndAnEmptyNetworkDrawNothing)
{
  // The nodes stay hidden with "TRUE" in capitals, so the case of the value matters.
  for (auto properties : std::vector<std::map<std::string, std::string>>{{{"showlinks", "no"}, {"shownodes", "TRUE"}},
                                                                         {{"showlinks", "false"}, {"shownodes", ""}}})
  {
    auto layer = AttachedNetworkLayer(Rivers(), properties);
    DrawingFixture f;
    EXPECT_EQ(CountOther(f.Draw(*layer), wxRect(0, 0, 100, 100), kWhite), 0);
  }
  auto empty = AttachedNetworkLayer({});
  DrawingFixture f;
  EXPECT_EQ(CountOther(f.Draw(*empty), wxRect(0, 0, 100, 100), kWhite), 0);
}

/*
 * Checks a network layer's default legends and properties, its world rectangle, its choice of link
 * draw mode and the pens it gives to links. A test describes a network in a NetworkSpec, has
 * AttachedNetworkLayer build a layer over it with property overrides, and reads the outcome
 * through the layer's getters. Pens by legend take two steps: GetLegendFields resolves the master
 * field names to attribute indices, and GetLinkPen uses those indices to look up one link's values
 * in the legends.
 */
#include "viewer/gvnetworklayer.h"

#include "networklayerfixture.h"

#include <gtest/gtest.h>

namespace
{
using V = GvAttributeValue;

// The first link bends at (5,5) and the second is straight; together they span 0..10 in x and y.
// KIND comes from the caller because a number or a text on the first link changes the draw mode,
// while FLOW stays 2 and 7.
NetworkSpec TwoLinks(V first, V second)
{
  NetworkSpec spec;
  spec.properties = {"KIND", "FLOW"};
  spec.links = {{{{0, 0}, {5, 5}, {10, 0}}, {first, V::Number(2)}}, {{{0, 10}, {10, 10}}, {second, V::Number(7)}}};
  return spec;
}

// Three classes, categoric: value v falls into class v.
void ThreeColours(GvMapLegend& legend)
{
  // Clearing first makes the three items classes 0, 1 and 2, whatever the legend held before.
  legend.ClearLegend();
  legend.SetLegendType(GvMapLegend::CATEGORIC);
  legend.AddLegendItem("a", RGB(10, 0, 0));
  legend.AddLegendItem("b", RGB(20, 0, 0));
  legend.AddLegendItem("c", RGB(30, 0, 0));
}
} // namespace

TEST(NetworkLayer, StartsWithFourLegendsAndItsDefaults)
{
  auto layer = AttachedNetworkLayer({});
  ASSERT_EQ(layer->GetLegends().size(), 4u);
  EXPECT_EQ(layer->GetLegend(GvNetworkLayer::LEGEND_LINK_WIDTH).GetLegendValueType(), 1);
  EXPECT_EQ(layer->GetLegend(GvNetworkLayer::LEGEND_NODE_WIDTH).GetLegendValueType(), 1);
  EXPECT_EQ(layer->GetLegend(GvNetworkLayer::LEGEND_LINK_COLOUR).GetLegendValueType(), 0);
  for (const char* key : {"showlinks", "shownodes", "visible", "useradiobuttonlegend", "drawnodeswithborder"})
    EXPECT_EQ(layer->GetProperty(key), "true") << key;
  EXPECT_EQ(layer->GetProperty("snapdistance"), "10");
  EXPECT_EQ(layer->GetLegend(GvNetworkLayer::LEGEND_LINK_COLOUR).GetSelectedIndex(), -1);
  EXPECT_EQ(layer->GetTypeName(), "GvNetworkLayer");
  EXPECT_TRUE(layer->GetLayerInfo().CanOpen("rivers.shp"));
  EXPECT_FALSE(layer->GetLayerInfo().CanOpen("RIVERS.SHP"));

  int changed = 0;
  layer->Changed.connect([&](GvLayer*) { ++changed; });
  layer->GetLegend(GvNetworkLayer::LEGEND_LINK_WIDTH).HasChanged();
  EXPECT_EQ(changed, 1) << "a legend edit redraws the layer";
}

TEST(NetworkLayer, TheWorldRectIsTheNetworksBox)
{
  auto layer = AttachedNetworkLayer(TwoLinks(V::Number(0), V::Number(1)), {{"editable", "true"}});
  const WorldRect rect = layer->GetWorldRect();
  EXPECT_EQ(rect.xMin, 0);
  EXPECT_EQ(rect.yMax, 10);
  EXPECT_EQ(rect.xMax, 10);
  EXPECT_EQ(rect.yMin, 0);
  // Making the layer editable selects class 0 of the link colour legend, where the default is -1,
  // but leaves the width legend unselected.
  EXPECT_EQ(layer->GetLegend(GvNetworkLayer::LEGEND_LINK_COLOUR).GetSelectedIndex(), 0) << "editable";
  EXPECT_EQ(layer->GetLegend(GvNetworkLayer::LEGEND_LINK_WIDTH).GetSelectedIndex(), -1);
}

TEST(NetworkLayer, ChoosesHowLinksAreDrawn)
{
  const struct
  {
    const char* why;
    NetworkSpec spec;
    std::map<std::string, std::string> properties;
    GvNetworkLayer::LinkDrawMode mode;
  } cases[] = {
    {"numbers by legend", TwoLinks(V::Number(0), V::Number(1)), {}, GvNetworkLayer::LINKS_BY_LEGEND},
    {"waypoints off",
     TwoLinks(V::Number(0), V::Number(1)),
     {{"displaywaypoints", "false"}},
     GvNetworkLayer::LINKS_STRAIGHT},
    {"legend colours off",
     TwoLinks(V::Number(0), V::Number(1)),
     {{"colorusinglegend", "false"}},
     GvNetworkLayer::LINKS_PLAIN},
    {"a text on the first link", TwoLinks(V::Text("x"), V::Number(1)), {}, GvNetworkLayer::LINKS_PLAIN},
    {"no attributes", NetworkSpec{{}, {{{{0, 0}, {1, 1}}, {}}}}, {}, GvNetworkLayer::LINKS_PLAIN},
  };
  // A new layer for each row keeps one row's properties from reaching the next.
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.why);
    auto layer = AttachedNetworkLayer(row.spec, row.properties);
    EXPECT_EQ(layer->GetLinkDrawMode(), row.mode);
  }
}

TEST(NetworkLayer, PensComeFromClassZeroAndEmptyLegendsGiveBlackOnePixel)
{
  auto layer = AttachedNetworkLayer(TwoLinks(V::Number(0), V::Number(1)));
  GvNetworkLayer::LinkPen pen = layer->GetDefaultLinkPen();
  EXPECT_EQ(pen.colour, RGB(0, 0, 0));
  EXPECT_EQ(pen.width, 1);
  EXPECT_EQ(pen.style, 0);

  layer->GetLegend(GvNetworkLayer::LEGEND_LINK_COLOUR).AddLegendItem("", RGB(0, 0, 255));
  // The low byte is the width and the next byte the style, so 0x0104 gives width 4 and style 1.
  // The 0x0200 below has width 0, which is raised to 1.
  layer->GetLegend(GvNetworkLayer::LEGEND_LINK_WIDTH).AddLegendItem("", 0x0104);
  pen = layer->GetDefaultLinkPen();
  EXPECT_EQ(pen.colour, RGB(0, 0, 255));
  EXPECT_EQ(pen.width, 4);
  EXPECT_EQ(pen.style, 1) << "the stored style in bits 8 to 15";
  EXPECT_EQ(GvNetworkLayer::PenOfWidthValue(0x0200).width, 1) << "width 0 draws one pixel";
}

TEST(NetworkLayer, LinkPensByLegendFollowTheMasterFields)
{
  NetworkSpec spec = TwoLinks(V::Number(2), V::Text("b"));
  // The lower-case name still finds KIND at index 0, so the case of a master field does not
  // matter.
  auto layer = AttachedNetworkLayer(spec, {{"colormasterfield", "kind"}});
  GvMapLegend& colours = layer->GetLegend(GvNetworkLayer::LEGEND_LINK_COLOUR);
  ThreeColours(colours);
  // The text "b" maps to the value 1, which puts the second link in class 1.
  colours.SetRasterizeMapping({{"b", 1}});
  GvMapLegend& widths = layer->GetLegend(GvNetworkLayer::LEGEND_LINK_WIDTH);
  widths.ClearLegend();
  widths.SetLegendType(GvMapLegend::CATEGORIC);
  for (COLORREF width : {1, 2, 3})
    widths.AddLegendItem("", width);

  GvNetworkLayer::LegendFields fields = layer->GetLegendFields();
  EXPECT_EQ(fields.colour, 0);
  EXPECT_EQ(fields.width, 0) << "an empty width field takes the first attribute";
  EXPECT_TRUE(fields.widths);
  const auto& links = layer->GetNetwork()->GetLinks();
  // KIND is 2 here, so the link takes class 2 of both legends: the third colour and the third
  // width.
  EXPECT_EQ(layer->GetLinkPen(*links[0], fields).colour, RGB(30, 0, 0));
  EXPECT_EQ(layer->GetLinkPen(*links[0], fields).width, 3);
  EXPECT_EQ(layer->GetLinkPen(*links[1], fields).colour, RGB(20, 0, 0)) << "a text through the legend's mapping";
  EXPECT_EQ(layer->GetLinkPen(*links[1], fields).width, 1) << "a text width reads as 0";

  // The fields are held by value, so they must be fetched again after a master field changes.
  layer->SetProperty("widthmasterfield", "FLOW");
  fields = layer->GetLegendFields();
  EXPECT_EQ(fields.width, 1);
  EXPECT_EQ(layer->GetLinkPen(*links[1], fields).width, 3) << "7 falls in the last class";
}

/*
 * Checks the point test on polygon rings, the attribute columns kept beside the polygons, and the
 * bounds. The columns run parallel to the polygon list, so both adding a property and adding a
 * polygon must keep their lengths equal.
 */
#include "viewer/gvpolygondata.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The ring is closed by repeating its first corner, which is why a copied square has five points.
GvPolygonRing Square(double left, double bottom, double side)
{
  return {{left, bottom}, {left + side, bottom}, {left + side, bottom + side}, {left, bottom + side}, {left, bottom}};
}
} // namespace

TEST(PolygonData, EachRingIsTestedAloneSoAHoleIsInside)
{
  // The point (5,5) lies in both rings. Counting crossings over the two together would put it
  // outside.
  const GvPolygon withHole{Square(0, 0, 10), Square(4, 4, 2)};
  const struct
  {
    double x, y;
    bool inside;
    const char* why;
  } cases[] = {
    {5, 5, true, "in the hole: the outer ring alone holds it"},
    {1, 1, true, "between the rings"},
    {11, 5, false, "outside"},
    {5, 0, true, "on the lower edge of the span"},
    {5, 10, false, "on the upper end of the span"},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(GvPolygonData::ContainsPoint(withHole, row.x, row.y), row.inside);
  }
  EXPECT_FALSE(GvPolygonData::ContainsPoint(GvPolygon{GvPolygonRing{}}, 0, 0)) << "an empty ring holds nothing";
}

TEST(PolygonData, ColumnsKeepOneValuePerPolygon)
{
  GvPolygonData data;
  // One polygon comes before the definitions and one after, so both ways of filling a column run:
  // the new column covers polygon 0, and AddPolygon extends it for polygon 1. Numbers start at 0
  // and texts empty.
  data.AddPolygon(std::make_unique<GvPolygon>(GvPolygon{Square(0, 0, 1)}));
  const std::vector<int> added = AddPropertyDefinitions(data, {{"AREA", 1, true, 6, 2}, {"NAME", 0, true, 32, 0}});
  EXPECT_EQ(added, (std::vector<int>{0, 1}));
  EXPECT_EQ(data.AddPolygon(std::make_unique<GvPolygon>(GvPolygon{Square(2, 2, 1)})), 1);

  for (int polygon = 0; polygon < 2; ++polygon)
  {
    SCOPED_TRACE(polygon);
    ASSERT_EQ(data.columns[0].size(), 2u);
    EXPECT_TRUE(data.columns[0][polygon].isNumber);
    EXPECT_EQ(data.columns[0][polygon].number, 0);
    EXPECT_FALSE(data.columns[1][polygon].isNumber);
    EXPECT_EQ(data.columns[1][polygon].text, "");
  }
  EXPECT_EQ(FindPropertyDefinition(data, "NAME"), 1);
  EXPECT_EQ(FindPropertyDefinition(data, "name"), -1) << "names are found exactly";
  EXPECT_EQ(PropertyDefinitionAt(data, 0).width, 6);

  // The squares cover (0,0)-(1,1) and (2,2)-(3,3). Top is the larger y, hence 3.
  data.ComputeBounds();
  EXPECT_EQ(data.bounds.left, 0);
  EXPECT_EQ(data.bounds.top, 3);
  EXPECT_EQ(data.bounds.right, 3);
  EXPECT_EQ(data.bounds.bottom, 0);

  const std::unique_ptr<GvPolygon> copy = GvPolygonData::Copy(*data.polygons[1]);
  EXPECT_EQ(copy->front().size(), 5u);
  EXPECT_NE(copy.get(), data.polygons[1].get());

  DeletePolygonData(data);
  EXPECT_TRUE(data.polygons.empty());
  EXPECT_TRUE(data.columns.empty());
  EXPECT_TRUE(data.definitions.empty());
}

TEST(PolygonData, BoundsOfNothingStayInfinite)
{
  GvPolygonData data;
  EXPECT_EQ(data.bounds.left, 0) << "a new set";
  // With no points the minima stay at plus infinity and the maxima at minus infinity, so a caller
  // must expect an inverted box.
  data.ComputeBounds();
  EXPECT_EQ(data.bounds.left, INFINITY);
  EXPECT_EQ(data.bounds.bottom, INFINITY);
  EXPECT_EQ(data.bounds.top, -INFINITY);
  EXPECT_EQ(data.bounds.right, -INFINITY);
}

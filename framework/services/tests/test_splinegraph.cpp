/*
 * Checks the arithmetic and editing rules of SplineGraph without drawing anything: mapping values
 * to pixels, grid lines, curve pieces, the value list, the history knot, dragging and the margins.
 * Table builds a spline, Graph places it in a fixed rectangle, and CentreOf finds where a point
 * lies so that a test can press on it. Nearly all expected pixels follow from that rectangle,
 * whose plot runs from column 8 to 308 and from row 208 up to 8. Setting a history can change the
 * points themselves, so indexes may shift afterwards.
 */
#include "framework/services/splinegraph.h"

#include "framework/base/resourcetext.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
// 300 by 200 pixels of plot inside an 8-pixel margin.
const GraphRect kGraph{0, 0, 316, 216};

// The range is set apart from the points, so a test can place points outside it or leave room
// around them.
CSpline Table(std::initializer_list<std::pair<double, double>> points, double minX, double maxX, double minY,
              double maxY, CSpline::GvSplineMethod method = CSpline::eLinear)
{
  CSpline spline;
  for (const auto& point : points)
    spline.Add(point.first, point.second);
  spline.SetMinX(minX);
  spline.SetMaxX(maxX);
  spline.SetMinY(minY);
  spline.SetMaxY(maxY);
  spline.SetMethod(method);
  return spline;
}

// With this rectangle an x range of 10 gives 30 pixels per unit, and a y range of 1 gives 200
// pixels per unit, counted upwards from row 208.
SplineGraph Graph(const CSpline& spline, SplineGraph::Precision precision = SplineGraph::Precision::Double)
{
  SplineGraph graph(precision);
  graph.SetGraphRect(kGraph);
  graph.SetSpline(spline, false, 0);
  return graph;
}

// Asks for the bubbles anew on each call, so after a drag it gives the current place. An index
// without a bubble throws.
GraphPoint CentreOf(const SplineGraph& graph, unsigned index)
{
  return graph.Bubbles().at(index).Centre();
}
} // namespace

TEST(SplineGraph, ComputeLinesGivesRoundStepsWithinTheLineCounts)
{
  // Count includes lines beyond the range: 0 to 31 at step 10 gives 0, 10, 20, 30 and 40. For -3.5
  // to 97 the lines are -100, -50, 0, 50 and 100.
  const struct
  {
    double min, max;
    double first, step;
    int count;
  } cases[] = {
    {0, 31, 0, 10, 5},       // 0 to 40, of which four fall inside
    {0, 100, 0, 10, 11},     //
    {0, 2, 0, 0.5, 5},       // too few lines at step 1: halved
    {-3.5, 97, -100, 50, 5}, // the first line at or below the minimum
    {0, 1000000, 0, 100000, 11},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.min << " to " << c.max);
    double first = 0, step = 0;
    int count = 0;
    // 5 and 15 are the smallest and largest number of lines wanted.
    SplineGraph::ComputeLines(c.min, c.max, 5, 15, first, step, count);
    EXPECT_DOUBLE_EQ(first, c.first);
    EXPECT_DOUBLE_EQ(step, c.step);
    EXPECT_EQ(count, c.count);
  }
  // 0 to 1 steps by the float nearest to a tenth.
  double first = 0, step = 0;
  int count = 0;
  SplineGraph::ComputeLines(0, 1, 5, 15, first, step, count);
  // 0.1f widened to double differs from 0.1, so the expected value has to take the same route.
  EXPECT_EQ(step, static_cast<double>(0.1f));
  EXPECT_EQ(count, 11);

  SplineGraph::ComputeLines(5, 5, 5, 15, first, step, count);
  EXPECT_GE(count, 5) << "an empty range ends with lines, not in an endless halving";
  // A limit that is not a number gives no lines, so callers have nothing to loop over.
  SplineGraph::ComputeLines(0, NAN, 5, 15, first, step, count);
  EXPECT_EQ(count, 0);
}

TEST(SplineGraph, VerticalGridIsOneLinePerIntegerUpToThirty)
{
  SplineGraph graph = Graph(Table({{0, 0}, {30, 1}}, 0, 30, 0, 1));
  const std::vector<int> columns = graph.VerticalGridColumns();
  ASSERT_EQ(columns.size(), 31u);
  EXPECT_EQ(columns.front(), 8);
  EXPECT_EQ(columns.back(), 308);

  // One unit wider and the grid switches to rounded steps of 10; the line at 40 lies outside the
  // range and is dropped.
  graph = Graph(Table({{0, 0}, {31, 1}}, 0, 31, 0, 1));
  EXPECT_EQ(graph.VerticalGridColumns().size(), 4u) << "0, 10, 20 and 30 of the five lines 0 to 40";

  graph = Graph(Table({{0, 0}, {1, 1}}, 0, 1, 0, 1));
  EXPECT_EQ(graph.HorizontalGridRows().size(), 11u);
  EXPECT_EQ(graph.HorizontalGridRows().front(), 208) << "y 0 at the bottom of the plot";
}

TEST(SplineGraph, MapsTheRangeOntoThePlotAreaAndDrawsWhatLiesInIt)
{
  // The y range of 2 covers 200 rows, so a unit of y is 100 pixels and y 0 falls on row 108.
  const SplineGraph graph = Graph(Table({{0, 0}, {5, 1}, {10, 0}}, 0, 10, -1, 1));
  EXPECT_EQ(graph.Column(0), 8);
  EXPECT_EQ(graph.Column(10), 308);
  EXPECT_EQ(graph.Row(1), 8);
  EXPECT_EQ(graph.Row(-1), 208);

  int column = 0, row = 0;
  EXPECT_TRUE(graph.AxisColumn(column)) << "on the plot's edge, inside the graph";
  EXPECT_EQ(column, 8);
  EXPECT_TRUE(graph.AxisRow(row));
  EXPECT_EQ(row, 108);
  // At 30 pixels per unit x = 0 would be column -22, so no axis is reported.
  EXPECT_FALSE(Graph(Table({{1, 0}, {11, 1}}, 1, 11, -1, 1)).AxisColumn(column)) << "x = 0 left of the graph";

  const GraphPolylines curve = graph.Curve();
  ASSERT_EQ(curve.size(), 1u);
  // The curve has one point per pixel column, so entry 150 stands for x 5.
  EXPECT_EQ(curve[0].size(), 300u);
  EXPECT_EQ(curve[0][150].y, 8) << "the peak at x 5";

  // A curve above the y range breaks the line.
  const GraphPolylines clipped = Graph(Table({{0, 0}, {5, 3}, {10, 0}}, 0, 10, -1, 1)).Curve();
  // The curve climbs 0.6 per unit of x, leaves the range at about x 1.67 and returns at about
  // 8.33, which leaves one piece on either side.
  EXPECT_EQ(clipped.size(), 2u);
}

TEST(SplineGraph, CurveInARectangleSpansItsRowsAndColumns)
{
  const CSpline spline = Table({{0, 1}, {10, -1}}, 0, 10, -1, 1);
  // CurveIn uses the whole rectangle without a margin: 100 columns for x 0 to 10 and 50 rows for y
  // 1 down to -1.
  const GraphRect rect{10, 20, 110, 70};
  const GraphPolylines lines = SplineGraph::CurveIn(rect, spline);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 100u);
  EXPECT_EQ(lines[0].front().x, 10);
  EXPECT_EQ(lines[0].front().y, 20) << "the maximum y on the top row";
  EXPECT_EQ(lines[0].back().x, 109);
  // The right edge itself is not drawn. The last column stands for x 9.9, where y is -0.98; that
  // is 49.5 rows below the top and lands on row 69.
  EXPECT_EQ(lines[0].back().y, 69) << "the minimum y on the bottom row less one";

  const CSpline beyond = Table({{0, 2}, {5, 0}, {10, 2}}, 0, 10, -1, 1);
  // The value falls 0.4 per unit and reaches the maximum of 1 at x 2.5, which is 25 columns from
  // the left edge at 10.
  EXPECT_EQ(SplineGraph::CurveIn(rect, beyond).front().front().x, 35) << "values above the range are left out";
}

TEST(SplineGraph, ValueListShowsRootDistancesOrPointsWithTheHistorySeparator)
{
  SplineGraph graph = Graph(Table({{0, 0}, {8, 8}}, 0, 8, 0, 8));
  std::vector<std::string> lines = graph.ValueListLines();
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[2], "1.41   1.41");
  EXPECT_EQ(lines[29], "8.00   8.00");

  graph = Graph(Table({{0, 0}, {2, 1}, {10, 9}}, 0, 10, 0, 10));
  // The history adds a knot at x 4 with the value of the curve there: from (2, 1) with slope 1
  // that is 3. It therefore appears in the list, directly above the separator.
  graph.SetHistory(4);
  lines = graph.ValueListLines();
  EXPECT_EQ(lines, (std::vector<std::string>{"0   0", "2   1", "4   3", "--------", "10   9"}));
  EXPECT_EQ(graph.PointOfListLine(4, lines[4]), 3u) << "the separator counts as a line";
  EXPECT_EQ(graph.PointOfListLine(3, lines[3]), SplineGraph::kNoPoint) << "the separator is no point";
  EXPECT_EQ(graph.PointOfListLine(1, lines[1]), SplineGraph::kNoPoint) << "left of the history";
  EXPECT_EQ(graph.PointOfListLine(9, "20 1"), SplineGraph::kNoPoint) << "no such point";

  graph.SetHistory(12);
  EXPECT_EQ(graph.ValueListLines().back(), "--------") << "after the last point";
}

TEST(SplineGraph, HistoryAddsAKnotThatKeepsTheCurveAndEndingItRemovesItWhenRedundant)
{
  SplineGraph graph = Graph(Table({{0, 0}, {10, 10}}, 0, 10, 0, 10));
  graph.SetHistory(4);
  ASSERT_EQ(graph.Spline().GetSize(), 3u);
  EXPECT_EQ(graph.Spline().GetXAt(1), 4);
  EXPECT_DOUBLE_EQ(graph.Spline().Evaluate(7.0), 7) << "the curve is unchanged";
  // x 4 lies 4 times 30 pixels right of the plot's left edge.
  EXPECT_EQ(graph.HistoryRect().right, 8 + 120);
  EXPECT_EQ(graph.FillOf(1), SplineGraph::BubbleFill::History);
  EXPECT_EQ(graph.FillOf(2), SplineGraph::BubbleFill::Plain);
  graph.DisableHistory();
  EXPECT_EQ(graph.Spline().GetSize(), 2u) << "the knot on a straight line goes";
  EXPECT_FALSE(graph.HistoryShown());

  graph.SetHistory(4);
  // Lifting the knot from 4 to 7 bends the curve there, so removing it would now change the shape.
  graph.Spline().SetYAt(1, 7);
  graph.DisableHistory();
  EXPECT_EQ(graph.Spline().GetSize(), 3u) << "a knot that shapes the curve stays";

  graph.SetHistory(7);
  graph.SetHistory(7);
  EXPECT_EQ(graph.Spline().GetSize(), 4u) << "the same history twice adds one knot";
  // The knot at 7 lies on the line from (4, 7) to (10, 10) and disappears with its history; the
  // point at 4 already exists and is reused, which leaves 0, 4 and 10.
  graph.SetHistory(4);
  EXPECT_EQ(graph.Spline().GetSize(), 3u) << "moving the history ends the old one first";
}

TEST(SplineGraph, HistoryBeforeTheFirstPointReplacesAFlatStart)
{
  // The first two points share y 5, so the new first point at x 1 also gets 5 and makes the one at
  // 2 superfluous.
  SplineGraph graph = Graph(Table({{2, 5}, {4, 5}, {6, 9}}, 0, 10, 0, 10));
  graph.SetHistory(1);
  ASSERT_EQ(graph.Spline().GetSize(), 3u);
  EXPECT_EQ(graph.Spline().GetXAt(0), 1);
  EXPECT_EQ(graph.Spline().GetXAt(1), 4);

  // Here the start rises from 5 to 6, so dropping the point at 2 would change the curve; the
  // result is 1, 2, 4 and 6.
  graph = Graph(Table({{2, 5}, {4, 6}, {6, 9}}, 0, 10, 0, 10));
  graph.SetHistory(1);
  EXPECT_EQ(graph.Spline().GetSize(), 4u) << "a sloping start keeps its points";

  // The mirror case: the points at 4 and 6 share y 9, so a history at 8 extends the flat end and
  // takes the place of the point at 6.
  graph = Graph(Table({{2, 1}, {4, 9}, {6, 9}}, 0, 10, 0, 10));
  graph.SetHistory(8);
  ASSERT_EQ(graph.Spline().GetSize(), 3u);
  EXPECT_EQ(graph.Spline().GetXAt(1), 4) << "the old flat end point goes";
  EXPECT_EQ(graph.Spline().GetXAt(2), 8);
}

TEST(SplineGraph, DraggingMovesEndPointsUpAndDownAndInnerPointsBetweenTheirNeighbours)
{
  // Both precisions follow the same rules, but values rounded to single are not exact, hence the
  // tolerance of 1e-6 below.
  for (const auto precision : {SplineGraph::Precision::Double, SplineGraph::Precision::Single})
  {
    SCOPED_TRACE(precision == SplineGraph::Precision::Single ? "single" : "double");
    SplineGraph graph = Graph(Table({{0, 0}, {5, 0.5}, {10, 1}}, 0, 10, 0, 1), precision);
    graph.BeginDrag(CentreOf(graph, 1));
    ASSERT_TRUE(graph.IsSelected(1));
    // Column 188 is 180 pixels into the plot, which is x 6; row 108 is y 0.5.
    EXPECT_TRUE(graph.DragTo({188, 108}));
    EXPECT_NEAR(graph.Spline().GetXAt(1), 6, 1e-6);
    EXPECT_FALSE(graph.DragTo({400, 108})) << "outside the graph";
    // Column 315 lies in the margin, still inside the graph, so the drag counts but x is held
    // back. Row 60 gives y (208 - 60) / 200 = 0.74.
    EXPECT_TRUE(graph.DragTo({315, 60}));
    EXPECT_EQ(graph.Spline().GetSize(), 3u);
    EXPECT_LT(graph.Spline().GetXAt(1), 10) << "stops a pixel before the next point";
    EXPECT_EQ(CentreOf(graph, 1).x, 307);
    EXPECT_NEAR(graph.Spline().GetYAt(1), 0.74, 1e-6);
    graph.EndDrag();

    graph.BeginDrag(CentreOf(graph, 0));
    // Column 60 would be an x well above 0, yet only the row counts for an end point: (208 - 150)
    // / 200 = 0.29.
    EXPECT_TRUE(graph.DragTo({60, 150}));
    EXPECT_EQ(graph.Spline().GetXAt(0), 0) << "the first point keeps its x";
    EXPECT_NEAR(graph.Spline().GetYAt(0), 0.29, 1e-6);
    graph.EndDrag();
    EXPECT_FALSE(graph.DragTo({70, 140})) << "not after the release";

    // The bubbles are centred at (8, 208), near (307, 60) and elsewhere, all away from this spot.
    graph.BeginDrag({200, 200});
    EXPECT_FALSE(graph.DragTo({210, 190})) << "a press on no point moves nothing";
  }
}

TEST(SplineGraph, DoubleClicksRemoveAndAddPointsRightOfTheHistory)
{
  SplineGraph control = Graph(Table({{0, 0}, {5, 0.5}, {10, 1}}, 0, 10, 0, 1));
  EXPECT_FALSE(control.RemovePointAt(CentreOf(control, 0))) << "the control keeps its end points";
  EXPECT_TRUE(control.RemovePointAt(CentreOf(control, 1)));
  EXPECT_EQ(control.Spline().GetSize(), 2u);

  SplineGraph editor = Graph(Table({{0, 0}, {5, 0.5}, {10, 1}}, 0, 10, 0, 1), SplineGraph::Precision::Single);
  EXPECT_EQ(editor.EditorDoubleClick(CentreOf(editor, 0)), SplineGraph::EditorClick::Removed)
    << "the editor removes end points too";
  // With the first point gone, an empty spot at column 68 and row 108 becomes x 2, y 0.5. It lies
  // before the remaining points and so is inserted at index 0.
  EXPECT_EQ(editor.EditorDoubleClick({68, 108}), SplineGraph::EditorClick::Added);
  ASSERT_EQ(editor.Spline().GetSize(), 3u);
  EXPECT_DOUBLE_EQ(editor.Spline().GetXAt(0), 2);
  EXPECT_DOUBLE_EQ(editor.Spline().GetYAt(0), 0.5);

  // The history at x 6 is column 188. A click at column 98, x 3, lies in the past and is refused,
  // whereas one outside the graph is ignored.
  editor.SetHistory(6);
  EXPECT_EQ(editor.EditorDoubleClick({98, 50}), SplineGraph::EditorClick::Refused);
  EXPECT_EQ(editor.EditorDoubleClick({400, 50}), SplineGraph::EditorClick::Nothing);

  editor.SetReadOnly(true);
  // A copy, so that any change made in spite of the read-only state shows up in the comparison at
  // the end.
  const CSpline before = editor.Spline();
  EXPECT_EQ(editor.EditorDoubleClick({250, 50}), SplineGraph::EditorClick::Nothing);
  // The points are now at 2, 5, 6 and 10, the third being the history knot, so index 3 is the last
  // one.
  editor.BeginDrag(CentreOf(editor, 3));
  EXPECT_FALSE(editor.DragTo({200, 50}));
  EXPECT_EQ(editor.Spline(), before);
}

TEST(SplineGraph, PointDialogLimitsKeepInnerPointsAPixelFromTheirNeighbours)
{
  SplineGraph graph = Graph(Table({{0, 0}, {5, 0.5}, {10, 1}}, 0, 10, 0, 1));
  double lower = 0, upper = 0;
  ASSERT_TRUE(graph.PointLimits(1, lower, upper));
  // A pixel is 10 / 300 wide in x. An inner point may come that close to its neighbours at 0 and
  // 10 but never share their x.
  EXPECT_DOUBLE_EQ(lower, 10.0 / 300);
  EXPECT_DOUBLE_EQ(upper, 10 - 10.0 / 300);
  ASSERT_TRUE(graph.PointLimits(2, lower, upper));
  EXPECT_EQ(lower, 10);
  EXPECT_EQ(upper, 10) << "an end point keeps its x";
  EXPECT_FALSE(graph.PointLimits(3, lower, upper));

  graph.ReplacePoint(1, 7, 0.25);
  EXPECT_EQ(graph.Spline().GetXAt(1), 7);
  EXPECT_EQ(graph.Bubbles().size(), 3u);
}

TEST(SplineGraph, PointDialogAcceptsXUpToAMillionthOutsideItsLimits)
{
  // Floats near 1 and 2 lie closer together than a quarter of a millionth, so offsets of half a
  // millionth and two millionths survive rounding and fall on either side of the tolerance.
  const struct
  {
    float x, lower, upper;
    bool accepted;
  } cases[] = {
    {1.5f, 1, 2, true},        {1 - 0.5e-6f, 1, 2, true}, {1 - 2e-6f, 1, 2, false},
    {2 + 0.5e-6f, 1, 2, true}, {2 + 2e-6f, 1, 2, false},  {9, 3, 3, true}, // equal limits: x is fixed
    {NAN, 1, 2, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.x << " in " << c.lower << " to " << c.upper);
    EXPECT_EQ(SplineGraph::XWithinLimits(c.x, c.lower, c.upper), c.accepted);
  }
}

TEST(SplineGraph, MarginsNameTheAxesWhoseMaximumIsNotAboveTheMinimum)
{
  // The language is shared by the whole process, so it is put back at the end for the other tests.
  const int previous = UserInterfaceLanguageIndex();
  SetUserInterfaceLanguageIndex(0);
  const std::string start =
    "For the margins it should hold that the maximum value must be greater than the minimum value.\n\nThis doesn't "
    "hold for the margins of ";
  EXPECT_EQ(SplineGraph::MarginsError(0, 8, -1, 1), "");
  EXPECT_EQ(SplineGraph::MarginsError(5, 5, -1, 1), start + "X.");
  EXPECT_EQ(SplineGraph::MarginsError(0, 8, 2, 1), start + "Y.");
  // X is reversed and Y is empty; both count as wrong and are named together.
  EXPECT_EQ(SplineGraph::MarginsError(9, 8, 1, 1), start + "X and Y.");
  SetUserInterfaceLanguageIndex(1);
  EXPECT_NE(SplineGraph::MarginsError(9, 8, 1, 1).find("de marges van X en Y."), std::string::npos);
  SetUserInterfaceLanguageIndex(previous);
}

TEST(SplineGraph, NewMarginsGiveTheTablePointsAtBothEnds)
{
  SplineGraph graph = Graph(Table({{2, 1}, {4, 3}}, 0, 8, 0, 4), SplineGraph::Precision::Single);
  // The arguments are minimum x, maximum x, minimum y and maximum y. The table gains points at -1,
  // with the flat value 1 before the first point, and at 3, halfway up from 1 to 3. The point at 4
  // stays although it is now outside the range.
  graph.ApplyMargins(-1, 3, 0.5f, 2.5f);
  const CSpline& spline = graph.Spline();
  ASSERT_EQ(spline.GetSize(), 4u);
  EXPECT_EQ(spline.GetXAt(0), -1);
  EXPECT_EQ(spline.GetYAt(0), 1) << "the value there";
  EXPECT_EQ(spline.GetXAt(2), 3);
  EXPECT_EQ(spline.GetYAt(2), 2);
  EXPECT_EQ(spline.GetMinX(), -1);
  EXPECT_EQ(spline.GetMaxX(), 3);
  EXPECT_EQ(spline.GetMinY(), 0.5);
  EXPECT_EQ(spline.GetMaxY(), 2.5);
}

TEST(SplineGraph, ThinningOutKeepsTheHistoryAndTheShape)
{
  SplineGraph graph = Graph(Table({{0, 0}, {1, 1}, {2, 2}, {3, 3.5}, {4, 5}}, 0, 4, 0, 5, CSpline::eSpline));
  graph.SetHistory(0.5);
  graph.ThinOut();
  EXPECT_TRUE(graph.Spline().GetTableLinear());
  EXPECT_TRUE(graph.HistoryShown());
  std::vector<double> xs;
  for (unsigned i = 0; i < graph.Spline().GetSize(); ++i)
    xs.push_back(graph.Spline().GetXAt(i));
  // The slope changes from 1 to 1.5 at x 2, so that point is needed. The points at 1 and 3 lie on
  // the straight parts beside it and go, while 0.5 stays because the history is there.
  EXPECT_EQ(xs, (std::vector<double>{0, 0.5, 2, 4}));
}

TEST(SplineGraph, AnEmptyOrReversedYRangeIsComputedFromThePoints)
{
  // Both y limits are 1, so they are replaced by a range that leaves room below 15 and above 95.
  SplineGraph graph = Graph(Table({{0, 15}, {1, 95}}, 0, 1, 1, 1));
  EXPECT_EQ(graph.Spline().GetMinY(), 5);
  EXPECT_EQ(graph.Spline().GetMaxY(), 150);
}

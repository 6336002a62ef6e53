/*
 * Turns line segments into weighted grid cells and checks the cells, their weights and their
 * order. RasterizeSegment handles one segment and fills a list of cells; RasterizeFeatureLine runs
 * over the vertices of a line part and merges the weights per cell in a FeatureGrid. The caller
 * owns the running sum and passes it from part to part, asking for normalisation with the last
 * one. Weights are measured in cells along the segment's longer axis, which is what the expected
 * sums rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "algorithms/linerasterizer.h"
#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridarithmetic.h"

using quasko::CellWeight;
using quasko::CellWeightList;
using quasko::GridLocation;

namespace
{

// 10 x 10 cells of size 1 with the lower-left corner at (0, 0).
struct TenByTen
{
  // The grid is declared before position because members are initialised in declaration order and
  // position is built from the grid's address.
  quasko::DenseGrid<float> grid{10, 10, 0.0f};
  quasko::GeoGrid position{&grid, 0.0f, 0.0f, 1.0f};

  // The list starts with a stale entry of weight 9, so a RasterizeSegment that appended to its
  // output instead of replacing it would upset the size, sum and emptiness checks.
  CellWeightList Segment(float x0, float y0, float x1, float y1) const
  {
    CellWeightList cells{CellWeight{GridLocation(0, 0), 9.0f}}; // replaced
    quasko::RasterizeSegment(position, cells, x0, y0, x1, y1);
    return cells;
  }
};

// Order matters here: entry i must match expected entry i. The size assertion comes first so that
// the loop cannot index past the end of the expected list.
void ExpectCells(const CellWeightList& cells, const std::vector<std::tuple<int, int, float>>& expected)
{
  ASSERT_EQ(cells.size(), expected.size());
  for (std::size_t i = 0; i < cells.size(); ++i)
  {
    const auto [row, column, weight] = expected[i];
    EXPECT_EQ(cells[i].location, GridLocation(row, column)) << "entry " << i;
    EXPECT_NEAR(cells[i].weight, weight, 1e-6) << "entry " << i;
  }
}

double WeightSum(const CellWeightList& cells)
{
  double sum = 0.0;
  for (const CellWeight& cell : cells)
    sum += cell.weight;
  return sum;
}

// Compares weights exactly, without a tolerance, which suits segments expected to go through
// identical arithmetic. Two empty lists count as equal, so callers must rule that case out
// themselves.
bool SameCells(const CellWeightList& a, const CellWeightList& b)
{
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
  {
    if (a[i].location != b[i].location || a[i].weight != b[i].weight)
      return false;
  }
  return true;
}

} // namespace

TEST(RasterizeSegment, HorizontalSegmentInEitherDirection)
{
  const TenByTen area;
  // Endpoint cells first (with half a cell each), then the inner cells; the
  // row below gets weight 0 at every column.
  const std::vector<std::tuple<int, int, float>> expected = {{4, 2, 0.5f}, {5, 2, 0.0f}, {4, 6, 0.5f}, {5, 6, 0.0f},
                                                             {4, 3, 1.0f}, {5, 3, 0.0f}, {4, 4, 1.0f}, {5, 4, 0.0f},
                                                             {4, 5, 1.0f}, {5, 5, 0.0f}};
  ExpectCells(area.Segment(2.5f, 5.5f, 6.5f, 5.5f), expected);
  // Swapping the ends must give the same list in the same order, so the result does not depend on
  // the direction of drawing.
  ExpectCells(area.Segment(6.5f, 5.5f, 2.5f, 5.5f), expected);
}

TEST(RasterizeSegment, SlopedSegmentSharesEachColumnBetweenTwoRows)
{
  const TenByTen area;
  // Cell coordinates (0, 4) to (4, 3): the minor coordinate falls by a
  // quarter per column.
  ExpectCells(area.Segment(0.5f, 5.5f, 4.5f, 6.5f), {{4, 0, 0.5f},
                                                     {5, 0, 0.0f},
                                                     {3, 4, 0.5f},
                                                     {4, 4, 0.0f},
                                                     {3, 1, 0.25f},
                                                     {4, 1, 0.75f},
                                                     {3, 2, 0.5f},
                                                     {4, 2, 0.5f},
                                                     {3, 3, 0.75f},
                                                     {4, 3, 0.25f}});
  // Steeper than 45 degrees: rows are the major axis.
  const CellWeightList steep = area.Segment(5.5f, 1.5f, 6.5f, 7.5f);
  // The total is the extent along the major axis, |7.5 - 1.5| = 6 rows, and not the slightly
  // greater true length of the segment.
  EXPECT_NEAR(WeightSum(steep), 6.0, 1e-5);
  // The segment is given from row 8 up to row 2, so the upper end comes first whatever the order
  // of the arguments.
  EXPECT_EQ(steep.front().location, GridLocation(2, 6)) << "the upper end first";
  // A segment within one cell gets the part of the cell it covers.
  ExpectCells(area.Segment(2.2f, 5.5f, 2.8f, 5.5f), {{4, 2, 0.6f}, {5, 2, 0.0f}});
}

TEST(RasterizeSegment, PartlyOutsideIsPressedOntoTheBorder)
{
  const TenByTen area;
  struct Case
  {
    const char* what;
    float outside[4];
    float pressed[4];
  };
  // Clamping is not clipping. In the third case x moves from -5 to 0 while y stays 2, although the
  // line crosses the border at y = 2.5; the slope doubles from 0.1 to 0.2. In the last case (15,
  // 25) becomes (10, 10), so the slope drops from 2 to 1.
  const Case cases[] = {
    {"starts left of the area", {-5.0f, 5.5f, 5.0f, 5.5f}, {0.0f, 5.5f, 5.0f, 5.5f}},
    {"diagonal keeps its slope", {-5.0f, -5.0f, 5.0f, 5.0f}, {0.0f, 0.0f, 5.0f, 5.0f}},
    {"each coordinate clamped on its own", {-5.0f, 2.0f, 5.0f, 3.0f}, {0.0f, 2.0f, 5.0f, 3.0f}},
    {"beyond the top and right", {5.0f, 5.0f, 15.0f, 25.0f}, {5.0f, 5.0f, 10.0f, 10.0f}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const CellWeightList outside = area.Segment(c.outside[0], c.outside[1], c.outside[2], c.outside[3]);
    // Without this check two empty lists would pass the comparison below.
    EXPECT_FALSE(outside.empty());
    EXPECT_TRUE(SameCells(outside, area.Segment(c.pressed[0], c.pressed[1], c.pressed[2], c.pressed[3])));
  }
  // Cells beyond the border (the far end of a segment ending on it) are
  // dropped: the diagonal from the corner covers rows 9 to 5 only.
  const CellWeightList diagonal = area.Segment(0.0f, 0.0f, 5.0f, 5.0f);
  EXPECT_NEAR(WeightSum(diagonal), 5.0, 1e-6);
  for (const CellWeight& cell : diagonal)
    EXPECT_TRUE(area.grid.Contains(cell.location));
  // Point (5, 5) is a corner shared by four cells; the list begins with the one to its lower left,
  // which covers 4 to 5 in both directions.
  EXPECT_EQ(diagonal.front().location, GridLocation(5, 4));
}

TEST(RasterizeSegment, NoCells)
{
  const TenByTen area;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    const char* what;
    float x0, y0, x1, y1;
  };
  // Two different reasons lead to an empty list: both ends beyond the same side, or no length
  // left. The corner case belongs to the second kind, since (-3, 12) is clamped to (0, 10),
  // exactly where the segment starts.
  const Case cases[] = {
    {"a single point", 3.0f, 3.0f, 3.0f, 3.0f},    {"both ends left", -5.0f, 1.0f, -1.0f, 8.0f},
    {"both ends below", 1.0f, -5.0f, 8.0f, -0.5f}, {"both ends right", 10.5f, 1.0f, 12.0f, 8.0f},
    {"both ends above", 1.0f, 11.0f, 8.0f, 10.5f}, {"pressed onto one corner", 0.0f, 10.0f, -3.0f, 12.0f},
    {"a NaN coordinate", nan, 1.0f, 5.0f, 5.0f},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(area.Segment(c.x0, c.y0, c.x1, c.y1).empty()) << c.what;
}

TEST(RasterizeFeatureLine, SumsSegmentsPerCellInRowMajorOrder)
{
  TenByTen area;
  quasko::FeatureGrid feature;
  // The sum is added to and never reset by the callee, so it has to start at 0 for each feature.
  float sum = 0.0f;
  // Up the column, then left along row 2: the segments meet in cell (2, 5),
  // and the cells arrive bottom-up.
  quasko::RasterizeFeatureLine(area.position, feature, {{5.5f, 1.5f}, {5.5f, 7.5f}, {1.5f, 7.5f}}, false, sum);
  EXPECT_NEAR(sum, 10.0f, 1e-5);
  const CellWeightList& cells = feature.Cells();
  // A strict comparison of neighbours proves both the order and that no cell occurs twice.
  for (std::size_t i = 1; i < cells.size(); ++i)
    EXPECT_LT(cells[i - 1].location, cells[i].location) << "once each, in row-major order";
  const auto corner = std::find_if(cells.begin(), cells.end(),
                                   [](const CellWeight& cell) { return cell.location == GridLocation(2, 5); });
  ASSERT_NE(corner, cells.end());
  EXPECT_NEAR(corner->weight, 1.0f, 1e-6) << "half of each segment's end";
  EXPECT_NEAR(WeightSum(cells), 10.0, 1e-5);

  // A second feature with its own sum leaves the raw weights above untouched, so the two can be
  // compared: six rows plus four columns make 10, the divisor expected below.
  quasko::FeatureGrid normalised;
  float normalisedSum = 0.0f;
  quasko::RasterizeFeatureLine(area.position, normalised, {{5.5f, 1.5f}, {5.5f, 7.5f}, {1.5f, 7.5f}}, true,
                               normalisedSum);
  EXPECT_NEAR(WeightSum(normalised.Cells()), 1.0, 1e-6);
  EXPECT_NEAR(normalised.Cells().front().weight, cells.front().weight / 10.0f, 1e-7);
}

TEST(RasterizeFeatureLine, SingleVertexAndEmptyLines)
{
  TenByTen area;
  quasko::FeatureGrid feature;
  float sum = 0.0f;
  // A lone vertex adds weight 1 to the cell containing it, wherever in the cell it lies. Both
  // points fall in row 6, column 3, so they merge into one entry of weight 2.
  quasko::RasterizeFeatureLine(area.position, feature, {{3.5f, 3.5f}}, false, sum);
  quasko::RasterizeFeatureLine(area.position, feature, {{3.2f, 3.7f}}, false, sum);
  EXPECT_EQ(sum, 2.0f);
  ASSERT_EQ(feature.Cells().size(), 1u);
  EXPECT_EQ(feature.Cells().front().location, GridLocation(6, 3));
  EXPECT_EQ(feature.Cells().front().weight, 2.0f);

  // With no vertex, or one outside the grid, there is no cell to give the weight to, and the call
  // throws.
  EXPECT_THROW(quasko::RasterizeFeatureLine(area.position, feature, {}, true, sum), quasko::IndexOutOfBoundsException);
  EXPECT_THROW(quasko::RasterizeFeatureLine(area.position, feature, {{-1.0f, 3.0f}}, true, sum),
               quasko::IndexOutOfBoundsException);
  // A longer line outside gives no cells instead.
  quasko::FeatureGrid outside;
  float outsideSum = 0.0f;
  // Normalising is requested although the sum stays 0; the feature must simply remain empty.
  quasko::RasterizeFeatureLine(area.position, outside, {{-1.0f, 3.0f}, {-2.0f, 5.0f}}, true, outsideSum);
  EXPECT_TRUE(outside.Empty());
  EXPECT_EQ(outsideSum, 0.0f);
}

TEST(RasterizeFeatureLine, LastPartWithOneVertexStillNormalisesTheFeature)
{
  // The feature's weights must be normalised once over all its parts, also
  // when its last part is a single vertex; otherwise its value would be
  // multiplied by its total weight.
  TenByTen area;
  quasko::FeatureGrid feature;
  float sum = 0.0f;
  // This part must pass false. Normalising it already would scale its weights to 1 in total, and
  // the next part would then add a full 1 to them instead of its share of one fifth.
  quasko::RasterizeFeatureLine(area.position, feature, {{2.5f, 5.5f}, {6.5f, 5.5f}}, false, sum);
  quasko::RasterizeFeatureLine(area.position, feature, {{8.5f, 8.5f}}, true, sum);
  // The sum keeps the raw total, 4 for the segment plus 1 for the vertex, even after the weights
  // have been divided by it.
  EXPECT_EQ(sum, 5.0f);
  EXPECT_NEAR(WeightSum(feature.Cells()), 1.0, 1e-6);
}

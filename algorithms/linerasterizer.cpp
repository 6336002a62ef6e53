/*
 * Turns line segments into cells with coverage weights and sums these per cell for a whole
 * feature. RasterizeFeatureLine passes each pair of neighbouring vertices to the feature grid,
 * which rasterises it into a reused scratch list and adds every entry through a hash index. The
 * index stores positions in the cell list, so whatever reorders that list must rebuild the index.
 */
#include "algorithms/linerasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "modelcore/exceptions.h"
#include "modelcore/grid.h"
#include "modelcore/gridarithmetic.h"

namespace quasko
{

namespace
{

// On single-precision values, as the weights are. std::floor of a float is
// what quasko::Floor does, here without a call per cell.
float FloorOf(float t)
{
  return std::floor(t);
}

float FractionalPart(float t)
{
  // Measured from the floor, so negative values count upwards too: -0.25 gives 0.75.
  return t - FloorOf(t);
}

float RoundToCell(float t)
{
  return FloorOf(t + 0.5f);
}

// Appends the segment's cells to `cells` (RasterizeSegment without clearing).
void AppendSegment(const GeoGrid& position, CellWeightList& cells, float x0, float y0, float x1, float y1)
{
  if (x0 == x1 && y0 == y1)
    return;
  // NaN fails every comparison below, so it would pass the border tests and reach the conversions
  // to int.
  if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1))
    return;
  const Grid<float>& grid = *position.GetGrid();
  const int rows = grid.Rows();
  const float xll = position.Xll();
  const float yll = position.Yll();
  const float size = position.CellSize();
  const float xMax = static_cast<float>(grid.Columns()) * size + xll;
  const float yMax = static_cast<float>(rows) * size + yll;
  if ((x0 < xll && x1 < xll) || (y0 < yll && y1 < yll) || (x0 > xMax && x1 > xMax) || (y0 > yMax && y1 > yMax))
    return;
  // On a grid from 0 to 10 both ways, a segment from (5, 5) to (20, 8) now ends at (10, 8), and
  // its slope grows from 0.2 to 0.6.
  x0 = std::clamp(x0, xll, xMax);
  x1 = std::clamp(x1, xll, xMax);
  y0 = std::clamp(y0, yll, yMax);
  y1 = std::clamp(y1, yll, yMax);

  // Cell coordinates: cell centres are whole numbers, row 0 at the top.
  const double cx0 = static_cast<double>((x0 - xll) / size) - 0.5;
  const double cx1 = static_cast<double>((x1 - xll) / size) - 0.5;
  // World y grows upwards but rows grow downwards: with 4 rows of size 10 from 0, y = 35 gives 0,
  // the centre of the top row.
  const double cy0 = static_cast<double>(static_cast<float>(rows) - (y0 - yll) / size) - 0.5;
  const double cy1 = static_cast<double>(static_cast<float>(rows) - (y1 - yll) / size) - 0.5;

  // Walk along the major axis a; b is the minor axis.
  const bool alongColumns = std::fabs(cx1 - cx0) > std::fabs(cy1 - cy0);
  double a0 = alongColumns ? cx0 : cy0;
  double b0 = alongColumns ? cy0 : cx0;
  double a1 = alongColumns ? cx1 : cy1;
  double b1 = alongColumns ? cy1 : cx1;
  if (a0 > a1)
  {
    // The walk below only counts upwards; both coordinates are swapped so that each end stays
    // together.
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  // The clamping pressed both ends onto one point.
  if (a1 == a0)
    return;
  const double gradient = (b1 - b0) / (a1 - a0);

  const auto plot = [&](int major, int minor, double weight) {
    if (alongColumns)
      AddCellWeight(major, minor, position, static_cast<float>(weight), cells);
    else
      AddCellWeight(minor, major, position, static_cast<float>(weight), cells);
  };
  // The two cells across the minor axis at minor coordinate b, sharing
  // `coverage` by how close b is to each.
  const auto plotPair = [&](int major, double b, double coverage) {
    const float minor = static_cast<float>(b);
    const float k = FloorOf(minor);
    const double f = FractionalPart(minor);
    // With b = 2.25 and full coverage, cell 2 gets 0.75 and cell 3 gets 0.25. A share outside the
    // grid is dropped by AddCellWeight.
    plot(major, static_cast<int>(k), (1.0 - f) * coverage);
    plot(major, static_cast<int>(k) + 1, f * coverage);
  };

  const float e0 = RoundToCell(static_cast<float>(a0));
  const float e1 = RoundToCell(static_cast<float>(a1));
  // The minor coordinate where the line, extended if need be, passes the centre of the end cell.
  const double m0 = b0 + gradient * (e0 - a0);
  const double m1 = b1 + gradient * (e1 - a1);
  const int first = static_cast<int>(e0);
  const int last = static_cast<int>(e1);
  // Both ends share one major cell: from 1.75 to 2.25 the coverage is 0.75 - 0.25 = 0.5. Plotting
  // two ends as below would count the cell twice, as 1.5.
  if (first == last)
  {
    const float gap = FractionalPart(static_cast<float>(a1 + 0.5)) - FractionalPart(static_cast<float>(a0 + 0.5));
    plotPair(first, m0, gap);
    return;
  }
  // From 0.25 to 3.0, the first cell gets 0.25, the last 0.5 and the two inner ones 1 each,
  // together the length 2.75.
  plotPair(first, m0, 1.0f - FractionalPart(static_cast<float>(a0 + 0.5)));
  plotPair(last, m1, FractionalPart(static_cast<float>(a1 + 0.5)));
  double b = m0 + gradient;
  for (int i = first + 1; i < last; ++i, b += gradient)
    plotPair(i, b, 1.0);
}

} // namespace

void AddCellWeight(int column, int row, const GeoGrid& position, float weight, CellWeightList& cells)
{
  const GridLocation location(row, column);
  if (position.GetGrid()->Contains(location))
    cells.push_back(CellWeight{location, weight});
}

void RasterizeSegment(const GeoGrid& position, CellWeightList& cells, float x0, float y0, float x1, float y1)
{
  cells.clear();
  AppendSegment(position, cells, x0, y0, x1, y1);
}

namespace
{

// Rows and columns of cells inside a grid are never negative.
unsigned long long CellKey(const GridLocation& location)
{
  return (static_cast<unsigned long long>(static_cast<std::uint32_t>(location.Row())) << 32) |
         static_cast<std::uint32_t>(location.Column());
}

} // namespace

std::size_t FeatureGrid::SlotOf(unsigned long long cell) const
{
  // Masking needs a power of two, which Reindex gets: 64 slots, then doublings.
  const std::size_t mask = m_Slots.size() - 1;
  // The low half of the product depends on the column alone; the bits above it depend on the row
  // as well.
  std::size_t slot = static_cast<std::size_t>((cell * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  // Ends at the cell's own slot or at the free one where it belongs; a table at most half full
  // always has one.
  while (m_Slots[slot].generation == m_Generation && m_Slots[slot].cell != cell)
    slot = (slot + 1) & mask;
  return slot;
}

void FeatureGrid::NextGeneration()
{
  // After four billion features the counter comes round to slots of old
  // generations: empty them for real then.
  if (++m_Generation == 0)
  {
    std::fill(m_Slots.begin(), m_Slots.end(), Slot());
    // Generation 0 marks slots never used, so the counter must not rest on it.
    m_Generation = 1;
  }
}

void FeatureGrid::Reindex(std::size_t slots)
{
  if (slots != m_Slots.size())
    m_Slots.assign(slots, Slot());
  NextGeneration();
  for (std::size_t i = 0; i < m_Cells.size(); ++i)
  {
    const unsigned long long cell = CellKey(m_Cells[i].location);
    m_Slots[SlotOf(cell)] = Slot{cell, static_cast<unsigned>(i), m_Generation};
  }
}

void FeatureGrid::Add(const GridLocation& location, float weight)
{
  // Grow before taking the slot reference, which a new table would invalidate. The 33rd cell takes
  // 64 slots to 128.
  if (2 * (m_Cells.size() + 1) > m_Slots.size())
    Reindex(std::max<std::size_t>(64, 2 * m_Slots.size()));
  const unsigned long long cell = CellKey(location);
  Slot& slot = m_Slots[SlotOf(cell)];
  if (slot.generation == m_Generation)
  {
    m_Cells[slot.index].weight += weight;
    return;
  }
  // The index is the list's size before the append, so the slot is filled first.
  slot = Slot{cell, static_cast<unsigned>(m_Cells.size()), m_Generation};
  m_Cells.push_back(CellWeight{location, weight});
  m_Sorted = false;
}

void FeatureGrid::AddSegment(const GeoGrid& position, float x0, float y0, float x1, float y1, float& weightSum)
{
  RasterizeSegment(position, m_Segment, x0, y0, x1, y1);
  for (const CellWeight& cell : m_Segment)
  {
    Add(cell.location, cell.weight);
    weightSum += cell.weight;
  }
}

void FeatureGrid::Divide(float divisor)
{
  for (CellWeight& cell : m_Cells)
    cell.weight /= divisor;
}

const CellWeightList& FeatureGrid::Cells()
{
  if (!m_Sorted)
  {
    std::sort(m_Cells.begin(), m_Cells.end(),
              [](const CellWeight& a, const CellWeight& b) { return a.location < b.location; });
    // Sorting moved the cells, and stale positions would make a later Add sum into the wrong cell.
    Reindex(m_Slots.size());
    m_Sorted = true;
  }
  return m_Cells;
}

void FeatureGrid::Clear()
{
  m_Cells.clear();
  m_Sorted = true;
  NextGeneration();
}

void RasterizeFeatureLine(const GeoGrid& position, FeatureGrid& featureGrid, const VertexList& vertices, bool normalise,
                          float& weightSum)
{
  if (vertices.empty())
    throw IndexOutOfBoundsException();
  if (vertices.size() == 1)
  {
    featureGrid.Add(position.ToLocation(vertices.front().x, vertices.front().y), 1.0f);
    weightSum += 1.0f;
  }
  else
  {
    for (std::size_t i = 1; i < vertices.size(); ++i)
      featureGrid.AddSegment(position, vertices[i - 1].x, vertices[i - 1].y, vertices[i].x, vertices[i].y, weightSum);
  }
  // The sum is the caller's and spans the parts before this one, just as the cells do.
  if (normalise && weightSum != 0.0f)
    featureGrid.Divide(weightSum);
}

} // namespace quasko

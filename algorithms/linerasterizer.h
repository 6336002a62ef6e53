#pragma once
// Line rasterisation with anti-aliased coverage weights (Xiaolin Wu's line
// algorithm on cell-centre coordinates): for a straight segment, the cells
// it crosses with how much of the segment lies in each; for a line feature,
// the sum of its segments' weights per cell.

#include <vector>

#include "modelcore/gridlocation.h"

namespace quasko
{

class GeoGrid;

struct CellWeight
{
  GridLocation location;
  float weight;
};
using CellWeightList = std::vector<CellWeight>;

// One vertex of a line, in world coordinates.
struct Vertex
{
  float x;
  float y;
};
using VertexList = std::vector<Vertex>;

// Appends (row, column) with the weight when the cell lies inside the
// position's grid; does nothing otherwise.
void AddCellWeight(int column, int row, const GeoGrid& position, float weight, CellWeightList& cells);

// Replaces `cells` with the cells of the segment from (x0, y0) to (x1, y1)
// and their weights, which add up to the segment's length along its major
// axis in cells. A segment partly outside the grid is pressed onto the
// border, each coordinate clamped on its own (not cut), so its slope can
// change; a segment whose two ends lie beyond the same side, a single point
// (also one made by the clamping) and a segment with a NaN coordinate give no
// cells. Order: the first end's two cells, the second end's two, then the
// inner cells along the major axis. Cells are listed even with weight 0.
void RasterizeSegment(const GeoGrid& position, CellWeightList& cells, float x0, float y0, float x1, float y1);

// The cells of one line feature with their summed weights: a sparse grid
// with nodata -1 in effect. Weights may arrive in any order: each is summed
// into its cell through a hash index, in the order the weights came, so a
// feature costs its own cells whatever its shape, never a pass over the
// study area nor an insertion in the middle of a grid.
class FeatureGrid
{
public:
  // Adds the weight into the cell (the first weight of a cell is its value).
  void Add(const GridLocation& location, float weight);
  // Adds every cell of the segment (RasterizeSegment) into the grid and its
  // weights into `weightSum`, in the rasteriser's order.
  void AddSegment(const GeoGrid& position, float x0, float y0, float x1, float y1, float& weightSum);
  // Divides every cell's summed weight by `divisor`.
  void Divide(float divisor);
  // The cells in row-major order, each once, with its summed weight.
  const CellWeightList& Cells();
  // The same cells in the order each first came, for callers that need no
  // order: spares the sort.
  const CellWeightList& UnorderedCells() const { return m_Cells; }
  bool Empty() const { return m_Cells.empty(); }
  // Forgets every cell, keeping the memory for the next feature.
  void Clear();

private:
  struct Slot
  {
    unsigned long long cell = 0;
    unsigned index = 0;
    unsigned generation = 0; // the slot is used when it equals m_Generation
  };
  std::size_t SlotOf(unsigned long long cell) const;
  void Reindex(std::size_t slots);
  void NextGeneration();

  CellWeightList m_Cells;
  bool m_Sorted = true;
  // Open addressing, at most half full; a new generation empties it
  // without touching it.
  std::vector<Slot> m_Slots;
  unsigned m_Generation = 1;
  CellWeightList m_Segment;
};

// Adds the line's cell weights into the feature grid and the weight sum:
// one vertex adds weight 1 to the cell under it (GeoGrid::ToLocation), two or
// more add each segment's weights. With `normalise` set, every cell of the
// feature grid is then divided by the weight sum; call it with normalise set
// only for the last part of a feature, so that a feature is normalised once
// over all its parts, whatever the vertex count of that part. When the weight
// sum is 0 the cells (all of weight 0) are left as they are rather than
// divided into NaN.
// IndexOutOfBoundsException: no vertices, or a single vertex outside the grid.
void RasterizeFeatureLine(const GeoGrid& position, FeatureGrid& featureGrid, const VertexList& vertices, bool normalise,
                          float& weightSum);

} // namespace quasko

#pragma once
// Distributions along line features: "Proportional distribution" spreads
// each line's attribute over the cells the line crosses, in proportion to
// how much of the line lies in each; "Linear distribution" spreads each
// zone's value over the zone's cells in proportion to the length of the
// layer's lines in them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "algorithms/linerasterizer.h"
#include "algorithms/quaskoparameter.h"
#include "algorithms/zone.h"

namespace quasko
{

template <class T>
class Grid;
template <class T>
class GridInitializer;

// Adds line features into the grid of a position, one feature at a time,
// each rasterised into its own feature grid and then added cell by cell in
// one row-major pass, so that a feature costs its own cells.
// - With an attribute, a feature's weights are normalised over the whole
//   feature (all its parts) and multiplied by its attribute: a cell holding
//   the grid's nodata value takes weight x attribute, any other adds it (in
//   double, stored as float).
// - Without, the raw weights are added the same way and summed into a
//   running total; Finish divides every data cell of the grid by that total,
//   so that the grid's cells sum to 1.
class LineDistribution
{
public:
  // The position and its grid must outlive the object.
  LineDistribution(const GeoGrid& position, bool withAttribute);

  // One feature given by its parts (one vertex list for a line string);
  // `attribute` counts only with an attribute. No parts add nothing.
  // IndexOutOfBoundsException: a part without vertices, or a single-vertex
  // part outside the grid (RasterizeFeatureLine).
  void AddFeature(const std::vector<VertexList>& parts, double attribute);

  // Without an attribute: the division by the running total (nothing when
  // it is 0). With one: nothing to do.
  void Finish();

private:
  const GeoGrid& m_Position;
  bool m_WithAttribute;
  FeatureGrid m_Feature;
  double m_Total = 0.0;
};

// Adds the lines of the layer named `layerName` into the position's grid
// (LineDistribution): line strings and multi-line strings ("Z" and "M"
// variants flattened); other geometries and features without one add
// nothing. With a field name, its attribute per feature: 64-bit integers are
// integers, and an integer is converted to float.
// - IOException: the source cannot be opened (or its path is refused), or
//   has no layer of that name.
// - InvalidFieldException: the layer has no field named exactly
//   `fieldName` (an empty name included), or it is neither integer nor real.
// - IndexOutOfBoundsException: as LineDistribution::AddFeature.
void DistributeLineFeatures(const QuaskoPath& path, const GeoGrid& position, const std::string& layerName,
                            const std::optional<std::string>& fieldName);

// The zones' values spread over their cells in proportion to the line grid:
// a zone whose cells hold line values L gives each such cell
// L x value / (sum of L); one without line cells gives each of its n cells
// value / n. Zones whose value equals their unset marker are skipped. Cells
// of no zone have no data. The grid comes from `initializer`, which is
// finished. InvalidSizeException when the initializer or a zone differs in
// rows or columns from the line grid.
std::unique_ptr<Grid<float>> SpreadZoneValuesOverLines(GridInitializer<float>& initializer, const ZoneList& zones,
                                                       const Grid<float>& lineGrid);

// "Linear distribution": a new grid of the kind, extent and nodata value of
// the position's grid (which is left as it is) holding the zones' values
// spread over the share of the layer's total line length in each cell.
// Failures of DistributeLineFeatures and SpreadZoneValuesOverLines;
// UnknownGridTypeException for a position grid neither dense nor sparse.
std::unique_ptr<Grid<float>> DasLine(const GeoGrid& position, const QuaskoPath& linePath, const std::string& layerName,
                                     const ZoneList& zones);

} // namespace quasko

#pragma once
// Add point values: the numeric attribute of every point of a vector layer
// is added to the grid cell under the point.

#include <string>

#include "algorithms/quaskoparameter.h"

namespace quasko
{

class GeoGrid;

// Adds the attribute `fieldName` of every point feature of the layer named
// `layerName` into the cell that GeoGrid::ToLocation gives for it: a cell
// holding the grid's nodata value takes the attribute, any other the sum
// (in double, stored as float). Points outside the grid, empty points and
// other geometries are skipped; "Point Z" and "Point M" are points.
// - IOException: the source cannot be opened (or its path is refused), or
//   has no layer of that name.
// - InvalidFieldException: met with the first point inside the grid, when
//   the layer has no field named `fieldName` exactly or it is neither integer
//   nor real. 64-bit integers are read whole.
void AddPoints(const std::string& layerName, const QuaskoPath& path, const GeoGrid& position,
               const std::string& fieldName);

} // namespace quasko

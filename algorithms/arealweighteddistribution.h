#pragma once
// Areal weighted distribution: each zone's value, read from a table, is
// spread evenly over the zone's cells of a zone raster.

#include <memory>
#include <string>

#include "algorithms/quaskoparameter.h"

namespace quasko
{

template <class T>
class Grid;

// A new dense grid of the zone raster's rows and columns with the given
// nodata value: every data cell of the zone raster whose id has a value in
// the table gets value / (the zone's cell count); the other cells hold
// nodata. The table is the first layer of `tablePath`; the id field is read
// as an integer (a real id truncated toward zero), the value field as float;
// a later row of an id replaces an earlier one.
// - IOException: the table cannot be opened (or its path is refused), or it
//   has no layer.
// - InvalidFieldException: the table has rows and a field is missing (also
//   when both names are the same field) or is neither integer nor real. A
//   table without rows checks no fields.
std::unique_ptr<Grid<float>> ArealWeightedDistribution(const QuaskoPath& tablePath, const Grid<int>& zones,
                                                       const std::string& idField, const std::string& valueField,
                                                       float nodata);

} // namespace quasko

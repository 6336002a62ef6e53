#pragma once
// The measurements of sample points placed in the cells of their outlets:
// what a point source emits for one substance, as a grid of the study area.
// Cells are summed in placing order as a grid with nodata 0 would sum them
// (an empty cell takes the measurement, others the single-precision sum), but
// only the cells placed are kept, so a large study area costs nothing.

#include <map>
#include <memory>
#include <utility>

class QuaskoSamplePoint;
namespace quasko
{
class GeoGrid;
template <class T>
class DenseGrid;
template <class T>
class SparseGrid;
} // namespace quasko

class QuaskoPlacedEmissions
{
public:
  // Places the measurement in the cell of the point's outlet; false, placing
  // nothing, for an outlet outside the area.
  bool Place(const quasko::GeoGrid& area, const QuaskoSamplePoint& point, double measurement);

  // The grid of rows by columns with nodata 0; cells that sum to exactly 0
  // are nodata, as in a grid with that nodata value they would be.
  std::unique_ptr<quasko::SparseGrid<float>> SparseGrid(int rows, int columns) const;
  std::unique_ptr<quasko::DenseGrid<float>> DenseGrid(int rows, int columns) const;

private:
  std::map<std::pair<int, int>, float> m_Cells;
};

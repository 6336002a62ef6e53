/*
 * Sums measurements per grid cell in an ordered map and turns that map into a sparse or dense grid
 * on request. Place must run for the points first; building a grid leaves the map unchanged, so
 * both kinds can be made from the same sums.
 */
#include "project/placedemissions.h"

#include <vector>

#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/sparsegrid.h"
#include "project/samplepoint.h"

bool QuaskoPlacedEmissions::Place(const quasko::GeoGrid& area, const QuaskoSamplePoint& point, double measurement)
{
  quasko::GridLocation cell;
  try
  {
    cell = area.ToLocation(static_cast<float>(point.GetOutletX()), static_cast<float>(point.GetOutletY()));
  }
  catch (const quasko::IndexOutOfBoundsException&)
  {
    return false;
  }
  // A new cell holds nodata 0, and 0 plus the measurement is the measurement
  // itself.
  float& value = m_Cells[{cell.Row(), cell.Column()}];
  // The sum is rounded to single precision after each placing, so the order of placing can affect
  // the last digits.
  value = static_cast<float>(static_cast<double>(value) + measurement);
  return true;
}

std::unique_ptr<quasko::SparseGrid<float>> QuaskoPlacedEmissions::SparseGrid(int rows, int columns) const
{
  auto grid = std::make_unique<quasko::SparseGrid<float>>(rows, columns, 0.0f);
  for (auto it = m_Cells.begin(); it != m_Cells.end();)
  {
    const int index = it->first.first;
    std::vector<quasko::GridElement<float>> row;
    // The map sorts by row, then column, so a row's cells are adjacent: (2,5), (2,7), (4,1) give
    // row 2 with two elements, then row 4 with one.
    for (; it != m_Cells.end() && it->first.first == index; ++it)
      row.emplace_back(it->first.second, it->second);
    grid->AppendRow(index, std::move(row));
  }
  return grid;
}

std::unique_ptr<quasko::DenseGrid<float>> QuaskoPlacedEmissions::DenseGrid(int rows, int columns) const
{
  auto grid = std::make_unique<quasko::DenseGrid<float>>(rows, columns, 0.0f);
  for (const auto& cell : m_Cells)
    grid->Set(quasko::GridLocation(cell.first.first, cell.first.second), cell.second);
  return grid;
}

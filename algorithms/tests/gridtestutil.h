/*
 * Converts between nested vectors and model core grids, so that tests can state inputs and
 * expected results as rows.
 */
#pragma once
// Small grids for the kernel tests, written as rows of values.

#include <memory>
#include <vector>

#include "modelcore/densegrid.h"

// The first row sets the width, so no later row may be shorter; no rows give a 0 x 0 grid.
template <class T>
std::unique_ptr<quasko::DenseGrid<T>> MakeGrid(const std::vector<std::vector<T>>& rows, T nodata)
{
  const int columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  auto grid = std::make_unique<quasko::DenseGrid<T>>(static_cast<int>(rows.size()), columns, nodata);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < columns; ++c)
      grid->Set(quasko::GridLocation(r, c), rows[r][c]);
  return grid;
}

template <class T>
std::vector<std::vector<T>> GridRows(const quasko::Grid<T>& grid)
{
  // Sized from the grid, so comparing the result with expected rows also checks the dimensions.
  std::vector<std::vector<T>> rows(grid.Rows(), std::vector<T>(grid.Columns()));
  for (int r = 0; r < grid.Rows(); ++r)
    for (int c = 0; c < grid.Columns(); ++c)
      rows[r][c] = grid.Get(quasko::GridLocation(r, c));
  return rows;
}

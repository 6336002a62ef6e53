/*
 * Moves whole files to and from strings, and grids to and from row-major tables, so tests can
 * compare contents whatever the storage kind. MakeGrid and AllCells use the same cell order, so
 * their tables compare directly.
 */
#pragma once
// Helpers shared by the model-core tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "modelcore/densegrid.h"
#include "modelcore/messagereporter.h"
#include "modelcore/sparsegrid.h"
#include "testsupport/recordingscopes.h"
#include "testsupport/tempfolder.h"

namespace quasko_test
{

using ::RecordingReporter;
using ::TempFolder;

inline std::string ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that did not open yields an empty string, not an error.
  text << in.rdbuf();
  return text.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes)
{
  // The temporary stream closes when this statement ends, so the file can be read back at once.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every cell of a grid, row-major, for comparing grids of any kind.
template <class T>
std::vector<T> AllCells(const quasko::Grid<T>& grid)
{
  std::vector<T> cells;
  for (int r = 0; r < grid.Rows(); ++r)
  {
    for (int c = 0; c < grid.Columns(); ++c)
      cells.push_back(grid.Get(quasko::GridLocation(r, c)));
  }
  return cells;
}

// A grid of the given kind from a row-major table.
template <class T>
std::unique_ptr<quasko::Grid<T>> MakeGrid(int kind, int rows, int columns, T nodata, const std::vector<T>& cells)
{
  std::unique_ptr<quasko::Grid<T>> grid;
  if (kind == quasko::kDenseGrid)
  {
    grid = std::make_unique<quasko::DenseGrid<T>>(rows, columns, nodata);
  }
  else
  {
    grid = std::make_unique<quasko::SparseGrid<T>>(rows, columns, nodata);
  }
  // The table needs at least rows * columns values; with 3 columns, i = 7 goes to row 2, column 1.
  for (int i = 0; i < rows * columns; ++i)
  {
    grid->Set(quasko::GridLocation(i / columns, i % columns), cells[static_cast<size_t>(i)]);
  }
  return grid;
}

} // namespace quasko_test

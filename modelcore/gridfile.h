#pragma once
// Grid files: the little-endian binary form every grid writes with Write.

#include <memory>
#include <string>

#include "modelcore/grid.h"

namespace quasko {

// Creates or truncates the file and writes the grid; IOException when the
// file cannot be created or written (a partly written file stays behind).
void WriteGridFile(const std::string& path, const Grid<float>& grid);
void WriteGridFile(const std::string& path, const Grid<int>& grid);
void WriteGridFile(const std::string& path, const Grid<short>& grid);

// Loads a grid file as a dense or sparse float grid, as its tag says. Files
// of int grids load as float bit patterns; files of short grids are refused.
// Throws IOException for a file that cannot be opened or read, is cut short,
// or whose tags, sizes or cell order do not make a valid grid; nothing is
// allocated from sizes the file cannot back.
std::unique_ptr<Grid<float>> LoadBinaryGrid(const std::string& path);

}  // namespace quasko

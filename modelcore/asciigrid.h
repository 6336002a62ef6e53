#pragma once
// ArcInfo ASCII grids: six header pairs (ncols, nrows, xllcorner, yllcorner,
// cellsize, NODATA_value), then the cells row by row from the top. Numbers
// are read and written in the "C" locale whatever the process locale is.

#include <iosfwd>
#include <memory>
#include <string>

#include "modelcore/grid.h"

namespace quasko
{

// Writes the grid with its georeference, LF line ends. Answers false when
// the file cannot be created or written: after reporting the path through
// the message reporter, or, when failure is given, with the system's reason
// in it and nothing reported.
bool WriteAsciiGrid(const Grid<float>& grid, const std::string& path, double xll, double yll, double cellSize,
                    std::string* failure = nullptr);

// The readers take the header by position: token 2 is the column count,
// token 4 the row count, token 12 the nodata value; key names do not matter.
// A comma reads as a decimal point. Cell tokens equal to the nodata token,
// cells that do not parse, and cells missing at the end have no data; tokens
// beyond rows x columns are ignored. On success the grid in `grid` is
// replaced by the new one and the answer is true. A file that cannot be
// opened, or whose header does not give a sensible extent and nodata value
// (more cells than the file could hold at two bytes per cell, or a dense
// grid larger than the memory there is), is reported through the message
// reporter (the file message with the path) and gives false with `grid`
// untouched; nothing is allocated for such a header. Kinds other than 0 (dense) and
// 1 (sparse) throw UnknownGridTypeException. With failure given, nothing
// is reported: the reason a file does not read (the system's text, or what
// is wrong with its header) goes into it instead.
bool ReadAsciiShortGrid(const std::string& path, std::unique_ptr<Grid<short>>& grid);
bool ReadAsciiIntGrid(const std::string& path, std::unique_ptr<Grid<int>>& grid, int kind);
bool ReadAsciiFloatGrid(const std::string& path, std::unique_ptr<Grid<float>>& grid, int kind,
                        std::string* failure = nullptr);

// The next token of the stream: a run of characters other than blank, tab,
// CR and LF, with every comma turned into a point; empty at the end.
// Always true.
bool ReadToken(std::istream& in, std::string& token);

} // namespace quasko

#pragma once
// Writing a layer-viewer grid to a raster file whose format follows the
// file's suffix (compared without regard to case):
//
//   none, ".rst", ".rdc"  IDRISI raster: base + ".rdc" and base + ".rst"
//   ".doc", ".img"        IDRISI raster, older naming: base + ".doc", ".img"
//   ".asc"                ArcInfo ASCII grid, the path itself
//
// where base is the path without its extension. Any other suffix writes
// nothing and shows the path in a box captioned
// "WriteIdrisiOrArcAsciiFile: Unknown suffix".
//
// Numbers are written in the "C" locale whatever the program's locale, and
// the IDRISI image little-endian. A result of true means every byte reached
// the file: a failed write or close (a full disk) answers false.
//
// @warning No wx header here: the project documents include this file.

#include "viewer/gvgrid.h"

#include <string>

// Writes the grid with its lower-left corner at (xll, yll) and square cells
// of cellSize, as the path's suffix says (above). True when the output was
// written.
bool WriteIdrisiOrArcAsciiFile(double xll, double yll, double cellSize, const GvGrid<float>& grid,
                               const std::string& path);
// Whether WriteIdrisiOrArcAsciiFile knows the path's suffix; it refuses any
// other with its own box, and shows nothing when a file it knows cannot be
// written: the caller says so.
bool HasRasterExportSuffix(const std::string& path);

// The smallest or largest value of the first rows x columns cells (at most
// the grid's). With a no-data value only cells that differ from it count, and
// a grid without such a cell (or without cells) gives the no-data value;
// without one every cell counts, and a grid without cells gives 0.
double GridMinimum(const GvGrid<float>& grid, int rows, int columns);
double GridMaximum(const GvGrid<float>& grid, int rows, int columns);

// The image file of an IDRISI raster: no header, rows from the top, no-data
// cells with the no-data value itself, each cell by the data type (any case):
// "real" a 32-bit float, "integer" the low 16 bits of the value truncated
// toward zero, "byte" its low 8 bits. False for another type (nothing is
// written) or when the file cannot be written.
bool WriteIdrisiImageFile(const GvGrid<float>& grid, const std::string& dataType, const std::string& path);

// The ArcInfo ASCII grid: the upper-case header "NCOLS", "NROWS",
// "XLLCORNER", "YLLCORNER", "CELLSIZE" (these three as "%.16g") and, with a
// no-data value, "NODATA_VALUE" ("%g"), then one line per row from the top,
// the values as "%g" separated by one blank. Lines end with LF.
bool WriteArcAsciiGridFile(double xll, double yll, double cellSize, const GvGrid<float>& grid, const std::string& path);

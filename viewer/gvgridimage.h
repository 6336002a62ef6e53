#pragma once
// What the grid drawers draw, made without a display: the 24-bit picture
// of a grid layer with one pixel per cell, and the runs of equal colour
// along its rows.
//
// @warning No wxWidgets here: the pictures are built and tested without a
// display; the drawers (viewer/ui) only hand them to a device context.

#include "framework/maps/colourref.h"

#include <cstdint>
#include <functional>
#include <vector>

class GvGridLayer;

// A bottom-up device-independent bitmap of 24 bits per pixel: width =
// columns, height = rows; the first pixel row in memory is the grid's last
// row and the last one is row 0; each pixel is blue, green, red; each pixel
// row is padded to a multiple of 4 bytes.
struct GvGridImage
{
  int width = 0;
  int height = 0;
  // Bytes per pixel row.
  int stride = 0;
  std::vector<std::uint8_t> bits;

  // The first byte of the pixel of grid cell (row, column).
  const std::uint8_t* Pixel(int row, int column) const
  {
    return bits.data() + static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(stride) +
           static_cast<std::size_t>(column) * 3;
  }
};

// Bytes per pixel row of a 24-bit picture that many pixels wide:
// (columns × 24 + 31) / 32 × 4.
int GridImageStride(int columns);

// The picture of the layer's grid in the layer's cell colours (white for
// no-data cells); empty without a grid. Throws std::bad_alloc when the
// memory for it cannot be had.
void BuildGridImage(GvGridLayer& layer, GvGridImage& image);

// The threads that colour a large grid's rows at once: one for each
// processor the program may use, at most eight.
int GridColouringThreads();

// A cell colour as the 32-bit pixel 0x00RRGGBB that the painters below
// write.
inline std::uint32_t GridPixel(COLORREF colour)
{
  return std::uint32_t(GetRValue(colour)) << 16 | std::uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
}

// The layer's cell colours as 32-bit pixels 0x00RRGGBB (white for no-data
// cells), written straight into the caller's picture: the cells of grid
// row r from column firstColumn up to endColumn (both within the grid) go
// to pixels(r) onward; rows for which pixels gives null are skipped.
// Nothing without a grid. A large grid's rows are coloured on that many
// threads at once (at most eight; fewer when no more can be made): pixels
// must answer any thread, and the rows it gives must not overlap.
void PaintGridPixels(GvGridLayer& layer, int firstColumn, int endColumn,
                     const std::function<std::uint32_t*(int row)>& pixels, int threads = GridColouringThreads());

// The layer's cell colours sampled into a picture of cells of another size
// or origin: picture pixel x of picture row y takes the colour of the
// grid's cell at row rows[y] and column columns[x], so that every pixel is
// the colour of one cell and the cells' edges stay sharp at any scale.
// columns and rows must not decrease and must lie within the grid;
// pixels(y) gives where pixel 0 of picture row y goes, null to skip the
// row. The rows' colours are made a band at a time, in at most 16 MB
// (less when that cannot be had), whatever the grid's size. Nothing without
// a grid.
void PaintGridPixelsSampled(GvGridLayer& layer, const std::vector<int>& columns, const std::vector<int>& rows,
                            const std::function<std::uint32_t*(int y)>& pixels);

// A run of neighbouring cells of one colour along a row.
struct GvColourRun
{
  int row = 0;
  int column = 0;
  int length = 0;
  COLORREF colour = 0;
};

// Every run of the layer's grid, row by row from row 0, each row from
// column 0; nothing without a grid.
void ForEachColourRun(GvGridLayer& layer, const std::function<void(const GvColourRun&)>& visit);

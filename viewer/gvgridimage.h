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

// The layer's cell colours as 32-bit pixels 0x00RRGGBB (white for no-data
// cells), written straight into the caller's picture: the cells of grid
// row r from column firstColumn up to endColumn (both within the grid) go
// to pixels(r) onward; rows for which pixels gives null are skipped.
// Nothing without a grid. A large grid's rows are coloured on several
// threads at once: pixels must answer any thread, and the rows it gives
// must not overlap.
void PaintGridPixels(GvGridLayer& layer, int firstColumn, int endColumn,
                     const std::function<std::uint32_t*(int row)>& pixels);

// The threads that colour the rows of a grid of `cells` cells once its
// colours come from the legend's classes: every processor the program may
// use, up to eight; the calling thread alone for fewer than a million
// cells.
int GridColouringThreads(long long cells);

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

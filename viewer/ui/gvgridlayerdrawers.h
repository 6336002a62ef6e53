#pragma once
// The two grid drawers. Both draw in cell units (the cell at row r and
// column c is the unit square at x = c, y = r) and fill a single cell the
// same way; they differ in how they draw the whole grid: the rectangle
// drawer fills each run of equal colour along a row as one rectangle, the
// 24-bit drawer hands the whole grid to the device as one bitmap with one
// pixel per cell.

#include "viewer/gvgridimage.h"
#include "viewer/gvgridlayer.h"

#include <wx/image.h>

// What both drawers share: a cell is its unit square filled with a colour.
class GvGridLayerDrawerCells : public GvGridLayerDrawer
{
public:
  void DrawCell(wxDC& dc, GvGridLayer& layer, GvCellLocation cell) override;
  void FillCell(wxDC& dc, GvCellLocation cell, COLORREF colour) override;
};

class GvGridLayerDrawerSolidRect : public GvGridLayerDrawerCells
{
public:
  void Draw(wxDC& dc, GvGridLayer& layer) override;
};

class GvGridLayerDrawer24Bit : public GvGridLayerDrawerCells
{
public:
  // Draws nothing when the memory for the picture cannot be had.
  void Draw(wxDC& dc, GvGridLayer& layer) override;
};

// The picture as a wx image (top-down, red, green, blue): pixel (x, y) is
// the grid's cell at row y and column x.
wxImage GridImageToWxImage(const GvGridImage& image);

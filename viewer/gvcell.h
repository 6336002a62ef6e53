#pragma once
// A cell of a viewer grid and a rectangle of cells.

// Row 0 is the top (northernmost) row.
struct GvCellLocation
{
  int row = 0;
  int column = 0;

  friend bool operator==(const GvCellLocation& a, const GvCellLocation& b)
  {
    return a.row == b.row && a.column == b.column;
  }
  friend bool operator!=(const GvCellLocation& a, const GvCellLocation& b) { return !(a == b); }
};

// Columns left..right and rows top..bottom, both bounds inclusive.
struct GvCellRect
{
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  friend bool operator==(const GvCellRect& a, const GvCellRect& b)
  {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

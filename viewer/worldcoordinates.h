#pragma once
// World rectangles (map units, y upward), the conversion between world
// coordinates and the pixels of a view's client area (y downward), and the
// items of the context menu that a layer and the view build together.
//
// The conversion functions throw an ArdentaLib::LogicException for an empty
// rectangle and catch nothing. User-interface thread only.
//
// @warning No wxWidgets here: layers use these records without a display.

#include "viewer/gvcell.h"

#include <string>
#include <vector>

// Empty when xMin >= xMax or yMin >= yMax.
struct WorldRect
{
  double xMin = 0;
  double yMax = 0;
  double xMax = 0;
  double yMin = 0;

  bool IsEmpty() const { return xMin >= xMax || yMin >= yMax; }
  friend bool operator==(const WorldRect& a, const WorldRect& b)
  {
    return a.xMin == b.xMin && a.yMax == b.yMax && a.xMax == b.xMax && a.yMin == b.yMin;
  }
};

// Client pixels; empty when left >= right or top >= bottom.
struct PixelRect
{
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool IsEmpty() const { return left >= right || top >= bottom; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const PixelRect& a, const PixelRect& b)
  {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

// The world/pixel conversion of a view. Its factors are computed when both
// rectangles are set; layers get a pointer to the view's conversion.
struct Pixel2WorldConv
{
  WorldRect worldRect;
  PixelRect pixelRect;
  bool pixelRectSet = false;
  bool worldRectSet = false;
  double worldToPixelX = 0;
  double worldToPixelY = 0;
  double pixelToWorldX = 0;
  double pixelToWorldY = 0;

  // The pixel of a world point, unrounded, and the world point of a pixel.
  double WorldToPixelX(double x) const { return (x - worldRect.xMin) * worldToPixelX + pixelRect.left; }
  double WorldToPixelY(double y) const { return (worldRect.yMax - y) * worldToPixelY + pixelRect.top; }
  double PixelToWorldX(double px) const { return (px - pixelRect.left) * pixelToWorldX + worldRect.xMin; }
  double PixelToWorldY(double py) const { return worldRect.yMax - (py - pixelRect.top) * pixelToWorldY; }
};

// Stores both rectangles, sets both flags and computes the factors. Throws
// "SetPixel2WorldConv: empty pixelRect not allowed" or
// "SetPixel2WorldConv: empty worldRect not allowed".
void SetPixel2WorldConv(const WorldRect& world, const PixelRect& pixels, Pixel2WorldConv& conv);

// Stores the world rectangle and sets its flag; the factors are recomputed
// only when the pixel rectangle is set. Throws for an empty rectangle as
// SetPixel2WorldConv does.
void SetWorldRect(Pixel2WorldConv& conv, const WorldRect& world);

// Fits the world rectangle into the pixel rectangle at one scale for both
// axes; the axis with room to spare is extended, and alignment places the
// rectangle on it: 0 keeps the left (top) edge, 1 centres, 2 keeps the right
// (bottom) edge. Throws "FitWorldRect: empty newPixelRect not allowed" or
// "FitWorldRect: empty worldRect not allowed".
void FitWorldRect(const WorldRect& world, int alignment, const PixelRect& pixels, Pixel2WorldConv& conv);

// A new pixel rectangle at the current scale, anchored at the old pixel
// origin: the world rectangle grows or shrinks with it; the factors stay.
void SetPixelRectKeepScale(Pixel2WorldConv& conv, const PixelRect& pixels);

// Each corner converted and rounded by adding 0.5 and truncating toward
// zero (so -0.7 gives 0). Coordinates are held within ±2^29 pixels, far
// outside any client area, so that a deeply zoomed map gives no overflow.
PixelRect WorldRectToPixelRect(const WorldRect& world, const Pixel2WorldConv& conv);

void OffsetWorldRect(WorldRect& rect, double dx, double dy);

// The overlap; all zero when there is none.
WorldRect IntersectWorldRects(const WorldRect& a, const WorldRect& b);

// The cells under a world rectangle of a grid with its lower-left corner at
// (originX, originY): column = (x - originX) / cellSize and
// row = rowCount - (y - originY) / cellSize, for the left, top, right and
// bottom edges. The first rounds each quotient (adding 0.5, truncating), the
// second truncates it. The result is not clamped to the grid.
GvCellRect WorldRectToCellRect(const WorldRect& world, double originX, double originY, double cellSize, int rowCount);
GvCellRect WorldRectToCellRectTruncated(const WorldRect& world, double originX, double originY, double cellSize,
                                        int rowCount);

// One item of a context menu; the text "GV_SEPARATOR" stands for a
// separator.
struct ContextMenuItem
{
  std::string text;
  int id = 0;
};

// The items of the context menu being built: the selected layer appends its
// items, the view its own, then the view shows and empties the list. One
// list for the process.
std::vector<ContextMenuItem>& ContextMenuItems();

// The client point of the last context menu.
struct ContextMenuPoint
{
  int x = 0;
  int y = 0;
};
ContextMenuPoint& LastContextMenuPoint();

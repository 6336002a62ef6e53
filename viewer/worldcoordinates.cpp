/*
 * Converts between world rectangles, whose y grows upward, and pixel or cell rectangles, whose y
 * grows downward. A Pixel2WorldConv carries the state: the setters store its rectangles and derive
 * four factors from their extents, and the conversions then read factors and origins together.
 * Both rectangles must therefore be set before pixel results mean anything. Two process-wide
 * objects for the context menu also live here.
 */
#include "viewer/worldcoordinates.h"

#include "platform/exception.h"

#include <algorithm>

namespace
{
// Divides by the extents of both rectangles, so callers must have ruled out empty ones. Only the
// extents count, so shifting a rectangle later leaves the factors valid.
void ComputeFactors(Pixel2WorldConv& conv)
{
  const WorldRect& w = conv.worldRect;
  const PixelRect& p = conv.pixelRect;
  conv.worldToPixelX = (p.right - p.left) / (w.xMax - w.xMin);
  conv.worldToPixelY = (p.bottom - p.top) / (w.yMax - w.yMin);
  conv.pixelToWorldX = (w.xMax - w.xMin) / (p.right - p.left);
  conv.pixelToWorldY = (w.yMax - w.yMin) / (p.bottom - p.top);
}

// Adding 0.5 and truncating toward zero, as the view always rounded.
int RoundHalfUpTruncate(double value)
{
  return static_cast<int>(value + 0.5);
}

// Pixels of a deeply zoomed map lie far beyond what an int holds; they are
// held at a distance that no client area reaches, so that widths of such
// rectangles still fit in an int.
int PixelCoordinate(double value)
{
  // Two held edges differ by at most 2^30, which fits in an int. The clamp has to precede the
  // cast, since converting a double outside the int range is undefined.
  constexpr double kFar = 1 << 29;
  return RoundHalfUpTruncate(std::clamp(value, -kFar, kFar));
}

int ToInt(double value, bool round)
{
  return round ? RoundHalfUpTruncate(value) : static_cast<int>(value);
}

GvCellRect ToCellRect(const WorldRect& world, double originX, double originY, double cellSize, int rowCount, bool round)
{
  GvCellRect cells;
  cells.left = ToInt((world.xMin - originX) / cellSize, round);
  // Rows count down from the top while y grows up, so yMax gives the top row. With originY 0,
  // cellSize 10, rowCount 5 and yMax 38, rounding gives 5 - 4 = 1 and truncating 5 - 3 = 2.
  cells.top = rowCount - ToInt((world.yMax - originY) / cellSize, round);
  cells.right = ToInt((world.xMax - originX) / cellSize, round);
  cells.bottom = rowCount - ToInt((world.yMin - originY) / cellSize, round);
  return cells;
}
} // namespace

void SetPixel2WorldConv(const WorldRect& world, const PixelRect& pixels, Pixel2WorldConv& conv)
{
  // Both checks come before the first write, so a throw leaves conv as it was.
  if (pixels.IsEmpty())
    throw ArdentaLib::LogicException("SetPixel2WorldConv: empty pixelRect not allowed");
  if (world.IsEmpty())
    throw ArdentaLib::LogicException("SetPixel2WorldConv: empty worldRect not allowed");
  conv.worldRect = world;
  conv.pixelRect = pixels;
  conv.pixelRectSet = true;
  conv.worldRectSet = true;
  ComputeFactors(conv);
}

void SetWorldRect(Pixel2WorldConv& conv, const WorldRect& world)
{
  if (world.IsEmpty())
    throw ArdentaLib::LogicException("SetPixel2WorldConv: empty worldRect not allowed");
  conv.worldRect = world;
  conv.worldRectSet = true;
  // Without a pixel rectangle its width and height are 0 and the factors would divide by them.
  if (conv.pixelRectSet)
    ComputeFactors(conv);
}

void FitWorldRect(const WorldRect& world, int alignment, const PixelRect& pixels, Pixel2WorldConv& conv)
{
  if (pixels.IsEmpty())
    throw ArdentaLib::LogicException("FitWorldRect: empty newPixelRect not allowed");
  if (world.IsEmpty())
    throw ArdentaLib::LogicException("FitWorldRect: empty worldRect not allowed");

  // World units per pixel along each axis; the larger one decides the scale.
  const double my = (world.yMax - world.yMin) / pixels.Height();
  const double mx = (world.xMax - world.xMin) / pixels.Width();
  WorldRect fitted;
  double dx = 0;
  double dy = 0;
  if (my > mx)
  {
    // Height decides: a 100 by 100 world in 200 by 100 pixels has my 1 and mx 0.5, so xMax moves
    // out to 200 and spare is 100. Centring then shifts by -50, giving x from -50 to 150.
    fitted = WorldRect{world.xMin, world.yMax, world.xMin + my * pixels.Width(), world.yMin};
    const double spare = fitted.xMax - world.xMax;
    if (alignment == 1)
      dx = -spare / 2;
    else if (alignment == 2)
      dx = -spare;
  }
  else
  {
    fitted = WorldRect{world.xMin, world.yMax, world.xMax, world.yMax - pixels.Height() * mx};
    // Zero or negative here, because yMin is moved down; negating it shifts the rectangle up.
    const double spare = fitted.yMin - world.yMin;
    if (alignment == 1)
      dy = spare * -0.5;
    else if (alignment == 2)
      dy = -spare;
  }
  SetPixel2WorldConv(fitted, pixels, conv);
  // The shift follows the factor computation and needs no new one, as it keeps the extents.
  OffsetWorldRect(conv.worldRect, dx, dy);
}

void SetPixelRectKeepScale(Pixel2WorldConv& conv, const PixelRect& pixels)
{
  // A reference, so conv.pixelRect may be replaced only after the last use of old; before is a
  // copy because w overwrites the same rectangle. At 2 world units per pixel, widening 0..100 to
  // 0..150 with xMin 0 gives xMax 300.
  const PixelRect& old = conv.pixelRect;
  const WorldRect before = conv.worldRect;
  WorldRect& w = conv.worldRect;
  w.xMin = (pixels.left - old.left) * conv.pixelToWorldX + before.xMin;
  w.yMax = before.yMax - (pixels.top - old.top) * conv.pixelToWorldY;
  w.xMax = (pixels.right - old.left) * conv.pixelToWorldX + before.xMin;
  w.yMin = before.yMax - (pixels.bottom - old.top) * conv.pixelToWorldY;
  conv.pixelRect = pixels;
}

PixelRect WorldRectToPixelRect(const WorldRect& world, const Pixel2WorldConv& conv)
{
  PixelRect pixels;
  // Edges are rounded one by one instead of adding a rounded width, so rectangles sharing a world
  // edge also share the pixel edge.
  pixels.left = PixelCoordinate(conv.WorldToPixelX(world.xMin));
  pixels.top = PixelCoordinate(conv.WorldToPixelY(world.yMax));
  pixels.right = PixelCoordinate(conv.WorldToPixelX(world.xMax));
  pixels.bottom = PixelCoordinate(conv.WorldToPixelY(world.yMin));
  return pixels;
}

void OffsetWorldRect(WorldRect& rect, double dx, double dy)
{
  rect.xMin += dx;
  rect.xMax += dx;
  rect.yMax += dy;
  rect.yMin += dy;
}

WorldRect IntersectWorldRects(const WorldRect& a, const WorldRect& b)
{
  WorldRect r{std::max(a.xMin, b.xMin), std::min(a.yMax, b.yMax), std::min(a.xMax, b.xMax), std::max(a.yMin, b.yMin)};
  // The comparison is strict: rectangles that merely touch, such as x 0..10 and 10..20, keep their
  // position with zero width, which IsEmpty also reports as empty.
  if (r.xMin > r.xMax || r.yMax < r.yMin)
    return WorldRect{};
  return r;
}

GvCellRect WorldRectToCellRect(const WorldRect& world, double originX, double originY, double cellSize, int rowCount)
{
  return ToCellRect(world, originX, originY, cellSize, rowCount, true);
}

GvCellRect WorldRectToCellRectTruncated(const WorldRect& world, double originX, double originY, double cellSize,
                                        int rowCount)
{
  return ToCellRect(world, originX, originY, cellSize, rowCount, false);
}

std::vector<ContextMenuItem>& ContextMenuItems()
{
  // Created on the first call and kept until the process ends, so items stay until a caller
  // removes them.
  static std::vector<ContextMenuItem> items;
  return items;
}

ContextMenuPoint& LastContextMenuPoint()
{
  static ContextMenuPoint point;
  return point;
}

/*
 * Grows the text's box by a border and then shifts it as a whole into the area, so the tip keeps
 * its size even where it cannot fit.
 */
#include "viewer/titletipplacement.h"

namespace
{
constexpr int kBorder = 3;
}

PixelRect PlaceTitleTip(int textWidth, int textHeight, int x, int y, const PixelRect& area)
{
  PixelRect tip{x - kBorder, y - kBorder, x + textWidth + kBorder, y + textHeight + kBorder};
  int dx = 0;
  // With the left edge tested first, a tip that sticks out on both sides keeps its beginning
  // visible.
  if (tip.left < area.left)
    dx = area.left - tip.left;
  else if (tip.right > area.right)
    dx = area.right - tip.right;
  int dy = 0;
  if (tip.top < area.top)
    dy = area.top - tip.top;
  else if (tip.bottom > area.bottom)
    dy = area.bottom - tip.bottom;
  tip.left += dx;
  tip.right += dx;
  tip.top += dy;
  tip.bottom += dy;
  return tip;
}

#pragma once
// What a picture with live rectangles shows and how the mouse meets it,
// without a window: the rectangles (a point on the left or top edge is
// inside, one on the right or bottom edge is not), the picture's size at a
// scale, the first and every rectangle holding a point, the rectangle drawn
// inverted under the mouse and what must be redrawn when it moves, and where
// the simulation clock puts its icon and its text.
//
// The system-diagram control and the clock (framework/ui/) and the program's
// diagram views draw what this computes.
//
// @warning No wx here: these rules are tested without a display.

#include <vector>

namespace ArdentaLib
{

// A rectangle of pixels, right and bottom exclusive.
struct DiagramRect
{
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // No area: right <= left or bottom <= top.
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return !IsEmpty() && x >= left && x < right && y >= top && y < bottom; }
  // Moved by (dx, dy).
  DiagramRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  bool operator==(const DiagramRect& other) const
  {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
  bool operator!=(const DiagramRect& other) const { return !(*this == other); }
};

// A length times the factor, truncated towards zero.
int ScaledLength(int length, double factor);
// Each coordinate times the factor, truncated.
DiagramRect ScaleRect(const DiagramRect& rect, double factor);

// The index of the first rectangle holding the point, -1 when none does.
int FirstRectAt(const std::vector<DiagramRect>& rects, int x, int y);
// The indexes of every rectangle holding the point, in order.
std::vector<int> RectsAt(const std::vector<DiagramRect>& rects, int x, int y);

// The rectangle drawn inverted under the mouse. Moving onto another
// rectangle (or off every one) asks to redraw the old and the new one;
// staying on the same one asks for nothing.
class DiagramHighlight
{
public:
  // The rectangle now under the mouse (empty: none). Answers the rectangles
  // to redraw, the old one first; empty ones are left out.
  std::vector<DiagramRect> MoveTo(const DiagramRect& rect);
  const DiagramRect& Get() const { return m_Rect; }
  int GetIndex() const { return m_Index; }
  // The same, remembering which of the live rectangles it is (-1: none).
  std::vector<DiagramRect> MoveTo(const std::vector<DiagramRect>& rects, int x, int y);
  // Nothing highlighted; answers the rectangle to redraw, when there was one.
  std::vector<DiagramRect> Clear() { return MoveTo(std::vector<DiagramRect>(), 0, 0); }

private:
  DiagramRect m_Rect;
  int m_Index = -1;
};

// Where the clock draws in a client area: its 16 by 16 icon centred on the
// left square of the area's height, and its text centred in what lies right
// of that square.
struct SimulationClockLayout
{
  int iconX = 0;
  int iconY = 0;
  DiagramRect text;
};
SimulationClockLayout LayOutSimulationClock(int width, int height);

} // namespace ArdentaLib

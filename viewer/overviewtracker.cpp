/*
 * Lets the user drag a frame over an overview map and turns its final place into a moved world
 * rectangle. Layout sets the conversion and the map's pixel rectangle that the other steps rely
 * on, so it must succeed first; then Press places the frame, Drag shifts it and Release converts
 * it back.
 */
#include "viewer/overviewtracker.h"

#include <algorithm>

namespace
{
void OffsetPixelRect(PixelRect& rect, int dx, int dy)
{
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
}

bool Contains(const PixelRect& rect, int x, int y)
{
  // Right and bottom edges are outside, so adjoining rectangles never share a pixel.
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}
} // namespace

bool GvOverviewTracker::Layout(const WorldRect& map, const PixelRect& client)
{
  // On false the conversion and map rectangle of the previous layout stay in place.
  if (map.IsEmpty() || client.IsEmpty())
    return false;
  FitWorldRect(map, 1, client, m_Conv);
  m_MapRect = WorldRectToPixelRect(map, m_Conv);
  return true;
}

void GvOverviewTracker::Press(int x, int y, const WorldRect& visibleMap)
{
  m_Dragging = true;
  m_LastX = x;
  m_LastY = y;
  m_Frame = WorldRectToPixelRect(visibleMap, m_Conv);
  // A press inside the frame grabs it where it is, without centring it on the pointer.
  if (Contains(m_Frame, x, y))
    return;
  const int halfWidth = m_Frame.Width() / 2;
  const int halfHeight = m_Frame.Height() / 2;
  OffsetPixelRect(m_Frame, x - halfWidth - m_Frame.left, y - halfHeight - m_Frame.top);

  const PixelRect& map = m_MapRect;
  PixelRect& f = m_Frame;
  // An overhanging frame is pushed back with its size kept, and cut only when larger than the map:
  // with the map from 10 to 110, a frame from 0 to 40 becomes 10 to 50.
  if (f.left < map.left)
  {
    const int width = f.Width();
    f.left = map.left;
    f.right = std::min(map.left + width, map.right);
  }
  if (f.top < map.top)
  {
    const int height = f.Height();
    f.top = map.top;
    f.bottom = std::min(map.top + height, map.bottom);
  }
  if (f.right > map.right)
  {
    const int width = f.Width();
    f.right = map.right;
    f.left = std::max(map.right - width, map.left);
  }
  if (f.bottom > map.bottom)
  {
    const int height = f.Height();
    f.bottom = map.bottom;
    f.top = std::max(map.bottom - height, map.top);
  }
}

bool GvOverviewTracker::Drag(int x, int y)
{
  if (!m_Dragging)
    return false;
  OffsetPixelRect(m_Frame, x - m_LastX, y - m_LastY);
  const PixelRect& map = m_MapRect;
  if (m_Frame.left < map.left)
    OffsetPixelRect(m_Frame, map.left - m_Frame.left, 0);
  if (m_Frame.top < map.top)
    OffsetPixelRect(m_Frame, 0, map.top - m_Frame.top);
  if (m_Frame.right > map.right)
    OffsetPixelRect(m_Frame, map.right - m_Frame.right, 0);
  if (m_Frame.bottom > map.bottom)
    OffsetPixelRect(m_Frame, 0, map.bottom - m_Frame.bottom);
  // The pointer position is stored even when the frame was held at an edge, so the frame follows
  // at once when the pointer turns back.
  m_LastX = x;
  m_LastY = y;
  return true;
}

bool GvOverviewTracker::Release(const WorldRect& viewWorld, WorldRect& moved)
{
  if (!m_Dragging)
    return false;
  m_Dragging = false;
  moved = viewWorld;
  // The shift runs from the view's top-left corner to the frame's; the top pairs with yMax because
  // world y grows upwards. Only the position comes from the frame, so pixel rounding does not
  // change the view's size.
  OffsetWorldRect(moved, m_Conv.PixelToWorldX(m_Frame.left) - viewWorld.xMin,
                  m_Conv.PixelToWorldY(m_Frame.top) - viewWorld.yMax);
  return true;
}

/*
 * Keeps the conversion between world and pixels for a map view and derives the scroll bars from
 * it. Zooming, fitting, centring, panning, resizing and scrolling change the visible world
 * rectangle in m_Conv, and UpdateScrollBars then reads the bars back from the result. Most paths
 * run Clamp in between, which shifts the view without changing its scale. The map extent and
 * client rectangle are passed in on each call and not kept, so the caller must supply current
 * ones.
 */
#include "viewer/layerviewgeometry.h"

#include <algorithm>

namespace
{
// Round by adding 0.5 and truncating, as the scroll steps always did.
int RoundStep(double value)
{
  // Truncation goes toward zero, so this rounds correctly only for values that are not negative,
  // which page fractions are: a page of 25 gives a line step of 2.5, rounded to 3.
  return static_cast<int>(value + 0.5);
}

// The smallest rectangle holding both; an empty one adds nothing.
PixelRect Union(const PixelRect& a, const PixelRect& b)
{
  // An empty rectangle still has coordinates; taking the minimum and maximum with them would
  // stretch the result to a place where nothing lies.
  if (a.IsEmpty())
    return b;
  if (b.IsEmpty())
    return a;
  return PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

bool HasArea(const WorldRect& rect)
{
  // Inverted rectangles fail here as well as empty ones, so Fit returns quietly for them, where
  // ZoomToWorldRect lets them reach the throwing conversion.
  return rect.xMax - rect.xMin > 0 && rect.yMax - rect.yMin > 0;
}
} // namespace

GvLayerViewGeometry::GvLayerViewGeometry(int horizontalBarHeight, int verticalBarWidth)
    : m_HorizontalBarHeight(horizontalBarHeight),
      m_VerticalBarWidth(verticalBarWidth)
{
}

void GvLayerViewGeometry::SetUnitConversion()
{
  SetPixel2WorldConv(WorldRect{0, 1, 1, 0}, PixelRect{0, 0, 1, 1}, m_Conv);
}

// The leading :: is needed: unqualified, the name would find this method and not the free
// function.
void GvLayerViewGeometry::SetWorldRect(const WorldRect& world)
{
  ::SetWorldRect(m_Conv, world);
}

void GvLayerViewGeometry::Zoom(int mode, int x, int y, const WorldRect& map, const PixelRect& client)
{
  if (mode == 4)
  {
    Fit(map, client);
    return;
  }
  if (mode != 0 && mode != 1)
    return;
  const Pixel2WorldConv saved = m_Conv;
  const WorldRect& w = m_Conv.worldRect;
  // The step is a share of the current size and is taken off or added on both sides. With 0.05, a
  // width of 1000 becomes 900 zooming in and 1100 zooming out.
  const double e = (w.xMax - w.xMin) * m_ZoomStep;
  const double f = (w.yMax - w.yMin) * m_ZoomStep;
  if (mode == 0)
    ::SetWorldRect(m_Conv, WorldRect{w.xMin + e, w.yMax - f, w.xMax - e, w.yMin + f});
  else
    ::SetWorldRect(m_Conv, WorldRect{w.xMin - e, w.yMax + f, w.xMax + e, w.yMin - f});
  // Read after the step but before a possible undo, so even a refused zoom centres on the point
  // the stepped view had under (x, y).
  const double worldX = m_Conv.PixelToWorldX(x);
  const double worldY = m_Conv.PixelToWorldY(y);
  const PixelRect mapPixels = WorldRectToPixelRect(map, m_Conv);
  if (mapPixels.Width() <= 0 || mapPixels.Height() <= 0)
    m_Conv = saved;
  CenterOn(worldX, worldY, map, client);
}

void GvLayerViewGeometry::Fit(const WorldRect& map, const PixelRect& client)
{
  // Only the width decides whether a fit rectangle is set; its height is checked later by HasArea.
  const bool useFitRect = m_FitRect.xMax - m_FitRect.xMin > 0;
  const WorldRect& shown = useFitRect ? m_FitRect : map;
  // A fit rectangle narrower than the map leaves map outside the view, so the horizontal bar will
  // be needed. Without a fit rectangle the whole map is shown and neither bar is expected.
  const bool needHorizontal = useFitRect && m_FitRect.xMax - m_FitRect.xMin < map.xMax - map.xMin;
  const bool needVertical = useFitRect && map.yMax - map.yMin > m_FitRect.yMax - m_FitRect.yMin;

  // The client area as it will be once the bars the fit needs are there.
  PixelRect area = client;
  // The client rectangle already lacks the room of the bars now shown. A bar about to go gives its
  // room back and one about to come takes it: with a 17 pixel bar that will vanish, a client
  // height of 400 is fitted as 417.
  if (m_Horizontal.shown && !needHorizontal)
    area.bottom += m_HorizontalBarHeight;
  if (m_Vertical.shown && !needVertical)
    area.right += m_VerticalBarWidth;
  if (needHorizontal && !m_Horizontal.shown)
    area.bottom -= m_HorizontalBarHeight;
  if (needVertical && !m_Vertical.shown)
    area.right -= m_VerticalBarWidth;

  if (area.Width() <= 0 || area.Height() <= 0 || !HasArea(shown))
    return;
  FitWorldRect(shown, 0, area, m_Conv);
  Clamp(map, client);
  UpdateScrollBars(map, client);
}

void GvLayerViewGeometry::ZoomToWorldRect(const WorldRect& rect, const WorldRect& map, const PixelRect& client)
{
  // Tests for exactly zero, so that a click without a drag is ignored while an inverted rectangle
  // still goes on to FitWorldRect and its exception.
  if (rect.xMax - rect.xMin == 0 || rect.yMax - rect.yMin == 0)
    return;
  const Pixel2WorldConv saved = m_Conv;
  FitWorldRect(rect, 0, client, m_Conv);
  const PixelRect mapPixels = WorldRectToPixelRect(map, m_Conv);
  if (mapPixels.Width() < 1 || mapPixels.Height() < 1)
    m_Conv = saved;
  UpdateScrollBars(map, client);
}

void GvLayerViewGeometry::ZoomToPixelRect(int left, int top, int right, int bottom, const WorldRect& map,
                                          const PixelRect& client)
{
  // Ordering the corners first keeps the world rectangle from being inverted, which
  // ZoomToWorldRect would answer with an exception.
  if (left > right)
    std::swap(left, right);
  if (top > bottom)
    std::swap(top, bottom);
  if (left == right || top == bottom)
    return;
  const WorldRect rect{m_Conv.PixelToWorldX(left), m_Conv.PixelToWorldY(top), m_Conv.PixelToWorldX(right),
                       m_Conv.PixelToWorldY(bottom)};
  ZoomToWorldRect(rect, map, client);
}

void GvLayerViewGeometry::CenterOn(double x, double y, const WorldRect& map, const PixelRect& client)
{
  const int centreX = (client.left + client.right) / 2;
  const int centreY = (client.top + client.bottom) / 2;
  // Shifts by the difference between the wanted point and the one now at the centre. If x is 500
  // and the centre shows 480, the view moves 20 to the right.
  Offset(x - m_Conv.PixelToWorldX(centreX), y - m_Conv.PixelToWorldY(centreY));
  Clamp(map, client);
  UpdateScrollBars(map, client);
}

void GvLayerViewGeometry::Pan(int dx, int dy, const WorldRect& map, const PixelRect& client)
{
  // The y sign is turned because world y grows upward and pixel y downward. Dragging the mouse 10
  // pixels down gives dy -10, and the view moves up by 10 pixels' worth, so the map follows the
  // mouse.
  Offset(dx * m_Conv.pixelToWorldX, -dy * m_Conv.pixelToWorldY);
  Clamp(map, client);
  UpdateScrollBars(map, client);
}

bool GvLayerViewGeometry::Resize(int width, int height, const WorldRect& map)
{
  if (!IsComplete() || width <= 10 || height <= 10)
    return false;
  const PixelRect client{0, 0, width, height};
  SetPixelRectKeepScale(m_Conv, client);
  Clamp(map, client);
  UpdateScrollBars(map, client);
  return true;
}

void GvLayerViewGeometry::Scroll(bool horizontal, GvScrollCode code, int trackPosition, const WorldRect& map,
                                 const PixelRect& client)
{
  const GvScrollBar& bar = horizontal ? m_Horizontal : m_Vertical;
  if (code == GvScrollCode::END_SCROLL || !bar.shown)
    return;
  // The largest position that still shows a full page. With range 1000 and page 400 it is 600; a
  // line then moves 40 and a page 360.
  const int last = std::max(0, bar.range - bar.page);
  int position = bar.position;
  switch (code)
  {
  case GvScrollCode::LINE_UP:
    position = std::max(0, position - RoundStep(bar.page * 0.1));
    break;
  case GvScrollCode::LINE_DOWN:
    position = std::min(last, position + RoundStep(bar.page * 0.1));
    break;
  case GvScrollCode::PAGE_UP:
    position = std::max(0, position - RoundStep(bar.page * 0.9));
    break;
  case GvScrollCode::PAGE_DOWN:
    position = std::min(last, position + RoundStep(bar.page * 0.9));
    break;
  default:
    position = std::max(0, std::min(last, trackPosition));
    break;
  }
  // The bar itself is not written here: the world rectangle moves by the change in position, and
  // UpdateScrollBars derives the new position from it. Vertically the difference is reversed,
  // since scrolling down lowers world y.
  if (horizontal)
    Offset((position - bar.position) * m_Conv.pixelToWorldX, 0);
  else
    Offset(0, (bar.position - position) * m_Conv.pixelToWorldY);
  UpdateScrollBars(map, client);
}

void GvLayerViewGeometry::Clamp(const WorldRect& map, const PixelRect& client)
{
  const double left = m_Conv.PixelToWorldX(0);
  if (left < map.xMin)
    Offset(map.xMin - left, 0);
  const double top = m_Conv.PixelToWorldY(0);
  if (top > map.yMax)
    Offset(0, map.yMax - top);

  // Read again because the shifts above may have moved the view.
  const double leftNow = m_Conv.PixelToWorldX(0);
  const double right = m_Conv.PixelToWorldX(client.right);
  // Moves left by the smaller of the map hidden on the left and the blank on the right, so no new
  // blank opens on the left. With a map of 0 to 100, a view of 30 to 110 becomes 20 to 100, and
  // one of 5 to 120 becomes 0 to 115.
  if (map.xMin < leftNow && right > map.xMax)
    Offset(-std::min(leftNow - map.xMin, right - map.xMax), 0);
  const double topNow = m_Conv.PixelToWorldY(0);
  const double bottom = m_Conv.PixelToWorldY(client.bottom);
  if (map.yMax > topNow && bottom < map.yMin)
    Offset(0, std::min(map.yMax - topNow, map.yMin - bottom));
}

void GvLayerViewGeometry::UpdateScrollBars(const WorldRect& map, const PixelRect& client)
{
  const PixelRect mapPixels = WorldRectToPixelRect(map, m_Conv);
  PixelRect area = client;
  PixelRect total = Union(area, mapPixels);

  // A bar that comes takes room from the other direction, which may then
  // need its bar too: horizontal, vertical, horizontal again.
  bool horizontal = m_Horizontal.shown;
  bool vertical = m_Vertical.shown;
  const auto settleHorizontal = [&] {
    // The total includes the client area itself, so a bar is needed exactly when the map reaches
    // past the area on either side. The area changes only when the need differs from the present
    // state, because the client rectangle already allows for a shown bar.
    const bool needed = total.Width() > area.Width();
    if (needed != horizontal)
      area.bottom += needed ? -m_HorizontalBarHeight : m_HorizontalBarHeight;
    horizontal = needed;
    total = Union(area, mapPixels);
  };
  settleHorizontal();
  const bool neededVertical = total.Height() > area.Height();
  if (neededVertical != vertical)
    area.right += neededVertical ? -m_VerticalBarWidth : m_VerticalBarWidth;
  vertical = neededVertical;
  total = Union(area, mapPixels);
  // The vertical bar may have changed the width. A map 395 pixels wide and 500 high at the origin
  // fits the width of a 400 by 300 client, but a 17 pixel vertical bar leaves 383, and now the
  // horizontal bar is needed too.
  settleHorizontal();

  m_Horizontal.shown = horizontal;
  m_Vertical.shown = vertical;
  // Only a shown bar gets new settings. Its position is how far the total starts before the area:
  // a map beginning at pixel -50 gives 50.
  if (horizontal)
    m_Horizontal = GvScrollBar{true, total.Width(), area.Width(), area.left - total.left};
  if (vertical)
    m_Vertical = GvScrollBar{true, total.Height(), area.Height(), area.top - total.top};
}

WorldRect GvLayerViewGeometry::GetVisibleWorldRect() const
{
  if (!IsComplete())
    return WorldRect{};
  return m_Conv.worldRect;
}

WorldRect GvLayerViewGeometry::GetVisibleMapRect(const WorldRect& map) const
{
  if (!IsComplete())
    return WorldRect{};
  return IntersectWorldRects(m_Conv.worldRect, map);
}

/*
 * Turns a client area into pixel rectangles and converts between stop positions (0 to 1) and
 * columns of G. Layout alone writes the rectangles; hit tests, ticks and drags all measure from
 * the gradient rectangle, so it has to run first and again after a resize. A drag passes the two
 * columns from DragLimits on to DragPosition.
 */
#include "viewer/gradienteditorgeometry.h"

#include "viewer/colorgradient.h"

#include <cmath>
#include <cstdlib>

namespace
{
bool InBox(int x, int y, int left, int top, int right, int bottom)
{
  return x >= left && x < right && y >= top && y < bottom;
}
} // namespace

void GvGradientEditorGeometry::Layout(int clientWidth, int clientHeight, int textWidth, int textHeight)
{
  m_Inner = {4, 4, clientWidth - 4, clientHeight - 4};
  const int cw = textWidth + 4;
  const int ch = textHeight + 4;
  const PixelRect& r = m_Inner;
  m_ColourButton = {r.right - cw, r.top + ch, r.right, r.top + ch + 25};
  m_CaptionRow = {r.left + 5, r.top, r.right - cw - 5, r.top + ch};
  // The 20 pixels kept free below G hold the marker boxes, which end at G's bottom + 20.
  m_Gradient = {r.left + 5, r.top + ch, r.right - cw - 5, r.bottom - 20};
}

int GvGradientEditorGeometry::StopMarkerX(double position) const
{
  // Position 1 falls on G's last column, hence Width() - 1; adding 0.5 rounds to the nearest
  // column.
  return m_Gradient.left + static_cast<int>(std::trunc((Width() - 1) * position + 0.5));
}

std::vector<int> GvGradientEditorGeometry::TickColumns(int ticks) const
{
  std::vector<int> columns;
  if (ticks < 2)
    return columns;
  for (int i = 0; i < ticks; ++i)
  {
    // The double keeps a product of many classes and columns from overflowing int. Columns never
    // decrease, so comparing with the last one finds every duplicate.
    const int x = m_Gradient.left + static_cast<int>(std::trunc(double(i) * (Width() - 1) / (ticks - 1) + 0.5));
    // A million classes fall on a few hundred columns.
    if (columns.empty() || columns.back() != x)
      columns.push_back(x);
  }
  return columns;
}

int GvGradientEditorGeometry::MarkerAt(int x, int y, const GvColorGradient& gradient) const
{
  const PixelRect& g = m_Gradient;
  // Start and end come first, so they win where a stop's box overlaps theirs.
  if (InBox(x, y, g.left - 3, g.bottom + 5, g.left + 7, g.bottom + 20))
    return ITEM_START;
  if (InBox(x, y, g.right - 6, g.bottom + 5, g.right + 4, g.bottom + 20))
    return ITEM_END;
  const auto& stops = gradient.GetStops();
  for (std::size_t i = 0; i < stops.size(); ++i)
  {
    const int sx = StopMarkerX(stops[i].position);
    if (InBox(x, y, sx - 4, g.bottom + 10, sx + 6, g.bottom + 20))
      return static_cast<int>(i);
  }
  return ITEM_NONE;
}

bool GvGradientEditorGeometry::InGradient(int x, int y) const
{
  return InBox(x, y, m_Gradient.left, m_Gradient.top, m_Gradient.right, m_Gradient.bottom);
}

bool GvGradientEditorGeometry::NewStopPosition(int x, const GvColorGradient& gradient, double& position) const
{
  const int offset = x - m_Gradient.left;
  std::vector<int> taken = {0, Width() - 1};
  for (const GvGradientStop& stop : gradient.GetStops())
    taken.push_back(StopMarkerX(stop.position) - m_Gradient.left);
  for (int column : taken)
    if (std::abs(column - offset) < 10)
      return false;
  const double t = static_cast<double>(offset) / (Width() - 1);
  // Columns beyond G pass the distance test but end here: offset 120 at width 101 gives 1.2.
  if (!(t > 0 && t < 1))
    return false;
  position = t;
  return true;
}

void GvGradientEditorGeometry::DragLimits(int stop, const GvColorGradient& gradient, int& lower, int& upper) const
{
  const auto& stops = gradient.GetStops();
  const int n = static_cast<int>(stops.size());
  // +6 and -4 are the facing edges of the neighbours' hit boxes.
  lower = stop > 0 && stop - 1 < n ? StopMarkerX(stops[stop - 1].position) + 6 : m_Gradient.left + 7;
  upper = stop + 1 < n ? StopMarkerX(stops[stop + 1].position) - 4 : m_Gradient.right - 6;
}

double GvGradientEditorGeometry::DragPosition(int x, int lower, int upper, int ticks) const
{
  if (x < lower + 5)
    x = lower + 5;
  else if (x > upper - 5)
    x = upper - 5;
  const double span = Width() - 1;
  const double e = (x - m_Gradient.left) / span;
  if (ticks < 2)
    return e;
  // At width 101 with 5 ticks, offset 27 gives 0.27 and snaps to 0.25; offset 29 stays 0.29.
  const double f = std::trunc(e * (ticks - 1) + 0.5) / (ticks - 1);
  return std::fabs(e - f) < 3 / span ? f : e;
}

bool GvGradientEditorGeometry::CursorOnStop(int x, int y, const GvColorGradient& gradient) const
{
  for (const GvGradientStop& stop : gradient.GetStops())
  {
    // Can differ from StopMarkerX by a column: width 101, position 0.256 gives 25 here, 26 there.
    const int sx = m_Gradient.left + static_cast<int>(std::trunc(Width() * stop.position));
    if (InBox(x, y, sx - 4, m_Gradient.bottom + 10, sx + 6, m_Gradient.bottom + 20))
      return true;
  }
  return false;
}

/*
 * Hit-tests and scales pixel rectangles, tracks the highlighted one and divides the clock's area.
 * The MoveTo that takes a point finds the first match, then hands its rectangle, or an empty one,
 * to the other MoveTo, which compares it with m_Rect and answers what to redraw.
 */
#include "framework/services/systemdiagram.h"

namespace ArdentaLib
{

int ScaledLength(int length, double factor)
{
  return static_cast<int>(length * factor);
}

DiagramRect ScaleRect(const DiagramRect& rect, double factor)
{
  return {ScaledLength(rect.left, factor), ScaledLength(rect.top, factor), ScaledLength(rect.right, factor),
          ScaledLength(rect.bottom, factor)};
}

int FirstRectAt(const std::vector<DiagramRect>& rects, int x, int y)
{
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (rects[i].Contains(x, y))
      return static_cast<int>(i);
  return -1;
}

std::vector<int> RectsAt(const std::vector<DiagramRect>& rects, int x, int y)
{
  std::vector<int> hits;
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (rects[i].Contains(x, y))
      hits.push_back(static_cast<int>(i));
  return hits;
}

std::vector<DiagramRect> DiagramHighlight::MoveTo(const DiagramRect& rect)
{
  // Empty rectangles become the all-zero one, so moving from none to {5, 5, 5, 9} compares equal
  // and asks for no redraw.
  const DiagramRect next = rect.IsEmpty() ? DiagramRect() : rect;
  std::vector<DiagramRect> redraw;
  if (next == m_Rect)
    return redraw;
  if (!m_Rect.IsEmpty())
    redraw.push_back(m_Rect);
  if (!next.IsEmpty())
    redraw.push_back(next);
  m_Rect = next;
  return redraw;
}

std::vector<DiagramRect> DiagramHighlight::MoveTo(const std::vector<DiagramRect>& rects, int x, int y)
{
  m_Index = FirstRectAt(rects, x, y);
  return MoveTo(m_Index < 0 ? DiagramRect() : rects[m_Index]);
}

SimulationClockLayout LayOutSimulationClock(int width, int height)
{
  // Integer halves: height 25 gives half 12, the icon at 4 and the text from column 24.
  const int half = height / 2;
  SimulationClockLayout layout;
  layout.iconX = half - 8;
  layout.iconY = half - 8;
  layout.text = {2 * half, 0, width, height};
  return layout;
}

} // namespace ArdentaLib

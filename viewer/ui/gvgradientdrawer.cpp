/*
 * Paints a gradient by splitting it into segments and filling each with one-pixel columns of
 * stepped colours.
 */
#include "viewer/ui/gvgradientdrawer.h"

#include "viewer/colorgradient.h"

#include <wx/dc.h>

void GvGradientDrawer::Draw(const wxRect& rect, wxDC& dc, const GvColorGradient& gradient) const
{
  for (const GvGradientSegment& segment : GradientSegments(rect.x, rect.width, gradient))
    DrawSegment(wxRect(segment.left, rect.y, segment.right - segment.left, rect.height), dc, segment.leftColour,
                segment.rightColour);
}

void GvGradientDrawer::DrawSegment(const wxRect& rect, wxDC& dc, COLORREF left, COLORREF right) const
{
  // A segment 12 wide and 20 high at x = 10 gets 10 strips, in columns 11 to 20, each 18 high. A
  // segment too small for the margin paints nothing.
  const int strips = GradientStripCount(rect.width);
  const int height = rect.height - 2;
  if (strips <= 0 || height <= 0)
    return;
  const wxPen oldPen = dc.GetPen();
  const wxBrush oldBrush = dc.GetBrush();
  // Without a pen the rectangle is pure fill; an outline would cover a strip one pixel wide.
  dc.SetPen(*wxTRANSPARENT_PEN);
  for (int i = 0; i < strips; ++i)
  {
    const COLORREF colour = GradientStripColor(i, rect.width, left, right);
    dc.SetBrush(wxBrush(wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour))));
    dc.DrawRectangle(rect.x + i + 1, rect.y + 1, 1, height);
  }
  // The caller's pen and brush are put back, as it may go on drawing with them.
  dc.SetPen(oldPen);
  dc.SetBrush(oldBrush);
}

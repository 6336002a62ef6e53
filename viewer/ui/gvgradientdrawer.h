#pragma once
// Paints a colour gradient as one-pixel vertical strips
// (viewer/colorgradient.h says which strips in which colours).

#include "framework/maps/colourref.h"

#include <wx/defs.h>

class WXDLLIMPEXP_FWD_CORE wxDC;
class WXDLLIMPEXP_FWD_CORE wxRect;
class GvColorGradient;

class GvGradientDrawer
{
public:
  virtual ~GvGradientDrawer() = default;

  // The gradient over rect, segment by segment, each the full height.
  void Draw(const wxRect& rect, wxDC& dc, const GvColorGradient& gradient) const;
  // One segment from the left to the right colour: width - 2 strips, leaving
  // a one-pixel margin at the top, the bottom, the left and the last column.
  void DrawSegment(const wxRect& rect, wxDC& dc, COLORREF left, COLORREF right) const;
};

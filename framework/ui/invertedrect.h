#pragma once
// Inverting a rectangle of what a window shows. The toolkit's inverting
// logical function does not work on every drawing back end (cairo ignores
// it), so a window that highlights a rectangle by inversion first draws its
// picture into a bitmap and then draws over it a copy of that rectangle
// whose colours are inverted beforehand.

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

class WXDLLIMPEXP_FWD_CORE wxDC;

namespace ArdentaLib
{
namespace UI
{

// The part of the picture inside rect (clipped to the picture), every
// channel c written as 255 - c; an invalid bitmap when nothing is left.
wxBitmap InvertedCopy(const wxBitmap& picture, const wxRect& rect);

// Draws the inverted copy of the picture's rectangle at the same place on
// dc, whose coordinates are the picture's; nothing for an empty rectangle.
void DrawInvertedRect(wxDC& dc, const wxBitmap& picture, const wxRect& rect);

} // namespace UI
} // namespace ArdentaLib

/*
 * Translates a stored pen style number into a wxPen, starting from a solid pen and changing only
 * its style.
 */
#include "framework/ui/penstyle.h"

namespace ArdentaLib
{
namespace UI
{

wxPen MakeStoredStylePen(int storedStyle, int width, const wxColour& colour)
{
  wxPen pen(colour, width, wxPENSTYLE_SOLID);
  // Round caps would stretch each dash into the gaps and close them on wide pens.
  pen.SetCap(wxCAP_BUTT);
  switch (storedStyle)
  {
  case PEN_STYLE_DASH:
    pen.SetStyle(wxPENSTYLE_LONG_DASH);
    break;
  case PEN_STYLE_DOT:
    pen.SetStyle(wxPENSTYLE_DOT);
    break;
  case PEN_STYLE_DASHDOT:
    pen.SetStyle(wxPENSTYLE_DOT_DASH);
    break;
  case PEN_STYLE_DASHDOTDOT:
  {
    // wx has no dash-dot-dot style; the dash lengths are in pen widths.
    static wxDash dashes[] = {6, 2, 1, 2, 1, 2};
    pen.SetStyle(wxPENSTYLE_USER_DASH);
    // wxPen keeps the pointer, not a copy, so the array is static to outlive the returned pen.
    pen.SetDashes(static_cast<int>(sizeof dashes / sizeof dashes[0]), dashes);
    break;
  }
  case PEN_STYLE_NULL:
    pen.SetStyle(wxPENSTYLE_TRANSPARENT);
    break;
  // Solid and inside-frame styles also end here.
  default:
    break;
  }
  return pen;
}

} // namespace UI
} // namespace ArdentaLib

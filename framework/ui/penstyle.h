#pragma once
// Pen styles as the stored formats keep them (the classic Windows pen-style
// numbers) and the wx pens that draw them.

#include <wx/pen.h>

namespace ArdentaLib
{
namespace UI
{

enum StoredPenStyle
{
  PEN_STYLE_SOLID = 0,
  PEN_STYLE_DASH = 1,
  PEN_STYLE_DOT = 2,
  PEN_STYLE_DASHDOT = 3,
  PEN_STYLE_DASHDOTDOT = 4,
  PEN_STYLE_NULL = 5,
  PEN_STYLE_INSIDEFRAME = 6,
};

// A pen of the stored style; an unknown style draws solid.
wxPen MakeStoredStylePen(int storedStyle, int width, const wxColour& colour);

} // namespace UI
} // namespace ArdentaLib

#include "framework/ui/controldrawer.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

namespace ArdentaLib
{
namespace UI
{
namespace Util
{

namespace
{
bool NativeRendererIsThemed()
{
  return &wxRendererNative::Get() != &wxRendererNative::GetGeneric();
}

// The theme renderer, with drawing kept inside rect: GTK draws a button's
// margins and focus outline around the rectangle it is given.
struct ThemedIn
{
  ThemedIn(wxDC& dc, const wxRect& rect) : clipper(dc, rect) {}
  wxRendererNative* operator->() { return &wxRendererNative::Get(); }
  wxDCClipper clipper;
};

wxColour Sys(wxSystemColour index)
{
  return wxSystemSettings::GetColour(index);
}

// One-pixel frame: top and left in one colour, bottom and right in another.
void Frame(wxDC& dc, const wxRect& r, const wxColour& topLeft, const wxColour& bottomRight)
{
  dc.SetPen(wxPen(topLeft));
  dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetLeft(), r.GetTop());
  dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
  dc.SetPen(wxPen(bottomRight));
  dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
  dc.DrawLine(r.GetRight(), r.GetBottom(), r.GetLeft(), r.GetBottom());
}

// A classic 3D button face: raised, or sunken when pushed.
void ClassicButtonFace(wxDC& dc, const wxRect& rect, bool pushed)
{
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(Sys(wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(rect);
  if (rect.width < 2 || rect.height < 2)
    return;
  const wxRect inner = wxRect(rect).Deflate(1);
  if (pushed)
  {
    Frame(dc, rect, Sys(wxSYS_COLOUR_3DDKSHADOW), Sys(wxSYS_COLOUR_3DHIGHLIGHT));
    if (inner.width > 0 && inner.height > 0)
      Frame(dc, inner, Sys(wxSYS_COLOUR_3DSHADOW), Sys(wxSYS_COLOUR_3DLIGHT));
  }
  else
  {
    Frame(dc, rect, Sys(wxSYS_COLOUR_3DLIGHT), Sys(wxSYS_COLOUR_3DDKSHADOW));
    if (inner.width > 0 && inner.height > 0)
      Frame(dc, inner, Sys(wxSYS_COLOUR_3DHIGHLIGHT), Sys(wxSYS_COLOUR_3DSHADOW));
  }
}

// A classic radio button: a sunken circle, white (face-coloured when
// inactive), with a dot when checked.
void ClassicRadio(wxDC& dc, const wxRect& rect, bool checked, bool inactive)
{
  const int size = std::min(rect.width, rect.height);
  if (size <= 0)
    return;
  const wxRect box(rect.x + (rect.width - size) / 2, rect.y + (rect.height - size) / 2, size, size);
  const wxPoint centre(box.x + size / 2, box.y + size / 2);
  const int radius = (size - 1) / 2;
  dc.SetPen(wxPen(Sys(wxSYS_COLOUR_3DSHADOW)));
  dc.SetBrush(wxBrush(inactive ? Sys(wxSYS_COLOUR_BTNFACE) : Sys(wxSYS_COLOUR_WINDOW)));
  dc.DrawCircle(centre, radius);
  if (checked && radius >= 3)
  {
    const wxColour dot = inactive ? Sys(wxSYS_COLOUR_GRAYTEXT) : Sys(wxSYS_COLOUR_WINDOWTEXT);
    dc.SetPen(wxPen(dot));
    dc.SetBrush(wxBrush(dot));
    dc.DrawCircle(centre, std::max(1, radius / 3));
  }
}

// The classic drop-down button of a combo box: a raised face with a
// downward arrow.
void ClassicComboButton(wxDC& dc, const wxRect& rect)
{
  ClassicButtonFace(dc, rect, false);
  const int half = std::max(1, std::min(rect.width, rect.height) / 4);
  const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
  const wxPoint arrow[] = {{centre.x - half, centre.y - half / 2},
                           {centre.x + half, centre.y - half / 2},
                           {centre.x, centre.y + half / 2 + 1}};
  dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNTEXT)));
  dc.SetBrush(wxBrush(Sys(wxSYS_COLOUR_BTNTEXT)));
  dc.DrawPolygon(3, arrow);
}
} // namespace

CControlDrawer::CControlDrawer(int drawMode) : CControlDrawer(drawMode, NativeRendererIsThemed()) {}

CControlDrawer::CControlDrawer(int drawMode, bool themeAvailable)
    : m_DrawMode(drawMode),
      m_ThemeActive(themeAvailable && NativeRendererIsThemed())
{
}

void CControlDrawer::DrawButtonDefault(wxWindow* window, wxDC& dc, const wxRect& rect) const
{
  if (DrawsThemed())
    ThemedIn(dc, rect)->DrawPushButton(window, dc, rect, 0);
  else
    ClassicButtonFace(dc, rect, false);
}

void CControlDrawer::DrawButtonPushed(wxWindow* window, wxDC& dc, const wxRect& rect) const
{
  if (DrawsThemed())
    ThemedIn(dc, rect)->DrawPushButton(window, dc, rect, wxCONTROL_PRESSED);
  else
    ClassicButtonFace(dc, rect, true);
}

void CControlDrawer::DrawButtonDisabled(wxWindow* window, wxDC& dc, const wxRect& rect) const
{
  // A classic push button without a caption looks the same when inactive.
  if (DrawsThemed())
    ThemedIn(dc, rect)->DrawPushButton(window, dc, rect, wxCONTROL_DISABLED);
  else
    ClassicButtonFace(dc, rect, false);
}

void CControlDrawer::DrawRadioButtonDefault(wxWindow* window, wxDC& dc, const wxRect& rect) const
{
  if (DrawsThemed())
    ThemedIn(dc, rect)->DrawRadioBitmap(window, dc, rect, 0);
  else
    ClassicRadio(dc, rect, false, false);
}

void CControlDrawer::DrawRadioButtonSelected(wxWindow* window, wxDC& dc, const wxRect& rect) const
{
  if (DrawsThemed())
    ThemedIn(dc, rect)->DrawRadioBitmap(window, dc, rect, wxCONTROL_CHECKED);
  else
    ClassicRadio(dc, rect, true, false);
}

void CControlDrawer::DrawRadioButtonDisabled(wxWindow* window, wxDC& dc, const wxRect& rect) const
{
  // The themed form is checked and disabled; the classic one only greyed.
  if (DrawsThemed())
    ThemedIn(dc, rect)->DrawRadioBitmap(window, dc, rect, wxCONTROL_CHECKED | wxCONTROL_DISABLED);
  else
    ClassicRadio(dc, rect, false, true);
}

void CControlDrawer::DrawScrollComboboxDefault(wxWindow* window, wxDC& dc, const wxRect& rect) const
{
  if (DrawsThemed())
    ThemedIn(dc, rect)->DrawComboBoxDropButton(window, dc, rect, 0);
  else
    ClassicComboButton(dc, rect);
}

} // namespace Util
} // namespace UI
} // namespace ArdentaLib

#include "viewer/ui/gvtitletip.h"

#include "viewer/titletipplacement.h"

#include <wx/arrstr.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

namespace
{
constexpr int kBorder = 3;

wxArrayString Lines(const std::string& text)
{
  return wxSplit(wxString::FromUTF8(text), '\n', '\0');
}

// The height of one line; an empty line is as high as any other.
int LineHeight(wxDC& dc, const wxString& line)
{
  return dc.GetTextExtent(line.empty() ? wxString("M") : line).GetHeight();
}
} // namespace

bool GvTitleTip::Create(wxWindow* parent)
{
  if (!wxPopupWindow::Create(parent, wxBORDER_SIMPLE))
    return false;
  m_Parent = parent;
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
  SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  font.SetPointSize(8);
  SetFont(font);
  Bind(wxEVT_PAINT, &GvTitleTip::OnPaint, this);
  return true;
}

void GvTitleTip::Show(const std::string& text, int x, int y)
{
  m_Text = text;
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  int width = 0;
  int height = 0;
  for (const wxString& line : Lines(text))
  {
    width = std::max(width, dc.GetTextExtent(line).GetWidth());
    height += LineHeight(dc, line);
  }

  // The parent's client area on the screen; the whole screen without one.
  PixelRect area{0, 0, wxSystemSettings::GetMetric(wxSYS_SCREEN_X), wxSystemSettings::GetMetric(wxSYS_SCREEN_Y)};
  if (m_Parent)
  {
    const wxPoint origin = m_Parent->ClientToScreen(wxPoint(0, 0));
    const wxSize size = m_Parent->GetClientSize();
    area = PixelRect{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
  }
  const PixelRect tip = PlaceTitleTip(width, height, x, y, area);
  SetSize(tip.left, tip.top, tip.Width(), tip.Height());
  wxPopupWindow::Show();
  Refresh();
}

void GvTitleTip::OnPaint(wxPaintEvent&)
{
  wxPaintDC dc(this);
  dc.SetFont(GetFont());
  dc.SetTextForeground(GetForegroundColour());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // The text lies 3 pixels inside the window's edge, which the border
  // shares with the client area.
  const wxPoint inset = ClientToScreen(wxPoint(0, 0)) - GetScreenPosition();
  int y = kBorder - inset.y;
  for (const wxString& line : Lines(m_Text))
  {
    dc.DrawText(line, kBorder - inset.x, y);
    y += LineHeight(dc, line);
  }
}

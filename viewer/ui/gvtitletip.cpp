#include "viewer/ui/gvtitletip.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/arrstr.h>

namespace
{
constexpr int kBorder = 3;
} // namespace

bool GvTitleTip::Create(wxWindow* parent)
{
  if (!wxPopupWindow::Create(parent, wxBORDER_SIMPLE))
    return false;
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
  SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  Bind(wxEVT_PAINT, &GvTitleTip::OnPaint, this);
  return true;
}

void GvTitleTip::Show(const std::string& text, int x, int y)
{
  m_Text = text;
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  wxCoord width = 0;
  wxCoord height = 0;
  dc.GetMultiLineTextExtent(wxString::FromUTF8(text), &width, &height);
  SetSize(x - kBorder, y - kBorder, width + 2 * kBorder, height + 2 * kBorder);
  wxPopupWindow::Show();
  Refresh();
}

void GvTitleTip::OnPaint(wxPaintEvent&)
{
  wxPaintDC dc(this);
  dc.SetFont(GetFont());
  dc.SetTextForeground(GetForegroundColour());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  int y = kBorder - 1;
  for (const wxString& line : wxSplit(wxString::FromUTF8(m_Text), '\n', '\0'))
  {
    dc.DrawText(line, kBorder - 1, y);
    y += dc.GetTextExtent(line.empty() ? wxString("M") : line).GetHeight();
  }
}

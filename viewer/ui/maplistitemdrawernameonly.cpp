/*
 * A static object hooks the name-only row into GvLayer's drawer factory when this library loads
 * and unhooks it on unload; the rows then paint straight onto the list's DC.
 */
#include "viewer/ui/maplistitemdrawernameonly.h"

#include <wx/dc.h>
#include <wx/settings.h>

namespace
{
// Every layer made while this library is loaded gets the name-only row.
struct Installer
{
  Installer()
  {
    GvLayer::SetListItemDrawerFactory(
      [](GvLayer& layer) { return std::make_unique<GvLayer::GvMapListItemDrawerNameOnly>(layer); });
  }
  // The factory's lambda is code of this library, so it must not stay installed once the library
  // is gone.
  ~Installer() { GvLayer::SetListItemDrawerFactory(nullptr); }
} kInstaller;
} // namespace

void GvLayer::GvMapListItemDrawerNameOnly::Draw(const GvOwnerDrawItem& item)
{
  wxDC& dc = *item.dc;
  const wxFont oldFont = dc.GetFont();
  const wxColour oldText = dc.GetTextForeground();
  const wxColour oldBackground = dc.GetTextBackground();
  const wxBrush oldBrush = dc.GetBrush();
  const wxPen oldPen = dc.GetPen();
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));

  // Right and bottom are exclusive, so plain differences give the size: left 10 and right 110 make
  // a row 100 pixels wide, ending at pixel 109.
  const wxRect row(item.left, item.top, item.right - item.left, item.bottom - item.top);
  const wxString name = wxString::FromUTF8(m_Layer.GetProperty("mapname"));
  dc.SetPen(*wxTRANSPARENT_PEN);
  if (item.selected)
  {
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    dc.SetTextBackground(highlight);
    dc.SetBrush(wxBrush(highlight));
    dc.DrawRectangle(row);
    // The focus rectangle: dotted, just inside the row.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // With the brush now transparent, this second rectangle draws its outline alone and leaves the
    // highlight fill in place.
    dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(row);
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(name, item.left + 4, item.top + 4);
  }
  else
  {
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(row);
    dc.DrawText(name, item.left + 4, item.top + 6);
  }

  dc.SetTextForeground(oldText);
  dc.SetTextBackground(oldBackground);
  dc.SetBrush(oldBrush);
  dc.SetPen(oldPen);
  dc.SetFont(oldFont);
}

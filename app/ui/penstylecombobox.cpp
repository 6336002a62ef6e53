/*
 * Paints the entries of the pen-style box. The drop-down's callback only translates its flags and
 * hands over to DrawStyleItem, which does the drawing and can also be called directly with a
 * device context.
 */
#include "app/ui/penstylecombobox.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include "framework/ui/penstyle.h"

CPenStyleComboBox::CPenStyleComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : GvPenStyleComboBox(parent, id, pos, size)
{
}

void CPenStyleComboBox::DrawStyleItem(wxDC& dc, const wxRect& rect, int item, bool selected) const
{
  const wxColour background = selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : *wxWHITE;
  dc.SetBrush(wxBrush(background));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(rect);
  // The background is already painted, so an empty selection leaves a clean field. The check must
  // precede the cast below, which would turn -1 into a huge index.
  if (item == wxNOT_FOUND)
    return;
  const int penStyle = GetPenStyle(static_cast<unsigned>(item));
  if (penStyle < 0)
    return;
  dc.SetPen(ArdentaLib::UI::MakeStoredStylePen(penStyle, 1, selected ? *wxWHITE : *wxBLACK));
  // The middle of the item: for y 30 and height 15, integer division gives 30 + 7 = 37.
  const int y = rect.y + rect.height / 2;
  dc.DrawLine(rect.x, y, rect.x + rect.width, y);
}

void CPenStyleComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
  DrawStyleItem(dc, rect, item, (flags & wxODCB_PAINTING_SELECTED) != 0);
}

wxCoord CPenStyleComboBox::OnMeasureItem(size_t) const
{
  return kItemHeight;
}

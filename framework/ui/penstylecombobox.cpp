/*
 * Keeps a pen style number in each item's client data and draws the item as a sample line in that
 * style, so the item's text is not painted. OnDrawItem goes through DrawPenStyleItem, which reads
 * the number back with GetPenStyle.
 */
#include "framework/ui/penstylecombobox.h"

#include "framework/ui/penstyle.h"

#include <wx/dc.h>

#include <cstdint>

wxIMPLEMENT_DYNAMIC_CLASS(GvPenStyleComboBox, wxOwnerDrawnComboBox);

namespace
{
// The pointer holds the number itself: nothing is allocated or freed, and it must not be
// dereferenced. Going through intptr_t keeps the sign, so -1 comes back as -1.
void* AsData(int penStyle)
{
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(penStyle));
}
} // namespace

GvPenStyleComboBox::GvPenStyleComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style)
{
  Create(parent, id, pos, size, style);
}

bool GvPenStyleComboBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
  return wxOwnerDrawnComboBox::Create(parent, id, wxEmptyString, pos, size, 0, nullptr, style);
}

int GvPenStyleComboBox::AppendPenStyle(const wxString& text, int penStyle)
{
  return Append(text, AsData(penStyle));
}

int GvPenStyleComboBox::GetPenStyle(unsigned n) const
{
  if (n >= GetCount())
    return -1;
  return static_cast<int>(reinterpret_cast<std::intptr_t>(GetClientData(n)));
}

void GvPenStyleComboBox::SetPenStyle(unsigned n, int penStyle)
{
  if (n < GetCount())
    SetClientData(n, AsData(penStyle));
}

void GvPenStyleComboBox::DrawPenStyleItem(wxDC& dc, const wxRect& rect, int item) const
{
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.SetPen(*wxTRANSPARENT_PEN);
  // White is painted before the early returns, so that an empty item also clears what stood there.
  dc.DrawRectangle(rect);
  if (item == wxNOT_FOUND)
    return;
  const int penStyle = GetPenStyle(static_cast<unsigned>(item));
  if (penStyle < 0)
    return;
  dc.SetPen(ArdentaLib::UI::MakeStoredStylePen(penStyle, 2, *wxBLACK));
  const int y = rect.y + rect.height / 2;
  // The line stops 4 pixels short of both sides: a rect at x 0 with width 100 gives a line from 4
  // to 96.
  dc.DrawLine(rect.x + 4, y, rect.x + rect.width - 4, y);
}

void GvPenStyleComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int /*flags*/) const
{
  DrawPenStyleItem(dc, rect, item);
}

void GvPenStyleComboBox::OnDrawBackground(wxDC& /*dc*/, const wxRect& /*rect*/, int /*item*/, int /*flags*/) const
{
  // OnDrawItem paints the whole item white; no selection highlight, so the
  // line stays visible.
}

wxCoord GvPenStyleComboBox::OnMeasureItem(size_t /*item*/) const
{
  return 16;
}

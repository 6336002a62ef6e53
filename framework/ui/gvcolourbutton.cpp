/*
 * Draws a button with the current colour and opens a popup holding a grid of palette colours, with
 * optional entries above and below it. The popup takes its layout from the button once and uses
 * the same rectangles for painting, hovering and clicking. A click becomes an entry number that
 * goes back to the button, where each choice ends in Choose, which stores the colour and sends
 * wxEVT_BUTTON. m_DropDown links the two windows: it is set while the popup is open and blocks a
 * second one.
 */
#include "framework/ui/gvcolourbutton.h"

#include "framework/ui/gvcolourchooser.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

namespace
{
constexpr int kMargin = 4;
constexpr int kCell = 18;
constexpr int kSwatch = 14;
constexpr int kEntryHeight = 22;
constexpr int kGap = 4;

// The twenty colours of the classic system palette.
const std::vector<COLORREF>& SystemPalette()
{
  static const std::vector<COLORREF> colours = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
  };
  return colours;
}

wxColour ToColour(COLORREF colour)
{
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// A colour box with a dark frame; a box without colour is the frame alone.
void DrawSwatch(wxDC& dc, const wxRect& rect, COLORREF colour, bool enabled)
{
  // A disabled box loses its fill as well, so it looks like one without colour but with a grey
  // frame.
  dc.SetPen(wxPen(wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT)));
  if (colour == GvColourButton::kNoColour || !enabled)
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
  else
    dc.SetBrush(wxBrush(ToColour(colour)));
  dc.DrawRectangle(rect);
}
} // namespace

// ---- the button ---------------------------------------------------------------

GvColourButton::GvColourButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS),
      m_Palette(SystemPalette())
{
  // wxAutoBufferedPaintDC requires this style; OnPaint then has to fill the whole background
  // itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetInitialSize(size);
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
  // The event is not skipped, so the default handling does not give the button the focus and it is
  // set here.
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
    if (IsEnabled())
    {
      SetFocus();
      ShowDropDown();
    }
  });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_DOWN)
      ShowDropDown();
    else
      event.Skip();
  });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    Refresh();
    event.Skip();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    Refresh();
    event.Skip();
  });
}

GvColourButton::~GvColourButton()
{
  // An open drop-down is a child window. Left to the base class, it would be destroyed after the
  // button's own members, yet its destructor reads m_DropDown.
  delete m_DropDown;
}

// Changes the colour silently; only Choose sends an event.
void GvColourButton::SetColour(COLORREF colour)
{
  m_Colour = colour;
  Refresh();
}

void GvColourButton::EnableAutomaticButton(const std::string& label, COLORREF automaticColour, bool enable)
{
  m_HasAutomatic = enable;
  m_AutomaticLabel = label;
  m_AutomaticColour = automaticColour;
}

void GvColourButton::EnableOtherButton(const std::string& label, bool enable)
{
  m_HasOther = enable;
  m_OtherLabel = label;
}

void GvColourButton::SetColumnsNumber(int columns)
{
  // At least one column, because the layout divides by this number.
  m_Columns = std::max(columns, 1);
}

void GvColourButton::ChooseAutomatic()
{
  Choose(m_AutomaticColour);
}

void GvColourButton::ChoosePaletteColour(int index)
{
  if (index >= 0 && index < static_cast<int>(m_Palette.size()))
    Choose(m_Palette[index]);
}

bool GvColourButton::ChooseOther()
{
  // kNoColour is a marker rather than a colour, so the chooser starts from black instead.
  COLORREF colour = m_Colour == kNoColour ? 0 : m_Colour;
  if (!GvChooseColour(this, colour))
    return false;
  Choose(colour);
  return true;
}

void GvColourButton::ChooseEntry(int entry)
{
  if (entry == ENTRY_AUTOMATIC)
    ChooseAutomatic();
  else if (entry == ENTRY_OTHER)
    ChooseOther();
  else if (entry >= 0)
    ChoosePaletteColour(entry);
}

void GvColourButton::Choose(COLORREF colour)
{
  // Stored before the event goes out, so a handler that calls back for the colour gets the new
  // one. Choosing the current colour again sends the event too.
  SetColour(colour);
  wxCommandEvent chosen(wxEVT_BUTTON, GetId());
  chosen.SetEventObject(this);
  ProcessWindowEvent(chosen);
}

void GvColourButton::ShowDropDown()
{
  if (m_DropDown || !IsEnabled())
    return;
  m_DropDown = new GvColourDropDown(*this);
  // The origin is the button's top left corner and the size its height with no width, which puts
  // the popup directly below, aligned left.
  m_DropDown->Position(ClientToScreen(wxPoint(0, 0)), wxSize(0, GetSize().y));
  m_DropDown->Popup();
}

wxSize GvColourButton::DoGetBestSize() const
{
  return wxSize(kSwatch * 3 + 24, kSwatch + 12);
}

void GvColourButton::OnPaint()
{
  wxAutoBufferedPaintDC dc(this);
  const wxRect all(GetClientSize());
  dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
  dc.Clear();
  int flags = IsEnabled() ? 0 : static_cast<int>(wxCONTROL_DISABLED);
  if (HasFocus())
    flags |= wxCONTROL_FOCUSED;
  if (m_DropDown)
    flags |= wxCONTROL_PRESSED;
  wxRendererNative::Get().DrawPushButton(this, dc, all, flags);
  const int arrowWidth = 14;
  // At the best size of 66 by 26 the swatch is 42 by 16: 66 - 10 - 14 and 26 - 10. The lower limit
  // of 1 keeps the rectangle valid on a tiny button.
  const wxRect swatch(all.x + 5, all.y + 5, std::max(all.width - 10 - arrowWidth, 1), std::max(all.height - 10, 1));
  DrawSwatch(dc, swatch, m_Colour, IsEnabled());
  wxRendererNative::Get().DrawDropArrow(
    this, dc, wxRect(all.GetRight() - arrowWidth - 2, all.y, arrowWidth, all.height), flags & wxCONTROL_DISABLED);
}

// ---- the drop-down ------------------------------------------------------------

GvColourDropDownLayout ColourDropDownLayout(const GvColourButton& button)
{
  GvColourDropDownLayout layout;
  layout.columns = button.GetColumnsNumber();
  layout.colours = static_cast<int>(button.GetPalette().size());
  layout.automatic = button.HasAutomaticButton();
  layout.other = button.HasOtherButton();
  int textWidth = 0;
  for (const std::string* label : {&button.GetAutomaticLabel(), &button.GetOtherLabel()})
    textWidth = std::max(textWidth, button.GetTextExtent(wxString::FromUTF8(*label)).x);
  layout.width = std::max(layout.columns * kCell, kSwatch + 8 + textWidth) + 2 * kMargin;
  // Rounds up to whole rows: 20 colours in 8 columns give 27 / 8 = 3.
  const int rows = (layout.colours + layout.columns - 1) / layout.columns;
  // With 20 colours in 5 columns this is 8 + 4 * 18 = 80, and each optional entry adds 26.
  layout.height = 2 * kMargin + rows * kCell + (layout.automatic ? kEntryHeight + kGap : 0) +
                  (layout.other ? kEntryHeight + kGap : 0);
  return layout;
}

// The one source of positions, which must agree with the sizes computed in ColourDropDownLayout.
// With 5 columns and the automatic entry the grid starts at 30, so entry 7 is column 2, row 1, at
// (40, 48). An absent entry gets an empty rectangle, which contains no point.
wxRect GvColourDropDownLayout::EntryRect(int entry) const
{
  const int gridTop = kMargin + (automatic ? kEntryHeight + kGap : 0);
  const int rows = (colours + columns - 1) / columns;
  if (entry == GvColourButton::ENTRY_AUTOMATIC)
    return automatic ? wxRect(kMargin, kMargin, width - 2 * kMargin, kEntryHeight) : wxRect();
  if (entry == GvColourButton::ENTRY_OTHER)
    return other ? wxRect(kMargin, gridTop + rows * kCell + kGap, width - 2 * kMargin, kEntryHeight) : wxRect();
  if (entry < 0 || entry >= colours)
    return wxRect();
  return wxRect(kMargin + (entry % columns) * kCell, gridTop + (entry / columns) * kCell, kCell, kCell);
}

int GvColourDropDownLayout::EntryAt(int x, int y) const
{
  for (int entry : {static_cast<int>(GvColourButton::ENTRY_AUTOMATIC), static_cast<int>(GvColourButton::ENTRY_OTHER)})
    if (EntryRect(entry).Contains(x, y))
      return entry;
  const int gridTop = kMargin + (automatic ? kEntryHeight + kGap : 0);
  // Tested before dividing, since integer division rounds towards zero: x = 0 would give -4 / 18 =
  // 0 and count as the first column.
  if (x < kMargin || y < gridTop)
    return GvColourButton::ENTRY_NONE;
  const int column = (x - kMargin) / kCell;
  const int index = (y - gridTop) / kCell * columns + column;
  // Long labels can make the popup wider than the grid. Without the column test, a point right of
  // the first row of 5 would give index 5, the first cell of the second row.
  if (column >= columns || index >= colours)
    return GvColourButton::ENTRY_NONE;
  return index;
}

GvColourDropDown::GvColourDropDown(GvColourButton& button)
    : wxPopupTransientWindow(&button, wxBORDER_SIMPLE),
      m_Button(button),
      m_Layout(ColourDropDownLayout(button))
{
  // The layout is fixed from here on; a later change of the button's columns or labels shows in
  // the next drop-down.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetClientSize(m_Layout.width, m_Layout.height);
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    const int hot = m_Layout.EntryAt(event.GetX(), event.GetY());
    // Repaints only when the mouse reaches another entry, not on each movement within one.
    if (hot != m_Hot)
    {
      m_Hot = hot;
      Refresh();
    }
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) { OnClick(event.GetX(), event.GetY()); });
}

GvColourDropDown::~GvColourDropDown()
{
  // A dismissed popup is deleted later, and the button may have opened a new one by then, whose
  // pointer must stay.
  if (m_Button.m_DropDown == this)
    m_Button.m_DropDown = nullptr;
}

void GvColourDropDown::OnClick(int x, int y)
{
  const int entry = m_Layout.EntryAt(x, y);
  if (entry == GvColourButton::ENTRY_NONE)
    return;
  // Closed first: the colour chooser of the last entry is a modal dialog of
  // its own, which must not open below a drop-down that grabs the mouse.
  DismissAndNotify();
  // Copied so that the queued call holds the button and not this popup, which is already waiting
  // for destruction.
  GvColourButton* button = &m_Button;
  if (entry == GvColourButton::ENTRY_OTHER)
    button->CallAfter([button] { button->ChooseOther(); });
  else
    button->ChooseEntry(entry);
}

void GvColourDropDown::OnDismiss()
{
  m_Button.m_DropDown = nullptr;
  m_Button.Refresh();
  // Deferred because dismissal can happen inside the popup's own handler: OnClick still reads
  // m_Button after DismissAndNotify.
  wxTheApp->ScheduleForDestruction(this);
}

void GvColourDropDown::OnPaint()
{
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
  dc.Clear();
  dc.SetFont(m_Button.GetFont());
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT));
  auto highlight = [&](int entry) {
    if (entry != m_Hot)
      return;
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(m_Layout.EntryRect(entry));
  };
  auto textEntry = [&](int entry, const std::string& label, bool withSwatch, COLORREF colour) {
    const wxRect rect = m_Layout.EntryRect(entry);
    // Drawn first, so the swatch and the text lie on top of the frame.
    highlight(entry);
    int textX = rect.x + 4;
    if (withSwatch)
    {
      DrawSwatch(dc, wxRect(rect.x + 4, rect.y + (rect.height - kSwatch) / 2, kSwatch, kSwatch), colour, true);
      textX += kSwatch + 4;
    }
    const wxString text = wxString::FromUTF8(label);
    dc.DrawText(text, textX, rect.y + (rect.height - dc.GetTextExtent(text).y) / 2);
  };
  if (m_Layout.automatic)
    textEntry(GvColourButton::ENTRY_AUTOMATIC, m_Button.GetAutomaticLabel(), true, m_Button.GetAutomaticColour());
  for (int i = 0; i < m_Layout.colours; ++i)
  {
    wxRect cell = m_Layout.EntryRect(i);
    highlight(i);
    // Deflate shrinks cell itself, by (18 - 14) / 2 = 2 on each side, which leaves room for the
    // highlight frame around the swatch.
    DrawSwatch(dc, cell.Deflate((kCell - kSwatch) / 2), m_Button.GetPalette()[i], true);
  }
  if (m_Layout.other)
    textEntry(GvColourButton::ENTRY_OTHER, m_Button.GetOtherLabel(), false, 0);
}

/*
 * Shows a colour gradient with markers below it and lets the user add, move, recolour and delete
 * its colours. Mouse handlers ask m_Geometry what lies under the pointer, change m_Gradient or
 * m_Selection and repaint; the colour button always works on the selected item. Stops are numbered
 * by their index in the gradient's list, with separate ITEM_ values for the start, the end and no
 * selection. EnsureLayout must run before the geometry is used, since a size change only marks it
 * invalid. Create must come before SetGradient, which needs the colour button.
 */
#include "viewer/ui/gvgradienteditorctrl.h"

#include "framework/ui/controldrawer.h"
#include "framework/ui/gvcolourbutton.h"
#include "framework/ui/memorydc.h"
#include "viewer/ui/gvgradientdrawer.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>

wxDEFINE_EVENT(GV_EVT_GRADIENT_EDITOR, wxCommandEvent);

namespace
{
// Both measured in EnsureLayout and drawn in OnPaint, so that the space laid out fits the text
// shown.
const char* const kEditColour = "Edit colour:";
constexpr int kDeleteCommand = 1;

// A COLORREF holds red in its lowest byte, so 0x0000FF is red; the channels are taken apart rather
// than passed on as one number.
wxColour ToColour(COLORREF colour)
{
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

wxRect Rect(const PixelRect& r)
{
  return wxRect(r.left, r.top, r.Width(), r.Height());
}

// A rectangle from its corners, right and bottom excluded.
wxRect Corners(int left, int top, int right, int bottom)
{
  return wxRect(left, top, right - left, bottom - top);
}
} // namespace

GvGradientEditorCtrl::GvGradientEditorCtrl(int ticks) : m_Ticks(ticks) {}

bool GvGradientEditorCtrl::Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                                  const wxSize& size, long style)
{
  // OnPaint covers the whole client area itself, so the system need not clear it first, which
  // would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (!wxControl::Create(parent, id, pos, size, style | wxWANTS_CHARS))
    return false;
  SetLabel(text);
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));

  m_ColourButton = new GvColourButton(this, ID_COLOUR_BUTTON, wxDefaultPosition, wxSize(40, 25));
  m_ColourButton->EnableOtherButton("Other");
  m_ColourButton->EnableAutomaticButton("Automatic", GvColourButton::kNoColour);
  m_ColourButton->SetColumnsNumber(10);
  m_ColourButton->SetColour(GvColourButton::kNoColour);
  // Nothing is selected yet, so there is no colour to edit; SelectItem enables the button.
  m_ColourButton->Disable();
  m_ColourButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnColourChosen(); });

  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
  Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    m_LayoutValid = false;
    Refresh();
    event.Skip();
  });
  Bind(wxEVT_LEFT_DOWN, &GvGradientEditorCtrl::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click instead of a button-down, and would
  // be lost without this.
  Bind(wxEVT_LEFT_DCLICK, &GvGradientEditorCtrl::OnLeftDown, this);
  Bind(wxEVT_MOTION, &GvGradientEditorCtrl::OnMotion, this);
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { EndDrag(); });
  // The capture is already gone here, so only the flag is cleared; calling ReleaseMouse would be
  // wrong.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_Dragging = false; });
  Bind(wxEVT_SET_CURSOR, &GvGradientEditorCtrl::OnSetCursor, this);
  Bind(wxEVT_CONTEXT_MENU, &GvGradientEditorCtrl::OnContextMenu, this);
  // Taking the focus counts as turning to this control, which its owner is told even if no colour
  // changes.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    Notify();
  });
  return true;
}

wxSize GvGradientEditorCtrl::DoGetBestSize() const
{
  return wxSize(300, 110);
}

void GvGradientEditorCtrl::SetGradient(const GvColorGradient& gradient)
{
  m_Gradient = gradient;
  // SelectItem returns at once when the item is already selected. A value that differs from
  // ITEM_NONE makes it run, so the button is reset and the new gradient is painted.
  m_Selection = GvGradientEditorGeometry::ITEM_NONE - 1; // so that the next line applies
  SelectItem(GvGradientEditorGeometry::ITEM_NONE);
}

const GvGradientEditorGeometry& GvGradientEditorCtrl::GetGeometry()
{
  EnsureLayout();
  return m_Geometry;
}

void GvGradientEditorCtrl::EnsureLayout()
{
  if (m_LayoutValid)
    return;
  // Done on first need after a size change, however many size events came before. The colour
  // button is a child window, so it is moved to its place in the layout too.
  const wxSize client = GetClientSize();
  const wxSize text = GetTextExtent(kEditColour);
  m_Geometry.Layout(client.x, client.y, text.x, text.y);
  if (m_ColourButton)
    m_ColourButton->SetSize(Rect(m_Geometry.GetColourButton()));
  m_LayoutValid = true;
}

COLORREF GvGradientEditorCtrl::ItemColour(int item) const
{
  // The start and the end have their own colours outside the list of stops, so they are tested
  // before the index. No selection or an index out of range gives kNoColour.
  if (item == GvGradientEditorGeometry::ITEM_START)
    return m_Gradient.GetStartColor();
  if (item == GvGradientEditorGeometry::ITEM_END)
    return m_Gradient.GetEndColor();
  if (item >= 0 && item < static_cast<int>(m_Gradient.GetStops().size()))
    return m_Gradient.GetStops()[static_cast<std::size_t>(item)].colour;
  return GvColourButton::kNoColour;
}

void GvGradientEditorCtrl::SelectItem(int item)
{
  if (item == m_Selection)
    return;
  m_Selection = item;
  if (item == GvGradientEditorGeometry::ITEM_NONE)
  {
    m_ColourButton->SetColour(m_ColourButton->GetAutomaticColour());
    m_ColourButton->Disable();
  }
  else
  {
    m_ColourButton->Enable();
    m_ColourButton->SetColour(ItemColour(item));
  }
  Refresh();
}

void GvGradientEditorCtrl::DeleteStop(int stop)
{
  m_Gradient.RemoveStop(stop);
  // The old index may now mean another stop or none, so the selection is dropped, by the same
  // forced change as in SetGradient.
  m_Selection = GvGradientEditorGeometry::ITEM_NONE - 1;
  SelectItem(GvGradientEditorGeometry::ITEM_NONE);
}

void GvGradientEditorCtrl::Notify()
{
  wxCommandEvent event(GV_EVT_GRADIENT_EDITOR, GetId());
  event.SetEventObject(this);
  event.SetInt(kGradientEditorNotifyCode);
  // Handled before this returns; as a command event it goes on to the parent windows when the
  // control itself does not handle it.
  ProcessWindowEvent(event);
}

void GvGradientEditorCtrl::OnColourChosen()
{
  if (m_Selection == GvGradientEditorGeometry::ITEM_NONE)
  {
    m_ColourButton->Disable();
    return;
  }
  const COLORREF colour = m_ColourButton->GetColour();
  // The automatic entry stands for no colour, which no marker can have.
  if (colour == GvColourButton::kNoColour)
  {
    // Shows the marker's real colour again, since the button has already taken over the empty one.
    m_ColourButton->SetColour(ItemColour(m_Selection));
    return;
  }
  if (m_Selection == GvGradientEditorGeometry::ITEM_START)
    m_Gradient.SetStartColor(colour);
  else if (m_Selection == GvGradientEditorGeometry::ITEM_END)
    m_Gradient.SetEndColor(colour);
  else if (m_Selection >= 0 && m_Selection < static_cast<int>(m_Gradient.GetStops().size()))
    m_Gradient.Stops()[static_cast<std::size_t>(m_Selection)].colour = colour;
  Notify();
  Refresh();
}

void GvGradientEditorCtrl::OnLeftDown(wxMouseEvent& event)
{
  // Taking the focus also notifies the owner through the focus handler; no other notice is sent
  // from this method.
  SetFocus();
  // Captured for each press, so that the release reaches EndDrag even outside the control. A
  // window must not capture the mouse twice, hence the test.
  if (!HasCapture())
    CaptureMouse();
  EnsureLayout();
  const int x = event.GetX(), y = event.GetY();
  const int item = m_Geometry.MarkerAt(x, y, m_Gradient);
  // The start and end markers can be selected and recoloured but do not move, so no drag begins.
  if (item == GvGradientEditorGeometry::ITEM_START || item == GvGradientEditorGeometry::ITEM_END)
  {
    SelectItem(item);
    return;
  }
  if (item >= 0)
  {
    SelectItem(item);
    m_Dragging = true;
    m_DragStart = event.GetPosition();
    // The limits are worked out once at the press and used for each move of this drag.
    m_Geometry.DragLimits(item, m_Gradient, m_DragLower, m_DragUpper);
    return;
  }
  double position = 0;
  // NewStopPosition can refuse a place, and then nothing is added. A new stop starts black, and
  // this press does not drag it: moving it takes another press on its marker.
  if (m_Geometry.InGradient(x, y) && m_Geometry.NewStopPosition(x, m_Gradient, position))
  {
    m_Gradient.AddStop({0x000000, position});
    const auto& stops = m_Gradient.GetStops();
    // The stop's place in the list is not known after adding, so it is looked up by the very
    // number passed in, which is why an exact comparison will do.
    for (std::size_t i = 0; i < stops.size(); ++i)
      if (stops[i].position == position)
      {
        SelectItem(static_cast<int>(i));
        break;
      }
    Refresh();
  }
}

void GvGradientEditorCtrl::OnMotion(wxMouseEvent& event)
{
  // Motion without a drag is ignored, and the index is checked again before it is used to write
  // into the list.
  if (!m_Dragging || m_Selection < 0 || m_Selection >= static_cast<int>(m_Gradient.GetStops().size()))
    return;
  m_Gradient.Stops()[static_cast<std::size_t>(m_Selection)].position =
    m_Geometry.DragPosition(event.GetX(), m_DragLower, m_DragUpper, m_Ticks);
  Refresh();
}

void GvGradientEditorCtrl::EndDrag()
{
  // wxWidgets requires that only the window holding the capture releases it, and a button-up can
  // arrive without a capture.
  if (HasCapture())
    ReleaseMouse();
  m_Dragging = false;
}

void GvGradientEditorCtrl::OnSetCursor(wxSetCursorEvent& event)
{
  EnsureLayout();
  const int x = event.GetX(), y = event.GetY();
  // The sizing cursor stays during a drag even when the pointer has left the marker.
  if (m_Dragging || m_Geometry.CursorOnStop(x, y, m_Gradient))
    event.SetCursor(wxCursor(wxCURSOR_SIZEWE));
  else if (m_Geometry.InGradient(x, y))
    event.SetCursor(wxCursor(wxCURSOR_HAND));
  else
    event.Skip();
}

void GvGradientEditorCtrl::OnContextMenu(wxContextMenuEvent& event)
{
  EnsureLayout();
  wxPoint point = event.GetPosition();
  // A menu opened from the keyboard has no position and is treated as at the top left corner;
  // otherwise the screen position is converted for the hit test.
  point = point == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(point);
  const int item = m_Geometry.MarkerAt(point.x, point.y, m_Gradient);
  // Only stops, numbered from 0, can be deleted.
  if (item < 0)
    return;
  if (AskDeleteStop(point))
    DeleteStop(item);
  Refresh();
}

bool GvGradientEditorCtrl::AskDeleteStop(const wxPoint& point)
{
  wxMenu menu;
  menu.Append(kDeleteCommand, "&Delete");
  // Closing the menu without a choice gives another value than the command, so it counts as no.
  return GetPopupMenuSelectionFromUser(menu, point) == kDeleteCommand;
}

// Draws the box of the start or end colour centred on column x. For x = 50, y = 30 the frame is 11
// by 16 at (45, 34). Unselected, the colour fills 7 by 12 at (47, 36); selected, a second frame is
// drawn inside and the colour shrinks to 5 by 10 at (48, 37).
void GvGradientEditorCtrl::DrawMarker(wxDC& dc, int x, int y, COLORREF colour, bool selected) const
{
  ArdentaLib::UI::Util::CControlDrawer drawer(ArdentaLib::UI::Util::CControlDrawer::DRAW_CLASSIC);
  drawer.DrawButtonDefault(const_cast<GvGradientEditorCtrl*>(this), dc, Corners(x - 4, y + 5, x + 6, y + 20));
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  wxRect frame = Corners(x - 5, y + 4, x + 6, y + 20);
  dc.DrawRectangle(frame);
  if (selected)
  {
    frame.Deflate(1);
    dc.DrawRectangle(frame);
  }
  frame.Deflate(2);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ToColour(colour)));
  dc.DrawRectangle(frame);
}

// Draws a stop as a triangle whose tip touches the gradient at its position, above a colour box.
// For x = 50, y = 30 the tip is (50, 30), the base runs from 45 to 55 at 39, and the frame is 11
// by 11 at (45, 39) with 7 by 7 of colour. Selection fills the triangle and leaves the box's size
// alone.
void GvGradientEditorCtrl::DrawStopMarker(wxDC& dc, int x, int y, COLORREF colour, bool selected) const
{
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(selected ? *wxBLACK_BRUSH : *wxTRANSPARENT_BRUSH);
  const wxPoint triangle[] = {wxPoint(x, y), wxPoint(x + 5, y + 9), wxPoint(x - 5, y + 9)};
  dc.DrawPolygon(3, triangle);
  ArdentaLib::UI::Util::CControlDrawer drawer(ArdentaLib::UI::Util::CControlDrawer::DRAW_CLASSIC);
  drawer.DrawButtonDefault(const_cast<GvGradientEditorCtrl*>(this), dc, Corners(x - 4, y + 10, x + 6, y + 20));
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  wxRect frame = Corners(x - 5, y + 9, x + 6, y + 20);
  dc.DrawRectangle(frame);
  frame.Deflate(2);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ToColour(colour)));
  dc.DrawRectangle(frame);
}

void GvGradientEditorCtrl::OnPaint()
{
  wxPaintDC paint(this);
  // Drawn in memory and shown in one go, so the steps below do not flicker.
  CMemoryDC memory(paint);
  wxDC& dc = memory.GetDC();
  EnsureLayout();
  const wxSize client = GetClientSize();
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(0, 0, client.x, client.y);
  dc.SetFont(GetFont());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));

  const GvGradientEditorGeometry& g = m_Geometry;
  const wxRect caption = Rect(g.GetCaptionRow());
  dc.DrawLabel("Top", caption, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
  dc.DrawLabel("Bottom", caption, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
  const PixelRect& inner = g.GetInner();
  // wxRect's bottom is the last row inside, while Corners excludes its bottom, hence the 1 added:
  // a row from 0 with height 20 has bottom 19 and needs 20.
  dc.DrawLabel(kEditColour, Corners(g.GetCaptionLeft(), caption.GetTop(), inner.right, caption.GetBottom() + 1),
               wxALIGN_CENTER);

  const PixelRect& gradient = g.GetGradient();
  dc.SetPen(*wxBLACK_PEN);
  for (int x : g.TickColumns(m_Ticks))
    dc.DrawLine(x, gradient.top, x, gradient.top - 4);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // The outline stays visible because the drawer leaves a one-pixel margin inside the same
  // rectangle.
  dc.DrawRectangle(Rect(gradient));
  GvGradientDrawer().Draw(Rect(gradient), dc, m_Gradient);

  const int y = gradient.bottom;
  DrawMarker(dc, g.StartMarkerX(), y, m_Gradient.GetStartColor(), m_Selection == GvGradientEditorGeometry::ITEM_START);
  DrawMarker(dc, g.EndMarkerX(), y, m_Gradient.GetEndColor(), m_Selection == GvGradientEditorGeometry::ITEM_END);
  const auto& stops = m_Gradient.GetStops();
  // Drawn after the start and end markers, so a stop close to either end lies on top of them.
  for (std::size_t i = 0; i < stops.size(); ++i)
    DrawStopMarker(dc, g.StopMarkerX(stops[i].position), y, stops[i].colour, m_Selection == static_cast<int>(i));
}

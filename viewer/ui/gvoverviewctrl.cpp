/*
 * Draws the whole map small and turns mouse drags on it into moves of the view. Painting first
 * fits the map into the client area through Layout, which sets up m_Tracker; the pixel rectangles
 * drawn afterwards come from that fit. The mouse handlers feed the same tracker: press and motion
 * change only the frame shown here, and the view itself is moved once, on release.
 */
#include "viewer/ui/gvoverviewctrl.h"

#include "viewer/ui/gvlayerview.h"
#include "viewer/ui/gvlayerwindow.h"

#include <wx/dcbuffer.h>

namespace
{
wxRect ToWx(const PixelRect& rect)
{
  return wxRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// A black frame along the rectangle's edges.
void Frame(wxDC& dc, const PixelRect& rect)
{
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(ToWx(rect));
}
} // namespace

GvOverViewCtrl::GvOverViewCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
  Create(parent, id, pos, size, style);
}

// The view holds a plain pointer to its overview control, so it is cleared here, but only if it
// still names this one. m_View is a weak reference and is null when the view went first.
GvOverViewCtrl::~GvOverViewCtrl()
{
  if (m_View && m_View->GetOverviewControl() == this)
    m_View->SetOverviewControl(nullptr);
}

bool GvOverViewCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
  // Every pixel is painted: no background erase.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The fit depends on the client size, so a resize has to repaint everything and not just the
  // uncovered strip.
  if (!wxWindow::Create(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE))
    return false;
  Bind(wxEVT_PAINT, &GvOverViewCtrl::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &GvOverViewCtrl::OnLeftDown, this);
  Bind(wxEVT_MOTION, &GvOverViewCtrl::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &GvOverViewCtrl::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &GvOverViewCtrl::OnCaptureLost, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Repaint(); });
  return true;
}

void GvOverViewCtrl::Repaint()
{
  // A control made with the default constructor has no handle before Create.
  if (GetHandle())
    Refresh(false);
}

bool GvOverViewCtrl::Layout()
{
  if (!m_View || !m_View->GetLayerWindow())
    return false;
  const wxSize size = GetClientSize();
  return m_Tracker.Layout(m_View->GetLayerWindow()->GetWorldRect(), PixelRect{0, 0, size.x, size.y});
}

void GvOverViewCtrl::DrawOverview(wxDC& dc)
{
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  // Layout comes last in the test because it refits the tracker, which all the drawing below
  // relies on.
  if (!m_View || !m_View->GetMessageText().empty() || !Layout())
    return;
  GvLayerWindow& window = *m_View->GetLayerWindow();

  // The raster composition where the grid layers lie; white around it.
  const PixelRect grids = m_Tracker.ToPixels(window.GetGridLayersExtent());
  if (!grids.IsEmpty() && m_View->HasCellImage())
    m_View->DrawCellImage(dc, ToWx(grids));

  if (!m_Tracker.GetMapRect().IsEmpty())
    Frame(dc, m_Tracker.GetMapRect());
  // While the user drags, the frame where the drag has put it.
  const PixelRect shown =
    m_Tracker.IsDragging() ? m_Tracker.GetFrame() : m_Tracker.ToPixels(m_View->GetVisibleMapRect());
  if (!shown.IsEmpty())
    Frame(dc, shown);
}

void GvOverViewCtrl::OnPaint(wxPaintEvent&)
{
  wxAutoBufferedPaintDC dc(this);
  DrawOverview(dc);
}

void GvOverViewCtrl::OnLeftDown(wxMouseEvent& event)
{
  if (!m_View)
    return;
  // The capture keeps motion and release coming here while the pointer is outside the control.
  if (!HasCapture())
    CaptureMouse();
  SetCursor(wxCursor(wxCURSOR_SIZING));
  m_Tracker.Press(event.GetX(), event.GetY(), m_View->GetVisibleMapRect());
  Refresh(false);
}

void GvOverViewCtrl::OnMotion(wxMouseEvent& event)
{
  SetFocus();
  const wxSize size = GetClientSize();
  // Points outside the client area are ignored, so the frame stays at its last place inside. In an
  // area of 200 by 100, x from 0 to 199 and y from 0 to 99 count.
  if (!m_Tracker.IsDragging() || !wxRect(size).Contains(event.GetPosition()))
    return;
  m_Tracker.Drag(event.GetX(), event.GetY());
  Refresh(false);
}

void GvOverViewCtrl::OnLeftUp(wxMouseEvent&)
{
  if (!m_View)
    return;
  EndDrag();
  WorldRect moved;
  // The view moves only if the tracker reports a move and the resulting rectangle is not empty.
  if (m_Tracker.Release(m_View->GetVisibleWorldRect(), moved) && !moved.IsEmpty())
    m_View->SetWorldRect(moved);
  Refresh(false);
}

void GvOverViewCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
  // The drag ends where it is, without moving the view.
  WorldRect ignored;
  m_Tracker.Release(WorldRect{}, ignored);
  EndDrag();
  Refresh(false);
}

void GvOverViewCtrl::EndDrag()
{
  // The toolkit asserts on a release without a capture, and none is left after a lost capture.
  if (HasCapture())
    ReleaseMouse();
  SetCursor(wxNullCursor);
}

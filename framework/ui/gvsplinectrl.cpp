/*
 * Connects mouse, paint and size events to a SplineGraph, which holds the table and decides what a
 * drag, removal or replacement may do. Handlers convert positions to graph points, pass them on
 * and repaint. The values list is a second view of the same table and is refilled by
 * UpdatePointList after a finished edit, not during a drag.
 */
#include "framework/ui/gvsplinectrl.h"

#include "framework/ui/editpointdlg.h"
#include "framework/ui/memorydc.h"
#include "framework/ui/splineutil.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/settings.h>

using ArdentaLib::UI::ToGraphPoint;

GvSplineCtrl::GvSplineCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
  Create(parent, id, pos, size, style);
}

GvSplineCtrl::~GvSplineCtrl()
{
  // A window must not be destroyed while it still holds the mouse capture, which can happen in the
  // middle of a drag.
  if (HasCapture())
    ReleaseMouse();
}

bool GvSplineCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (!wxWindow::Create(parent, id, pos, size, style))
    return false;
  m_ValuesList = new wxListBox(this, IDC_VALUES_LIST, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxBORDER_SIMPLE);
  m_ValuesList->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  m_ValuesList->Hide();
  // The size handler is bound only below, so the first layout has to be made explicitly.
  CalculateElementRectangles();

  Bind(wxEVT_PAINT, &GvSplineCtrl::OnPaint, this);
  Bind(wxEVT_SIZE, &GvSplineCtrl::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &GvSplineCtrl::OnLeftDown, this);
  Bind(wxEVT_MOTION, &GvSplineCtrl::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &GvSplineCtrl::OnLeftUp, this);
  Bind(wxEVT_LEFT_DCLICK, &GvSplineCtrl::OnLeftDoubleClick, this);
  Bind(wxEVT_RIGHT_DOWN, &GvSplineCtrl::OnRightDown, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &GvSplineCtrl::OnCaptureLost, this);
  return true;
}

void GvSplineCtrl::SetSpline(const CSpline& spline, bool withHistory, double history)
{
  // The list is refilled here but no repaint is requested, so the graph on screen stays as it was
  // until the host refreshes.
  m_Graph.SetSpline(spline, withHistory, history);
  UpdatePointList();
}

void GvSplineCtrl::SetShowValuesList(bool show)
{
  m_ShowValuesList = show;
  if (m_ValuesList)
    m_ValuesList->Show(show);
  CalculateElementRectangles();
  Refresh();
}

void GvSplineCtrl::CalculateElementRectangles()
{
  const wxRect client(GetClientSize());
  wxRect graph = client;
  if (m_ShowValuesList)
  {
    // With a client width of 400 the graph gets 250 pixels and the list starts at 270, leaving a
    // gap of 20. Below 150 the graph width stops at 0 instead of going negative.
    graph.width = std::max(0, graph.width - kValuesListRoom);
    m_ValuesListRect = wxRect(client.GetRight() + 1 - kValuesListWidth, client.y, kValuesListWidth, client.height);
  }
  m_Graph.SetGraphRect(ArdentaLib::UI::ToGraphRect(graph));
  m_Graph.Reinitialize();
  if (m_ValuesList)
    m_ValuesList->SetSize(m_ValuesListRect);
}

void GvSplineCtrl::UpdatePointList()
{
  // There is no list before Create has succeeded, yet SetSpline may already be called then.
  if (!m_ValuesList)
    return;
  wxArrayString lines;
  for (const std::string& line : m_Graph.ValueListLines())
    lines.Add(wxString::FromUTF8(line));
  m_ValuesList->Set(lines);
}

unsigned GvSplineCtrl::HitTestPoint(const wxPoint& point) const
{
  return m_Graph.HitTest(ToGraphPoint(point));
}

void GvSplineCtrl::Draw(wxDC& dc)
{
  using namespace ArdentaLib::UI;
  const wxRect graph = ToWxRect(m_Graph.GetGraphRect());
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  FillHistoryBackground(dc);
  DrawGraph(dc, m_Graph, m_ShowTicks, m_ShowGrid);
  // The frame goes on last, over the graph's edges; the transparent brush keeps it from filling
  // over what was just drawn.
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(graph);
}

void GvSplineCtrl::FillHistoryBackground(wxDC& dc) const
{
  // The qualified name picks the free function. The plain call in Draw finds this member first,
  // because class scope is searched before namespaces.
  ArdentaLib::UI::FillHistoryBackground(dc, m_Graph);
}

void GvSplineCtrl::DrawTicks(wxDC& dc) const
{
  ArdentaLib::UI::DrawTicks(dc, m_Graph);
}

void GvSplineCtrl::DrawGrid(wxDC& dc) const
{
  ArdentaLib::UI::DrawGrid(dc, m_Graph);
}

void GvSplineCtrl::DrawAxis(wxDC& dc) const
{
  ArdentaLib::UI::DrawAxis(dc, m_Graph);
}

void GvSplineCtrl::DrawBubbles(wxDC& dc) const
{
  ArdentaLib::UI::DrawBubbles(dc, m_Graph);
}

void GvSplineCtrl::OnPaint(wxPaintEvent&)
{
  wxPaintDC paint(this);
  // Declared after the paint DC, so it is destroyed first, while that DC still exists.
  CMemoryDC memory(paint);
  Draw(memory.GetDC());
}

void GvSplineCtrl::OnSize(wxSizeEvent& event)
{
  CalculateElementRectangles();
  Refresh();
  event.Skip();
}

void GvSplineCtrl::OnLeftDown(wxMouseEvent& event)
{
  // Skipped even when read-only, so that the default handling of a click, such as taking the
  // focus, still happens.
  event.Skip();
  if (m_Graph.IsReadOnly())
    return;
  // The capture keeps motion and the button release coming here when the pointer leaves the window
  // during a drag.
  if (!HasCapture())
    CaptureMouse();
  m_Graph.BeginDrag(ToGraphPoint(event.GetPosition()));
  Refresh(false);
}

void GvSplineCtrl::OnMotion(wxMouseEvent& event)
{
  event.Skip();
  // This runs for every mouse move, dragging or not; the graph's answer decides whether to
  // repaint, and then only the graph's rectangle.
  if (m_Graph.DragTo(ToGraphPoint(event.GetPosition())))
    RefreshRect(ArdentaLib::UI::ToWxRect(m_Graph.GetGraphRect()));
}

void GvSplineCtrl::OnLeftUp(wxMouseEvent& event)
{
  event.Skip();
  if (m_Graph.IsReadOnly())
    return;
  // The release after a double click can arrive without a capture, as the double click handler
  // takes none, and releasing one that is not held is an error in wxWidgets.
  if (HasCapture())
    ReleaseMouse();
  m_Graph.EndDrag();
  UpdatePointList();
}

void GvSplineCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
  // The capture is already gone here, so ReleaseMouse must not be called; only the drag is ended.
  m_Graph.EndDrag();
}

void GvSplineCtrl::OnLeftDoubleClick(wxMouseEvent& event)
{
  if (m_Graph.IsReadOnly())
    return;
  // False means nothing was removed, so neither the list nor the graph needs an update.
  if (m_Graph.RemovePointAt(ToGraphPoint(event.GetPosition())))
  {
    UpdatePointList();
    Refresh(false);
  }
  event.Skip();
}

void GvSplineCtrl::OnRightDown(wxMouseEvent& event)
{
  if (m_Graph.IsReadOnly())
    return;
  const unsigned hit = m_Graph.HitTest(ToGraphPoint(event.GetPosition()));
  double lower = 0, upper = 0;
  // The hit is tested first, so kNoPoint is never passed on as an index. PointLimits supplies the
  // two bounds handed to the dialog.
  if (hit != ArdentaLib::SplineGraph::kNoPoint && m_Graph.PointLimits(hit, lower, upper))
  {
    CEditPointDlg dialog(this, static_cast<float>(m_Graph.Spline().GetXAt(hit)),
                         static_cast<float>(m_Graph.Spline().GetYAt(hit)), static_cast<float>(lower),
                         static_cast<float>(upper));
    if (dialog.ShowModal() == wxID_OK)
    {
      // The table changes only after OK; a cancelled dialog leaves graph and list as they were.
      m_Graph.ReplacePoint(hit, dialog.GetX(), dialog.GetY());
      UpdatePointList();
      Refresh(false);
    }
  }
  event.Skip();
}

/*
 * Draws a SplineGraph on a wx device context and gives the dialogs helpers for number fields,
 * labels and buttons. SplineGraph works out the positions in its own point and rectangle types;
 * the code here converts them, picks colours and calls the DC. DrawGraph stacks the layers from
 * ticks and grid up to the bubbles. Each layer restores the pen and brush through
 * PenAndBrushKeeper, so their order decides what covers what, but not the colours.
 */
#include "framework/ui/splineutil.h"

#include "framework/base/errorreporting.h"
#include "framework/base/frameworktexts.h"
#include "framework/base/stringutil.h"
#include "framework/services/splinegraph.h"
#include "framework/ui/fieldexchange.h"

#include <cmath>
#include <limits>

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace ArdentaLib
{

namespace
{
const wxColour kHistoryGrey(211, 211, 211);
const wxColour kTickGrey(165, 165, 165);
const wxColour kHistoryLavender(170, 165, 211);

// Puts the DC's pen and brush back when the drawing is done.
class PenAndBrushKeeper
{
public:
  explicit PenAndBrushKeeper(wxDC& dc) : m_DC(dc), m_Pen(dc.GetPen()), m_Brush(dc.GetBrush()) {}
  ~PenAndBrushKeeper()
  {
    m_DC.SetPen(m_Pen);
    m_DC.SetBrush(m_Brush);
  }

private:
  // A reference, so the DC must outlive the keeper. The pen and brush are values, since the DC's
  // current ones change with the next SetPen or SetBrush.
  wxDC& m_DC;
  wxPen m_Pen;
  wxBrush m_Brush;
};

void DrawPolylines(wxDC& dc, const GraphPolylines& lines)
{
  std::vector<wxPoint> points;
  for (const std::vector<GraphPoint>& line : lines)
  {
    // A line needs two points, so an empty or single-point piece is left out.
    if (line.size() < 2)
      continue;
    points.clear();
    for (const GraphPoint& point : line)
      points.emplace_back(point.x, point.y);
    dc.DrawLines(static_cast<int>(points.size()), points.data());
  }
}

void DrawVertical(wxDC& dc, const GraphRect& graph, int column)
{
  // Stays inside the frame. With top 0 and bottom 100 the frame lies on rows 0 and 99, and the
  // line runs from 1 up to, but not including, 99.
  dc.DrawLine(column, graph.top + 1, column, graph.bottom - 1);
}

void DrawHorizontal(wxDC& dc, const GraphRect& graph, int row)
{
  dc.DrawLine(graph.left + 1, row, graph.right - 1, row);
}
} // namespace

namespace SplineUtil
{

void DrawSpline(wxDC* dc, const wxPen* pen, const wxRect& rect, const CSpline& spline)
{
  if (!dc)
    return;
  PenAndBrushKeeper keeper(*dc);
  // Comes after the keeper, which must save the caller's pen first. A null pen means drawing with
  // the DC's current one.
  if (pen)
    dc->SetPen(*pen);
  DrawPolylines(*dc, SplineGraph::CurveIn(UI::ToGraphRect(rect), spline));
}

} // namespace SplineUtil

namespace UI
{

GraphRect ToGraphRect(const wxRect& rect)
{
  // Right and bottom lie one past the last pixel: x 2 with width 12 gives right 14, where
  // wxRect::GetRight() would give 13.
  return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

wxRect ToWxRect(const GraphRect& rect)
{
  return wxRect(rect.left, rect.top, rect.Width(), rect.Height());
}

GraphPoint ToGraphPoint(const wxPoint& point)
{
  return {point.x, point.y};
}

void FillHistoryBackground(wxDC& dc, const SplineGraph& graph)
{
  if (!graph.HistoryShown())
    return;
  PenAndBrushKeeper keeper(dc);
  const wxPen pen = dc.GetPen();
  dc.SetPen(wxPen(kHistoryGrey));
  dc.SetBrush(wxBrush(kHistoryGrey));
  dc.DrawRectangle(ToWxRect(graph.HistoryRect()));
  // The shade may have covered part of the frame, so the frame is drawn again in the caller's pen.
  // The transparent brush keeps this from filling over the shade.
  dc.SetPen(pen);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(ToWxRect(graph.GetGraphRect()));
}

void DrawTicks(wxDC& dc, const SplineGraph& graph)
{
  PenAndBrushKeeper keeper(dc);
  dc.SetPen(wxPen(kTickGrey));
  for (int column : graph.TickColumns())
    DrawVertical(dc, graph.GetGraphRect(), column);
}

void DrawGrid(wxDC& dc, const SplineGraph& graph)
{
  PenAndBrushKeeper keeper(dc);
  dc.SetPen(*wxBLACK_PEN);
  for (int column : graph.VerticalGridColumns())
    DrawVertical(dc, graph.GetGraphRect(), column);
  for (int row : graph.HorizontalGridRows())
    DrawHorizontal(dc, graph.GetGraphRect(), row);
}

void DrawAxis(wxDC& dc, const SplineGraph& graph)
{
  PenAndBrushKeeper keeper(dc);
  dc.SetPen(*wxRED_PEN);
  int column = 0, row = 0;
  // The graph sets the position and answers whether there is an axis to draw; each axis is tested
  // by itself.
  if (graph.AxisColumn(column))
    DrawVertical(dc, graph.GetGraphRect(), column);
  if (graph.AxisRow(row))
    DrawHorizontal(dc, graph.GetGraphRect(), row);
}

void DrawCurve(wxDC& dc, const SplineGraph& graph)
{
  PenAndBrushKeeper keeper(dc);
  dc.SetPen(wxPen(wxColour(0, 0, 255), 2));
  DrawPolylines(dc, graph.Curve());
}

void DrawBubbles(wxDC& dc, const SplineGraph& graph)
{
  PenAndBrushKeeper keeper(dc);
  // Plain bubbles use the brush the caller has set, which is white when CSplineDialog paints. It
  // is kept because the loop changes the DC's brush.
  const wxBrush plain = dc.GetBrush();
  for (unsigned i = 0; i < graph.Bubbles().size(); ++i)
  {
    switch (graph.FillOf(i))
    {
    case SplineGraph::BubbleFill::Hidden:
      // Goes on with the next bubble and so passes over the DrawEllipse after the switch, which
      // the other cases reach by break.
      continue;
    case SplineGraph::BubbleFill::Plain:
      dc.SetBrush(plain);
      break;
    case SplineGraph::BubbleFill::History:
      dc.SetBrush(wxBrush(kHistoryLavender));
      break;
    case SplineGraph::BubbleFill::Selected:
      dc.SetBrush(*wxRED_BRUSH);
      break;
    }
    dc.DrawEllipse(ToWxRect(graph.Bubbles()[i]));
  }
}

void DrawGraph(wxDC& dc, const SplineGraph& graph, bool ticks, bool grid)
{
  if (ticks)
    DrawTicks(dc, graph);
  if (grid)
    DrawGrid(dc, graph);
  DrawAxis(dc, graph);
  DrawCurve(dc, graph);
  DrawBubbles(dc, graph);
}

void ShowFloat(wxTextCtrl* field, float value)
{
  // Six significant digits hide the noise of single precision: 0.1f, about 0.100000001, shows as
  // 0.1. ChangeValue, unlike SetValue, sends no text event.
  field->ChangeValue(wxString::FromUTF8(FormatValue("%.6g", static_cast<double>(value))));
}

bool ReadFloat(wxTextCtrl* field, float& value)
{
  double number = 0;
  // The number is read as a double and narrowed below, hence the largest float as an argument. On
  // failure value keeps what it had.
  if (!ReadNumberField(field, number, std::numeric_limits<float>::max()))
    return false;
  value = static_cast<float>(number);
  return true;
}

void SetFrameworkLabel(wxWindow* window, unsigned dialog, int control)
{
  window->SetLabel(wxString::FromUTF8(FrameworkDialogText(dialog, control)));
}

wxSizer* CreateOkCancelButtons(wxDialog* dialog, unsigned dialogNumber)
{
  // 1 and 2 are the text numbers of the labels. The standard wx ids let wxDialog close on these
  // buttons, and on Escape through wxID_CANCEL.
  auto* ok = new wxButton(dialog, wxID_OK, wxString::FromUTF8(FrameworkDialogText(dialogNumber, 1)));
  auto* cancel = new wxButton(dialog, wxID_CANCEL, wxString::FromUTF8(FrameworkDialogText(dialogNumber, 2)));
  ok->SetDefault();
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(ok, 0, wxRIGHT, 7);
  buttons->Add(cancel);
  // The buttons are children of the dialog; the sizer belongs to the caller until it is added to
  // another one.
  return buttons;
}

} // namespace UI
} // namespace ArdentaLib

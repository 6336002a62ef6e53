/*
 * Runs a modal editor on a copy of a spline: mouse, list and command handlers change m_Graph, and
 * the controls are then refreshed from it. After an edit outside a drag the order is Recompute,
 * FillValuesList, RepaintGraph; during a drag only the picture is repainted, and the list waits
 * until the button comes up. RunEditor shows the dialog and assigns the edited spline to the
 * caller's table after OK, unless the view is read only.
 */
#include "framework/ui/splinedialog.h"

#include "framework/base/frameworktexts.h"
#include "framework/base/waitcursor.h"
#include "framework/ui/editpointdlg.h"
#include "framework/ui/marginsdlg.h"
#include "framework/ui/splineutil.h"

#include "platform/messageservice.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/iconbndl.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

using ArdentaLib::SplineGraph;
using ArdentaLib::UI::ToGraphPoint;

namespace
{
// The range is changed in the margins dialog; these fields only show it.
wxTextCtrl* RangeField(wxWindow* parent, int id, long alignment = wxTE_LEFT)
{
  return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(70, -1), wxTE_READONLY | alignment);
}

// The window icon: a curve through three points in a frame, big and small.
wxIconBundle SplineIcons()
{
  CSpline curve;
  curve.Add(0, 0.1);
  curve.Add(0.45, 0.85);
  curve.Add(1, 0.35);
  curve.SetMinY(0);
  curve.SetMethod(CSpline::eSpline);
  wxIconBundle icons;
  for (int size : {16, 32})
  {
    wxBitmap bitmap(size, size, 24);
    {
      // The inner block ends the DC before CopyFromBitmap, because a bitmap must not be used
      // elsewhere while it is selected into a DC.
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(0, 0, size, size);
      // The pen is 1 pixel wide at size 16 and 2 at size 32. The inset of 2 leaves the curve a 12
      // by 12 area in the small icon, clear of the frame.
      const wxPen pen(wxColour(0, 0, 255), size / 16);
      ArdentaLib::SplineUtil::DrawSpline(&dc, &pen, wxRect(2, 2, size - 4, size - 4), curve);
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    icons.AddIcon(icon);
  }
  return icons;
}

wxTextCtrl* LabelField(wxWindow* parent, int id)
{
  return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(70, -1),
                        wxTE_READONLY | wxTE_MULTILINE | wxTE_CENTRE | wxTE_NO_VSCROLL);
}
} // namespace

CSplineDialog::CSplineDialog(wxWindow* parent, const CSpline& spline, bool readOnly, bool withHistory, double history)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(ArdentaLib::FrameworkDialogText(IDD, 0)), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
  using namespace ArdentaLib;
  m_Graph.SetSpline(spline, withHistory, history);
  m_Graph.SetReadOnly(readOnly);

  m_MaxY = RangeField(this, IDC_MAX_Y);
  m_YLabel = LabelField(this, IDC_Y_LABEL);
  m_MinY = RangeField(this, IDC_MIN_Y);
  m_MinX = RangeField(this, IDC_MIN_X);
  m_XLabel = LabelField(this, IDC_X_LABEL);
  m_MaxX = RangeField(this, IDC_MAX_X, wxTE_RIGHT);
  m_GraphWindow = new wxWindow(this, IDC_GRAPH, wxDefaultPosition, wxSize(420, 260), wxFULL_REPAINT_ON_RESIZE);
  // Stops the system from erasing the window before a paint, which would flicker. DrawGraph must
  // therefore cover the whole window itself, and its Clear does so.
  m_GraphWindow->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_Values = new wxListBox(this, IDC_VALUES, wxDefaultPosition, wxSize(130, -1));

  auto* options = new wxButton(this, IDC_OPTIONS, wxEmptyString);
  m_Grid = new wxCheckBox(this, IDC_GRID, wxEmptyString);
  m_Ticks = new wxCheckBox(this, IDC_TICKS, wxEmptyString);
  m_Spline = new wxRadioButton(this, IDC_SPLINE, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_Linear = new wxRadioButton(this, IDC_LINEAR, wxEmptyString);
  // The controls are created without text and labelled by their own id, so each id must also be
  // the control's number in the text table of IDD.
  for (wxWindow* control : std::initializer_list<wxWindow*>{options, m_Grid, m_Ticks, m_Spline, m_Linear})
    UI::SetFrameworkLabel(control, IDD, control->GetId());
  // Hidden before the sizer is fitted, so they take no room. Their ids still reach OnCommand as
  // menu events, and DrawGraph keeps their state in step with the table.
  m_Spline->Hide();
  m_Linear->Hide();

  // The range fields frame the graph: maximum y at its top left, minimum y
  // at its bottom left, minimum and maximum x under its two ends.
  auto* yFields = new wxBoxSizer(wxVERTICAL);
  yFields->Add(m_MaxY);
  yFields->Add(m_YLabel, 1, wxEXPAND | wxTOP | wxBOTTOM, 4);
  yFields->Add(m_MinY);
  auto* xFields = new wxBoxSizer(wxHORIZONTAL);
  xFields->Add(m_MinX);
  xFields->Add(m_XLabel, 1, wxLEFT | wxRIGHT, 4);
  xFields->Add(m_MaxX);
  // Two columns: the y fields and the graph above, an empty corner and the x fields below. Only
  // the graph's column and row grow, so extra room goes to the picture and not to the fields.
  auto* graph = new wxFlexGridSizer(2, 4, 4);
  graph->Add(yFields, 0, wxEXPAND);
  graph->Add(m_GraphWindow, 1, wxEXPAND);
  graph->AddSpacer(0);
  graph->Add(xFields, 0, wxEXPAND);
  graph->AddGrowableCol(1);
  graph->AddGrowableRow(0);
  auto* grid = new wxBoxSizer(wxHORIZONTAL);
  grid->Add(graph, 1, wxEXPAND);
  grid->Add(m_Values, 0, wxEXPAND | wxLEFT, 4);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(options, 0, wxRIGHT, 7);
  buttons->Add(m_Grid, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 7);
  buttons->Add(m_Ticks, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 7);
  buttons->Add(m_Spline, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 7);
  buttons->Add(m_Linear, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 7);
  buttons->Add(UI::CreateOkCancelButtons(this, IDD), 1, wxEXPAND);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(grid, 1, wxEXPAND | wxALL, 7);
  sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
  SetSizerAndFit(sizer);

  // SetSizerAndFit has laid out the window by now, so its client size is the real one. The
  // rectangle is set before Recompute, as in OnGraphSize.
  m_Graph.SetGraphRect(UI::ToGraphRect(wxRect(m_GraphWindow->GetClientSize())));
  Recompute();
  FillValuesList();
  // Decided once, from the range the table has when the dialog opens.
  m_Ticks->Show(m_Graph.MinX() == 0 && m_Graph.MaxX() == 8);
  SetTitle(wxString::FromUTF8(spline.GetName()));
  SetIcons(SplineIcons());

  // The handlers are bound only after the graph, fields and list are filled, so none of them runs
  // on a half-built dialog.
  m_GraphWindow->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxPaintDC dc(m_GraphWindow);
    DrawGraph(dc);
  });
  m_GraphWindow->Bind(wxEVT_SIZE, &CSplineDialog::OnGraphSize, this);
  m_GraphWindow->Bind(wxEVT_LEFT_DOWN, &CSplineDialog::OnLeftDown, this);
  m_GraphWindow->Bind(wxEVT_MOTION, &CSplineDialog::OnMotion, this);
  m_GraphWindow->Bind(wxEVT_LEFT_UP, &CSplineDialog::OnLeftUp, this);
  m_GraphWindow->Bind(wxEVT_LEFT_DCLICK, &CSplineDialog::OnLeftDoubleClick, this);
  m_GraphWindow->Bind(wxEVT_RIGHT_DOWN, &CSplineDialog::OnRightDown, this);
  // wx expects a window that captures the mouse to handle this event. The capture is already gone
  // here, so the drag is ended without ReleaseMouse.
  m_GraphWindow->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_Graph.EndDrag(); });
  m_Values->Bind(wxEVT_LISTBOX_DCLICK, &CSplineDialog::OnListDoubleClick, this);

  const auto command = [this](wxCommandEvent& event) { OnCommand(event.GetId()); };
  Bind(wxEVT_CHECKBOX, command, IDC_TICKS);
  Bind(wxEVT_CHECKBOX, command, IDC_GRID);
  Bind(wxEVT_BUTTON, command, IDC_OPTIONS);
  Bind(wxEVT_RADIOBUTTON, command, IDC_SPLINE);
  Bind(wxEVT_RADIOBUTTON, command, IDC_LINEAR);
  // Binds the whole id range from 5000 to 5015. An id without a case of its own, such as 5001,
  // ends in OnCommand's default and does nothing.
  Bind(wxEVT_MENU, command, IDC_TICKS, IDC_LINEAR);
  // OnOK does not skip the event, so wxDialog's own handling of OK does not run and OnOK has to
  // end the dialog itself.
  Bind(wxEVT_BUTTON, &CSplineDialog::OnOK, this, wxID_OK);
}

CSplineDialog::~CSplineDialog()
{
  // The dialog can end in the middle of a drag, and wx asserts when a window is destroyed while it
  // holds the mouse. The child window still exists here, as the base class destroys it after this
  // body.
  if (m_GraphWindow->HasCapture())
    m_GraphWindow->ReleaseMouse();
}

void CSplineDialog::Recompute()
{
  // The fields are read after Reinitialize, so they show the range it leaves. The list and the
  // picture are not touched; callers refresh those.
  m_Graph.Reinitialize();
  ShowFields();
}

void CSplineDialog::ShowFields()
{
  ArdentaLib::UI::ShowFloat(m_MaxY, static_cast<float>(m_Graph.MaxY()));
  ArdentaLib::UI::ShowFloat(m_MinY, static_cast<float>(m_Graph.MinY()));
  ArdentaLib::UI::ShowFloat(m_MinX, static_cast<float>(m_Graph.MinX()));
  ArdentaLib::UI::ShowFloat(m_MaxX, static_cast<float>(m_Graph.MaxX()));
  m_YLabel->ChangeValue(wxString::FromUTF8(m_Graph.Spline().GetYLabel()));
  m_XLabel->ChangeValue(wxString::FromUTF8(m_Graph.Spline().GetXLabel()));
}

void CSplineDialog::FillValuesList()
{
  wxArrayString lines;
  for (const std::string& line : m_Graph.ValueListLines())
    lines.Add(wxString::FromUTF8(line));
  // Set replaces all lines at once, so a selection does not survive a refill.
  m_Values->Set(lines);
}

void CSplineDialog::RepaintGraph()
{
  m_GraphWindow->Refresh(false);
}

void CSplineDialog::DrawGraph(wxDC& dc)
{
  using namespace ArdentaLib::UI;
  // The dialog's own background around the white graph.
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(ToWxRect(m_Graph.GetGraphRect()));
  // The shade must come after the white rectangle, which would cover it, and before the grid, axes
  // and curve, which it would cover.
  FillHistoryBackground(dc, m_Graph);
  // Setting the buttons on each paint keeps them right however the table was changed. SetValue
  // sends no event, so this does not run OnCommand.
  const bool linear = m_Graph.Spline().GetTableLinear();
  m_Spline->SetValue(!linear);
  m_Linear->SetValue(linear);
  // The qualified name is needed: inside the class, DrawGraph alone finds the member function.
  ArdentaLib::UI::DrawGraph(dc, m_Graph, m_Ticks->GetValue(), m_Grid->GetValue());
}

void CSplineDialog::OnGraphSize(wxSizeEvent& event)
{
  m_Graph.SetGraphRect(ArdentaLib::UI::ToGraphRect(wxRect(m_GraphWindow->GetClientSize())));
  Recompute();
  RepaintGraph();
  event.Skip();
}

void CSplineDialog::OnLeftDown(wxMouseEvent& event)
{
  // Skipping lets the default handling run too, which gives the window the focus on a click.
  event.Skip();
  if (m_Graph.IsReadOnly())
    return;
  // With the capture, moves and the release still arrive when the pointer leaves the window.
  // Capturing twice would make wx assert, hence the test.
  if (!m_GraphWindow->HasCapture())
    m_GraphWindow->CaptureMouse();
  m_Graph.BeginDrag(ToGraphPoint(event.GetPosition()));
  RepaintGraph();
}

void CSplineDialog::OnMotion(wxMouseEvent& event)
{
  event.Skip();
  // Called for each move, with or without a button held; the result of DragTo decides whether a
  // repaint is needed.
  if (m_Graph.DragTo(ToGraphPoint(event.GetPosition())))
    RepaintGraph();
}

void CSplineDialog::OnLeftUp(wxMouseEvent& event)
{
  event.Skip();
  if (m_Graph.IsReadOnly())
    return;
  // The second press of a double click arrives as a double-click event and takes no capture, but
  // its release comes here too, so the capture may not be held.
  if (m_GraphWindow->HasCapture())
    m_GraphWindow->ReleaseMouse();
  m_Graph.EndDrag();
  FillValuesList();
}

void CSplineDialog::OnLeftDoubleClick(wxMouseEvent& event)
{
  // Read-only mode is not tested here; the graph's answer alone decides between a full refresh, a
  // bell and nothing.
  switch (m_Graph.EditorDoubleClick(ToGraphPoint(event.GetPosition())))
  {
  case SplineGraph::EditorClick::Removed:
  case SplineGraph::EditorClick::Added:
    Recompute();
    FillValuesList();
    RepaintGraph();
    break;
  case SplineGraph::EditorClick::Refused:
    wxBell();
    break;
  case SplineGraph::EditorClick::Nothing:
    break;
  }
}

void CSplineDialog::OnRightDown(wxMouseEvent& event)
{
  if (m_Graph.IsReadOnly())
    return;
  const unsigned hit = m_Graph.HitTest(ToGraphPoint(event.GetPosition()));
  if (hit == SplineGraph::kNoPoint)
  {
    wxBell();
    return;
  }
  EditPoint(hit);
}

void CSplineDialog::OnListDoubleClick(wxCommandEvent&)
{
  if (m_Graph.IsReadOnly())
    return;
  const int line = m_Values->GetSelection();
  // A list line is not a point index. The graph translates it from its number and text, and
  // kNoPoint covers both no selection and a line without a point.
  const unsigned point = line == wxNOT_FOUND ? SplineGraph::kNoPoint
                                             : m_Graph.PointOfListLine(line, m_Values->GetString(line).utf8_string());
  if (point == SplineGraph::kNoPoint)
  {
    wxBell();
    return;
  }
  EditPoint(point);
}

bool CSplineDialog::EditPoint(unsigned index)
{
  double lower = 0, upper = 0;
  // Without limits from the graph the point is not editable and no dialog opens.
  if (!m_Graph.PointLimits(index, lower, upper))
    return false;
  CEditPointDlg dialog(this, static_cast<float>(m_Graph.Spline().GetXAt(index)),
                       static_cast<float>(m_Graph.Spline().GetYAt(index)), static_cast<float>(lower),
                       static_cast<float>(upper));
  if (dialog.ShowModal() != wxID_OK)
    return false;
  m_Graph.ReplacePoint(index, dialog.GetX(), dialog.GetY());
  Recompute();
  FillValuesList();
  RepaintGraph();
  return true;
}

void CSplineDialog::OnCommand(int id)
{
  switch (id)
  {
  case IDC_TICKS:
  // The check boxes hold their own state and DrawGraph reads it, so a repaint is enough.
  case IDC_GRID:
    RepaintGraph();
    break;
  case ID_REFILL:
  case ID_REFILL_TOO:
    FillValuesList();
    RepaintGraph();
    break;
  case IDC_OPTIONS:
    OnMargins();
    break;
  case ID_THIN_OUT:
    OnThinOut();
    break;
  case IDC_SPLINE:
  case IDC_LINEAR:
    // The id carries the choice: IDC_LINEAR passes true, IDC_SPLINE false. When SetLinear answers
    // false, nothing is refreshed.
    if (m_Graph.SetLinear(id == IDC_LINEAR))
    {
      Recompute();
      FillValuesList();
      RepaintGraph();
    }
    break;
  default:
    break;
  }
}

void CSplineDialog::OnMargins()
{
  CMarginsDlg dialog(this, static_cast<float>(m_Graph.MinX()), static_cast<float>(m_Graph.MaxX()),
                     static_cast<float>(m_Graph.MinY()), static_cast<float>(m_Graph.MaxY()),
                     m_Graph.Spline().GetXLabel(), m_Graph.Spline().GetYLabel());
  if (dialog.ShowModal() != wxID_OK)
    return;
  m_Graph.ApplyMargins(dialog.GetMinX(), dialog.GetMaxX(), dialog.GetMinY(), dialog.GetMaxY());
  Recompute();
  // The new end points belong in the list too.
  FillValuesList();
  RepaintGraph();
}

void CSplineDialog::OnThinOut()
{
  // Lives until the end of the method, so it spans the refresh as well as the thinning.
  ArdentaLib::CWaitCursor wait;
  m_Graph.ThinOut();
  Recompute();
  FillValuesList();
  RepaintGraph();
}

void CSplineDialog::OnOK(wxCommandEvent&)
{
  // Must come before the dialog ends, as RunEditor takes the spline once ShowModal returns. On a
  // cancel the history stays, but the copy is dropped.
  m_Graph.DisableHistory();
  EndModal(wxID_OK);
}

namespace
{
int RunEditor(CSpline& table, bool withHistory, double history, bool readOnly)
{
  // An exception while building, running or copying back counts as a cancel, so none reaches the
  // caller.
  try
  {
    CSplineDialog dialog(nullptr, table, readOnly, withHistory, history);
    if (dialog.ShowModal() != wxID_OK)
      return ArdentaLib::IDCANCEL;
    // A read-only view never hands its copy back, even after new margins
    // or thinning out changed it.
    if (!readOnly)
      table = dialog.GetSpline();
    // A read-only view also answers IDOK after OK, so this result alone does not mean that the
    // table changed.
    return ArdentaLib::IDOK;
  }
  catch (...)
  {
    return ArdentaLib::IDCANCEL;
  }
}
} // namespace

int CSpline::DoModal(CSpline& table, bool withHistory, double history)
{
  return RunEditor(table, withHistory, history, false);
}

int CSpline::DoReadOnlyModal(CSpline& table, bool withHistory, double history)
{
  return RunEditor(table, withHistory, history, true);
}

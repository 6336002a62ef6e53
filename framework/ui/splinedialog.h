#pragma once
// The spline editor ("Spline tool"): a modal dialog on a copy of a table
// function (cspline.h) that draws its graph, lists its values and lets the
// user drag points, add one by a double click on free ground and remove one
// by a double click on it, type a point after a right click or a double
// click in the list, change the display range ("Options...", margins
// dialog), show a grid and, for an x range of 0 to 8, ticks at the root
// distances. Left of a history position the graph is shaded and cannot be
// edited; OK ends the history (its knot goes when the curve does not need
// it). Read only, every edit of the points is refused, while the options,
// thinning out and OK still act on the editor's copy.
//
// A host opens it through CSpline::DoModal or CSpline::DoReadOnlyModal. It
// also takes commands (wxEVT_MENU) by number: 5000 and 5010 repaint, 5002
// and 5003 refill the list, 5004 opens the options, 5011 thins out the
// points, 5014 makes the table a spline and 5015 linear.
//
// The editor keeps its display range in single precision
// (ArdentaLib::SplineGraph::Precision::Single).

#include "framework/services/splinegraph.h"

#include <wx/dialog.h>

class WXDLLIMPEXP_FWD_CORE wxCheckBox;
class WXDLLIMPEXP_FWD_CORE wxListBox;
class WXDLLIMPEXP_FWD_CORE wxRadioButton;
class WXDLLIMPEXP_FWD_CORE wxTextCtrl;

class CSplineDialog : public wxDialog
{
public:
  static constexpr unsigned IDD = 102;
  static constexpr int IDC_MAX_Y = 1005;
  static constexpr int IDC_MIN_Y = 1006;
  static constexpr int IDC_MIN_X = 1007;
  static constexpr int IDC_MAX_X = 1008;
  static constexpr int IDC_Y_LABEL = 1009;
  static constexpr int IDC_X_LABEL = 1010;
  static constexpr int IDC_VALUES = 1011;
  // The window the graph is drawn in, between the range fields.
  static constexpr int IDC_GRAPH = 1012;
  static constexpr int IDC_TICKS = 5000;
  static constexpr int ID_REFILL = 5002;
  static constexpr int ID_REFILL_TOO = 5003;
  static constexpr int IDC_OPTIONS = 5004;
  static constexpr int IDC_GRID = 5010;
  static constexpr int ID_THIN_OUT = 5011;
  static constexpr int IDC_SPLINE = 5014;
  static constexpr int IDC_LINEAR = 5015;

  // The table is copied; with withHistory and history > 0 the history is
  // set on the copy.
  CSplineDialog(wxWindow* parent, const CSpline& spline, bool readOnly, bool withHistory, double history);
  ~CSplineDialog() override;

  // The edited copy.
  const CSpline& GetSpline() const { return m_Graph.Spline(); }

  // Paints the graph window's picture onto dc, as a paint does.
  void DrawGraph(wxDC& dc);

private:
  void Recompute();
  void ShowFields();
  void FillValuesList();
  void RepaintGraph();
  // Opens the point dialog for point index; true when it was replaced.
  bool EditPoint(unsigned index);

  void OnCommand(int id);
  void OnOK(wxCommandEvent& event);
  void OnGraphSize(wxSizeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnLeftDoubleClick(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnListDoubleClick(wxCommandEvent& event);
  void OnMargins();
  void OnThinOut();

  ArdentaLib::SplineGraph m_Graph{ArdentaLib::SplineGraph::Precision::Single};
  wxWindow* m_GraphWindow = nullptr;
  wxTextCtrl* m_MaxY = nullptr;
  wxTextCtrl* m_MinY = nullptr;
  wxTextCtrl* m_MinX = nullptr;
  wxTextCtrl* m_MaxX = nullptr;
  wxTextCtrl* m_YLabel = nullptr;
  wxTextCtrl* m_XLabel = nullptr;
  wxListBox* m_Values = nullptr;
  wxCheckBox* m_Ticks = nullptr;
  wxCheckBox* m_Grid = nullptr;
  wxRadioButton* m_Spline = nullptr;
  wxRadioButton* m_Linear = nullptr;
};

#pragma once
// A child window that draws one table function (cspline.h) as a graph and
// lets the user edit its points with the mouse: drag a point (the end
// points only up and down, an inner point between its neighbours), remove
// an inner point by a double click, and type a point's coordinates in the
// point dialog (editpointdlg.h) after a right click. An optional values
// list (id 1234) beside the graph lists the points, or the table at the
// root distances when the x range is 0 to 8. Left of a history position the
// graph is shaded and its points cannot be picked.
//
// The control works on its own copy of the table, which the host reads
// back with GetSpline. The drawing and editing rules are those of
// ArdentaLib::SplineGraph (framework/services/splinegraph.h).

#include "framework/services/splinegraph.h"

#include <wx/window.h>

class WXDLLIMPEXP_FWD_CORE wxListBox;

class GvSplineCtrl : public wxWindow
{
public:
  static constexpr int IDC_VALUES_LIST = 1234;
  // Room the values list takes from the graph, and its width.
  static constexpr int kValuesListRoom = 150;
  static constexpr int kValuesListWidth = 130;

  GvSplineCtrl() = default;
  GvSplineCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);
  ~GvSplineCtrl() override;

  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0);

  // Copies the table; with withHistory and history > 0 the history is set
  // there. Refills the values list; the host repaints.
  void SetSpline(const CSpline& spline, bool withHistory, double history);
  CSpline& GetSpline() { return m_Graph.Spline(); }

  void SetShowValuesList(bool show);
  bool GetShowValuesList() const { return m_ShowValuesList; }

  // Paints the whole control onto dc, as a paint does.
  void Draw(wxDC& dc);

protected:
  // The graph and values-list rectangles from the client size.
  void CalculateElementRectangles();
  void Reinitialize() { m_Graph.Reinitialize(); }
  void UpdatePointList();
  unsigned HitTestPoint(const wxPoint& point) const;
  void SetHistory(double history) { m_Graph.SetHistory(history); }
  void DisableHistory() { m_Graph.DisableHistory(); }

  const ArdentaLib::SplineGraph& Graph() const { return m_Graph; }

  // The pieces of a paint, for a subclass that paints in its own way.
  static void ComputeLines(double min, double max, int minLines, int maxLines, double& first, double& step, int& count)
  {
    ArdentaLib::SplineGraph::ComputeLines(min, max, minLines, maxLines, first, step, count);
  }
  void FillHistoryBackground(wxDC& dc) const;
  void DrawTicks(wxDC& dc) const;
  void DrawGrid(wxDC& dc) const;
  void DrawAxis(wxDC& dc) const;
  void DrawBubbles(wxDC& dc) const;

  // Nothing in the control sets these; a host's subclass may.
  bool m_ShowTicks = false;
  bool m_ShowGrid = false;

private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnLeftDoubleClick(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  ArdentaLib::SplineGraph m_Graph;
  bool m_ShowValuesList = false;
  wxRect m_ValuesListRect;
  wxListBox* m_ValuesList = nullptr;
};

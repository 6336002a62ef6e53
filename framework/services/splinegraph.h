#pragma once
// What the spline graph control and the spline editor show and how the
// mouse edits it, without a window: a copy of a table (cspline.h) drawn into
// a graph rectangle of pixels, the points' bubbles and their selection, the
// grid, the ticks, the curve, the values list, dragging, adding, removing
// and replacing points, the margins and the history.
//
// Pixels: the plot area is the graph rectangle less 8 pixels on every side,
// W = graph width - 16 and H = graph height - 16; x maps to the column
// int((x - minimum x) / (maximum x - minimum x) * W + 0.5) + left + 8 and y
// to the row int((maximum y - y) / (maximum y - minimum y) * H + 0.5) + top
// + 8. A point's bubble is the 14 by 14 square around its pixel.
//
// History: a position in x left of which the graph is shaded and points
// cannot be picked. Setting it gives the table a knot there (the curve keeps
// its shape); ending it removes that knot again when the curve does not need
// it.
//
// The editor keeps its display range in single precision: with
// Precision::Single the range, the pixel offsets and the comparisons of x
// values are taken in float.
//
// Operations that change the points recompute the bubbles themselves; after
// changing the table through Spline() or the graph rectangle, call
// Reinitialize.
//
// @warning No wx here: the windows (framework/ui/) draw what this computes.

#include "framework/services/cspline.h"

#include <string>
#include <vector>

namespace ArdentaLib
{

struct GraphPoint
{
  int x = 0;
  int y = 0;
};

// A rectangle of pixels as windows give them: right and bottom are one past
// the last column and row.
struct GraphRect
{
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // Right and bottom excluded.
  bool Contains(GraphPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  GraphPoint Centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
};

// Connected runs of pixels: a line joins the points of each run; a run of
// one point draws nothing.
using GraphPolylines = std::vector<std::vector<GraphPoint>>;

class SplineGraph
{
public:
  enum class Precision
  {
    Double,
    Single,
  };

  // How a bubble is filled.
  enum class BubbleFill
  {
    Hidden,   // its centre is outside the plot area
    Plain,    // the device's brush
    History,  // at or left of the history position: lavender
    Selected, // red
  };

  // What a double click in the editor did.
  enum class EditorClick
  {
    Nothing,
    Removed,
    Added,
    Refused, // at or left of the history: the window beeps
  };

  // HitTest's answer when no point is hit.
  static constexpr unsigned kNoPoint = ~0u;
  // Margin of the plot area inside the graph rectangle, and half a bubble.
  static constexpr int kPlotMargin = 8;
  static constexpr int kBubbleHalf = 7;
  // The smallest difference of doubles around 1.
  static constexpr double kEpsilon = 2.220446049250313e-16;

  explicit SplineGraph(Precision precision = Precision::Double);

  // ---- the table -----------------------------------------------------------
  // Copies the table, without a history; with withHistory and history > 0
  // sets the history there; recomputes.
  void SetSpline(const CSpline& spline, bool withHistory, double history);
  const CSpline& Spline() const { return m_Spline; }
  CSpline& Spline() { return m_Spline; }

  void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
  bool IsReadOnly() const { return m_ReadOnly; }

  // ---- pixels --------------------------------------------------------------
  void SetGraphRect(const GraphRect& rect) { m_Graph = rect; }
  const GraphRect& GetGraphRect() const { return m_Graph; }
  // The graph rectangle less the margin; its right and bottom edges belong
  // to it (InPlotArea).
  GraphRect PlotArea() const;
  bool InPlotArea(GraphPoint p) const;
  int PlotWidth() const { return m_Graph.Width() - 2 * kPlotMargin; }
  int PlotHeight() const { return m_Graph.Height() - 2 * kPlotMargin; }

  // The display range of the table, in single precision for the editor.
  double MinX() const { return Round(m_Spline.GetMinX()); }
  double MaxX() const { return Round(m_Spline.GetMaxX()); }
  double MinY() const { return Round(m_Spline.GetMinY()); }
  double MaxY() const { return Round(m_Spline.GetMaxY()); }

  int Column(double x) const;
  int Row(double y) const;

  // Bubbles and selection for the points, the y range when it is empty or
  // reversed (ComputeMinMaxY), and the history rectangle.
  void Reinitialize();

  // ---- what is drawn -------------------------------------------------------
  const std::vector<GraphRect>& Bubbles() const { return m_Bubbles; }
  bool IsSelected(unsigned index) const { return index < m_Selected.size() && m_Selected[index]; }
  BubbleFill FillOf(unsigned index) const;

  bool HistoryShown() const { return m_HistoryShown; }
  double HistoryX() const { return m_HistoryX; }
  // From the graph's left edge to the history's column, the graph's full
  // height; empty without a history.
  const GraphRect& HistoryRect() const { return m_HistoryRect; }

  // Grid spacing between min and max: a round step (1, 2 or 5 times a power
  // of ten, in single precision), the first line at or below min, and
  // between minLines and maxLines lines (count) that reach max. A range
  // that is not finite gives no lines.
  static void ComputeLines(double min, double max, int minLines, int maxLines, double& first, double& step, int& count);
  // The lines that lie strictly inside the graph rectangle: vertical ones
  // one per integer when the x range is 0 to at most 30, else by
  // ComputeLines(5, 15); horizontal ones by ComputeLines(5, 15).
  std::vector<int> VerticalGridColumns() const;
  std::vector<int> HorizontalGridRows() const;
  // The columns of the 30 root distances (CSpline::Root) strictly inside the
  // graph rectangle.
  std::vector<int> TickColumns() const;
  // The column of x = 0 and the row of y = 0; false when it does not lie
  // strictly inside the graph rectangle.
  bool AxisColumn(int& column) const;
  bool AxisRow(int& row) const;
  // The curve, one pixel column at a time across the plot area.
  GraphPolylines Curve() const;
  // A table's curve into any rectangle: the maximum y on its top row, the
  // minimum y on its bottom row less one, the x range across its columns;
  // points outside the rectangle break the line.
  static GraphPolylines CurveIn(const GraphRect& rect, const CSpline& spline);

  // The values list: the table at the 30 root distances ("%4.2f   %4.2f")
  // when the x range is exactly 0 to 8, else one line per point ("%.6lg
  // %.6lg", single precision) with "--------" before the first point right
  // of the history.
  std::vector<std::string> ValueListLines() const;

  // ---- editing -------------------------------------------------------------
  // The first point whose bubble holds p, from the first point right of the
  // history; kNoPoint when none.
  unsigned HitTest(GraphPoint p) const;

  // Dragging: a press selects the hit point (or none); each move inside the
  // graph rectangle moves the selected point within the plot area, the end
  // points only up and down, an inner point never onto or past its
  // neighbours. DragTo answers whether a point moved. All three do nothing
  // when read only.
  void BeginDrag(GraphPoint p);
  bool DragTo(GraphPoint p);
  void EndDrag() { m_Dragging = false; }
  bool IsDragging() const { return m_Dragging; }

  // The graph control's double click: removes the point hit inside the plot
  // area unless it is the first or the last one; true when removed.
  bool RemovePointAt(GraphPoint p);
  // The editor's double click inside the graph rectangle: on a point
  // removes it when the table has at least two (the first and the last
  // point too); elsewhere right of the history adds a point there. Outside
  // the graph rectangle, or read only: nothing.
  EditorClick EditorDoubleClick(GraphPoint p);

  // The x limits of the point dialog for a point: its neighbours' x moved
  // one pixel's worth towards it; the first and the last point keep their
  // x (both limits equal). False for no such point.
  bool PointLimits(unsigned index, double& lower, double& upper) const;
  // Removes the point and adds the given one.
  void ReplacePoint(unsigned index, double x, double y);
  // The point that a line of the values list stands for: the line must hold
  // two numbers, right of the history (the separator line is skipped);
  // kNoPoint otherwise, or when the index addresses no point.
  unsigned PointOfListLine(int line, const std::string& text) const;

  // Whether a point dialog accepts x between its limits: equal limits
  // accept anything (the x is fixed); else x may lie up to 1e-6 outside
  // them. Single precision.
  static bool XWithinLimits(float x, float lower, float upper);

  // ---- margins, thinning, method -------------------------------------------
  // The message for margins whose maximum is not above their minimum (in
  // single precision), naming "X", "Y" or both; empty when they are sound.
  // In the user-interface language.
  static std::string MarginsError(float minX, float maxX, float minY, float maxY);
  // Gives the table points at both new x ends, with its values there in
  // single precision, and the new range.
  void ApplyMargins(float minX, float maxX, float minY, float maxY);
  // Removes the points that a straight line reproduces within a thousandth
  // of the y range (the table becomes linear), keeping the history.
  void ThinOut();
  // True when the method changed: linear (0) or spline (2).
  bool SetLinear(bool linear);

  // ---- history -------------------------------------------------------------
  void SetHistory(double history);
  void DisableHistory();

private:
  double Round(double value) const;
  void ComputeHistoryRect();

  Precision m_Precision;
  CSpline m_Spline;
  bool m_ReadOnly = false;
  bool m_HistoryShown = false;
  double m_HistoryX = 0;
  GraphRect m_Graph;
  GraphRect m_HistoryRect;
  std::vector<GraphRect> m_Bubbles;
  std::vector<bool> m_Selected;
  bool m_Dragging = false;
  GraphPoint m_LastMouse;
};

} // namespace ArdentaLib

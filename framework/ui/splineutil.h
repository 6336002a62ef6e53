#pragma once
// Drawing a table function (cspline.h) into any device context, and the
// pieces of the spline graph that the graph control (gvsplinectrl.h) and
// the spline editor (splinedialog.h) both draw from a SplineGraph
// (framework/services/splinegraph.h).

#include <wx/gdicmn.h>

#include <wx/defs.h>

class CSpline;
class WXDLLIMPEXP_FWD_CORE wxDC;
class WXDLLIMPEXP_FWD_CORE wxDialog;
class WXDLLIMPEXP_FWD_CORE wxPen;
class WXDLLIMPEXP_FWD_CORE wxSizer;
class WXDLLIMPEXP_FWD_CORE wxTextCtrl;
class WXDLLIMPEXP_FWD_CORE wxWindow;

namespace ArdentaLib
{

class SplineGraph;
struct GraphPoint;
struct GraphRect;

namespace SplineUtil
{

// Draws the curve with pen into rect: the maximum y on the top row, the
// minimum y on the bottom row less one, one point per column; where the
// curve leaves rect the line breaks. The DC's pen is put back.
void DrawSpline(wxDC* dc, const wxPen* pen, const wxRect& rect, const CSpline& spline);

} // namespace SplineUtil

namespace UI
{

GraphRect ToGraphRect(const wxRect& rect);
wxRect ToWxRect(const GraphRect& rect);
GraphPoint ToGraphPoint(const wxPoint& point);

// The history's grey left of its position, and the graph rectangle outlined
// again in the DC's pen. Nothing without a history.
void FillHistoryBackground(wxDC& dc, const SplineGraph& graph);
// Grey x-value ticks at the root distances.
void DrawTicks(wxDC& dc, const SplineGraph& graph);
// Black grid lines.
void DrawGrid(wxDC& dc, const SplineGraph& graph);
// The red lines of x = 0 and y = 0.
void DrawAxis(wxDC& dc, const SplineGraph& graph);
// The blue curve, two pixels wide.
void DrawCurve(wxDC& dc, const SplineGraph& graph);
// A circle per point in the plot area: red when selected, lavender up to
// the history, else the DC's brush; outlined in the DC's pen.
void DrawBubbles(wxDC& dc, const SplineGraph& graph);
// Ticks and grid when asked, then axes, curve and bubbles.
void DrawGraph(wxDC& dc, const SplineGraph& graph, bool ticks, bool grid);

// The spline dialogs' number fields: shown with six significant digits;
// read back (blanks around allowed, "C" locale) as a finite float, or else
// "Please enter a number." is shown, the field gets the focus and the
// answer is false.
void ShowFloat(wxTextCtrl* field, float value);
bool ReadFloat(wxTextCtrl* field, float& value);
// Sets the window's label (a button, a text, a dialog's caption) from the
// library's texts of dialog.
void SetFrameworkLabel(wxWindow* window, unsigned dialog, int control);
// The OK and Cancel buttons of a dialog (ids wxID_OK and wxID_CANCEL) with
// the texts of its controls 1 and 2, right-aligned.
wxSizer* CreateOkCancelButtons(wxDialog* dialog, unsigned dialogNumber);

} // namespace UI
} // namespace ArdentaLib

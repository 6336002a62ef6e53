/*
 * Holds the geometry and the editing state of a spline graph: it turns spline values into pixels
 * for drawing, and mouse positions back into changes of the points. Column and Row do the mapping
 * from the spline's limits and the plot area. Bubble i belongs to spline point i, so edits that
 * add or remove points end in Reinitialize, which rebuilds the bubbles and clears the selection. A
 * drag runs from BeginDrag through calls of DragTo, which shifts the bubbles itself to keep the
 * selection. A shown history has a point of its own on the curve and locks the points up to it
 * against the mouse.
 */
#include "framework/services/splinegraph.h"

#include "framework/base/frameworktexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

namespace ArdentaLib
{

namespace
{
// Texts of the margins message.
constexpr unsigned kMarginsMessage = 137;
constexpr unsigned kBothAxes = 138;

// A pixel coordinate, truncated toward zero as the drawing code always did;
// values far outside any window (or not a number, as a range of width 0
// gives) are kept far outside instead of overflowing.
int ToPixel(double value)
{
  constexpr double kFar = 1e6;
  // Written as a negation so that NaN, which fails every comparison, also ends here and never
  // reaches the cast.
  if (!(value > -kFar))
    return -static_cast<int>(kFar);
  if (value > kFar)
    return static_cast<int>(kFar);
  return static_cast<int>(value);
}

std::string FormatPair(const char* format, double a, double b)
{
  // The first call only measures; the buffer then needs one more char for the terminator, which
  // the resize takes off again.
  const int needed = std::snprintf(nullptr, 0, format, a, b);
  if (needed < 0)
    return std::string();
  std::string text(static_cast<size_t>(needed) + 1, '\0');
  std::snprintf(&text[0], text.size(), format, a, b);
  text.resize(static_cast<size_t>(needed));
  return text;
}
} // namespace

SplineGraph::SplineGraph(Precision precision) : m_Precision(precision) {}

double SplineGraph::Round(double value) const
{
  return m_Precision == Precision::Single ? static_cast<double>(static_cast<float>(value)) : value;
}

void SplineGraph::SetSpline(const CSpline& spline, bool withHistory, double history)
{
  m_Spline = spline;
  // The flag is cleared directly: DisableHistory would look for the old history's point in the new
  // spline and could remove a point that belongs to it.
  m_HistoryShown = false;
  m_Dragging = false;
  if (withHistory && history > 0)
    SetHistory(history);
  Reinitialize();
}

GraphRect SplineGraph::PlotArea() const
{
  return {m_Graph.left + kPlotMargin, m_Graph.top + kPlotMargin, m_Graph.right - kPlotMargin,
          m_Graph.bottom - kPlotMargin};
}

bool SplineGraph::InPlotArea(GraphPoint p) const
{
  const GraphRect plot = PlotArea();
  return p.x >= plot.left && p.x <= plot.right && p.y >= plot.top && p.y <= plot.bottom;
}

int SplineGraph::Column(double x) const
{
  // The 0.5 turns ToPixel's truncation into rounding for offsets inside the plot. With x from 0 to
  // 8 over 400 pixels, x = 2 gives 100.5 and so 100 pixels from the plot's left edge.
  return ToPixel((x - MinX()) / (MaxX() - MinX()) * PlotWidth() + 0.5) + m_Graph.left + kPlotMargin;
}

int SplineGraph::Row(double y) const
{
  // Measured down from MaxY, because pixel rows grow downward while y grows upward.
  return ToPixel((MaxY() - y) / (MaxY() - MinY()) * PlotHeight() + 0.5) + m_Graph.top + kPlotMargin;
}

void SplineGraph::Reinitialize()
{
  const unsigned n = m_Spline.GetSize();
  m_Selected.assign(n, false);
  // Row divides by the y range, so an empty or reversed one is computed anew before the bubbles
  // are placed.
  if (!(MinY() < MaxY()))
    m_Spline.ComputeMinMaxY();
  m_Bubbles.resize(n);
  for (unsigned i = 0; i < n; ++i)
  {
    const int column = Column(m_Spline.GetXAt(i));
    const int row = Row(m_Spline.GetYAt(i));
    m_Bubbles[i] = {column - kBubbleHalf, row - kBubbleHalf, column + kBubbleHalf, row + kBubbleHalf};
  }
  ComputeHistoryRect();
}

void SplineGraph::ComputeHistoryRect()
{
  m_HistoryRect = GraphRect();
  if (!m_HistoryShown)
    return;
  // Starts with no width at the left edge and is widened to the history's column, at most to the
  // right edge. A history left of the graph keeps the width at 0.
  m_HistoryRect = {m_Graph.left, m_Graph.top, m_Graph.left, m_Graph.bottom};
  const int offset = ToPixel((m_HistoryX - MinX()) / (MaxX() - MinX()) * PlotWidth() + 0.5) + kPlotMargin;
  if (offset > 0)
    m_HistoryRect.right = std::min(m_Graph.left + offset, m_Graph.right);
}

SplineGraph::BubbleFill SplineGraph::FillOf(unsigned index) const
{
  // Tested first, so a point whose centre lies outside the plot area is hidden even when it is
  // selected. Selection in turn wins over history.
  if (index >= m_Bubbles.size() || !InPlotArea(m_Bubbles[index].Centre()))
    return BubbleFill::Hidden;
  if (IsSelected(index))
    return BubbleFill::Selected;
  if (m_HistoryShown && m_Spline.GetXAt(index) <= m_HistoryX)
    return BubbleFill::History;
  return BubbleFill::Plain;
}

void SplineGraph::ComputeLines(double min, double max, int minLines, int maxLines, double& first, double& step,
                               int& count)
{
  first = 0;
  step = 0;
  count = 0;
  if (!std::isfinite(min) || !std::isfinite(max))
    return;
  // The largest power of ten below the range: a range of 20 gives 10, and one of exactly 10 gives
  // 1. An empty or reversed range takes 0.1.
  const double exponent = max > min ? std::ceil(std::log10(max - min)) - 1 : -1;
  const float roundStep = std::pow(10.0f, static_cast<float>(exponent));
  if (!(roundStep > 0) || !std::isfinite(roundStep))
    return;
  step = roundStep;
  first = std::floor(min / step) * step;
  const double intervalsAsDouble = (std::ceil(max / step) * step - first) / step;
  // The negation also stops NaN before the cast to int. The count is still 0 then, so the callers
  // draw no lines.
  if (!(intervalsAsDouble < 1e7))
    return;
  // Only an empty or reversed range spans less than one step; one interval
  // keeps the halving below from running for ever.
  int intervals = std::max(1, static_cast<int>(intervalsAsDouble));
  while (intervals + 1 > maxLines && intervals > 1)
  {
    step *= 2;
    intervals /= 2;
  }
  // From 0 to 20 the step 10 makes 2 intervals, that is 3 lines; with at least 5 wanted, the step
  // becomes 5 and the intervals 4, which gives 5 lines.
  while (intervals + 1 < minLines)
  {
    step /= 2;
    intervals *= 2;
  }
  count = intervals + 1;
}

std::vector<int> SplineGraph::VerticalGridColumns() const
{
  double first = 0, step = 1;
  int count = 0;
  // A short range from 0 gets one line for each whole unit: up to 8 there are 9 lines, with first
  // 0 and step 1 as set above.
  if (MinX() == 0 && MaxX() <= 30)
    count = static_cast<int>(MaxX() + 1);
  else
    ComputeLines(MinX(), MaxX(), 5, 15, first, step, count);
  std::vector<int> columns;
  for (int k = 0; k < count; ++k)
  {
    const int column = Column(first + k * step);
    if (column > m_Graph.left && column < m_Graph.right)
      columns.push_back(column);
  }
  return columns;
}

std::vector<int> SplineGraph::HorizontalGridRows() const
{
  double first = 0, step = 1;
  int count = 0;
  ComputeLines(MinY(), MaxY(), 5, 15, first, step, count);
  std::vector<int> rows;
  for (int k = 0; k < count; ++k)
  {
    const int row = Row(first + k * step);
    if (row > m_Graph.top && row < m_Graph.bottom)
      rows.push_back(row);
  }
  return rows;
}

std::vector<int> SplineGraph::TickColumns() const
{
  std::vector<int> columns;
  for (int i = 0; i < CSpline::NRoots(); ++i)
  {
    const int column = Column(CSpline::Root(i));
    if (column > m_Graph.left && column < m_Graph.right)
      columns.push_back(column);
  }
  return columns;
}

bool SplineGraph::AxisColumn(int& column) const
{
  // The column is written even when the result is false; it is then on or beyond the graph's edge.
  column = Column(0);
  return column > m_Graph.left && column < m_Graph.right;
}

bool SplineGraph::AxisRow(int& row) const
{
  row = Row(0);
  return row > m_Graph.top && row < m_Graph.bottom;
}

GraphPolylines SplineGraph::Curve() const
{
  GraphPolylines lines;
  const int width = PlotWidth();
  if (width <= 0 || PlotHeight() <= 0)
    return lines;
  const int left = PlotArea().left;
  bool previousInside = false;
  // One sample per pixel column, starting at MinX. The last one lies a pixel's worth short of
  // MaxX.
  for (int i = 0; i < width; ++i)
  {
    double x = 0;
    if (m_Precision == Precision::Single)
      x = static_cast<float>(i) / static_cast<float>(width) * static_cast<float>(MaxX() - MinX()) +
          static_cast<float>(MinX());
    else
      x = static_cast<double>(i) / width * (MaxX() - MinX()) + MinX();
    const GraphPoint point{left + i, Row(m_Spline.Evaluate(x))};
    const bool inside = InPlotArea(point);
    if (inside)
    {
      // A curve that comes back into the plot area starts a new polyline, so no line bridges the
      // part outside.
      if (!previousInside)
        lines.emplace_back();
      lines.back().push_back(point);
    }
    previousInside = inside;
  }
  return lines;
}

GraphPolylines SplineGraph::CurveIn(const GraphRect& rect, const CSpline& spline)
{
  GraphPolylines lines;
  const int width = rect.Width() - 1;
  const int height = rect.Height() - 1;
  bool previousInside = false;
  for (int i = rect.left; i < rect.right; ++i)
  {
    // Without a positive width there is nothing to divide by, and the start of the x range is
    // used.
    const double x =
      width > 0 ? (i - rect.left) * (spline.GetMaxX() - spline.GetMinX()) / width + spline.GetMinX() : spline.GetMinX();
    const double y = spline.Evaluate(x);
    // MaxY falls on the top of the rectangle and MinY lies height pixels below it. Unlike Row,
    // this truncates without adding a half.
    const GraphPoint point{i,
                           ToPixel(rect.top + (y - spline.GetMaxY()) / (spline.GetMinY() - spline.GetMaxY()) * height)};
    const bool inside = rect.Contains(point);
    if (inside)
    {
      if (!previousInside)
        lines.emplace_back();
      lines.back().push_back(point);
    }
    previousInside = inside;
  }
  return lines;
}

std::vector<std::string> SplineGraph::ValueListLines() const
{
  std::vector<std::string> lines;
  if (MinX() == 0 && MaxX() == 8)
  {
    for (int i = 0; i < CSpline::NRoots(); ++i)
    {
      const double root = CSpline::Root(i);
      lines.push_back(FormatPair("%4.2f   %4.2f", root, m_Spline.Evaluate(root)));
    }
    return lines;
  }
  // Starting as true without a history keeps the separator out. With a history at 2 and points at
  // 0, 2 and 5, it stands between 2 and 5; when no point follows the history, it is added after
  // the loop.
  bool separated = !m_HistoryShown;
  for (unsigned i = 0; i < m_Spline.GetSize(); ++i)
  {
    if (!separated && m_Spline.GetXAt(i) > m_HistoryX)
    {
      lines.push_back("--------");
      separated = true;
    }
    lines.push_back(
      FormatPair("%.6lg   %.6lg", static_cast<float>(m_Spline.GetXAt(i)), static_cast<float>(m_Spline.GetYAt(i))));
  }
  if (!separated)
    lines.push_back("--------");
  return lines;
}

unsigned SplineGraph::HitTest(GraphPoint p) const
{
  const unsigned n = std::min<unsigned>(m_Spline.GetSize(), static_cast<unsigned>(m_Bubbles.size()));
  unsigned i = 0;
  // Points up to and including the history's x are passed over, so the mouse cannot pick them.
  // Where bubbles overlap, the lowest index wins.
  if (m_HistoryShown)
    while (i < n && !(m_Spline.GetXAt(i) > m_HistoryX))
      ++i;
  for (; i < n; ++i)
    if (m_Bubbles[i].Contains(p))
      return i;
  return kNoPoint;
}

void SplineGraph::BeginDrag(GraphPoint p)
{
  if (m_ReadOnly)
    return;
  m_LastMouse = p;
  // The drag begins even when no point is hit; nothing is selected then, and DragTo moves nothing.
  m_Dragging = true;
  m_Selected.assign(m_Spline.GetSize(), false);
  const unsigned hit = HitTest(p);
  if (hit != kNoPoint)
    m_Selected[hit] = true;
}

bool SplineGraph::DragTo(GraphPoint p)
{
  const int width = PlotWidth();
  const int height = PlotHeight();
  if (m_ReadOnly || !m_Dragging || !m_Graph.Contains(p) || width <= 0 || height <= 0)
    return false;
  const int dx = p.x - m_LastMouse.x;
  const int dy = p.y - m_LastMouse.y;
  const GraphRect plot = PlotArea();
  const unsigned n = std::min<unsigned>(m_Spline.GetSize(), static_cast<unsigned>(m_Bubbles.size()));
  // The editor compares x values as the float fields it keeps.
  const auto below = [this](double a, double b) {
    return m_Precision == Precision::Single ? static_cast<float>(a) < static_cast<float>(b) : a < b;
  };
  bool moved = false;
  for (unsigned i = 0; i < n; ++i)
  {
    if (!IsSelected(i))
      continue;
    const GraphPoint centre = m_Bubbles[i].Centre();
    // End points move up and down only. This also means that i - 1 and i + 1 exist wherever they
    // are used below.
    const bool endPoint = i == 0 || i + 1 == n;
    const int row = std::clamp(centre.y + dy, plot.top, plot.bottom);
    int column = centre.x;
    if (!endPoint)
    {
      column = std::clamp(centre.x + dx, plot.left, plot.right);
      // An inner point stays at least one pixel column away from the bubbles on both sides.
      column = std::max(column, m_Bubbles[i - 1].Centre().x + 1);
      column = std::min(column, m_Bubbles[i + 1].Centre().x - 1);
    }
    const int columnMove = column - centre.x;
    const int rowMove = row - centre.y;
    if (columnMove == 0 && rowMove == 0)
      continue;
    // The pixel move is turned into a change of value and added to the old value, so a coordinate
    // that did not move keeps its exact value. With x from 0 to 10 over 200 pixels, 4 columns add
    // 0.2. The row's sign turns because rows grow downward.
    const float xOffset = static_cast<float>(MaxX() - MinX()) * (static_cast<float>(columnMove) / width);
    const float yOffset = static_cast<float>(MaxY() - MinY()) * (static_cast<float>(-rowMove) / height);
    const double x = m_Spline.GetXAt(i) + xOffset;
    const double y = m_Spline.GetYAt(i) + yOffset;
    // Pixels can round away a difference, so the values are checked as well. Strict order between
    // the neighbours keeps the point at index i when it is removed and added again, and bubble i
    // stays its own.
    if (!endPoint && !(below(m_Spline.GetXAt(i - 1), x) && below(x, m_Spline.GetXAt(i + 1))))
      continue;
    m_Bubbles[i].left += columnMove;
    m_Bubbles[i].right += columnMove;
    m_Bubbles[i].top += rowMove;
    m_Bubbles[i].bottom += rowMove;
    m_Spline.RemoveAt(i);
    m_Spline.Add(x, y);
    moved = true;
  }
  // While nothing moves, the old position stays, so small or blocked mouse moves add up until they
  // shift a point.
  if (moved)
    m_LastMouse = p;
  return moved;
}

bool SplineGraph::RemovePointAt(GraphPoint p)
{
  if (m_ReadOnly || !InPlotArea(p))
    return false;
  const unsigned hit = HitTest(p);
  // The first and the last point cannot be removed this way; EditorDoubleClick does allow it.
  if (hit == kNoPoint || hit == 0 || hit + 1 >= m_Spline.GetSize())
    return false;
  m_Spline.RemoveAt(hit);
  Reinitialize();
  return true;
}

SplineGraph::EditorClick SplineGraph::EditorDoubleClick(GraphPoint p)
{
  if (m_ReadOnly || !m_Graph.Contains(p))
    return EditorClick::Nothing;
  const unsigned hit = HitTest(p);
  if (hit != kNoPoint)
  {
    // The only point of a spline is kept.
    if (m_Spline.GetSize() < 2)
      return EditorClick::Nothing;
    m_Spline.RemoveAt(hit);
    Reinitialize();
    return EditorClick::Removed;
  }
  const int width = PlotWidth();
  const int height = PlotHeight();
  if (width <= 0 || height <= 0)
    return EditorClick::Nothing;
  const GraphRect plot = PlotArea();
  // Column and Row turned round, without the rounding. A click in the margin around the plot gives
  // a value beyond the current limits.
  double x = MinX() + (MaxX() - MinX()) * (p.x - plot.left) / width;
  double y = MaxY() - (MaxY() - MinY()) * (p.y - plot.top) / height;
  if (m_Precision == Precision::Single)
  {
    // The editor's new point, as its float fields give it.
    x = static_cast<float>(MinX()) + static_cast<float>(MaxX() - MinX()) * (p.x - plot.left) / width;
    y = static_cast<float>(MaxY()) - static_cast<float>(MaxY() - MinY()) * (p.y - plot.top) / height;
  }
  // A new point must lie strictly after the history; the spline is left as it was.
  if (m_HistoryShown && !(x > m_HistoryX))
    return EditorClick::Refused;
  m_Spline.Add(x, y);
  Reinitialize();
  return EditorClick::Added;
}

bool SplineGraph::PointLimits(unsigned index, double& lower, double& upper) const
{
  const unsigned n = m_Spline.GetSize();
  if (index >= n)
    return false;
  if (index == 0 || index + 1 == n)
  {
    // Equal limits mark an end point, whose x is fixed. An inner point gets its neighbours' x
    // values, each drawn in by the width of one pixel.
    lower = upper = m_Spline.GetXAt(index);
    return true;
  }
  const int width = PlotWidth();
  double pixel = width > 0 ? (MaxX() - MinX()) / width : 0;
  if (m_Precision == Precision::Single)
    pixel = width > 0 ? static_cast<float>(MaxX() - MinX()) / static_cast<float>(width) : 0.0f;
  lower = m_Spline.GetXAt(index - 1) + pixel;
  upper = m_Spline.GetXAt(index + 1) - pixel;
  return true;
}

void SplineGraph::ReplacePoint(unsigned index, double x, double y)
{
  // The index must be valid. A new x may place the point elsewhere in the order, so the bubbles
  // are rebuilt.
  m_Spline.RemoveAt(index);
  m_Spline.Add(x, y);
  Reinitialize();
}

unsigned SplineGraph::PointOfListLine(int line, const std::string& text) const
{
  std::istringstream in(text);
  // The classic locale reads "." as the decimal point whatever the global locale is.
  in.imbue(std::locale::classic());
  double x = 0, y = 0;
  if (!(in >> x >> y))
    return kNoPoint;
  // The separator line holds no number and has already failed above. With a history at 2 and
  // points at 0, 2 and 5, the line for 5 is number 3 and becomes index 2.
  if (m_HistoryShown)
  {
    if (!(x > m_HistoryX))
      return kNoPoint;
    --line; // the separator line stands above it
  }
  if (line < 0 || static_cast<unsigned>(line) >= m_Spline.GetSize())
    return kNoPoint;
  return static_cast<unsigned>(line);
}

bool SplineGraph::XWithinLimits(float x, float lower, float upper)
{
  if (!std::isfinite(x))
    return false;
  // Limits without room between them, such as the equal ones PointLimits gives for an end point,
  // let any finite x pass.
  if (!(upper > lower))
    return true;
  const float tolerance = 1e-6f;
  return x + tolerance > lower && x - tolerance < upper;
}

std::string SplineGraph::MarginsError(float minX, float maxX, float minY, float maxY)
{
  // Equal limits count as bad, and so does NaN, because the test is negated. An empty result means
  // that both ranges are usable.
  const bool badX = !(minX < maxX);
  const bool badY = !(minY < maxY);
  std::string axes;
  if (badX && badY)
    axes = FormatFrameworkText(FrameworkString(kBothAxes), {"X", "Y"});
  else if (badX)
    axes = "X";
  else if (badY)
    axes = "Y";
  else
    return std::string();
  return FormatFrameworkText(FrameworkString(kMarginsMessage), {axes});
}

void SplineGraph::ApplyMargins(float minX, float maxX, float minY, float maxY)
{
  // Both values as the curve shows them now, before either point changes it.
  const float atMinimum = static_cast<float>(m_Spline.Evaluate(static_cast<double>(minX)));
  const float atMaximum = static_cast<float>(m_Spline.Evaluate(static_cast<double>(maxX)));
  // Points at both margins hold the curve at its present heights where the new range begins and
  // ends.
  m_Spline.Add(minX, atMinimum);
  m_Spline.Add(maxX, atMaximum);
  m_Spline.SetMinX(minX);
  m_Spline.SetMaxX(maxX);
  m_Spline.SetMinY(minY);
  m_Spline.SetMaxY(maxY);
  Reinitialize();
}

void SplineGraph::ThinOut()
{
  // Saved because DisableHistory clears the flag. The history's own point is taken out where it
  // can be, so that Simplify works on the plain curve, and SetHistory then makes sure there is a
  // point at the same x.
  const bool historyShown = m_HistoryShown;
  const double history = m_HistoryX;
  DisableHistory();
  // The tolerance is a thousandth of the y range, 0.05 for a range of 50, but not below kEpsilon.
  m_Spline.Simplify(std::max((MaxY() - MinY()) * 0.001, kEpsilon));
  if (historyShown)
    SetHistory(history);
  Reinitialize();
}

bool SplineGraph::SetLinear(bool linear)
{
  if (m_Spline.GetTableLinear() == linear)
    return false;
  m_Spline.SetTableLinear(linear);
  return true;
}

void SplineGraph::SetHistory(double history)
{
  if (m_HistoryShown && m_HistoryX == history)
    return;
  // Must come before the points are counted, since it may remove the old history's point.
  DisableHistory();
  m_HistoryShown = true;
  m_HistoryX = history;
  const unsigned n = m_Spline.GetSize();
  bool knot = false;
  for (unsigned i = 0; i < n && !knot; ++i)
    knot = m_Spline.GetXAt(i) == history;
  if (!knot)
  {
    // The new point takes the curve's own height at that x.
    const int index = m_Spline.Add(history, m_Spline.Evaluate(history));
    // A new end point on a flat end makes the old end point redundant.
    const auto flat = [this](unsigned a) {
      return std::fabs(m_Spline.GetYAt(a) - m_Spline.GetYAt(a + 1)) <= kEpsilon &&
             std::fabs(m_Spline.GetYAt(a + 1) - m_Spline.GetYAt(a + 2)) <= kEpsilon;
    };
    // n is the count before the new point, so a new last point has index n. With n = 4 the points
    // 2, 3 and 4 are compared, and 3, the old end, is removed.
    if (n >= 2 && index == 0 && flat(0))
      m_Spline.RemoveAt(1);
    else if (n >= 2 && index == static_cast<int>(n) && flat(n - 2))
      m_Spline.RemoveAt(n - 1);
  }
  Reinitialize();
}

void SplineGraph::DisableHistory()
{
  const unsigned n = m_Spline.GetSize();
  if (m_HistoryShown && m_HistoryX != MinX() && m_HistoryX != MaxX())
  {
    for (unsigned i = 1; i + 1 < n; ++i)
    {
      if (m_Spline.GetXAt(i) != m_HistoryX)
        continue;
      const double y = m_Spline.GetYAt(i);
      const double before = m_Spline.Evaluate(m_HistoryX);
      m_Spline.RemoveAt(i);
      const double after = m_Spline.Evaluate(m_HistoryX);
      // The point goes for good only if the curve at that x stays within a millionth of the y
      // range (or kEpsilon); otherwise it shapes the curve and is put back.
      if (std::fabs(before - after) > std::max((MaxY() - MinY()) * 1e-6, kEpsilon))
        m_Spline.Add(m_HistoryX, y);
      // n no longer matches the spline after a removal, so the loop must end here.
      break;
    }
  }
  m_HistoryShown = false;
  Reinitialize();
}

} // namespace ArdentaLib

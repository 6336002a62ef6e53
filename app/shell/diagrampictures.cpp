/*
 * Draws the diagram pictures into bitmaps in memory. For the flow scheme the labels are measured
 * first, the layout is made from their sizes, and then arrows, labels and boxes are painted in
 * that order. Boxes, labels and layout positions are matched by index, so their lists must keep
 * the same order.
 */
#include "app/shell/diagrampictures.h"

#include <algorithm>
#include <cmath>

#include <wx/dcmemory.h>

#include "app/docview/diagramrules.h"

namespace
{
// Routes between outputs (numbers 1 to 27): from the first to the second.
const int kRoutes[][2] = {
  {1, 2},  {1, 3},   {3, 4},   {3, 5},   {3, 6},   {4, 8},   {4, 9},   {4, 10},  {10, 11}, {5, 12},  {5, 13},  {5, 14},
  {5, 15}, {5, 16},  {16, 17}, {16, 18}, {18, 19}, {18, 20}, {6, 21},  {6, 22},  {6, 25},  {6, 26},  {22, 23}, {22, 24},
  {7, 27}, {11, 27}, {13, 27}, {14, 27}, {15, 27}, {17, 27}, {20, 27}, {24, 27}, {25, 27}, {26, 27},
};

// A box with its label: what arrows start and end at.
ArdentaLib::DiagramRect Labelled(const ArdentaLib::DiagramRect& box, const ArdentaLib::DiagramRect& label)
{
  return {std::min(box.left, label.left), std::min(box.top, label.top), std::max(box.right, label.right),
          std::max(box.bottom, label.bottom)};
}

// Measuring and drawing share this font; with two different ones the labels would not fit the
// places laid out for them.
wxFont LabelFont()
{
  return wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

wxPoint Centre(const ArdentaLib::DiagramRect& rect)
{
  return wxPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// Where the line from the centre of the box towards target leaves the box.
wxPoint Edge(const ArdentaLib::DiagramRect& box, const wxPoint& target)
{
  // The line is scaled until it meets the nearer side, 2 pixels outside the box. For a box 40 by
  // 20 centred on (20, 10) and a target at (108, 10), dx is 88 and the scale 22 / 88 = 0.25, so
  // the point is (42, 10). A zero dx or dy takes 1e9 so that the other direction decides; if both
  // are zero the result is the centre.
  const wxPoint centre = Centre(box);
  const double dx = target.x - centre.x;
  const double dy = target.y - centre.y;
  const double halfWidth = box.Width() / 2.0 + 2;
  const double halfHeight = box.Height() / 2.0 + 2;
  const double scale = std::min(dx != 0 ? halfWidth / std::abs(dx) : 1e9, dy != 0 ? halfHeight / std::abs(dy) : 1e9);
  return wxPoint(centre.x + int(dx * scale), centre.y + int(dy * scale));
}

void Arrow(wxDC& dc, const wxPoint& from, const wxPoint& to)
{
  dc.DrawLine(from, to);
  const double angle = std::atan2(double(to.y - from.y), double(to.x - from.x));
  // The head's two sides run back 8 pixels from the tip, 0.4 radians to either side of the line.
  // An arrow pointing right at (100, 50) gets its back corners at (93, 53) and (93, 47).
  const wxPoint head[] = {
    to,
    wxPoint(to.x - int(8 * std::cos(angle - 0.4)), to.y - int(8 * std::sin(angle - 0.4))),
    wxPoint(to.x - int(8 * std::cos(angle + 0.4)), to.y - int(8 * std::sin(angle + 0.4))),
  };
  dc.DrawPolygon(3, head);
}
} // namespace

QuaskoFlowDiagramLayout FlowDiagramPictureLayout()
{
  // The memory DC needs a bitmap before it can measure text; one pixel is enough, as nothing is
  // drawn.
  wxBitmap measure(1, 1, 24);
  wxMemoryDC dc(measure);
  dc.SetFont(LabelFont());
  std::vector<QuaskoTextSize> sizes;
  for (const std::string& label : FlowDiagramLabels())
  {
    const wxSize extent = dc.GetTextExtent(wxString::FromUTF8(label));
    sizes.push_back({extent.x, extent.y});
  }
  return LayOutFlowDiagram(sizes);
}

wxSize FlowDiagramPictureSize()
{
  // The size comes from the same layout that FlowDiagramPicture uses, so the two agree without
  // drawing the picture.
  const QuaskoFlowDiagramLayout layout = FlowDiagramPictureLayout();
  return wxSize(layout.width, layout.height);
}

wxBitmap FlowDiagramPicture()
{
  const QuaskoFlowDiagramLayout layout = FlowDiagramPictureLayout();
  wxBitmap picture(layout.width, layout.height, 24);
  wxMemoryDC dc(picture);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  const auto& boxes = FlowDiagramBoxes();
  const std::vector<std::string> labels = FlowDiagramLabels();

  // The arrows first, so that the boxes cover their ends.
  dc.SetPen(wxPen(wxColour(70, 110, 170), 1));
  // The brush has the pen's colour, which makes the arrow heads solid.
  dc.SetBrush(wxBrush(wxColour(70, 110, 170)));
  for (const auto& route : kRoutes)
  {
    // Routes count outputs from 1 and the lists from 0: {7, 27} joins entries 6 and 26.
    const int from = route[0] - 1;
    const int to = route[1] - 1;
    const auto start = Labelled(boxes[from].rect, layout.labels[from]);
    const auto end = Labelled(boxes[to].rect, layout.labels[to]);
    // Each end aims at the other's centre, so both points lie on the line between the centres and
    // the arrow stops short of box and label alike.
    Arrow(dc, Edge(start, Centre(end)), Edge(end, Centre(start)));
  }

  dc.SetFont(LabelFont());
  dc.SetTextForeground(wxColour(40, 40, 40));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  for (std::size_t i = 0; i < boxes.size(); ++i)
  {
    const auto& rect = boxes[i].rect;
    // The output's label by its box, over a white patch so that arrows do
    // not run through it.
    const auto& label = layout.labels[i];
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(label.left, label.top, label.Width(), label.Height());
    dc.DrawText(wxString::FromUTF8(labels[i]), label.left + 1, label.top);
    // Only the pen changes here; the white brush of the label's patch also fills the box, hiding
    // any arrow beneath it.
    dc.SetPen(wxPen(boxes[i].clickable ? wxColour(0, 0, 160) : *wxBLACK, 1));
    dc.DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
  }
  // The bitmap must leave the DC before it is handed out, as a bitmap still selected into a DC may
  // not be used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return picture;
}

wxBitmap DorvikDiagramPicture()
{
  wxBitmap picture(100, 88, 24);
  wxMemoryDC dc(picture);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetPen(wxPen(wxColour(0, 0, 160), 1));
  dc.SetBrush(wxBrush(wxColour(225, 235, 250)));
  dc.DrawRectangle(8, 7, 84, 74);
  dc.SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // The caption is centred in the very rectangle drawn above, so a change to one must be made to
  // the other.
  dc.DrawLabel(wxString::FromUTF8(kDorvikDiagramCaption), wxRect(8, 7, 84, 74), wxALIGN_CENTER);
  dc.SelectObject(wxNullBitmap);
  return picture;
}

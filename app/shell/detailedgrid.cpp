/*
 * Draws the key squares and pies of the detailed table and sizes its columns. The grid's
 * constructor ties the renderer to the pie cell type; from then on the grid calls it for cells of
 * that type, and it reads colours and slices from the result table at each paint. Column widths
 * are set apart from that, in OnSetup.
 */
#include "app/shell/detailedgrid.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/settings.h>

namespace
{
// The load must be a valid index into Loads(): Draw passes a row's load only after ruling out
// negative ones, and otherwise a slice's index.
wxColour SliceColour(int load)
{
  const QuaskoDetailedLoad& key = QuaskoDetailedTable::Loads()[static_cast<std::size_t>(load)];
  return wxColour(key.red, key.green, key.blue);
}

// The key squares and the pies of a detailed table; other tables have no
// pie cells.
class PieCellRenderer : public wxGridCellRenderer
{
public:
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override
  {
    // The base paints the cell's background, so it runs before the early returns; a cell that gets
    // no figure is still cleared.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    const auto* table = dynamic_cast<const QuaskoDetailedTable*>(&static_cast<QuaskoUGCtrl&>(grid).GetResultTable());
    const int load = QuaskoDetailedTable::LoadOfRow(row);
    if (!table || load < 0)
      return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (col == QuaskoDetailedTable::kKeyColumn)
    {
      // A square as wide as a scroll bar, or as the cell allows.
      const int side = std::min({wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &grid), rect.width - 4, rect.height - 4});
      // In a cell 20 wide and 16 high the side is at most min(16, 12) = 12, which leaves margins
      // of 4 and 2; a cell of 4 pixels or less gets no square.
      if (side <= 0)
        return;
      dc.SetBrush(wxBrush(SliceColour(load)));
      dc.DrawRectangle(rect.x + (rect.width - side) / 2, rect.y + (rect.height - side) / 2, side, side);
      return;
    }
    if (col != QuaskoDetailedTable::kPieColumn || load != 0)
      return; // covered by the block's pie
    // A circle, not stretched to the cell.
    const int diameter = std::min(rect.width, rect.height) - 8;
    // A joined cell of 200 by 160 gives a diameter of 152, placed 24 from the left and 4 from the
    // top.
    if (diameter <= 0)
      return;
    const int x = rect.x + (rect.width - diameter) / 2;
    const int y = rect.y + (rect.height - diameter) / 2;
    const std::vector<QuaskoPieSlice> slices = table->BlockSlices(row);
    for (const QuaskoPieSlice& slice : slices)
    {
      dc.SetBrush(wxBrush(SliceColour(static_cast<int>(slice.index))));
      // A lone slice fills the circle, so its arc would begin and end at the same point; an
      // ellipse needs no angles.
      if (slices.size() == 1)
        dc.DrawEllipse(x, y, diameter, diameter);
      else
        dc.DrawEllipticArc(x, y, diameter, diameter, slice.from, slice.to);
    }
  }
  wxSize GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int col) override
  {
    return wxSize(col == QuaskoDetailedTable::kPieColumn ? QuaskoDetailedGrid::kPieColumnWidth
                                                         : QuaskoDetailedGrid::kKeyColumnWidth,
                  16);
  }
  wxGridCellRenderer* Clone() const override { return new PieCellRenderer; }
};
} // namespace

QuaskoDetailedGrid::QuaskoDetailedGrid(wxWindow* parent, wxWindowID id) : QuaskoUGCtrl(parent, id)
{
  // The grid takes ownership of the renderer and the editor.
  RegisterDataType(kPieChartType, new PieCellRenderer, new wxGridCellTextEditor);
}

void QuaskoDetailedGrid::OnSetup()
{
  if (GetNumberCols() != QuaskoDetailedTable::kColumns)
    return; // no table
  BeginBatch();
  // False keeps the fitted width from becoming the column's minimum, so the user can still narrow
  // it.
  for (int column = 0; column < QuaskoDetailedTable::kKeyColumn; ++column)
    AutoSizeColumn(column, false);
  SetColSize(QuaskoDetailedTable::kKeyColumn, kKeyColumnWidth);
  SetColSize(QuaskoDetailedTable::kPieColumn, kPieColumnWidth);
  EndBatch();
}

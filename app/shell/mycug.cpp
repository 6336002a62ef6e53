/*
 * Extends a wxGrid with a tool tip for the cell under the mouse, sorting by a column and an inset
 * cursor frame. Each mouse move is turned into a cell, whose hint is compared with the one last
 * shown. Sorting ranks row numbers by comparing cells, then rewrites the texts through the grid's
 * table.
 */
#include "app/shell/mycug.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include <wx/dc.h>

#include "app/core/cellsort.h"

MyCug::MyCug(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxGrid(parent, id, position, size)
{
  SetDefaultCellBackgroundColour(*wxWHITE);
  // Bound on the inner cell window, because mouse moves go there and do not travel up to the grid.
  GetGridWindow()->Bind(wxEVT_MOTION, &MyCug::OnGridMotion, this);
}

wxString MyCug::OnHint(int column, long row) const
{
  return wxString::FromUTF8(CellHintText(column, row));
}

void MyCug::OnGridMotion(wxMouseEvent& event)
{
  // Lets the grid's own motion handling run too, such as selecting by dragging.
  event.Skip();
  ShowHintAt(event.GetPosition());
}

void MyCug::ShowHintAt(const wxPoint& windowPoint)
{
  // XYToCell expects unscrolled coordinates: with the grid scrolled down 200 pixels, a mouse y of
  // 30 becomes 230. Outside the cells it gives -1.
  const wxGridCellCoords cell = XYToCell(CalcUnscrolledPosition(windowPoint));
  const wxString hint = cell.GetRow() < 0 || cell.GetCol() < 0 ? wxString() : OnHint(cell.GetCol(), cell.GetRow());
  if (hint == m_ShownHint)
    return;
  m_ShownHint = hint;
  if (hint.empty())
    GetGridWindow()->UnsetToolTip();
  else
    GetGridWindow()->SetToolTip(hint);
}

bool MyCug::IsNumberCell(int row, int column)
{
  wxGridTableBase* table = GetTable();
  const wxString type = table->GetTypeName(row, column);
  // Compared by prefix, since a type name may carry a format, as in "double:8,2".
  if (type.StartsWith(wxGRID_VALUE_NUMBER) || type.StartsWith(wxGRID_VALUE_FLOAT))
    return true;
  // A string table keeps its cells as text: the column's or cell's format
  // says whether they are numbers.
  wxGridCellAttr* attr = GetCellAttr(row, column);
  wxGridCellRenderer* renderer = attr->GetRenderer(this, row, column);
  const bool number = dynamic_cast<wxGridCellNumberRenderer*>(renderer) != nullptr ||
                      dynamic_cast<wxGridCellFloatRenderer*>(renderer) != nullptr;
  // Both getters hand over a counted reference, so each is given back, after the casts have used
  // the renderer.
  renderer->DecRef();
  attr->DecRef();
  return number;
}

int MyCug::OnSortEvaluate(int column, int firstRow, int secondRow, bool descending)
{
  wxGridTableBase* table = GetTable();
  const QuaskoSortCell first{table->GetValue(firstRow, column).utf8_string(), IsNumberCell(firstRow, column)};
  const QuaskoSortCell second{table->GetValue(secondRow, column).utf8_string(), IsNumberCell(secondRow, column)};
  return CompareCellsForSort(first, second, descending);
}

void MyCug::SortBy(int column, bool ascending)
{
  wxGridTableBase* table = GetTable();
  // The comparisons below use the table without testing it again.
  if (!table || column < 0 || column >= GetNumberCols())
    return;
  const int rows = GetNumberRows();
  const int columns = GetNumberCols();
  std::vector<int> order(static_cast<size_t>(rows));
  std::iota(order.begin(), order.end(), 0);
  // Equal cells compare as 0, so neither goes first and they keep their order. The direction is
  // passed on rather than the result reversed, which would flip such ties.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return OnSortEvaluate(column, a, b, !ascending) < 0; });
  // The texts of every row, then written back in the new order.
  std::vector<std::vector<wxString>> texts(static_cast<size_t>(rows));
  // Copied in full first, as writing in place would overwrite rows still to be read.
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < columns; ++col)
      texts[static_cast<size_t>(row)].push_back(table->GetValue(row, col));
  BeginBatch();
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < columns; ++col)
      table->SetValue(row, col, texts[static_cast<size_t>(order[static_cast<size_t>(row)])][static_cast<size_t>(col)]);
  EndBatch();
  ForceRefresh();
}

void MyCug::DrawCellHighlight(wxDC& dc, const wxGridCellAttr*)
{
  // As the toolkit's: only while the grid has the focus.
  const int row = GetGridCursorRow();
  const int column = GetGridCursorCol();
  if (!HasFocus() || row < 0 || column < 0 || GetColWidth(column) <= 0 || GetRowHeight(row) <= 0)
    return;
  // One pixel inside the cell, so the frame never covers the grid lines.
  const wxRect rect = CellToRect(row, column).Deflate(1);
  dc.SetPen(wxPen(GetCellHighlightColour(), 1));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(rect);
}

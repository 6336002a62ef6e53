#include "viewer/ui/gvgridcells.h"

#include "framework/ui/gvcolourchooser.h"
#include "viewer/colortext.h"
#include "viewer/ui/gvlinewidthchooserdialog.h"

#include <wx/dc.h>

namespace
{
// The dialog cell at a grid position, or null; the grid keeps it.
GvGridCellWithDialog* DialogCellAt(wxGrid& grid, int row, int column)
{
  if (row < 0 || column < 0 || row >= grid.GetNumberRows() || column >= grid.GetNumberCols())
    return nullptr;
  wxGridCellRenderer* renderer = grid.GetCellRenderer(row, column);
  if (!renderer)
    return nullptr;
  auto* cell = dynamic_cast<GvGridCellWithDialog*>(renderer);
  // GetCellRenderer adds a reference; the cell's attribute keeps its own.
  renderer->DecRef();
  return cell;
}

void OnCellClicked(wxGridEvent& event)
{
  event.Skip();
  auto* grid = wxDynamicCast(event.GetEventObject(), wxGrid);
  if (!grid)
    return;
  if (GvGridCellWithDialog* cell = DialogCellAt(*grid, event.GetRow(), event.GetCol()))
  {
    // The dialog may end the grid's life only with its window; keep the cell
    // alive while it runs.
    cell->IncRef();
    cell->SetCoords(event.GetRow(), event.GetCol());
    cell->OnClick(*grid);
    cell->DecRef();
  }
}

void OnEditorShown(wxGridEvent& event)
{
  auto* grid = wxDynamicCast(event.GetEventObject(), wxGrid);
  if (grid && DialogCellAt(*grid, event.GetRow(), event.GetCol()))
    event.Veto();
  else
    event.Skip();
}

// Routes clicks and editor requests of the grid to its dialog cells, once
// per grid however many cells are installed.
void RouteToDialogCells(wxGrid& grid)
{
  grid.Unbind(wxEVT_GRID_CELL_LEFT_CLICK, &OnCellClicked);
  grid.Unbind(wxEVT_GRID_EDITOR_SHOWN, &OnEditorShown);
  grid.Bind(wxEVT_GRID_CELL_LEFT_CLICK, &OnCellClicked);
  grid.Bind(wxEVT_GRID_EDITOR_SHOWN, &OnEditorShown);
}

// The grid can take a cell of its own at (row, 0).
bool CanReplaceFirstCell(wxGrid& grid, int row)
{
  return grid.GetTable() && grid.GetTable()->CanHaveAttributes() && row >= 0 && row < grid.GetNumberRows() &&
         grid.GetNumberCols() > 0;
}

template <class Cell>
Cell* InstallFirstCell(wxGrid& grid, int row, Cell* cell)
{
  cell->SetCoords(row, 0);
  // The cell's attribute (read-only state, colours, alignment) stays; only
  // its renderer changes, and the grid lets go of the old one.
  grid.SetCellRenderer(row, 0, cell);
  RouteToDialogCells(grid);
  return cell;
}
} // namespace

void GvGridCellWithDialog::ReportChange(wxGrid& grid) const
{
  grid.ForceRefresh();
  wxGridEvent changed(grid.GetId(), wxEVT_GRID_CELL_CHANGED, &grid, m_Row, m_Column);
  grid.GetEventHandler()->ProcessEvent(changed);
}

void GvGridCellColor::SetColor(COLORREF colour)
{
  m_Colour = colour;
  m_Text = FormatColorText(colour);
}

bool GvGridCellColor::SetText(const std::string& text)
{
  if (!ParseColorText(text, m_Colour))
    return false;
  m_Text = text;
  return true;
}

bool GvGridCellColor::OnClick(wxGrid& grid)
{
  COLORREF chosen = m_Colour;
  if (!GvChooseColour(&grid, chosen) || chosen == m_Colour)
    return false;
  m_Colour = chosen;
  ReportChange(grid);
  return true;
}

void GvGridCellColor::Draw(wxGrid&, wxGridCellAttr&, wxDC& dc, const wxRect& rect, int, int, bool)
{
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(GetRValue(m_Colour), GetGValue(m_Colour), GetBValue(m_Colour))));
  dc.DrawRectangle(rect);
}

wxSize GvGridCellColor::GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int)
{
  return wxSize(0, 0);
}

bool GvGridCellLineWidth::OnClick(wxGrid& grid)
{
  GvLineWidthChooserDialog dialog(static_cast<int>(m_Width), &grid);
  if (dialog.ShowModal() != wxID_OK || static_cast<unsigned>(dialog.GetWidth()) == m_Width)
    return false;
  m_Width = static_cast<unsigned>(dialog.GetWidth());
  ReportChange(grid);
  return true;
}

void GvGridCellLineWidth::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                               bool isSelected)
{
  // The background too: a narrower line must not leave the wider one behind.
  wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
  SetCoords(row, col);
  wxPen pen(*wxBLACK, static_cast<int>(m_Width & 0xFFu));
  dc.SetPen(pen);
  const int y = rect.GetTop() + (rect.GetBottom() + 1 - rect.GetTop()) / 2;
  dc.DrawLine(rect.GetLeft(), y, rect.GetRight() + 1, y);
}

wxSize GvGridCellLineWidth::GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int)
{
  return wxSize(0, 0);
}

GvGridCellColor* SetColorCell(wxGrid& grid, int row)
{
  if (!CanReplaceFirstCell(grid, row))
    return nullptr;
  auto* cell = new GvGridCellColor;
  cell->m_Text = grid.GetCellValue(row, 0).utf8_string();
  return InstallFirstCell(grid, row, cell);
}

GvGridCellLineWidth* SetLineWidthCell(wxGrid& grid, int row)
{
  if (!CanReplaceFirstCell(grid, row))
    return nullptr;
  return InstallFirstCell(grid, row, new GvGridCellLineWidth);
}

void RouteClicksToDialogCells(wxGrid& grid)
{
  RouteToDialogCells(grid);
}

GvGridCellColor* GetColorCell(wxGrid& grid, int row, int column)
{
  return dynamic_cast<GvGridCellColor*>(DialogCellAt(grid, row, column));
}

GvGridCellLineWidth* GetLineWidthCell(wxGrid& grid, int row, int column)
{
  return dynamic_cast<GvGridCellLineWidth*>(DialogCellAt(grid, row, column));
}

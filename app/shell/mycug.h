#pragma once
// The second grid beside the result grid: a wxGrid that holds its own cells
// (CreateGrid) and adds to the toolkit's grid
//
// - the hint of the cell under the mouse, "Col:%d Row:%ld", as its tool tip;
// - white as the cells' background;
// - the current cell's frame drawn one pixel inside the cell;
// - SortBy, which orders the rows by one column's cells: by number when
//   both cells are numbers (the column or cell is shown as a number, by
//   SetColFormatNumber, SetColFormatFloat or a number renderer), by text
//   otherwise, a cell without text after one with text, and descending
//   order the reverse (CompareCellsForSort, app/core/cellsort.h).
//
// Everything else (headings, selection, editing) is the toolkit's own. No
// window of the program makes one.

#include <wx/grid.h>

class MyCug : public wxGrid
{
public:
  MyCug(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
        const wxSize& size = wxDefaultSize);

  // The hint of a cell.
  virtual wxString OnHint(int column, long row) const;
  // The order of two rows by their cells in a column (below 0: the first
  // row goes first).
  virtual int OnSortEvaluate(int column, int firstRow, int secondRow, bool descending);
  // Orders every row by its cell in the column (stable: equal cells keep
  // their order); the rows' texts move, the cells' own attributes stay.
  // Nothing for a column the grid lacks.
  void SortBy(int column, bool ascending);

  // The hint shown as the grid window's tool tip now; empty outside cells.
  wxString GetShownHint() const { return m_ShownHint; }
  // Shows the hint of the cell at a point of the grid window (the mouse's
  // moves come here).
  void ShowHintAt(const wxPoint& windowPoint);

protected:
  void DrawCellHighlight(wxDC& dc, const wxGridCellAttr* attr) override;

private:
  void OnGridMotion(wxMouseEvent& event);
  bool IsNumberCell(int row, int column);

  wxString m_ShownHint;
};

#pragma once
// The grid of every result table: a read-only wxGrid over a
// QuaskoResultTable (app/core/resulttable.h) that it asks cell by cell, so
// many rows cost no storage per cell, with the look and feel of a
// spreadsheet:
//
// - a click on a column or row heading selects that column or row, Shift
//   extends the selection and Ctrl adds to it (the toolkit's own heading
//   clicks);
// - a release of the left button on the corner selects every cell (a press
//   selects nothing);
// - Tab and Shift+Tab move along the row, wrapping at its ends; Home in the
//   first column goes to the first row, End in the last column to the last
//   row; Ctrl+arrows go to the table's edges;
// - Copy (57634) puts the selection on the clipboard as tab-separated text
//   with its heading line (ResultTableCopyText), "Save table as" (32779)
//   writes the whole table the same way to a text file the user names.
//
// A result view shows its records by handing the grid a table (ShowTable)
// and asks it to repaint after a change that keeps the rows
// (RefreshCells), as a new unit factor does.

#include <string>
#include <vector>

#include <wx/grid.h>

#include "app/core/resulttable.h"

class QuaskoUGCtrl : public wxGrid
{
public:
  // The toolkit's type name of the table's pie-chart cells; a grid whose
  // table has them registers a renderer for it.
  static constexpr const char* kPieChartType = "QuaskoPie";

  QuaskoUGCtrl(wxWindow* parent, wxWindowID id);
  ~QuaskoUGCtrl() override;

  // Shows the table's rows; the grid does not own the table, which must
  // stay until the next ShowTable or the grid's end. Null shows nothing.
  // The selection and the current cell go.
  void ShowTable(const QuaskoResultTable* table);
  const QuaskoResultTable& GetResultTable() const;
  // Shows the table's rows (as ShowTable) and lays them out (OnSetup): how
  // a result view hands its grid new rows.
  void SetData(const QuaskoResultTable* table);
  // Lays the shown table out after new rows; by default every column fits
  // its text and its heading. Each kind of result grid has its own rules.
  virtual void OnSetup();
  // Repaints every cell from the table (same rows and columns).
  void RefreshCells();
  // Shows no rows.
  void RemoveAllRows();

  // The selected blocks of cells (rows and columns chosen by their headings
  // included).
  std::vector<QuaskoCellBlock> GetSelectionBlocks() const;

  // Where the user is in the rows shown: the selection, the current cell
  // and the first cell in view (in scroll units).
  struct Place
  {
    std::vector<QuaskoCellBlock> selection;
    int cursorRow = -1;
    int cursorColumn = -1;
    int viewX = 0;
    int viewY = 0;
  };
  Place GetPlace() const;
  // Puts the user back at the place in new rows of the same table, as far
  // as they reach: new rows drop the place, which a table read anew for the
  // same choice should keep.
  void RestorePlace(const Place& place);

  // The commands, also reachable by their numbers.
  bool CanCopy() const;
  void OnEditCopy();
  bool CanSaveTable() const;
  void OnSaveTableAs();

  // Moves the current cell as the key asks before the grid's own handling;
  // true when it moved.
  bool MoveForKey(QuaskoGridKey key, bool shift, bool ctrl);
  // Selects every cell and repaints the headings (the corner's release).
  void SelectEverything();

private:
  void OnKeyDown(wxKeyEvent& event);
  void OnLabelLeftClick(wxGridEvent& event);
  void OnCornerLeftUp(wxMouseEvent& event);
  void OnCommand(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);

  QuaskoEmptyResultTable m_Empty;
  const QuaskoResultTable* m_Table = &m_Empty;
};

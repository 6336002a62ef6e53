#pragma once
// Cells of a wxGrid that show a colour or a line width as a picture and
// change it in a dialog of their own instead of a text editor: a click on
// the cell opens the dialog; typing in the cell edits nothing. After a
// change made in the dialog the grid sends wxEVT_GRID_CELL_CHANGED for the
// cell, as after any edit, so the grid's parent learns of it where it
// learns of other edits. The legend editor's class table uses them in its
// first column.
//
// A cell is the renderer of its grid position; the grid owns it (reference
// counted, like any renderer).

#include "framework/maps/colourref.h"

#include <wx/grid.h>

#include <string>

// What the colour and the line-width cell share: their grid position and
// the click that opens their dialog.
class GvGridCellWithDialog : public wxGridCellRenderer
{
public:
  void SetCoords(int row, int column)
  {
    m_Row = row;
    m_Column = column;
  }
  int GetRow() const { return m_Row; }
  int GetColumn() const { return m_Column; }

  // Opens the cell's dialog above the grid; when the user accepts a
  // different value, the cell keeps it, the grid is repainted and the end of
  // an edit of the cell is reported. Answers whether the value changed.
  virtual bool OnClick(wxGrid& grid) = 0;

protected:
  GvGridCellWithDialog() = default;
  GvGridCellWithDialog(const GvGridCellWithDialog&) = default;

  // Repaints the grid and sends wxEVT_GRID_CELL_CHANGED for the cell's row
  // and column.
  void ReportChange(wxGrid& grid) const;

  int m_Row = 0;
  int m_Column = 0;
};

// A cell filled with a colour (a Windows colour value, red in the low byte).
// Its text is the colour as "red green blue" (viewer/colortext.h).
class GvGridCellColor : public GvGridCellWithDialog
{
public:
  GvGridCellColor() = default;

  COLORREF GetColor() const { return m_Colour; }
  const std::string& GetText() const { return m_Text; }
  // The colour and its text.
  void SetColor(COLORREF colour);
  // Takes a colour typed as three whole numbers (ParseColorText): the colour
  // and the text as given. Anything else changes nothing; answers whether
  // the text was taken.
  bool SetText(const std::string& text);

  // Opens the colour chooser (framework/ui/gvcolourchooser.h); a new colour
  // is kept without touching the text.
  bool OnClick(wxGrid& grid) override;

  // The whole cell in the colour, nothing else.
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  // The cell asks for no room of its own.
  wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
  wxGridCellRenderer* Clone() const override { return new GvGridCellColor(*this); }

private:
  friend GvGridCellColor* SetColorCell(wxGrid& grid, int row);

  COLORREF m_Colour = 0;
  std::string m_Text;
};

// A cell showing a black horizontal line as wide as its width (the low byte
// of its value) across the middle of the cell.
class GvGridCellLineWidth : public GvGridCellWithDialog
{
public:
  GvGridCellLineWidth() = default;

  unsigned GetWidth() const { return m_Width; }
  void SetWidth(unsigned width) { m_Width = width; }

  // Opens the line-width chooser (1 to 20).
  bool OnClick(wxGrid& grid) override;

  // Paints the cell's background, then the line; the cell remembers the
  // position it was drawn at.
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
  wxGridCellRenderer* Clone() const override { return new GvGridCellLineWidth(*this); }

private:
  unsigned m_Width = 0;
};

// Replace the cell in column 0 of a row by a colour or a line-width cell;
// the cell's attributes (read-only state, colours, alignment) stay, and a
// colour cell starts with the old cell's text and colour 0. Null when the
// grid has no table that keeps cell attributes, the row lies outside the
// grid or the grid has no columns. The grid owns the new cell.
GvGridCellColor* SetColorCell(wxGrid& grid, int row);
GvGridCellLineWidth* SetLineWidthCell(wxGrid& grid, int row);

// Lets the grid's dialog cells open their dialogs on a click and keeps the
// grid's text editor out of them; SetColorCell and SetLineWidthCell do it
// themselves, a table that hands out dialog cells of its own calls it once.
void RouteClicksToDialogCells(wxGrid& grid);

// The colour or line-width cell at a grid position; null when the cell is
// of another kind. The grid keeps owning it.
GvGridCellColor* GetColorCell(wxGrid& grid, int row, int column);
GvGridCellLineWidth* GetLineWidthCell(wxGrid& grid, int row, int column);

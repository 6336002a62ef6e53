#pragma once
// The layer viewer's in-memory raster: rows of cells of float or int, an
// optional no-data value, the grid's place in the world, and three signals
// through which a grid layer redraws exactly the cells an edit changes.
//
// Values go in and out as doubles; a float grid rounds to the nearest float,
// an int grid truncates toward zero. No operation checks that a cell lies in
// the grid: callers pass cells inside it. Used on the user-interface thread
// only; the signals call their slots synchronously.
//
// @warning No wxWidgets here: grids are used and tested without a display.

#include "viewer/gvcell.h"

#include <sigc++/sigc++.h>

#include <memory>
#include <string>
#include <vector>

// Clamps top and bottom to 0..rows-1 and left and right to 0..columns-1
// (negatives to 0 first, then beyond the last index to it); then a bottom
// above the top becomes the top and a right left of the left becomes the
// left.
void ClampCellRect(GvCellRect& rect, int rows, int columns);

class GvGridBase;

// A cursor over the cells of a rectangle, row by row from the top, each row
// from the left, optionally skipping one cell. Valid while the grid is not
// resized; the caller owns it.
class GvGridIterator
{
public:
  GvGridIterator(const GvGridBase& grid, const GvCellRect& rect, GvCellLocation skip = {-1, -1});
  virtual ~GvGridIterator() = default;

  virtual void Next();
  virtual bool AtEnd() const;
  // The degenerate rectangle of the current cell.
  virtual void GetCurrent(GvCellRect& cell) const;

  const GvCellLocation& Current() const { return m_Current; }

private:
  const GvGridBase& m_Grid;
  GvCellRect m_Rect;
  GvCellLocation m_Skip;
  GvCellLocation m_Current;
  int m_Rows;
  int m_Columns;
};

class GvGridBase
{
public:
  using Iterator = GvGridIterator;

  virtual ~GvGridBase() = default;

  // Before a cell changes and after it changed (grid, cell); and the grid as
  // a whole changed, emitted on request (EmitChanged).
  sigc::signal<void, GvGridBase*, GvCellLocation> CellChanging;
  sigc::signal<void, GvGridBase*, GvCellLocation> CellChanged;
  sigc::signal<void, GvGridBase*> Changed;

  // Iterators over a rectangle clamped to the grid, and over the up to eight
  // neighbours of a cell (never the cell itself, never outside the grid).
  virtual std::unique_ptr<GvGridIterator> CreateIterator(const GvCellRect& rect) const = 0;
  virtual std::unique_ptr<GvGridIterator> CreateNeighbourIterator(GvCellLocation centre) const = 0;
  // The degenerate rectangle (column, row, column, row).
  virtual void GetCellRect(GvCellLocation cell, GvCellRect& rect) const = 0;
  virtual double GetValue(int row, int column) const = 0;
  virtual double GetValue(GvCellLocation cell) const = 0;
  // Stores the converted value; an unchanged value (compared as doubles, NaN
  // always differs) is neither stored nor signalled. While signals are on,
  // CellChanging and CellChanged go out around the store.
  virtual void SetValue(GvCellLocation cell, double value) = 0;
  // The value as SetValue would store it, read back as a double: what a
  // cell holds after being given value.
  virtual double StoredValue(double value) const = 0;
  // Exactly rows × columns cells; cells that keep their position keep their
  // values, new cells are 0. The row count for world coordinates stays.
  virtual void Resize(int rows, int columns) = 0;
  virtual int GetRows() const = 0;
  // The length of row 0; 0 without rows.
  virtual int GetColumns() const = 0;
  virtual void SetNoData(bool hasNoData, double value) = 0;
  virtual bool HasNoData() const = 0;
  // Meaningful only while HasNoData.
  virtual double GetNoDataValue() const = 0;
  virtual void SetSignalsEnabled(bool enabled) { m_SignalsEnabled = enabled; }
  bool GetSignalsEnabled() const { return m_SignalsEnabled; }
  virtual void EmitChanged() { Changed.emit(this); }

  // The grid's place in the world, set directly by readers and the grid
  // layer: the lower-left corner, the cell side, and the row count that every
  // conversion between world y and rows uses (the top edge lies at
  // m_Yll + m_WorldRows × m_CellSize).
  double m_Xll = 0;
  double m_Yll = 0;
  double m_CellSize = 1.0;
  int m_WorldRows = 1;
  std::string m_Name;

protected:
  bool m_SignalsEnabled = true;
};

template <class T>
class GvGrid : public GvGridBase
{
public:
  using GvIterator = GvGridIterator;

  std::unique_ptr<GvGridIterator> CreateIterator(const GvCellRect& rect) const override;
  std::unique_ptr<GvGridIterator> CreateNeighbourIterator(GvCellLocation centre) const override;
  void GetCellRect(GvCellLocation cell, GvCellRect& rect) const override;
  double GetValue(int row, int column) const override { return static_cast<double>(m_Rows[row][column]); }
  double GetValue(GvCellLocation cell) const override { return static_cast<double>(GetValueAt(cell)); }
  void SetValue(GvCellLocation cell, double value) override;
  double StoredValue(double value) const override { return static_cast<double>(FromDouble(value)); }
  void Resize(int rows, int columns) override { ResizeRows(rows, columns, T()); }
  int GetRows() const override { return static_cast<int>(m_Rows.size()); }
  int GetColumns() const override { return m_Rows.empty() ? 0 : static_cast<int>(m_Rows[0].size()); }
  void SetNoData(bool hasNoData, double value) override;
  bool HasNoData() const override { return m_HasNoData; }
  double GetNoDataValue() const override { return static_cast<double>(m_NoData); }

  // The stored value, unconverted.
  virtual T GetValueAt(GvCellLocation cell) const { return m_Rows[cell.row][cell.column]; }

  // As Resize, with new cells set to fill (readers make a grid of no-data
  // cells with it).
  void ResizeRows(int rows, int columns, T fill);

  // Rows of cells, filled directly by readers before the grid is shown.
  std::vector<std::vector<T>> m_Rows;

  // The double as this grid stores it: rounded to the nearest float, or
  // truncated toward zero for int (clamped to the int range; NaN gives the
  // lowest int, as the processor's own conversion does).
  static T FromDouble(double value);

private:
  T m_NoData = T();
  bool m_HasNoData = false;
};

extern template class GvGrid<float>;
extern template class GvGrid<int>;

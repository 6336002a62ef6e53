/*
 * Stores raster cells as float or int behind an interface of doubles, and walks rectangles of
 * them. FromDouble is the single conversion behind SetValue, StoredValue and SetNoData, so cells
 * and the no-data value are rounded alike. The grid clamps a rectangle before giving it to
 * GvGridIterator, which relies on that and does no clamping itself.
 */
#include "viewer/gvgrid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

namespace
{
// The upper limit is applied last, so a count of 0 gives -1 for every value.
int ClampIndex(int value, int count)
{
  value = std::max(value, 0);
  return std::min(value, count - 1);
}
} // namespace

void ClampCellRect(GvCellRect& rect, int rows, int columns)
{
  rect.top = ClampIndex(rect.top, rows);
  rect.bottom = ClampIndex(rect.bottom, rows);
  rect.left = ClampIndex(rect.left, columns);
  rect.right = ClampIndex(rect.right, columns);
  // An inverted rectangle collapses onto its top row: top 7 and bottom 3 in a grid of 10 rows
  // become 7 and 7.
  if (rect.bottom < rect.top)
    rect.bottom = rect.top;
  if (rect.right < rect.left)
    rect.right = rect.left;
}

GvGridIterator::GvGridIterator(const GvGridBase& grid, const GvCellRect& rect, GvCellLocation skip)
    : m_Grid(grid),
      m_Rect(rect),
      m_Skip(skip),
      m_Current{rect.top, rect.left},
      m_Rows(grid.GetRows()),
      m_Columns(grid.GetColumns())
{
  // The skipped cell can be the first one, as with the neighbours of (0, 0), where the clamped
  // rectangle starts at the centre itself.
  if (m_Current == m_Skip)
    Next();
}

void GvGridIterator::Next()
{
  if (++m_Current.column > m_Rect.right)
  {
    ++m_Current.row;
    m_Current.column = m_Rect.left;
  }
  // This recurses at most once, since a single cell is skipped and the step leaves it.
  if (m_Current == m_Skip)
    Next();
}

bool GvGridIterator::AtEnd() const
{
  // A grid without cells clamps every rectangle to (-1, -1): nothing to visit.
  return m_Rows <= 0 || m_Columns <= 0 || m_Current.row > m_Rect.bottom;
}

void GvGridIterator::GetCurrent(GvCellRect& cell) const
{
  m_Grid.GetCellRect(m_Current, cell);
}

template <class T>
T GvGrid<T>::FromDouble(double value)
{
  if constexpr (std::is_same_v<T, int>)
  {
    // NaN must be caught before the cast, as it fails both range comparisons and converting it to
    // int is undefined. In range, -2.7 becomes -2.
    if (std::isnan(value) || value <= static_cast<double>(INT_MIN))
      return INT_MIN;
    if (value >= static_cast<double>(INT_MAX))
      return INT_MAX;
    return static_cast<int>(value);
  }
  else
  {
    return static_cast<T>(value);
  }
}

template <class T>
std::unique_ptr<GvGridIterator> GvGrid<T>::CreateIterator(const GvCellRect& rect) const
{
  GvCellRect clamped = rect;
  ClampCellRect(clamped, GetRows(), GetColumns());
  return std::make_unique<GvGridIterator>(*this, clamped);
}

template <class T>
std::unique_ptr<GvGridIterator> GvGrid<T>::CreateNeighbourIterator(GvCellLocation centre) const
{
  // A centre outside the grid is first moved to the nearest cell. For (0, 0) in a 5 by 5 grid the
  // iterator visits (0, 1), (1, 0) and (1, 1).
  centre.row = ClampIndex(centre.row, GetRows());
  centre.column = ClampIndex(centre.column, GetColumns());
  GvCellRect rect{centre.column - 1, centre.row - 1, centre.column + 1, centre.row + 1};
  ClampCellRect(rect, GetRows(), GetColumns());
  return std::make_unique<GvGridIterator>(*this, rect, centre);
}

template <class T>
void GvGrid<T>::GetCellRect(GvCellLocation cell, GvCellRect& rect) const
{
  rect = GvCellRect{cell.column, cell.row, cell.column, cell.row};
}

template <class T>
void GvGrid<T>::SetValue(GvCellLocation cell, double value)
{
  // Comparing after conversion means an int cell holding 2 that is given 2.9 counts as unchanged.
  const T stored = FromDouble(value);
  // Compared as doubles, so a NaN on either side counts as a change.
  if (static_cast<double>(stored) == static_cast<double>(m_Rows[cell.row][cell.column]))
    return;
  // Slots of CellChanging still read the old value from the grid, those of CellChanged the new
  // one.
  if (m_SignalsEnabled)
    CellChanging.emit(this, cell);
  m_Rows[cell.row][cell.column] = stored;
  if (m_SignalsEnabled)
    CellChanged.emit(this, cell);
}

template <class T>
void GvGrid<T>::SetNoData(bool hasNoData, double value)
{
  m_HasNoData = hasNoData;
  m_NoData = FromDouble(value);
}

template <class T>
void GvGrid<T>::ResizeRows(int rows, int columns, T fill)
{
  // Negative counts become 0 before the cast, which would otherwise turn them into huge sizes.
  // Added rows start empty and get their cells in the loop.
  m_Rows.resize(static_cast<std::size_t>(std::max(rows, 0)));
  for (std::vector<T>& row : m_Rows)
    row.resize(static_cast<std::size_t>(std::max(columns, 0)), fill);
}

// The member templates are defined in this source, so a grid of another cell type would not link
// without its own instantiation here.
template class GvGrid<float>;
template class GvGrid<int>;

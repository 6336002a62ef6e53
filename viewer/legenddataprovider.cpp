#include "viewer/legenddataprovider.h"

#include "viewer/gvgrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <random>

namespace
{
template <class T, class Visit>
bool VisitRows(const GvGrid<T>& grid, Visit& visit)
{
  for (std::size_t r = 0; r < grid.m_Rows.size(); ++r)
  {
    const std::vector<T>& row = grid.m_Rows[r];
    for (std::size_t c = 0; c < row.size(); ++c)
      if (!visit(static_cast<int>(r), static_cast<int>(c), static_cast<double>(row[c])))
        return false;
  }
  return true;
}

// Calls visit(row, column, value) for every data cell in row-major order
// until it answers false. The two grid types are read directly, since this
// runs over every cell of grids of millions of cells.
template <class Visit>
void ForEachDataCell(const GvGridBase& grid, Visit visit)
{
  const bool hasNoData = grid.HasNoData();
  const double noData = grid.GetNoDataValue();
  auto dataOnly = [&](int row, int column, double value) {
    if (std::isnan(value) || (hasNoData && value == noData))
      return true;
    return visit(row, column, value);
  };
  if (auto floats = dynamic_cast<const GvGrid<float>*>(&grid))
    VisitRows(*floats, dataOnly);
  else if (auto ints = dynamic_cast<const GvGrid<int>*>(&grid))
    VisitRows(*ints, dataOnly);
  else
  {
    const int rows = grid.GetRows();
    const int columns = grid.GetColumns();
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        if (!dataOnly(r, c, grid.GetValue(r, c)))
          return;
  }
}

GvGridDataProvider::UniformSource TimeSeededUniform()
{
  auto generator = std::make_shared<std::mt19937_64>(static_cast<std::uint64_t>(std::time(nullptr)));
  // The top 53 bits as a fraction: uniform in [0, 1), never 1.
  return [generator] { return static_cast<double>((*generator)() >> 11) * 0x1.0p-53; };
}
} // namespace

GvGridDataProvider::GvGridDataProvider(const GvGridBase& grid) : m_Grid(grid) {}

int GvGridDataProvider::GetValueCount() const
{
  int count = 0;
  ForEachDataCell(m_Grid, [&](int, int, double) {
    ++count;
    return true;
  });
  return count;
}

bool GvGridDataProvider::HasValues() const
{
  bool found = false;
  ForEachDataCell(m_Grid, [&](int, int, double) {
    found = true;
    return false;
  });
  return found;
}

bool GvGridDataProvider::GetValues(std::vector<double>& values) const
{
  values.clear();
  ForEachDataCell(m_Grid, [&](int, int, double value) {
    values.push_back(value);
    return true;
  });
  return true;
}

void GvGridDataProvider::FindExtremes(GvCellLocation& minimumCell, GvCellLocation& maximumCell,
                                      std::vector<double>& values) const
{
  minimumCell = GvCellLocation{0, 0};
  maximumCell = GvCellLocation{0, 0};
  // Any data value replaces these; only strictly smaller or larger values
  // replace a found one, so the first of equal extremes wins.
  double minimum = std::numeric_limits<double>::max();
  double maximum = -std::numeric_limits<double>::max();
  ForEachDataCell(m_Grid, [&](int row, int column, double value) {
    if (value < minimum)
    {
      minimum = value;
      minimumCell = GvCellLocation{row, column};
    }
    if (value > maximum)
    {
      maximum = value;
      maximumCell = GvCellLocation{row, column};
    }
    return true;
  });
  values.push_back(minimum);
  values.push_back(maximum);
}

bool GvGridDataProvider::GetSampledValues(std::vector<double>& values, int wanted, int total) const
{
  values.clear();
  values.reserve(static_cast<std::size_t>(std::max(wanted, 2)));
  GvCellLocation minimumCell, maximumCell;
  FindExtremes(minimumCell, maximumCell, values);
  const UniformSource uniform = m_Uniform ? m_Uniform : TimeSeededUniform();
  if (wanted == 2)
    return true;

  // Selection sampling: of the cells still to come, take as many as are
  // still wanted, each with the same chance.
  long considered = 0;
  ForEachDataCell(m_Grid, [&](int row, int column, double value) {
    if (static_cast<long>(values.size()) >= wanted)
      return false;
    const GvCellLocation cell{row, column};
    if (cell == minimumCell || cell == maximumCell)
      return true;
    const double stillWanted = static_cast<double>(wanted) - static_cast<double>(values.size());
    const double stillToCome = static_cast<double>(total) - 2.0 - static_cast<double>(considered);
    if (uniform() < stillWanted / stillToCome)
      values.push_back(value);
    ++considered;
    return true;
  });
  return true;
}

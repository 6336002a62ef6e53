#include "viewer/legenddataprovider.h"

#include "framework/base/sharedwork.h"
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
// The extremes of a grid of this many cells are looked for on several
// threads, at most kMostThreads.
constexpr long long kCellsForThreads = 1LL << 20;
constexpr int kMostThreads = 8;

template <class T, class Visit>
bool VisitRows(const GvGrid<T>& grid, std::size_t firstRow, std::size_t endRow, Visit& visit)
{
  for (std::size_t r = firstRow; r < endRow; ++r)
  {
    const std::vector<T>& row = grid.m_Rows[r];
    for (std::size_t c = 0; c < row.size(); ++c)
      if (!visit(static_cast<int>(r), static_cast<int>(c), static_cast<double>(row[c])))
        return false;
  }
  return true;
}

// Calls visit(row, column, value) for every data cell of the rows from
// firstRow up to endRow (all rows by default) in row-major order until it
// answers false. The two grid types are read directly, since this runs over
// every cell of grids of millions of cells.
template <class Visit>
void ForEachDataCell(const GvGridBase& grid, Visit visit, int firstRow = 0, int endRow = -1)
{
  const bool hasNoData = grid.HasNoData();
  const double noData = grid.GetNoDataValue();
  const int rows = endRow < 0 ? grid.GetRows() : endRow;
  auto dataOnly = [&](int row, int column, double value) {
    if (std::isnan(value) || (hasNoData && value == noData))
      return true;
    return visit(row, column, value);
  };
  const auto first = static_cast<std::size_t>(firstRow);
  const auto end = static_cast<std::size_t>(std::max(rows, firstRow));
  if (auto floats = dynamic_cast<const GvGrid<float>*>(&grid))
    VisitRows(*floats, first, end, dataOnly);
  else if (auto ints = dynamic_cast<const GvGrid<int>*>(&grid))
    VisitRows(*ints, first, end, dataOnly);
  else
  {
    const int columns = grid.GetColumns();
    for (int r = firstRow; r < rows; ++r)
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
  // Any data value replaces these; only strictly smaller or larger values
  // replace a found one, so the first of equal extremes wins.
  struct Extremes
  {
    double minimum = std::numeric_limits<double>::max();
    double maximum = -std::numeric_limits<double>::max();
    GvCellLocation minimumCell{0, 0};
    GvCellLocation maximumCell{0, 0};
  };
  // The rows of a large grid in shares, each share's extremes found on a
  // thread of its own; taken up the rows, the first of equal extremes
  // still wins.
  const int rows = m_Grid.GetRows();
  const long long cells = static_cast<long long>(rows) * m_Grid.GetColumns();
  const int threads = ArdentaLib::ThreadsFor(cells, kCellsForThreads, kMostThreads);
  std::vector<Extremes> shares(static_cast<std::size_t>(ArdentaLib::SharesOf(rows, threads)));
  ArdentaLib::ForEachShare(rows, threads, [&](int share, long long first, long long end) {
    Extremes& own = shares[static_cast<std::size_t>(share)];
    ForEachDataCell(
      m_Grid,
      [&own](int row, int column, double value) {
        if (value < own.minimum)
        {
          own.minimum = value;
          own.minimumCell = GvCellLocation{row, column};
        }
        if (value > own.maximum)
        {
          own.maximum = value;
          own.maximumCell = GvCellLocation{row, column};
        }
        return true;
      },
      static_cast<int>(first), static_cast<int>(end));
  });
  Extremes all;
  for (const Extremes& share : shares)
  {
    if (share.minimum < all.minimum)
    {
      all.minimum = share.minimum;
      all.minimumCell = share.minimumCell;
    }
    if (share.maximum > all.maximum)
    {
      all.maximum = share.maximum;
      all.maximumCell = share.maximumCell;
    }
  }
  minimumCell = all.minimumCell;
  maximumCell = all.maximumCell;
  values.push_back(all.minimum);
  values.push_back(all.maximum);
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

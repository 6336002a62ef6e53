#include "viewer/gvgridimage.h"

#include "viewer/gvgrid.h"
#include "viewer/gvgridlayer.h"

#include <algorithm>

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Cell values as doubles, read straight from the rows of the grid's own
// cell type where it is one of ours: one colour lookup per cell is all the
// work of a picture of millions of cells.
template <class Visit>
void ForEachRowOfValues(const GvGridBase& grid, Visit visit)
{
  const int rows = grid.GetRows();
  const int columns = grid.GetColumns();
  std::vector<double> values(static_cast<std::size_t>(columns));
  const auto* floats = dynamic_cast<const GvGrid<float>*>(&grid);
  const auto* ints = dynamic_cast<const GvGrid<int>*>(&grid);
  for (int row = 0; row < rows; ++row)
  {
    if (floats)
      std::copy_n(floats->m_Rows[static_cast<std::size_t>(row)].data(), columns, values.begin());
    else if (ints)
      std::copy_n(ints->m_Rows[static_cast<std::size_t>(row)].data(), columns, values.begin());
    else
    {
      for (int column = 0; column < columns; ++column)
        values[static_cast<std::size_t>(column)] = grid.GetValue(row, column);
    }
    visit(row, values.data(), columns);
  }
}

// The colours of one row of values: white for no-data, else the cache's.
void RowColours(const double* values, int columns, bool hasNoData, double noData, GvGridColourCache& cache,
                COLORREF* colours)
{
  for (int column = 0; column < columns; ++column)
  {
    const double value = values[column];
    colours[column] = hasNoData && value == noData ? kWhite : cache.Get(value);
  }
}
} // namespace

int GridImageStride(int columns)
{
  return (columns * 24 + 31) / 32 * 4;
}

void BuildGridImage(GvGridLayer& layer, GvGridImage& image)
{
  image = GvGridImage();
  const GvGridBase* grid = layer.GetGrid();
  if (!grid || grid->GetRows() <= 0 || grid->GetColumns() <= 0)
    return;
  image.width = grid->GetColumns();
  image.height = grid->GetRows();
  image.stride = GridImageStride(image.width);
  image.bits.assign(static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(image.height), 0);

  const bool hasNoData = grid->HasNoData();
  const double noData = grid->GetNoDataValue();
  GvGridColourCache& cache = layer.GetColourCache();
  std::vector<COLORREF> colours(static_cast<std::size_t>(image.width));
  ForEachRowOfValues(*grid, [&](int row, const double* values, int columns) {
    RowColours(values, columns, hasNoData, noData, cache, colours.data());
    std::uint8_t* pixel = image.bits.data() + static_cast<std::size_t>(image.height - 1 - row) * image.stride;
    for (int column = 0; column < columns; ++column, pixel += 3)
    {
      const COLORREF colour = colours[static_cast<std::size_t>(column)];
      pixel[0] = static_cast<std::uint8_t>(GetBValue(colour));
      pixel[1] = static_cast<std::uint8_t>(GetGValue(colour));
      pixel[2] = static_cast<std::uint8_t>(GetRValue(colour));
    }
  });
}

void ForEachColourRun(GvGridLayer& layer, const std::function<void(const GvColourRun&)>& visit)
{
  const GvGridBase* grid = layer.GetGrid();
  if (!grid || grid->GetColumns() <= 0)
    return;
  const bool hasNoData = grid->HasNoData();
  const double noData = grid->GetNoDataValue();
  GvGridColourCache& cache = layer.GetColourCache();
  std::vector<COLORREF> colours(static_cast<std::size_t>(grid->GetColumns()));
  ForEachRowOfValues(*grid, [&](int row, const double* values, int columns) {
    RowColours(values, columns, hasNoData, noData, cache, colours.data());
    int first = 0;
    for (int column = 1; column <= columns; ++column)
    {
      if (column < columns && colours[static_cast<std::size_t>(column)] == colours[static_cast<std::size_t>(first)])
        continue;
      visit(GvColourRun{row, first, column - first, colours[static_cast<std::size_t>(first)]});
      first = column;
    }
  });
}

#include "viewer/gvgridimage.h"

#include "framework/base/threadobject.h"
#include "viewer/gvgrid.h"
#include "viewer/gvgridlayer.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

namespace
{
// Hands the colour of every cell of a row to visit(column, colour), read
// straight from the rows of the grid's own cell type where it is one of
// ours.
class RowColours
{
public:
  RowColours(const GvGridBase& grid, GvGridColourCache& cache)
      : m_Grid(grid),
        m_Cache(cache),
        m_Floats(dynamic_cast<const GvGrid<float>*>(&grid)),
        m_Ints(dynamic_cast<const GvGrid<int>*>(&grid)),
        m_NoData(grid.GetNoDataValue()),
        m_HasNoData(grid.HasNoData()),
        m_Columns(grid.GetColumns())
  {
    if (!m_Floats && !m_Ints)
      m_Values.resize(static_cast<std::size_t>(m_Columns));
  }

  template <class Visitor>
  void Visit(int row, Visitor visit)
  {
    const double* noData = m_HasNoData ? &m_NoData : nullptr;
    const auto r = static_cast<std::size_t>(row);
    if (m_Floats)
      m_Cache.ForEachColour(m_Floats->m_Rows[r].data(), m_Columns, noData, visit);
    else if (m_Ints)
      m_Cache.ForEachColour(m_Ints->m_Rows[r].data(), m_Columns, noData, visit);
    else
    {
      for (int column = 0; column < m_Columns; ++column)
        m_Values[static_cast<std::size_t>(column)] = m_Grid.GetValue(row, column);
      m_Cache.ForEachColour(m_Values.data(), m_Columns, noData, visit);
    }
  }

private:
  const GvGridBase& m_Grid;
  GvGridColourCache& m_Cache;
  const GvGrid<float>* m_Floats;
  const GvGrid<int>* m_Ints;
  double m_NoData;
  bool m_HasNoData;
  int m_Columns;
  std::vector<double> m_Values;
};

// Below this many cells a picture is coloured on the calling thread alone.
constexpr long long kCellsForThreads = 1 << 20;
constexpr int kMostThreads = 8;
// Rows a thread takes at a time.
constexpr int kRowsATurn = 16;

// Hands every row of the layer's grid to colourRow(colours, row), each
// once. In order while the colour cache still learns values (it
// changes as it goes); once it colours by the legend's classes it only
// reads, and the rest of the rows are shared among threads: a picture of
// millions of cells takes its colours from every processor. colourRow must
// then be safe to run on several threads at once for different rows.
template <class ColourRow>
void ColourRows(GvGridLayer& layer, const ColourRow& colourRow)
{
  const GvGridBase& grid = *layer.GetGrid();
  GvGridColourCache& cache = layer.GetColourCache();
  RowColours colours(grid, cache);
  const int end = grid.GetRows();
  int row = 0;
  for (; row < end && !cache.IsClassifying(); ++row)
    colourRow(colours, row);
  const int threads = GridColouringThreads(static_cast<long long>(end - row) * grid.GetColumns());
  std::atomic<int> next{row};
  const auto colourTheRest = [&](RowColours& own) {
    for (int from = next.fetch_add(kRowsATurn); from < end; from = next.fetch_add(kRowsATurn))
      for (int r = from; r < std::min(end, from + kRowsATurn); ++r)
        colourRow(own, r);
  };
  // Everything the helpers use is made here, so that nothing they do can
  // fail; without the memory for it, this thread colours the rows alone,
  // as it would a small grid (colouring by the classes takes none).
  std::vector<RowColours> helperColours;
  std::vector<std::thread> helpers;
  try
  {
    helperColours = std::vector<RowColours>(static_cast<std::size_t>(threads - 1), colours);
    helpers.reserve(helperColours.size());
  }
  catch (const std::bad_alloc&)
  {
    helperColours.clear();
  }
  for (RowColours& own : helperColours)
  {
    try
    {
      helpers.emplace_back([&colourTheRest, &own] { colourTheRest(own); });
    }
    catch (...)
    {
      // No further thread to be had, for want of the system's threads or
      // of memory for one (which must not leave the helpers running): those
      // made and this one do the rows.
      break;
    }
  }
  colourTheRest(colours);
  for (std::thread& helper : helpers)
    helper.join();
}
} // namespace

int GridColouringThreads(long long cells)
{
  return cells >= kCellsForThreads ? std::min(ArdentaLib::UsableProcessors(), kMostThreads) : 1;
}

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

  // One pass over the cells, one colour lookup per cell (none while a
  // value repeats along the row): the whole cost of a picture of millions
  // of cells.
  ColourRows(layer, [&image](RowColours& colours, int row) {
    std::uint8_t* pixels = image.bits.data() + static_cast<std::size_t>(image.height - 1 - row) * image.stride;
    colours.Visit(row, [pixels](int column, COLORREF colour) {
      std::uint8_t* pixel = pixels + static_cast<std::size_t>(column) * 3;
      pixel[0] = static_cast<std::uint8_t>(GetBValue(colour));
      pixel[1] = static_cast<std::uint8_t>(GetGValue(colour));
      pixel[2] = static_cast<std::uint8_t>(GetRValue(colour));
    });
  });
}

void PaintGridPixels(GvGridLayer& layer, int firstColumn, int endColumn,
                     const std::function<std::uint32_t*(int row)>& pixels)
{
  const GvGridBase* grid = layer.GetGrid();
  if (!grid)
    return;
  if (firstColumn < 0 || endColumn > grid->GetColumns() || firstColumn >= endColumn)
    return;
  const bool whole = firstColumn == 0 && endColumn == grid->GetColumns();
  ColourRows(layer, [&](RowColours& colours, int row) {
    std::uint32_t* out = pixels(row);
    if (!out)
      return;
    auto pixel = [](COLORREF colour) {
      return static_cast<std::uint32_t>(GetRValue(colour)) << 16 | static_cast<std::uint32_t>(GetGValue(colour)) << 8 |
             static_cast<std::uint32_t>(GetBValue(colour));
    };
    if (whole)
      colours.Visit(row, [out, pixel](int column, COLORREF colour) { out[column] = pixel(colour); });
    else
      colours.Visit(row, [=](int column, COLORREF colour) {
        if (column >= firstColumn && column < endColumn)
          out[column - firstColumn] = pixel(colour);
      });
  });
}

void ForEachColourRun(GvGridLayer& layer, const std::function<void(const GvColourRun&)>& visit)
{
  const GvGridBase* grid = layer.GetGrid();
  if (!grid || grid->GetColumns() <= 0)
    return;
  RowColours colours(*grid, layer.GetColourCache());
  for (int row = 0; row < grid->GetRows(); ++row)
  {
    GvColourRun run{row, 0, 0, 0};
    colours.Visit(row, [&](int column, COLORREF colour) {
      if (run.length > 0 && colour != run.colour)
      {
        visit(run);
        run.column = column;
        run.length = 0;
      }
      run.colour = colour;
      ++run.length;
    });
    visit(run);
  }
}

#include "viewer/gvdatareadernetwork2regionfromgrid.h"

#include <algorithm>
#include <cstddef>

namespace
{
void AddBorder(GvNetwork2& network, double x1, double y1, double x2, double y2)
{
  auto* begin = new GvNetwork2::GvNetworkNode(x1, y1, &network);
  auto* end = new GvNetwork2::GvNetworkNode(x2, y2, &network);
  new GvNetwork2::GvNetworkLink(begin, end, &network);
}

// Cells are looked at in blocks of this many: most blocks lie inside one
// region, and a block is skipped on one test that the compiler vectorises.
constexpr int kBlock = 16;

// Whether any of the kBlock cells from `cells` differs from its right-hand
// neighbour or (when `below` is given) from the cell under it.
bool BlockHasBorder(const int* cells, const int* below)
{
  int differs = 0;
  for (int k = 0; k < kBlock; ++k)
    differs |= cells[k] != cells[k + 1];
  if (below)
    for (int k = 0; k < kBlock; ++k)
      differs |= cells[k] != below[k];
  return differs != 0;
}
} // namespace

bool GvDataReaderNetwork2RegionFromGrid::ReadData(GvNetwork2& network, int)
{
  if (!m_Grid)
    return true;
  const GvGrid<int>& grid = *m_Grid;
  const double xll = grid.m_Xll;
  const double yll = grid.m_Yll;
  const double cs = grid.m_CellSize;
  const int worldRows = grid.m_WorldRows;
  const int rows = grid.GetRows();
  const int columns = grid.GetColumns();
  for (int r = 0; r < rows; ++r)
  {
    const std::vector<int>& row = grid.m_Rows[r];
    const std::vector<int>* below = r + 1 < rows ? &grid.m_Rows[r + 1] : nullptr;
    const int width = std::min(columns, static_cast<int>(row.size()));
    const int belowWidth = below ? std::min(width, static_cast<int>(below->size())) : 0;
    // Blocks end before the last cell with a right-hand neighbour and, with
    // a row below, before the last cell with a cell under it.
    const int blocksEnd = below ? std::min(width - 1, belowWidth) : width - 1;
    const double y = yll + (worldRows - r) * cs;
    int c = 0;
    while (c < width)
    {
      if (c + kBlock <= blocksEnd && !BlockHasBorder(row.data() + c, below ? below->data() + c : nullptr))
      {
        c += kBlock;
        continue;
      }
      const int end = std::min(width, c + kBlock);
      for (; c < end; ++c)
      {
        const double x = xll + c * cs;
        if (c + 1 < width && row[c] != row[c + 1])
          AddBorder(network, x + cs, y, x + cs, y - cs);
        if (c < belowWidth && row[c] != (*below)[c])
          AddBorder(network, x, y - cs, x + cs, y - cs);
      }
    }
  }
  return true;
}

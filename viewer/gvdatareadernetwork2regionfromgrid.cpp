#include "viewer/gvdatareadernetwork2regionfromgrid.h"

#include <algorithm>

namespace
{
void AddBorder(GvNetwork2& network, double x1, double y1, double x2, double y2)
{
  auto* begin = new GvNetwork2::GvNetworkNode(x1, y1, &network);
  auto* end = new GvNetwork2::GvNetworkNode(x2, y2, &network);
  new GvNetwork2::GvNetworkLink(begin, end, &network);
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
    const double y = yll + (worldRows - r) * cs;
    for (int c = 0; c < width; ++c)
    {
      const double x = xll + c * cs;
      if (c + 1 < width && row[c] != row[c + 1])
        AddBorder(network, x + cs, y, x + cs, y - cs);
      if (below && c < static_cast<int>(below->size()) && row[c] != (*below)[c])
        AddBorder(network, x, y - cs, x + cs, y - cs);
    }
  }
  return true;
}

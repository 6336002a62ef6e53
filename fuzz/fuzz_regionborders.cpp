// Region borders traced from a region grid: the input read as an ASCII
// integer grid (the raster of a region map) and copied into a viewer grid as
// the region maps copy it; and the input's bytes taken as a viewer grid of
// their own (the first byte the columns, then a byte per cell, the last row
// shorter when the bytes run out, regions of few values so that borders run
// both ways). Each trace must give exactly one link of one cell's length
// along every edge between two cells of different values.

#include "fuzzing.h"
#include "quietreports.h"

#include "modelcore/asciigrid.h"
#include "modelcore/gridaccess.h"
#include "viewer/gvdatareadernetwork2regionfromgrid.h"
#include "viewer/gvgrid.h"
#include "viewer/gvnetwork2.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

namespace
{
// The borders counted cell by cell, as the tracer documents them.
std::size_t CountBorders(const GvGrid<int>& grid)
{
  std::size_t count = 0;
  const int rows = grid.GetRows();
  const int columns = grid.GetColumns();
  for (int r = 0; r < rows; ++r)
  {
    const std::vector<int>& row = grid.m_Rows[r];
    const int width = std::min(columns, static_cast<int>(row.size()));
    for (int c = 0; c + 1 < width; ++c)
      count += row[c] != row[c + 1];
    if (r + 1 < rows)
    {
      const std::vector<int>& below = grid.m_Rows[r + 1];
      const int belowWidth = std::min(width, static_cast<int>(below.size()));
      for (int c = 0; c < belowWidth; ++c)
        count += row[c] != below[c];
    }
  }
  return count;
}

void Trace(std::shared_ptr<const GvGrid<int>> grid)
{
  const std::size_t expected = CountBorders(*grid);
  const double cellSize = grid->m_CellSize;
  GvDataReaderNetwork2RegionFromGrid reader(std::move(grid));
  GvNetwork2* network = nullptr;
  if (!reader.CreateData(network, 0) || !network)
    __builtin_trap();
  if (network->GetLinks().size() != expected || network->GetNodes().size() != 2 * expected)
    __builtin_trap();
  for (const GvNetwork2::GvNetworkLink* link : network->GetLinks())
  {
    const GvNetwork2::GvNetworkNode* begin = link->GetBeginNode();
    const GvNetwork2::GvNetworkNode* end = link->GetEndNode();
    if (std::abs(std::abs(end->x - begin->x) + std::abs(end->y - begin->y) - cellSize) > 1e-9 * cellSize)
      __builtin_trap();
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzzing::QuietReports();
  std::unique_ptr<quasko::Grid<int>> regions;
  if (quasko::ReadAsciiIntGrid(fuzzing::InputFile(data, size, "regions.asc"), regions, quasko::kDenseGrid) && regions)
  {
    auto grid = std::make_shared<GvGrid<int>>();
    grid->ResizeRows(regions->Rows(), regions->Columns(), regions->NoData());
    grid->SetNoData(true, regions->NoData());
    quasko::ForEachDataCell(*regions,
                            [&](int row, int column, int value) { grid->m_Rows[row][column] = value; });
    grid->m_CellSize = 25;
    grid->m_WorldRows = grid->GetRows();
    Trace(std::move(grid));
  }

  if (size < 2)
    return 0;
  const int columns = data[0] % 64 + 1;
  auto grid = std::make_shared<GvGrid<int>>();
  for (std::size_t i = 1; i < size; ++i)
  {
    if ((i - 1) % columns == 0)
      grid->m_Rows.emplace_back();
    grid->m_Rows.back().push_back(data[i] % 4);
  }
  grid->m_CellSize = 0.5;
  grid->m_WorldRows = grid->GetRows();
  Trace(std::move(grid));
  return 0;
}

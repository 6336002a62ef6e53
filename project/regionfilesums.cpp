/*
 * Adds one grid file's sums into the caller's totals, in one of three ways: all cells, the cells
 * inside the region grid's data area, or a sum per region id.
 */
#include "project/regionfilesums.h"

#include "modelcore/cellarrays.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/gridfile.h"
#include "modelcore/zoneindex.h"

// With ids 3, 7 and 9 and a grid, m_Count is 4; a single id gives 1, since a combined total would
// repeat it.
QuaskoRegionFileSums::QuaskoRegionFileSums(const quasko::Grid<int>* regionGrid, const std::vector<int>& regionIds)
    : m_Grid(regionGrid),
      m_Ids(regionIds),
      m_Count(regionGrid && regionIds.size() >= 2 ? regionIds.size() + 1 : 1)
{
}

QuaskoRegionFileSums::~QuaskoRegionFileSums() = default;

void QuaskoRegionFileSums::AddFile(const std::string& path, std::vector<double>& totals)
{
  if (m_Grid && m_Ids.empty())
  {
    totals[0] += quasko::SumWithinMask(*m_Grid, *quasko::LoadBinaryGrid(path), m_Grid->NoData());
    return;
  }
  // Output grids are large: their cells pass through a small buffer.
  quasko::GridFileCells cells(path);
  if (!m_Grid)
  {
    double sum = 0.0;
    cells.ForEachPiece([&](std::size_t, const float* piece, std::size_t count) {
      sum += quasko::SumCells(piece, count, cells.NoData());
    });
    totals[0] += sum;
    return;
  }
  // Threads adding files share one index; call_once makes the others wait until it is built.
  std::call_once(m_Indexed, [&] { m_Index = std::make_unique<quasko::ZoneIndex>(*m_Grid, m_Ids); });
  const std::vector<double> sums = m_Index->Sums(cells);
  double allRegions = 0.0;
  for (std::size_t i = 0; i < sums.size(); ++i)
  {
    totals[i] += sums[i];
    allRegions += sums[i];
  }
  if (m_Count > m_Ids.size())
    totals.back() += allRegions;
}

/*
 * Hands out emission-factor rasters by path and, between Keep and Release, caches them in a list
 * ordered by last use, trimmed from the back while its byte total exceeds the budget. Callers
 * share ownership, so neither trimming nor Release frees a raster still in use.
 */
#include "project/factorrasters.h"

#include "modelcore/grid.h"
#include "modelcore/sparsegrid.h"
#include "project/emissionfactor.h"

namespace
{

std::size_t BytesOf(const quasko::Grid<float>* grid)
{
  if (!grid)
    return 0;
  // A sparse grid is charged per stored element, a dense one per cell: 1000 by 1000 floats cost
  // 4,000,000 bytes.
  if (const auto* sparse = dynamic_cast<const quasko::SparseGrid<float>*>(grid))
    return sparse->StoredCellCount() * sizeof(quasko::GridElement<float>);
  return static_cast<std::size_t>(grid->Rows()) * static_cast<std::size_t>(grid->Columns()) * sizeof(float);
}

} // namespace

QuaskoFactorRasters::QuaskoFactorRasters(std::size_t budgetBytes) : m_Budget(budgetBytes) {}

QuaskoFactorRasters::~QuaskoFactorRasters() = default;

QuaskoFactorRasters::Raster QuaskoFactorRasters::Get(const QuaskoEmissionFactor& factor)
{
  // A null raster is an entry too, at 0 bytes, so a path that failed is not read again.
  if (m_Keeping)
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
      if (it->path == factor.path)
      {
        m_Entries.splice(m_Entries.begin(), m_Entries, it);
        return it->raster;
      }

  ++m_Reads;
  Raster raster(ReadGridFromValuePath(factor));
  if (!m_Keeping)
    return raster;

  const std::size_t bytes = BytesOf(raster.get());
  m_Entries.push_front(Entry{factor.path, raster, bytes});
  m_Bytes += bytes;
  // The raster just read stays even when it alone exceeds the budget: the
  // caller is about to use it.
  while (m_Bytes > m_Budget && m_Entries.size() > 1)
  {
    m_Bytes -= m_Entries.back().bytes;
    m_Entries.pop_back();
  }
  return raster;
}

void QuaskoFactorRasters::Keep()
{
  m_Keeping = true;
}

void QuaskoFactorRasters::Release()
{
  m_Keeping = false;
  m_Entries.clear();
  m_Bytes = 0;
}

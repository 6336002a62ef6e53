#include "modelcore/runblocks.h"

#include "modelcore/cellarrays.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quasko
{

void RunResultBuilder::Start(const Grid<float>& like, int kind, bool prefill)
{
  m_NoData = like.NoData();
  if (kind == kSparseGrid)
  {
    auto sparse = std::make_unique<SparseGrid<float>>(like.Rows(), like.Columns(), like.NoData());
    // Room for every cell the pass can write, in one block of reused
    // memory that the rows are carved from.
    const auto* sparseLike = dynamic_cast<const SparseGrid<float>*>(&like);
    sparse->ReserveElements(sparseLike
                              ? sparseLike->StoredCellCount()
                              : static_cast<std::size_t>(like.Rows()) * static_cast<std::size_t>(like.Columns()),
                            true);
    m_Sparse = sparse.get();
    m_Grid = std::move(sparse);
    m_Row.resize(static_cast<std::size_t>(like.Columns()));
    m_Rows.reserve(static_cast<std::size_t>(like.Rows()));
    return;
  }
  if (prefill)
  {
    m_Grid = NewEmptyGridLike(like, kDenseGrid);
  }
  else
  {
    const std::size_t count = static_cast<std::size_t>(like.Rows()) * static_cast<std::size_t>(like.Columns());
    auto dense = std::make_unique<DenseGrid<float>>(like.Rows(), like.Columns(), NewCellArray<float>(count, true));
    dense->SetNoDataValue(like.NoData());
    m_Grid = std::move(dense);
  }
  m_Cells = static_cast<DenseGrid<float>&>(*m_Grid).MutableCells();
  m_Columns = static_cast<std::size_t>(like.Columns());
}

void RunResultBuilder::Write(int row, int firstColumn, const float* values, std::size_t count)
{
  if (m_Cells)
  {
    StreamCells(values, m_Cells + static_cast<std::size_t>(row) * m_Columns + static_cast<std::size_t>(firstColumn),
                count);
    return;
  }
  GridElement<float>* end = m_Row.data() + m_RowSize;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Eight cells at a time where they all lack data (skipped) or all hold
  // it (written as they are); mixed groups go cell by cell.
  static_assert(sizeof(GridElement<float>) == 8, "elements are (column, value) pairs");
  const __m128 noData = _mm_set1_ps(m_NoData);
  for (; i + 8 <= count; i += 8)
  {
    const __m128 low = _mm_loadu_ps(values + i);
    const __m128 high = _mm_loadu_ps(values + i + 4);
    const int none = _mm_movemask_ps(_mm_cmpeq_ps(low, noData)) | _mm_movemask_ps(_mm_cmpeq_ps(high, noData)) << 4;
    if (none == 0xFF)
      continue;
    if (none == 0)
    {
      const __m128i column =
        _mm_add_epi32(_mm_set1_epi32(firstColumn + static_cast<std::int32_t>(i)), _mm_setr_epi32(0, 1, 2, 3));
      const __m128 lowColumns = _mm_castsi128_ps(column);
      const __m128 highColumns = _mm_castsi128_ps(_mm_add_epi32(column, _mm_set1_epi32(4)));
      float* out = reinterpret_cast<float*>(end);
      _mm_storeu_ps(out, _mm_unpacklo_ps(lowColumns, low));
      _mm_storeu_ps(out + 4, _mm_unpackhi_ps(lowColumns, low));
      _mm_storeu_ps(out + 8, _mm_unpacklo_ps(highColumns, high));
      _mm_storeu_ps(out + 12, _mm_unpackhi_ps(highColumns, high));
      end += 8;
      continue;
    }
    for (std::size_t k = i; k < i + 8; ++k)
    {
      *end = GridElement<float>(firstColumn + static_cast<std::int32_t>(k), values[k]);
      end += !(values[k] == m_NoData);
    }
  }
#endif
  // Every cell is written to the row; only cells with data advance it.
  for (; i < count; ++i)
  {
    *end = GridElement<float>(firstColumn + static_cast<std::int32_t>(i), values[i]);
    end += !(values[i] == m_NoData);
  }
  m_RowSize = static_cast<std::size_t>(end - m_Row.data());
}

void RunResultBuilder::Write(int row, const std::int32_t* columns, const float* values, std::size_t count)
{
  if (m_Cells)
  {
    float* cells = m_Cells + static_cast<std::size_t>(row) * m_Columns;
    for (std::size_t i = 0; i < count; ++i)
      cells[columns[i]] = values[i];
    return;
  }
  GridElement<float>* end = m_Row.data() + m_RowSize;
  for (std::size_t i = 0; i < count; ++i)
  {
    *end = GridElement<float>(columns[i], values[i]);
    end += !(values[i] == m_NoData);
  }
  m_RowSize = static_cast<std::size_t>(end - m_Row.data());
}

void RunResultBuilder::EndRow(int row)
{
  if (!m_Sparse || m_RowSize == 0)
    return;
  // Elements construct as nothing, so the row is sized and then copied
  // in one go, around the cache like the dense results.
  SparseGrid<float>::Elements elements(m_RowSize, m_Sparse->Allocator());
  static_assert(sizeof(GridElement<float>) == 8, "elements are two 4-byte words");
  StreamWords(m_Row.data(), elements.data(), 2 * m_RowSize);
  m_Rows.push_back(SparseGridRow<float>{row, std::move(elements)});
  m_RowSize = 0;
}

GridPtr RunResultBuilder::Finish()
{
  if (m_Sparse)
    m_Sparse->AdoptCheckedRows(std::move(m_Rows));
  m_Sparse = nullptr;
  m_Cells = nullptr;
  return std::move(m_Grid);
}

void RunLoadCollector::Add(const float* loads, const int* ids, int maskNoData, float loadNoData, std::size_t count)
{
  // The running sum of the node of the current run of cells stays in a
  // register: the same float additions in the same order, without a
  // store and a reload per cell. Four cells of the current node are added
  // without a test each: a cell without load adds -0, which leaves every
  // float as it is.
  typedef float Float4 __attribute__((vector_size(16)));
  typedef std::int32_t Int4 __attribute__((vector_size(16)));
  auto all = [](Int4 m) {
#if defined(__SSE2__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(m)) == 0xF;
#else
    return (m[0] & m[1] & m[2] & m[3]) != 0;
#endif
  };
  const Float4 noLoad = Float4{} + loadNoData;
  const Float4 minusZero = {-0.0f, -0.0f, -0.0f, -0.0f};
  float sum = m_Sum;
  long long order = m_Order;
  int orderId = m_OrderId;
  // Ends the current node's run and starts that of the node at `next`.
  auto switchTo = [&](long long next, int id) {
    if (order >= 0)
      m_Loads[static_cast<std::size_t>(order)] = sum;
    order = next;
    orderId = id;
    if (order >= 0)
      sum = m_Loads[static_cast<std::size_t>(order)];
  };
  std::size_t i = 0;
  while (i < count)
  {
    if (i + 4 <= count)
    {
      Int4 id4;
      std::memcpy(&id4, ids + i, sizeof id4);
      if (order >= 0 && all(id4 == Int4{} + orderId))
      {
        Float4 v;
        std::memcpy(&v, loads + i, sizeof v);
        v = v == noLoad ? minusZero : v;
        sum += v[0];
        sum += v[1];
        sum += v[2];
        sum += v[3];
        i += 4;
        continue;
      }
      if (all(id4 == Int4{} + maskNoData))
      {
        i += 4;
        continue;
      }
      // Four cells of another node, where runs of cells begin: the run
      // changes to that node here rather than at its first cell with load,
      // and the four are added as above. An id without a node goes cell by
      // cell, to be reported where a cell has load.
      if (all(id4 == Int4{} + id4[0]))
      {
        const long long next = m_Lookup.Find(id4[0]);
        if (next >= 0)
        {
          switchTo(next, id4[0]);
          continue;
        }
      }
    }
    const int id = ids[i];
    const float load = loads[i++];
    if (id == maskNoData || !(load != loadNoData))
      continue;
    if (order < 0 || id != orderId)
    {
      switchTo(m_Lookup.Find(id), id);
      if (order < 0)
      {
        // Reported after the pass, as the routing would report it.
        m_UnknownId = true;
        continue;
      }
    }
    sum += load;
  }
  m_Sum = sum;
  m_Order = order;
  m_OrderId = orderId;
}

const std::vector<float>& RunLoadCollector::Loads()
{
  if (m_Order >= 0)
    m_Loads[static_cast<std::size_t>(m_Order)] = m_Sum;
  return m_Loads;
}

void RunRiverRunoff::Add(const float* runoff, const int* links, float noData, std::size_t count)
{
  for (std::size_t i = 0; i < count; ++i)
  {
    if (!(runoff[i] != noData))
      continue;
    if (!m_Sum || links[i] != m_Id)
    {
      auto target = m_RiverCells.find(links[i]);
      if (target == m_RiverCells.end())
      {
        m_UnknownId = true;
        m_Sum = nullptr;
        continue;
      }
      m_Sum = &m_Sums[target->second];
      m_Id = links[i];
    }
    *m_Sum += runoff[i];
  }
}

} // namespace quasko

#pragma once
// Reading and writing the blocks of cells of a model run's one pass (see
// modelcore/modelrun.h): the input cells of a block, padded to whole lanes;
// each result written block by block as the pass goes; each sewer node's load
// and each river cell's runoff summed in the order of the cells.

#include "modelcore/densegrid.h"
#include "modelcore/gridlocation.h"
#include "modelcore/gridoperations.h"
#include "modelcore/modelinput.h"
#include "modelcore/runcells.h"
#include "modelcore/sewerrouting.h"
#include "modelcore/sparsegrid.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace quasko
{

// Cells per block of the pass: the arrays of one block stay in the
// first-level cache between the arithmetic and the writes.
constexpr std::size_t kRunBlockCells = 512;

inline std::size_t RunWholeLanes(std::size_t count)
{
  return (count + kRunCellLanes - 1) / kRunCellLanes * kRunCellLanes;
}

// The cells of one input grid for the blocks of the pass, each padded with
// the grid's nodata to whole lanes. Rows are asked in ascending order.
template <class T>
class RunCellSource
{
public:
  explicit RunCellSource(const Grid<T>* grid)
      : m_Grid(grid),
        m_Dense(dynamic_cast<const DenseGrid<T>*>(grid)),
        m_Sparse(dynamic_cast<const SparseGrid<T>*>(grid)),
        m_NoData(grid ? grid->NoData() : T()),
        m_Cells(grid ? kRunBlockCells + kRunCellLanes : 0)
  {
  }

  // The cells [firstColumn, firstColumn + count) of row; null without a grid.
  const T* Span(int row, int firstColumn, std::size_t count)
  {
    if (!m_Grid)
      return nullptr;
    const GridLocation first(row, firstColumn);
    if (m_Dense && count % kRunCellLanes == 0)
      return m_Dense->Cells() + m_Dense->Index(first);
    std::fill_n(m_Cells.begin(), RunWholeLanes(count), m_NoData);
    if (m_Dense)
    {
      std::copy_n(m_Dense->Cells() + m_Dense->Index(first), count, m_Cells.begin());
    }
    else if (m_Sparse)
    {
      if (const auto* elements = StoredRow(row))
      {
        auto it = std::lower_bound(elements->begin(), elements->end(), firstColumn,
                                   [](const GridElement<T>& e, int column) { return e.column < column; });
        const std::int64_t end = static_cast<std::int64_t>(firstColumn) + static_cast<std::int64_t>(count);
        for (; it != elements->end() && it->column < end; ++it)
          m_Cells[static_cast<std::size_t>(it->column - firstColumn)] = it->value;
      }
    }
    else
    {
      for (std::size_t i = 0; i < count; ++i)
        m_Cells[i] = m_Grid->Get(GridLocation(row, firstColumn + static_cast<int>(i)));
    }
    return m_Cells.data();
  }

  // The cells of row at `columns` (ascending); null without a grid.
  const T* At(int row, const std::int32_t* columns, std::size_t count)
  {
    if (!m_Grid)
      return nullptr;
    std::fill_n(m_Cells.begin(), RunWholeLanes(count), m_NoData);
    if (m_Dense)
    {
      const T* cells = m_Dense->Cells() + m_Dense->Index(GridLocation(row, 0));
      for (std::size_t i = 0; i < count; ++i)
        m_Cells[i] = cells[columns[i]];
    }
    else if (m_Sparse)
    {
      if (const auto* elements = StoredRow(row))
      {
        auto it = elements->begin();
        for (std::size_t i = 0; i < count && it != elements->end(); ++i)
        {
          while (it != elements->end() && it->column < columns[i])
            ++it;
          if (it != elements->end() && it->column == columns[i])
            m_Cells[i] = it->value;
        }
      }
    }
    else
    {
      for (std::size_t i = 0; i < count; ++i)
        m_Cells[i] = m_Grid->Get(GridLocation(row, columns[i]));
    }
    return m_Cells.data();
  }

private:
  const std::pmr::vector<GridElement<T>>* StoredRow(int row)
  {
    const auto& rows = m_Sparse->StoredRows();
    m_RowPos = detail::AdvanceTo(rows, m_RowPos, row, [](const SparseGridRow<T>& r) { return r.index; });
    return m_RowPos < rows.size() && rows[m_RowPos].index == row ? &rows[m_RowPos].elements : nullptr;
  }

  const Grid<T>* m_Grid;
  const DenseGrid<T>* m_Dense;
  const SparseGrid<T>* m_Sparse;
  T m_NoData;
  std::vector<T> m_Cells;
  std::size_t m_RowPos = 0;
};

// The input grids a run reads, block by block.
class RunInputs
{
public:
  RunInputs(const RunCellChain& c, const ModelInput<int, float>& r)
      : m_WasteMask(c.wasteMask ? r.wasteMask : nullptr),
        m_RainMask(c.rainMask ? r.rainMask : nullptr),
        m_WasteConnected(c.wasteConnected ? r.wasteConnectedFraction : nullptr),
        m_RainConnected(c.rainConnected ? r.rainConnectedFraction : nullptr),
        m_GullyHoles(c.gully ? r.gullyHoles : nullptr),
        m_RunoffCoefficients(c.runoffSplit ? r.runoffCoefficients : nullptr),
        m_RiverLinks(c.riverLinks ? r.riverLinks : nullptr)
  {
  }

  // Every input but the gross emission and the river runoff, for `count`
  // cells of row: from firstColumn on, or at `columns` when given.
  void Read(RunCellInputs& in, int row, int firstColumn, const std::int32_t* columns, std::size_t count)
  {
    auto cells = [&](auto& source) {
      return columns ? source.At(row, columns, count) : source.Span(row, firstColumn, count);
    };
    in.wasteMask = cells(m_WasteMask);
    in.rainMask = cells(m_RainMask);
    in.wasteConnected = cells(m_WasteConnected);
    in.rainConnected = cells(m_RainConnected);
    in.gullyHoles = cells(m_GullyHoles);
    in.runoffCoefficients = cells(m_RunoffCoefficients);
    in.riverLinks = cells(m_RiverLinks);
  }

private:
  RunCellSource<int> m_WasteMask;
  RunCellSource<int> m_RainMask;
  RunCellSource<float> m_WasteConnected;
  RunCellSource<float> m_RainConnected;
  RunCellSource<float> m_GullyHoles;
  RunCellSource<float> m_RunoffCoefficients;
  RunCellSource<int> m_RiverLinks;
};

// One result of the run as the pass builds it: blocks of cells written in
// place into a dense grid (with streaming stores where they are contiguous),
// or appended as rows of a sparse one.
class RunResultBuilder
{
public:
  bool Active() const { return m_Grid != nullptr; }

  // A result like `like` of the given kind. Dense cells that the pass will
  // not write (it visits only the data cells of a sparse gross emission) are
  // filled with nodata first.
  void Start(const Grid<float>& like, int kind, bool prefill);
  // Where the block computation may stream the cells [firstColumn,
  // firstColumn + count) of row itself (see ComputeRunCells): a dense
  // result's own cells, when they start on kRunStreamAlignment and count is
  // whole groups of kRunCellLanes (so that the computation's whole lines end
  // where the block does). Null where the block must be written through
  // Write.
  float* StreamTarget(int row, int firstColumn, std::size_t count) const
  {
    if (!m_Cells || count % kRunCellLanes != 0)
      return nullptr;
    float* cells = m_Cells + static_cast<std::size_t>(row) * m_Columns + static_cast<std::size_t>(firstColumn);
    return reinterpret_cast<std::uintptr_t>(cells) % kRunStreamAlignment == 0 ? cells : nullptr;
  }
  // The cells [firstColumn, firstColumn + count) of row.
  void Write(int row, int firstColumn, const float* values, std::size_t count);
  // The cells of row at `columns` (ascending).
  void Write(int row, const std::int32_t* columns, const float* values, std::size_t count);
  // After the last cells of row.
  void EndRow(int row);
  // The result, once every row is written.
  GridPtr Finish();

private:
  GridPtr m_Grid;
  float m_NoData = 0;
  float* m_Cells = nullptr; // dense
  std::size_t m_Columns = 0;
  SparseGrid<float>* m_Sparse = nullptr;
  std::vector<SparseGridRow<float>> m_Rows;
  // The row being written: room for every column, m_RowSize of them taken.
  std::vector<GridElement<float>> m_Row;
  std::size_t m_RowSize = 0;
};

// Each sewer node's load, collected cell by cell in row-major order as the
// routing collects it from a load grid.
class RunLoadCollector
{
public:
  explicit RunLoadCollector(const SewerNetwork<int, float>& network)
      : m_Lookup(network),
        m_Loads(network.RoutePlan().ids.size(), 0.0f)
  {
  }

  // The loads of `count` cells and the mask's ids at them.
  void Add(const float* loads, const int* ids, int maskNoData, float loadNoData, std::size_t count);
  // Whether a cell with load named an id without a node.
  bool UnknownId() const { return m_UnknownId; }
  // By position in the network's route order; after the last Add.
  const std::vector<float>& Loads();

private:
  SewerNodeLookup m_Lookup;
  std::vector<float> m_Loads;
  long long m_Order = -1;
  int m_OrderId = 0;
  float m_Sum = 0;
  bool m_UnknownId = false;
};

// The runoff each river cell receives: the float sum, in row-major order, of
// the runoff of the cells linked to its river id.
class RunRiverRunoff
{
public:
  explicit RunRiverRunoff(const std::map<int, GridLocation>& riverCells) : m_RiverCells(riverCells) {}

  // The runoff of `count` cells and their river links.
  void Add(const float* runoff, const int* links, float noData, std::size_t count);
  // Whether runoff was linked to a river id without a river cell.
  bool UnknownId() const { return m_UnknownId; }
  const std::map<GridLocation, float>& Sums() const { return m_Sums; }

private:
  const std::map<int, GridLocation>& m_RiverCells;
  std::map<GridLocation, float> m_Sums;
  float* m_Sum = nullptr;
  int m_Id = 0;
  bool m_UnknownId = false;
};

} // namespace quasko

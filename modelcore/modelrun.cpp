#include "modelcore/modelrun.h"

#include "modelcore/cellarrays.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridaccess.h"
#include "modelcore/gridoperations.h"
#include "modelcore/runcells.h"
#include "modelcore/sewerrouting.h"
#include "modelcore/sparsegrid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quasko
{

namespace
{

using Handler = ModelOutputHandler<float>;
using Record = ModelInput<int, float>;
using Output = void (Handler::*)(Grid<float>*, const std::string&, const std::string&);
using Query = int (Handler::*)();

// The float next above 1: shares and fractions may reach it.
constexpr float kAboveOne = 1.0000001192092896f;

// x in [0, 1], allowing the tolerance below 0 and the float next above 1.
bool InUnitRange(float x)
{
  return static_cast<double>(x) + FractionTolerance >= 0 && x <= kAboveOne;
}

// x in [0, m], m computed in double precision and rounded to float.
bool InRange(float x, double m)
{
  const double bound = static_cast<double>(static_cast<float>(m)) + FractionTolerance;
  return static_cast<double>(x) + FractionTolerance >= 0 && static_cast<double>(x) <= bound;
}

void Require(bool condition)
{
  if (!condition)
    throw InvalidValueException();
}

// 1 - x, computed in double precision and rounded to float, as the run
// rounds the second fraction of every pair.
float Complement(float x)
{
  return static_cast<float>(1.0 - static_cast<double>(x));
}

bool HasOverflowNodes(const SewerNetwork<int, float>* network)
{
  return network && network->OverflowCount() > 0;
}

// Cells per block of the pass: the arrays of one block stay in the
// first-level cache between the arithmetic and the writes.
constexpr std::size_t kBlockCells = 512;

std::size_t WholeLanes(std::size_t count)
{
  return (count + kRunCellLanes - 1) / kRunCellLanes * kRunCellLanes;
}

// The cells of one input grid for the blocks of the pass, each padded with
// the grid's nodata to whole lanes. Rows are asked in ascending order.
template <class T>
class CellSource
{
public:
  explicit CellSource(const Grid<T>* grid)
    : m_Grid(grid), m_Dense(dynamic_cast<const DenseGrid<T>*>(grid)),
      m_Sparse(dynamic_cast<const SparseGrid<T>*>(grid)), m_NoData(grid ? grid->NoData() : T()),
      m_Cells(grid ? kBlockCells + kRunCellLanes : 0)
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
    std::fill_n(m_Cells.begin(), WholeLanes(count), m_NoData);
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
    std::fill_n(m_Cells.begin(), WholeLanes(count), m_NoData);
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
  RunInputs(const RunCellChain& c, const Record& r)
    : wasteMask(c.wasteMask ? r.wasteMask : nullptr), rainMask(c.rainMask ? r.rainMask : nullptr),
      wasteConnected(c.wasteConnected ? r.wasteConnectedFraction : nullptr),
      rainConnected(c.rainConnected ? r.rainConnectedFraction : nullptr),
      gullyHoles(c.gully ? r.gullyHoles : nullptr), runoffCoefficients(c.runoffSplit ? r.runoffCoefficients : nullptr),
      riverLinks(c.riverLinks ? r.riverLinks : nullptr)
  {
  }

  // Every input but the gross emission and the river runoff, for `count`
  // cells of row: from firstColumn on, or at `columns` when given.
  void Read(RunCellInputs& in, int row, int firstColumn, const std::int32_t* columns, std::size_t count)
  {
    auto cells = [&](auto& source) {
      return columns ? source.At(row, columns, count) : source.Span(row, firstColumn, count);
    };
    in.wasteMask = cells(wasteMask);
    in.rainMask = cells(rainMask);
    in.wasteConnected = cells(wasteConnected);
    in.rainConnected = cells(rainConnected);
    in.gullyHoles = cells(gullyHoles);
    in.runoffCoefficients = cells(runoffCoefficients);
    in.riverLinks = cells(riverLinks);
  }

private:
  CellSource<int> wasteMask;
  CellSource<int> rainMask;
  CellSource<float> wasteConnected;
  CellSource<float> rainConnected;
  CellSource<float> gullyHoles;
  CellSource<float> runoffCoefficients;
  CellSource<int> riverLinks;
};

// One result of the run as the pass builds it: blocks of cells written in
// place into a dense grid (with streaming stores where they are contiguous),
// or appended as rows of a sparse one.
class ResultBuilder
{
public:
  bool Active() const { return m_Grid != nullptr; }

  // A result like `like` of the given kind. Dense cells that the pass will
  // not write (it visits only the data cells of a sparse gross emission) are
  // filled with nodata first.
  void Start(const Grid<float>& like, int kind, bool prefill)
  {
    m_NoData = like.NoData();
    if (kind == kSparseGrid)
    {
      auto sparse = std::make_unique<SparseGrid<float>>(like.Rows(), like.Columns(), like.NoData());
      // Room for every cell the pass can write, in one block of reused
      // memory that the rows are carved from.
      const auto* sparseLike = dynamic_cast<const SparseGrid<float>*>(&like);
      sparse->ReserveElements(sparseLike ? sparseLike->StoredCellCount()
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

  // The cells [firstColumn, firstColumn + count) of row.
  void Write(int row, int firstColumn, const float* values, std::size_t count)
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
        const __m128i column = _mm_add_epi32(_mm_set1_epi32(firstColumn + static_cast<std::int32_t>(i)),
                                             _mm_setr_epi32(0, 1, 2, 3));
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

  // The cells of row at `columns` (ascending).
  void Write(int row, const std::int32_t* columns, const float* values, std::size_t count)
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

  // After the last cells of row.
  void EndRow(int row)
  {
    if (!m_Sparse || m_RowSize == 0)
      return;
    // Elements construct as nothing, so the row is sized and then copied
    // in one go.
    SparseGrid<float>::Elements elements(m_RowSize, m_Sparse->Allocator());
    std::memcpy(static_cast<void*>(elements.data()), m_Row.data(), m_RowSize * sizeof(GridElement<float>));
    m_Rows.push_back(SparseGridRow<float>{row, std::move(elements)});
    m_RowSize = 0;
  }

  // The result, once every row is written.
  GridPtr Finish()
  {
    if (m_Sparse)
      m_Sparse->AdoptCheckedRows(std::move(m_Rows));
    m_Sparse = nullptr;
    m_Cells = nullptr;
    return std::move(m_Grid);
  }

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
class LoadCollector
{
public:
  explicit LoadCollector(const SewerNetwork<int, float>& network)
    : m_Lookup(network), m_Loads(network.RoutePlan().ids.size(), 0.0f)
  {
  }

  void Add(const float* loads, const int* ids, int maskNoData, float loadNoData, std::size_t count)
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
    std::size_t i = 0;
    while (i < count)
    {
      if (i + 4 <= count)
      {
        Int4 id4;
        std::memcpy(&id4, ids + i, sizeof id4);
        if (m_Order >= 0 && all(id4 == Int4{} + m_OrderId))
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
      }
      const int id = ids[i];
      const float load = loads[i++];
      if (id == maskNoData || !(load != loadNoData))
        continue;
      if (m_Order < 0 || id != m_OrderId)
      {
        if (m_Order >= 0)
          m_Loads[static_cast<std::size_t>(m_Order)] = sum;
        m_Order = m_Lookup.Find(id);
        if (m_Order < 0)
        {
          // Reported after the pass, as the routing would report it.
          m_UnknownId = true;
          continue;
        }
        m_OrderId = id;
        sum = m_Loads[static_cast<std::size_t>(m_Order)];
      }
      sum += load;
    }
    m_Sum = sum;
  }

  bool UnknownId() const { return m_UnknownId; }
  // After the last Add.
  const std::vector<float>& Loads()
  {
    if (m_Order >= 0)
      m_Loads[static_cast<std::size_t>(m_Order)] = m_Sum;
    return m_Loads;
  }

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
class RiverRunoff
{
public:
  explicit RiverRunoff(const std::map<int, GridLocation>& riverCells) : m_RiverCells(riverCells) {}

  void Add(const float* runoff, const int* links, float noData, std::size_t count)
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

  bool UnknownId() const { return m_UnknownId; }
  const std::map<GridLocation, float>& Sums() const { return m_Sums; }

private:
  const std::map<int, GridLocation>& m_RiverCells;
  std::map<GridLocation, float> m_Sums;
  float* m_Sum = nullptr;
  int m_Id = 0;
  bool m_UnknownId = false;
};

} // namespace

void CheckModelInput(const Record& record)
{
  if (!record.grossEmission)
    throw NullPointerException();

  const float S = record.surfaceShare;
  const float D = record.drainShare;
  const float W = record.waterShare;
  Require(InUnitRange(S));
  Require(InRange(D, 1.0 - S));
  Require(InRange(W, 1.0 - static_cast<float>(static_cast<double>(D) + S)));

  // Every input grid is read cell by cell against the gross emission: one
  // of another extent would be read misaligned or beyond its cells, so all
  // are compared here, before anything is handed over.
  const Grid<float>& G = *record.grossEmission;
  auto requireExtent = [&G](const auto* grid) {
    if (grid && !grid->SameExtent(G))
      throw InvalidSizeException();
  };
  requireExtent(record.wasteMask);
  requireExtent(record.rainMask);
  requireExtent(record.wasteConnectedFraction);
  requireExtent(record.rainConnectedFraction);
  requireExtent(record.runoffCoefficients);
  requireExtent(record.gullyHoles);
  requireExtent(record.riverLinks);

  Require(InUnitRange(record.rainProportion));

  if (record.wasteMask)
  {
    Require(InUnitRange(record.rainSensitivity));
    Require(InUnitRange(record.sewerSystemLoss));
  }
  if (record.rainMask)
  {
    // Rain water that is not taken by its own sewer is routed with the waste
    // water: a rain mask alone has nowhere to send it.
    if (!record.wasteMask || !record.rainNetwork)
      throw NullPointerException();
    if (record.rainNetwork->AcceptsPlants())
      throw InvalidTypeException();
  }
  if (record.wasteMask && !record.wasteNetwork)
    throw NullPointerException();

  Require(InUnitRange(record.privateDrainLoss));
  Require(InRange(record.iwwtShare, 1.0 - record.rainProportion));
  Require(InUnitRange(record.iwwtEfficiency));

  if (S != 0 && record.gullyHoles && !record.wasteMask)
    throw NullPointerException();
  if (record.riverLinks && !record.riverIdCells)
    throw NullPointerException();
}


namespace
{

// One run: the stages it goes through, the kinds the handler wants, the pass
// over the cells, the routing and the hand-over, in that order.
class FusedRun
{
public:
  FusedRun(const Record& record, Handler& handler)
    : m_Record(record), m_Handler(handler), m_Gross(*record.grossEmission)
  {
  }

  void Run()
  {
    if (m_Gross.Kind() != kDenseGrid && m_Gross.Kind() != kSparseGrid)
      throw UnknownGridTypeException();
    Plan();
    AskKinds();
    Pass();
    ThrowFaults();
    Route();
    HandOver();
  }

private:
  // The stages of the run and the constants of its arithmetic.
  void Plan()
  {
    const Record& r = m_Record;
    RunCellChain& c = m_Chain;
    const float S = r.surfaceShare, W = r.waterShare, D = r.drainShare;
    c.nodata = m_Gross.NoData();
    float rest = static_cast<float>(1.0 - S - W - D);
    if (!(rest > 0))
      rest = 0;
    c.rest = rest;
    c.waterShare = W;
    c.surfaceShare = S;
    c.drainShare = D;
    c.loss = rest > 0;
    c.water = W > 0;
    c.surface = S > 0;
    c.drain = D > 0;
    c.gully = c.surface && r.gullyHoles && (r.wasteMask || r.rainMask);
    c.runoffSplit = c.surface && r.runoffCoefficients;
    c.riverLinks = c.surface && r.riverLinks;
    // With drain share the sewers take what the masks collect; without it
    // they still take what gully holes lead into them.
    c.sewer = c.drain ? (r.wasteMask || r.rainMask) : (S != 0 && r.gullyHoles);
    c.wasteMask = r.wasteMask && (c.gully || c.drain || c.sewer);
    c.rainMask = r.rainMask && (c.gully || c.drain || c.sewer);
    c.wasteConnected = c.drain && r.wasteMask && r.wasteConnectedFraction;
    c.rainConnected = c.drain && (r.wasteMask || r.rainMask) && r.rainConnectedFraction;
    c.recordOverflows = c.sewer && !HasOverflowNodes(r.wasteNetwork) && !HasOverflowNodes(r.rainNetwork);

    c.wasteOfDrain = Complement(r.rainProportion);
    c.rainOfDrain = r.rainProportion;
    c.pdLeaked = r.privateDrainLoss;
    c.pdLeft = Complement(r.privateDrainLoss);
    c.iwwtTreated = r.iwwtShare;
    c.iwwtUntreated = Complement(r.iwwtShare);
    c.iwwtRemoved = r.iwwtEfficiency;
    c.iwwtResidual = Complement(r.iwwtEfficiency);
    c.sewerKept = Complement(r.sewerSystemLoss);
    c.sewerLeaked = r.sewerSystemLoss;
    c.overflowKept = Complement(r.overflowFraction);
    c.overflowSpilled = r.overflowFraction;

    if (r.wasteMask)
      c.wasteMaskNoData = r.wasteMask->NoData();
    if (r.rainMask)
      c.rainMaskNoData = r.rainMask->NoData();
    if (r.riverLinks)
      c.riverLinkNoData = r.riverLinks->NoData();
    if (r.gullyHoles)
      c.gullyNoData = r.gullyHoles->NoData();
    if (r.runoffCoefficients)
      c.runoffNoData = r.runoffCoefficients->NoData();
    if (r.wasteConnectedFraction)
      c.wasteConnectedNoData = r.wasteConnectedFraction->NoData();
    if (r.rainConnectedFraction)
      c.rainConnectedNoData = r.rainConnectedFraction->NoData();
  }

  int Ask(Query query)
  {
    const int kind = (m_Handler.*query)();
    if (kind != kDenseGrid && kind != kSparseGrid)
      throw UnknownGridTypeException();
    return kind;
  }

  // Asks every kind the run will need, in the order the stages need them, and
  // prepares the results the pass writes.
  void AskKinds()
  {
    const RunCellChain& c = m_Chain;
    const bool prefill = m_Gross.Kind() != kDenseGrid;
    auto result = [&](int array, int kind) { m_Results[array].Start(m_Gross, kind, prefill); };
    const int netKind = Ask(&Handler::GetNetEmissionGridType);
    m_OverflowKind = Ask(&Handler::GetSewOverflowGridType);
    if (c.loss)
      result(kLossCells, Ask(&Handler::GetLossGridType));
    result(kGrossEmissionWaterCells, Ask(&Handler::GetGrossEmissionWaterGridType));
    if (c.water)
      result(kWaterNetworkCells, Ask(&Handler::GetWaterNetworkGridType));
    const int sewerKind = Ask(&Handler::GetSewerSystemGridType);
    const int surfacesKind = Ask(&Handler::GetSurfacesGridType);
    if (c.surface)
    {
      result(kSurfacesCells, surfacesKind);
      if (c.gully)
        result(kDrainCells, Ask(&Handler::GetDrainGridType));
      if (c.runoffSplit)
        result(kSoilCells, Ask(&Handler::GetSoilGridType));
      if (c.riverLinks)
        result(kAbroadCells, Ask(&Handler::GetAbroadGridType));
      m_RunoffKind = Ask(&Handler::GetRunoffGridType);
      if (!c.riverLinks)
        result(kRunoffCells, m_RunoffKind);
    }
    if (c.drain)
    {
      result(kPrivateDrainCells, Ask(&Handler::GetPrivateDrainGridType));
      result(kPdLeakageCells, Ask(&Handler::GetPdLeakageGridType));
      // Handed over in the kind of the gross emission it was split from.
      result(kPdRainCells, m_Gross.Kind());
      result(kPdUntreatedCells, Ask(&Handler::GetPdUntreatedGridType));
      result(kPdTreatedCells, Ask(&Handler::GetPdTreatedGridType));
      result(kPdResidualCells, Ask(&Handler::GetPdResidualGridType));
      result(kPdRemovedCells, Ask(&Handler::GetPdRemovedGridType));
    }
    if (c.sewer)
    {
      result(kSewerSystemCells, sewerKind);
      result(kSewLeakageCells, Ask(&Handler::GetSewLeakageGridType));
      if (c.recordOverflows)
        result(kSewerOverflowCells, m_OverflowKind);
      // The routing asks these again when it delivers; asked here, an
      // unknown kind stops the run before the pass.
      if (c.rainMask)
        Ask(&Handler::GetSewRainOutfallGridType);
      Ask(&Handler::GetSewWasteOutfallGridType);
      if (m_Record.wasteNetwork && m_Record.wasteNetwork->AcceptsPlants())
        for (Query query : {&Handler::GetWwtpTotalGridType, &Handler::GetWwtpTreatedGridType,
                            &Handler::GetWwtpUntreatedGridType, &Handler::GetWwtpRemovedGridType,
                            &Handler::GetWwtpResidualGridType})
          Ask(query);
    }
    result(kNetEmissionCells, netKind);
  }

  // The one pass over the cells: the arithmetic of a block, then its writes,
  // the sewer loads it collects and the runoff it sends to river cells.
  void Pass()
  {
    const RunCellChain& c = m_Chain;
    const Record& r = m_Record;
    CellSource<float> gross(&m_Gross);
    RunInputs inputs(c, r);
    // Runoff reaches river cells only after the pass (see AddRiverRunoff).
    const std::vector<float> noRiverRunoff(kBlockCells + kRunCellLanes, c.nodata);

    if (c.sewer)
      m_WasteLoads.emplace(*r.wasteNetwork);
    if (c.sewer && c.rainMask)
      m_RainLoads.emplace(*r.rainNetwork);
    if (c.riverLinks)
      m_RiverRunoff.emplace(*r.riverIdCells);

    constexpr std::size_t stride = kBlockCells + kRunCellLanes;
    std::vector<float> arrays(stride * kRunCellArrayCount);
    std::array<float*, kRunCellArrayCount> outputs{};
    for (int k = 0; k < kRunCellArrayCount; ++k)
      if (m_Results[k].Active())
        outputs[k] = arrays.data() + stride * static_cast<std::size_t>(k);
    if (c.sewer)
      outputs[kWasteLoadCells] = arrays.data() + stride * kWasteLoadCells;
    if (c.sewer && c.rainMask)
      outputs[kRainLoadCells] = arrays.data() + stride * kRainLoadCells;
    if (c.riverLinks)
      outputs[kRunoffCells] = arrays.data() + stride * kRunoffCells;

    // The cells of one block: `count` cells of row, from firstColumn on, or
    // at `columns` when given.
    auto block = [&](int row, int firstColumn, const std::int32_t* columns, std::size_t count,
                     const float* grossCells) {
      RunCellInputs in;
      in.gross = grossCells;
      inputs.Read(in, row, firstColumn, columns, count);
      in.riverRunoff = noRiverRunoff.data();
      m_Faults |= ComputeRunCells(c, in, WholeLanes(count), outputs.data());

      for (int k = 0; k < kRunCellArrayCount; ++k)
      {
        if (!m_Results[k].Active())
          continue;
        if (columns)
          m_Results[k].Write(row, columns, outputs[k], count);
        else
          m_Results[k].Write(row, firstColumn, outputs[k], count);
      }
      if (m_WasteLoads)
        m_WasteLoads->Add(outputs[kWasteLoadCells], in.wasteMask, c.wasteMaskNoData, c.nodata, count);
      if (m_RainLoads)
        m_RainLoads->Add(outputs[kRainLoadCells], in.rainMask, c.rainMaskNoData, c.nodata, count);
      if (m_RiverRunoff)
        m_RiverRunoff->Add(outputs[kRunoffCells], in.riverLinks, c.nodata, count);
    };
    auto endRow = [&](int row) {
      for (ResultBuilder& result : m_Results)
        if (result.Active())
          result.EndRow(row);
    };

    if (const auto* sparse = dynamic_cast<const SparseGrid<float>*>(&m_Gross))
    {
      // Only the data cells, gathered block by block.
      std::vector<std::int32_t> columns(kBlockCells);
      std::vector<float> values(stride);
      for (const auto& row : sparse->StoredRows())
      {
        for (std::size_t first = 0; first < row.elements.size(); first += kBlockCells)
        {
          const std::size_t count = std::min(kBlockCells, row.elements.size() - first);
          std::fill_n(values.begin(), WholeLanes(count), c.nodata);
          for (std::size_t i = 0; i < count; ++i)
          {
            columns[i] = row.elements[first + i].column;
            values[i] = row.elements[first + i].value;
          }
          block(row.index, 0, columns.data(), count, values.data());
        }
        endRow(row.index);
      }
    }
    else
    {
      const int columns = m_Gross.Columns();
      for (int row = 0; row < m_Gross.Rows(); ++row)
      {
        for (int first = 0; first < columns; first += static_cast<int>(kBlockCells))
        {
          const std::size_t count = std::min<std::size_t>(kBlockCells, static_cast<std::size_t>(columns - first));
          block(row, first, nullptr, count, gross.Span(row, first, count));
        }
        endRow(row);
      }
    }
    FinishStreamedWrites();

    m_Net = m_Results[kNetEmissionCells].Finish();
    m_Overflow = c.recordOverflows ? m_Results[kSewerOverflowCells].Finish()
                                   : NewEmptyGridLike(m_Gross, m_OverflowKind);
    if (m_RiverRunoff)
      AddRiverRunoff();
  }

  // The net emission of a river cell takes the runoff that reaches it where
  // the chain adds runoff, before the private-drain and sewer discharges: its
  // chain is computed again with that runoff.
  void AddRiverRunoff()
  {
    const RunCellChain& c = m_Chain;
    const Record& r = m_Record;
    for (const auto& [target, sum] : m_RiverRunoff->Sums())
    {
      if (!m_Gross.Contains(target))
      {
        m_RiverCellOutside = true;
        continue;
      }
      CellSource<float> gross(&m_Gross);
      RunInputs inputs(c, r);
      const int row = target.Row(), column = target.Column();
      RunCellInputs in;
      in.gross = gross.Span(row, column, 1);
      inputs.Read(in, row, column, nullptr, 1);
      float riverRunoff[kRunCellLanes];
      std::fill_n(riverRunoff, kRunCellLanes, c.nodata);
      riverRunoff[0] = sum;
      in.riverRunoff = riverRunoff;
      float arrays[kRunCellArrayCount][kRunCellLanes];
      std::array<float*, kRunCellArrayCount> outputs;
      for (int k = 0; k < kRunCellArrayCount; ++k)
        outputs[k] = arrays[k];
      ComputeRunCells(c, in, kRunCellLanes, outputs.data());
      m_Net->Set(target, arrays[kNetEmissionCells][0]);
    }
  }

  // What the whole-grid chain would have thrown, in the order its stages meet
  // it: surfaces, drains, then the routing of the rain-water network before
  // the waste-water network.
  void ThrowFaults()
  {
    if (m_Faults & (kGullyFractionFault | kRunoffFractionFault))
      throw InvalidValueException();
    if (m_RiverRunoff && m_RiverRunoff->UnknownId())
      throw InvalidIdException();
    if (m_RiverCellOutside)
      throw IndexOutOfBoundsException();
    if (m_Faults & (kWasteConnectedFault | kRainConnectedFault))
      throw InvalidValueException();
    if (!m_Chain.sewer)
      return;
    // The record's overflow fraction stands in for overflow nodes: it must be
    // a fraction, or the run would create or destroy load.
    if (m_Chain.recordOverflows)
      Require(InUnitRange(m_Record.overflowFraction));
    if (!(m_Record.rainSensitivity >= 0))
      throw InvalidValueException();
    if ((m_RainLoads && m_RainLoads->UnknownId()) || m_WasteLoads->UnknownId())
      throw InvalidIdException();
  }

  // Routes the collected loads; an outlet outside the study area stops the
  // run before anything is handed over.
  void Route()
  {
    if (!m_Chain.sewer)
      return;
    auto route = [&](const SewerNetwork<int, float>& network, LoadCollector& loads) {
      SewerDischarges discharges = RouteCollectedLoads(network, loads.Loads(), m_Record.rainSensitivity);
      for (const SewerDischargeList* list : {&discharges.overflow, &discharges.outfall, &discharges.untreated})
        for (const SewerDischarge& discharge : *list)
          if (!m_Gross.Contains(discharge.location))
            throw IndexOutOfBoundsException();
      return discharges;
    };
    if (m_RainLoads)
      m_RainDischarges = route(*m_Record.rainNetwork, *m_RainLoads);
    m_WasteDischarges = route(*m_Record.wasteNetwork, *m_WasteLoads);
  }

  // Hands every result over in the order of the stages, each as soon as it
  // is no longer needed.
  void HandOver()
  {
    const RunCellChain& c = m_Chain;
    const Record& r = m_Record;
    auto hand = [&](GridPtr grid, Output output) { (m_Handler.*output)(grid.get(), r.sourceName, r.substanceName); };
    auto handResult = [&](int array, Output output) { hand(m_Results[array].Finish(), output); };
    // Results the run has no value for: one grid without data, always sparse.
    auto handEmpty = [&](std::initializer_list<Output> outputs) {
      GridPtr empty = NewEmptyGridLike(m_Gross, kSparseGrid);
      for (Output output : outputs)
        (m_Handler.*output)(empty.get(), r.sourceName, r.substanceName);
    };

    if (c.loss)
      handResult(kLossCells, &Handler::SetLoss);
    else
      handEmpty({&Handler::SetLoss});
    if (c.water)
      handResult(kWaterNetworkCells, &Handler::SetWaterNetwork);
    else
      handEmpty({&Handler::SetWaterNetwork});

    if (c.surface)
    {
      handResult(kSurfacesCells, &Handler::SetSurfaces);
      if (c.gully)
        handResult(kDrainCells, &Handler::SetDrain);
      else
        handEmpty({&Handler::SetDrain});
      if (c.runoffSplit)
        handResult(kSoilCells, &Handler::SetSoil);
      else
        handEmpty({&Handler::SetSoil});
      if (c.riverLinks)
      {
        handResult(kAbroadCells, &Handler::SetAbroad);
        const auto& sums = m_RiverRunoff->Sums();
        const std::vector<std::pair<GridLocation, float>> cells(sums.begin(), sums.end());
        GridPtr runoff = GridOfCells(m_Gross, m_RunoffKind, cells);
        (m_Handler.*(&Handler::SetRunoff))(runoff.get(), r.sourceName, r.substanceName);
        FreeGridOfCells(std::move(runoff), cells);
      }
      else
      {
        handEmpty({&Handler::SetAbroad});
        handResult(kRunoffCells, &Handler::SetRunoff);
      }
    }
    else
    {
      handEmpty({&Handler::SetSurfaces, &Handler::SetSoil, &Handler::SetAbroad, &Handler::SetDrain,
                 &Handler::SetRunoff});
    }

    if (c.drain)
    {
      handResult(kPrivateDrainCells, &Handler::SetPrivateDrain);
      handResult(kPdLeakageCells, &Handler::SetPdLeakage);
      handResult(kPdRainCells, &Handler::SetPdRain);
      handResult(kPdUntreatedCells, &Handler::SetPdUntreated);
      handResult(kPdTreatedCells, &Handler::SetPdTreated);
      handResult(kPdResidualCells, &Handler::SetPdResidual);
      handResult(kPdRemovedCells, &Handler::SetPdRemoved);
    }
    else
    {
      handEmpty({&Handler::SetPrivateDrain, &Handler::SetPdLeakage, &Handler::SetPdRain, &Handler::SetPdTreated,
                 &Handler::SetPdUntreated, &Handler::SetPdRemoved, &Handler::SetPdResidual});
    }

    if (c.sewer)
    {
      handResult(kSewerSystemCells, &Handler::SetSewerSystem);
      handResult(kSewLeakageCells, &Handler::SetSewLeakage);
      if (m_RainLoads)
        DeliverNetworkDischarges(m_Handler, m_RainDischarges, false, r, m_Gross, *m_Net, *m_Overflow);
      DeliverNetworkDischarges(m_Handler, m_WasteDischarges, true, r, m_Gross, *m_Net, *m_Overflow);
      if (!m_RainLoads)
        handEmpty({&Handler::SetSewRainOutfall});
    }
    else
    {
      handEmpty({&Handler::SetSewerSystem, &Handler::SetSewLeakage, &Handler::SetWwtpRemoved,
                 &Handler::SetWwtpResidual, &Handler::SetWwtpTreated, &Handler::SetWwtpUntreated,
                 &Handler::SetWwtpTotal, &Handler::SetSewOverflow, &Handler::SetSewWasteOutfall,
                 &Handler::SetSewRainOutfall});
    }

    handResult(kGrossEmissionWaterCells, &Handler::SetGrossEmissionWater);
    HandOverflows();
    hand(std::move(m_Net), &Handler::SetNetEmission);
  }

  // The overflow total. Without the record's overflows it holds data at the
  // overflow outlets only: then, as a grid of those cells, its memory is kept
  // filled with nodata for the next run.
  void HandOverflows()
  {
    const Record& r = m_Record;
    if (m_Chain.recordOverflows)
    {
      m_Handler.SetSewOverflow(m_Overflow.get(), r.sourceName, r.substanceName);
      return;
    }
    std::vector<std::pair<GridLocation, float>> outlets;
    for (const SewerDischarges* discharges : {&m_RainDischarges, &m_WasteDischarges})
      for (const SewerDischarge& discharge : discharges->overflow)
        outlets.emplace_back(discharge.location, 0.0f);
    if (auto* dense = dynamic_cast<DenseGrid<float>*>(m_Overflow.get()))
      dense->ClearWriteMark();
    m_Handler.SetSewOverflow(m_Overflow.get(), r.sourceName, r.substanceName);
    FreeGridOfCells(std::move(m_Overflow), outlets);
  }

  const Record& m_Record;
  Handler& m_Handler;
  const Grid<float>& m_Gross;
  RunCellChain m_Chain;
  std::array<ResultBuilder, kRunCellArrayCount> m_Results;
  int m_OverflowKind = kSparseGrid;
  int m_RunoffKind = kSparseGrid;
  unsigned m_Faults = 0;
  // Accumulators: the net emission and the sewer overflows.
  GridPtr m_Net;
  GridPtr m_Overflow;
  std::optional<LoadCollector> m_WasteLoads;
  std::optional<LoadCollector> m_RainLoads;
  std::optional<RiverRunoff> m_RiverRunoff;
  bool m_RiverCellOutside = false;
  SewerDischarges m_WasteDischarges;
  SewerDischarges m_RainDischarges;
};

} // namespace

void RunModel(const Record& record, Handler& handler)
{
  CheckModelInput(record);
  FusedRun(record, handler).Run();
}

} // namespace quasko

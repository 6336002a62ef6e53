#include "algorithms/multiresolution.h"

#include <cstddef>
#include <cstdint>

#include "modelcore/gridaccess.h"
#include "algorithms/idlookup.h"
#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"

namespace quasko
{

namespace
{

// Sums the contributions of fine cells, visited in row-major order, into the
// cells of the study-area grid. Only one study-area row is held: it is
// written when the fine cells move on to the next study-area row.
class RowAggregator
{
public:
  RowAggregator(ResolutionFactors factors, int fineColumns, int rows, int columns, float nodata)
      : m_Factors(factors),
        m_Nodata(nodata),
        m_Result(std::make_unique<DenseGrid<float>>(rows, columns, nodata)),
        m_Buffer(static_cast<std::size_t>(columns), nodata)
  {
    // The study-area column of each fine column, -1 beyond the study area.
    m_ColumnOf.resize(static_cast<std::size_t>(fineColumns > 0 ? fineColumns : 0));
    for (int fine = 0; fine < fineColumns; ++fine)
    {
      const int column = fine / factors.columns;
      m_ColumnOf[static_cast<std::size_t>(fine)] = column < columns ? column : -1;
    }
  }

  void Add(int fineRow, int fineColumn, double contribution)
  {
    if (fineRow != m_FineRow)
    {
      m_FineRow = fineRow;
      const int row = fineRow / m_Factors.rows;
      if (row != m_Row)
      {
        Flush();
        m_Row = row;
      }
    }
    const int column =
      static_cast<std::size_t>(fineColumn) < m_ColumnOf.size() ? m_ColumnOf[static_cast<std::size_t>(fineColumn)] : -1;
    if (column < 0)
      return;
    double& entry = m_Buffer[static_cast<std::size_t>(column)];
    entry = entry == m_Nodata ? contribution : entry + contribution;
  }

  std::unique_ptr<Grid<float>> Finish()
  {
    Flush();
    return std::move(m_Result);
  }

private:
  // Writes the collected row when it lies inside the grid (fine rows beyond
  // the study area are dropped) and clears the buffer.
  void Flush()
  {
    if (m_Row >= 0 && m_Row < m_Result->Rows())
    {
      float* cells = m_Result->MutableCells() + static_cast<std::size_t>(m_Row) * m_Buffer.size();
      for (std::size_t column = 0; column < m_Buffer.size(); ++column)
      {
        if (m_Buffer[column] != m_Nodata)
          cells[column] = static_cast<float>(m_Buffer[column]);
      }
    }
    std::fill(m_Buffer.begin(), m_Buffer.end(), static_cast<double>(m_Nodata));
  }

  ResolutionFactors m_Factors;
  double m_Nodata;
  std::unique_ptr<DenseGrid<float>> m_Result;
  std::vector<double> m_Buffer;
  std::vector<int> m_ColumnOf;
  int m_Row = -1;
  int m_FineRow = -1;
};

void CheckClassTable(const std::vector<short>& classIds, const std::vector<float>& weights)
{
  if (weights.empty() || classIds.empty() || weights.size() != classIds.size())
    throw InvalidSizeException();
}

void CheckZoneTable(const std::vector<int>& zoneIds, const std::vector<float>& zoneValues)
{
  if (zoneIds.empty() || zoneIds.size() != zoneValues.size())
    throw InvalidSizeException();
}

// Calls visit(row, column, classPosition, zonePosition) for every data cell of
// the zone raster whose class and zone are both listed, in row-major order.
// A zone cell outside the land-use raster: IndexOutOfBoundsException.
template <class Visit>
void ForEachListedZoneCell(const Grid<short>& landUse, const std::vector<short>& classIds, const Grid<int>& zones,
                           const std::vector<int>& zoneIds, Visit&& visit)
{
  CachedIdPositionLookup classPosition(classIds);
  CachedIdPositionLookup zonePosition(zoneIds);
  const auto* denseLand = dynamic_cast<const DenseGrid<short>*>(&landUse);
  const auto* denseZones = dynamic_cast<const DenseGrid<int>*>(&zones);
  if (denseLand == nullptr || denseZones == nullptr)
  {
    RowMajorReader<short> reader(landUse);
    ForEachDataCell(zones, [&](int row, int column, int zoneId) {
      const int k = classPosition.Find(reader.Get(row, column));
      const int z = zonePosition.Find(zoneId);
      if (k >= 0 && z >= 0)
        visit(row, column, static_cast<std::size_t>(k), static_cast<std::size_t>(z));
    });
    return;
  }
  // Both dense: walk the two cell arrays side by side; the class of a 16-bit
  // land-use value is one table look-up.
  std::vector<int> classOf(65536, -1);
  for (int id = -32768; id <= 32767; ++id)
    classOf[static_cast<std::size_t>(id + 32768)] = classPosition.Find(id);
  const int zoneNodata = denseZones->NoData();
  const std::size_t zoneColumns = static_cast<std::size_t>(denseZones->Columns());
  const std::size_t landColumns = static_cast<std::size_t>(denseLand->Columns());
  for (int row = 0; row < denseZones->Rows(); ++row)
  {
    const int* zoneRow = denseZones->Cells() + static_cast<std::size_t>(row) * zoneColumns;
    const short* landRow =
      row < denseLand->Rows() ? denseLand->Cells() + static_cast<std::size_t>(row) * landColumns : nullptr;
    for (std::size_t column = 0; column < zoneColumns; ++column)
    {
      const int zoneId = zoneRow[column];
      if (zoneId == zoneNodata)
        continue;
      if (landRow == nullptr || column >= landColumns)
        throw IndexOutOfBoundsException();
      const int k = classOf[static_cast<std::size_t>(landRow[column] + 32768)];
      if (k < 0)
        continue;
      const int z = zonePosition.Find(zoneId);
      if (z >= 0)
        visit(row, static_cast<int>(column), static_cast<std::size_t>(k), static_cast<std::size_t>(z));
    }
  }
}

// Sums, per study-area cell, the contribution of each listed fine zone cell:
// contribution[zone position * class count + class position].
std::unique_ptr<Grid<float>> AggregateZoneCells(const Grid<short>& landUse, const std::vector<short>& classIds,
                                                const Grid<int>& zones, const std::vector<int>& zoneIds,
                                                const std::vector<double>& contribution, ResolutionFactors factors,
                                                int rows, int columns, float nodata)
{
  const std::size_t classCount = classIds.size();
  RowAggregator aggregator(factors, landUse.Columns(), rows, columns, nodata);
  ForEachListedZoneCell(landUse, classIds, zones, zoneIds, [&](int row, int column, std::size_t k, std::size_t z) {
    aggregator.Add(row, column, contribution[z * classCount + k]);
  });
  return aggregator.Finish();
}

} // namespace

ResolutionFactors GetResolutionFactors(int fineRows, int fineColumns, int rows, int columns)
{
  if (rows <= 0 || columns <= 0)
    throw InvalidSizeException();
  ResolutionFactors factors;
  factors.rows = static_cast<int>(static_cast<double>(fineRows) / static_cast<double>(rows) + 0.5);
  factors.columns = static_cast<int>(static_cast<double>(fineColumns) / static_cast<double>(columns) + 0.5);
  // A factor of 0 would divide by zero when fine cells are placed.
  if (factors.rows < 1 || factors.columns < 1)
    throw InvalidSizeException();
  return factors;
}

std::unique_ptr<Grid<float>> DasMapMultiResolution(const Grid<short>& landUse, const std::vector<short>& classIds,
                                                   const Grid<int>& zones, const std::vector<int>& zoneIds,
                                                   const std::vector<float>& weights,
                                                   const std::vector<float>& zoneValues, int rows, int columns,
                                                   float nodata)
{
  CheckClassTable(classIds, weights);
  CheckZoneTable(zoneIds, zoneValues);
  const ResolutionFactors factors = GetResolutionFactors(landUse.Rows(), landUse.Columns(), rows, columns);
  const std::size_t classCount = classIds.size();
  const std::size_t zoneCount = zoneIds.size();

  // B(k): the share of each class among the land-use cells of listed classes,
  // from a count of the cells per 16-bit value.
  std::vector<double> share(classCount, 0.0);
  double listedCells = 0.0;
  {
    std::vector<std::uint64_t> cellsOfValue(65536, 0);
    ForEachDataCell(landUse, [&](int, int, short id) { ++cellsOfValue[static_cast<std::size_t>(id + 32768)]; });
    const IdPositionLookup classPosition(classIds);
    for (int id = -32768; id <= 32767; ++id)
    {
      const int k = classPosition.Find(id);
      const double count = static_cast<double>(cellsOfValue[static_cast<std::size_t>(id + 32768)]);
      if (k >= 0 && count > 0.0)
      {
        share[static_cast<std::size_t>(k)] += count;
        listedCells += count;
      }
    }
  }
  for (double& value : share)
    value = listedCells > 0.0 ? value / listedCells : 0.0;

  // n(z, k) and n(z): the listed cells of each zone by class, counted in
  // integers (a double sum of ones waits for the previous sum at every cell)
  // and read as doubles below.
  std::vector<std::uint64_t> cellsOfClass(zoneCount * classCount, 0);
  std::vector<std::uint64_t> cellsOfZone(zoneCount, 0);
  ForEachListedZoneCell(landUse, classIds, zones, zoneIds, [&](int, int, std::size_t k, std::size_t z) {
    ++cellsOfClass[z * classCount + k];
    ++cellsOfZone[z];
  });

  // The contribution of one fine cell of class k in zone z.
  std::vector<double> contribution(zoneCount * classCount, 0.0);
  std::vector<double> weighted(classCount);
  for (std::size_t z = 0; z < zoneCount; ++z)
  {
    const std::uint64_t* counts = &cellsOfClass[z * classCount];
    const double inZone = static_cast<double>(cellsOfZone[z]);
    double total = 0.0;
    for (std::size_t k = 0; k < classCount; ++k)
    {
      const double fraction = inZone > 0.0 ? static_cast<double>(counts[k]) / inZone : 0.0;
      weighted[k] = share[k] > 0.0 ? static_cast<double>(weights[k]) * fraction / share[k] : 0.0;
      total += weighted[k];
    }
    const double value = zoneValues[z];
    for (std::size_t k = 0; k < classCount; ++k)
    {
      contribution[z * classCount + k] =
        total > 0.0 ? value * (weighted[k] / total) / static_cast<double>(counts[k]) : value * 1.0 / inZone;
    }
  }

  return AggregateZoneCells(landUse, classIds, zones, zoneIds, contribution, factors, rows, columns, nodata);
}

std::unique_ptr<Grid<float>> AggregateAndSpreadMultiResolution(const Grid<short>& landUse,
                                                               const std::vector<short>& classIds,
                                                               const Grid<int>& zones, const std::vector<int>& zoneIds,
                                                               const std::vector<float>& weights,
                                                               const std::vector<float>& zoneValues, int rows,
                                                               int columns, float nodata)
{
  CheckClassTable(classIds, weights);
  CheckZoneTable(zoneIds, zoneValues);
  const ResolutionFactors factors = GetResolutionFactors(landUse.Rows(), landUse.Columns(), rows, columns);
  const std::size_t classCount = classIds.size();
  const std::size_t zoneCount = zoneIds.size();

  // S(z): the zone's sum of positive class weights; N(z): its listed cells.
  std::vector<double> weightSum(zoneCount, 0.0);
  std::vector<double> cellsOfZone(zoneCount, 0.0);
  ForEachListedZoneCell(landUse, classIds, zones, zoneIds, [&](int, int, std::size_t k, std::size_t z) {
    if (weights[k] > 0.0f)
      weightSum[z] += weights[k];
    cellsOfZone[z] += 1.0;
  });

  std::vector<double> contribution(zoneCount * classCount);
  for (std::size_t z = 0; z < zoneCount; ++z)
  {
    const double value = zoneValues[z];
    for (std::size_t k = 0; k < classCount; ++k)
    {
      contribution[z * classCount + k] =
        weightSum[z] > 0.0 ? static_cast<double>(weights[k]) * value / weightSum[z] : value / cellsOfZone[z];
    }
  }

  return AggregateZoneCells(landUse, classIds, zones, zoneIds, contribution, factors, rows, columns, nodata);
}

std::unique_ptr<Grid<float>> AggregateMultiResolution(const Grid<short>& landUse, const std::vector<short>& classIds,
                                                      const std::vector<float>& weights, int rows, int columns,
                                                      float nodata)
{
  CheckClassTable(classIds, weights);
  const ResolutionFactors factors = GetResolutionFactors(landUse.Rows(), landUse.Columns(), rows, columns);
  RowAggregator aggregator(factors, landUse.Columns(), rows, columns, nodata);
  CachedIdPositionLookup classPosition(classIds);
  ForEachDataCell(landUse, [&](int row, int column, short id) {
    const int k = classPosition.Find(id);
    if (k >= 0)
      aggregator.Add(row, column, static_cast<double>(weights[static_cast<std::size_t>(k)]));
  });
  return aggregator.Finish();
}

} // namespace quasko

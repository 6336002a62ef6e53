// Dasymetric mapping on a 3000 x 3000 study area with 20 land-use classes,
// and the multi-resolution variant on a land-use raster 5 times finer per
// axis. Items are cells (of the land-use raster). The zone count is an
// argument: the cost must not grow with it.
//
// BM_DasMap times the whole job as the algorithm's computation runs it once
// its rasters and tables are read: the mapping of the zone raster's zones
// with their values into a new grid, and that grid freed.
// It is timed in turn (x_raw) with the plainest two-pass computation over
// the two rasters that gives the same cells, on one thread as the job: a
// first pass looks up each cell's zone and class and counts the cell once,
// in an integer, under both; a second looks them up again and writes the
// cell the value of its zone and class into a new array. Before timing the two outputs must be the
// same bit for bit, or the benchmark stops. peak_MB and raw_peak_MB: the
// memory each adds. BM_BuildZones times the making of the zones' cell lists
// that the line distribution spreads over (the mapping makes none).
//
// BM_DasMapMultiResolution times the whole job of the multi-resolution
// variant's computation once its rasters and tables are read: the mapping
// at the fine resolution summed into a new study-area grid, and that grid
// freed. It is timed in turn (x_raw) with the plainest two-pass computation
// over the two fine rasters, on one thread as the job: a first pass looks up
// each fine cell's zone and class and counts the cell once, in an integer,
// under both; a second looks them up again and adds each fine cell's part
// into the sum of its study-area cell, study-area cell by study-area cell
// along a row of sums, and writes the row into a new array. The two
// outputs must be the same bit for bit, or the benchmark stops; peak_MB and
// raw_peak_MB as above.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "algorithms/dasmap.h"
#include "algorithms/multiresolution.h"
#include "algorithms/zone.h"
#include "measureagainst.h"
#include "modelcore/densegrid.h"

namespace
{

constexpr int kStudySize = 3000;
constexpr int kFine = 5;
constexpr int kClasses = 20;

// Land use in small patches of pseudo-random classes 1 to 20.
template <class T>
std::unique_ptr<quasko::DenseGrid<T>> LandUse(int size)
{
  auto grid = std::make_unique<quasko::DenseGrid<T>>(size, size, static_cast<T>(-1));
  T* cells = grid->MutableCells();
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c)
    {
      const unsigned patch = static_cast<unsigned>((r / 7) * 7919 + (c / 5) * 104729);
      cells[static_cast<std::size_t>(r) * size + c] = static_cast<T>(1 + (patch * 2654435761u >> 16) % kClasses);
    }
  return grid;
}

// Rectangular zones, `zones` of them in a grid of blocks.
std::unique_ptr<quasko::DenseGrid<int>> ZoneRaster(int size, int zones)
{
  int across = 1;
  while (across * across < zones)
    ++across;
  const int down = (zones + across - 1) / across;
  auto grid = std::make_unique<quasko::DenseGrid<int>>(size, size, -9999);
  int* cells = grid->MutableCells();
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c)
    {
      const int id = (r * down / size) * across + c * across / size;
      cells[static_cast<std::size_t>(r) * size + c] = id < zones ? id + 1 : -9999;
    }
  return grid;
}

std::vector<int> ClassIds()
{
  std::vector<int> ids;
  for (int k = 1; k <= kClasses; ++k)
    ids.push_back(k);
  return ids;
}

std::vector<float> Weights()
{
  std::vector<float> weights;
  for (int k = 1; k <= kClasses; ++k)
    weights.push_back(static_cast<float>(k % 5) / 50.0f);
  return weights;
}

// The position of an id in a list of ids of a modest range, as one read of
// a table (-1 for an id not listed, the last position of a repeated one):
// the plainest look-up of the benchmark's class and zone ids.
class PositionTable
{
public:
  template <class Id>
  explicit PositionTable(const std::vector<Id>& ids)
  {
    const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
    m_Low = *low;
    m_Positions.assign(static_cast<std::size_t>(*high - *low) + 1, -1);
    for (std::size_t i = 0; i < ids.size(); ++i)
      m_Positions[static_cast<std::size_t>(ids[i] - *low)] = static_cast<int>(i);
  }

  int Find(long long id) const
  {
    const auto at = static_cast<unsigned long long>(id - m_Low);
    return at < m_Positions.size() ? m_Positions[at] : -1;
  }

private:
  long long m_Low;
  std::vector<int> m_Positions;
};

// The plain computation of the same cells: a first pass over both rasters
// counts the listed classes of the whole land use and of each zone; each
// zone's value is shared out over its classes; a second pass gives every
// cell of a zone the share of its class (an unlisted class gets what every
// class of the zone gets from the passes of classes the zone lacks), and
// every other cell the zone raster's nodata value.
class TwoPassDasMap
{
public:
  TwoPassDasMap(const std::vector<int>& classIds, const std::vector<float>& weights,
                const std::map<int, float>& zoneValues)
      : m_ClassIds(classIds),
        m_Weights(weights),
        m_Class(classIds),
        m_Zone(KeysOf(zoneValues))
  {
    for (const auto& [id, value] : zoneValues)
      m_ZoneValues.push_back(value);
  }

  std::unique_ptr<float[]> Compute(const quasko::DenseGrid<int>& landUse, const quasko::DenseGrid<int>& zoneRaster)
  {
    const std::size_t cells = static_cast<std::size_t>(landUse.Rows()) * static_cast<std::size_t>(landUse.Columns());
    const std::size_t classCount = m_ClassIds.size();
    const std::size_t zoneCount = m_ZoneValues.size();
    const int* land = landUse.Cells();
    const int* zone = zoneRaster.Cells();
    const int landNoData = landUse.NoData();
    const int zoneNoData = zoneRaster.NoData();
    const float nodata = static_cast<float>(zoneNoData);
    // The look-ups in locals, which no count written can change, so that
    // the loops keep them in registers.
    const PositionTable classes = m_Class;
    const PositionTable zones = m_Zone;

    // Pass 1: one count per cell, of its zone and class position (the last
    // zone row: outside every zone; the last column: an unlisted class), in
    // integers. The sums below follow: the listed cells of the whole land
    // use per class (the land use's nodata value is no data even where it
    // is listed, and only its cells are counted at its position), and per
    // zone its cells of a listed class and in all.
    const std::size_t width = classCount + 1;
    std::vector<std::size_t> count((zoneCount + 1) * width, 0);
    for (std::size_t i = 0; i < cells; ++i)
    {
      const int k = classes.Find(land[i]);
      std::size_t z = zoneCount;
      if (zone[i] != zoneNoData)
      {
        const int found = zones.Find(zone[i]);
        if (found < 0)
          std::abort(); // the table holds every zone of the benchmark
        z = static_cast<std::size_t>(found);
      }
      ++count[z * width + (k >= 0 ? static_cast<std::size_t>(k) : classCount)];
    }
    std::vector<std::size_t> classCells(classCount, 0);
    std::vector<std::size_t> zoneListed(zoneCount, 0);
    std::vector<std::size_t> zoneCells(zoneCount, 0);
    std::size_t listed = 0;
    for (std::size_t z = 0; z <= zoneCount; ++z)
      for (std::size_t k = 0; k < width; ++k)
      {
        const std::size_t n = count[z * width + k];
        if (k < classCount)
          classCells[k] += n;
        if (z < zoneCount)
        {
          zoneCells[z] += n;
          zoneListed[z] += k < classCount ? n : 0;
        }
      }
    if (const int q = classes.Find(landNoData); q >= 0)
      classCells[static_cast<std::size_t>(q)] = 0;
    for (const std::size_t n : classCells)
      listed += n;

    // The value of a cell per zone and class position; the last column is
    // that of unlisted classes.
    std::vector<float> cellValue(zoneCount * width, nodata);
    std::vector<float> part(classCount);
    for (std::size_t z = 0; z < zoneCount; ++z)
    {
      if (zoneCells[z] == 0)
        continue;
      const std::size_t* own = &count[z * width];
      const double inZone = static_cast<double>(zoneListed[z]);
      const auto fraction = [&](std::size_t k) { return inZone > 0.0 ? static_cast<double>(own[k]) / inZone : 0.0; };
      const auto weighted = [&](std::size_t k) {
        if (classCells[k] == 0)
          return 0.0;
        const double share = static_cast<double>(classCells[k]) / static_cast<double>(listed);
        return static_cast<double>(m_Weights[k]) * fraction(k) / share;
      };
      double sum = 0.0;
      for (std::size_t k = 0; k < classCount; ++k)
        sum += weighted(k);
      const double value = m_ZoneValues[z];
      for (std::size_t t = 0; t < classCount; ++t)
      {
        if (sum > 0.0)
          part[t] = static_cast<float>(value * weighted(t) / sum);
        else
          part[t] = value > 0.0 ? static_cast<float>(value * fraction(t)) : 0.0f;
      }
      float* cellValueOf = &cellValue[z * width];
      const auto add = [nodata](float& to, float addend) {
        if (addend != nodata)
          to = to == nodata ? addend : to + addend;
      };
      for (std::size_t t = 0; t < classCount; ++t)
      {
        if (part[t] == nodata)
          continue;
        const std::size_t q = static_cast<std::size_t>(classes.Find(m_ClassIds[t]));
        if (own[q] > 0)
          add(cellValueOf[q], quasko::ShareOfZoneValue(part[t], own[q]));
        else
          for (std::size_t p = 0; p <= classCount; ++p)
            add(cellValueOf[p], quasko::ShareOfZoneValue(part[t], zoneCells[z]));
      }
    }

    // Pass 2.
    std::unique_ptr<float[]> result(new float[cells]);
    for (std::size_t i = 0; i < cells; ++i)
    {
      if (zone[i] == zoneNoData)
      {
        result[i] = nodata;
        continue;
      }
      const int k = classes.Find(land[i]);
      result[i] = cellValue[static_cast<std::size_t>(zones.Find(zone[i])) * width +
                            (k >= 0 ? static_cast<std::size_t>(k) : classCount)];
    }
    return result;
  }

private:
  static std::vector<int> KeysOf(const std::map<int, float>& zoneValues)
  {
    std::vector<int> ids;
    for (const auto& [id, value] : zoneValues)
      ids.push_back(id);
    return ids;
  }

  std::vector<int> m_ClassIds;
  std::vector<float> m_Weights;
  PositionTable m_Class;
  PositionTable m_Zone;
  std::vector<float> m_ZoneValues;
};

// Measures a job that makes a new grid against a reference that makes the
// same cells in a new array: the peak memory each adds (peak_MB,
// raw_peak_MB), their cells compared bit for bit (the benchmark stops with
// `differ` when they differ), then both timed in turn. Each gives back what
// it freed before the other runs, so that both meet fresh memory, as the one
// computation of a variable does: on this machine a fresh page costs more
// than the arithmetic on its cells, and without this a reference took its
// output's pages from the zone lists the mapping had just freed.
void MeasureJobAgainst(benchmark::State& state, const std::function<std::unique_ptr<quasko::Grid<float>>()>& job,
                       const std::function<std::unique_ptr<float[]>()>& reference, std::size_t cells,
                       const char* differ)
{
  std::unique_ptr<quasko::Grid<float>> grid;
  std::unique_ptr<float[]> plain;
  state.counters["peak_MB"] = bench::PeakMegabytesOf([&] { grid = job(); });
  state.counters["raw_peak_MB"] = bench::PeakMegabytesOf([&] { plain = reference(); });
  const auto* dense = dynamic_cast<const quasko::DenseGrid<float>*>(grid.get());
  if (!bench::RequireSameWork(state,
                              dense && dense->CellCount() == cells &&
                                std::memcmp(dense->Cells(), plain.get(), cells * sizeof(float)) == 0,
                              differ))
    return;
  grid.reset();
  plain.reset();
  bench::MeasureAgainst(
    state,
    [&] {
      benchmark::DoNotOptimize(job().get());
      malloc_trim(0);
    },
    [&] {
      benchmark::DoNotOptimize(reference().get());
      malloc_trim(0);
    });
}

void BM_DasMap(benchmark::State& state)
{
  const int zoneCount = static_cast<int>(state.range(0));
  const auto landUse = LandUse<int>(kStudySize);
  const auto raster = ZoneRaster(kStudySize, zoneCount);
  std::map<int, float> zoneValues;
  for (int id = 1; id <= zoneCount; ++id)
    zoneValues[id] = 1000.0f + static_cast<float>(id);
  const std::vector<int> classIds = ClassIds();
  const std::vector<float> weights = Weights();
  TwoPassDasMap reference(classIds, weights, zoneValues);

  MeasureJobAgainst(
    state, [&] { return quasko::DasMapOfZoneRaster(weights, *landUse, classIds, *raster, zoneValues); },
    [&] { return reference.Compute(*landUse, *raster); }, static_cast<std::size_t>(kStudySize) * kStudySize,
    "the mapping and the two-pass computation give different cells");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kStudySize) * kStudySize);
}
BENCHMARK(BM_DasMap)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BuildZones(benchmark::State& state)
{
  const auto raster = ZoneRaster(kStudySize, 500);
  for (auto _ : state)
  {
    quasko::ZoneMap zoneMap;
    quasko::BuildZones(raster.get(), zoneMap);
    benchmark::DoNotOptimize(zoneMap.size());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kStudySize) * kStudySize);
}
BENCHMARK(BM_BuildZones)->Unit(benchmark::kMillisecond);

// The plain computation of the multi-resolution mapping's cells: a first
// pass over both fine rasters counts the listed classes of the whole land
// use and the listed cells of each listed zone by class; the part of a fine
// cell per zone and class follows; a second pass adds, study-area row by
// study-area row, the part of every listed fine cell of a listed zone into
// the sum of its study-area cell (a sum starts at the first part), and
// writes the row's sums as floats, nodata where no part came.
class TwoPassMultiResolution
{
public:
  TwoPassMultiResolution(const std::vector<short>& classIds, const std::vector<float>& weights,
                         const std::vector<int>& zoneIds, const std::vector<float>& zoneValues)
      : m_Weights(weights),
        m_ZoneValues(zoneValues),
        m_Class(classIds),
        m_Zone(zoneIds)
  {
  }

  std::unique_ptr<float[]> Compute(const quasko::DenseGrid<short>& landUse, const quasko::DenseGrid<int>& zoneRaster,
                                   int rows, int columns, float nodata)
  {
    const std::size_t fineColumns = static_cast<std::size_t>(landUse.Columns());
    const std::size_t cells = static_cast<std::size_t>(landUse.Rows()) * fineColumns;
    const std::size_t classCount = m_Weights.size();
    const std::size_t zoneCount = m_ZoneValues.size();
    const short* land = landUse.Cells();
    const int* zone = zoneRaster.Cells();
    const short landNoData = landUse.NoData();
    const int zoneNoData = zoneRaster.NoData();
    // The look-ups in locals, which no count written can change, so that
    // the loops keep them in registers.
    const PositionTable classes = m_Class;
    const PositionTable zones = m_Zone;

    // Pass 1: one count per cell of a listed class, of its listed zone or
    // (the last row) of none, in integers. The sums below follow: the cells
    // of each class over the whole land use (its nodata value, even where
    // listed, is no data: only its cells are counted at its position), and
    // of each zone.
    std::vector<std::size_t> count((zoneCount + 1) * classCount, 0);
    for (std::size_t i = 0; i < cells; ++i)
    {
      const int k = classes.Find(land[i]);
      if (k < 0)
        continue;
      const int z = zone[i] == zoneNoData ? -1 : zones.Find(zone[i]);
      ++count[(z >= 0 ? static_cast<std::size_t>(z) : zoneCount) * classCount + static_cast<std::size_t>(k)];
    }
    std::vector<std::size_t> classCells(classCount, 0);
    std::vector<std::size_t> zoneCells(zoneCount, 0);
    std::size_t listed = 0;
    for (std::size_t z = 0; z <= zoneCount; ++z)
      for (std::size_t k = 0; k < classCount; ++k)
      {
        classCells[k] += count[z * classCount + k];
        if (z < zoneCount)
          zoneCells[z] += count[z * classCount + k];
      }
    if (const int q = classes.Find(landNoData); q >= 0)
      classCells[static_cast<std::size_t>(q)] = 0;
    for (const std::size_t n : classCells)
      listed += n;

    // The part of one fine cell per zone and class.
    std::vector<double> part(zoneCount * classCount);
    std::vector<double> weighted(classCount);
    for (std::size_t z = 0; z < zoneCount; ++z)
    {
      const double inZone = static_cast<double>(zoneCells[z]);
      double total = 0.0;
      for (std::size_t k = 0; k < classCount; ++k)
      {
        const double share = listed > 0 ? static_cast<double>(classCells[k]) / static_cast<double>(listed) : 0.0;
        const double own = static_cast<double>(count[z * classCount + k]);
        const double fraction = inZone > 0.0 ? own / inZone : 0.0;
        weighted[k] = share > 0.0 ? static_cast<double>(m_Weights[k]) * fraction / share : 0.0;
        total += weighted[k];
      }
      const double value = m_ZoneValues[z];
      for (std::size_t k = 0; k < classCount; ++k)
      {
        const double own = static_cast<double>(count[z * classCount + k]);
        part[z * classCount + k] = total > 0.0 ? value * (weighted[k] / total) / own : value * 1.0 / inZone;
      }
    }

    // Pass 2, study-area row by study-area row: the fine cells of each
    // study-area cell added in row-major order, as they come.
    const quasko::ResolutionFactors factors =
      quasko::GetResolutionFactors(landUse.Rows(), landUse.Columns(), rows, columns);
    const double empty = nodata;
    std::unique_ptr<float[]> result(new float[static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)]);
    std::vector<double> sum(static_cast<std::size_t>(columns));
    for (int row = 0; row < rows; ++row)
    {
      std::fill(sum.begin(), sum.end(), empty);
      const int fineEnd = std::min(landUse.Rows(), (row + 1) * factors.rows);
      for (int fineRow = row * factors.rows; fineRow < fineEnd; ++fineRow)
      {
        const std::size_t rowStart = static_cast<std::size_t>(fineRow) * fineColumns;
        for (std::size_t column = 0; column < sum.size(); ++column)
        {
          const std::size_t first = column * static_cast<std::size_t>(factors.columns);
          const std::size_t end = std::min(fineColumns, first + static_cast<std::size_t>(factors.columns));
          double to = sum[column];
          for (std::size_t i = rowStart + first; i < rowStart + end; ++i)
          {
            const int k = classes.Find(land[i]);
            const int z = zone[i] == zoneNoData ? -1 : zones.Find(zone[i]);
            if (k < 0 || z < 0)
              continue;
            const double add = part[static_cast<std::size_t>(z) * classCount + static_cast<std::size_t>(k)];
            to = to == empty ? add : to + add;
          }
          sum[column] = to;
        }
      }
      float* out = &result[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns)];
      for (std::size_t column = 0; column < sum.size(); ++column)
        out[column] = sum[column] == empty ? nodata : static_cast<float>(sum[column]);
    }
    return result;
  }

private:
  std::vector<float> m_Weights;
  std::vector<float> m_ZoneValues;
  PositionTable m_Class;
  PositionTable m_Zone;
};

void BM_DasMapMultiResolution(benchmark::State& state)
{
  const int zoneCount = static_cast<int>(state.range(0));
  const int fineSize = kStudySize * kFine;
  const auto landUse = LandUse<short>(fineSize);
  const auto zones = ZoneRaster(fineSize, zoneCount);
  std::vector<short> classIds;
  for (int id : ClassIds())
    classIds.push_back(static_cast<short>(id));
  std::vector<float> weights = Weights();
  double sum = 0;
  for (float w : weights)
    sum += w;
  for (float& w : weights)
    w = static_cast<float>(w / sum);
  std::vector<int> zoneIds;
  std::vector<float> values;
  for (int id = 1; id <= zoneCount; ++id)
  {
    zoneIds.push_back(id);
    values.push_back(1000.0f + static_cast<float>(id));
  }
  constexpr float kNoData = -9999.0f;
  const auto job = [&] {
    return quasko::DasMapMultiResolution(*landUse, classIds, *zones, zoneIds, weights, values, kStudySize, kStudySize,
                                         kNoData);
  };
  TwoPassMultiResolution reference(classIds, weights, zoneIds, values);

  MeasureJobAgainst(
    state, job, [&] { return reference.Compute(*landUse, *zones, kStudySize, kStudySize, kNoData); },
    static_cast<std::size_t>(kStudySize) * kStudySize,
    "the multi-resolution mapping and the two-pass computation give different cells");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fineSize) * fineSize);
}
BENCHMARK(BM_DasMapMultiResolution)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();

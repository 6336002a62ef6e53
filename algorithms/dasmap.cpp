#include "algorithms/dasmap.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

#include "modelcore/gridaccess.h"
#include "algorithms/idlookup.h"
#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"

namespace quasko
{

namespace
{

void CheckZoneExtent(const Zone<float>* zone, const Grid<int>& landUse)
{
  if (zone == nullptr)
    throw NullPointerException();
  if (zone->rows != landUse.Rows() || zone->columns != landUse.Columns())
    throw InvalidSizeException();
}

std::size_t CellIndex(const GridLocation& location, int columns)
{
  return static_cast<std::size_t>(location.Row()) * static_cast<std::size_t>(columns) +
         static_cast<std::size_t>(location.Column());
}

// Adds one class pass's value into a cell as grid addition does: a nodata
// addend is no data and adds nothing; a nodata cell takes the addend.
void AddInto(float& cell, float addend, float nodata)
{
  if (addend == nodata)
    return;
  cell = cell == nodata ? addend : cell + addend;
}

// The land-use make-up of one zone: its cells per class position (of the
// cells whose class is listed), of a listed class and in all.
struct ZoneComposition
{
  std::vector<std::size_t> perClass;
  std::size_t listed = 0;
  std::size_t cells = 0;
};

// What the class passes of one weight set give the cells of a zone, worked
// out from the zone's make-up instead of pass by pass.
class ClassPasses
{
public:
  // share[k]: B(k); countedAt[t]: the position class id t's cells are
  // counted under (the last position of a repeated id).
  ClassPasses(const std::vector<double>& share, const std::vector<float>& weights, const std::vector<int>& countedAt,
              float nodata)
      : m_Share(share),
        m_Weights(weights),
        m_CountedAt(countedAt),
        m_Nodata(nodata),
        m_Part(share.size()),
        m_ClassValue(share.size())
  {
  }

  // For a zone of the value and unset marker given, with perClass[q] cells
  // counted at class position q, `listed` cells of a listed class and
  // `cells` cells in all: the part E(t, z) of each class pass, and, when the
  // zone has cells, what they sum to on a cell counted at position q
  // (ClassValue) and on a cell of an unlisted class (OtherValue), nodata
  // where no pass writes. Answers the part of the last class, which the
  // passes leave as the zone's value.
  float Spread(const std::size_t* perClass, std::size_t listed, std::size_t cells, float zoneValue, float unset)
  {
    const std::size_t classCount = m_Share.size();
    const double value = zoneValue;
    const auto fraction = [&](std::size_t k) {
      return listed > 0 ? static_cast<double>(perClass[k]) / static_cast<double>(listed) : 0.0;
    };

    // E(t, z): the part of the zone's value that class t's pass spreads.
    double weighted = 0.0;
    for (std::size_t k = 0; k < classCount; ++k)
    {
      if (m_Share[k] > 0.0)
        weighted += static_cast<double>(m_Weights[k]) * fraction(k) / m_Share[k];
    }
    for (std::size_t t = 0; t < classCount; ++t)
    {
      const double own = m_Share[t] > 0.0 ? static_cast<double>(m_Weights[t]) * fraction(t) / m_Share[t] : 0.0;
      if (weighted > 0.0)
        m_Part[t] = static_cast<float>(value * own / weighted);
      else
        m_Part[t] = value > 0.0 ? static_cast<float>(value * fraction(t)) : 0.0f;
    }
    if (cells == 0)
      return m_Part[classCount - 1];

    // What each class pass writes: to the zone's cells of its class, or,
    // when the zone has none, to all its cells. A pass whose part equals
    // the unset marker writes nothing.
    std::fill(m_ClassValue.begin(), m_ClassValue.end(), m_Nodata);
    m_OtherValue = m_Nodata;
    for (std::size_t t = 0; t < classCount; ++t)
    {
      if (static_cast<double>(m_Part[t]) == static_cast<double>(unset))
        continue;
      const std::size_t q = static_cast<std::size_t>(m_CountedAt[t]);
      if (perClass[q] > 0)
      {
        AddInto(m_ClassValue[q], ShareOfZoneValue(m_Part[t], perClass[q]), m_Nodata);
      }
      else
      {
        const float spread = ShareOfZoneValue(m_Part[t], cells);
        for (float& cell : m_ClassValue)
          AddInto(cell, spread, m_Nodata);
        AddInto(m_OtherValue, spread, m_Nodata);
      }
    }
    return m_Part[classCount - 1];
  }

  // The sum of the passes on a cell counted at class position q.
  float ClassValue(std::size_t q) const { return m_ClassValue[q]; }
  // The sum of the passes on a cell of an unlisted class.
  float OtherValue() const { return m_OtherValue; }

private:
  const std::vector<double>& m_Share;
  const std::vector<float>& m_Weights;
  const std::vector<int>& m_CountedAt;
  float m_Nodata;
  std::vector<float> m_Part;
  std::vector<float> m_ClassValue;
  float m_OtherValue = 0.0f;
};

// B(k) from the cells of each class position among the land use's data
// cells: their share of all those cells, 0 for every class when there are
// none.
std::vector<double> ClassShares(const std::vector<std::size_t>& classCells)
{
  std::size_t listed = 0;
  for (const std::size_t n : classCells)
    listed += n;
  std::vector<double> share(classCells.size(), 0.0);
  for (std::size_t k = 0; k < classCells.size(); ++k)
    share[k] = listed > 0 ? static_cast<double>(classCells[k]) / static_cast<double>(listed) : 0.0;
  return share;
}

// The position each class id's cells are counted under (the last position
// of a repeated id).
std::vector<int> CountedAt(const std::vector<int>& classIds, const IdPositionLookup& position)
{
  std::vector<int> countedAt(classIds.size());
  for (std::size_t t = 0; t < classIds.size(); ++t)
    countedAt[t] = position.Find(classIds[t]);
  return countedAt;
}

// The zone ids of a zone raster: its distinct data values, ascending.
std::vector<int> ZoneIdsOf(const DenseGrid<int>& zoneRaster)
{
  const int* zone = zoneRaster.Cells();
  const int nodata = zoneRaster.NoData();
  std::unordered_set<int> seen;
  int previous = nodata;
  for (std::size_t i = 0; i < zoneRaster.CellCount(); ++i)
  {
    if (zone[i] == previous)
      continue;
    previous = zone[i];
    if (previous != nodata)
      seen.insert(previous);
  }
  std::vector<int> ids(seen.begin(), seen.end());
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Calls f(i, q) for each location i of `cells` (in their order) with the
// class position q of its land use, -1 when the land use is not listed.
// Neighbouring cells mostly share their class: the position is looked up
// only where the land use changes.
template <class F>
void ForEachClassPosition(RowMajorReader<int>& reader, const IdPositionLookup& position,
                          const std::vector<GridLocation>& cells, F&& f)
{
  int previousId = 0;
  int previousPosition = -1;
  for (std::size_t i = 0; i < cells.size(); ++i)
  {
    const int id = reader.Get(cells[i].Row(), cells[i].Column());
    if (i == 0 || id != previousId)
    {
      previousId = id;
      previousPosition = position.Find(id);
    }
    f(i, previousPosition);
  }
}

} // namespace

std::unique_ptr<Grid<float>> SpreadZoneValues(GridInitializer<float>& initializer, const ZoneList& zones,
                                              const Grid<int>& landUse, int classId)
{
  if (initializer.Rows() != landUse.Rows() || initializer.Columns() != landUse.Columns())
    throw InvalidSizeException();
  ZoneCellValues values(landUse.Rows(), landUse.Columns());
  RowMajorReader<int> reader(landUse);
  std::vector<GridLocation> matching;
  for (const Zone<float>* zone : zones)
  {
    CheckZoneExtent(zone, landUse);
    if (static_cast<double>(zone->value) == static_cast<double>(zone->unset) || zone->cells.empty())
      continue;
    matching.clear();
    for (const GridLocation& location : zone->cells)
    {
      if (reader.Get(location.Row(), location.Column()) == classId)
        matching.push_back(location);
    }
    const std::vector<GridLocation>& receiving = matching.empty() ? zone->cells : matching;
    const float share = ShareOfZoneValue(zone->value, receiving.size());
    for (const GridLocation& location : receiving)
      values.Set(location, share);
  }
  return values.WriteTo(initializer);
}

std::vector<std::unique_ptr<Grid<float>>> DasMapKernel(const Grid<int>& landUse, const std::vector<int>& classIds,
                                                       const ZoneList& zones,
                                                       const std::vector<std::vector<float>>& weightSets,
                                                       const std::vector<std::vector<float>>& valueSets)
{
  if (weightSets.empty() || classIds.empty() || zones.empty())
    throw InvalidSizeException();
  if (valueSets.size() != weightSets.size())
    throw InvalidSizeException();
  for (const Zone<float>* zone : zones)
    CheckZoneExtent(zone, landUse);

  const std::size_t classCount = classIds.size();
  const IdPositionLookup position(classIds);
  RowMajorReader<int> reader(landUse);

  // B(k): the share of each class among the land-use cells of listed classes.
  // Cells are counted in integers, which the processor adds at once, and
  // turned into doubles after.
  std::vector<std::size_t> classCells(classCount, 0);
  ForEachDataCell(landUse, [&](int, int, int id) {
    const int k = position.Find(id);
    if (k >= 0)
      ++classCells[static_cast<std::size_t>(k)];
  });
  const std::vector<double> share = ClassShares(classCells);

  // The class positions of each zone's cells, read once here and once more
  // where the cells are written: reading the land use again costs less than
  // keeping a position for every cell of every zone. A cell's class position
  // is -1 when its land use is not listed.
  std::vector<ZoneComposition> composition(zones.size());
  for (std::size_t z = 0; z < zones.size(); ++z)
  {
    ZoneComposition& made = composition[z];
    made.perClass.assign(classCount, 0);
    made.cells = zones[z]->cells.size();
    ForEachClassPosition(reader, position, zones[z]->cells, [&](std::size_t, int q) {
      if (q >= 0)
      {
        ++made.perClass[static_cast<std::size_t>(q)];
        ++made.listed;
      }
    });
  }

  const std::vector<int> countedAt = CountedAt(classIds, position);
  const float nodata = zones.front()->unset;
  std::vector<std::unique_ptr<Grid<float>>> results;
  for (std::size_t s = 0; s < weightSets.size(); ++s)
  {
    const std::vector<float>& weights = weightSets[s];
    const std::vector<float>& values = valueSets[s];
    if (weights.size() != classCount || values.size() != zones.size())
      throw InvalidSizeException();

    auto result = std::make_unique<DenseGrid<float>>(landUse.Rows(), landUse.Columns(), nodata);
    float* cells = result->MutableCells();
    ClassPasses passes(share, weights, countedAt, nodata);
    for (std::size_t z = 0; z < zones.size(); ++z)
    {
      Zone<float>& zone = *zones[z];
      const ZoneComposition& made = composition[z];
      zone.value = passes.Spread(made.perClass.data(), made.listed, made.cells, values[z], zone.unset);
      if (zone.cells.empty())
        continue;
      ForEachClassPosition(reader, position, zone.cells, [&](std::size_t i, int q) {
        cells[CellIndex(zone.cells[i], landUse.Columns())] =
          q >= 0 ? passes.ClassValue(static_cast<std::size_t>(q)) : passes.OtherValue();
      });
    }
    results.push_back(std::move(result));
  }
  return results;
}

std::unique_ptr<Grid<float>> DasMapOfZoneRaster(const std::vector<float>& weights, const Grid<int>& landUse,
                                                const std::vector<int>& classIds, const Grid<int>& zoneRaster,
                                                const std::map<int, float>& zoneValues)
{
  const auto* denseLand = dynamic_cast<const DenseGrid<int>*>(&landUse);
  const auto* denseZones = dynamic_cast<const DenseGrid<int>*>(&zoneRaster);
  if (denseLand == nullptr || denseZones == nullptr)
  {
    // Rasters of other kinds go through the zones' cell lists.
    ZoneMap zoneMap;
    BuildZones(&zoneRaster, zoneMap);
    ZoneList zones;
    std::vector<float> values;
    AssignZoneValues(zoneMap, zoneValues, zones, values);
    return DasMap(weights, landUse, classIds, zones, values);
  }
  if (classIds.empty() || weights.size() != classIds.size())
    throw InvalidSizeException();
  if (zoneRaster.Rows() != landUse.Rows() || zoneRaster.Columns() != landUse.Columns())
    throw InvalidSizeException();
  const std::vector<int> zoneIds = ZoneIdsOf(*denseZones);
  if (zoneIds.empty())
    throw InvalidSizeException();

  const std::size_t cellCount = denseLand->CellCount();
  const int* land = denseLand->Cells();
  const int* zone = denseZones->Cells();
  const std::size_t classCount = classIds.size();
  const std::size_t zoneCount = zoneIds.size();
  const float nodata = static_cast<float>(zoneRaster.NoData());
  const IdPositionLookup position(classIds);

  // Where a cell is counted and what it receives: the row of its zone (the
  // last row: outside every zone), the column of its class position (the
  // last column: an unlisted class).
  const std::size_t width = classCount + 1;
  CachedIdPositionLookup classOf(classIds);
  CachedIdPositionLookup zoneOf(zoneIds);
  const auto entryOf = [&](std::size_t i) {
    const int k = classOf.Find(land[i]);
    const int z = zoneOf.Find(zone[i]); // the nodata value is no zone id
    return (z >= 0 ? static_cast<std::size_t>(z) : zoneCount) * width +
           (k >= 0 ? static_cast<std::size_t>(k) : classCount);
  };

  // Pass 1: every cell counted once. The land use's nodata value is no data
  // even where it is listed (only its cells are counted at its position):
  // B(k) counts the data cells of each class over the whole raster, a
  // zone's make-up every cell of the zone.
  std::vector<std::size_t> count((zoneCount + 1) * width, 0);
  for (std::size_t i = 0; i < cellCount; ++i)
    ++count[entryOf(i)];
  std::vector<std::size_t> classCells(classCount, 0);
  for (std::size_t z = 0; z <= zoneCount; ++z)
    for (std::size_t k = 0; k < classCount; ++k)
      classCells[k] += count[z * width + k];
  if (const int q = position.Find(landUse.NoData()); q >= 0)
    classCells[static_cast<std::size_t>(q)] = 0;
  const std::vector<double> share = ClassShares(classCells);

  // What each cell receives by its zone and class; nodata outside every
  // zone. A zone without a row in the table has the value 0.
  const std::vector<int> countedAt = CountedAt(classIds, position);
  std::vector<float> received((zoneCount + 1) * width, nodata);
  ClassPasses passes(share, weights, countedAt, nodata);
  for (std::size_t z = 0; z < zoneCount; ++z)
  {
    const std::size_t* made = &count[z * width];
    std::size_t listed = 0;
    for (std::size_t k = 0; k < classCount; ++k)
      listed += made[k];
    const auto value = zoneValues.find(zoneIds[z]);
    passes.Spread(made, listed, listed + made[classCount], value == zoneValues.end() ? 0.0f : value->second, nodata);
    for (std::size_t q = 0; q < classCount; ++q)
      received[z * width + q] = passes.ClassValue(q);
    received[z * width + classCount] = passes.OtherValue();
  }

  // Pass 2: every cell written once.
  auto result = std::make_unique<DenseGrid<float>>(landUse.Rows(), landUse.Columns());
  result->SetNoDataValue(nodata);
  float* cells = result->MutableCells();
  for (std::size_t i = 0; i < cellCount; ++i)
    cells[i] = received[entryOf(i)];
  return result;
}

std::unique_ptr<Grid<float>> DasMap(const std::vector<float>& weights, const Grid<int>& landUse,
                                    const std::vector<int>& classIds, const ZoneList& zones,
                                    const std::vector<float>& zoneValues)
{
  std::vector<std::unique_ptr<Grid<float>>> results = DasMapKernel(landUse, classIds, zones, {weights}, {zoneValues});
  return std::move(results.front());
}

} // namespace quasko

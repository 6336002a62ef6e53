#include "algorithms/dasmap.h"

#include <algorithm>
#include <cstddef>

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

// The land-use make-up of one zone: cells per class position (of the cells
// whose class is listed) and the zone's cell count.
struct ZoneComposition
{
  std::vector<double> perClass;
  double listed = 0.0;
};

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
  std::size_t listedCells = 0;
  ForEachDataCell(landUse, [&](int, int, int id) {
    const int k = position.Find(id);
    if (k >= 0)
    {
      ++classCells[static_cast<std::size_t>(k)];
      ++listedCells;
    }
  });
  std::vector<double> share(classCount, 0.0);
  for (std::size_t k = 0; k < classCount; ++k)
    share[k] = listedCells > 0 ? static_cast<double>(classCells[k]) / static_cast<double>(listedCells) : 0.0;

  // The class positions of each zone's cells, read once here and once more
  // where the cells are written: reading the land use again costs less than
  // keeping a position for every cell of every zone. A cell's class position
  // is -1 when its land use is not listed.
  std::vector<ZoneComposition> composition(zones.size());
  std::vector<std::size_t> zoneClassCells(classCount);
  for (std::size_t z = 0; z < zones.size(); ++z)
  {
    std::fill(zoneClassCells.begin(), zoneClassCells.end(), 0);
    std::size_t zoneListed = 0;
    ForEachClassPosition(reader, position, zones[z]->cells, [&](std::size_t, int q) {
      if (q >= 0)
      {
        ++zoneClassCells[static_cast<std::size_t>(q)];
        ++zoneListed;
      }
    });
    ZoneComposition& made = composition[z];
    made.perClass.assign(zoneClassCells.begin(), zoneClassCells.end());
    made.listed = static_cast<double>(zoneListed);
  }

  // The position each class id's cells are counted under (the last position
  // of a repeated id).
  std::vector<int> countedAt(classCount);
  for (std::size_t t = 0; t < classCount; ++t)
    countedAt[t] = position.Find(classIds[t]);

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
    std::vector<float> part(classCount);
    std::vector<float> classValue(classCount);
    for (std::size_t z = 0; z < zones.size(); ++z)
    {
      Zone<float>& zone = *zones[z];
      const ZoneComposition& made = composition[z];
      const double value = values[z];
      const auto fraction = [&](std::size_t k) { return made.listed > 0.0 ? made.perClass[k] / made.listed : 0.0; };

      // E(t, z): the part of the zone's value that class t's pass spreads.
      double weighted = 0.0;
      for (std::size_t k = 0; k < classCount; ++k)
      {
        if (share[k] > 0.0)
          weighted += static_cast<double>(weights[k]) * fraction(k) / share[k];
      }
      for (std::size_t t = 0; t < classCount; ++t)
      {
        const double own = share[t] > 0.0 ? static_cast<double>(weights[t]) * fraction(t) / share[t] : 0.0;
        if (weighted > 0.0)
          part[t] = static_cast<float>(value * own / weighted);
        else
          part[t] = value > 0.0 ? static_cast<float>(value * fraction(t)) : 0.0f;
      }
      zone.value = part[classCount - 1];
      if (zone.cells.empty())
        continue;

      // What each class pass writes: to the zone's cells of its class, or,
      // when the zone has none, to all its cells. A pass whose part equals
      // the unset marker writes nothing.
      // classValue[q]: the sum of the passes over a cell counted at position
      // q; otherValue: over a cell of an unlisted class.
      std::fill(classValue.begin(), classValue.end(), nodata);
      float otherValue = nodata;
      for (std::size_t t = 0; t < classCount; ++t)
      {
        if (static_cast<double>(part[t]) == static_cast<double>(zone.unset))
          continue;
        const std::size_t q = static_cast<std::size_t>(countedAt[t]);
        const double matching = made.perClass[q];
        if (matching > 0.0)
        {
          AddInto(classValue[q], ShareOfZoneValue(part[t], static_cast<std::size_t>(matching)), nodata);
        }
        else
        {
          const float spread = ShareOfZoneValue(part[t], zone.cells.size());
          for (float& cell : classValue)
            AddInto(cell, spread, nodata);
          AddInto(otherValue, spread, nodata);
        }
      }

      ForEachClassPosition(reader, position, zone.cells, [&](std::size_t i, int q) {
        cells[CellIndex(zone.cells[i], landUse.Columns())] =
          q >= 0 ? classValue[static_cast<std::size_t>(q)] : otherValue;
      });
    }
    results.push_back(std::move(result));
  }
  return results;
}

std::unique_ptr<Grid<float>> DasMap(const std::vector<float>& weights, const Grid<int>& landUse,
                                    const std::vector<int>& classIds, const ZoneList& zones,
                                    const std::vector<float>& zoneValues)
{
  std::vector<std::unique_ptr<Grid<float>>> results = DasMapKernel(landUse, classIds, zones, {weights}, {zoneValues});
  return std::move(results.front());
}

} // namespace quasko

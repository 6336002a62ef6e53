#include "algorithms/dasmap.h"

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
  std::vector<double> share(classCount, 0.0);
  double listedCells = 0.0;
  ForEachDataCell(landUse, [&](int, int, int id) {
    const int k = position.Find(id);
    if (k >= 0)
    {
      share[static_cast<std::size_t>(k)] += 1.0;
      listedCells += 1.0;
    }
  });
  for (double& value : share)
    value = listedCells > 0.0 ? value / listedCells : 0.0;

  // The classes of each zone's cells, read once; the class passes below
  // need nothing else of the cells. A cell's class position is -1 when its
  // land use is not listed.
  std::vector<ZoneComposition> composition(zones.size());
  std::vector<std::vector<int>> cellClass(zones.size());
  for (std::size_t z = 0; z < zones.size(); ++z)
  {
    ZoneComposition& made = composition[z];
    made.perClass.assign(classCount, 0.0);
    std::vector<int>& classes = cellClass[z];
    classes.reserve(zones[z]->cells.size());
    int previousId = 0;
    int previousPosition = -1;
    bool first = true;
    for (const GridLocation& location : zones[z]->cells)
    {
      const int id = reader.Get(location.Row(), location.Column());
      if (first || id != previousId)
      {
        previousId = id;
        previousPosition = position.Find(id);
        first = false;
      }
      classes.push_back(previousPosition);
      if (previousPosition >= 0)
      {
        made.perClass[static_cast<std::size_t>(previousPosition)] += 1.0;
        made.listed += 1.0;
      }
    }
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

      const std::vector<int>& classes = cellClass[z];
      for (std::size_t i = 0; i < zone.cells.size(); ++i)
      {
        const int q = classes[i];
        cells[CellIndex(zone.cells[i], landUse.Columns())] =
          q >= 0 ? classValue[static_cast<std::size_t>(q)] : otherValue;
      }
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

#include "algorithms/zone.h"

#include "modelcore/grid.h"
#include "modelcore/gridaccess.h"

namespace quasko
{

namespace
{
// Calls f(entry, row, column) for every data cell of `grid` in row-major
// order, entry being byId[the cell's value]. Neighbouring cells mostly share
// their value: the map is searched only where the value changes.
template <class Map, class F>
void ForEachDataCellById(const Grid<int>& grid, Map& byId, F&& f)
{
  typename Map::mapped_type* current = nullptr;
  int currentId = 0;
  ForEachDataCell(grid, [&](int row, int column, int id) {
    if (current == nullptr || id != currentId)
    {
      current = &byId[id];
      currentId = id;
    }
    f(*current, row, column);
  });
}
} // namespace

void BuildZones(const Grid<int>* grid, ZoneMap& zones)
{
  zones.clear();
  if (grid == nullptr)
    return;
  // Each zone's list is made once at its final size: grown cell by cell, the
  // lists were copied again and again and held up to twice their memory.
  std::map<int, std::size_t> cellCounts;
  ForEachDataCellById(*grid, cellCounts, [](std::size_t& count, int, int) { ++count; });
  const float unset = static_cast<float>(grid->NoData());
  for (const auto& [id, count] : cellCounts)
  {
    auto zone = std::make_unique<Zone<float>>(unset, unset, grid->Rows(), grid->Columns());
    zone->cells.reserve(count);
    zones.emplace(id, std::move(zone));
  }
  ForEachDataCellById(*grid, zones, [](const std::unique_ptr<Zone<float>>& zone, int row, int column) {
    zone->AddLocation(GridLocation(row, column));
  });
}

void AssignZoneValues(const ZoneMap& zoneMap, const std::map<int, float>& values, ZoneList& zones,
                      std::vector<float>& zoneValues)
{
  zones.clear();
  zoneValues.clear();
  for (const auto& [id, zone] : zoneMap)
  {
    const auto found = values.find(id);
    zones.push_back(zone.get());
    zoneValues.push_back(found == values.end() ? 0.0f : found->second);
  }
}

float ShareOfZoneValue(float value, std::size_t count)
{
  return static_cast<float>(static_cast<double>(value) / static_cast<double>(static_cast<float>(count)));
}

ZoneCellValues::ZoneCellValues(int rows, int columns)
    : m_Rows(rows),
      m_Columns(columns),
      m_Values(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)),
      m_Set(m_Values.size(), 0)
{
}

void ZoneCellValues::Set(const GridLocation& location, float value)
{
  if (location.Row() < 0 || location.Row() >= m_Rows || location.Column() < 0 || location.Column() >= m_Columns)
    throw IndexOutOfBoundsException();
  const std::size_t index = static_cast<std::size_t>(location.Row()) * static_cast<std::size_t>(m_Columns) +
                            static_cast<std::size_t>(location.Column());
  m_Values[index] = value;
  m_Set[index] = 1;
}

std::unique_ptr<Grid<float>> ZoneCellValues::WriteTo(GridInitializer<float>& initializer) const
{
  const std::size_t columns = static_cast<std::size_t>(m_Columns);
  for (std::size_t index = 0; index < m_Values.size(); ++index)
  {
    if (m_Set[index])
      initializer.Set(GridLocation(static_cast<int>(index / columns), static_cast<int>(index % columns)),
                      m_Values[index]);
  }
  return initializer.Finish();
}

} // namespace quasko

#include "algorithms/zone.h"

#include "modelcore/grid.h"
#include "modelcore/gridaccess.h"

namespace quasko
{

void BuildZones(const Grid<int>* grid, ZoneMap& zones)
{
  zones.clear();
  if (grid == nullptr)
    return;
  const float unset = static_cast<float>(grid->NoData());
  Zone<float>* current = nullptr;
  int currentId = 0;
  ForEachDataCell(*grid, [&](int row, int column, int id) {
    // Neighbouring cells mostly share their zone: look up only on a change.
    if (current == nullptr || id != currentId)
    {
      std::unique_ptr<Zone<float>>& zone = zones[id];
      if (!zone)
        zone = std::make_unique<Zone<float>>(unset, unset, grid->Rows(), grid->Columns());
      current = zone.get();
      currentId = id;
    }
    current->AddLocation(GridLocation(row, column));
  });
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

#include "algorithms/zone.h"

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

} // namespace quasko

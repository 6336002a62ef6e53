#include "algorithms/zone.h"

#include "modelcore/grid.h"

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
  const auto iterator = grid->CreateIterator();
  while (iterator->HasNext())
  {
    iterator->Next();
    const int id = iterator->Value();
    // Neighbouring cells mostly share their zone: look up only on a change.
    if (current == nullptr || id != currentId)
    {
      std::unique_ptr<Zone<float>>& zone = zones[id];
      if (!zone)
        zone = std::make_unique<Zone<float>>(unset, unset, grid->Rows(), grid->Columns());
      current = zone.get();
      currentId = id;
    }
    current->AddLocation(iterator->Location());
  }
}

} // namespace quasko

/*
 * Looks up a plant's values by substance, and plants by node id through two maps that Clear
 * empties together.
 */
#include "project/wwtp.h"

bool QuaskoWWTP::FindSubstanceValues(long substanceId, QuaskoWWTPSubstanceValues& out) const
{
  auto it = m_Values.find(substanceId);
  if (it == m_Values.end())
    return false;
  out = it->second;
  return true;
}

QuaskoWWTPContainer::~QuaskoWWTPContainer()
{
  Clear();
}

QuaskoWWTP* QuaskoWWTPContainer::FindByNodeId(long nodeId) const
{
  auto node = nodes.find(nodeId);
  if (node == nodes.end())
    return nullptr;
  // A node entry whose plant is not in the map gives null too.
  auto plant = plants.find(node->second);
  return plant == plants.end() ? nullptr : plant->second.get();
}

void QuaskoWWTPContainer::Clear()
{
  nodes.clear();
  plants.clear();
}

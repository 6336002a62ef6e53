#include "project/substancecontainer.h"

#include <algorithm>

#include "project/substance.h"
#include "project/substancegroup.h"

void QuaskoSubstanceContainer::AddGroup(QuaskoSubstanceGroup* group) {
  if (group != nullptr) m_Groups.push_back(group);
}

void QuaskoSubstanceContainer::RemoveGroup(QuaskoSubstanceGroup* group) {
  if (group == nullptr) return;
  const bool held = std::find(m_Groups.begin(), m_Groups.end(), group) != m_Groups.end();
  DetachGroup(group);
  if (held) delete group;
}

void QuaskoSubstanceContainer::DetachGroup(QuaskoSubstanceGroup* group) {
  m_Groups.erase(std::remove(m_Groups.begin(), m_Groups.end(), group), m_Groups.end());
}

template <class Match>
QuaskoSubstance* QuaskoSubstanceContainer::FindSubstance(Match match) const {
  for (const QuaskoSubstanceGroup* group : m_Groups)
    for (QuaskoSubstance* substance : group->GetSubstances())
      if (match(*substance)) return substance;
  return nullptr;
}

QuaskoSubstance* QuaskoSubstanceContainer::FindSubstanceBySymbol(const std::string& symbol) const {
  return FindSubstance([&](const QuaskoSubstance& s) { return s.GetSymbol() == symbol; });
}

QuaskoSubstance* QuaskoSubstanceContainer::FindSubstanceById(int id) const {
  return FindSubstance([&](const QuaskoSubstance& s) { return s.GetId() == id; });
}

QuaskoSubstance* QuaskoSubstanceContainer::FindSubstanceByExternalId(int externalId) const {
  return FindSubstance([&](const QuaskoSubstance& s) { return s.GetExternalId() == externalId; });
}

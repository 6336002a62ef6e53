/*
 * Keeps the ordered list of owned substance groups and searches the substances inside them. Groups
 * enter through AddGroup and leave through DetachGroup or Clear, and the three lookups share one
 * template that differs only in its test. Nothing here emits the container's signals, so code that
 * changes the list has to do that itself.
 */
#include "project/substancecontainer.h"

#include "project/substance.h"
#include "project/substancegroup.h"

QuaskoSubstanceContainer::QuaskoSubstanceContainer() = default;

QuaskoSubstanceContainer::~QuaskoSubstanceContainer() = default;

QuaskoSubstanceGroup* QuaskoSubstanceContainer::AddGroup(std::unique_ptr<QuaskoSubstanceGroup> group)
{
  if (group == nullptr)
    return nullptr;
  m_Groups.push_back(std::move(group));
  return m_Groups.back().get();
}

void QuaskoSubstanceContainer::RemoveGroup(QuaskoSubstanceGroup* group)
{
  // The returned owner is a discarded temporary, so the group dies at the end of this statement.
  DetachGroup(group);
}

std::unique_ptr<QuaskoSubstanceGroup> QuaskoSubstanceContainer::DetachGroup(QuaskoSubstanceGroup* group)
{
  return DetachOwned(m_Groups, group);
}

void QuaskoSubstanceContainer::Clear()
{
  // Swapping first leaves m_Groups already empty while the groups are destroyed at the closing
  // brace.
  std::vector<std::unique_ptr<QuaskoSubstanceGroup>> groups;
  groups.swap(m_Groups);
}

template <class Match>
QuaskoSubstance* QuaskoSubstanceContainer::FindSubstance(Match match) const
{
  for (const QuaskoSubstanceGroup* group : GetGroups())
    for (QuaskoSubstance* substance : group->GetSubstances())
      if (match(*substance))
        return substance;
  return nullptr;
}

QuaskoSubstance* QuaskoSubstanceContainer::FindSubstanceBySymbol(const std::string& symbol) const
{
  return FindSubstance([&](const QuaskoSubstance& s) { return s.GetSymbol() == symbol; });
}

QuaskoSubstance* QuaskoSubstanceContainer::FindSubstanceById(int id) const
{
  return FindSubstance([&](const QuaskoSubstance& s) { return s.GetId() == id; });
}

QuaskoSubstance* QuaskoSubstanceContainer::FindSubstanceByExternalId(int externalId) const
{
  // Substances without an outside number hold 0, so searching for 0 answers the first of those.
  return FindSubstance([&](const QuaskoSubstance& s) { return s.GetExternalId() == externalId; });
}

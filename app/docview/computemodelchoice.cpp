/*
 * Translates combo box indexes into substance pointers kept in m_Chosen. FillGroups has to run
 * first, as it records which index means "All"; ChooseGroup and ChooseMember then replace the
 * choice, and ChosenSubstances filters it against the container each time it is asked.
 * IsNodeInTree does the same kind of check for a node, by searching the tree.
 */
#include "app/docview/computemodelchoice.h"

#include <algorithm>

#include "project/rootsector.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"

QuaskoComputeModelChoice::QuaskoComputeModelChoice(const QuaskoSubstanceContainer& substances)
    : m_Substances(substances)
{
}

std::vector<std::string> QuaskoComputeModelChoice::FillGroups()
{
  std::vector<std::string> entries;
  for (QuaskoSubstanceGroup* group : m_Substances.GetGroups())
    entries.push_back(group->GetName());
  // Remembered because the combo isn't refilled when groups change. Filled with three groups,
  // "All" is index 3 and stays so even if a fourth group is added.
  m_GroupEntries = static_cast<int>(entries.size());
  entries.push_back(kAllEntryText);
  m_Chosen.clear();
  return entries;
}

bool QuaskoComputeModelChoice::ChooseGroup(int groupIndex, Members& members)
{
  if (groupIndex < 0)
    return false;
  // Tested before the lookup in the current groups; otherwise a group added later at this index
  // would be taken in place of "All".
  if (groupIndex == m_GroupEntries)
  {
    members.entries = {kAllEntryText};
    members.selection = 0;
    m_Chosen = AllSubstances();
    return true;
  }
  const auto groups = m_Substances.GetGroups();
  if (groupIndex >= static_cast<int>(groups.size()))
    return false;
  members.entries.clear();
  for (QuaskoSubstance* substance : groups[groupIndex]->GetSubstances())
    members.entries.push_back(substance->GetLongName());
  // The size before "All" is appended is the index "All" will have: with three substances, 3.
  members.selection = static_cast<int>(members.entries.size());
  members.entries.push_back(kAllEntryText);
  m_Chosen = SubstancesOfGroup(groupIndex);
  return true;
}

void QuaskoComputeModelChoice::ChooseMember(int groupIndex, int memberIndex)
{
  if (groupIndex < 0 || memberIndex < 0)
    return;
  if (groupIndex == m_GroupEntries)
  {
    m_Chosen = AllSubstances();
    return;
  }
  // Read anew at each choice. If the index no longer names a group the list is empty, and so is
  // the choice.
  const std::vector<QuaskoSubstance*> group = SubstancesOfGroup(groupIndex);
  if (memberIndex < static_cast<int>(group.size()))
    m_Chosen = {group[memberIndex]};
  else
    m_Chosen = group;
}

std::vector<QuaskoSubstance*> QuaskoComputeModelChoice::ChosenSubstances() const
{
  // The remembered pointers may be stale, so they are only compared with those held now; the
  // result keeps the order of m_Chosen.
  const std::vector<QuaskoSubstance*> held = AllSubstances();
  std::vector<QuaskoSubstance*> chosen;
  for (QuaskoSubstance* substance : m_Chosen)
    if (std::find(held.begin(), held.end(), substance) != held.end())
      chosen.push_back(substance);
  return chosen;
}

unsigned QuaskoComputeModelChoice::RefusalMessage(const std::vector<QuaskoNode*>& nodes) const
{
  if (nodes.empty())
    return kNoNodeChosenMessageId;
  if (ChosenSubstances().empty())
    return kNoSubstanceChosenMessageId;
  return 0;
}

std::vector<QuaskoSubstance*> QuaskoComputeModelChoice::AllSubstances() const
{
  std::vector<QuaskoSubstance*> all;
  for (QuaskoSubstanceGroup* group : m_Substances.GetGroups())
    for (QuaskoSubstance* substance : group->GetSubstances())
      all.push_back(substance);
  return all;
}

std::vector<QuaskoSubstance*> QuaskoComputeModelChoice::SubstancesOfGroup(int groupIndex) const
{
  const auto groups = m_Substances.GetGroups();
  if (groupIndex < 0 || groupIndex >= static_cast<int>(groups.size()))
    return {};
  const auto substances = groups[groupIndex]->GetSubstances();
  return std::vector<QuaskoSubstance*>(substances.begin(), substances.end());
}

bool IsNodeInTree(const QuaskoRootSector& root, const QuaskoNode* node)
{
  // Searched from the root by address alone: a node chosen earlier may have
  // been removed and freed since, so it is never read.
  if (node == &root)
    return true;
  std::vector<const QuaskoSector*> sectors{&root};
  while (!sectors.empty())
  {
    const QuaskoSector* sector = sectors.back();
    sectors.pop_back();
    for (QuaskoNode* child : sector->GetChildren())
    {
      if (child == node)
        return true;
      // The cast is applied to children of the live tree, never to the searched node. Children
      // that are not sectors give null and aren't descended into.
      if (auto* below = dynamic_cast<const QuaskoSector*>(child))
        sectors.push_back(below);
    }
  }
  return false;
}

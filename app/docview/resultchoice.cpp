/*
 * Turns a chosen group, substance and node into the folders, title and unit substance of a table,
 * and prunes the choice after project changes. A null substance stands for the group's sum, so
 * these functions try the substance first and then fall back to the group. The combo functions
 * share one index order: the substances as the group lists them, then the sum entry.
 */
#include "app/docview/resultchoice.h"

#include "app/docview/computemodelchoice.h"
#include "project/basedoc.h"
#include "project/rootsector.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"

namespace
{
bool GroupHolds(const QuaskoSubstanceGroup* group, const QuaskoSubstance* substance)
{
  for (const QuaskoSubstance* held : group->GetSubstances())
    if (held == substance)
      return true;
  return false;
}
} // namespace

bool QuaskoResultChoice::DropVanished(const QuaskoSubstanceContainer& substances, const QuaskoRootSector& root)
{
  bool dropped = false;
  if (group)
  {
    bool held = false;
    for (const QuaskoSubstanceGroup* candidate : substances.GetGroups())
      held = held || candidate == group;
    if (!held)
    {
      group = nullptr;
      dropped = true;
    }
  }
  // Must follow the group test: a group that vanished is null by now, which drops the substance
  // too and keeps GroupHolds from reading a freed group.
  if (substance && (!group || !GroupHolds(group, substance)))
  {
    substance = nullptr;
    dropped = true;
  }
  if (node && !IsNodeInTree(root, node))
  {
    node = nullptr;
    dropped = true;
  }
  return dropped;
}

void ResultFoldersOfChoice(const QuaskoBaseDoc& project, const QuaskoResultChoice& choice,
                           std::vector<std::string>& folders, std::string& title)
{
  folders.clear();
  title.clear();
  if (!choice.IsComplete())
    return;
  std::string folder;
  if (choice.substance)
  {
    project.MakeNodeDataPath(nullptr, folder, choice.node, choice.substance);
    folders.push_back(folder);
    title = choice.substance->GetSymbol();
    return;
  }
  for (const QuaskoSubstance* substance : choice.group->GetSubstances())
  {
    project.MakeNodeDataPath(nullptr, folder, choice.node, substance);
    folders.push_back(folder);
  }
  title = choice.group->GetName();
}

const QuaskoSubstance* UnitSubstanceOfChoice(const QuaskoResultChoice& choice)
{
  if (choice.substance)
    return choice.substance;
  if (!choice.group || choice.group->GetSubstances().empty())
    return nullptr;
  return choice.group->GetSubstances().at(0);
}

std::vector<std::string> SubstanceComboEntries(const QuaskoSubstanceGroup& group)
{
  std::vector<std::string> entries;
  for (const QuaskoSubstance* substance : group.GetSubstances())
    entries.push_back(substance->GetLongName());
  if (group.IsSum())
    entries.push_back(kSumEntryText);
  return entries;
}

QuaskoSubstance* SubstanceOfComboEntry(const QuaskoSubstanceGroup* group, int entry)
{
  // With three substances, entries 0 to 2 name them and entry 3, the sum, gives null, as does the
  // -1 of a combo without a selection.
  if (!group || entry < 0 || static_cast<std::size_t>(entry) >= group->GetSubstances().size())
    return nullptr;
  return group->GetSubstances().at(static_cast<std::size_t>(entry));
}

int& RememberedGroupIndex()
{
  // One value for the whole process; callers change it through the reference.
  static int index = -1;
  return index;
}

int& RememberedSubstanceEntry()
{
  static int entry = -1;
  return entry;
}

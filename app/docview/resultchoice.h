#pragma once
// What a result table or diagram shows: the substance group, the substance
// (none for the group's "Sum") and the node of the sector tree that the
// selection pane (app/shell/selectsubstanceandsourceview.h) chose, with the
// rules that need no window: which output folders the choice reads, the
// title of its rows, the substance whose unit its values carry, and what
// stays of it when the project's substances or sector tree change.
//
// @warning No wx header here.

#include <string>
#include <vector>

class QuaskoBaseDoc;
class QuaskoNode;
class QuaskoRootSector;
class QuaskoSubstance;
class QuaskoSubstanceContainer;
class QuaskoSubstanceGroup;

struct QuaskoResultChoice
{
  QuaskoSubstanceGroup* group = nullptr;
  // None for the group's "Sum" or when no substance entry is chosen.
  QuaskoSubstance* substance = nullptr;
  QuaskoNode* node = nullptr;

  // A node with a substance or a group: a table can be computed.
  bool IsComplete() const { return node && (substance || group); }

  // Forgets the group when the container no longer holds it, the substance
  // when its group no longer does (or the group went), and the node when it
  // is no longer in the tree below root. Only addresses are compared, so a
  // freed object is never touched. True when anything was forgotten.
  bool DropVanished(const QuaskoSubstanceContainer& substances, const QuaskoRootSector& root);
};

// The output folders a complete choice reads, and the title of its rows:
// with a substance, the node's output folder for it and its symbol;
// otherwise the node's folder for every substance of the group, in group
// order, and the group's name. Nothing for an incomplete choice.
void ResultFoldersOfChoice(const QuaskoBaseDoc& project, const QuaskoResultChoice& choice,
                           std::vector<std::string>& folders, std::string& title);

// The substance whose unit the values carry: the chosen one, else the first
// of the group; null when there is neither.
const QuaskoSubstance* UnitSubstanceOfChoice(const QuaskoResultChoice& choice);

// ---- the selection pane's combo boxes -------------------------------------------

// The text of the entry that chooses a whole group.
inline constexpr const char* kSumEntryText = "Sum";

// The entries of the substance combo: the long names of the group's
// substances in order, then "Sum" when the group sums.
std::vector<std::string> SubstanceComboEntries(const QuaskoSubstanceGroup& group);

// The substance of an entry of that combo; null for "Sum" (or any index
// past the substances).
QuaskoSubstance* SubstanceOfComboEntry(const QuaskoSubstanceGroup* group, int entry);

// The last group index and substance entry chosen in any selection pane of
// the process (-1 until one is); a new pane starts with them.
int& RememberedGroupIndex();
int& RememberedSubstanceEntry();

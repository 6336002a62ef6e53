#pragma once
// What the model-run view lets the user choose, apart from its window: the
// substance groups and the substances of the chosen group in its two combo
// boxes (each list ending in "All"), the substances a run computes and the
// node of the sector tree it starts from; and the checks before a run.
//
// The group combo is filled once, when the view first shows; groups made or
// removed later are resolved by index against the document's list as it is
// when the user chooses, and a run takes only what the document still
// holds.
//
// @warning No wx header here.

#include <string>
#include <vector>

class QuaskoNode;
class QuaskoRootSector;
class QuaskoSubstance;
class QuaskoSubstanceContainer;

// The last entry of both combo boxes.
inline constexpr const char* kAllEntryText = "All";

// Messages of a refused run: no node, no substance.
constexpr unsigned kNoNodeChosenMessageId = 20517;
constexpr unsigned kNoSubstanceChosenMessageId = 20545;

class QuaskoComputeModelChoice
{
public:
  // The document keeps the container; it must outlive the choice.
  explicit QuaskoComputeModelChoice(const QuaskoSubstanceContainer& substances);

  // The group combo's entries: every group's name in order, then "All".
  // Forgets the chosen substances.
  std::vector<std::string> FillGroups();

  // The substance combo after a choice in the group combo.
  struct Members
  {
    std::vector<std::string> entries;
    int selection = -1;
  };
  // The group combo chose entry index (-1: none). "All" (the last entry)
  // gives the single entry "All", selected, and chooses every substance of
  // every group; a group gives its substances' long names and "All",
  // selected, and chooses the group's substances. False, changing nothing,
  // for no entry or one that no longer names a group.
  bool ChooseGroup(int groupIndex, Members& members);
  // The substance combo chose entry memberIndex with entry groupIndex in the
  // group combo: "All" of all groups chooses every substance, a group's last
  // entry all of its substances, entry i its i-th substance. Nothing for no
  // entry in either combo.
  void ChooseMember(int groupIndex, int memberIndex);

  // The chosen substances that the document still holds, in order.
  std::vector<QuaskoSubstance*> ChosenSubstances() const;

  // The message that refuses a run over these nodes (0: none): 20517 when no
  // node is chosen, whatever the substances, else 20545 when no substance
  // is.
  unsigned RefusalMessage(const std::vector<QuaskoNode*>& nodes) const;

private:
  std::vector<QuaskoSubstance*> AllSubstances() const;
  std::vector<QuaskoSubstance*> SubstancesOfGroup(int groupIndex) const;

  const QuaskoSubstanceContainer& m_Substances;
  // Entries of the group combo before its "All".
  int m_GroupEntries = 0;
  std::vector<QuaskoSubstance*> m_Chosen;
};

// True when node is root or lies below it (a node removed from the tree, or
// null, is not). The node is compared by address and never read, so it may
// be one that was freed since it was chosen.
bool IsNodeInTree(const QuaskoRootSector& root, const QuaskoNode* node);

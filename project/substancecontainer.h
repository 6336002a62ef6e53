#pragma once
// The project's substance groups in load or creation order. The container
// owns its groups (the project document owns the container). Views follow
// its two signals.

#include <sigc++/sigc++.h>

#include <memory>
#include <string>
#include <vector>

#include "project/pointerview.h"

class QuaskoSubstance;
class QuaskoSubstanceGroup;

class QuaskoSubstanceContainer : public sigc::trackable
{
public:
  using Signal = sigc::signal<void>;

  using GroupList = QuaskoPointerView<QuaskoSubstanceGroup>;

  QuaskoSubstanceContainer();
  ~QuaskoSubstanceContainer();
  QuaskoSubstanceContainer(const QuaskoSubstanceContainer&) = delete;
  QuaskoSubstanceContainer& operator=(const QuaskoSubstanceContainer&) = delete;

  // The groups in order; the container keeps them.
  GroupList GetGroups() const { return GroupList(m_Groups); }
  // Appends the group; answers it (null for null).
  QuaskoSubstanceGroup* AddGroup(std::unique_ptr<QuaskoSubstanceGroup> group);
  // Takes the group out and deletes it (with its substances); nothing
  // happens when the container does not hold it.
  void RemoveGroup(QuaskoSubstanceGroup* group);
  // Takes the group out and hands it to the caller; null when the container
  // does not hold it.
  std::unique_ptr<QuaskoSubstanceGroup> DetachGroup(QuaskoSubstanceGroup* group);
  // Deletes every group (with its substances) and empties the list.
  void Clear();

  // Each walks the groups in order and their substances in order and answers
  // the first match, or null.
  QuaskoSubstance* FindSubstanceBySymbol(const std::string& symbol) const;
  QuaskoSubstance* FindSubstanceById(int id) const;
  QuaskoSubstance* FindSubstanceByExternalId(int externalId) const;

  // Groups or substances were added or removed.
  Signal& SignalSubstanceListChanged() { return m_ListChanged; }
  // A substance's or a group's values were edited.
  Signal& SignalSubstanceChanged() { return m_Changed; }

private:
  template <class Match>
  QuaskoSubstance* FindSubstance(Match match) const;

  std::vector<std::unique_ptr<QuaskoSubstanceGroup>> m_Groups;
  Signal m_ListChanged;
  Signal m_Changed;
};

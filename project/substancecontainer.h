#pragma once
// The project's substance groups in load or creation order. The container
// does not own its groups: the project document deletes them. Views follow
// its two signals.

#include <sigc++/sigc++.h>

#include <string>
#include <vector>

class QuaskoSubstance;
class QuaskoSubstanceGroup;

class QuaskoSubstanceContainer : public sigc::trackable {
 public:
  using Signal = sigc::signal<void>;

  const std::vector<QuaskoSubstanceGroup*>& GetGroups() const { return m_Groups; }
  void AddGroup(QuaskoSubstanceGroup* group);
  // Removes every occurrence of the group and deletes it (with its substances).
  void RemoveGroup(QuaskoSubstanceGroup* group);
  // Removes every occurrence without deleting.
  void DetachGroup(QuaskoSubstanceGroup* group);
  // Empties the list without deleting (the document deletes the groups).
  void Clear() { m_Groups.clear(); }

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

  std::vector<QuaskoSubstanceGroup*> m_Groups;
  Signal m_ListChanged;
  Signal m_Changed;
};

#pragma once
// The project's explanatory variables by id. The container does not own its
// variables: the project document deletes them. Views follow its signals.

#include <sigc++/sigc++.h>

#include <map>
#include <string>

class QuaskoEEVariable;

class QuaskoEEVariableContainer : public sigc::trackable {
 public:
  using Map = std::map<long, QuaskoEEVariable*>;
  using VariableSignal = sigc::signal<void, QuaskoEEVariable*>;

  const Map& GetVariables() const { return m_Variables; }
  std::size_t Size() const { return m_Variables.size(); }

  // Inserts the variable under its id; false (nothing changes) when the id
  // is taken.
  bool Insert(QuaskoEEVariable* variable);
  // Takes the variable of that id out of the map without deleting it; the
  // variable, or null when there is none.
  QuaskoEEVariable* Remove(long id);
  // Empties the map without deleting.
  void Clear() { m_Variables.clear(); }

  QuaskoEEVariable* FindById(long id) const;
  // The first variable, in id order, whose name equals the text exactly.
  QuaskoEEVariable* FindByName(const std::string& name) const;

  // A new variable, or null after an import.
  VariableSignal& SignalVariableListChanged() { return m_ListChanged; }
  // A variable's name, unit, dimension or algorithm was edited.
  VariableSignal& SignalVariableChanged() { return m_Changed; }
  // A variable was deleted by the user.
  VariableSignal& SignalVariableRemoved() { return m_Removed; }

 private:
  Map m_Variables;
  VariableSignal m_ListChanged;
  VariableSignal m_Changed;
  VariableSignal m_Removed;
};

#pragma once
// The project's explanatory variables by id. The container owns its
// variables (the project document owns the container). Views follow its
// signals.

#include <sigc++/sigc++.h>

#include <map>
#include <memory>
#include <string>

class QuaskoEEVariable;

class QuaskoEEVariableContainer : public sigc::trackable
{
public:
  using Map = std::map<long, std::unique_ptr<QuaskoEEVariable>>;
  using VariableSignal = sigc::signal<void, QuaskoEEVariable*>;

  QuaskoEEVariableContainer();
  ~QuaskoEEVariableContainer();
  QuaskoEEVariableContainer(const QuaskoEEVariableContainer&) = delete;
  QuaskoEEVariableContainer& operator=(const QuaskoEEVariableContainer&) = delete;

  // The variables by id; the container keeps them.
  const Map& GetVariables() const { return m_Variables; }
  std::size_t Size() const { return m_Variables.size(); }

  // Inserts the variable under its id and answers it; null when the id is
  // taken (the variable is then deleted and nothing else changes) or for
  // null.
  QuaskoEEVariable* Insert(std::unique_ptr<QuaskoEEVariable> variable);
  // Takes the variable of that id out of the map and hands it to the
  // caller; null when there is none.
  std::unique_ptr<QuaskoEEVariable> Remove(long id);
  // Deletes every variable and empties the map.
  void Clear();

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

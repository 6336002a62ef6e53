#include "project/eevariablecontainer.h"

#include "project/eevariable.h"

bool QuaskoEEVariableContainer::Insert(QuaskoEEVariable* variable) {
  if (variable == nullptr) return false;
  return m_Variables.emplace(variable->GetId(), variable).second;
}

QuaskoEEVariable* QuaskoEEVariableContainer::Remove(long id) {
  auto it = m_Variables.find(id);
  if (it == m_Variables.end()) return nullptr;
  QuaskoEEVariable* variable = it->second;
  m_Variables.erase(it);
  return variable;
}

QuaskoEEVariable* QuaskoEEVariableContainer::FindById(long id) const {
  auto it = m_Variables.find(id);
  return it == m_Variables.end() ? nullptr : it->second;
}

QuaskoEEVariable* QuaskoEEVariableContainer::FindByName(const std::string& name) const {
  for (const auto& entry : m_Variables)
    if (entry.second->GetName() == name) return entry.second;
  return nullptr;
}

/*
 * Keeps the variables in a map ordered by id and passes ownership in through Insert and out
 * through Remove. None of these methods emits a signal, so views learn of a change only when the
 * caller emits one.
 */
#include "project/eevariablecontainer.h"

#include "project/eevariable.h"

QuaskoEEVariableContainer::QuaskoEEVariableContainer() = default;

QuaskoEEVariableContainer::~QuaskoEEVariableContainer() = default;

QuaskoEEVariable* QuaskoEEVariableContainer::Insert(std::unique_ptr<QuaskoEEVariable> variable)
{
  if (variable == nullptr)
    return nullptr;
  // Read before the pointer is moved from. The key is fixed here: a later SetId does not move the
  // entry.
  const long id = variable->GetId();
  auto inserted = m_Variables.emplace(id, std::move(variable));
  return inserted.second ? inserted.first->second.get() : nullptr;
}

std::unique_ptr<QuaskoEEVariable> QuaskoEEVariableContainer::Remove(long id)
{
  auto it = m_Variables.find(id);
  if (it == m_Variables.end())
    return nullptr;
  std::unique_ptr<QuaskoEEVariable> variable = std::move(it->second);
  m_Variables.erase(it);
  return variable;
}

void QuaskoEEVariableContainer::Clear()
{
  // The member map is already empty while the variables are destroyed.
  Map variables;
  variables.swap(m_Variables);
}

QuaskoEEVariable* QuaskoEEVariableContainer::FindById(long id) const
{
  auto it = m_Variables.find(id);
  return it == m_Variables.end() ? nullptr : it->second.get();
}

QuaskoEEVariable* QuaskoEEVariableContainer::FindByName(const std::string& name) const
{
  for (const auto& entry : m_Variables)
    if (entry.second->GetName() == name)
      return entry.second.get();
  return nullptr;
}

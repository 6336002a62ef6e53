/*
 * Looks parameters up by exact name in the map and writes text into them.
 */
#include "project/globalparameters.h"

QuaskoParameter* QuaskoGlobalParameters::Find(const std::string& name)
{
  auto it = m_Parameters.find(name);
  return it == m_Parameters.end() ? nullptr : &it->second;
}

const QuaskoParameter* QuaskoGlobalParameters::Find(const std::string& name) const
{
  auto it = m_Parameters.find(name);
  return it == m_Parameters.end() ? nullptr : &it->second;
}

bool QuaskoGlobalParameters::SetParameterText(const std::string& name, const std::string& text, bool changed)
{
  QuaskoParameter* parameter = Find(name);
  if (parameter == nullptr)
    return false;
  // Refused text returns before the changed flag is touched, so the flag moves only after a
  // successful read.
  if (!parameter->ReadText(text))
    return false;
  parameter->SetChanged(changed);
  return true;
}

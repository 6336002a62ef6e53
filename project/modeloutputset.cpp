#include "project/modeloutputset.h"

QuaskoModelOutputSet::QuaskoModelOutputSet(const std::vector<std::string>& names)
{
  for (const std::string& name : names)
    m_Values.emplace(name, 0.0);
}

double QuaskoModelOutputSet::GetValue(const std::string& name) const
{
  const auto it = m_Values.find(name);
  return it == m_Values.end() ? 0.0 : it->second;
}

void QuaskoModelOutputSet::SetValue(const std::string& name, double value)
{
  const auto it = m_Values.find(name);
  if (it == m_Values.end())
    return;
  m_Total = m_Total - it->second + value;
  it->second = value;
}

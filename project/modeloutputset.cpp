/*
 * Pairs a sorted, duplicate-free name list with a vector of values in the same order, so IndexOf
 * finds a name by binary search and its position serves both.
 */
#include "project/modeloutputset.h"

#include <algorithm>

QuaskoModelOutputSet::QuaskoModelOutputSet(const std::vector<std::string>& names)
{
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  // Only neighbouring duplicates are dropped, hence the sort first: b, a, b becomes a, b.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  m_Values.assign(sorted.size(), 0.0);
  m_Names = std::make_shared<const std::vector<std::string>>(std::move(sorted));
}

std::size_t QuaskoModelOutputSet::IndexOf(const std::string& name) const
{
  const auto it = std::lower_bound(m_Names->begin(), m_Names->end(), name);
  return it != m_Names->end() && *it == name ? static_cast<std::size_t>(it - m_Names->begin()) : kUntracked;
}

double QuaskoModelOutputSet::GetValue(const std::string& name) const
{
  const std::size_t index = IndexOf(name);
  return index == kUntracked ? 0.0 : m_Values[index];
}

void QuaskoModelOutputSet::SetValue(const std::string& name, double value)
{
  const std::size_t index = IndexOf(name);
  if (index == kUntracked)
    return;
  // Must run before the entry is overwritten: with a total of 10, changing 4 to 6 gives 10 - 4 + 6
  // = 12.
  m_Total = m_Total - m_Values[index] + value;
  m_Values[index] = value;
}

std::map<std::string, double> QuaskoModelOutputSet::GetValues() const
{
  std::map<std::string, double> values;
  for (std::size_t i = 0; i < m_Values.size(); ++i)
    values.emplace((*m_Names)[i], m_Values[i]);
  return values;
}

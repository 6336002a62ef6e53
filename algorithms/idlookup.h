#pragma once
// The position of an id in a list of ids (class ids of a weights table, zone
// ids of a value table). Where an id occurs more than once the last position
// wins. Lookups are a table index when the ids span a modest range, else a
// binary search.

#include <algorithm>
#include <utility>
#include <vector>

namespace quasko
{

class IdPositionLookup
{
public:
  template <class Id>
  explicit IdPositionLookup(const std::vector<Id>& ids)
  {
    if (ids.empty())
      return;
    const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
    const long long span = static_cast<long long>(*high) - static_cast<long long>(*low) + 1;
    if (span <= kMaxTableSize)
    {
      m_Minimum = static_cast<long long>(*low);
      m_Table.assign(static_cast<std::size_t>(span), -1);
      for (std::size_t i = 0; i < ids.size(); ++i)
        m_Table[static_cast<std::size_t>(static_cast<long long>(ids[i]) - m_Minimum)] = static_cast<int>(i);
      return;
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
      m_Sorted.emplace_back(static_cast<long long>(ids[i]), static_cast<int>(i));
    // Stable, so that the last of equal ids is the last of its run.
    std::stable_sort(m_Sorted.begin(), m_Sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  // The position of id, or -1 when it is not listed.
  int Find(long long id) const
  {
    if (!m_Table.empty())
    {
      const long long index = id - m_Minimum;
      if (index < 0 || index >= static_cast<long long>(m_Table.size()))
        return -1;
      return m_Table[static_cast<std::size_t>(index)];
    }
    auto after = std::upper_bound(m_Sorted.begin(), m_Sorted.end(), id,
                                  [](long long value, const auto& entry) { return value < entry.first; });
    if (after == m_Sorted.begin() || (after - 1)->first != id)
      return -1;
    return (after - 1)->second;
  }

private:
  static constexpr long long kMaxTableSize = 1 << 22;

  long long m_Minimum = 0;
  std::vector<int> m_Table;
  std::vector<std::pair<long long, int>> m_Sorted;
};

// An IdPositionLookup for ids that come in runs, as the cells of a raster
// along its rows mostly carry their neighbour's class or zone: an id is
// looked up only where it differs from the one before.
class CachedIdPositionLookup
{
public:
  template <class Id>
  explicit CachedIdPositionLookup(const std::vector<Id>& ids) : m_Lookup(ids)
  {
  }

  int Find(long long id)
  {
    if (!m_HasLast || id != m_LastId)
    {
      m_LastId = id;
      m_LastPosition = m_Lookup.Find(id);
      m_HasLast = true;
    }
    return m_LastPosition;
  }

private:
  IdPositionLookup m_Lookup;
  long long m_LastId = 0;
  int m_LastPosition = -1;
  bool m_HasLast = false;
};

} // namespace quasko

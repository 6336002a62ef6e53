#pragma once
// The totals of a run's output files over one region, over the whole study
// area, or over all regions together: one value per output file name that
// the set tracks, and the running sum of those values.
//
// The sets of one catalogue track the same names, so the names are shared
// between copies and each set holds only its values: the emission-loads
// table makes a set per source, substance and region.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QuaskoModelOutputSet
{
public:
  // Tracks exactly the given names, each starting at 0.
  explicit QuaskoModelOutputSet(const std::vector<std::string>& names);

  bool Contains(const std::string& name) const { return IndexOf(name) != kUntracked; }
  // 0 for a name the set does not track.
  double GetValue(const std::string& name) const;
  // For a tracked name the entry becomes value and the total follows; an
  // untracked name changes nothing.
  void SetValue(const std::string& name, double value);
  // The sum of all values.
  double GetTotal() const { return m_Total; }
  // By output file name.
  std::map<std::string, double> GetValues() const;

  // The position of a tracked name, the same in every copy of the set;
  // kUntracked for a name the set does not track.
  static constexpr std::size_t kUntracked = static_cast<std::size_t>(-1);
  std::size_t IndexOf(const std::string& name) const;
  // The value at a position IndexOf gave.
  double GetAt(std::size_t index) const { return m_Values[index]; }
  // Adds to the value at a position IndexOf gave, and to the total.
  void AddAt(std::size_t index, double value)
  {
    m_Values[index] += value;
    m_Total += value;
  }

private:
  std::shared_ptr<const std::vector<std::string>> m_Names; // sorted
  std::vector<double> m_Values;                            // by position in m_Names
  double m_Total = 0.0;
};

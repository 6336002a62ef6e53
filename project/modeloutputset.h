#pragma once
// The totals of a run's output files over one region, over the whole study
// area, or over all regions together: one value per output file name that
// the set tracks, and the running sum of those values.

#include <map>
#include <string>
#include <vector>

class QuaskoModelOutputSet
{
public:
  // Tracks exactly the given names, each starting at 0.
  explicit QuaskoModelOutputSet(const std::vector<std::string>& names);

  bool Contains(const std::string& name) const { return m_Values.count(name) != 0; }
  // 0 for a name the set does not track.
  double GetValue(const std::string& name) const;
  // For a tracked name the entry becomes value and the total follows; an
  // untracked name changes nothing.
  void SetValue(const std::string& name, double value);
  // The sum of all values.
  double GetTotal() const { return m_Total; }
  // By output file name.
  const std::map<std::string, double>& GetValues() const { return m_Values; }

private:
  std::map<std::string, double> m_Values;
  double m_Total = 0.0;
};

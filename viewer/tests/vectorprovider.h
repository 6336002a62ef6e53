#pragma once
// A legend's data for a test: the values given, in their order, never
// sampled. It counts how often its values were handed over.

#include "viewer/legenddataprovider.h"

#include <utility>
#include <vector>

class VectorProvider : public GvLegendDataProvider
{
public:
  explicit VectorProvider(std::vector<double> values) : m_Values(std::move(values)) {}
  int GetValueCount() const override { return static_cast<int>(m_Values.size()); }
  bool GetValues(std::vector<double>& values) const override
  {
    ++m_Reads;
    values = m_Values;
    return true;
  }
  bool GetSampledValues(std::vector<double>&, int, int) const override
  {
    ++m_Reads;
    return false;
  }
  int GetReads() const { return m_Reads; }

private:
  std::vector<double> m_Values;
  mutable int m_Reads = 0;
};

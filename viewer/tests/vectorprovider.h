#pragma once
// A legend's data for a test: the values given, in their order, never
// sampled.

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
    values = m_Values;
    return true;
  }
  bool GetSampledValues(std::vector<double>&, int, int) const override { return false; }

private:
  std::vector<double> m_Values;
};

#pragma once
// A legend's data for a test: the values given, in their order, never
// sampled. It counts how often its values were handed over.

#include "viewer/legenddataprovider.h"

#include <utility>
#include <vector>

class VectorProvider : public GvValuesDataProvider
{
public:
  explicit VectorProvider(std::vector<double> values) : GvValuesDataProvider(std::move(values)) {}
  bool GetValues(std::vector<double>& values) const override
  {
    ++m_Reads;
    return GvValuesDataProvider::GetValues(values);
  }
  bool GetSampledValues(std::vector<double>&, int, int) const override
  {
    ++m_Reads;
    return false;
  }
  int GetReads() const { return m_Reads; }

private:
  mutable int m_Reads = 0;
};

/*
 * Looks up and stores a sample point's emissions, keyed by the substance's address, so equal
 * substances at different addresses stay separate.
 */
#include "project/samplepoint.h"

bool QuaskoSamplePoint::GetPointEmission(const QuaskoSubstance* substance, QuaskoPointEmission& out) const
{
  auto it = m_Emissions.find(substance);
  if (it == m_Emissions.end())
    return false;
  out = it->second;
  return true;
}

void QuaskoSamplePoint::SetPointEmission(const QuaskoPointEmission& record, const QuaskoSubstance* substance)
{
  m_Emissions[substance] = record;
}

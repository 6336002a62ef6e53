/*
 * Keeps a diffuse source's pathway shares balanced and its per-substance records up to date. The
 * single-field setters all pass through EditRecord, which creates a missing record or marks an
 * existing one modified. Records are keyed by substance pointer, so a substance must be forgotten
 * here before it is freed.
 */
#include "project/diffusesource.h"

#include <algorithm>
#include <cmath>

QuaskoDiffuseSource::QuaskoDiffuseSource(const std::string& name) : QuaskoNode(name) {}

void QuaskoDiffuseSource::SetDimension(int dimension)
{
  // A change drops the link, so set the dimension before the variable.
  if (dimension != m_Dimension)
    SetVariable(nullptr);
  m_Dimension = dimension;
}

void QuaskoDiffuseSource::SetShare(int index, double value)
{
  // NaN would pass through the clamp and spoil the sum and every share adjusted from it.
  if (index < 0 || index > 3 || std::isnan(value))
    return;
  m_Shares[index] = std::clamp(value, 0.0, 100.0);
  double sum = 0.0;
  for (double share : m_Shares)
    sum += share;
  // What the other shares must absorb, negative when the sum is too high. From 30, 0, 50, 20,
  // setting share 0 to 60 gives -30: share 3 falls to 0 and takes 20, share 2 falls to 40 and
  // takes the last 10, leaving 60, 0, 40, 0.
  double rest = 100.0 - sum;
  for (int other = 3; other >= 0 && rest != 0.0; --other)
  {
    if (other == index)
      continue;
    const double old = m_Shares[other];
    const double now = std::clamp(old + rest, 0.0, 100.0);
    m_Shares[other] = now;
    rest -= now - old;
  }
}

void QuaskoDiffuseSource::SetShares(double water, double surface, double drain, double rest)
{
  m_Shares = {water, surface, drain, rest};
}

bool QuaskoDiffuseSource::GetEmissionParameters(const QuaskoSubstance* substance, QuaskoEmissionParameters& out) const
{
  auto it = m_Parameters.find(substance);
  if (it == m_Parameters.end())
    return false;
  out = it->second;
  return true;
}

void QuaskoDiffuseSource::SetEmissionParameters(const QuaskoEmissionParameters& record,
                                                const QuaskoSubstance* substance)
{
  // An existing entry is left untouched by emplace, which then only returns its position.
  auto inserted = m_Parameters.emplace(substance, record);
  if (inserted.second)
    return;
  inserted.first->second = record;
  // Must follow the assignment, which overwrites the flag with the given record's own.
  inserted.first->second.SetModified(true);
}

void QuaskoDiffuseSource::EditRecord(const QuaskoSubstance* substance,
                                     const std::function<void(QuaskoEmissionParameters&)>& edit)
{
  auto it = m_Parameters.find(substance);
  if (it == m_Parameters.end())
  {
    // A new record keeps cleared flags: it is written because it was never
    // stored, not because it was edited.
    QuaskoEmissionParameters record;
    edit(record);
    m_Parameters.emplace(substance, record);
    return;
  }
  edit(it->second);
  it->second.SetModified(true);
}

void QuaskoDiffuseSource::SetEmissionFactor(const QuaskoEmissionFactor& factor, const QuaskoSubstance* substance)
{
  EditRecord(substance, [&](QuaskoEmissionParameters& record) { record.SetFactors(factor); });
}

void QuaskoDiffuseSource::SetEfficiencyIWWT(const QuaskoSubstance* substance, double value)
{
  EditRecord(substance, [&](QuaskoEmissionParameters& record) { record.SetEfficiencyIWWT(value); });
}

void QuaskoDiffuseSource::SetRainSensitivity(const QuaskoSubstance* substance, double value)
{
  EditRecord(substance, [&](QuaskoEmissionParameters& record) { record.SetRainSensitivity(value); });
}

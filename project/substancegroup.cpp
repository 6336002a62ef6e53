/*
 * Owns a group's substances and keeps each one's link to its group in step when it is added.
 */
#include "project/substancegroup.h"

#include "project/substance.h"

QuaskoSubstanceGroup::QuaskoSubstanceGroup(const std::string& name) : QuaskoDBObject(name) {}

QuaskoSubstanceGroup::~QuaskoSubstanceGroup()
{
  ClearSubstances();
}

QuaskoSubstance* QuaskoSubstanceGroup::AddSubstance(std::unique_ptr<QuaskoSubstance> substance)
{
  if (substance == nullptr)
    return nullptr;
  // Must come before the move, which leaves the local pointer null.
  substance->SetGroup(this);
  m_Substances.push_back(std::move(substance));
  return m_Substances.back().get();
}

void QuaskoSubstanceGroup::RemoveSubstance(QuaskoSubstance* substance)
{
  DetachSubstance(substance);
}

std::unique_ptr<QuaskoSubstance> QuaskoSubstanceGroup::DetachSubstance(QuaskoSubstance* substance)
{
  return DetachOwned(m_Substances, substance);
}

void QuaskoSubstanceGroup::ClearSubstances()
{
  // The list is already empty when the substances are destroyed with this local.
  std::vector<std::unique_ptr<QuaskoSubstance>> substances;
  substances.swap(m_Substances);
}

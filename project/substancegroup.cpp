#include "project/substancegroup.h"

#include <algorithm>

#include "project/substance.h"

QuaskoSubstanceGroup::~QuaskoSubstanceGroup() { ClearSubstances(); }

void QuaskoSubstanceGroup::AddSubstance(QuaskoSubstance* substance) {
  if (substance == nullptr) return;
  substance->SetGroup(this);
  m_Substances.push_back(substance);
}

void QuaskoSubstanceGroup::RemoveSubstance(QuaskoSubstance* substance) {
  if (substance == nullptr) return;
  const bool held = std::find(m_Substances.begin(), m_Substances.end(), substance) != m_Substances.end();
  DetachSubstance(substance);
  // Only a substance of this group is ours to delete.
  if (held) delete substance;
}

void QuaskoSubstanceGroup::DetachSubstance(QuaskoSubstance* substance) {
  m_Substances.erase(std::remove(m_Substances.begin(), m_Substances.end(), substance), m_Substances.end());
}

void QuaskoSubstanceGroup::ClearSubstances() {
  std::vector<QuaskoSubstance*> substances;
  substances.swap(m_Substances);
  for (QuaskoSubstance* substance : substances) delete substance;
}

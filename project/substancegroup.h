#pragma once
// A substance group (one SUBSTANCEGROUP row). The group owns its substances,
// in insertion order; destroying it destroys them.

#include <memory>
#include <vector>

#include "project/dbobject.h"
#include "project/pointerview.h"

class QuaskoSubstance;

class QuaskoSubstanceGroup : public QuaskoDBObject
{
public:
  explicit QuaskoSubstanceGroup(const std::string& name = std::string());
  ~QuaskoSubstanceGroup() override;
  QuaskoSubstanceGroup(const QuaskoSubstanceGroup&) = delete;
  QuaskoSubstanceGroup& operator=(const QuaskoSubstanceGroup&) = delete;

  using SubstanceList = QuaskoPointerView<QuaskoSubstance>;

  // The substances in order; the group keeps them.
  SubstanceList GetSubstances() const { return SubstanceList(m_Substances); }

  // Appends the substance and sets its group link; answers it (null for null).
  QuaskoSubstance* AddSubstance(std::unique_ptr<QuaskoSubstance> substance);
  // Takes the substance out of the list and deletes it; nothing happens
  // (and nothing is deleted) when the group does not hold it.
  void RemoveSubstance(QuaskoSubstance* substance);
  // Takes the substance out of the list and hands it to the caller; null
  // when the group does not hold it.
  std::unique_ptr<QuaskoSubstance> DetachSubstance(QuaskoSubstance* substance);
  // Deletes all substances and empties the list.
  void ClearSubstances();

  int GetId() const { return m_Id; }
  void SetId(int id) { m_Id = id; }

  // Column SUM: whether the result views sum the group.
  bool IsSum() const { return m_Sum; }
  void SetSum(bool sum) { m_Sum = sum; }

private:
  std::vector<std::unique_ptr<QuaskoSubstance>> m_Substances;
  int m_Id = 0;
  bool m_Sum = false;
};

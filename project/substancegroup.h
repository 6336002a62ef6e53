#pragma once
// A substance group (one SUBSTANCEGROUP row). The group owns its substances,
// in insertion order; destroying it destroys them.

#include <vector>

#include "project/dbobject.h"

class QuaskoSubstance;

class QuaskoSubstanceGroup : public QuaskoDBObject {
 public:
  explicit QuaskoSubstanceGroup(const std::string& name = std::string()) : QuaskoDBObject(name) {}
  ~QuaskoSubstanceGroup() override;
  QuaskoSubstanceGroup(const QuaskoSubstanceGroup&) = delete;
  QuaskoSubstanceGroup& operator=(const QuaskoSubstanceGroup&) = delete;

  const std::vector<QuaskoSubstance*>& GetSubstances() const { return m_Substances; }

  // Appends the substance, takes ownership and sets its group link.
  void AddSubstance(QuaskoSubstance* substance);
  // Removes every occurrence of the substance and deletes it.
  void RemoveSubstance(QuaskoSubstance* substance);
  // Removes every occurrence without deleting; the caller takes ownership.
  void DetachSubstance(QuaskoSubstance* substance);
  // Deletes all substances and empties the list.
  void ClearSubstances();

  int GetId() const { return m_Id; }
  void SetId(int id) { m_Id = id; }

  // Column SUM: whether the result views sum the group.
  bool IsSum() const { return m_Sum; }
  void SetSum(bool sum) { m_Sum = sum; }

 private:
  std::vector<QuaskoSubstance*> m_Substances;
  int m_Id = 0;
  bool m_Sum = false;
};

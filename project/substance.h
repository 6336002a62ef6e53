#pragma once
// A substance (one SUBSTANCE row). The object's name is the symbol; the mark
// is the in-use flag that the substances view shows.

#include <string>

#include "project/dbobject.h"

class QuaskoSubstanceGroup;

class QuaskoSubstance : public QuaskoDBObject
{
public:
  // Both constructors give the unit "g", whatever unit the caller has in hand;
  // callers that know the unit set it afterwards.
  QuaskoSubstance();
  QuaskoSubstance(const std::string& symbol, const std::string& longName, const std::string& casNumber);
  QuaskoSubstance(const QuaskoSubstance&) = delete;
  QuaskoSubstance& operator=(const QuaskoSubstance&) = delete;

  const std::string& GetSymbol() const { return GetName(); }
  void SetSymbol(const std::string& symbol) { SetName(symbol); }
  // The symbol exactly as the user typed it in the substances grid, leading
  // and trailing blanks included (a load trims them).
  void SetSymbolAsTyped(const std::string& symbol) { SetNameAsTyped(symbol); }

  const std::string& GetLongName() const { return m_LongName; }
  // Stored trimmed.
  void SetLongName(const std::string& name) { m_LongName = TrimName(name); }

  // A symbol of the unit table.
  const std::string& GetUnit() const { return m_Unit; }
  void SetUnit(const std::string& unit) { m_Unit = unit; }

  const std::string& GetCasNumber() const { return m_CasNumber; }
  void SetCasNumber(const std::string& cas) { m_CasNumber = cas; }

  // Priority substance of the water framework directive (WFD_PS).
  bool IsWfdPriority() const { return m_WfdPriority; }
  void SetWfdPriority(bool on) { m_WfdPriority = on; }
  // Priority hazardous substance (WFD_PHS).
  bool IsWfdPriorityHazardous() const { return m_WfdPriorityHazardous; }
  void SetWfdPriorityHazardous(bool on) { m_WfdPriorityHazardous = on; }
  // Reported under EPRTR.
  bool IsEprtr() const { return m_Eprtr; }
  void SetEprtr(bool on) { m_Eprtr = on; }

  // The owning group; set by QuaskoSubstanceGroup::AddSubstance.
  QuaskoSubstanceGroup* GetGroup() const { return m_Group; }
  void SetGroup(QuaskoSubstanceGroup* group) { m_Group = group; }

  int GetId() const { return m_Id; }
  void SetId(int id) { m_Id = id; }

  // The number by which outside tables name the substance; 0 when none.
  int GetExternalId() const { return m_ExternalId; }
  void SetExternalId(int id) { m_ExternalId = id; }

  bool IsInUse() const { return GetMark() != 0; }
  void SetInUse(bool used) { SetMark(used ? 1 : 0); }

private:
  std::string m_LongName;
  std::string m_Unit = "g";
  std::string m_CasNumber;
  bool m_WfdPriority = false;
  bool m_WfdPriorityHazardous = false;
  bool m_Eprtr = false;
  QuaskoSubstanceGroup* m_Group = nullptr;
  int m_Id = 0;
  int m_ExternalId = 0;
};

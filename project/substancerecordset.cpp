/*
 * Moves one SUBSTANCE row between its columns and a substance. DoFieldExchange ties each column to
 * a member, CopyTo carries the members into a substance after a fetch, and CopyFrom fills them
 * before a write.
 */
#include "project/substancerecordset.h"

#include "project/substancegroup.h"

void CSubstanceRecordset::DoFieldExchange(QuaskoFieldExchange& fx)
{
  using Role = QuaskoColumnRole;
  fx.Long("ID", m_ID, Role::Key);
  fx.Long("VERSION", m_VERSION, Role::Version);
  fx.Byte("REMOVED", m_REMOVED, Role::Removed);
  fx.Long("GROUP", m_GROUP);
  fx.Text("SYMBOL", m_SYMBOL);
  fx.Text("NAME", m_NAME);
  fx.Text("UNIT", m_UNIT);
  fx.Long("EXTERNAL_ID", m_EXTERNAL_ID);
  fx.Text("CAS_NR", m_CAS_NR);
  fx.Byte("WFD_PS", m_WFD_PS);
  fx.Byte("WFD_PHS", m_WFD_PHS);
  fx.Byte("EPRTR", m_EPRTR);
}

void CSubstanceRecordset::CopyTo(QuaskoSubstance& substance) const
{
  substance.SetId(m_ID);
  substance.SetSymbol(m_SYMBOL);
  substance.SetLongName(m_NAME);
  substance.SetUnit(m_UNIT);
  // NULL and 0 become the same here; CopyFrom then sets a plain 0, so a NULL does not survive a
  // load and a store.
  substance.SetExternalId(m_EXTERNAL_ID.value_or(0));
  substance.SetCasNumber(m_CAS_NR);
  substance.SetWfdPriority(m_WFD_PS == 1);
  substance.SetWfdPriorityHazardous(m_WFD_PHS == 1);
  substance.SetEprtr(m_EPRTR == 1);
  MarkRead(substance);
}

void CSubstanceRecordset::CopyFrom(const QuaskoSubstance& substance)
{
  m_ID = substance.GetId();
  // Takes the id the group has at this moment, so the group needs its final id before its
  // substances are written.
  m_GROUP = substance.GetGroup() ? substance.GetGroup()->GetId() : 0;
  m_SYMBOL = substance.GetSymbol();
  m_NAME = substance.GetLongName();
  m_UNIT = substance.GetUnit();
  m_EXTERNAL_ID = substance.GetExternalId();
  m_CAS_NR = substance.GetCasNumber();
  m_WFD_PS = substance.IsWfdPriority() ? 1 : 0;
  m_WFD_PHS = substance.IsWfdPriorityHazardous() ? 1 : 0;
  m_EPRTR = substance.IsEprtr() ? 1 : 0;
}

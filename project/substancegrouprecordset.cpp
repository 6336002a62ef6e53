/*
 * Ties the SUBSTANCEGROUP columns to members and copies those members to and from a group.
 */
#include "project/substancegrouprecordset.h"

void CSubstanceGroupRecordset::DoFieldExchange(QuaskoFieldExchange& fx)
{
  using Role = QuaskoColumnRole;
  fx.Long("ID", m_ID, Role::Key);
  fx.Long("VERSION", m_VERSION, Role::Version);
  fx.Byte("REMOVED", m_REMOVED, Role::Removed);
  fx.Text("NAME", m_NAME);
  fx.Byte("SUM", m_SUM);
}

void CSubstanceGroupRecordset::CopyTo(QuaskoSubstanceGroup& group) const
{
  group.SetId(m_ID);
  group.SetName(m_NAME);
  // Only 1 counts as set: a stored 2 loads as false and would be written back as 0.
  group.SetSum(m_SUM == 1);
  MarkRead(group);
}

void CSubstanceGroupRecordset::CopyFrom(const QuaskoSubstanceGroup& group)
{
  m_ID = group.GetId();
  m_NAME = group.GetName();
  m_SUM = group.IsSum() ? 1 : 0;
}

/*
 * Carries sector rows between the bound columns and the sector objects. CopyTo takes the parent id
 * from the row, but CopyFrom takes it from the parent link, so a sector linked elsewhere is
 * written with its new parent.
 */
#include "project/sectorrecordset.h"

void CSectorRecordset::DoFieldExchange(QuaskoFieldExchange& fx)
{
  using Role = QuaskoColumnRole;
  fx.Long("ID", m_ID, Role::Key);
  fx.Long("VERSION", m_VERSION, Role::Version);
  fx.Byte("REMOVED", m_REMOVED, Role::Removed);
  fx.Long("PARENT_ID", m_PARENT_ID);
  fx.Text("NAME", m_NAME);
  fx.Long("LEVEL", m_LEVEL);
}

void CSectorRecordset::CopyTo(QuaskoSector& sector) const
{
  sector.SetId(m_ID);
  sector.SetName(m_NAME);
  sector.SetParentId(m_PARENT_ID);
  MarkRead(sector);
}

void CSectorRecordset::CopyFrom(const QuaskoSector& sector)
{
  m_ID = sector.GetId();
  m_PARENT_ID = sector.GetParent() ? sector.GetParent()->GetId() : 0;
  m_NAME = sector.GetName();
  m_LEVEL = sector.GetLevel();
}

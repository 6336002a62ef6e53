/*
 * Carries a point source between its table row and the object through the member fields that the
 * field exchange names.
 */
#include "project/pointsourcerecordset.h"

#include "project/sector.h"

void CPointSourceRecordset::DoFieldExchange(QuaskoFieldExchange& fx)
{
  using Role = QuaskoColumnRole;
  fx.Long("ID", m_ID, Role::Key);
  fx.Long("VERSION", m_VERSION, Role::Version);
  fx.Byte("REMOVED", m_REMOVED, Role::Removed);
  fx.Long("SECTOR_ID", m_SECTOR_ID);
  fx.Text("NAME", m_NAME);
}

void CPointSourceRecordset::CopyTo(QuaskoPointSource& source) const
{
  source.SetId(m_ID);
  source.SetName(m_NAME);
  MarkRead(source);
}

// VERSION and REMOVED keep their values here; the object supplies just the id, sector and name.
void CPointSourceRecordset::CopyFrom(const QuaskoPointSource& source)
{
  m_ID = source.GetId();
  m_SECTOR_ID = source.GetParent() ? source.GetParent()->GetId() : 0;
  m_NAME = source.GetName();
}

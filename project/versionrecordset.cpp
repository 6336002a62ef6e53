/*
 * Carries a version between its VERSION row and the QuaskoVersion object, with the record's
 * members as the buffer: CopyTo hands them to the object after a fetch, CopyFrom fills them before
 * a row is written.
 */
#include "project/versionrecordset.h"

#include "project/version.h"

void CVersionRecordset::DoFieldExchange(QuaskoFieldExchange& fx)
{
  using Role = QuaskoColumnRole;
  fx.Long("ID", m_ID, Role::Key);
  fx.Long("PARENT_ID", m_PARENT_ID);
  fx.Text("NAME", m_NAME);
  fx.Date("CREATE_DATE", m_CREATE_DATE);
  fx.Byte("LOCKED", m_LOCKED);
  fx.Text("PURPOSE", m_PURPOSE);
  fx.Text("DOCUMENTATION", m_DOCUMENTATION);
}

void CVersionRecordset::CopyTo(QuaskoVersion& version) const
{
  version.SetId(m_ID);
  version.SetName(m_NAME);
  version.SetPurpose(TrimName(m_PURPOSE));
  version.SetDocumentation(m_DOCUMENTATION);
  // Every value other than 1, such as 2, reads as unlocked.
  version.SetLocked(m_LOCKED == 1);
  QuaskoTimestamp date;
  date.year = m_CREATE_DATE.year;
  date.month = m_CREATE_DATE.month;
  date.day = m_CREATE_DATE.day;
  date.hour = m_CREATE_DATE.hour;
  date.minute = m_CREATE_DATE.minute;
  date.second = m_CREATE_DATE.second;
  version.SetCreateDate(date);
}

void CVersionRecordset::CopyFrom(const QuaskoVersion& version)
{
  m_ID = version.GetId();
  m_PARENT_ID = version.GetParent() ? version.GetParent()->GetId() : 0;
  m_NAME = version.GetName();
  m_PURPOSE = version.GetPurpose();
  m_DOCUMENTATION = version.GetDocumentation();
  m_LOCKED = version.IsLocked() ? 1 : 0;
  const QuaskoTimestamp& date = version.GetCreateDate();
  // CopyTo hands on six of the seven timestamp fields, so the last one is written back as 0.
  m_CREATE_DATE = odbc::Timestamp{date.year, date.month, date.day, date.hour, date.minute, date.second, 0};
}

bool CVersionRecordset::UpdateRow(QuaskoVersion* version)
{
  if (!version)
    return false;
  CopyFrom(*version);
  return UpdateRowOf(0, false, version->GetName());
}

int CVersionRecordset::InsertRow(QuaskoVersion* version)
{
  if (!version)
    return -1;
  CopyFrom(*version);
  if (!InsertRowOf(0, false))
    return -1;
  // Set only after the row went in: a version whose insert failed stays unstored, and the next
  // store tries the insert again.
  version->SetStored(true);
  return version->GetId();
}

/*
 * Exchanges the columns of a point emission's row with the members, and copies between those
 * members and the emission object. Reading fills the object and then marks it as read.
 */
#include "project/pointemissionsrecordset.h"

#include "project/samplepoint.h"

void CPointEmissionsRecordset::DoFieldExchange(QuaskoFieldExchange& fx)
{
  using Role = QuaskoColumnRole;
  fx.Long("SAMPLEPOINT_ID", m_SAMPLEPOINT_ID, Role::Key);
  fx.Long("SUBSTANCE_ID", m_SUBSTANCE_ID, Role::Key);
  fx.Long("VERSION", m_VERSION, Role::Version);
  fx.Byte("REMOVED", m_REMOVED, Role::Removed);
  fx.Double("MEASUREMENT", m_MEASUREMENT);
  fx.Long("EXCEEDS_EPRTR", m_EXCEEDS_EPRTR);
  fx.Text("REPORTER", m_REPORTER);
}

void CPointEmissionsRecordset::CopyTo(QuaskoPointEmission& emission) const
{
  emission.SetMeasurement(m_MEASUREMENT);
  // A stored 2 reads as true and is written back as 1 by CopyFrom.
  emission.SetExceedsEprtr(m_EXCEEDS_EPRTR != 0);
  emission.SetReporter(m_REPORTER);
  MarkRead(emission);
}

// Leaves m_VERSION and m_REMOVED untouched; they are not part of the record's content.
void CPointEmissionsRecordset::CopyFrom(const QuaskoPointEmission& record, int samplePointId, int substanceId)
{
  m_SAMPLEPOINT_ID = samplePointId;
  m_SUBSTANCE_ID = substanceId;
  m_MEASUREMENT = record.GetMeasurement();
  m_EXCEEDS_EPRTR = record.ExceedsEprtr() ? 1 : 0;
  m_REPORTER = record.GetReporter();
}

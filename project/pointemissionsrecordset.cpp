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
  emission.SetExceedsEprtr(m_EXCEEDS_EPRTR != 0);
  emission.SetReporter(m_REPORTER);
  MarkRead(emission);
}

void CPointEmissionsRecordset::CopyFrom(const QuaskoPointEmission& emission, int samplePointId, int substanceId)
{
  m_SAMPLEPOINT_ID = samplePointId;
  m_SUBSTANCE_ID = substanceId;
  m_MEASUREMENT = emission.GetMeasurement();
  m_EXCEEDS_EPRTR = emission.ExceedsEprtr() ? 1 : 0;
  m_REPORTER = emission.GetReporter();
}

bool CPointEmissionsRecordset::UpdateRow(QuaskoPointEmission* emission, int samplePointId, int substanceId,
                                         bool removal)
{
  if (!emission)
    return false;
  CopyFrom(*emission, samplePointId, substanceId);
  return UpdateObjectRow(*emission, removal, "point emission");
}

bool CPointEmissionsRecordset::InsertRow(QuaskoPointEmission* emission, int samplePointId, int substanceId,
                                         int version, bool removal)
{
  if (!emission)
    return false;
  CopyFrom(*emission, samplePointId, substanceId);
  return InsertObjectRow(*emission, version, removal);
}

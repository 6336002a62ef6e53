#pragma once
// The SAMPLEPOINTxSUBSTANCE table: the measured emission of one substance at
// one sample point, keyed by both ids.

#include <string>

#include "project/recordset.h"

class QuaskoPointEmission;

class CPointEmissionsRecordset : public QuaskoLinkRecordset<QuaskoPointEmission>
{
public:
  explicit CPointEmissionsRecordset(odbc::Connection& connection) : QuaskoLinkRecordset(connection) {}

  std::string GetTableName() const override { return "SAMPLEPOINTxSUBSTANCE"; }

  // Measurement, exceedance (true when not 0) and reporter (as stored);
  // stored, with the row's VERSION. The two ids stay in the members.
  void CopyTo(QuaskoPointEmission& emission) const;
  // The ids come from the owning sample point and the substance that keys
  // the record; EXCEEDS_EPRTR is written 0 or 1.
  void CopyFrom(const QuaskoPointEmission& record, int samplePointId, int substanceId) override;

  int32_t m_SAMPLEPOINT_ID = 0;
  int32_t m_SUBSTANCE_ID = 0;
  double m_MEASUREMENT = 0.0;
  int32_t m_EXCEEDS_EPRTR = 0;
  std::string m_REPORTER;

protected:
  std::string RecordName() const override { return "point emission"; }
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};

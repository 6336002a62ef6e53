#pragma once
// The SAMPLEPOINT table.

#include <string>

#include "project/recordset.h"
#include "project/samplepoint.h"

class CSamplePointRecordset : public QuaskoObjectRecordset<QuaskoSamplePoint>
{
public:
  explicit CSamplePointRecordset(odbc::Connection& connection) : QuaskoObjectRecordset(connection) {}

  std::string GetTableName() const override { return "SAMPLEPOINT"; }

  // Id, number, location, facility (as stored), outlet, discharge type and
  // the EPRTR flag (true when not 0); stored, with the row's VERSION.
  // PARENT_ID stays in the member for the loader, which adds the point to
  // that point source.
  void CopyTo(QuaskoSamplePoint& point) const;
  // PARENT_ID from the owning point source (0 without one); IS_EPRTR 0 or 1.
  void CopyFrom(const QuaskoSamplePoint& point) override;
  std::string ObjectName(const QuaskoSamplePoint& point) const override;

  static bool QueryMaxId(int& lastId, odbc::Connection& connection)
  {
    return QuaskoRecordset::QueryMaxId(connection, "SAMPLEPOINT", lastId);
  }

  int32_t m_ID = 0;
  int32_t m_PARENT_ID = 0;
  int32_t m_NUMBER = 0;
  int32_t m_X = 0;
  int32_t m_Y = 0;
  std::string m_FACILITY;
  int32_t m_X_OUT = 0;
  int32_t m_Y_OUT = 0;
  int32_t m_DISCHARGETYPE = 0;
  int32_t m_IS_EPRTR = 0;

protected:
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};

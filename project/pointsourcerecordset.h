#pragma once
// The POINTSOURCE table. DOCUMENTATION is not used.

#include <string>

#include "project/pointsource.h"
#include "project/recordset.h"

class CPointSourceRecordset : public QuaskoObjectRecordset<QuaskoPointSource>
{
public:
  explicit CPointSourceRecordset(odbc::Connection& connection) : QuaskoObjectRecordset(connection) {}

  std::string GetTableName() const override { return "POINTSOURCE"; }

  // Id and name (trimmed); stored, with the row's VERSION. SECTOR_ID stays
  // in the member for the loader.
  void CopyTo(QuaskoPointSource& source) const;
  // SECTOR_ID from the parent, 0 without one.
  void CopyFrom(const QuaskoPointSource& source) override;
  std::string ObjectName(const QuaskoPointSource& source) const override { return source.GetName(); }

  static bool QueryMaxId(int& lastId, odbc::Connection& connection)
  {
    return QuaskoRecordset::QueryMaxId(connection, "POINTSOURCE", lastId);
  }

  int32_t m_ID = 0;
  int32_t m_SECTOR_ID = 0;
  std::string m_NAME;

protected:
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};

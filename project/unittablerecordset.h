#pragma once
// The UNIT_TABLE table: read only, not versioned.

#include <string>

#include "project/recordset.h"

class QuaskoUnit;

class CUnitTableRecordset : public QuaskoRecordset
{
public:
  explicit CUnitTableRecordset(odbc::Connection& connection) : QuaskoRecordset(connection) {}

  std::string GetTableName() const override { return "UNIT_TABLE"; }

  // Copies the current row into the unit: id, symbol and name trimmed,
  // value.
  void CopyTo(QuaskoUnit& unit) const;

  int32_t m_ID = 0;
  std::string m_SYMBOL;
  std::string m_NAME;
  double m_VALUE = 1.0;

protected:
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};

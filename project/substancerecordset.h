#pragma once
// The SUBSTANCE table.

#include <optional>
#include <string>

#include "project/recordset.h"
#include "project/substance.h"

class CSubstanceRecordset : public QuaskoObjectRecordset<QuaskoSubstance>
{
public:
  explicit CSubstanceRecordset(odbc::Connection& connection) : QuaskoObjectRecordset(connection) {}

  std::string GetTableName() const override { return "SUBSTANCE"; }

  // Id, symbol, long name (trimmed), unit and CAS number as stored, external
  // id (0 for NULL), the three list flags when 1; stored, with the row's
  // VERSION. GROUP is left in m_GROUP for the loader, which puts the
  // substance into that group.
  void CopyTo(QuaskoSubstance& substance) const;
  // GROUP is the owning group's id, 0 without one.
  void CopyFrom(const QuaskoSubstance& substance) override;
  std::string ObjectName(const QuaskoSubstance& substance) const override { return substance.GetSymbol(); }

  static bool QueryMaxId(int& lastId, odbc::Connection& connection)
  {
    return QuaskoRecordset::QueryMaxId(connection, "SUBSTANCE", lastId);
  }

  int32_t m_ID = 0;
  int32_t m_GROUP = 0;
  std::string m_SYMBOL;
  std::string m_NAME;
  std::string m_UNIT;
  std::optional<int32_t> m_EXTERNAL_ID;
  std::string m_CAS_NR;
  uint8_t m_WFD_PS = 0;
  uint8_t m_WFD_PHS = 0;
  uint8_t m_EPRTR = 0;

protected:
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};

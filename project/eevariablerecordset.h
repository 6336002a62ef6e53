#pragma once
// The EEV table (emission explanatory variables). DOCUMENTATION is not used.

#include <string>

#include "project/eevariable.h"
#include "project/recordset.h"

class CEEVariableRecordset : public QuaskoObjectRecordset<QuaskoEEVariable>
{
public:
  explicit CEEVariableRecordset(odbc::Connection& connection) : QuaskoObjectRecordset(connection) {}

  std::string GetTableName() const override { return "EEV"; }

  // Id, name and unit (trimmed), dimension; a non-empty ALGORITHM creates
  // the algorithm by its display name, and the variable takes the
  // algorithm's own name; a name that creates none leaves the variable
  // without algorithm and with an empty algorithm text. Stored, with the
  // row's VERSION.
  void CopyTo(QuaskoEEVariable& variable) const;
  // ALGORITHM is the variable's algorithm text.
  void CopyFrom(const QuaskoEEVariable& variable) override;
  std::string ObjectName(const QuaskoEEVariable& variable) const override { return variable.GetName(); }

  static bool QueryMaxId(int& lastId, odbc::Connection& connection)
  {
    return QuaskoRecordset::QueryMaxId(connection, "EEV", lastId);
  }

  int32_t m_ID = 0;
  std::string m_NAME;
  int32_t m_DIMENSION = 0;
  std::string m_UNIT;
  std::string m_ALGORITHM;

protected:
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};

#pragma once
// The GLOBAL_PARAMETERS table: one value per parameter name.

#include <string>

#include "project/recordset.h"

class QuaskoParameter;

class CGlobalParametersRecordset : public QuaskoRecordset
{
public:
  explicit CGlobalParametersRecordset(odbc::Connection& connection) : QuaskoRecordset(connection) {}

  std::string GetTableName() const override { return "GLOBAL_PARAMETERS"; }

  // VALUE_STR through the parameter's streamer (a parameter without one
  // keeps its value); the parameter then carries the row's VERSION, is
  // stored and not changed. The name stays in m_PARAMETER.
  void CopyTo(QuaskoParameter& parameter) const;
  // VALUE_STR is what the streamer writes (empty without one).
  void CopyFrom(const QuaskoParameter& parameter, const std::string& name);

  // The row writers, keyed by the parameter's name. After a write the
  // parameter is no longer changed; an insert also marks it stored with the
  // version. A missing row is reported unless warnWhenMissing is false (a
  // writer that inserts next).
  bool UpdateRow(QuaskoParameter* parameter, const std::string& name, bool removal, bool warnWhenMissing = true);
  bool InsertRow(QuaskoParameter* parameter, const std::string& name, int version, bool removal);

  std::string m_PARAMETER;
  std::string m_VALUE_STR;

protected:
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};

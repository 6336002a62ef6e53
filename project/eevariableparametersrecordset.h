#pragma once
// The EEV_PARAMETERS table: the parameters of an explanatory variable's
// algorithm, keyed by the variable's id, the algorithm text and the name.

#include <string>

#include "project/recordset.h"

class QuaskoEEVariable;
class QuaskoParameter;

class CEEVariableParametersRecordset : public QuaskoRecordset
{
public:
  explicit CEEVariableParametersRecordset(odbc::Connection& connection) : QuaskoRecordset(connection) {}

  std::string GetTableName() const override { return "EEV_PARAMETERS"; }

  // Opens the rows of the variable's id and present algorithm text that the
  // current version sees (the read rule, keyed by PARAMETER).
  void OpenCurrentVersionOf(const QuaskoEEVariable& variable, const QuaskoSqlFilter& versionFilter);

  // As the global parameters: VALUE_STR through the streamer, then the row's
  // VERSION, stored, not changed.
  void CopyTo(QuaskoParameter& parameter) const;
  void CopyFrom(const QuaskoParameter& parameter, const QuaskoEEVariable& variable, const std::string& name);

  // Keyed by the variable's id, its present algorithm text and the name.
  // A missing row is reported unless warnWhenMissing is false: the store
  // tries an update first and inserts when there is no row.
  bool UpdateRow(QuaskoParameter* parameter, const QuaskoEEVariable& variable, const std::string& name, bool removal,
                 bool warnWhenMissing = true);
  bool InsertRow(QuaskoParameter* parameter, const QuaskoEEVariable& variable, const std::string& name, int version,
                 bool removal);

  int32_t m_EEV_ID = 0;
  std::string m_ALGORITHM;
  std::string m_PARAMETER;
  std::string m_VALUE_STR;

protected:
  void DoFieldExchange(QuaskoFieldExchange& fx) override;
};

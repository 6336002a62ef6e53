// The two parameter tables share how a parameter is read and written.

#include "algorithms/quaskoparameter.h"
#include "framework/base/errorreporting.h"
#include "platform/messageservice.h"
#include "project/eevariable.h"
#include "project/eevariableparametersrecordset.h"
#include "project/globalparametersrecordset.h"

namespace
{

// A row whose text the parameter refuses (no number for a number) is
// reported naming the table, the parameter and the version; the parameter
// keeps its value, and its row stays its row.
void ReadParameter(QuaskoParameter& parameter, const std::string& text, int version, const std::string& table,
                   const std::string& name)
{
  if (!parameter.ReadText(text))
    ArdentaLib::ShowMessage("The value '" + text + "' of the parameter '" + name + "' in the table " + table +
                              " (version " + std::to_string(version) +
                              ") is not a finite number; the parameter keeps its value " + parameter.WriteText() + ".",
                            ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
  // The marks are set after a refused text too, so a later UpdateRow passes the version of the row
  // read here to UpdateRowOf. The changed mark is cleared after ReadText, so a mark left from
  // before the read does not survive it.
  parameter.SetVersion(version);
  parameter.SetStored(true);
  parameter.SetChanged(false);
}

// An update goes to the row of the version that the parameter already carries, so its version and
// stored mark stay as they are.
void MarkParameterWritten(QuaskoParameter& parameter)
{
  parameter.SetChanged(false);
}

// The parameter takes the version of its new row, because UpdateRow finds the row through
// GetVersion: one read at version 3 and inserted at version 5 is updated at version 5 from then
// on.
void MarkParameterInserted(QuaskoParameter& parameter, int version)
{
  parameter.SetVersion(version);
  parameter.SetStored(true);
  parameter.SetChanged(false);
}

} // namespace

void CGlobalParametersRecordset::DoFieldExchange(QuaskoFieldExchange& fx)
{
  using Role = QuaskoColumnRole;
  fx.Text("PARAMETER", m_PARAMETER, Role::Key);
  fx.Long("VERSION", m_VERSION, Role::Version);
  fx.Byte("REMOVED", m_REMOVED, Role::Removed);
  // The value has no role in finding the row. It is exchanged as text, which ReadText and
  // WriteText convert.
  fx.Text("VALUE_STR", m_VALUE_STR);
}

void CGlobalParametersRecordset::CopyTo(QuaskoParameter& parameter) const
{
  ReadParameter(parameter, m_VALUE_STR, m_VERSION, GetTableName(), m_PARAMETER);
}

// Sets the key and the value only. The version and the removal flag reach the row through the
// arguments of UpdateRowOf and InsertRowOf.
void CGlobalParametersRecordset::CopyFrom(const QuaskoParameter& parameter, const std::string& name)
{
  m_PARAMETER = name;
  m_VALUE_STR = parameter.WriteText();
}

// The members are filled first, since UpdateRowOf is not handed the parameter itself. The changed
// mark is cleared only after success, so a failed update leaves it as it was; a null parameter
// gives false.
bool CGlobalParametersRecordset::UpdateRow(QuaskoParameter* parameter, const std::string& name, bool removal,
                                           bool warnWhenMissing)
{
  if (!parameter)
    return false;
  CopyFrom(*parameter, name);
  if (!UpdateRowOf(parameter->GetVersion(), removal, name, warnWhenMissing))
    return false;
  MarkParameterWritten(*parameter);
  return true;
}

// The version comes from the caller, not from the parameter, which takes it over only once the row
// is inserted. After a failure the parameter keeps its old version and marks.
bool CGlobalParametersRecordset::InsertRow(QuaskoParameter* parameter, const std::string& name, int version,
                                           bool removal)
{
  if (!parameter)
    return false;
  CopyFrom(*parameter, name);
  if (!InsertRowOf(version, removal))
    return false;
  MarkParameterInserted(*parameter, version);
  return true;
}

void CEEVariableParametersRecordset::DoFieldExchange(QuaskoFieldExchange& fx)
{
  using Role = QuaskoColumnRole;
  // The two fixed keys are the columns that OpenCurrentVersionOf holds to one value each;
  // PARAMETER tells the rows within that selection apart.
  fx.Long("EEV_ID", m_EEV_ID, Role::FixedKey);
  fx.Text("ALGORITHM", m_ALGORITHM, Role::FixedKey);
  fx.Text("PARAMETER", m_PARAMETER, Role::Key);
  fx.Long("VERSION", m_VERSION, Role::Version);
  fx.Byte("REMOVED", m_REMOVED, Role::Removed);
  fx.Text("VALUE_STR", m_VALUE_STR);
}

void CEEVariableParametersRecordset::OpenCurrentVersionOf(const QuaskoEEVariable& variable,
                                                          const QuaskoSqlFilter& versionFilter)
{
  const odbc::Connection& connection = GetConnection();
  QuaskoSqlFilter filter;
  filter.text = connection.QuoteIdentifier("EEV_ID") + " = ? AND " + connection.QuoteIdentifier("ALGORITHM") + " = ?";
  // The values are bound in the order of the question marks above: the id first, then the
  // algorithm name. Swapping one list without the other would compare each column with the wrong
  // value.
  filter.params = {odbc::Value(int32_t(variable.GetId())), odbc::Value(variable.GetAlgorithmName())};
  OpenCurrentVersion(versionFilter, filter);
}

void CEEVariableParametersRecordset::CopyTo(QuaskoParameter& parameter) const
{
  ReadParameter(parameter, m_VALUE_STR, m_VERSION, GetTableName(), m_PARAMETER);
}

void CEEVariableParametersRecordset::CopyFrom(const QuaskoParameter& parameter, const QuaskoEEVariable& variable,
                                              const std::string& name)
{
  // Both fixed keys are taken from the variable at the time of the call, so the row is written
  // under the algorithm the variable names now.
  m_EEV_ID = variable.GetId();
  m_ALGORITHM = variable.GetAlgorithmName();
  m_PARAMETER = name;
  m_VALUE_STR = parameter.WriteText();
}

bool CEEVariableParametersRecordset::UpdateRow(QuaskoParameter* parameter, const QuaskoEEVariable& variable,
                                               const std::string& name, bool removal, bool warnWhenMissing)
{
  if (!parameter)
    return false;
  CopyFrom(*parameter, variable, name);
  // The label joins both names, as in "V: P" for parameter P of variable V, because the parameter
  // name alone does not tell which variable it belongs to.
  if (!UpdateRowOf(parameter->GetVersion(), removal, variable.GetName() + ": " + name, warnWhenMissing))
    return false;
  MarkParameterWritten(*parameter);
  return true;
}

bool CEEVariableParametersRecordset::InsertRow(QuaskoParameter* parameter, const QuaskoEEVariable& variable,
                                               const std::string& name, int version, bool removal)
{
  if (!parameter)
    return false;
  CopyFrom(*parameter, variable, name);
  if (!InsertRowOf(version, removal))
    return false;
  // Reached only when the row was inserted, as for the global parameters.
  MarkParameterInserted(*parameter, version);
  return true;
}

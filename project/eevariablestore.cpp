/*
 * Moves variables and the parameters of their algorithms between the database and memory, with
 * each method's work run inside one guarded step. LoadParameters needs the id and algorithm that
 * Load has put into the variable, as it selects the rows by them. Store and WriteRemoved compare a
 * parameter's version with the current one to decide whether its row is updated or inserted.
 */
#include "project/eevariablestore.h"

#include <memory>

#include "algorithms/quaskoalgorithm.h"
#include "project/currentversion.h"
#include "project/eevariable.h"
#include "project/eevariablecontainer.h"
#include "project/eevariableparametersrecordset.h"
#include "project/eevariablerecordset.h"
#include "project/projectlimits.h"
#include "project/storesupport.h"

bool QuaskoEEVariableStore::Load(QuaskoEEVariableContainer& variables)
{
  return GuardedDatabaseStep([&] {
    CEEVariableRecordset records(m_Connection);
    records.OpenCurrentVersion(m_Version.GetFilter());
    // The size is tested first, so no further row is fetched once the limit is reached. A dropped
    // duplicate does not count towards it.
    while (variables.Size() < kMaxVariables && records.NextVisibleRow())
    {
      auto variable = std::make_unique<QuaskoEEVariable>();
      records.CopyTo(*variable);
      variables.Insert(std::move(variable)); // a second row of one id is dropped
    }
    return true;
  });
}

bool QuaskoEEVariableStore::LoadParameters(QuaskoEEVariable& variable)
{
  QuaskoAlgorithm* algorithm = variable.GetAlgorithm();
  if (!algorithm)
    return true;
  return GuardedDatabaseStep([&] {
    bool found = false;
    CEEVariableParametersRecordset records(m_Connection);
    records.OpenCurrentVersionOf(variable, m_Version.GetFilter());
    while (records.NextVisibleRow())
    {
      found = true;
      // A row whose name the algorithm does not know is skipped, yet it still counts as found.
      if (QuaskoParameter* parameter = algorithm->FindParameter(records.m_PARAMETER))
        records.CopyTo(*parameter);
    }
    return found;
  });
}

bool QuaskoEEVariableStore::Store(const QuaskoEEVariableContainer& variables)
{
  return GuardedDatabaseStep([&] {
    const int current = m_Version.GetId();
    QuaskoTableWriter<CEEVariableRecordset> rows(m_Connection, current);
    CEEVariableParametersRecordset parameterRecords(m_Connection);
    bool ok = true;
    for (const auto& entry : variables.GetVariables())
    {
      QuaskoEEVariable& variable = *entry.second;
      // The write stands before "&& ok" so that it runs even after an earlier row has failed; the
      // same order is used below.
      ok = rows.Write(variable) && ok;
      QuaskoAlgorithm* algorithm = variable.GetAlgorithm();
      if (!algorithm)
        continue;
      for (const auto& named : algorithm->GetParameters())
      {
        QuaskoParameter* parameter = algorithm->FindParameter(named.first);
        if (!parameter->IsChanged())
          continue;
        // Example: with current version 5, a changed parameter read from version 3 gets a new row
        // in version 5, and the row of version 3 stays as it was.
        if (parameter->IsStored() && parameter->GetVersion() != current)
        {
          ok = parameterRecords.InsertRow(parameter, variable, named.first, current, false) && ok;
          continue;
        }
        // Never stored, or from a row of this version: that row may exist
        // (written under this algorithm text before), so update it first.
        parameter->SetVersion(current);
        // The two false arguments mean no removal and no report of a missing row. A failed update
        // alone does not make the answer false; the insert after it decides.
        if (!parameterRecords.UpdateRow(parameter, variable, named.first, false, false))
          ok = parameterRecords.InsertRow(parameter, variable, named.first, current, false) && ok;
      }
    }
    // Finish comes first, so it is called even when a row has failed.
    return rows.Finish() && ok;
  });
}

bool QuaskoEEVariableStore::WriteRemoved(QuaskoEEVariable& variable)
{
  return GuardedDatabaseStep([&] {
    const int current = m_Version.GetId();
    QuaskoTableWriter<CEEVariableRecordset> rows(m_Connection, current, true);
    bool ok = rows.Write(variable);
    QuaskoAlgorithm* algorithm = variable.GetAlgorithm();
    if (!variable.IsStored() || !algorithm)
      return ok;
    CEEVariableParametersRecordset parameterRecords(m_Connection);
    for (const auto& named : algorithm->GetParameters())
    {
      QuaskoParameter* parameter = algorithm->FindParameter(named.first);
      // A parameter that was never stored has no row to mark as removed.
      if (!parameter->IsStored())
        continue;
      // Example: with current version 5, a parameter from version 5 has its own row marked, while
      // one from version 3 gets a removal row in version 5. A missing row is reported here, unlike
      // in Store.
      if (parameter->GetVersion() == current)
        ok = parameterRecords.UpdateRow(parameter, variable, named.first, true) && ok;
      else
        ok = parameterRecords.InsertRow(parameter, variable, named.first, current, true) && ok;
    }
    return ok;
  });
}

#include "project/globalparameterstore.h"

#include "project/currentversion.h"
#include "project/globalparametersrecordset.h"
#include "project/storesupport.h"

bool QuaskoGlobalParameterStore::Load(QuaskoGlobalParameters::Map& parameters)
{
  return GuardedDatabaseStep([&] {
    CGlobalParametersRecordset records(m_Connection);
    bool found = false;
    records.OpenCurrentVersion(m_Version.GetFilter());
    while (records.NextVisibleRow())
    {
      found = true;
      auto it = parameters.find(records.m_PARAMETER);
      if (it != parameters.end())
        records.CopyTo(it->second);
    }
    return found;
  });
}

bool QuaskoGlobalParameterStore::Store(QuaskoGlobalParameters::Map& parameters)
{
  return GuardedDatabaseStep([&] {
    const int current = m_Version.GetId();
    CGlobalParametersRecordset records(m_Connection);
    bool ok = true;
    for (auto& entry : parameters)
    {
      QuaskoParameter& parameter = entry.second;
      if (parameter.IsStored() && !parameter.IsChanged())
        continue;
      if (parameter.IsStored() && parameter.GetVersion() != current)
      {
        ok = records.InsertRow(&parameter, entry.first, current, false) && ok;
        continue;
      }
      // Never stored (the keys of an older settings file), or from a row of
      // this version: the version may hold a row of the name already, which
      // an insert would clash with for good.
      const int version = parameter.GetVersion();
      parameter.SetVersion(current);
      if (records.UpdateRow(&parameter, entry.first, false, false))
      {
        parameter.SetStored(true);
        continue;
      }
      parameter.SetVersion(version);
      ok = records.InsertRow(&parameter, entry.first, current, false) && ok;
    }
    return ok;
  });
}

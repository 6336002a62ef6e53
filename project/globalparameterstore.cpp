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
      if (!parameter.IsStored() || (parameter.IsChanged() && parameter.GetVersion() != current))
        ok = records.InsertRow(&parameter, entry.first, current, false) && ok;
      else if (parameter.IsChanged())
        ok = records.UpdateRow(&parameter, entry.first, false) && ok;
    }
    return ok;
  });
}

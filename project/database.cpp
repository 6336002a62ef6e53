#include "project/database.h"

#include <map>
#include <memory>

#include "project/databaseerror.h"
#include "project/unittablerecordset.h"
#include "project/version.h"
#include "project/versionrecordset.h"

void QuaskoDatabase::SetVersionFilter(QuaskoVersion* version)
{
  m_CurrentVersion = version;
  m_VersionFilter = QuaskoSqlFilter();
  if (!version)
  {
    m_CurrentVersionId = 0;
    return;
  }
  m_CurrentVersionId = version->GetId();
  const std::string comparison = Quote("VERSION") + " = ?";
  for (QuaskoVersion* v = version; v; v = v->GetParent())
  {
    m_VersionFilter.text += (v == version ? "" : " OR ") + comparison;
    m_VersionFilter.params.emplace_back(int32_t(v->GetId()));
  }
}

bool QuaskoDatabase::LoadUnitTable(QuaskoUnitTable& table)
{
  CUnitTableRecordset records(*this);
  try
  {
    for (records.Open(); !records.IsEOF(); records.MoveNext())
    {
      auto unit = std::make_unique<QuaskoUnit>();
      records.CopyTo(*unit);
      const std::string symbol = unit->GetSymbol();
      table.emplace(symbol, std::move(unit)); // an earlier row of the symbol stays
    }
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    return false;
  }
  return true;
}

bool QuaskoDatabase::LoadVersions(std::vector<std::unique_ptr<QuaskoVersion>>& versions)
{
  CVersionRecordset records(*this);
  std::map<int, QuaskoVersion*> byId;
  QuaskoVersion* lastParent = nullptr;
  try
  {
    for (records.Open({}, {{"PARENT_ID"}, {"ID"}}); !records.IsEOF(); records.MoveNext())
    {
      QuaskoVersion* parent = nullptr;
      if (records.m_PARENT_ID != 0)
      {
        if (!lastParent || lastParent->GetId() != records.m_PARENT_ID)
        {
          auto found = byId.find(records.m_PARENT_ID);
          if (found == byId.end())
            continue; // parent not read: skipped with its descendants
          lastParent = found->second;
        }
        parent = lastParent;
      }
      auto version = std::make_unique<QuaskoVersion>(parent);
      version->SetStored(true);
      records.CopyTo(*version);
      byId[version->GetId()] = version.get();
      versions.push_back(std::move(version));
    }
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    return false;
  }
  return true;
}

bool QuaskoDatabase::StoreVersions(const std::vector<std::unique_ptr<QuaskoVersion>>& versions)
{
  CVersionRecordset records(*this);
  bool allWritten = true;
  for (const std::unique_ptr<QuaskoVersion>& version : versions)
  {
    if (!version->IsStored())
      allWritten = records.InsertRow(version.get()) >= 0 && allWritten;
    else if (version->IsModified())
      allWritten = records.UpdateRow(version.get()) && allWritten;
  }
  return allWritten;
}

bool QuaskoDatabase::DeleteAllRows(const std::vector<std::string>& tables)
{
  try
  {
    for (const std::string& table : tables)
      Execute("DELETE FROM " + Quote(table));
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    return false;
  }
  return true;
}

bool QuaskoDatabase::DeleteSources()
{
  return DeleteAllRows({"SOURCExSUBSTANCE", "SOURCE"});
}

bool QuaskoDatabase::DeletePointSources()
{
  return DeleteAllRows({"SAMPLEPOINTxSUBSTANCE", "SAMPLEPOINT", "POINTSOURCE"});
}

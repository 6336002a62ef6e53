#include "project/versionstore.h"

#include <map>

#include "project/storesupport.h"
#include "project/version.h"
#include "project/versionrecordset.h"

bool QuaskoVersionStore::Load(std::vector<std::unique_ptr<QuaskoVersion>>& versions)
{
  return GuardedDatabaseStep([&] {
    CVersionRecordset records(m_Connection);
    std::map<int, QuaskoVersion*> byId;
    QuaskoVersion* lastParent = nullptr;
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
    return true;
  });
}

bool QuaskoVersionStore::Store(const std::vector<std::unique_ptr<QuaskoVersion>>& versions)
{
  CVersionRecordset records(m_Connection);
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

/*
 * Loads the version tree into a flat owning list and writes it back row by row. Load links each
 * version to its parent by pointer while reading and marks it stored; Store later chooses insert
 * or update by that flag.
 */
#include "project/versionstore.h"

#include <map>

#include "framework/base/errorreporting.h"
#include "framework/base/stringutil.h"
#include "platform/messageservice.h"
#include "project/storesupport.h"
#include "project/version.h"
#include "project/versionrecordset.h"

bool QuaskoVersionStore::Load(std::vector<std::unique_ptr<QuaskoVersion>>& versions)
{
  return GuardedDatabaseStep([&] {
    CVersionRecordset records(m_Connection);
    std::map<int, QuaskoVersion*> byId;
    QuaskoVersion* lastParent = nullptr;
    std::string refused;
    // Sorted by PARENT_ID, a parent comes before its children as long as ids grow down the tree:
    // rows 1 (parent 0), 2 (parent 1) and 3 (parent 2) arrive in that order.
    for (records.Open({}, {{"PARENT_ID"}, {"ID"}}); !records.IsEOF(); records.MoveNext())
    {
      QuaskoVersion* parent = nullptr;
      if (records.m_PARENT_ID != 0)
      {
        // Siblings follow one another in this order, so one lookup serves them all.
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
      if (ArdentaLib::HasControlCharacter(version->GetName()))
      {
        // Written to the settings file, such a name would add lines of its
        // own; the version is left out with its descendants.
        refused += "\n\tID " + std::to_string(version->GetId());
        continue;
      }
      // Only accepted versions are entered here; that is why the children of a refused row find no
      // parent and are skipped.
      byId[version->GetId()] = version.get();
      versions.push_back(std::move(version));
    }
    if (!refused.empty())
      ArdentaLib::ShowMessage("These rows of the table VERSION have a name with a line break or another control "
                              "character; the versions and the versions derived from them are not loaded:" +
                                refused,
                              ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
    return true;
  });
}

bool QuaskoVersionStore::Store(const std::vector<std::unique_ptr<QuaskoVersion>>& versions)
{
  CVersionRecordset records(m_Connection);
  bool allWritten = true;
  for (const std::unique_ptr<QuaskoVersion>& version : versions)
  {
    // The write stands left of &&, so an earlier failure does not keep later versions from being
    // written.
    if (!version->IsStored())
      allWritten = records.InsertRow(version.get()) >= 0 && allWritten;
    else if (version->IsModified())
      allWritten = records.UpdateRow(version.get()) && allWritten;
  }
  return allWritten;
}

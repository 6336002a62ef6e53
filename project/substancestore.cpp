/*
 * Loads and stores the substance groups and their substances for the current data version, each
 * operation run inside GuardedDatabaseStep. Load reads all groups first, because a substance row
 * can be placed only once its group exists. Store walks the same tree and feeds two table writers,
 * one per table. WriteRemoved writes a single row for a substance or a group.
 */
#include "project/substancestore.h"

#include <map>
#include <memory>

#include "project/currentversion.h"
#include "project/projectlimits.h"
#include "project/storesupport.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "project/substancegrouprecordset.h"
#include "project/substancerecordset.h"

bool QuaskoSubstanceStore::Load(QuaskoSubstanceContainer& substances)
{
  return GuardedDatabaseStep([&] {
    std::map<int, QuaskoSubstanceGroup*> groups;
    CSubstanceGroupRecordset groupRecords(m_Connection);
    groupRecords.OpenCurrentVersion(m_Version.GetFilter());
    // The limit is tested first, so no further row is fetched once enough groups are in. The map
    // counts distinct ids and only points at groups that the container owns.
    while (groups.size() < kMaxSubstanceGroups && groupRecords.NextVisibleRow())
    {
      auto group = std::make_unique<QuaskoSubstanceGroup>();
      groupRecords.CopyTo(*group);
      const int id = group->GetId();
      groups[id] = substances.AddGroup(std::move(group));
    }
    groupRecords.Close();

    CSubstanceRecordset records(m_Connection);
    QuaskoLastFound<QuaskoSubstanceGroup> owners(groups);
    records.OpenCurrentVersion(m_Version.GetFilter());
    while (records.NextVisibleRow())
    {
      QuaskoSubstanceGroup* group = owners.Find(records.m_GROUP);
      // Skips the row instead of ending the loop, since later rows may belong to other groups: a
      // sixth substance of one group is passed over and the next group's first is still taken.
      if (!group || group->GetSubstances().size() >= kMaxSubstancesPerGroup)
        continue;
      auto substance = std::make_unique<QuaskoSubstance>();
      records.CopyTo(*substance);
      group->AddSubstance(std::move(substance));
    }
    return true;
  });
}

bool QuaskoSubstanceStore::Store(const QuaskoSubstanceContainer& substances)
{
  return GuardedDatabaseStep([&] {
    QuaskoTableWriter<CSubstanceGroupRecordset> groupRows(m_Connection, m_Version.GetId());
    QuaskoTableWriter<CSubstanceRecordset> rows(m_Connection, m_Version.GetId());
    bool ok = true;
    for (QuaskoSubstanceGroup* group : substances.GetGroups())
    {
      // Write stands left of && so that it runs even when ok is already false; the other order
      // would skip every row after the first failure.
      ok = groupRows.Write(*group) && ok;
      for (QuaskoSubstance* substance : group->GetSubstances())
        ok = rows.Write(*substance) && ok;
    }
    // Both writers are finished whatever happened before, and a failure in either makes the answer
    // false.
    ok = groupRows.Finish() && ok;
    return rows.Finish() && ok;
  });
}

bool QuaskoSubstanceStore::WriteRemoved(QuaskoSubstance& substance)
{
  return GuardedDatabaseStep([&] {
    QuaskoTableWriter<CSubstanceRecordset> rows(m_Connection, m_Version.GetId(), true);
    return rows.Write(substance);
  });
}

bool QuaskoSubstanceStore::WriteRemoved(QuaskoSubstanceGroup& group)
{
  return GuardedDatabaseStep([&] {
    QuaskoTableWriter<CSubstanceGroupRecordset> rows(m_Connection, m_Version.GetId(), true);
    return rows.Write(group);
  });
}

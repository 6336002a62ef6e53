// Loading one data version: every table is read by the read rule (the
// current version's chain, keys ascending, the nearest row of each key, a
// removal hiding its key), rows are attached to their owners, and the
// project's limits are applied.

#include <map>
#include <memory>

#include "algorithms/quaskoalgorithm.h"
#include "project/database.h"
#include "project/databaseerror.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/eevariablecontainer.h"
#include "project/eevariableparametersrecordset.h"
#include "project/eevariablerecordset.h"
#include "project/emissionparametersrecordset.h"
#include "project/globalparametersrecordset.h"
#include "project/pointemissionsrecordset.h"
#include "project/pointsource.h"
#include "project/pointsourcerecordset.h"
#include "project/projectlimits.h"
#include "project/rootsector.h"
#include "project/samplepoint.h"
#include "project/samplepointrecordset.h"
#include "project/sectorrecordset.h"
#include "project/sourcerecordset.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "project/substancegrouprecordset.h"
#include "project/substancerecordset.h"

namespace
{

// Finds objects by id, remembering the one found last: consecutive rows
// mostly name the same owner.
template <class T>
class LastFound
{
public:
  explicit LastFound(const std::map<int, T*>& byId) : m_ById(byId) {}
  T* Find(int id)
  {
    if (!m_Last || m_LastId != id)
    {
      auto it = m_ById.find(id);
      m_Last = it == m_ById.end() ? nullptr : it->second;
      m_LastId = id;
    }
    return m_Last;
  }

private:
  const std::map<int, T*>& m_ById;
  T* m_Last = nullptr;
  int m_LastId = 0;
};

class SubstanceById
{
public:
  explicit SubstanceById(const QuaskoSubstanceContainer& substances) : m_Substances(substances) {}
  QuaskoSubstance* Find(int id)
  {
    if (!m_Last || m_Last->GetId() != id)
      m_Last = m_Substances.FindSubstanceById(id);
    return m_Last;
  }

private:
  const QuaskoSubstanceContainer& m_Substances;
  QuaskoSubstance* m_Last = nullptr;
};

bool IsInSubtreeOf(const QuaskoNode* node, const QuaskoNode* top)
{
  for (; node; node = node->GetParent())
    if (node == top)
      return true;
  return false;
}

void CollectSectors(QuaskoSector& sector, std::map<int, QuaskoSector*>& byId)
{
  for (QuaskoNode* child : sector.GetChildren())
    if (auto* sub = dynamic_cast<QuaskoSector*>(child))
    {
      byId[sub->GetId()] = sub;
      CollectSectors(*sub, byId);
    }
}

// Reads the sectors and links them below the root in ascending id order.
void LoadSectors(QuaskoDatabase& database, QuaskoRootSector& root, std::map<int, QuaskoSector*>& reachable)
{
  std::map<int, QuaskoSector*> read;
  // Sectors not (yet) in a parent's child list; each owns the subtree
  // linked under it so far, and goes with it when it stays loose.
  std::map<QuaskoSector*, std::unique_ptr<QuaskoSector>> loose;

  CSectorRecordset records(database);
  records.OpenCurrentVersion(database.GetVersionFilter());
  while (records.NextVisibleRow())
  {
    auto sector = std::make_unique<QuaskoSector>();
    records.CopyTo(*sector);
    read[sector->GetId()] = sector.get();
    loose[sector.get()] = std::move(sector);
  }
  records.Close();

  LastFound<QuaskoSector> parents(read);
  for (const auto& entry : read)
  {
    QuaskoSector* sector = entry.second;
    QuaskoSector* parent = sector->GetParentId() == 0 ? &root : parents.Find(sector->GetParentId());
    // A parent id that names no sector, a full parent, or a parent inside
    // the sector's own subtree (a cycle of rows) leaves the sector loose:
    // it is discarded with everything linked under it.
    if (!parent || parent->GetChildren().size() >= kMaxSectorChildren || IsInSubtreeOf(parent, sector))
      continue;
    auto owned = loose.find(sector);
    parent->AppendChild(std::move(owned->second));
    loose.erase(owned);
  }
  // A sector linked under a discarded one is deleted with it.
  reachable.clear();
  CollectSectors(root, reachable);
}

template <class Source>
Source* AddSourceTo(QuaskoSector* parent);
template <>
QuaskoDiffuseSource* AddSourceTo<QuaskoDiffuseSource>(QuaskoSector* parent)
{
  return parent->AddDiffuseSource(std::string());
}
template <>
QuaskoPointSource* AddSourceTo<QuaskoPointSource>(QuaskoSector* parent)
{
  return parent->AddPointSource(std::string());
}

// Attaches each source row to its sector while the sector has fewer than
// five children.
template <class Source, class Records, class Fill>
void LoadSources(Records& records, const QuaskoSqlFilter& versionFilter, const std::map<int, QuaskoSector*>& sectors,
                 std::map<int, Source*>& byId, Fill fill)
{
  LastFound<QuaskoSector> parents(sectors);
  records.OpenCurrentVersion(versionFilter);
  while (records.NextVisibleRow())
  {
    QuaskoSector* parent = parents.Find(records.m_SECTOR_ID);
    if (!parent || parent->GetChildren().size() >= kMaxSourcesPerSector)
      continue;
    Source* source = AddSourceTo<Source>(parent);
    records.CopyTo(*source);
    fill(*source);
    byId[source->GetId()] = source;
  }
}

// Gives the record of each link row to its owner for its substance; a row
// whose owner or substance was not loaded is dropped.
template <class Record, class Records, class Owner, class Attach>
void LoadLinkRecords(Records& records, const QuaskoSqlFilter& versionFilter, int32_t Records::*ownerId,
                     const std::map<int, Owner*>& owners, const QuaskoSubstanceContainer& substances, Attach attach)
{
  LastFound<Owner> ownerById(owners);
  SubstanceById substanceById(substances);
  records.OpenCurrentVersion(versionFilter);
  while (records.NextVisibleRow())
  {
    Record record;
    records.CopyTo(record);
    Owner* owner = ownerById.Find(records.*ownerId);
    QuaskoSubstance* substance = substanceById.Find(records.m_SUBSTANCE_ID);
    if (owner && substance)
      attach(*owner, record, substance);
  }
}

} // namespace

bool QuaskoDatabase::LoadGlobalParameters(QuaskoGlobalParameters::Map& parameters)
{
  CGlobalParametersRecordset records(*this);
  bool found = false;
  try
  {
    records.OpenCurrentVersion(GetVersionFilter());
    while (records.NextVisibleRow())
    {
      found = true;
      auto it = parameters.find(records.m_PARAMETER);
      if (it != parameters.end())
        records.CopyTo(it->second);
    }
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    return false;
  }
  return found;
}

bool QuaskoDatabase::LoadSubstances(QuaskoSubstanceContainer& substances)
{
  std::map<int, QuaskoSubstanceGroup*> groups;
  try
  {
    CSubstanceGroupRecordset groupRecords(*this);
    groupRecords.OpenCurrentVersion(GetVersionFilter());
    while (groups.size() < kMaxSubstanceGroups && groupRecords.NextVisibleRow())
    {
      auto group = std::make_unique<QuaskoSubstanceGroup>();
      groupRecords.CopyTo(*group);
      const int id = group->GetId();
      groups[id] = substances.AddGroup(std::move(group));
    }
    groupRecords.Close();

    CSubstanceRecordset records(*this);
    LastFound<QuaskoSubstanceGroup> owners(groups);
    records.OpenCurrentVersion(GetVersionFilter());
    while (records.NextVisibleRow())
    {
      QuaskoSubstanceGroup* group = owners.Find(records.m_GROUP);
      if (!group || group->GetSubstances().size() >= kMaxSubstancesPerGroup)
        continue;
      auto substance = std::make_unique<QuaskoSubstance>();
      records.CopyTo(*substance);
      group->AddSubstance(std::move(substance));
    }
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    return false;
  }
  return true;
}

bool QuaskoDatabase::LoadEEVariables(QuaskoEEVariableContainer& variables)
{
  try
  {
    CEEVariableRecordset records(*this);
    records.OpenCurrentVersion(GetVersionFilter());
    while (variables.Size() < kMaxVariables && records.NextVisibleRow())
    {
      auto variable = std::make_unique<QuaskoEEVariable>();
      records.CopyTo(*variable);
      variables.Insert(std::move(variable)); // a second row of one id is dropped
    }
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    return false;
  }
  return true;
}

bool QuaskoDatabase::LoadEEVariableParameters(QuaskoEEVariable& variable)
{
  QuaskoAlgorithm* algorithm = variable.GetAlgorithm();
  if (!algorithm)
    return true;
  bool found = false;
  try
  {
    CEEVariableParametersRecordset records(*this);
    records.OpenCurrentVersionOf(variable, GetVersionFilter());
    while (records.NextVisibleRow())
    {
      found = true;
      if (QuaskoParameter* parameter = algorithm->FindParameter(records.m_PARAMETER))
        records.CopyTo(*parameter);
    }
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    return false;
  }
  return found;
}

bool QuaskoDatabase::LoadSectorsAndSources(QuaskoRootSector& root, const QuaskoSubstanceContainer& substances,
                                           const QuaskoEEVariableContainer& variables)
{
  std::map<int, QuaskoSector*> sectors;
  std::map<int, QuaskoDiffuseSource*> diffuseSources;
  std::map<int, QuaskoPointSource*> pointSources;
  std::map<int, QuaskoSamplePoint*> samplePoints;
  try
  {
    LoadSectors(*this, root, sectors);

    // The dimension is read before the variable is linked: a changed
    // dimension clears the link.
    CSourceRecordset sourceRecords(*this);
    LoadSources<QuaskoDiffuseSource>(sourceRecords, GetVersionFilter(), sectors, diffuseSources, [&](QuaskoDiffuseSource& source) {
      if (sourceRecords.m_EEV_ID != 0)
        source.SetVariable(variables.FindById(sourceRecords.m_EEV_ID));
    });
    sourceRecords.Close();

    CEmissionParametersRecordset parameterRecords(*this);
    LoadLinkRecords<QuaskoEmissionParameters>(
      parameterRecords, GetVersionFilter(), &CEmissionParametersRecordset::m_SOURCE_ID, diffuseSources, substances,
      [](QuaskoDiffuseSource& source, const QuaskoEmissionParameters& record, QuaskoSubstance* substance) {
        source.SetEmissionParameters(record, substance);
      });
    parameterRecords.Close();

    // Diffuse sources come first, so a sector they fill takes no point
    // source.
    CPointSourceRecordset pointRecords(*this);
    LoadSources<QuaskoPointSource>(pointRecords, GetVersionFilter(), sectors, pointSources, [](QuaskoPointSource&) {});
    pointRecords.Close();

    {
      CSamplePointRecordset records(*this);
      LastFound<QuaskoPointSource> owners(pointSources);
      records.OpenCurrentVersion(GetVersionFilter());
      while (records.NextVisibleRow())
      {
        QuaskoPointSource* owner = owners.Find(records.m_PARENT_ID);
        if (!owner)
          continue;
        QuaskoSamplePoint* point = owner->AddSamplePoint(0);
        records.CopyTo(*point);
        samplePoints[point->GetId()] = point;
      }
    }

    CPointEmissionsRecordset emissionRecords(*this);
    LoadLinkRecords<QuaskoPointEmission>(
      emissionRecords, GetVersionFilter(), &CPointEmissionsRecordset::m_SAMPLEPOINT_ID, samplePoints, substances,
      [](QuaskoSamplePoint& point, const QuaskoPointEmission& emission, QuaskoSubstance* substance) {
        point.SetPointEmission(emission, substance);
      });
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    return false;
  }
  return true;
}

/*
 * Loads and stores the sector tree with its sources, sample points and per-substance records. Load
 * works from the top down: sectors, sources and sample points each leave a map from id to object,
 * in which the later steps find their owners, and rows without an owner are dropped. Storing
 * gathers the objects from the tree and hands them to one writer per table. Removal uses the same
 * write methods with a flag, which makes them pass over sources and sample points that were never
 * stored. A failed row turns the answer false without stopping the rows after it.
 */
#include "project/sectortreestore.h"

#include <map>
#include <memory>
#include <string>

#include "project/currentversion.h"
#include "project/diffusesource.h"
#include "project/eevariablecontainer.h"
#include "project/emissionparametersrecordset.h"
#include "project/pointemissionsrecordset.h"
#include "project/pointsource.h"
#include "project/pointsourcerecordset.h"
#include "project/projectlimits.h"
#include "project/rootsector.h"
#include "project/samplepoint.h"
#include "project/samplepointrecordset.h"
#include "project/sectorrecordset.h"
#include "project/sourcerecordset.h"
#include "project/storesupport.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/treewalk.h"

namespace
{

// Remembers the last substance found, so that consecutive rows of one substance cost a single
// search. A failed search leaves null behind, and the next call searches again.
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

// Climbs the parent links from the node. A node counts as inside its own subtree, which also
// catches a row that names itself as its parent.
bool IsInSubtreeOf(const QuaskoNode* node, const QuaskoNode* top)
{
  for (; node; node = node->GetParent())
    if (node == top)
      return true;
  return false;
}

// Enters every sector below the given one, but not that sector itself, so the root never appears
// in the map.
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
void LoadSectors(odbc::Connection& connection, const QuaskoSqlFilter& versionFilter, QuaskoRootSector& root,
                 std::map<int, QuaskoSector*>& reachable)
{
  // This map finds a sector by id, while loose owns it. When two rows share an id, the later one
  // takes the entry and the earlier one stays loose.
  std::map<int, QuaskoSector*> read;
  // Sectors not (yet) in a parent's child list; each owns the subtree
  // linked under it so far, and goes with it when it stays loose.
  std::map<QuaskoSector*, std::unique_ptr<QuaskoSector>> loose;

  CSectorRecordset records(connection);
  records.OpenCurrentVersion(versionFilter);
  while (records.NextVisibleRow())
  {
    auto sector = std::make_unique<QuaskoSector>();
    records.CopyTo(*sector);
    read[sector->GetId()] = sector.get();
    // std::move is only a cast; the pointer is emptied by the assignment itself, after
    // sector.get() has given the key.
    loose[sector.get()] = std::move(sector);
  }
  records.Close();

  // Linking waits until all rows are read, because a parent may have a higher id than its child.
  // With row 1 under 2 and row 2 under 0, sector 1 goes below the still loose 2 at level 1, and
  // moves to level 2 when 2 is appended to the root. With 3 under 4 and 4 under 3, sector 3 goes
  // below 4, then 4 is refused and both are discarded.
  QuaskoLastFound<QuaskoSector> parents(read);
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
  // Collected by walking from the root, because read also points to sectors that are deleted with
  // loose on return.
  CollectSectors(root, reachable);
}

// Lets LoadSources create either kind of source by its type; only the two specialisations below
// have a body.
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
  QuaskoLastFound<QuaskoSector> parents(sectors);
  records.OpenCurrentVersion(versionFilter);
  while (records.NextVisibleRow())
  {
    // The map holds only sectors reachable from the root, so a source of a discarded sector finds
    // no parent here.
    QuaskoSector* parent = parents.Find(records.m_SECTOR_ID);
    // Subsectors count as well: a sector with three of them takes two sources, and the rows after
    // that are skipped.
    if (!parent || parent->GetChildren().size() >= kMaxSourcesPerSector)
      continue;
    Source* source = AddSourceTo<Source>(parent);
    records.CopyTo(*source);
    // Runs while the recordset still holds this row, so that fill can read its columns directly.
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
  QuaskoLastFound<Owner> ownerById(owners);
  SubstanceById substanceById(substances);
  records.OpenCurrentVersion(versionFilter);
  while (records.NextVisibleRow())
  {
    // A fresh record for each row, so that no value carries over from the row before.
    Record record;
    records.CopyTo(record);
    // The column with the owner's id differs between the tables, so the caller passes it as a
    // pointer to member.
    Owner* owner = ownerById.Find(records.*ownerId);
    QuaskoSubstance* substance = substanceById.Find(records.m_SUBSTANCE_ID);
    if (owner && substance)
      attach(*owner, record, substance);
  }
}

// Lists a sector before its subsectors: A with subsector B, followed by its sibling C, gives A, B,
// C. The starting sector is left out.
void CollectSectorsDepthFirst(QuaskoSector& sector, std::vector<QuaskoSector*>& sectors)
{
  for (QuaskoNode* child : sector.GetChildren())
    if (auto* sub = dynamic_cast<QuaskoSector*>(child))
    {
      sectors.push_back(sub);
      CollectSectorsDepthFirst(*sub, sectors);
    }
}

using SamplePointRows = QuaskoTableWriter<CSamplePointRecordset>;
using PointEmissionRows = QuaskoTableWriter<CPointEmissionsRecordset>;

// Writes the point and then its emissions. A removed point that was never stored is passed over
// with its emissions and answers true, since that is no failure.
bool WriteSamplePoint(SamplePointRows& pointRows, PointEmissionRows& records, QuaskoSamplePoint& point, bool removal)
{
  if (removal && !point.IsStored())
    return true;
  bool ok = pointRows.Write(point);
  // The call stands before the && so that an earlier failure does not skip it. The other write
  // loops keep the same order.
  for (auto& entry : point.Emissions())
    ok = records.Write(entry.second, point.GetId(), entry.first->GetId()) && ok;
  return ok;
}

} // namespace

bool QuaskoSectorTreeStore::Load(QuaskoRootSector& root, const QuaskoSubstanceContainer& substances,
                                 const QuaskoEEVariableContainer& variables)
{
  return GuardedDatabaseStep([&] {
    // The order of the steps below is fixed, since a row can only be attached to an owner that is
    // already in its map.
    const QuaskoSqlFilter& versionFilter = m_Version.GetFilter();
    std::map<int, QuaskoSector*> sectors;
    std::map<int, QuaskoDiffuseSource*> diffuseSources;
    std::map<int, QuaskoPointSource*> pointSources;
    std::map<int, QuaskoSamplePoint*> samplePoints;
    LoadSectors(m_Connection, versionFilter, root, sectors);

    // The dimension is read before the variable is linked: a changed
    // dimension clears the link.
    CSourceRecordset sourceRecords(m_Connection);
    LoadSources<QuaskoDiffuseSource>(sourceRecords, versionFilter, sectors, diffuseSources,
                                     [&](QuaskoDiffuseSource& source) {
                                       // An id of 0 means that the source has no variable; any
                                       // other id that is not among the variables is handed to the
                                       // source as missing.
                                       if (sourceRecords.m_EEV_ID == 0)
                                         return;
                                       if (QuaskoEEVariable* variable = variables.FindById(sourceRecords.m_EEV_ID))
                                         source.SetVariable(variable);
                                       else
                                         source.SetMissingVariableId(sourceRecords.m_EEV_ID);
                                     });
    sourceRecords.Close();

    CEmissionParametersRecordset parameterRecords(m_Connection);
    LoadLinkRecords<QuaskoEmissionParameters>(
      parameterRecords, versionFilter, &CEmissionParametersRecordset::m_SOURCE_ID, diffuseSources, substances,
      [](QuaskoDiffuseSource& source, const QuaskoEmissionParameters& record, QuaskoSubstance* substance) {
        source.SetEmissionParameters(record, substance);
      });
    parameterRecords.Close();

    // Diffuse sources come first, so a sector they fill takes no point
    // source.
    CPointSourceRecordset pointRecords(m_Connection);
    // The row copy is all a point source needs, so its fill does nothing. A sector with four
    // diffuse sources and no subsectors still takes one point source.
    LoadSources<QuaskoPointSource>(pointRecords, versionFilter, sectors, pointSources, [](QuaskoPointSource&) {});
    pointRecords.Close();

    {
      CSamplePointRecordset records(m_Connection);
      QuaskoLastFound<QuaskoPointSource> owners(pointSources);
      records.OpenCurrentVersion(versionFilter);
      while (records.NextVisibleRow())
      {
        // Looked up before a point is made, so a row whose point source was not loaded leaves
        // nothing in the tree.
        QuaskoPointSource* owner = owners.Find(records.m_PARENT_ID);
        if (!owner)
          continue;
        QuaskoSamplePoint* point = owner->AddSamplePoint(0);
        records.CopyTo(*point);
        // The id arrives with CopyTo, so the point can enter the map only after it.
        samplePoints[point->GetId()] = point;
      }
    }

    CPointEmissionsRecordset emissionRecords(m_Connection);
    LoadLinkRecords<QuaskoPointEmission>(
      emissionRecords, versionFilter, &CPointEmissionsRecordset::m_SAMPLEPOINT_ID, samplePoints, substances,
      [](QuaskoSamplePoint& point, const QuaskoPointEmission& emission, QuaskoSubstance* substance) {
        point.SetPointEmission(emission, substance);
      });
    return true;
  });
}

// The diffuse sources with their records; removal writes only what was
// stored (the rules leave the rest alone).
bool QuaskoSectorTreeStore::WriteDiffuseSources(const std::vector<QuaskoDiffuseSource*>& sources, bool removal)
{
  QuaskoTableWriter<CSourceRecordset> sourceRows(m_Connection, m_Version.GetId(), removal);
  QuaskoTableWriter<CEmissionParametersRecordset> records(m_Connection, m_Version.GetId(), removal);
  bool ok = true;
  for (QuaskoDiffuseSource* source : sources)
  {
    if (removal && !source->IsStored())
      continue; // its records were never stored either
    ok = sourceRows.Write(*source) && ok;
    for (auto& entry : source->EmissionParameters())
      ok = records.Write(entry.second, source->GetId(), entry.first->GetId()) && ok;
  }
  // Finish can fail too, so its answer counts, and it is called for both writers even after a
  // failed row.
  ok = sourceRows.Finish() && ok;
  return records.Finish() && ok;
}

// Hands over a source before its sample points, and a point before its emissions. In a removal, a
// source that was never stored is passed over together with everything below it.
bool QuaskoSectorTreeStore::WritePointSources(const std::vector<QuaskoPointSource*>& sources, bool removal)
{
  QuaskoTableWriter<CPointSourceRecordset> sourceRows(m_Connection, m_Version.GetId(), removal);
  SamplePointRows pointRows(m_Connection, m_Version.GetId(), removal);
  PointEmissionRows records(m_Connection, m_Version.GetId(), removal);
  bool ok = true;
  for (QuaskoPointSource* source : sources)
  {
    if (removal && !source->IsStored())
      continue;
    ok = sourceRows.Write(*source) && ok;
    for (QuaskoSamplePoint* point : source->GetSamplePoints())
      ok = WriteSamplePoint(pointRows, records, *point, removal) && ok;
  }
  ok = sourceRows.Finish() && ok;
  ok = pointRows.Finish() && ok;
  return records.Finish() && ok;
}

bool QuaskoSectorTreeStore::StoreSectors(QuaskoRootSector& root)
{
  return GuardedDatabaseStep([&] {
    std::vector<QuaskoSector*> sectors;
    // The root is not in the list and gets no row; a parent is handed to the writer before its
    // subsectors.
    CollectSectorsDepthFirst(root, sectors);
    QuaskoTableWriter<CSectorRecordset> rows(m_Connection, m_Version.GetId());
    bool ok = true;
    for (QuaskoSector* sector : sectors)
      ok = rows.Write(*sector) && ok;
    return rows.Finish() && ok;
  });
}

bool QuaskoSectorTreeStore::StoreDiffuseSources(QuaskoRootSector& root)
{
  return GuardedDatabaseStep([&] { return WriteDiffuseSources(DiffuseSourcesBelow(root), false); });
}

bool QuaskoSectorTreeStore::StorePointSources(QuaskoRootSector& root)
{
  return GuardedDatabaseStep([&] { return WritePointSources(PointSourcesBelow(root), false); });
}

// The node may already be out of its parent's list. Its parent link remains, and
// CSectorRecordset::CopyFrom takes PARENT_ID from there.
bool QuaskoSectorTreeStore::WriteRemoved(QuaskoNode& node)
{
  return GuardedDatabaseStep([&] {
    bool ok = WriteDiffuseSources(DiffuseSourcesBelow(node), true);
    ok = WritePointSources(PointSourcesBelow(node), true) && ok;
    if (auto* sector = dynamic_cast<QuaskoSector*>(&node))
    {
      std::vector<QuaskoSector*> sectors;
      CollectSectorsDepthFirst(*sector, sectors);
      // CollectSectorsDepthFirst leaves out the sector it starts from, so that one is added here,
      // as the last.
      sectors.push_back(sector);
      QuaskoTableWriter<CSectorRecordset> rows(m_Connection, m_Version.GetId(), true);
      for (QuaskoSector* s : sectors)
        ok = rows.Write(*s) && ok;
    }
    return ok;
  });
}

bool QuaskoSectorTreeStore::WriteRemoved(QuaskoSamplePoint& point)
{
  return GuardedDatabaseStep([&] {
    SamplePointRows pointRows(m_Connection, m_Version.GetId(), true);
    PointEmissionRows records(m_Connection, m_Version.GetId(), true);
    return WriteSamplePoint(pointRows, records, point, true);
  });
}

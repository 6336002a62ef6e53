// Storing the loaded data version: new objects, edits and removals become
// rows of the current version by the write and removal rules. Every routine
// goes on after a row that failed (its writer has shown why, and the object
// keeps its flags for the next store) and answers whether all was written.

#include <functional>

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
#include "project/treewalk.h"

namespace
{

// Writes the objects or link records of one table by the write rule, or by
// the removal rule when removal is set. New live rows are queued and
// inserted many at a time; Finish writes what is still queued. Each call
// answers false when its row failed (shown); a queued row's failure shows
// in Finish.
template <class Records>
class TableWriter
{
public:
  // The current version's id is read once, so all rows of one writer go to the same version.
  TableWriter(QuaskoDatabase& database, bool removal = false)
      : m_Records(database), m_Batch(m_Records), m_Current(database.GetCurrentVersionId()), m_Removal(removal)
  {
  }

  template <class Object>
  bool Write(Object& object)
  {
    switch (Choose(object))
    {
    case QuaskoRowWrite::None:
      return true;
    case QuaskoRowWrite::Update:
      return m_Records.UpdateRow(&object, m_Removal);
    case QuaskoRowWrite::Insert:
      // Removal rows bypass the batch and are written at once, so a writer built for removal has
      // nothing queued and needs no Finish.
      if (m_Removal)
        return m_Records.InsertRow(&object, m_Current, true) != -1;
      // Add is given no object, only the version and the callback: the row's values have to be in
      // m_Records, the record the batch was built on, before the call.
      m_Records.CopyFrom(object);
      return m_Batch.Add(m_Current, Inserted(object));
    }
    return false;
  }

  // A record keyed by its owner's and its substance's ids.
  template <class Record>
  bool Write(Record& record, int ownerId, int substanceId)
  {
    switch (Choose(record))
    {
    case QuaskoRowWrite::None:
      return true;
    case QuaskoRowWrite::Update:
      return m_Records.UpdateRow(&record, ownerId, substanceId, m_Removal);
    case QuaskoRowWrite::Insert:
      // The InsertRow of link records answers success directly; the one for objects above answers
      // an id, hence its comparison with -1.
      if (m_Removal)
        return m_Records.InsertRow(&record, ownerId, substanceId, m_Current, true);
      m_Records.CopyFrom(record, ownerId, substanceId);
      return m_Batch.Add(m_Current, Inserted(record));
    }
    return false;
  }

  bool Finish() { return m_Batch.Flush(); }

private:
  QuaskoRowWrite Choose(const QuaskoStoredRow& row) const
  {
    return m_Removal ? ChooseRemovalWrite(row, m_Current) : ChooseRowWrite(row, m_Current);
  }
  // Builds the callback that marks a queued row as written. The flags do not change when the row
  // is queued, only when the batch runs the callback. It holds a reference to the row, so the
  // object must stay alive until then; the version is copied, so the callback does not reach back
  // into the writer.
  std::function<void()> Inserted(QuaskoStoredRow& row) const
  {
    const int version = m_Current;
    return [&row, version] {
      row.SetRowVersion(version);
      row.SetStored(true);
      row.SetModified(false);
    };
  }

  // Must stay declared before m_Batch, which is constructed from it: members are initialised in
  // the order of declaration.
  Records m_Records;
  QuaskoInsertBatch m_Batch;
  int m_Current;
  bool m_Removal;
};

// A routine that met an error outside its row writers shows it and fails;
// the store goes on with its next step.
template <class Body>
bool Guarded(Body body)
{
  // Only database exceptions are turned into false; others pass through to the caller. An
  // exception ends the whole body, so the steps after it within one routine are not done.
  try
  {
    return body();
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    return false;
  }
}

// Lists each sector ahead of its own sub-sectors and leaves out the start: a root with A (holding
// B) and C gives A, B, C.
void CollectSectorsDepthFirst(QuaskoSector& sector, std::vector<QuaskoSector*>& sectors)
{
  for (QuaskoNode* child : sector.GetChildren())
    if (auto* sub = dynamic_cast<QuaskoSector*>(child))
    {
      sectors.push_back(sub);
      CollectSectorsDepthFirst(*sub, sectors);
    }
}

// A top that is itself a diffuse source is the whole answer; otherwise the tree below is walked
// with a stack.
std::vector<QuaskoDiffuseSource*> DiffuseSourcesBelow(QuaskoNode& top)
{
  std::vector<QuaskoDiffuseSource*> sources;
  if (auto* source = dynamic_cast<QuaskoDiffuseSource*>(&top))
    return {source};
  QuaskoNodeStack stack;
  PushSectorChildren(&top, stack);
  // The cast below relies on a true answer leaving a diffuse source on top of the stack. It has to
  // be popped before the next call, or the same source would be met again.
  while (ContainsDiffuseSource(stack))
  {
    sources.push_back(static_cast<QuaskoDiffuseSource*>(stack.top()));
    stack.pop();
  }
  return sources;
}

// The counterpart of DiffuseSourcesBelow, with the same rules but its own pair of stack helpers;
// the two pairs must not be mixed, since the cast depends on what the check looked for.
std::vector<QuaskoPointSource*> PointSourcesBelow(QuaskoNode& top)
{
  std::vector<QuaskoPointSource*> sources;
  if (auto* source = dynamic_cast<QuaskoPointSource*>(&top))
    return {source};
  QuaskoNodeStack stack;
  PushSectorChildrenForPoints(&top, stack);
  while (ContainsPointSource(stack))
  {
    sources.push_back(static_cast<QuaskoPointSource*>(stack.top()));
    stack.pop();
  }
  return sources;
}

// The diffuse sources with their records; removal writes only what was
// stored (the rules leave the rest alone).
bool WriteDiffuseSources(QuaskoDatabase& database, const std::vector<QuaskoDiffuseSource*>& sources, bool removal)
{
  // Both writers span the whole loop, so new rows of many sources can share a batch.
  TableWriter<CSourceRecordset> sourceRows(database, removal);
  TableWriter<CEmissionParametersRecordset> records(database, removal);
  bool ok = true;
  for (QuaskoDiffuseSource* source : sources)
  {
    if (removal && !source->IsStored())
      continue; // its records were never stored either
    // The write comes before ok in the expression: the other way round, one failed row would
    // short-circuit all later writes. The routines below use the same order.
    ok = sourceRows.Write(*source) && ok;
    // The map's key is the substance and its value the record; the row is keyed by the source's id
    // and the substance's id.
    for (auto& entry : source->EmissionParameters())
      ok = records.Write(entry.second, source->GetId(), entry.first->GetId()) && ok;
  }
  // What is still queued goes out owners first, and the records are flushed even when the source
  // rows failed.
  ok = sourceRows.Finish() && ok;
  return records.Finish() && ok;
}

using SamplePointRows = TableWriter<CSamplePointRecordset>;
using PointEmissionRows = TableWriter<CPointEmissionsRecordset>;

// Writes the point and its emissions through the caller's writers. When rows are live, the caller
// must finish both writers; for a removal nothing is queued.
bool WriteSamplePoint(SamplePointRows& pointRows, PointEmissionRows& records, QuaskoSamplePoint& point,
                      bool removal)
{
  if (removal && !point.IsStored())
    return true;
  bool ok = pointRows.Write(point);
  for (auto& entry : point.Emissions())
    ok = records.Write(entry.second, point.GetId(), entry.first->GetId()) && ok;
  return ok;
}

bool WritePointSources(QuaskoDatabase& database, const std::vector<QuaskoPointSource*>& sources, bool removal)
{
  TableWriter<CPointSourceRecordset> sourceRows(database, removal);
  SamplePointRows pointRows(database, removal);
  PointEmissionRows records(database, removal);
  bool ok = true;
  for (QuaskoPointSource* source : sources)
  {
    // Skipping the source skips its sample points and their emissions as well.
    if (removal && !source->IsStored())
      continue;
    ok = sourceRows.Write(*source) && ok;
    for (QuaskoSamplePoint* point : source->GetSamplePoints())
      ok = WriteSamplePoint(pointRows, records, *point, removal) && ok;
  }
  // Flushed from the owner down: sources, their points, then the emissions of the points.
  ok = sourceRows.Finish() && ok;
  ok = pointRows.Finish() && ok;
  return records.Finish() && ok;
}

} // namespace

bool QuaskoDatabase::StoreGlobalParameters(QuaskoGlobalParameters::Map& parameters)
{
  return Guarded([&] {
    const int current = GetCurrentVersionId();
    CGlobalParametersRecordset records(*this);
    bool ok = true;
    for (auto& entry : parameters)
    {
      QuaskoParameter& parameter = entry.second;
      // With current version 5, a changed parameter read from version 3 gets a new row for 5 and
      // the row of 3 stays as it was; one read from 5 is updated in place. A parameter never
      // stored is inserted even when unchanged, and a stored, unchanged one is left alone.
      if (!parameter.IsStored() || (parameter.IsChanged() && parameter.GetVersion() != current))
        ok = records.InsertRow(&parameter, entry.first, current, false) && ok;
      else if (parameter.IsChanged())
        ok = records.UpdateRow(&parameter, entry.first, false) && ok;
    }
    return ok;
  });
}

bool QuaskoDatabase::StoreEEVariables(const QuaskoEEVariableContainer& variables)
{
  return Guarded([&] {
    const int current = GetCurrentVersionId();
    TableWriter<CEEVariableRecordset> rows(*this);
    CEEVariableParametersRecordset parameterRecords(*this);
    bool ok = true;
    for (const auto& entry : variables.GetVariables())
    {
      QuaskoEEVariable& variable = *entry.second;
      // A new variable may only be queued here while its parameters below are written at once, so
      // their rows can reach the database before its own.
      ok = rows.Write(variable) && ok;
      QuaskoAlgorithm* algorithm = variable.GetAlgorithm();
      if (!algorithm)
        continue;
      for (const auto& named : algorithm->GetParameters())
      {
        QuaskoParameter* parameter = algorithm->FindParameter(named.first);
        // Unlike the global parameters, an unchanged parameter is skipped here even when it was
        // never stored.
        if (!parameter->IsChanged())
          continue;
        if (parameter->IsStored() && parameter->GetVersion() != current)
        {
          ok = parameterRecords.InsertRow(parameter, variable, named.first, current, false) && ok;
          continue;
        }
        // Never stored, or from a row of this version: that row may exist
        // (written under this algorithm text before), so update it first.
        parameter->SetVersion(current);
        // A failed update does not count against ok; the insert that follows it decides.
        if (!parameterRecords.UpdateRow(parameter, variable, named.first, false, false))
          ok = parameterRecords.InsertRow(parameter, variable, named.first, current, false) && ok;
      }
    }
    return rows.Finish() && ok;
  });
}

bool QuaskoDatabase::StoreSubstances(const QuaskoSubstanceContainer& substances)
{
  return Guarded([&] {
    TableWriter<CSubstanceGroupRecordset> groupRows(*this);
    TableWriter<CSubstanceRecordset> rows(*this);
    bool ok = true;
    for (QuaskoSubstanceGroup* group : substances.GetGroups())
    {
      ok = groupRows.Write(*group) && ok;
      for (QuaskoSubstance* substance : group->GetSubstances())
        ok = rows.Write(*substance) && ok;
    }
    // Groups are flushed before the substances that belong to them.
    ok = groupRows.Finish() && ok;
    return rows.Finish() && ok;
  });
}

bool QuaskoDatabase::StoreSectors(QuaskoRootSector& root)
{
  return Guarded([&] {
    std::vector<QuaskoSector*> sectors;
    // The root is not in the list, so no row is written for it, and a new sector is queued ahead
    // of its sub-sectors.
    CollectSectorsDepthFirst(root, sectors);
    TableWriter<CSectorRecordset> rows(*this);
    bool ok = true;
    for (QuaskoSector* sector : sectors)
      ok = rows.Write(*sector) && ok;
    return rows.Finish() && ok;
  });
}

bool QuaskoDatabase::StoreDiffuseSources(QuaskoRootSector& root)
{
  return Guarded([&] { return WriteDiffuseSources(*this, DiffuseSourcesBelow(root), false); });
}

bool QuaskoDatabase::StorePointSources(QuaskoRootSector& root)
{
  return Guarded([&] { return WritePointSources(*this, PointSourcesBelow(root), false); });
}

// Takes any kind of node: a source yields itself, a sector yields the sources below it and then
// its sector rows. The writers are all in removal mode, which is why no Finish follows.
bool QuaskoDatabase::WriteRemovedNode(QuaskoNode& node)
{
  return Guarded([&] {
    bool ok = WriteDiffuseSources(*this, DiffuseSourcesBelow(node), true);
    ok = WritePointSources(*this, PointSourcesBelow(node), true) && ok;
    if (auto* sector = dynamic_cast<QuaskoSector*>(&node))
    {
      std::vector<QuaskoSector*> sectors;
      CollectSectorsDepthFirst(*sector, sectors);
      // The collector leaves out its start, so the removed sector is added by hand, after
      // everything below it.
      sectors.push_back(sector);
      TableWriter<CSectorRecordset> rows(*this, true);
      for (QuaskoSector* s : sectors)
        ok = rows.Write(*s) && ok;
    }
    return ok;
  });
}

bool QuaskoDatabase::WriteRemovedSamplePoint(QuaskoSamplePoint& point)
{
  return Guarded([&] {
    SamplePointRows pointRows(*this, true);
    PointEmissionRows records(*this, true);
    return WriteSamplePoint(pointRows, records, point, true);
  });
}

bool QuaskoDatabase::WriteRemovedEEVariable(QuaskoEEVariable& variable)
{
  return Guarded([&] {
    const int current = GetCurrentVersionId();
    TableWriter<CEEVariableRecordset> rows(*this, true);
    bool ok = rows.Write(variable);
    QuaskoAlgorithm* algorithm = variable.GetAlgorithm();
    // Parameters are keyed under the variable, so one that was never stored ends here.
    if (!variable.IsStored() || !algorithm)
      return ok;
    CEEVariableParametersRecordset parameterRecords(*this);
    for (const auto& named : algorithm->GetParameters())
    {
      QuaskoParameter* parameter = algorithm->FindParameter(named.first);
      if (!parameter->IsStored())
        continue;
      // With current version 5, a parameter row of 5 is turned into a removal in place. One of
      // version 3 gets a removal row in 5 instead, which hides it from 5 on while version 3 still
      // reads its own row.
      if (parameter->GetVersion() == current)
        ok = parameterRecords.UpdateRow(parameter, variable, named.first, true) && ok;
      else
        ok = parameterRecords.InsertRow(parameter, variable, named.first, current, true) && ok;
    }
    return ok;
  });
}

// Only the substance's own row is written. Emission rows naming it are not touched; loading drops
// link rows whose substance was not loaded.
bool QuaskoDatabase::WriteRemovedSubstance(QuaskoSubstance& substance)
{
  return Guarded([&] {
    TableWriter<CSubstanceRecordset> rows(*this, true);
    return rows.Write(substance);
  });
}

// The group's substances get no removal rows here; LoadSubstances skips a substance whose group
// was not loaded.
bool QuaskoDatabase::WriteRemovedSubstanceGroup(QuaskoSubstanceGroup& group)
{
  return Guarded([&] {
    TableWriter<CSubstanceGroupRecordset> rows(*this, true);
    return rows.Write(group);
  });
}

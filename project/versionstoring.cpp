// Storing the loaded data version: new objects, edits and removals become
// rows of the current version by the write and removal rules. Every routine
// goes on after a row that failed (its writer has shown why, and the object
// keeps its flags for the next store) and answers whether all was written.

#include "algorithms/quaskoalgorithm.h"
#include "project/database.h"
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

// An object of an object table by the write rule (removal: the removal
// rule). True when nothing failed.
template <class Records, class Object>
bool WriteObject(Records& records, Object& object, int current, bool removal = false)
{
  switch (removal ? ChooseRemovalWrite(object, current) : ChooseRowWrite(object, current))
  {
  case QuaskoRowWrite::None:
    return true;
  case QuaskoRowWrite::Update:
    return records.UpdateRow(&object, removal);
  case QuaskoRowWrite::Insert:
    return records.InsertRow(&object, current, removal) != -1;
  }
  return false;
}

// A record of a link table, keyed by its owner's and its substance's ids.
template <class Records, class Record>
bool WriteLink(Records& records, Record& record, int ownerId, int substanceId, int current, bool removal = false)
{
  switch (removal ? ChooseRemovalWrite(record, current) : ChooseRowWrite(record, current))
  {
  case QuaskoRowWrite::None:
    return true;
  case QuaskoRowWrite::Update:
    return records.UpdateRow(&record, ownerId, substanceId, removal);
  case QuaskoRowWrite::Insert:
    return records.InsertRow(&record, ownerId, substanceId, current, removal);
  }
  return false;
}

// A routine that met an error outside its row writers shows it and fails;
// the store goes on with its next step.
template <class Body>
bool Guarded(Body body)
{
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

void CollectSectorsDepthFirst(QuaskoSector& sector, std::vector<QuaskoSector*>& sectors)
{
  for (QuaskoNode* child : sector.GetChildren())
    if (auto* sub = dynamic_cast<QuaskoSector*>(child))
    {
      sectors.push_back(sub);
      CollectSectorsDepthFirst(*sub, sectors);
    }
}

std::vector<QuaskoDiffuseSource*> DiffuseSourcesBelow(QuaskoNode& top)
{
  std::vector<QuaskoDiffuseSource*> sources;
  if (auto* source = dynamic_cast<QuaskoDiffuseSource*>(&top))
    return {source};
  QuaskoNodeStack stack;
  PushSectorChildren(&top, stack);
  while (ContainsDiffuseSource(stack))
  {
    sources.push_back(static_cast<QuaskoDiffuseSource*>(stack.top()));
    stack.pop();
  }
  return sources;
}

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
  const int current = database.GetCurrentVersionId();
  CSourceRecordset sourceRecords(database);
  CEmissionParametersRecordset records(database);
  bool ok = true;
  for (QuaskoDiffuseSource* source : sources)
  {
    if (removal && !source->IsStored())
      continue; // its records were never stored either
    ok = WriteObject(sourceRecords, *source, current, removal) && ok;
    for (auto& entry : source->EmissionParameters())
      ok = WriteLink(records, entry.second, source->GetId(), entry.first->GetId(), current, removal) && ok;
  }
  return ok;
}

bool WriteSamplePoint(CSamplePointRecordset& pointRecords, CPointEmissionsRecordset& records, QuaskoSamplePoint& point,
                      int current, bool removal)
{
  if (removal && !point.IsStored())
    return true;
  bool ok = WriteObject(pointRecords, point, current, removal);
  for (auto& entry : point.Emissions())
    ok = WriteLink(records, entry.second, point.GetId(), entry.first->GetId(), current, removal) && ok;
  return ok;
}

bool WritePointSources(QuaskoDatabase& database, const std::vector<QuaskoPointSource*>& sources, bool removal)
{
  const int current = database.GetCurrentVersionId();
  CPointSourceRecordset sourceRecords(database);
  CSamplePointRecordset pointRecords(database);
  CPointEmissionsRecordset records(database);
  bool ok = true;
  for (QuaskoPointSource* source : sources)
  {
    if (removal && !source->IsStored())
      continue;
    ok = WriteObject(sourceRecords, *source, current, removal) && ok;
    for (QuaskoSamplePoint* point : source->GetSamplePoints())
      ok = WriteSamplePoint(pointRecords, records, *point, current, removal) && ok;
  }
  return ok;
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
    CEEVariableRecordset records(*this);
    CEEVariableParametersRecordset parameterRecords(*this);
    bool ok = true;
    for (const auto& entry : variables.GetVariables())
    {
      QuaskoEEVariable& variable = *entry.second;
      ok = WriteObject(records, variable, current) && ok;
      QuaskoAlgorithm* algorithm = variable.GetAlgorithm();
      if (!algorithm)
        continue;
      for (const auto& named : algorithm->GetParameters())
      {
        QuaskoParameter* parameter = algorithm->FindParameter(named.first);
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
        if (!parameterRecords.UpdateRow(parameter, variable, named.first, false, false))
          ok = parameterRecords.InsertRow(parameter, variable, named.first, current, false) && ok;
      }
    }
    return ok;
  });
}

bool QuaskoDatabase::StoreSubstances(const QuaskoSubstanceContainer& substances)
{
  return Guarded([&] {
    const int current = GetCurrentVersionId();
    CSubstanceGroupRecordset groupRecords(*this);
    CSubstanceRecordset records(*this);
    bool ok = true;
    for (QuaskoSubstanceGroup* group : substances.GetGroups())
    {
      ok = WriteObject(groupRecords, *group, current) && ok;
      for (QuaskoSubstance* substance : group->GetSubstances())
        ok = WriteObject(records, *substance, current) && ok;
    }
    return ok;
  });
}

bool QuaskoDatabase::StoreSectors(QuaskoRootSector& root)
{
  return Guarded([&] {
    const int current = GetCurrentVersionId();
    std::vector<QuaskoSector*> sectors;
    CollectSectorsDepthFirst(root, sectors);
    CSectorRecordset records(*this);
    bool ok = true;
    for (QuaskoSector* sector : sectors)
      ok = WriteObject(records, *sector, current) && ok;
    return ok;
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

bool QuaskoDatabase::WriteRemovedNode(QuaskoNode& node)
{
  return Guarded([&] {
    const int current = GetCurrentVersionId();
    bool ok = WriteDiffuseSources(*this, DiffuseSourcesBelow(node), true);
    ok = WritePointSources(*this, PointSourcesBelow(node), true) && ok;
    if (auto* sector = dynamic_cast<QuaskoSector*>(&node))
    {
      std::vector<QuaskoSector*> sectors;
      CollectSectorsDepthFirst(*sector, sectors);
      sectors.push_back(sector);
      CSectorRecordset records(*this);
      for (QuaskoSector* s : sectors)
        ok = WriteObject(records, *s, current, true) && ok;
    }
    return ok;
  });
}

bool QuaskoDatabase::WriteRemovedSamplePoint(QuaskoSamplePoint& point)
{
  return Guarded([&] {
    CSamplePointRecordset pointRecords(*this);
    CPointEmissionsRecordset records(*this);
    return WriteSamplePoint(pointRecords, records, point, GetCurrentVersionId(), true);
  });
}

bool QuaskoDatabase::WriteRemovedEEVariable(QuaskoEEVariable& variable)
{
  return Guarded([&] {
    const int current = GetCurrentVersionId();
    CEEVariableRecordset records(*this);
    bool ok = WriteObject(records, variable, current, true);
    QuaskoAlgorithm* algorithm = variable.GetAlgorithm();
    if (!variable.IsStored() || !algorithm)
      return ok;
    CEEVariableParametersRecordset parameterRecords(*this);
    for (const auto& named : algorithm->GetParameters())
    {
      QuaskoParameter* parameter = algorithm->FindParameter(named.first);
      if (!parameter->IsStored())
        continue;
      if (parameter->GetVersion() == current)
        ok = parameterRecords.UpdateRow(parameter, variable, named.first, true) && ok;
      else
        ok = parameterRecords.InsertRow(parameter, variable, named.first, current, true) && ok;
    }
    return ok;
  });
}

bool QuaskoDatabase::WriteRemovedSubstance(QuaskoSubstance& substance)
{
  return Guarded([&] {
    CSubstanceRecordset records(*this);
    return WriteObject(records, substance, GetCurrentVersionId(), true);
  });
}

bool QuaskoDatabase::WriteRemovedSubstanceGroup(QuaskoSubstanceGroup& group)
{
  return Guarded([&] {
    CSubstanceGroupRecordset records(*this);
    return WriteObject(records, group, GetCurrentVersionId(), true);
  });
}

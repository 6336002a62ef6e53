// The gross-emission document's per-version table imports: the emissions of
// diffuse sources, the measured emissions of point sources, and the
// explanatory variable of each diffuse source, each with one column per data
// version.

#include <string>
#include <vector>

#include "algorithms/quaskoalgorithm.h"
#include "framework/base/errorreporting.h"
#include "platform/messageservice.h"
#include "project/diffusesource.h"
#include "project/dorvikdoc.h"
#include "project/eevariable.h"
#include "project/importtable.h"
#include "project/pointsource.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/treewalk.h"
#include "project/version.h"

// The fields both emission tables share: the substance, the source and the
// value of one version column with its unit.
struct DorvikEmissionRow
{
  std::string symbol, substanceName, sector, subsector, name, unit;
  double value = 0.0;
  // The value was no number (shown): the row is left out.
  bool refused = false;

  // Rows without their substance symbol or a name of their source are
  // skipped silently.
  bool IsComplete() const { return !symbol.empty() && !sector.empty() && !subsector.empty() && !name.empty(); }
};

namespace
{

// The name of the group that takes the substances an import creates in a
// project without groups.
constexpr const char* kImportedSubstanceGroupName = "POP's";
// The version columns are named by their versions, often years: the first
// line of a CSV table holds the names even when they are numbers.
constexpr QuaskoTableHeader kVersionTableHeader = QuaskoTableHeader::FirstLine;
// What follows a point-emission row's source name in its point source's name.
constexpr const char* kPointSourceNameSuffix = " - puntbron";

// The version columns of a table: false, after a message, when the table does
// not open or names no version in its columns. Nothing is removed for such a
// table.
bool ReadVersionColumns(int first, const std::string& path, std::vector<std::string>& names)
{
  const QuaskoTableRead read = ReadTableFieldNames(path, first, names, kVersionTableHeader);
  if (read == QuaskoTableRead::NotOpened)
    return false; // the file message has been shown
  for (const std::string& name : names)
    if (!name.empty())
      return true;
  ArdentaLib::ShowApplicationMessage("The table '" + path +
                                     "' names no data version in its columns; nothing was imported from it");
  return false;
}

DorvikEmissionRow ReadEmissionRow(OGRFeature* row, int unitField, int versionField, int rowNumber,
                                  const std::string& path)
{
  DorvikEmissionRow read;
  read.refused = !ReadTableNumbers(row, rowNumber, path, {{versionField, &read.value}});
  read.sector = TableFieldText(row, 2);
  read.subsector = TableFieldText(row, 3);
  read.name = TableFieldText(row, 4);
  read.symbol = TableFieldText(row, 0);
  read.substanceName = TableFieldText(row, 1);
  read.unit = TableFieldText(row, unitField);
  return read;
}

} // namespace

// ---- the import command ---------------------------------------------------------------

bool DorvikDoc::ImportData(const std::string& pointEmissions, const std::string& diffuseEmissions,
                           const std::string& sourceEevs)
{
  // Pending edits reach the database before anything is removed there.
  StoreAll();
  BeginImportRun();

  // A table is read before the sources it rebuilds are removed: a path that
  // names no readable table with version columns must not remove them all.
  std::vector<std::string> diffuseNames, pointNames, eevNames;
  bool importDiffuse =
    !diffuseEmissions.empty() && ReadVersionColumns(kDiffuseEmissionFirstVersionField, diffuseEmissions, diffuseNames);
  bool importPoints =
    !pointEmissions.empty() && ReadVersionColumns(kPointEmissionFirstVersionField, pointEmissions, pointNames);
  // Both kinds go before either import starts. Sources whose rows could not
  // be deleted stay, and their table is not imported over them.
  if (importDiffuse)
    importDiffuse = RemoveAllDiffuseSources();
  if (importPoints)
    importPoints = RemoveAllPointSources();

  if (importDiffuse)
  {
    ImportVersionColumns(diffuseEmissions, kDiffuseEmissionFirstVersionField, diffuseNames, true,
                         &DorvikDoc::ImportDiffuseEmissionColumn);
    SetModifiedFlag();
  }
  if (importPoints)
  {
    ImportVersionColumns(pointEmissions, kPointEmissionFirstVersionField, pointNames, true,
                         &DorvikDoc::ImportPointEmissionColumn);
    SetModifiedFlag();
  }
  if (!sourceEevs.empty() && ReadTableFieldNames(kSourceEevFirstVersionField, sourceEevs, eevNames))
  {
    ImportVersionColumns(sourceEevs, kSourceEevFirstVersionField, eevNames, false, &DorvikDoc::ImportSourceEevColumnAt);
    SetModifiedFlag();
  }
  EndImportRun();

  GetRootSector().SignalTreeChanged().emit(&GetRootSector());
  // The imports may have added versions and changed the current one.
  FillVersionCombo();
  return true;
}

bool DorvikDoc::ImportDiffuseEmissions(const std::string& path)
{
  ImportTable(path, kDiffuseEmissionFirstVersionField, true, &DorvikDoc::ImportDiffuseEmissionColumn);
  return true;
}

bool DorvikDoc::ImportPointSources(const std::string& path)
{
  ImportTable(path, kPointEmissionFirstVersionField, true, &DorvikDoc::ImportPointEmissionColumn);
  return true;
}

bool DorvikDoc::ImportSourceEevs(const std::string& path)
{
  ImportTable(path, kSourceEevFirstVersionField, false, &DorvikDoc::ImportSourceEevColumnAt);
  return true;
}

void DorvikDoc::ImportTable(const std::string& path, int firstField, bool createVersions, ColumnImport column)
{
  std::vector<std::string> names;
  BeginImportRun();
  if (ReadTableFieldNames(firstField, path, names))
    ImportVersionColumns(path, firstField, names, createVersions, column);
  EndImportRun();
}

bool DorvikDoc::ReadTableFieldNames(int first, const std::string& path, std::vector<std::string>& names)
{
  return ::ReadTableFieldNames(path, first, names, kVersionTableHeader) == QuaskoTableRead::Read;
}

// ---- version columns ----------------------------------------------------------------------

void DorvikDoc::ImportVersionColumns(const std::string& path, int firstField, const std::vector<std::string>& names,
                                     bool createVersions, ColumnImport column)
{
  QuaskoVersion* previous = nullptr;
  for (std::size_t i = 0; i < names.size(); ++i)
  {
    const std::string& name = names[i];
    if (name.empty())
      continue;
    QuaskoVersion* version = FindVersionByName(name);
    if (!version)
    {
      if (!createVersions)
        continue;
      // Dated now; the next column's new version becomes its child.
      version = AddVersion(previous, name);
      if (!version)
        continue; // refused with a message
      if (m_ImportRun)
        m_ImportRun->createdVersions.insert(version->GetId());
    }
    MakeVersionCurrent(version);
    // The objects are not reloaded between columns: each column changes what
    // the previous ones left, and the store writes that in its version.
    (this->*column)(path, firstField + static_cast<int>(i));
    StoreAll();
    previous = version;
  }
}

void DorvikDoc::MakeVersionCurrent(QuaskoVersion* version)
{
  SetCurrentVersion(version);
  currentVersionName = version->GetName();
  GetDatabase().SetVersionFilter(version);
}

bool DorvikDoc::IsSeenByCurrentVersion(int rowVersion) const
{
  for (const QuaskoVersion* version = GetCurrentVersion(); version; version = version->GetParent())
    if (version->GetId() == rowVersion)
      return true;
  return false;
}

void DorvikDoc::BeginImportRun()
{
  m_ImportRun = ImportRun{};
  m_ImportRun->start = GetIdCounters();
}

void DorvikDoc::EndImportRun()
{
  for (const auto& copied : m_ImportRun->copiedRows)
    if (!IsSeenByCurrentVersion(copied.first->GetRowVersion()))
      copied.first->SetRowVersion(copied.second);
  for (const auto& copied : m_ImportRun->copiedParameters)
    if (!IsSeenByCurrentVersion(copied.first->GetVersion()))
      copied.first->SetVersion(copied.second);
  m_ImportRun.reset();
}

bool DorvikDoc::IsOwnObject(int table, int id) const
{
  return m_ImportRun && id > m_ImportRun->start[static_cast<std::size_t>(table)].lastId;
}

void DorvikDoc::KeepInCurrentVersion(QuaskoStoredRow& row, bool ownObject)
{
  // A new object is written anyway; a stored one whose row the version sees
  // needs writing only when it changed.
  if (!m_ImportRun || !row.IsStored() || IsSeenByCurrentVersion(row.GetRowVersion()))
    return;
  if (!ownObject)
  {
    if (!m_ImportRun->createdVersions.count(GetCurrentVersion()->GetId()))
      return;
    m_ImportRun->copiedRows.emplace(&row, row.GetRowVersion());
  }
  row.SetModified(true);
}

void DorvikDoc::KeepInCurrentVersion(QuaskoNode& node)
{
  // The root has no parent and no row.
  for (QuaskoNode* level = &node; level && level->GetParent(); level = level->GetParent())
  {
    const int table = dynamic_cast<QuaskoSector*>(level)        ? kSectorIds
                      : dynamic_cast<QuaskoPointSource*>(level) ? kPointSourceIds
                                                                : kSourceIds;
    KeepInCurrentVersion(*level, IsOwnObject(table, level->GetId()));
  }
}

void DorvikDoc::KeepInCurrentVersion(QuaskoSubstance& substance)
{
  KeepInCurrentVersion(static_cast<QuaskoStoredRow&>(substance), IsOwnObject(kSubstanceIds, substance.GetId()));
  if (QuaskoSubstanceGroup* group = substance.GetGroup())
    KeepInCurrentVersion(*group, IsOwnObject(kSubstanceGroupIds, group->GetId()));
}

void DorvikDoc::KeepInCurrentVersion(QuaskoEEVariable& variable)
{
  KeepInCurrentVersion(variable, IsOwnObject(kEEVariableIds, variable.GetId()));
  // The import makes no variables: their parameters go with them only into
  // the versions it made.
  QuaskoAlgorithm* algorithm = variable.GetAlgorithm();
  if (!algorithm || !m_ImportRun || !m_ImportRun->createdVersions.count(GetCurrentVersion()->GetId()))
    return;
  for (const auto& named : algorithm->GetParameters())
  {
    QuaskoParameter* parameter = algorithm->FindParameter(named.first);
    if (parameter && parameter->IsStored() && !IsSeenByCurrentVersion(parameter->GetVersion()))
    {
      m_ImportRun->copiedParameters.emplace(parameter, parameter->GetVersion());
      parameter->SetChanged(true);
    }
  }
}

QuaskoSubstance* DorvikDoc::RowSubstance(const DorvikEmissionRow& row, const std::string& shownName, double& value)
{
  double factor = 0.0;
  QuaskoSubstance* substance = FindOrAddSubstance(row.symbol, row.substanceName, row.unit, factor);
  if (substance && factor > 0.0)
  {
    value = row.value * factor;
    return substance;
  }
  // The names are inserted as they are, so a '%' in them shows unchanged.
  ArdentaLib::ShowApplicationMessage("'" + shownName + "': unknown substance '" + row.symbol + "' or unit '" +
                                     row.unit + "', emission ignored");
  return nullptr;
}

bool DorvikDoc::ImportDiffuseEmissionColumn(const std::string& path, int field)
{
  bool result = true;
  QuaskoNode* hint = nullptr;
  int rowNumber = 0;
  const QuaskoTableRead read = ForEachTableFeature(
    path,
    [&](OGRFeature* row) {
      const DorvikEmissionRow names = ReadEmissionRow(row, 5, field, ++rowNumber, path);
      if (names.refused)
        result = false;
      if (names.refused || !names.IsComplete())
        return;

      // Null also for a name that a point source bears, or a source the
      // limits refused (after their message).
      auto* source = dynamic_cast<QuaskoDiffuseSource*>(
        FindOrAddSource(names.sector, names.subsector, names.name, hint, false, true));
      if (!source)
        return;
      hint = source;

      double emission = 0.0;
      QuaskoSubstance* substance = RowSubstance(names, names.name, emission);
      if (!substance)
      {
        result = false;
        return;
      }

      QuaskoEmissionFactor number;
      number.number = emission;
      QuaskoEmissionParameters record;
      if (source->GetEmissionParameters(substance, record))
      {
        const QuaskoEmissionFactor current = record.GetFactors();
        if ((current.kind == QuaskoEmissionFactor::kNumber ? current.number : 0.0) != emission)
        {
          record.SetFactors(number);
          record.SetModified(true);
        }
      }
      else
        record.SetFactors(number); // with the default treatment values
      source->SetEmissionParameters(record, substance);

      KeepInCurrentVersion(*source);
      KeepInCurrentVersion(source->EmissionParameters()[substance], IsOwnObject(kSourceIds, source->GetId()));
      KeepInCurrentVersion(*substance);
    },
    kVersionTableHeader);
  if (read != QuaskoTableRead::Read)
    return false;
  GetRootSector().SignalTreeChanged().emit(&GetRootSector());
  return result;
}

bool DorvikDoc::ImportPointEmissionColumn(const std::string& path, int field)
{
  bool result = true;
  QuaskoNode* hint = nullptr;
  // The sample points this column creates are numbered from 1.
  int nextNumber = 1;
  int rowNumber = 0;
  const QuaskoTableRead read = ForEachTableFeature(
    path,
    [&](OGRFeature* row) {
      const DorvikEmissionRow names = ReadEmissionRow(row, 8, field, ++rowNumber, path);
      const std::string facility = TableFieldText(row, 5);
      const int x = TableFieldInt(row, 6);
      const int y = TableFieldInt(row, 7);
      if (names.refused)
        result = false;
      if (names.refused || !names.IsComplete())
        return;

      auto* source = dynamic_cast<QuaskoPointSource*>(
        FindOrAddSource(names.sector, names.subsector, names.name + kPointSourceNameSuffix, hint, true, true));
      if (!source)
        return;
      hint = source;

      // The row's x and y are both the sample point's location and its outlet.
      QuaskoSamplePoint* point = source->FindSamplePointByName(facility);
      if (point)
      {
        if (point->GetX() != x || point->GetY() != y)
        {
          point->SetLocation(x, y);
          point->SetModified(true);
        }
        if (point->GetOutletX() != x || point->GetOutletY() != y)
        {
          point->SetOutlet(x, y);
          point->SetModified(true);
        }
      }
      else
      {
        point = AddSamplePoint(nextNumber++, source);
        if (!point)
        {
          result = false;
          return;
        }
        point->SetLocation(x, y);
        point->SetOutlet(x, y);
        point->SetFacility(facility);
        point->SetDischargeType(0);
        point->SetEprtr(false);
      }

      double measurement = 0.0;
      QuaskoSubstance* substance = RowSubstance(names, facility, measurement);
      if (!substance)
      {
        result = false;
        return;
      }

      QuaskoPointEmission emission;
      if (point->GetPointEmission(substance, emission))
      {
        if (emission.GetMeasurement() != measurement)
        {
          emission.SetMeasurement(measurement);
          emission.SetModified(true);
        }
        if (emission.ExceedsEprtr())
        {
          emission.SetExceedsEprtr(false);
          emission.SetModified(true);
        }
        if (!emission.GetReporter().empty())
        {
          emission.SetReporter("");
          emission.SetModified(true);
        }
      }
      else
        emission = QuaskoPointEmission(false, "", measurement);
      point->SetPointEmission(emission, substance);

      const bool ownPoint = IsOwnObject(kSamplePointIds, point->GetId());
      KeepInCurrentVersion(*source);
      KeepInCurrentVersion(*point, ownPoint);
      KeepInCurrentVersion(point->Emissions()[substance], ownPoint);
      KeepInCurrentVersion(*substance);
    },
    kVersionTableHeader);
  if (read != QuaskoTableRead::Read)
    return false;
  GetRootSector().SignalTreeChanged().emit(&GetRootSector());
  return result;
}

bool DorvikDoc::ImportSourceEevColumn(int field, const std::string& path)
{
  bool result = true;
  QuaskoNode* hint = nullptr;
  const QuaskoTableRead read = ForEachTableFeature(
    path,
    [&](OGRFeature* row) {
      const std::string sector = TableFieldText(row, 0);
      const std::string subsector = TableFieldText(row, 1);
      const std::string name = TableFieldText(row, 2);
      if (sector.empty() || subsector.empty() || name.empty())
        return;
      const std::string variableName = TableFieldText(row, field);

      // Only existing diffuse sources take a variable; others are skipped
      // silently.
      auto* source = dynamic_cast<QuaskoDiffuseSource*>(FindOrAddSource(sector, subsector, name, hint, false, false));
      if (!source)
        return;
      hint = source;

      QuaskoEEVariable* variable = variableName.empty() ? nullptr : GetVariables().FindByName(variableName);
      if (variable)
      {
        // A source keeps only a variable of its own dimension: the link is
        // cleared first when the dimension changes.
        source->SetDimension(variable->GetDimension());
        source->SetVariable(variable);
        KeepInCurrentVersion(*variable);
      }
      else
      {
        source->SetDimension(-1);
        source->SetVariable(nullptr);
        result = false;
      }
      source->SetModified(true);
      KeepInCurrentVersion(*source);
    },
    kVersionTableHeader);
  if (read != QuaskoTableRead::Read)
    return false;
  GetRootSector().SignalNodeChanged().emit(&GetRootSector());
  return result;
}

// ---- substances and removals ------------------------------------------------------------------

QuaskoSubstance* DorvikDoc::FindOrAddSubstance(const std::string& symbol, const std::string& name,
                                               const std::string& unit, double& factor)
{
  factor = 0.0;
  QuaskoSubstance* substance = GetSubstances().FindSubstanceBySymbol(symbol);
  if (!substance)
  {
    const auto groups = GetSubstances().GetGroups();
    QuaskoSubstanceGroup* group = groups.empty() ? AddSubstanceGroup(kImportedSubstanceGroupName) : groups.front();
    if (!group)
      return nullptr;
    substance = AddSubstance(group, symbol, name, "");
    if (!substance)
      return nullptr;
    substance->SetUnit(unit);
    GetSubstances().SignalSubstanceListChanged().emit();
  }
  factor = unit == substance->GetUnit() ? 1.0 : UnitConversionFactor(GetUnitTable(), unit, substance->GetUnit());
  return substance;
}

bool DorvikDoc::RemoveAllPointSources()
{
  return RemoveAllSources(true);
}

bool DorvikDoc::RemoveAllDiffuseSources()
{
  return RemoveAllSources(false);
}

bool DorvikDoc::RemoveAllSources(bool point)
{
  // Rows of every version go; the sources are then no one's to store.
  if (!(point ? GetDatabase().DeletePointSources() : GetDatabase().DeleteSources()))
    return false; // the database error has been shown
  std::vector<QuaskoNode*> sources;
  if (point)
    for (QuaskoPointSource* source : PointSourcesBelow(GetRootSector()))
      sources.push_back(source);
  else
    for (QuaskoDiffuseSource* source : DiffuseSourcesBelow(GetRootSector()))
      sources.push_back(source);
  for (QuaskoNode* source : sources)
  {
    for (QuaskoVersion* version : GetVersions())
      RemoveEmissionFiles(version, source);
    QuaskoSector* parent = source->GetParent();
    GetRootSector().SignalNodeRemoved().emit(source);
    RemoveAndDeleteFromList(parent, source);
    GetRootSector().SignalTreeChanged().emit(parent);
  }
  return true;
}

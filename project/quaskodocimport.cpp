// The water-model document's table imports: explanatory-variable
// definitions, emission factors of diffuse sources and the measured
// emissions of point sources.

#include <cmath>
#include <string>
#include <vector>

#include "algorithms/aggregateandspreadmultiresolutionalgorithm.h"
#include "algorithms/algorithminputs.h"
#include "algorithms/dasmapalgorithm.h"
#include "algorithms/dasmapmultiresolutionalgorithm.h"
#include "algorithms/quaskoalgorithm.h"
#include "algorithms/studyarea.h"
#include "framework/base/errorreporting.h"
#include "framework/base/paths.h"
#include "framework/base/resourcetext.h"
#include "platform/messageservice.h"
#include "platform/texttrim.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/importtable.h"
#include "project/pointsource.h"
#include "project/quaskodoc.h"
#include "project/samplepoint.h"
#include "project/substance.h"
#include "project/treewalk.h"

namespace
{

// "'<a>' - '<b>': "; the names are inserted as they are, so a '%' in them
// shows unchanged.
std::string RowPrefix(const std::string& sector, const std::string& substance)
{
  return "'" + sector + "' - '" + substance + "': ";
}

// ---- variable definitions ------------------------------------------------------

// The algorithms a definition row may name; every other row is skipped.
bool IsDasymetricAlgorithm(const std::string& name)
{
  return name == QuaskoDasMapAlgorithm::kDisplayName || name == QuaskoDasMapMultiResolutionAlgorithm::kDisplayName ||
         name == QuaskoAggregateAndSpreadMultiResolutionAlgorithm::kDisplayName;
}

// The eight parameter fields of a definition row, in table order.
struct ParameterField
{
  int field;
  const char* name;
  bool path;
};

const ParameterField kParameterFields[] = {
  {5, DasymetricParameter::kLandusePath, true},     {6, DasymetricParameter::kWeightsPath, true},
  {7, DasymetricParameter::kLanduseIdField, false}, {8, DasymetricParameter::kLanduseWeightField, false},
  {9, DasymetricParameter::kZonePath, true},        {10, DasymetricParameter::kVariablePath, true},
  {11, DasymetricParameter::kZoneIdField, false},   {12, DasymetricParameter::kZoneValueField, false},
};

// A path cell as the project keeps it: a full path against the folder of the
// settings file. An empty cell stays an empty path: resolved, it would name
// the project folder, which the algorithm would then try to read.
QuaskoPath ResolvedPathCell(const std::string& cell)
{
  if (cell.empty())
    return QuaskoPath();
  return QuaskoPath(ArdentaLib::GetFullPath(ProjectPath, cell));
}

// Sets the parameter from the row's cell when it differs; a changed
// parameter is marked for the store.
void SetParameterFromCell(QuaskoAlgorithm& algorithm, const ParameterField& field, const std::string& cell)
{
  QuaskoParameter* parameter = algorithm.FindParameter(field.name);
  if (!parameter)
    return;
  if (field.path)
  {
    const QuaskoPath path = ResolvedPathCell(cell);
    if (QuaskoParameter::GetPath(*parameter) == path)
      return;
    QuaskoParameter::SetPath(*parameter, path);
  }
  else
  {
    if (QuaskoParameter::GetString(*parameter) == cell)
      return;
    QuaskoParameter::SetString(*parameter, cell);
  }
  parameter->SetChanged(true);
}

// ---- sources ---------------------------------------------------------------------

// What a factor or point-source row names: the sectors of its source and
// its substance, with the row's number for messages.
struct SourceRow
{
  int number = 0;
  std::string level1, level2, level3;
  int externalId = 0;
  std::string symbol;

  // Rows without all three sectors or without a substance are skipped.
  bool IsComplete() const
  {
    return !level1.empty() && !level2.empty() && !level3.empty() && (externalId != 0 || !symbol.empty());
  }
};

SourceRow ReadSourceRow(OGRFeature* row, int number, int externalIdField)
{
  return {number,
          TableFieldText(row, 2),
          TableFieldText(row, 4),
          TableFieldText(row, 6),
          TableFieldInt(row, externalIdField),
          TableFieldText(row, externalIdField + 1)};
}

// The source of a row: the level-3 sector name followed by either
// language's suffix; made under the suffix of the user-interface language
// when neither finds one. Null when it cannot be made (another language, or
// a refused creation, whose message has been shown).
QuaskoNode* FindOrAddImportedSource(QuaskoBaseDoc& document, const SourceRow& row, QuaskoNode* hint, bool point)
{
  const unsigned* suffixes = point ? kPointSourceSuffixIds : kDiffuseSourceSuffixIds;
  const auto find = [&](int language, bool create) {
    const std::string name = row.level3 + LoadResourceString(suffixes[language]);
    return document.FindOrAddSourceDeep(row.level1, row.level2, row.level3, name, hint, point, create);
  };
  for (int language = 0; language < 2; ++language)
    if (QuaskoNode* source = find(language, false))
      return source;
  const int language = UserInterfaceLanguageIndex();
  if (language != 0 && language != 1)
    return nullptr;
  return find(language, true);
}

// The substance the row names and in conversion the factor from unit to the
// substance's unit; null when none. A unit the unit table lacks leaves the
// value unconverted (factor 1), which the user is told, naming the row.
QuaskoSubstance* FindRowSubstance(QuaskoDoc& document, const SourceRow& row, const std::string& unit,
                                  double& conversion)
{
  QuaskoSubstance* substance = document.FindSubstanceWithFactor(row.externalId, row.symbol, unit, conversion);
  if (substance && !unit.empty() && unit != substance->GetUnit() &&
      UnitConversionFactor(document.GetUnitTable(), unit, substance->GetUnit()) == 0.0)
    ArdentaLib::ShowApplicationMessage("Row " + std::to_string(row.number) + ": " + RowPrefix(row.level3, row.symbol) +
                                         "unit '" + unit + "' is not in the unit table, value not converted to '" +
                                         substance->GetUnit() + "'",
                                       ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
  return substance;
}

// The discharge codes "RIO" and "SEW", exactly as written, give discharge
// type 1; any other code ("sew" included) gives 0.
int DischargeTypeOfCode(const std::string& code)
{
  return code == "RIO" || code == "SEW" ? 1 : 0;
}

} // namespace

bool QuaskoDoc::ImportData(const std::string& variableDefinitions, const std::string& emissionFactors)
{
  if (variableDefinitions.empty() || emissionFactors.empty())
    return false;
  ImportEEVDefinitions(variableDefinitions);
  ImportEmissionFactors(emissionFactors);
  SetModifiedFlag();
  return true;
}

bool QuaskoDoc::ImportEEVDefinitions(const std::string& path)
{
  bool result = true;
  const QuaskoTableRead read = ForEachTableFeature(path, [&](OGRFeature* row) {
    const std::string name = TableFieldText(row, 2);
    const std::string algorithmName = TableFieldText(row, 4);
    if (name.empty() || algorithmName.empty() || !IsDasymetricAlgorithm(algorithmName))
      return;

    QuaskoEEVariable* variable = GetVariables().FindByName(name);
    if (!variable)
      variable = AddEEVariable(name);
    if (!variable)
    {
      result = false;
      return;
    }

    if (algorithmName != variable->GetAlgorithmName())
    {
      variable->SetAlgorithm(CreateAlgorithm(algorithmName));
      if (QuaskoAlgorithm* algorithm = variable->GetAlgorithm())
        variable->SetDimension(algorithm->GetDimension());
      variable->SetModified(true);
    }

    const std::string unit = TableFieldText(row, 3);
    if (unit != variable->GetUnit())
    {
      variable->SetUnit(unit);
      variable->SetModified(true);
    }

    QuaskoAlgorithm* algorithm = variable->GetAlgorithm();
    if (!algorithm)
    {
      result = false;
      return;
    }
    for (const ParameterField& field : kParameterFields)
      SetParameterFromCell(*algorithm, field, TableFieldText(row, field.field));
  });
  if (read == QuaskoTableRead::NotOpened)
    return false;
  SetModifiedFlag();
  GetVariables().SignalVariableListChanged().emit(nullptr);
  return result;
}

bool QuaskoDoc::ImportEmissionFactors(const std::string& path)
{
  bool result = true;
  int rowNumber = 0;
  QuaskoNode* hint = nullptr;
  const QuaskoTableRead read = ForEachTableFeature(path, [&](OGRFeature* row) {
    const SourceRow names = ReadSourceRow(row, ++rowNumber, 11);
    const std::string variableName = TableFieldText(row, 10);
    // "numerator/denominator": a substance unit per unit of the variable.
    const std::string unit = TableFieldText(row, 8);
    const std::size_t slash = unit.find('/');
    std::string numerator = ArdentaLib::Trim(unit.substr(0, slash));
    const std::string denominator =
      slash == std::string::npos ? std::string() : ArdentaLib::Trim(unit.substr(slash + 1));
    double factorValue = 0, efficiencyIWWT = 0, proportion = 0;
    if (!ReadTableNumbers(row, rowNumber, path, {{9, &factorValue}, {13, &efficiencyIWWT}, {14, &proportion}}))
    {
      result = false;
      return;
    }
    const double proportionIWWT = std::trunc(proportion);

    if (!names.IsComplete())
      return;
    auto* source = static_cast<QuaskoDiffuseSource*>(FindOrAddImportedSource(*this, names, hint, false));
    if (!source)
      return;
    hint = source;

    if (source->GetShare(QuaskoDiffuseSource::kShareDrain) != 100.0)
    {
      source->SetShare(QuaskoDiffuseSource::kShareDrain, 100.0);
      source->SetModified(true);
    }
    if (source->GetProportionIWWT() != proportionIWWT)
    {
      source->SetProportionIWWT(proportionIWWT);
      source->SetModified(true);
    }

    if (QuaskoEEVariable* variable = GetVariables().FindByName(variableName))
    {
      if (source->GetDimension() != variable->GetDimension())
      {
        source->SetDimension(variable->GetDimension());
        source->SetVariable(nullptr);
        source->SetModified(true);
      }
      if (source->GetVariable() != variable)
      {
        source->SetVariable(variable);
        source->SetModified(true);
      }
      if (variable->GetUnit() != denominator)
      {
        ArdentaLib::ShowApplicationMessage(RowPrefix(names.level3, names.symbol) + "unit of EEV '" +
                                           variable->GetUnit() + "' does not match unit of concentration '" +
                                           denominator + "'");
        // The factor cannot be converted between units that do not match.
        numerator.clear();
        result = false;
      }
    }
    else
    {
      source->SetDimension(-1);
      source->SetVariable(nullptr);
      source->SetModified(true);
      ArdentaLib::ShowApplicationMessage(RowPrefix(names.level3, names.symbol) + "unknown EEV '" + variableName +
                                         "', EEV ignored");
      result = false;
    }

    double conversion = 1.0;
    QuaskoSubstance* substance = FindRowSubstance(*this, names, numerator, conversion);
    if (!substance)
    {
      result = false;
      return;
    }

    const double value = factorValue * conversion;
    QuaskoEmissionParameters record;
    if (source->GetEmissionParameters(substance, record))
    {
      const QuaskoEmissionFactor factor = record.GetFactors();
      if (factor.kind != QuaskoEmissionFactor::kNumber || factor.number != value)
      {
        QuaskoEmissionFactor number;
        number.number = value;
        record.SetFactors(number);
        record.SetModified(true);
      }
      if (record.GetEfficiencyIWWT() != efficiencyIWWT)
      {
        record.SetEfficiencyIWWT(efficiencyIWWT);
        record.SetModified(true);
      }
    }
    else
    {
      QuaskoEmissionFactor number;
      number.number = value;
      record.SetFactors(number);
      record.SetEfficiencyIWWT(efficiencyIWWT);
      record.SetModified(true);
    }
    source->SetEmissionParameters(record, substance);
  });
  if (read == QuaskoTableRead::NotOpened)
    return false;
  SetModifiedFlag();
  GetRootSector().SignalTreeChanged().emit(&GetRootSector());
  return result;
}

// ---- point sources -------------------------------------------------------------------

void QuaskoDoc::MarkPointSourcesForRemoval()
{
  for (QuaskoPointSource* source : PointSourcesBelow(GetRootSector()))
  {
    source->SetMark(1);
    for (QuaskoSamplePoint* point : source->GetSamplePoints())
    {
      point->SetMark(1);
      for (auto& emission : point->Emissions())
        emission.second.SetMark(1);
    }
  }
}

void QuaskoDoc::RemoveMarkedPointSources()
{
  for (QuaskoPointSource* source : PointSourcesBelow(GetRootSector()))
  {
    if (source->GetMark() != 0)
    {
      // The views let go of it while it exists: a new one is freed at once.
      GetRootSector().SignalNodeRemoved().emit(source);
      RemovePointSource(source);
      continue;
    }
    std::vector<QuaskoSamplePoint*> marked;
    for (QuaskoSamplePoint* point : source->GetSamplePoints())
      if (point->GetMark() != 0)
        marked.push_back(point);
    for (QuaskoSamplePoint* point : marked)
      RemoveSamplePoint(point);
    // Emissions stay: a measurement the table no longer lists becomes 0.
    for (QuaskoSamplePoint* point : source->GetSamplePoints())
      for (auto& entry : point->Emissions())
      {
        QuaskoPointEmission& emission = entry.second;
        if (emission.GetMark() != 0 && emission.GetMeasurement() != 0.0)
        {
          emission.SetMeasurement(0.0);
          emission.SetModified(true);
        }
      }
  }
}

bool QuaskoDoc::ImportPointSources(const std::string& path)
{
  MarkPointSourcesForRemoval();
  bool result = true;
  int rowNumber = 0;
  QuaskoNode* hint = nullptr;
  const QuaskoTableRead read = ForEachTableFeature(path, [&](OGRFeature* row) {
    const SourceRow names = ReadSourceRow(row, ++rowNumber, 26);
    const std::string facility = TableFieldText(row, 7);
    const int number = TableFieldInt(row, 8);
    const int dischargeType = DischargeTypeOfCode(TableFieldText(row, 9));
    const int outletX = TableFieldInt(row, 10);
    const int outletY = TableFieldInt(row, 11);
    const std::string unit = TableFieldText(row, 13);
    double measurement = 0;
    if (!ReadTableNumbers(row, rowNumber, path, {{14, &measurement}}))
    {
      result = false;
      return;
    }
    const int x = TableFieldInt(row, 24);
    const int y = TableFieldInt(row, 25);
    const bool exceedsEprtr = TableFieldInt(row, 28) != 0;
    const bool eprtr = TableFieldInt(row, 29) != 0;
    const std::string reporter = TableFieldText(row, 30);

    if (!names.IsComplete())
      return;
    auto* source = static_cast<QuaskoPointSource*>(FindOrAddImportedSource(*this, names, hint, true));
    if (!source)
      return;
    hint = source;
    source->SetMark(0);

    QuaskoSamplePoint* point = source->FindSamplePoint(number);
    // A new point is new to the store by its row version; it is not marked
    // modified.
    const bool isNew = point == nullptr;
    if (isNew)
      point = AddSamplePoint(number, source);
    point->SetMark(0);
    bool changed = false;
    if (point->GetX() != x || point->GetY() != y)
    {
      point->SetLocation(x, y);
      changed = true;
    }
    if (point->GetFacility() != facility)
    {
      point->SetFacility(facility);
      changed = true;
    }
    if (point->GetOutletX() != outletX || point->GetOutletY() != outletY)
    {
      point->SetOutlet(outletX, outletY);
      changed = true;
    }
    if (point->GetDischargeType() != dischargeType)
    {
      point->SetDischargeType(dischargeType);
      changed = true;
    }
    if (point->IsEprtr() != eprtr)
    {
      point->SetEprtr(eprtr);
      changed = true;
    }
    if (changed && !isNew)
      point->SetModified(true);

    double conversion = 1.0;
    QuaskoSubstance* substance = FindRowSubstance(*this, names, unit, conversion);
    if (!substance)
    {
      result = false;
      return;
    }

    const double value = measurement * conversion;
    QuaskoPointEmission emission;
    if (point->GetPointEmission(substance, emission))
    {
      if (emission.GetMeasurement() != value)
      {
        emission.SetMeasurement(value);
        emission.SetModified(true);
      }
      if (emission.ExceedsEprtr() != exceedsEprtr)
      {
        emission.SetExceedsEprtr(exceedsEprtr);
        emission.SetModified(true);
      }
      if (emission.GetReporter() != reporter)
      {
        emission.SetReporter(reporter);
        emission.SetModified(true);
      }
    }
    else
      emission = QuaskoPointEmission(exceedsEprtr, reporter, value);
    emission.SetMark(0);
    point->SetPointEmission(emission, substance);
  });
  if (read == QuaskoTableRead::NotOpened)
    return false;
  if (read == QuaskoTableRead::NoLayer)
  {
    // Swept as an empty table, it would remove every point source.
    ShowResourceMessage(path);
    return false;
  }
  RemoveMarkedPointSources();
  GetRootSector().SignalTreeChanged().emit(&GetRootSector());
  SetModifiedFlag();
  return result;
}

/*
 * Holds the construction, settings-file mapping, treatment-plant values and a few commands of the
 * water-model document. The settings readers for the three layouts share one routine, which passes
 * a callback to the common reader to pick up the document's own keys. Named inputs live in two
 * places: global parameters, and a small map in the document for the old plant tables, which a
 * save writes back to the settings file. Plant values are copied into the waste-water network for
 * one substance at a time, so the network and the plants must be loaded first.
 */
#include "project/quaskodoc.h"

#include <algorithm>
#include <vector>

#include "framework/base/paths.h"
#include "modelcore/exceptions.h"
#include "project/mainframerequests.h"
#include "project/modeloutput.h"
#include "project/projectsettings.h"
#include "project/settingsfile.h"
#include "project/substance.h"
#include "project/substancecontainer.h"

namespace
{

// The settings keys of the older layouts, in the order both readers take
// them, with the named input each one feeds.
struct MovedKey
{
  const char* key;
  const char* input;
  // True when the input lives in m_DocumentParameters: it is read in each layout and written back
  // on save. False means a global parameter, read from the settings file in layouts 1 and 2 only.
  bool documentOnly;
};

const MovedKey kMovedKeys[] = {
  {"WasteWaterSewerNet", kSewerNetworkWasteInput, false},
  {"WasteWaterSewerMask", kSewerMaskWasteInput, false},
  {"RainWaterSewerNet", kSewerNetworkRainInput, false},
  {"RainWaterSewerMask", kSewerMaskRainInput, false},
  {"WWTPEfficiency", kWwtpEfficiencyOldInput, true},
  {"WWTPUntreated", kWwtpUntreatedOldInput, true},
  {"WWTPInfluent", kWwtpInfluentOldInput, true},
  {"RiverId", kRunoffRiverIdInput, false},
  {"RiverLink", kRunoffRiverLinkInput, false},
  {"RunoffCoefficients", kRunoffCoefficientsInput, false},
  {"RunoffPits", kGullyHolesInput, false},
};

// The input holds a path from the start, though an empty one, which IsEmptyPath treats the same as
// a missing input.
QuaskoParameter PathInput()
{
  QuaskoParameter parameter;
  QuaskoParameter::SetPath(parameter, QuaskoPath());
  return parameter;
}

bool IsEmptyPath(const QuaskoParameter* parameter)
{
  return !parameter || QuaskoParameter::GetPath(*parameter).empty();
}

// A fraction of a plant as the network takes it; NaN is no fraction either.
float PlantFraction(double value)
{
  // The range is checked after narrowing to float, so 1.00000001 becomes 1.0f and passes, while
  // 1.1 throws. Writing the test as a negated "inside" makes NaN fail it too.
  const float fraction = static_cast<float>(value);
  if (!(fraction >= 0.0f && fraction <= 1.0f))
    throw quasko::InvalidValueException();
  return fraction;
}

} // namespace

QuaskoDoc::QuaskoDoc()
{
  // These three are percentages, not fractions: 4.0 stands for 4 %.
  DefineGlobalParameter(kLossSewageSystemInput, QuaskoParameter(4.0));
  DefineGlobalParameter(kOverflowPercentageInput, QuaskoParameter(2.0));
  DefineGlobalParameter(kLossPrivateDrainInput, QuaskoParameter(0.0));
  for (const char* name : {kSewerMaskWasteInput, kSewerNetworkWasteInput, kFractionConnectedWasteInput,
                           kSewerMaskRainInput, kSewerNetworkRainInput, kFractionConnectedRainInput, kGullyHolesInput,
                           kRunoffCoefficientsInput, kRunoffRiverIdInput, kRunoffRiverLinkInput,
                           kWwtpDefaultEfficiencyInput, kWwtpDefaultStormwaterInput, kWwtpDataInput})
    DefineGlobalParameter(name, PathInput());
  for (const char* name : {kWwtpEfficiencyOldInput, kWwtpUntreatedOldInput, kWwtpInfluentOldInput})
    m_DocumentParameters.emplace(name, PathInput());
}

QuaskoDoc::~QuaskoDoc() = default;

// ---- settings files ----------------------------------------------------------------

void QuaskoDoc::ReadSettingsFileV3(const std::string& path)
{
  ReadSettings(path, 3);
}

void QuaskoDoc::ReadSettingsFileV2(const std::string& path)
{
  ReadSettings(path, 2);
}

void QuaskoDoc::ReadSettingsFileV1(const std::string& path)
{
  ReadSettings(path, 1);
}

void QuaskoDoc::ReadSettings(const std::string& path, int layout)
{
  // Runs inside ReadProjectSettings, once the study area has been read and before the database
  // path.
  const auto moveKeys = [this, layout](const QuaskoSettingsFile& reader) {
    for (const MovedKey& moved : kMovedKeys)
    {
      // Layout 3 holds only the old plant tables, which a save keeps for
      // projects converted from the older layouts.
      if (layout >= 3 && !moved.documentOnly)
        continue;
      const std::string text = reader.GetPathOr(moved.key);
      if (moved.documentOnly)
        SetParameterFromText(moved.input, text);
      else
        SetParameterText(moved.input, text, false);
    }
  };
  // Layouts 2 and 3 look alike to the shared reader; only moveKeys tells them apart.
  ReadProjectSettings(*this, path,
                      layout == 1 ? QuaskoSettingsLayout::WithRegionShapes : QuaskoSettingsLayout::WithOverlayMaps,
                      moveKeys);
}

// The leading :: selects the free function. Without it, lookup stops at this member, which takes
// no argument, and the call does not compile.
void QuaskoDoc::ConvertRegionShapesToOverlayMaps()
{
  ::ConvertRegionShapesToOverlayMaps(*this);
}

bool QuaskoDoc::WriteSettingsFile(const std::string& path)
{
  return WriteProjectSettings(*this, path, SettingsWriting(path));
}

QuaskoSettingsWriting QuaskoDoc::SettingsWriting(const std::string& path)
{
  // Every save writes layout 3, whichever layout was opened. The save generation stays 0 here,
  // which means the document's own is used.
  QuaskoSettingsWriting writing;
  writing.majorVersion = "Quasko";
  writing.minorVersion = 3;
  // The plant tables of a project converted from an older layout are no
  // global parameters: without these keys they would be lost at this save.
  for (const MovedKey& moved : kMovedKeys)
  {
    // Null for global inputs, so the test below skips them as empty; it also guards the
    // dereference of input.
    const QuaskoParameter* input = moved.documentOnly ? FindParameter(moved.input) : nullptr;
    if (!IsEmptyPath(input))
      writing.modelOutputKeys.emplace_back(
        moved.key, ArdentaLib::GetRelativePath(path, QuaskoParameter::GetPath(*input).string(), '\\'));
  }
  return writing;
}

// ---- named inputs --------------------------------------------------------------------

QuaskoParameter* QuaskoDoc::FindParameter(const std::string& name)
{
  // Global parameters are not searched, so their names give null here.
  const auto it = m_DocumentParameters.find(name);
  return it == m_DocumentParameters.end() ? nullptr : &it->second;
}

bool QuaskoDoc::SetParameterFromText(const std::string& name, const std::string& text)
{
  QuaskoParameter* parameter = FindParameter(name);
  if (!parameter)
    return false;
  return parameter->ReadText(text);
}

bool QuaskoDoc::UsesOldWwtpTables()
{
  // Tested before the inputs, so a project of layout 1 or 2 uses the old tables even when a
  // current plant input is set.
  if (minorVersion < 3)
    return true;
  // One current input is enough to decide: with both WWTPData and WWTPInfluentOld named, the
  // answer is false.
  for (const char* name : {kWwtpDefaultEfficiencyInput, kWwtpDefaultStormwaterInput, kWwtpDataInput})
    if (!IsEmptyPath(FindGlobalParameter(name)))
      return false;
  for (const char* name : {kWwtpEfficiencyOldInput, kWwtpUntreatedOldInput, kWwtpInfluentOldInput})
    if (!IsEmptyPath(FindParameter(name)))
      return true;
  return false;
}

// ---- the model ---------------------------------------------------------------------------

void QuaskoDoc::ApplyWwtpEfficiencies(const QuaskoSubstance& substance)
{
  const auto* network = m_ModelInputs.sewerNetworkWaste.get();
  if (!network || m_Wwtps.plants.empty())
    return;
  using Node = quasko::SewerNode<int, float>;
  std::vector<Node*> nodes = network->NodesInOrder();
  // Sorts a list of pointers, not the network. The fixed order means that, when a value throws,
  // the plants already updated are those with lower ids.
  std::sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) { return a->ID() < b->ID(); });
  for (Node* node : nodes)
  {
    if (node->Kind() != Node::WWTP)
      continue;
    const QuaskoWWTP* plant = m_Wwtps.FindByNodeId(node->ID());
    // A plant node without a matching plant keeps the fractions it had.
    if (!plant)
      continue;
    QuaskoWWTPSubstanceValues values;
    // Resetting to the defaults replaces the fractions left by the substance handled before.
    if (!plant->FindSubstanceValues(substance.GetId(), values))
      values = QuaskoWWTPSubstanceValues();
    // The cast relies on the Kind check above.
    auto* wwtp = static_cast<quasko::Wwtp<int, float>*>(node);
    wwtp->removalEfficiency = PlantFraction(values.efficiency);
    wwtp->untreatedFraction = PlantFraction(values.untreated);
  }
}

QuaskoSubstance* QuaskoDoc::FindSubstanceWithFactor(int externalId, const std::string& symbol, const std::string& unit,
                                                    double& factor)
{
  factor = 1.0;
  // The symbol is tried when the id is 0 or negative, and also when a positive id is unknown.
  QuaskoSubstance* substance = externalId > 0 ? GetSubstances().FindSubstanceByExternalId(externalId) : nullptr;
  if (!substance && !symbol.empty())
    substance = GetSubstances().FindSubstanceBySymbol(symbol);
  if (!substance || unit.empty() || unit == substance->GetUnit())
    return substance;
  // A result of 0 means no conversion was found, and the factor stays 1. A row in g for a
  // substance in kg would get 0.001 if the unit table relates the two.
  const double conversion = UnitConversionFactor(GetUnitTable(), unit, substance->GetUnit());
  if (conversion != 0.0)
    factor = conversion;
  return substance;
}

bool QuaskoDoc::WriteOutputGrids(const quasko::Grid<float>& grossEmission, const std::string& folder)
{
  // The outputs come from m_OutputHandler, so a model run must have filled it first.
  return QuaskoModelOutput::WriteOutputGrids(m_OutputHandler, grossEmission, folder);
}

int QuaskoDoc::WriteOutputGridsAscii(const std::string& folder, const quasko::Grid<float>& grossEmission)
{
  return QuaskoModelOutput::WriteOutputGridsAscii(m_OutputHandler, folder, grossEmission);
}

// ---- commands ---------------------------------------------------------------------------------

void QuaskoDoc::OnVersionManagement()
{
  QuaskoMainFrameRequests* frame = GetMainFrame();
  if (!frame)
    return;
  frame->RunVersionManagement(*this);
  // Refilled whatever happened in the dialog, as its result is not looked at.
  FillVersionCombo();
}

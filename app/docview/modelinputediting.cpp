#include "app/docview/modelinputediting.h"

#include <filesystem>
#include <type_traits>

#include "algorithms/algorithmform.h"
#include "app/docview/versionmanagement.h"
#include "framework/base/cnumbers.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "platform/texttrim.h"
#include "modelcore/grid.h"
#include "platform/messageservice.h"
#include "project/importtable.h"
#include "project/quaskodoc.h"
#include "resources/tulmorresource.h"

namespace
{
using Rebuild = QuaskoInputRebuild;

// File filters of the browse buttons and the names of the map windows.
constexpr unsigned kRasterFilter = IDS_RASTER_FILE_FILTER;
constexpr unsigned kNetworkFilter = 20594;
constexpr unsigned kTableFilter = IDS_TABLE_FILE_FILTER;

QuaskoInputRow PathRow(int control, const char* input, unsigned filter, unsigned label,
                       std::vector<QuaskoInputRebuild> rebuilds, unsigned section)
{
  QuaskoInputRow row;
  row.control = control;
  row.input = input;
  row.filter = filter;
  row.label = label;
  row.rebuilds = std::move(rebuilds);
  row.section = section;
  return row;
}

QuaskoInputRow GridRow(QuaskoInputRow row, int button, unsigned mapName, bool integer)
{
  row.gridButton = button;
  row.mapName = mapName;
  row.integerGrid = integer;
  return row;
}

QuaskoInputRow NumberRow(int control, const char* input, unsigned label, std::vector<QuaskoInputRebuild> rebuilds,
                         unsigned section)
{
  QuaskoInputRow row = PathRow(control, input, 0, label, std::move(rebuilds), section);
  row.number = true;
  return row;
}

std::vector<QuaskoInputRow> MakeSewageSystemRows()
{
  constexpr unsigned waste = IDS_SEWAGE_WASTE_WATER;
  constexpr unsigned rain = IDS_SEWAGE_RAIN_WATER;
  constexpr unsigned losses = IDS_SEWAGE_PERCENTAGES;
  constexpr unsigned plants = IDS_SEWAGE_PLANTS;
  QuaskoInputRow wasteMask =
    GridRow(PathRow(1073, kSewerMaskWasteInput, kRasterFilter, IDS_SEWAGE_MASK, {Rebuild::SewerMaskWaste}, waste), 1044,
            20598, true);
  wasteMask.alwaysDisabled = true;
  return {
    wasteMask,
    // The plants are linked to the network's plant nodes: a new network
    // needs them read again.
    PathRow(1071, kSewerNetworkWasteInput, kNetworkFilter, IDS_SEWAGE_NETWORK,
            {Rebuild::SewerNetworkWaste, Rebuild::WwtpTables}, waste),
    GridRow(PathRow(1074, kFractionConnectedWasteInput, kRasterFilter, IDS_SEWAGE_CONNECTED_FRACTION,
                    {Rebuild::FractionConnectedWaste}, waste),
            1047, 20599, false),
    GridRow(PathRow(1072, kSewerMaskRainInput, kRasterFilter, IDS_SEWAGE_MASK, {Rebuild::SewerMaskRain}, rain), 1045,
            20600, true),
    PathRow(1070, kSewerNetworkRainInput, kNetworkFilter, IDS_SEWAGE_NETWORK, {Rebuild::SewerNetworkRain}, rain),
    GridRow(PathRow(1082, kFractionConnectedRainInput, kRasterFilter, IDS_SEWAGE_CONNECTED_FRACTION,
                    {Rebuild::FractionConnectedRain}, rain),
            1051, 20601, false),
    GridRow(PathRow(1083, kGullyHolesInput, kRasterFilter, IDS_SEWAGE_GULLY_HOLES, {Rebuild::GullyHoles}, rain), 1046,
            20602, false),
    NumberRow(1075, kLossSewageSystemInput, IDS_SEWAGE_LOSS_SEWAGE_SYSTEM, {Rebuild::LossSewageSystem}, losses),
    NumberRow(1076, kLossPrivateDrainInput, IDS_SEWAGE_LOSS_PRIVATE_DRAIN, {Rebuild::LossPrivateDrain}, losses),
    // Both networks read the percentage into their overflows that have none
    // of their own; the plants follow the new waste-water network.
    NumberRow(1080, kOverflowPercentageInput, IDS_SEWAGE_OVERFLOW,
              {Rebuild::SewerNetworkWaste, Rebuild::WwtpTables, Rebuild::SewerNetworkRain, Rebuild::OverflowPercentage},
              losses),
    PathRow(1067, kWwtpDataInput, kTableFilter, IDS_SEWAGE_PLANT_DATA, {Rebuild::WwtpTables}, plants),
    PathRow(1068, kWwtpDefaultEfficiencyInput, kTableFilter, IDS_SEWAGE_DEFAULT_EFFICIENCY, {Rebuild::WwtpTables},
            plants),
    PathRow(1069, kWwtpDefaultStormwaterInput, kTableFilter, IDS_SEWAGE_DEFAULT_STORMWATER, {Rebuild::WwtpTables},
            plants),
  };
}

std::vector<QuaskoInputRow> MakeRunoffRows()
{
  return {
    GridRow(
      PathRow(1028, kRunoffCoefficientsInput, kRasterFilter, IDS_RUNOFF_COEFFICIENTS, {Rebuild::RunoffCoefficients}, 0),
      1040, 20595, false),
    GridRow(PathRow(1030, kRunoffRiverIdInput, kRasterFilter, IDS_RUNOFF_RIVER_IDS, {Rebuild::RunoffRiverId}, 0), 1041,
            20596, true),
    GridRow(PathRow(1031, kRunoffRiverLinkInput, kRasterFilter, IDS_RUNOFF_RIVER_LINKS, {Rebuild::RunoffRiverLink}, 0),
            1042, 20597, true),
  };
}

bool StoreText(QuaskoDoc& document, const QuaskoInputRow& row, const std::string& text)
{
  if (!document.SetParameterText(row.input, text, true))
    return false;
  document.SetModifiedFlag(true);
  for (QuaskoInputRebuild rebuild : row.rebuilds)
    RunInputRebuild(document, rebuild);
  return true;
}

QuaskoInputApplied ApplyPath(QuaskoDoc& document, const QuaskoInputRow& row, const QuaskoParameter& input,
                             const std::string& text)
{
  if (IsSameParameterPath(text, QuaskoParameter::GetPath(input)))
    return QuaskoInputApplied::Unchanged;
  std::error_code error;
  if (!text.empty() && !std::filesystem::is_regular_file(TypedParameterPath(text), error))
  {
    ShowResourceMessage(text);
    return QuaskoInputApplied::Refused;
  }
  return StoreText(document, row, text) ? QuaskoInputApplied::Stored : QuaskoInputApplied::Ignored;
}

QuaskoInputApplied ApplyNumber(QuaskoDoc& document, const QuaskoInputRow& row, const QuaskoParameter& input,
                               const std::string& text)
{
  double value = 0.0;
  // The parameter refuses what no float grid cell holds.
  QuaskoParameter check(0.0);
  if (!ParseTableNumber(ArdentaLib::Trim(text), value) || !check.ReadText(ArdentaLib::FormatG(value, 17)))
  {
    ArdentaLib::ShowMessage(FormatMessageInserts(LoadResourceString(IDS_INPUT_NOT_A_NUMBER), {text}),
                            ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
    return QuaskoInputApplied::Refused;
  }
  if (value == QuaskoParameter::GetDouble(input))
    return QuaskoInputApplied::Unchanged;
  // The text in the "C" form, which the parameter reads whole.
  return StoreText(document, row, ArdentaLib::FormatG(value, 17)) ? QuaskoInputApplied::Stored
                                                                  : QuaskoInputApplied::Ignored;
}

template <class T>
const quasko::Grid<T>* InputGrid(QuaskoDoc& document, const QuaskoInputRow& row)
{
  const QuaskoModelInputs& inputs = document.GetModelInputs();
  const std::string input = row.input;
  if constexpr (std::is_same_v<T, int>)
  {
    if (input == kSewerMaskWasteInput)
      return inputs.sewerMaskWaste.get();
    if (input == kSewerMaskRainInput)
      return inputs.sewerMaskRain.get();
    if (input == kRunoffRiverIdInput)
      return inputs.runoffRiverId.get();
    if (input == kRunoffRiverLinkInput)
      return inputs.runoffRiverLink.get();
  }
  else
  {
    if (input == kFractionConnectedWasteInput)
      return inputs.fractionConnectedWaste.get();
    if (input == kFractionConnectedRainInput)
      return inputs.fractionConnectedRain.get();
    if (input == kGullyHolesInput)
      return inputs.gullyHoles.get();
    if (input == kRunoffCoefficientsInput)
      return inputs.runoffCoefficients.get();
  }
  return nullptr;
}
} // namespace

const std::vector<QuaskoInputRow>& SewageSystemInputRows()
{
  static const std::vector<QuaskoInputRow> rows = MakeSewageSystemRows();
  return rows;
}

const std::vector<QuaskoInputRow>& RunoffInputRows()
{
  static const std::vector<QuaskoInputRow> rows = MakeRunoffRows();
  return rows;
}

void RunInputRebuild(QuaskoDoc& document, QuaskoInputRebuild rebuild)
{
  switch (rebuild)
  {
  case Rebuild::SewerMaskWaste:
    document.BuildSewerMaskWasteGrid();
    break;
  case Rebuild::SewerNetworkWaste:
    document.BuildSewerNetworkWaste();
    break;
  case Rebuild::FractionConnectedWaste:
    document.BuildFractionConnectedWasteGrid();
    break;
  case Rebuild::SewerMaskRain:
    document.BuildSewerMaskRainGrid();
    break;
  case Rebuild::SewerNetworkRain:
    document.BuildSewerNetworkRain();
    break;
  case Rebuild::FractionConnectedRain:
    document.BuildFractionConnectedRainGrid();
    break;
  case Rebuild::GullyHoles:
    document.BuildGullyHolesGrid();
    break;
  case Rebuild::RunoffCoefficients:
    document.BuildRunoffCoefficientsGrid();
    break;
  case Rebuild::RunoffRiverId:
    document.BuildRunoffRiverGrid();
    break;
  case Rebuild::RunoffRiverLink:
    document.BuildRunoffRiverLinkGrid();
    break;
  case Rebuild::WwtpTables:
    // Read onto what the older tables left, a table would keep the values
    // of plants and substances it no longer lists.
    document.GetWwtps().plants.clear();
    if (document.UsesOldWwtpTables())
      document.ReadOldWwtpTables();
    else
      document.ReadWwtpTables();
    break;
  case Rebuild::LossSewageSystem:
    document.LoadLossSewageSystem();
    break;
  case Rebuild::LossPrivateDrain:
    document.LoadLossPrivateDrain();
    break;
  case Rebuild::OverflowPercentage:
    document.LoadOverflowPercentage();
    break;
  }
}

std::string InputFieldText(QuaskoDoc& document, const QuaskoInputRow& row)
{
  const QuaskoParameter* input = document.FindGlobalParameter(row.input);
  if (!input)
    return std::string();
  return row.number ? ArdentaLib::FormatG(QuaskoParameter::GetDouble(*input), 15)
                    : QuaskoParameter::GetPath(*input).string();
}

bool IsInputEditable(const QuaskoDoc& document, const QuaskoInputRow& row)
{
  return !row.alwaysDisabled && IsCurrentVersionEditable(document);
}

QuaskoInputApplied ApplyInputText(QuaskoDoc& document, const QuaskoInputRow& row, const std::string& text)
{
  const QuaskoParameter* input = document.FindGlobalParameter(row.input);
  if (!input || !IsInputEditable(document, row))
    return QuaskoInputApplied::Ignored;
  return row.number ? ApplyNumber(document, row, *input, text) : ApplyPath(document, row, *input, text);
}

const quasko::Grid<float>* FloatInputGrid(QuaskoDoc& document, const QuaskoInputRow& row)
{
  return row.gridButton && !row.integerGrid ? InputGrid<float>(document, row) : nullptr;
}

const quasko::Grid<int>* IntInputGrid(QuaskoDoc& document, const QuaskoInputRow& row)
{
  return row.gridButton && row.integerGrid ? InputGrid<int>(document, row) : nullptr;
}

bool HasInputGrid(QuaskoDoc& document, const QuaskoInputRow& row)
{
  return FloatInputGrid(document, row) || IntInputGrid(document, row);
}

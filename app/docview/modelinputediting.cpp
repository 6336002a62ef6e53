/*
 * Keeps two fixed tables of input rows, one per form, and the functions that act on a row. A typed
 * text goes from ApplyInputText to ApplyPath or ApplyNumber, which check it and hand it to
 * StoreText; that writes the parameter, marks the document modified and runs the row's rebuilds
 * through RunInputRebuild. The grid functions find a built grid by the row's input name and cell
 * type, so a row's flags, its rebuilds and the branches of InputGrid have to agree.
 */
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
#include "project/modelinputlabels.h"
#include "project/quaskodoc.h"
#include "resources/tulmorresource.h"

namespace
{
using Rebuild = QuaskoInputRebuild;

// File filters of the browse buttons and the names of the map windows.
constexpr unsigned kRasterFilter = IDS_RASTER_FILE_FILTER;
constexpr unsigned kNetworkFilter = 20594;
constexpr unsigned kTableFilter = IDS_TABLE_FILE_FILTER;

// A row of the input, labelled as messages name it (project/modelinputlabels.h).
QuaskoInputRow PathRow(int control, const char* input, unsigned filter, std::vector<QuaskoInputRebuild> rebuilds)
{
  QuaskoInputRow row;
  row.control = control;
  row.input = input;
  row.filter = filter;
  // Label and section are looked up by the input's name, so the tables below do not pass them. The
  // number and grid members keep their defaults, which makes this a plain path row until NumberRow
  // or GridRow changes it.
  const QuaskoInputLabel label = ModelInputLabel(input);
  row.label = label.label;
  row.section = label.section;
  row.rebuilds = std::move(rebuilds);
  return row;
}

// Completes a row made by PathRow and returns it, so the two calls nest in the tables. The integer
// flag has to match the branch of InputGrid that knows the input: with true for the gully holes,
// IntInputGrid would find no branch and FloatInputGrid would not look, so the grid would never be
// found.
QuaskoInputRow GridRow(QuaskoInputRow row, int button, unsigned mapName, bool integer)
{
  row.gridButton = button;
  row.mapName = mapName;
  row.integerGrid = integer;
  return row;
}

// A path row without a file filter, turned into a number row. The flag set here sends typed text
// to ApplyNumber instead of ApplyPath and makes InputFieldText format a number.
QuaskoInputRow NumberRow(int control, const char* input, std::vector<QuaskoInputRebuild> rebuilds)
{
  QuaskoInputRow row = PathRow(control, input, 0, std::move(rebuilds));
  row.number = true;
  return row;
}

// The order of the list is the order of the rows, so a new row belongs beside those of its own
// section. The order inside each rebuild list matters as well: the network is built before the
// plant tables that are linked to its nodes.
std::vector<QuaskoInputRow> MakeSewageSystemRows()
{
  QuaskoInputRow wasteMask =
    GridRow(PathRow(1073, kSewerMaskWasteInput, kRasterFilter, {Rebuild::SewerMaskWaste}), 1044, 20598, true);
  // Makes IsInputEditable false whatever the data version, so ApplyInputText ignores a text before
  // checking it. The grid lookup does not ask for this flag and still works for the row.
  wasteMask.alwaysDisabled = true;
  return {
    wasteMask,
    // The plants are linked to the network's plant nodes: a new network
    // needs them read again.
    PathRow(1071, kSewerNetworkWasteInput, kNetworkFilter, {Rebuild::SewerNetworkWaste, Rebuild::WwtpTables}),
    GridRow(PathRow(1074, kFractionConnectedWasteInput, kRasterFilter, {Rebuild::FractionConnectedWaste}), 1047, 20599,
            false),
    GridRow(PathRow(1072, kSewerMaskRainInput, kRasterFilter, {Rebuild::SewerMaskRain}), 1045, 20600, true),
    PathRow(1070, kSewerNetworkRainInput, kNetworkFilter, {Rebuild::SewerNetworkRain}),
    GridRow(PathRow(1082, kFractionConnectedRainInput, kRasterFilter, {Rebuild::FractionConnectedRain}), 1051, 20601,
            false),
    GridRow(PathRow(1083, kGullyHolesInput, kRasterFilter, {Rebuild::GullyHoles}), 1046, 20602, false),
    NumberRow(1075, kLossSewageSystemInput, {Rebuild::LossSewageSystem}),
    NumberRow(1076, kLossPrivateDrainInput, {Rebuild::LossPrivateDrain}),
    // Both networks read the percentage into their overflows that have none
    // of their own; the plants follow the new waste-water network.
    NumberRow(
      1080, kOverflowPercentageInput,
      {Rebuild::SewerNetworkWaste, Rebuild::WwtpTables, Rebuild::SewerNetworkRain, Rebuild::OverflowPercentage}),
    PathRow(1067, kWwtpDataInput, kTableFilter, {Rebuild::WwtpTables}),
    PathRow(1068, kWwtpDefaultEfficiencyInput, kTableFilter, {Rebuild::WwtpTables}),
    PathRow(1069, kWwtpDefaultStormwaterInput, kTableFilter, {Rebuild::WwtpTables}),
  };
}

// Each of these inputs rebuilds its own grid and nothing else. The coefficients are looked up as a
// float grid, the river ids and links as integer grids.
std::vector<QuaskoInputRow> MakeRunoffRows()
{
  return {
    GridRow(PathRow(1028, kRunoffCoefficientsInput, kRasterFilter, {Rebuild::RunoffCoefficients}), 1040, 20595, false),
    GridRow(PathRow(1030, kRunoffRiverIdInput, kRasterFilter, {Rebuild::RunoffRiverId}), 1041, 20596, true),
    GridRow(PathRow(1031, kRunoffRiverLinkInput, kRasterFilter, {Rebuild::RunoffRiverLink}), 1042, 20597, true),
  };
}

// Writes the parameter first and rebuilds afterwards. If the document does not take the text,
// nothing is marked or rebuilt, and the callers report Ignored. A rebuild that fails does not undo
// the store: the new text stays and the result is still true.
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
  // Compared before the file is looked for, so leaving an unedited field gives Unchanged without a
  // message even when its file has since disappeared.
  if (IsSameParameterPath(text, QuaskoParameter::GetPath(input)))
    return QuaskoInputApplied::Unchanged;
  // With an error code the file test returns false instead of throwing, so a path that cannot be
  // examined is refused like a missing file. An empty text skips the test and clears the input.
  // The test uses the converted path, but the text is stored as typed.
  std::error_code error;
  if (!text.empty() && !std::filesystem::is_regular_file(TypedParameterPath(text), error))
  {
    ShowResourceMessage(text);
    return QuaskoInputApplied::Refused;
  }
  return StoreText(document, row, text) ? QuaskoInputApplied::Stored : QuaskoInputApplied::Ignored;
}

// Tries the number on a scratch parameter before the document is touched, so a refused text leaves
// the stored value, the modified flag and the model inputs as they were.
QuaskoInputApplied ApplyNumber(QuaskoDoc& document, const QuaskoInputRow& row, const QuaskoParameter& input,
                               const std::string& text)
{
  double value = 0.0;
  // The parameter refuses what no float grid cell holds.
  QuaskoParameter check(0.0);
  // The second test runs only after the text has parsed, so it sees a real value. Seventeen
  // significant digits are enough to read a double back exactly.
  if (!ParseTableNumber(ArdentaLib::Trim(text), value) || !check.ReadText(ArdentaLib::FormatG(value, 17)))
  {
    ArdentaLib::ShowMessage(FormatMessageInserts(LoadResourceString(IDS_INPUT_NOT_A_NUMBER), {text}),
                            ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
    return QuaskoInputApplied::Refused;
  }
  // Compares values, not spellings: with 5 stored, typing 5.0 is Unchanged and starts no rebuild.
  if (value == QuaskoParameter::GetDouble(input))
    return QuaskoInputApplied::Unchanged;
  // The text in the "C" form, which the parameter reads whole.
  return StoreText(document, row, ArdentaLib::FormatG(value, 17)) ? QuaskoInputApplied::Stored
                                                                  : QuaskoInputApplied::Ignored;
}

// Finds the built grid for an input name. The split on T is made at compile time because a pointer
// to a grid of one cell type cannot be returned as the other. The model inputs keep ownership, so
// a caller should fetch the pointer again after a rebuild.
template <class T>
const quasko::Grid<T>* InputGrid(QuaskoDoc& document, const QuaskoInputRow& row)
{
  const QuaskoModelInputs& inputs = document.GetModelInputs();
  // As a std::string the name is compared by its characters; two bare char pointers would be
  // compared by address.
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
  // Built on the first call and kept until the program ends, so references to the rows stay valid.
  static const std::vector<QuaskoInputRow> rows = MakeSewageSystemRows();
  return rows;
}

const std::vector<QuaskoInputRow>& RunoffInputRows()
{
  static const std::vector<QuaskoInputRow> rows = MakeRunoffRows();
  return rows;
}

// The switch has no default, so a new enumerator without a case here would do nothing at run time.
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
  // Shared by all three plant table rows: a change to one table reads the whole set again.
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
  // Fifteen digits show 0.1 as 0.1; the seventeen used for storing would show 0.10000000000000001.
  return row.number ? ArdentaLib::FormatG(QuaskoParameter::GetDouble(*input), 15)
                    : QuaskoParameter::GetPath(*input).string();
}

bool IsInputEditable(const QuaskoDoc& document, const QuaskoInputRow& row)
{
  return !row.alwaysDisabled && IsCurrentVersionEditable(document);
}

// Looks the parameter up anew on every call and checks that the row is editable before any text is
// examined, so an ignored text shows no message.
QuaskoInputApplied ApplyInputText(QuaskoDoc& document, const QuaskoInputRow& row, const std::string& text)
{
  const QuaskoParameter* input = document.FindGlobalParameter(row.input);
  if (!input || !IsInputEditable(document, row))
    return QuaskoInputApplied::Ignored;
  return row.number ? ApplyNumber(document, row, *input, text) : ApplyPath(document, row, *input, text);
}

// A row without a grid button returns null before any lookup, as does an integer row.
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
  // At most one of the two lookups can succeed, since integerGrid rules out the other.
  return FloatInputGrid(document, row) || IntInputGrid(document, row);
}

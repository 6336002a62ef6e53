// The water-model document's model inputs: the grids, networks and
// fractions built from the named inputs, the treatment-plant tables and the
// substances they mark as used.

#include <algorithm>
#include <memory>

#include "algorithms/studyarea.h"
#include "modelcore/asciigrid.h"
#include "modelcore/exceptions.h"
#include "modelcore/grid.h"
#include "platform/messageservice.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "project/modelinputlabels.h"
#include "project/quaskodoc.h"
#include "project/sewernetworkfile.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "project/wwtptables.h"
#include "resources/tulmorresource.h"

namespace
{

// The two overloads give BuildGrid one name to call for both cell types: the type of the grid
// pointer picks the integer or the float reader at compile time.
bool ReadAsciiGrid(const std::string& path, std::unique_ptr<quasko::Grid<int>>& grid, int kind)
{
  return quasko::ReadAsciiIntGrid(path, grid, kind);
}

bool ReadAsciiGrid(const std::string& path, std::unique_ptr<quasko::Grid<float>>& grid, int kind)
{
  return quasko::ReadAsciiFloatGrid(path, grid, kind);
}

// The defaults of the record's fractions without their named inputs. The
// network files have a default overflow of their own.
constexpr double kDefaultSewerSystemLoss = 0.04;
constexpr double kDefaultPrivateDrainLoss = 0.0;
constexpr double kDefaultOverflowFraction = 0.04;
// Used for the networks only: without the overflow input the record gets 0.04 and the networks
// 0.02, while an input of 5 gives both 0.05.
constexpr double kDefaultNetworkOverflowFraction = 0.02;

} // namespace

// An empty result stands for an input that is not set. The builders take that as a valid absence,
// not as a failed read.
std::string QuaskoDoc::InputPath(const char* name)
{
  const QuaskoParameter* input = FindGlobalParameter(name);
  return input ? QuaskoParameter::GetPath(*input).string() : std::string();
}

// The input is a percentage but the default is already a fraction: an input of 4 becomes 0.04,
// while a missing input returns defaultFraction undivided. An input of 0 counts as given and
// yields 0, not the default.
float QuaskoDoc::InputFraction(const char* name, double defaultFraction)
{
  const QuaskoParameter* input = FindGlobalParameter(name);
  return static_cast<float>(input ? QuaskoParameter::GetDouble(*input) / 100.0 : defaultFraction);
}

// Replaces an owned grid and points the run record's field at the new one. The field does not own
// the grid, so both must change together or the record would keep pointing at a freed grid. An
// input without a path succeeds and leaves both null; false comes only from a reader that refused
// the file.
template <class T>
bool QuaskoDoc::BuildGrid(const char* name, int kind, std::unique_ptr<quasko::Grid<T>>& grid,
                          const quasko::Grid<T>*& recordField)
{
  grid.reset();
  recordField = nullptr;
  const std::string path = InputPath(name);
  const bool read = path.empty() || ReadAsciiGrid(path, grid, kind);
  recordField = grid.get();
  // Passing an empty path takes the input off the unread list, so a good read clears the failure
  // noted by an earlier one.
  NoteUnreadInput(name, read ? std::string() : path);
  return read;
}

// Works like BuildGrid, but with acceptsPlants the plant data go together with the network,
// because reading the file is handed m_Wwtps.nodes. They are cleared even when the input has no
// path, so the plant tables have to be read again after such a call.
bool QuaskoDoc::BuildNetwork(const char* name, bool acceptsPlants,
                             std::unique_ptr<quasko::SewerNetwork<int, float>>& network,
                             quasko::SewerNetwork<int, float>*& recordField)
{
  recordField = nullptr;
  network.reset();
  if (acceptsPlants)
    m_Wwtps.Clear();
  const std::string path = InputPath(name);
  bool read = true;
  if (!path.empty())
  {
    network = std::make_unique<quasko::SewerNetwork<int, float>>(acceptsPlants);
    read = ReadSewerNetworkFile(path, *network);
    // The nodes before a refused line are no network: a run on them would
    // route the emission through part of the sewers and succeed.
    if (!read)
    {
      network.reset();
      if (acceptsPlants)
        m_Wwtps.Clear();
    }
  }
  recordField = network.get();
  NoteUnreadInput(name, read ? std::string() : path);
  return read;
}

// Keeps at most one entry for an input: the old one is removed first, then a non-empty path adds
// the new one. Two failed reads in a row therefore leave one entry, with the later path.
void QuaskoDoc::NoteUnreadInput(const char* name, const std::string& path)
{
  m_UnreadInputs.erase(std::remove_if(m_UnreadInputs.begin(), m_UnreadInputs.end(),
                                      [name](const auto& input) { return input.first == name; }),
                       m_UnreadInputs.end());
  if (!path.empty())
    m_UnreadInputs.emplace_back(name, path);
}

// Returns the message that stops a run, or an empty text when the run may start. The checks go
// from refused plant table to unread files to grid sizes, and the first kind of fault found is the
// one reported. When the resource text comes back empty, a fixed English one replaces it, since an
// empty result would let the run go on.
std::string QuaskoDoc::CheckRunInputs()
{
  // Each input is named as its form shows it, with its file.
  const auto named = [](const std::string& name, const std::string& path) {
    return ModelInputDisplayName(name) + " (" + path + ")";
  };
  // The plants would keep the efficiencies of the tables read before.
  if (!m_RefusedWwtpTable.first.empty())
  {
    const std::string table = named(m_RefusedWwtpTable.first, m_RefusedWwtpTable.second);
    const std::string text = FormatMessageInserts(LoadResourceString(IDS_RUN_INPUT_WWTP), {table});
    return text.empty() ? "Failed to load WWTP data: " + table : text;
  }
  // Without its file the input would be missing from every source's run,
  // each failing for it, or count as absent.
  if (!m_UnreadInputs.empty())
  {
    std::string inputs;
    for (const auto& [name, path] : m_UnreadInputs)
      inputs += (inputs.empty() ? "" : "\n") + named(name, path);
    const std::string text = FormatMessageInserts(LoadResourceString(IDS_RUN_INPUT_UNREADABLE), {inputs});
    return text.empty() ? "A model input could not be read:\n" + inputs : text;
  }
  std::string fault;
  // Takes integer and float grids alike and does nothing once a fault is set, so the first grid of
  // the wrong size is the one named. A null grid passes, as its input is optional here. With a
  // study area of 300 rows by 250 columns, a grid of 300 by 200 is a fault.
  auto check = [&](const char* name, const auto* grid) {
    if (!fault.empty() || !grid || (grid->Rows() == StudyArea.rows && grid->Columns() == StudyArea.columns))
      return;
    // The inserts are positional: input name, file, the grid's rows and columns, then those of the
    // study area. A change of order here needs the same change in the resource text.
    fault = FormatMessageInserts(LoadResourceString(IDS_RUN_INPUT_EXTENT),
                                 {ModelInputDisplayName(name), InputPath(name), std::to_string(grid->Rows()),
                                  std::to_string(grid->Columns()), std::to_string(StudyArea.rows),
                                  std::to_string(StudyArea.columns)});
    // Without the language's text the fault must still stop the run.
    if (fault.empty())
      fault = std::string(quasko::InvalidSizeException().what()) + ": " + name;
  };
  check(kSewerMaskWasteInput, m_ModelInput.wasteMask);
  check(kFractionConnectedWasteInput, m_ModelInput.wasteConnectedFraction);
  check(kSewerMaskRainInput, m_ModelInput.rainMask);
  check(kFractionConnectedRainInput, m_ModelInput.rainConnectedFraction);
  check(kRunoffCoefficientsInput, m_ModelInput.runoffCoefficients);
  check(kGullyHolesInput, m_ModelInput.gullyHoles);
  check(kRunoffRiverLinkInput, m_ModelInput.riverLinks);
  return fault;
}

// ---- the builders ---------------------------------------------------------------------

bool QuaskoDoc::BuildSewerMaskWasteGrid()
{
  return BuildGrid(kSewerMaskWasteInput, quasko::kSparseGrid, m_ModelInputs.sewerMaskWaste, m_ModelInput.wasteMask);
}

bool QuaskoDoc::BuildSewerNetworkWaste()
{
  // The plants belong to the waste network. The rain network passes false, so rebuilding it leaves
  // m_Wwtps uncleared.
  return BuildNetwork(kSewerNetworkWasteInput, true, m_ModelInputs.sewerNetworkWaste, m_ModelInput.wasteNetwork);
}

bool QuaskoDoc::BuildFractionConnectedWasteGrid()
{
  return BuildGrid(kFractionConnectedWasteInput, quasko::kDenseGrid, m_ModelInputs.fractionConnectedWaste,
                   m_ModelInput.wasteConnectedFraction);
}

bool QuaskoDoc::BuildSewerMaskRainGrid()
{
  return BuildGrid(kSewerMaskRainInput, quasko::kSparseGrid, m_ModelInputs.sewerMaskRain, m_ModelInput.rainMask);
}

bool QuaskoDoc::BuildSewerNetworkRain()
{
  return BuildNetwork(kSewerNetworkRainInput, false, m_ModelInputs.sewerNetworkRain, m_ModelInput.rainNetwork);
}

bool QuaskoDoc::BuildFractionConnectedRainGrid()
{
  return BuildGrid(kFractionConnectedRainInput, quasko::kDenseGrid, m_ModelInputs.fractionConnectedRain,
                   m_ModelInput.rainConnectedFraction);
}

bool QuaskoDoc::BuildRunoffCoefficientsGrid()
{
  return BuildGrid(kRunoffCoefficientsInput, quasko::kDenseGrid, m_ModelInputs.runoffCoefficients,
                   m_ModelInput.runoffCoefficients);
}

bool QuaskoDoc::BuildRunoffRiverLinkGrid()
{
  return BuildGrid(kRunoffRiverLinkInput, quasko::kDenseGrid, m_ModelInputs.runoffRiverLink, m_ModelInput.riverLinks);
}

bool QuaskoDoc::BuildGullyHolesGrid()
{
  return BuildGrid(kGullyHolesInput, quasko::kSparseGrid, m_ModelInputs.gullyHoles, m_ModelInput.gullyHoles);
}

bool QuaskoDoc::BuildRunoffRiverGrid()
{
  // Cleared before the read, so that ids of the former file do not outlive it when the new one is
  // absent or refused.
  m_ModelInputs.riverCells.clear();
  // The record takes the map of cells instead of this grid, so a local pointer fills the place of
  // the record field.
  const quasko::Grid<int>* grid = nullptr;
  const bool read = BuildGrid(kRunoffRiverIdInput, quasko::kSparseGrid, m_ModelInputs.runoffRiverId, grid);
  if (grid)
  {
    // Data cells come in row-major order; the first cell of an id stays.
    for (auto cell = grid->CreateIterator(); cell->HasNext();)
    {
      cell->Next();
      m_ModelInputs.riverCells.emplace(cell->Value(), cell->Location());
    }
  }
  // Set on every path: without a river file the record points at an empty map, not at null.
  m_ModelInput.riverIdCells = &m_ModelInputs.riverCells;
  return read;
}

void QuaskoDoc::LoadLossSewageSystem()
{
  m_ModelInput.sewerSystemLoss = InputFraction(kLossSewageSystemInput, kDefaultSewerSystemLoss);
}

void QuaskoDoc::LoadLossPrivateDrain()
{
  m_ModelInput.privateDrainLoss = InputFraction(kLossPrivateDrainInput, kDefaultPrivateDrainLoss);
}

void QuaskoDoc::LoadOverflowPercentage()
{
  m_ModelInput.overflowFraction = InputFraction(kOverflowPercentageInput, kDefaultOverflowFraction);
}

bool QuaskoDoc::ReadSewerNetworkFile(const std::string& path, quasko::SewerNetwork<int, float>& network)
{
  QuaskoNetworkFileReading reading;
  reading.extent = StudyArea;
  // The input is looked up here again because LoadModelInput builds the networks before it sets
  // m_ModelInput.overflowFraction, and because the default differs.
  reading.defaultOverflowFraction = InputFraction(kOverflowPercentageInput, kDefaultNetworkOverflowFraction);
  reading.plantNodes = &m_Wwtps.nodes;
  // The leading :: is needed: inside the class the plain name finds this member function, which
  // takes no reading argument.
  return ::ReadSewerNetworkFile(path, network, reading);
}

// The result tells only whether the plant tables were read. The builders' results are dropped
// here, but their failures stay in m_UnreadInputs, where CheckRunInputs finds them before a run.
bool QuaskoDoc::LoadModelInput()
{
  // A builder that fails has shown its message; the others still build.
  BuildSewerMaskWasteGrid();
  BuildSewerNetworkWaste();
  BuildFractionConnectedWasteGrid();
  BuildSewerMaskRainGrid();
  BuildSewerNetworkRain();
  BuildFractionConnectedRainGrid();
  BuildRunoffCoefficientsGrid();
  BuildRunoffRiverLinkGrid();
  BuildGullyHolesGrid();
  BuildRunoffRiverGrid();
  LoadLossSewageSystem();
  LoadLossPrivateDrain();
  LoadOverflowPercentage();

  // This must follow BuildSewerNetworkWaste, which clears m_Wwtps; in the other order the values
  // just read from the tables would be lost.
  if (!(UsesOldWwtpTables() ? ReadOldWwtpTables() : ReadWwtpTables()))
  {
    ArdentaLib::ShowMessage("Failed to load WWTP data", ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK);
    return false;
  }
  return true;
}

// ---- treatment plants ------------------------------------------------------------------

bool QuaskoDoc::ReadWwtpTables()
{
  const QuaskoSubstanceFinder findSubstance = [this](int externalId, const std::string& symbol, const std::string& unit,
                                                     double& factor) {
    return FindSubstanceWithFactor(externalId, symbol, unit, factor);
  };
  QuaskoDefaultEfficiencies efficiencies;
  QuaskoDefaultUntreated untreated;
  const std::string efficiencyTable = InputPath(kWwtpDefaultEfficiencyInput);
  const std::string stormwaterTable = InputPath(kWwtpDefaultStormwaterInput);
  const std::string dataTable = InputPath(kWwtpDataInput);
  // Reset first, so that a table refused earlier no longer blocks the run once the tables read
  // well.
  m_RefusedWwtpTable = {};
  // The order matters: the data table is read with the default efficiencies and untreated values
  // that the first two tables supply. The chain stops at the first refusal, so a refused
  // stormwater table keeps the data table from being read. A table without a path is skipped and
  // its defaults stay as constructed.
  if (!efficiencyTable.empty() && !ReadWwtpEfficiencyTable(efficiencies, efficiencyTable, findSubstance))
    m_RefusedWwtpTable = {kWwtpDefaultEfficiencyInput, efficiencyTable};
  else if (!stormwaterTable.empty() && !ReadWwtpStormwaterTable(untreated, stormwaterTable, m_Wwtps))
    m_RefusedWwtpTable = {kWwtpDefaultStormwaterInput, stormwaterTable};
  else if (!dataTable.empty() && !ReadWwtpDataTable(efficiencies, untreated, dataTable, m_Wwtps, findSubstance))
    m_RefusedWwtpTable = {kWwtpDataInput, dataTable};
  return m_RefusedWwtpTable.first.empty();
}

// Reads the tables through FindParameter, not through the global inputs that ReadWwtpTables uses.
// The first refused table ends the loop and is kept for CheckRunInputs; values from tables before
// it are not undone here.
bool QuaskoDoc::ReadOldWwtpTables()
{
  const std::pair<const char*, int> tables[] = {{kWwtpEfficiencyOldInput, kWwtpEfficiencyValues},
                                                {kWwtpUntreatedOldInput, kWwtpUntreatedValues},
                                                {kWwtpInfluentOldInput, kWwtpInfluentValues}};
  m_RefusedWwtpTable = {};
  for (const auto& [name, kind] : tables)
  {
    const QuaskoParameter* input = FindParameter(name);
    const std::string path = input ? QuaskoParameter::GetPath(*input).string() : std::string();
    if (!path.empty() && !ReadParameterTable(path, kind))
    {
      m_RefusedWwtpTable = {name, path};
      return false;
    }
  }
  return true;
}

// The cast checks nothing, so kind has to be a valid QuaskoWwtpValueKind, as the entries in
// ReadOldWwtpTables are meant to be.
bool QuaskoDoc::ReadParameterTable(const std::string& path, int kind)
{
  return ReadWwtpParameterTable(path, static_cast<QuaskoWwtpValueKind>(kind), m_Wwtps, GetSubstances());
}

// Adds to the base class's marking and never takes a mark away: a substance also counts as used
// when at least one plant holds a value under its id. The base call comes first, so that
// substances it marked skip the search through the plants.
void QuaskoDoc::MarkUsedSubstances()
{
  QuaskoBaseDoc::MarkUsedSubstances();
  for (const QuaskoSubstanceGroup* group : GetSubstances().GetGroups())
    for (QuaskoSubstance* substance : group->GetSubstances())
    {
      if (substance->IsInUse())
        continue;
      for (const auto& entry : m_Wwtps.plants)
        if (entry.second->GetValues().count(substance->GetId()) != 0)
        {
          substance->SetInUse(true);
          break;
        }
    }
}

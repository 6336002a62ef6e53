#pragma once
// The project document of the water model (settings files whose MajorVersion
// is "Quasko"). Beside what every project document holds it keeps the named
// model inputs with their construction values, the model inputs built from
// them, the treatment plants, the model's input record and the output
// handler that receives the runs' results.
//
// UI-free: the program's doc/view layer wraps it; commands reach the shell
// through QuaskoMainFrameRequests.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modelcore/gridlocation.h"
#include "modelcore/modelinput.h"
#include "modelcore/sewernetwork.h"
#include "project/basedoc.h"
#include "project/modeloutputhandler.h"
#include "project/wwtp.h"

class QuaskoRegionMapDefinition;
class QuaskoSubstance;
struct QuaskoSettingsWriting;

// The named model inputs. The first sixteen are global parameters, kept as
// GLOBAL_PARAMETERS rows of each data version; the last three name the
// treatment-plant tables of projects of the older settings layouts and live
// in the document only.
constexpr const char* kLossSewageSystemInput = "LossSewageSystem";
constexpr const char* kOverflowPercentageInput = "OverflowPercentage";
constexpr const char* kLossPrivateDrainInput = "LossPrivateDrain";
constexpr const char* kSewerMaskWasteInput = "SewerMaskWaste";
constexpr const char* kSewerNetworkWasteInput = "SewerNetworkWaste";
constexpr const char* kFractionConnectedWasteInput = "FractionConnectedWaste";
constexpr const char* kSewerMaskRainInput = "SewerMaskRain";
constexpr const char* kSewerNetworkRainInput = "SewerNetworkRain";
constexpr const char* kFractionConnectedRainInput = "FractionConnectedRain";
constexpr const char* kGullyHolesInput = "GullyHoles";
constexpr const char* kRunoffCoefficientsInput = "RunoffCoefficients";
constexpr const char* kRunoffRiverIdInput = "RunoffRiverId";
constexpr const char* kRunoffRiverLinkInput = "RunoffRiverLink";
constexpr const char* kWwtpDefaultEfficiencyInput = "WWTPDefaultEfficiency";
constexpr const char* kWwtpDefaultStormwaterInput = "WWTPDefaultStormwater";
constexpr const char* kWwtpDataInput = "WWTPData";
constexpr const char* kWwtpEfficiencyOldInput = "WWTPEfficiencyOld";
constexpr const char* kWwtpUntreatedOldInput = "WWTPUntreatedOld";
constexpr const char* kWwtpInfluentOldInput = "WWTPInfluentOld";

// The commands of the water-model document.
constexpr int kVersionManagementCommandId = 32905; // OnVersionManagement
constexpr int kExportFolderCommandId = 32919;      // export of ASCII grids; always disabled
constexpr int kExportLoadsCommandId = 32921;       // export of the emission-loads table; always disabled

// The suffixes that the table imports append to a level-3 sector name to name
// its source, from the language library, indexed by the user-interface
// language (0 English, 1 Dutch). Each library holds both of a pair, so a
// source made under either language is found again.
constexpr unsigned kPointSourceSuffixIds[2] = {20608, 20609};
constexpr unsigned kDiffuseSourceSuffixIds[2] = {20619, 20620};

// String resources of the two exports: the emission-loads file's column
// titles (in column order), the question before a file is replaced (%1: the
// path) and the name of the region that stands for the whole study area.
constexpr unsigned kEmissionLoadsColumnTitleIds[] = {20567, 20552, 20553, 20576, 20577, 20578, 20579,
                                                     20568, 20542, 20529, 20518, 20521, 20520, 20519,
                                                     20524, 20525, 20523, 20526, 20541, 20528};
constexpr unsigned kReplaceFileQuestionId = 20547;
constexpr unsigned kWholeStudyAreaNameId = 20575;

// The separators of a table that a spreadsheet opens with the user's own
// settings: between the fields, and the decimal mark of its numbers.
struct QuaskoTableSeparators
{
  std::string list;
  std::string decimal;
};

// What LoadModelInput builds from the named inputs. The document owns it; the
// model input record points into it. A member is empty when its input is
// absent or could not be read.
struct QuaskoModelInputs
{
  std::unique_ptr<quasko::Grid<int>> sewerMaskWaste;
  std::unique_ptr<quasko::SewerNetwork<int, float>> sewerNetworkWaste;
  std::unique_ptr<quasko::Grid<float>> fractionConnectedWaste;
  std::unique_ptr<quasko::Grid<int>> sewerMaskRain;
  std::unique_ptr<quasko::SewerNetwork<int, float>> sewerNetworkRain;
  std::unique_ptr<quasko::Grid<float>> fractionConnectedRain;
  std::unique_ptr<quasko::Grid<float>> runoffCoefficients;
  std::unique_ptr<quasko::Grid<float>> gullyHoles;
  std::unique_ptr<quasko::Grid<int>> runoffRiverLink;
  std::unique_ptr<quasko::Grid<int>> runoffRiverId;
  // Per river id, the first of its cells in row-major order.
  std::map<int, quasko::GridLocation> riverCells;
};

class QuaskoDoc : public QuaskoBaseDoc
{
public:
  // Registers the nineteen named inputs with their construction values.
  QuaskoDoc();
  ~QuaskoDoc() override;

  // ---- opening and saving ----------------------------------------------------

  // Opens the project of the settings file at path. First the settings file
  // by its MinorVersion (1 to 3), then the database, the current data
  // version (the one the settings name, else the last one, whose name then
  // replaces the settings' name), the model inputs, and the refills of the
  // main frame's five combo boxes. False after one message box at the first
  // failure; every exception is caught and shown.
  bool OnOpenDocument(const std::string& path) override;
  // Commits the form views' pending edits (SignalCommitEdits), stores the
  // changed database rows and writes the settings file at path in layout 3.
  // The modified flag is cleared, and the answer is true, only when both
  // the rows and the file were written.
  bool OnSaveDocument(const std::string& path) override;

  // ---- settings files --------------------------------------------------------
  // The readers fill the document and the process-wide values (the study
  // area, the project path, the current region-map and overlay-map lists).
  // A required key of the top part that is missing or malformed throws the
  // settings reader's ArdentaLib::FormatException; a broken map entry is
  // skipped after a message box.

  // The current layout. The old plant-table keys, which a save writes for
  // projects converted from the older layouts, are read into the
  // document-only inputs.
  void ReadSettingsFileV3(const std::string& path);
  // Layout 2: layout 3 with eleven model-input keys after the extent, moved
  // into the named inputs.
  void ReadSettingsFileV2(const std::string& path);
  // Layout 1: layout 2 without overlay maps, whose region maps may name a
  // shape file of their borders.
  void ReadSettingsFileV1(const std::string& path);
  // After a layout-1 read: every region map with a shape becomes an overlay
  // map of that shape, and the region map keeps its raster under its name
  // followed by " - raster".
  void ConvertRegionShapesToOverlayMaps();
  // Writes the whole file in layout 3, with paths relative to it. False,
  // after a message naming the path, when it cannot be written.
  [[nodiscard]] bool WriteSettingsFile(const std::string& path);
  // What the document writes into a settings file at path beside the shared
  // keys.
  QuaskoSettingsWriting SettingsWriting(const std::string& path);

  // ---- named inputs ------------------------------------------------------------

  // The document-only input of that name, or null.
  QuaskoParameter* FindParameter(const std::string& name);
  // Reads the text into the document-only input through its text form; its
  // flags stay. False, changing nothing, for an unknown name.
  bool SetParameterFromText(const std::string& name, const std::string& text);
  // Whether the plants come from the three tab-separated tables of the older
  // layouts: always for a project read in layout 1 or 2, and for a project
  // saved since whose three current plant inputs are all empty while an old
  // table is named.
  bool UsesOldWwtpTables();

  // ---- the model ---------------------------------------------------------------

  // Copies the plant values of the substance into the plant nodes of the
  // waste-water sewer network, node by node in id order: a plant without
  // values for it gives 0 and 0. Nothing without a network or plants. A
  // value outside [0, 1] throws quasko::InvalidValueException; nodes visited
  // before keep their new values.
  void ApplyWwtpEfficiencies(const QuaskoSubstance& substance);

  // The substance a table row names (by external id when above 0 and found,
  // else by exact symbol) and the factor from the row's unit to the
  // substance's unit: 1 for an empty or equal unit and for a unit missing
  // from the unit table. Null, with factor 1, when none is found.
  QuaskoSubstance* FindSubstanceWithFactor(int externalId, const std::string& symbol, const std::string& unit,
                                           double& factor);

  // One model run for the diffuse source and the substance: the gross
  // emission is the factor raster, the raster times the explanatory
  // variable's grid, or the variable's grid times the number factor; the
  // shares, proportions and treatment parameters go into the model input;
  // the 27 outputs (and their ASCII copies when writeAsciiCopies is set) go
  // into the source's output folder. False when there is nothing to compute
  // (no parameters for the substance, a factor 0 or an empty raster path, no
  // variable for a number, a raster or variable grid that cannot be had),
  // when the model failed (its fixed text was shown) or when the outputs
  // could not be written (shown by the writer).
  bool ComputeDiffuseSource(QuaskoDiffuseSource* source, QuaskoSubstance* substance) override;
  // One model run for the point source and the substance: the measurements
  // of the sample points of discharge type 1 are placed in the cells of their
  // outlets and routed as a drain emission; those of type 0 bypass the model
  // and are added to the gross emission (times 1 + the private-drain loss)
  // and to the kept outputs they reach. Outlets outside the study area are
  // skipped. True also when nothing was placed (no run, no files); false when
  // the model failed or the outputs could not be written.
  bool ComputePointSource(QuaskoPointSource* source, QuaskoSubstance* substance) override;

  // The 27 output files of the last run into the folder (see
  // QuaskoModelOutput::WriteOutputGrids); false after a message when one
  // could not be written.
  [[nodiscard]] bool WriteOutputGrids(const quasko::Grid<float>& grossEmission, const std::string& folder);
  // Their ASCII copies, without a message; the number not written.
  int WriteOutputGridsAscii(const std::string& folder, const quasko::Grid<float>& grossEmission);
  // The plant table at which the last read failed; else the model inputs
  // whose files could not be read when last built; else the first model
  // input grid whose extent is not the study area's, with both extents;
  // empty when all fit. Each input is named as its form labels it
  // (project/modelinputlabels.h), with its file.
  std::string CheckRunInputs() override;

  // Marks the substances that a source or a treatment plant mentions.
  void MarkUsedSubstances() override;

  // ---- the model inputs ----------------------------------------------------------

  // Builds every model input from the named inputs, in a fixed order (masks,
  // networks and fractions of the waste-water and then the rain-water
  // sewers, runoff coefficients, river links, gully holes, river cells, the
  // three percentages), then reads the plant tables. A file that cannot be
  // read has shown its message and leaves its input absent, and no model
  // run starts (CheckRunInputs) until it is read; only failed plant tables
  // answer false, after "Failed to load WWTP data".
  bool LoadModelInput() override;

  // The builders of single inputs, for the views that change one. Each
  // drops what it held, reads its file when its named input holds a path,
  // and points the model input record at the result: true when the input
  // is absent, empty or read; false after the reader's message, and no
  // model run starts until the input is built again from a file that reads.
  bool BuildSewerMaskWasteGrid();
  // Also empties the plant container, whose node links the file fills.
  bool BuildSewerNetworkWaste();
  bool BuildFractionConnectedWasteGrid();
  bool BuildSewerMaskRainGrid();
  bool BuildSewerNetworkRain();
  bool BuildFractionConnectedRainGrid();
  bool BuildRunoffCoefficientsGrid();
  bool BuildRunoffRiverLinkGrid();
  bool BuildGullyHolesGrid();
  // Each river id maps to the first of its cells in row-major order.
  bool BuildRunoffRiverGrid();
  // Percentages / 100 into the record; 0.04, 0 and 0.04 without the input.
  void LoadLossSewageSystem();
  void LoadLossPrivateDrain();
  void LoadOverflowPercentage();

  // Reads a network file into the network (project/sewernetworkfile.h) on
  // the study area, with the overflow fraction "OverflowPercentage" / 100
  // (0.02 without it) and the plant lines linked in the plant container.
  bool ReadSewerNetworkFile(const std::string& path, quasko::SewerNetwork<int, float>& network);

  // The plant tables of the current layout ("WWTPDefaultEfficiency",
  // "WWTPDefaultStormwater", "WWTPData"; each read when its input names a
  // file), and those of the older layouts ("WWTPEfficiencyOld",
  // "WWTPUntreatedOld", "WWTPInfluentOld"). False at the first table that
  // fails (project/wwtptables.h). The plant table then holds what it held
  // or read so far, and no model run starts (CheckRunInputs) until the
  // tables are read again.
  bool ReadWwtpTables();
  bool ReadOldWwtpTables();
  // One older table; kind 1 efficiencies, 2 untreated fractions, 3 influents.
  bool ReadParameterTable(const std::string& path, int kind);

  QuaskoWWTPContainer& GetWwtps() { return m_Wwtps; }
  QuaskoModelInputs& GetModelInputs() { return m_ModelInputs; }
  quasko::ModelInput<int, float>& GetModelInput() { return m_ModelInput; }
  QuaskoModelOutputHandler& GetOutputHandler() { return m_OutputHandler; }

  // ---- table imports ---------------------------------------------------------------
  // The tables are read through OGR (project/importtable.h). What they name
  // is found or created in the current data version and marked modified;
  // nothing is stored until the user saves. A table that does not open gets
  // the file message and false.

  // The import dialog's two tables: false, doing nothing, when either name
  // is empty; otherwise imports the variable definitions, then the emission
  // factors (their results aside), marks the document modified and answers
  // true.
  bool ImportData(const std::string& variableDefinitions, const std::string& emissionFactors);
  // Explanatory variables with a dasymetric algorithm and its eight
  // parameters, one per row, made or updated by name. True when every row
  // that names such an algorithm got its variable and parameters.
  bool ImportEEVDefinitions(const std::string& path);
  // The emission factors of diffuse sources, one per row and substance; the
  // sources are found or made by their sector names. True when every row
  // found its variable with a matching unit and its substance.
  bool ImportEmissionFactors(const std::string& path);
  // Replaces the point sources of the version with the table's measured
  // emissions (mark, rows, sweep): what the table no longer names is
  // removed, and a measurement it no longer lists becomes 0. True when every
  // row found its substance. A table without a layer is reported and
  // removes nothing.
  bool ImportPointSources(const std::string& path) override;
  // The sweep's two halves: marks every point source, sample point and
  // emission of the tree; then removes the point sources and sample points
  // still marked (stored ones wait in the removal lists) and sets the
  // emissions still marked to 0.
  void MarkPointSourcesForRemoval();
  void RemoveMarkedPointSources();

  // ---- commands ------------------------------------------------------------------

  // Runs the version management dialog over the data versions, then refills
  // the version combo. The document is not marked modified.
  void OnVersionManagement();
  // The two exports cannot be started while a water-model project is open.
  bool OnUpdateExportFolder() const { return false; }
  bool OnUpdateExportLoads() const { return false; }

  // ---- the emission-loads table ------------------------------------------------
  // The shell runs the export dialog (preset with DefaultEmissionLoadsFileText
  // and the region maps) and hands its choices to OnExportLoads.

  // The emissionloads.csv of the current data version's output folder.
  std::string DefaultEmissionLoadsFileText() const;
  // The command after its dialog: the file text, with ".csv" appended when
  // it holds no '.', taken relative to the settings file's folder; the
  // region map, or null for none. A missing folder of the file is made; an
  // existing file is only replaced when the user answers Yes to message
  // 20547. False when the user declined or the file could not be written.
  bool OnExportLoads(const std::string& fileText, QuaskoRegionMapDefinition* regionMap);
  // Writes the table with the user's list and decimal separators: a header
  // of column titles, then per substance (groups and substances in order),
  // source (the sector tree in pre-order) and region of the map (ascending
  // id; without a map, or with one region or none, one line) whose outputs
  // total above 0: symbol, long name, region name, the source's four sector
  // levels, unit and twelve output sums ("%.15g" with the user's decimal
  // mark). Texts holding the list separator, and every number when the
  // decimal mark equals it, are quoted. False after a message when the file
  // cannot be written or an output cannot be summed (its text is shown; the
  // lines written before it stay).
  bool WriteEmissionLoads(QuaskoRegionMapDefinition* regionMap, const std::string& path);
  bool WriteEmissionLoads(QuaskoRegionMapDefinition* regionMap, const std::string& path,
                          const QuaskoTableSeparators& separators);

  // ---- the ASCII export of outputs -----------------------------------------------

  // The command after its dialog: makes the folder when it is missing and
  // exports the gross emission to water and the net emission. An output of
  // another extent than the study area shows the model's extent message and
  // ends the export (false); what was written before stays.
  bool OnExportFolder(const std::string& folder);
  // Exports one output as ArcInfo ASCII grids below folder, with nodata 0:
  // per substance and main sector (folder/symbol/sector), per substance
  // (folder/symbol), and for each group marked for summing per group
  // (folder/group) and per group and main sector (folder/group/sector), each
  // file named by the output's name followed by ".asc" and written only when
  // it holds a cell other than 0. Each name becomes one safe path component,
  // so nothing lands outside folder. An output of another extent throws
  // quasko::InvalidSizeException.
  bool ExportGridsAscii(const std::string& folder, const std::string& outputName);

private:
  void ReadSettings(const std::string& path, int layout);

  // The path a named input holds, in the system's form; empty when the
  // input is absent or holds no path.
  std::string InputPath(const char* name);
  template <class T>
  bool BuildGrid(const char* name, int kind, std::unique_ptr<quasko::Grid<T>>& grid,
                 const quasko::Grid<T>*& recordField);
  bool BuildNetwork(const char* name, bool acceptsPlants, std::unique_ptr<quasko::SewerNetwork<int, float>>& network,
                    quasko::SewerNetwork<int, float>*& recordField);
  // Notes the named input as read (an empty path) or as not read from the
  // file at path.
  void NoteUnreadInput(const char* name, const std::string& path);
  // The named percentage / 100, or the default fraction without the input.
  float InputFraction(const char* name, double defaultFraction);
  // Makes the source's output folder for the substance and writes the run's
  // files into it; false when they could not be written.
  bool WriteSourceOutputs(const QuaskoNode& source, const QuaskoSubstance& substance,
                          const quasko::Grid<float>& grossEmission);

  QuaskoWWTPContainer m_Wwtps;
  // The plant table the last read of the tables failed at: its named input
  // and its file; empty when they were read.
  std::pair<std::string, std::string> m_RefusedWwtpTable;
  // The named inputs whose files could not be read when last built, with
  // their files, in the order they were built.
  std::vector<std::pair<std::string, std::string>> m_UnreadInputs;
  std::map<std::string, QuaskoParameter> m_DocumentParameters;
  QuaskoModelInputs m_ModelInputs;
  quasko::ModelInput<int, float> m_ModelInput;
  QuaskoModelOutputHandler m_OutputHandler;
};

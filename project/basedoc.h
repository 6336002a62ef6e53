#pragma once
// The base of both project documents. It owns everything the project database
// holds for the open project (the connection, the data versions, the unit
// table, the sector tree with its sources, the substances, the explanatory
// variables, the global parameters and the removed objects waiting to be
// stored) and the region-map and overlay-map definitions of the settings
// file. It creates domain objects under the project's limits, switches the
// data version, builds the output folder of a node, removes result files and
// passes refill requests to the main frame.
//
// UI-free: the program's shell adapts it to its windows and reaches back
// through QuaskoMainFrameRequests. Creating operations emit no signal and do
// not mark the document modified; their callers do.

#include <sigc++/sigc++.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "project/databaseopening.h"
#include "project/database.h"
#include "project/eevariablecontainer.h"
#include "project/factorrasters.h"
#include "project/globalparameters.h"
#include "project/mapdefinitions.h"
#include "project/pointerview.h"
#include "project/projectlock.h"
#include "project/projectlimits.h"
#include "project/rootsector.h"
#include "project/substancecontainer.h"
#include "project/unit.h"

class QuaskoDiffuseSource;
class QuaskoEEVariable;
class QuaskoMainFrameRequests;
class QuaskoNode;
class QuaskoPointSource;
class QuaskoSamplePoint;
class QuaskoSector;
class QuaskoStoredRow;
class QuaskoSubstance;
class QuaskoSubstanceGroup;
class QuaskoVersion;
namespace quasko
{
template <class T>
class Grid;
}

// String resource of the root sector's name.
constexpr unsigned kRootSectorNameId = 20581;

// The commands the document handles; the shell routes them here and always
// enables them.
constexpr int kVersionComboCommandId = 32893; // OnChangeVersion
constexpr int kMapCatalogueCommandId = 32781; // OnMapCatalogue

class QuaskoRunReport;

class QuaskoBaseDoc
{
public:
  QuaskoBaseDoc();
  virtual ~QuaskoBaseDoc();
  QuaskoBaseDoc(const QuaskoBaseDoc&) = delete;
  QuaskoBaseDoc& operator=(const QuaskoBaseDoc&) = delete;

  // ---- the shell ----------------------------------------------------------

  // The main frame the document asks; null (the default): none, and the
  // requests do nothing. Not owned; it must outlive its use here.
  void SetMainFrame(QuaskoMainFrameRequests* frame);
  QuaskoMainFrameRequests* GetMainFrame() const { return m_MainFrame; }

  // The title the save prompt names.
  const std::string& GetTitle() const { return m_Title; }
  void SetTitle(const std::string& title) { m_Title = title; }

  // Whether the document holds edits that are not saved.
  bool IsModified() const { return m_Modified; }
  void SetModifiedFlag(bool modified = true) { m_Modified = modified; }

  // The standard save prompt, after the form views' pending edits were
  // committed (SignalCommitEdits): true when the document may be left (it
  // was not modified, the user dropped the changes, or saving succeeded);
  // false when the user cancelled or the save failed.
  virtual bool SaveModified();
  // Saves the document under its own path (OnSaveDocument).
  virtual bool DoFileSave();

  // The settings file the document was opened from; empty until opened.
  const std::string& GetPathName() const { return m_PathName; }
  void SetPathName(const std::string& path) { m_PathName = path; }

  // ---- framework operations -----------------------------------------------

  // A project is never created empty.
  virtual bool OnNewDocument() { return false; }
  // Opens the project of the settings file at path; the shell calls it on a
  // new document of the type the file's MajorVersion names. False: the open
  // failed (after a message) and the shell discards the document. The base
  // opens nothing.
  virtual bool OnOpenDocument(const std::string& /*path*/) { return false; }
  // Saves the project to the settings file at path. The base stores the
  // database rows (StoreAll) and clears the modified flag only when every
  // row was written.
  virtual bool OnSaveDocument(const std::string& path);
  // Closing a view's frame never asks to save and never closes the document.
  virtual bool CanCloseFrame() const { return true; }
  // Deletes every substance group (with its substances), every explanatory
  // variable, every map definition and every data version, and clears the
  // current version. The sector tree, the unit table and the global
  // parameters stay until the document is destroyed.
  virtual void DeleteContents();
  // Closes the database connection and deletes the contents. The shell then
  // destroys the document.
  virtual void OnCloseDocument();

  // ---- what the derived documents provide (the base does nothing) --------

  // Builds the model inputs of the current version; false: the model cannot
  // run.
  virtual bool LoadModelInput() { return false; }
  // One model run for one source and one substance.
  virtual bool ComputeDiffuseSource(QuaskoDiffuseSource*, QuaskoSubstance*) { return false; }
  virtual bool ComputePointSource(QuaskoPointSource*, QuaskoSubstance*) { return false; }
  // Marks the substances that some input refers to; the base marks those
  // that a source of the tree mentions.
  virtual void MarkUsedSubstances();
  // The point-source import of the document type.
  virtual bool ImportPointSources(const std::string&) { return false; }
  // A fault of the model inputs that every source of a run would meet (an
  // input grid whose extent is not the study area's): the message that
  // names it, or empty. The base has none.
  virtual std::string CheckRunInputs() { return std::string(); }

  // ---- the report of a model run -------------------------------------------

  // While a model run lasts its report collects the sources that failed;
  // null outside a run. The report is the caller's.
  void SetRunReport(QuaskoRunReport* report) { m_RunReport = report; }
  QuaskoRunReport* GetRunReport() const { return m_RunReport; }
  // A source that could not be computed or written for the substance: into
  // the run's report, or, outside a run, shown as shownText in a box.
  void ReportSourceFailure(const QuaskoNode& source, const QuaskoSubstance& substance, const std::string& file,
                           const std::string& reason, const std::string& shownText);
  // A source whose input is missing (an unreadable factor raster, a
  // variable without its grid): during a run the reason joins the run's
  // report; the reader or the variable has shown its own message. False.
  bool FailSourceInput(const QuaskoNode& source, const QuaskoSubstance& substance, const std::string& reason);
  // A diffuse source whose variable link names no variable: reported as
  // ReportSourceFailure reports, naming the source and the missing id (no
  // reader has said anything). False.
  bool FailMissingVariable(const QuaskoDiffuseSource& source, const QuaskoSubstance& substance);

  // ---- the database -------------------------------------------------------

  // Opens the connection with the database path, reads the id counters, the
  // data versions and the unit table; each failure has shown its message.
  // When another program has the project open (its lock beside the
  // database), the user chooses to open it read-only or not at all.
  bool OpenDatabase();
  // Opened read-only: another program had the project open. Nothing is
  // stored then.
  bool IsReadOnly() const { return m_ReadOnly; }
  // Loads one data version into the (empty) containers: makes it the
  // database's current version, remembers the flag, and loads the global
  // parameters (when asked), the substances, the explanatory variables with
  // their parameters and the sector tree. It does not set the document's
  // current version; its callers do.
  bool LoadVersion(QuaskoVersion* version, bool withGlobalParameters);
  // Writes the new and changed objects and the removals as rows of the
  // current version, in one transaction. True only when everything was
  // written; objects whose rows failed keep their flags and are written
  // again at the next store. A save passes its generation (above 0), which
  // the same transaction writes (QuaskoDatabase::StoreSaveGeneration).
  bool StoreAll(int saveGeneration = 0);

  // The first data version with exactly that name, or null.
  QuaskoVersion* FindVersionByName(const std::string& name) const;

  // ---- creating objects: the new object, or null when refused (after a
  // message) -----------------------------------------------------------------

  QuaskoSector* AddSector(const std::string& name, QuaskoSector* parent);
  QuaskoPointSource* AddPointSource(const std::string& name, QuaskoSector* subsector);
  QuaskoDiffuseSource* NewDiffuseSource(const std::string& name, QuaskoSector* subsector);
  QuaskoEEVariable* AddEEVariable(const std::string& name);
  QuaskoSamplePoint* AddSamplePoint(int number, QuaskoPointSource* source);
  QuaskoSubstance* AddSubstance(QuaskoSubstanceGroup* group, const std::string& symbol, const std::string& longName,
                                const std::string& casNumber);
  QuaskoSubstanceGroup* AddSubstanceGroup(const std::string& name);
  // A name with a control character is refused (it would break the
  // settings file's line).
  QuaskoVersion* AddVersion(QuaskoVersion* parent, const std::string& name);

  // ---- finding or creating sources by names (the imports) ----------------

  // The source (a point source when point is set) below the level-1, level-2
  // and level-3 sectors of those names, each found by exact name among the
  // children of the one above (a child of the wrong kind counts as not
  // found). The hint, normally the source found for the previous row, is
  // taken level by level from the top while its names match. Without create
  // a missing level gives null; with it each missing level is created, and a
  // refused creation (its message shown) gives null.
  QuaskoNode* FindOrAddSourceDeep(const std::string& level1, const std::string& level2, const std::string& level3,
                                  const std::string& sourceName, QuaskoNode* hint, bool point, bool create);
  // The same with two sector levels.
  QuaskoNode* FindOrAddSource(const std::string& level1, const std::string& level2, const std::string& sourceName,
                              QuaskoNode* hint, bool point, bool create);

  // ---- removing objects -----------------------------------------------------
  // A stored object is taken out and waits in its removal list until the
  // next store writes its removal rows; one never stored is deleted at once.
  // Null arguments do nothing.

  // A removed sector keeps its subtree until it is deleted.
  void RemoveSector(QuaskoSector* sector);
  void RemoveDiffuseSource(QuaskoDiffuseSource* source);
  void RemovePointSource(QuaskoPointSource* source);
  void RemoveSamplePoint(QuaskoSamplePoint* point);
  void RemoveSubstance(QuaskoSubstance* substance);
  // Does nothing while the group still holds substances.
  void RemoveSubstanceGroup(QuaskoSubstanceGroup* group);
  // Sources linked to a variable that is deleted lose the link.
  void RemoveEEVariable(QuaskoEEVariable* variable);

  // The removal lists; the document keeps the objects until they are freed.
  QuaskoPointerView<QuaskoNode> GetRemovedNodes() const { return QuaskoPointerView<QuaskoNode>(m_RemovedNodes); }
  QuaskoPointerView<QuaskoSamplePoint> GetRemovedSamplePoints() const
  {
    return QuaskoPointerView<QuaskoSamplePoint>(m_RemovedSamplePoints);
  }
  QuaskoPointerView<QuaskoSubstance> GetRemovedSubstances() const
  {
    return QuaskoPointerView<QuaskoSubstance>(m_RemovedSubstances);
  }
  QuaskoPointerView<QuaskoSubstanceGroup> GetRemovedSubstanceGroups() const
  {
    return QuaskoPointerView<QuaskoSubstanceGroup>(m_RemovedGroups);
  }
  QuaskoPointerView<QuaskoEEVariable> GetRemovedEEVariables() const
  {
    return QuaskoPointerView<QuaskoEEVariable>(m_RemovedVariables);
  }

  // ---- output folders and files ---------------------------------------------

  // The output folder of the node for the substance in the version (null:
  // the current version name): the emissions folder, the version name, the
  // substance's symbol (left out for null), the names of the node's sectors
  // below the root from the top down and the node's own name, each made one
  // safe path component, ending with a separator. For the root sector it is
  // the substance folder.
  void MakeNodeDataPath(const QuaskoVersion* version, std::string& path, const QuaskoNode* node,
                        const QuaskoSubstance* substance) const;
  // Deletes the node's output folder for the substance in the current
  // version with everything below it, when it exists and lies inside the
  // emissions folder. A refusal or file-system error is shown and gives
  // false.
  bool RemoveSubstanceEmissionFiles(const QuaskoSubstance* substance, const QuaskoNode* node);
  // The same for every substance of every group in the given version; the
  // first error ends it with false.
  bool RemoveEmissionFiles(const QuaskoVersion* version, const QuaskoNode* node);
  // A model run computes each chosen node into a folder beside the node's
  // output folder and puts it in place only once the node is complete, so
  // that a node cancelled or failed half-way keeps the results it had.
  // BeginNodeOutputs starts the node's new results for the substance (in the
  // current version): until CommitNodeOutputs or DiscardNodeOutputs,
  // NodeOutputFolder places the node and every node below it in the new
  // folder, which the writers make when they write. What an earlier run
  // that never ended left beside the folder is removed first.
  void BeginNodeOutputs(const QuaskoSubstance* substance, const QuaskoNode* node);
  // The new results take the place of the node's output folder, which goes
  // with everything below it (when the node wrote nothing, the folder just
  // goes). A refusal or file-system error is shown and gives false; the
  // node then keeps its old results and the new ones are removed.
  bool CommitNodeOutputs();
  // The new results go; the node's output folder stays as it was.
  void DiscardNodeOutputs();
  // A source of the node being computed failed: its results of the run so
  // far go, and its results from before the run are copied in their place,
  // so that putting the node's new results in place keeps them. A
  // file-system error is shown (during a run: reported).
  void KeepPreviousOutputs(const QuaskoNode* source, const QuaskoSubstance* substance);
  // Where a computation writes the results of the node for the substance:
  // its output folder (MakeNodeDataPath in the current version), or its
  // place in the new folder of the node being computed.
  std::string NodeOutputFolder(const QuaskoNode* node, const QuaskoSubstance* substance) const;
  // For a source: adds the grid file folder/fileName into target; false
  // when the file does not exist or cannot be read (a format error is
  // silent, any other shown). For a sector (the root included): does so for
  // every child with the folder extended by the child's name, ignoring the
  // children's results, and answers true. A grid of another size throws
  // quasko::InvalidSizeException to the caller.
  bool AddNodeOutputGrid(const QuaskoNode* node, const std::string& fileName, quasko::Grid<float>& target,
                         const std::string& folder);

  // ---- main-frame bridges: the frame's answer, 0 without a frame ------------

  int FillVersionCombo();
  int FillItemCombo();
  int FillUnitCombo();
  int FillSelectionCombo();
  int FillOutputMapCombo();

  // ---- views ------------------------------------------------------------------

  // Emitted before a save: every form view connected to it hands the values
  // typed but not yet accepted to the domain objects. Views connect in the
  // order they are made.
  sigc::signal<void>& SignalCommitEdits() { return m_CommitEdits; }

  // ---- commands ---------------------------------------------------------------

  // The version combo: asks to save, closes every child window, frees the
  // loaded version and loads the version the combo selected.
  void OnChangeVersion();
  // Runs the map catalogue over the definitions; a changed region-map list
  // refills its combo and, as a changed overlay list does, marks the
  // document modified.
  void OnMapCatalogue();

  // ---- global parameters ------------------------------------------------------

  // Registers a named parameter with its constructed value; loading a data
  // version with global parameters starts every parameter from this value.
  void DefineGlobalParameter(const std::string& name, const QuaskoParameter& value);
  QuaskoParameter* FindGlobalParameter(const std::string& name) { return m_GlobalParameters.Find(name); }
  bool SetParameterText(const std::string& name, const std::string& text, bool changed)
  {
    return m_GlobalParameters.SetParameterText(name, text, changed);
  }
  QuaskoGlobalParameters& GetGlobalParameters() { return m_GlobalParameters; }

  // ---- what the document holds --------------------------------------------------

  // The data versions in load or creation order; the document keeps them.
  QuaskoPointerView<QuaskoVersion> GetVersions() const { return QuaskoPointerView<QuaskoVersion>(m_Versions); }
  QuaskoVersion* GetCurrentVersion() const { return m_CurrentVersion; }
  void SetCurrentVersion(QuaskoVersion* version) { m_CurrentVersion = version; }
  QuaskoUnitTable& GetUnitTable() { return m_UnitTable; }
  QuaskoRootSector& GetRootSector() { return m_RootSector; }
  QuaskoSubstanceContainer& GetSubstances() { return m_Substances; }
  QuaskoEEVariableContainer& GetVariables() { return m_Variables; }
  QuaskoRegionMapList& GetRegionMaps() { return m_RegionMaps; }
  QuaskoOverlayMapList& GetOverlayMaps() { return m_OverlayMaps; }
  QuaskoDatabase& GetDatabase() { return m_Database; }
  QuaskoIdCounters& GetIdCounters() { return m_IdCounters; }

  // MajorVersion and MinorVersion of the settings file.
  std::string majorVersion;
  int minorVersion = 0;
  // How the connection is made (driver, login from the settings).
  QuaskoConnectionSettings connectionSettings;
  // The database file.
  std::string databasePath;
  // The root of the output folder tree.
  std::string emissionsFolder;
  // The name of the version to show; the settings set it, a version switch
  // overwrites it.
  std::string currentVersionName;
  // The generation of the project's last save, which the settings file and
  // the database each keep (QuaskoDatabase::LoadSaveGeneration): the
  // settings file's until the open has compared both, then the larger.
  // 0: none (a file written by an older program), which is never compared.
  int saveGeneration = 0;
  // Not 0: computations also write ASCII copies of their grids.
  int writeAsciiCopies = 0;

  // The factor rasters of the diffuse sources; a model run keeps them while
  // it lasts.
  QuaskoFactorRasters& GetFactorRasters() { return m_FactorRasters; }

private:
  QuaskoRunReport* m_RunReport = nullptr;
  // Takes the node out of its parent; lists it when stored, else deletes it.
  void RemoveNode(QuaskoNode* node);
  // Frees the loaded data version: the tree, the removal lists, the groups
  // and the variables.
  void FreeVersionData();
  void DeleteRemovalLists();
  // Clears every entry keyed by, or link to, an object about to be freed.
  void ForgetSubstanceEverywhere(const QuaskoSubstance* substance);
  void ForgetVariableEverywhere(const QuaskoEEVariable* variable);
  // Calls row for every object with stored bookkeeping that the document
  // holds (removed ones included) and parameter for every parameter.
  void VisitStoredState(const std::function<void(QuaskoStoredRow&)>& row,
                        const std::function<void(QuaskoParameter&)>& parameter);
  // Each parameter back to its constructed value.
  void ResetGlobalParameters();
  QuaskoNode* FindOrAddSourceBelow(const std::vector<std::string>& levels, const std::string& sourceName,
                                   QuaskoNode* hint, bool point, bool create);
  bool RemoveFolderOf(const QuaskoVersion* version, const QuaskoSubstance* substance, const QuaskoNode* node);
  void ShowFolderError(const std::string& error) const;

  QuaskoMainFrameRequests* m_MainFrame = nullptr;
  std::string m_Title;
  std::string m_PathName;
  bool m_Modified = false;

  std::vector<std::unique_ptr<QuaskoVersion>> m_Versions;
  QuaskoVersion* m_CurrentVersion = nullptr;
  QuaskoUnitTable m_UnitTable;
  QuaskoRootSector m_RootSector;
  std::vector<std::unique_ptr<QuaskoNode>> m_RemovedNodes;
  std::vector<std::unique_ptr<QuaskoSamplePoint>> m_RemovedSamplePoints;
  QuaskoSubstanceContainer m_Substances;
  std::vector<std::unique_ptr<QuaskoSubstance>> m_RemovedSubstances;
  std::vector<std::unique_ptr<QuaskoSubstanceGroup>> m_RemovedGroups;
  QuaskoEEVariableContainer m_Variables;
  std::vector<std::unique_ptr<QuaskoEEVariable>> m_RemovedVariables;
  QuaskoRegionMapList m_RegionMaps;
  QuaskoOverlayMapList m_OverlayMaps;
  QuaskoDatabase m_Database;
  QuaskoProjectLock m_ProjectLock;
  bool m_ReadOnly = false;
  QuaskoGlobalParameters m_GlobalParameters;
  std::map<std::string, QuaskoParameter> m_GlobalParameterDefaults;
  QuaskoIdCounters m_IdCounters{};
  sigc::signal<void> m_CommitEdits;
  QuaskoFactorRasters m_FactorRasters;
  // The node being computed by a run: the substance, its output folder and
  // the folder of its new results; no substance outside a node.
  struct NodeOutputs
  {
    const QuaskoSubstance* substance = nullptr;
    std::string folder;
    std::string newFolder;
  } m_NodeOutputs;
};

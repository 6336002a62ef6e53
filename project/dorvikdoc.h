#pragma once
// The gross-emission project document (settings files whose MajorVersion is
// "TulmorA"). It holds what every project document holds and runs no
// emission model: computing a source for a substance writes only the
// source's gross emission, "1_grossemission.bin" (and on request its ASCII
// copy), into the node's output folder. Its sources, emissions and the
// explanatory variables of its sources arrive per data version from three
// tables with one column per version.
//
// UI-free: the program's doc/view layer wraps it; the import dialog and the
// main frame reach it through the shell.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "project/basedoc.h"
#include "project/modeloutput.h"

class QuaskoDiffuseSource;
struct DorvikEmissionRow;
class QuaskoPointSource;
struct QuaskoSettingsWriting;
class QuaskoSubstance;
namespace quasko
{
template <class T>
class Grid;
}

// The name of the file every computation writes, and of its ASCII copy.
constexpr const char* kGrossEmissionFileName = "1_grossemission.bin";
constexpr const char* kGrossEmissionAsciiFileName = "1_grossemission.bin.asc";

// The first version column of each import table.
constexpr int kDiffuseEmissionFirstVersionField = 6;
constexpr int kPointEmissionFirstVersionField = 9;
constexpr int kSourceEevFirstVersionField = 3;

class DorvikDoc : public QuaskoBaseDoc
{
public:
  DorvikDoc();
  ~DorvikDoc() override;

  // ---- opening and saving ----------------------------------------------------

  // Opens the project of the settings file at path: the settings by their
  // MinorVersion (1 or 2), the database, the current data version (never
  // with global parameters) and the refills of the main frame's five combo
  // boxes. False after one message box at the first failure.
  bool OnOpenDocument(const std::string& path) override;
  // Commits the form views' pending edits, stores the changed rows and
  // writes the settings file at path in layout 2. The modified flag is
  // cleared, and the answer is true, only when both were written.
  bool OnSaveDocument(const std::string& path) override;

  // ---- settings files ------------------------------------------------------------
  // The keys of the water model's layouts without its model-input keys.

  // Layout 2 (the one written): the keys of the water model's layout 3.
  void ReadSettingsFileV2(const std::string& path);
  // Layout 1: no overlay maps; region maps may name a shape file of their
  // borders. The open then turns those shapes into overlay maps.
  void ReadSettingsFileV1(const std::string& path);
  // Writes the file in layout 2 with paths relative to it. False, after a
  // message naming the path, when it cannot be written.
  [[nodiscard]] bool WriteSettingsFile(const std::string& path);
  // What the document writes into a settings file beside the shared keys.
  QuaskoSettingsWriting SettingsWriting() const;

  // ---- computing ------------------------------------------------------------------

  // There are no model inputs: always true.
  bool LoadModelInput() override { return true; }
  // The gross emission of the diffuse source for the substance: the factor
  // raster itself; the raster times the explanatory variable's grid, scaled
  // to the raster's total; or the variable's grid scaled to the number
  // factor (the source's total emission). False, writing nothing, when the
  // source has no parameters for the substance, no usable factor or grid, or
  // when the grid to spread a total over sums to 0 (after a message naming
  // the source; a total of 0 gives zeros); false also when the file could
  // not be written.
  bool ComputeDiffuseSource(QuaskoDiffuseSource* source, QuaskoSubstance* substance) override;
  // The measurements of the sample points of discharge type 0 placed in the
  // cells of their outlets (added where they meet), as a dense grid of the
  // study area with nodata 0; outlets outside are skipped. Written also when
  // nothing was placed; false only when the file could not be written.
  bool ComputePointSource(QuaskoPointSource* source, QuaskoSubstance* substance) override;

  // "1_grossemission.bin" in the node's output folder; false when it cannot
  // be written: after a message, or with the file and reason in failure.
  [[nodiscard]] bool WriteGrossEmissionGrid(const quasko::Grid<float>& grid, const std::string& folder,
                                            QuaskoModelOutput::WriteFailure* failure = nullptr);
  // Its ASCII copy with the study area's corner and cell size; the ASCII
  // writer's answer (with failure given: the reason there, no message).
  bool WriteGrossEmissionGridAscii(const quasko::Grid<float>& grid, const std::string& folder,
                                   std::string* failure = nullptr);

  // ---- the per-version table imports ------------------------------------------------
  // Every table has one column per data version, named by the version. The
  // emission imports create the versions a column names and the project
  // lacks (each a child of the previous column's version, dated now); the
  // assignment import skips such a column. Each column is imported into the
  // objects in memory with its version current and then stored in it, so
  // that after an import the last named version is current.

  // Imports the tables whose path is not empty, after storing pending
  // edits. The diffuse or point sources are removed (in every version, with
  // their output folders) only when their table opened and names a version
  // column, and all before either import starts. Then the tree is rebuilt,
  // the version combo refilled and the document marked modified.
  bool ImportData(const std::string& pointEmissions, const std::string& diffuseEmissions,
                  const std::string& sourceEevs);
  // Every version column of one table; true. A table that does not open has
  // shown the file message and imports nothing.
  bool ImportDiffuseEmissions(const std::string& path);
  bool ImportPointSources(const std::string& path) override;
  bool ImportSourceEevs(const std::string& path);

  // One version column into the objects in memory. False when the table
  // does not open or some row was refused (after the row's message).
  bool ImportDiffuseEmissionColumn(const std::string& path, int field);
  bool ImportPointEmissionColumn(const std::string& path, int field);
  // A source whose variable name names no variable keeps no variable,
  // silently, and the answer is false.
  bool ImportSourceEevColumn(int field, const std::string& path);

  // Appends the names of the table's fields from position first to the
  // last (an empty name for a field without a definition). False when the
  // table does not open (after the file message) or has no layer.
  bool ReadTableFieldNames(int first, const std::string& path, std::vector<std::string>& names);

  // The substance of that symbol (exact, in any group), created with the
  // name and unit in the first group when there is none (a group "POP's" is
  // made first when the project has no group). factor turns a value in unit
  // into the substance's unit: 1 for the same unit, else the unit table's
  // ratio, 0 when either unit is not in the table.
  QuaskoSubstance* FindOrAddSubstance(const std::string& symbol, const std::string& name, const std::string& unit,
                                      double& factor);

  // Delete every point source, or every diffuse source, from the database
  // (all versions, no removal rows) and from the tree, removing their output
  // folders in every version. False, removing nothing from the tree, when
  // the rows could not be deleted (after the database's message).
  bool RemoveAllPointSources();
  bool RemoveAllDiffuseSources();

private:
  // Makes the source's output folder for the substance and writes the grid
  // (and its ASCII copy when asked) into it.
  bool WriteSourceGrossEmission(const QuaskoNode& source, const QuaskoSubstance& substance,
                                const quasko::Grid<float>& grid);
  // What one import (all the tables of one command, or one table) knows
  // while it runs, to keep every object a column touched in that column's
  // version.
  struct ImportRun
  {
    // The id counters when it began: objects with higher ids are its own.
    QuaskoIdCounters start{};
    // The versions it made.
    std::set<int> createdVersions;
    // Objects from before it that it copied into a version it made, with
    // the row version each had before.
    std::map<QuaskoStoredRow*, int> copiedRows;
    std::map<QuaskoParameter*, int> copiedParameters;
  };
  void BeginImportRun();
  // Objects from before the import whose row the current version does not
  // see get back the row version they had: that version holds their row.
  void EndImportRun();

  // One column's import (path, field index).
  using ColumnImport = bool (DorvikDoc::*)(const std::string&, int);
  // One table as an import run of its own.
  void ImportTable(const std::string& path, int firstField, bool createVersions, ColumnImport column);
  // The version columns of one table, given their names as read.
  void ImportVersionColumns(const std::string& path, int firstField, const std::vector<std::string>& names,
                            bool createVersions, ColumnImport column);
  bool ImportSourceEevColumnAt(const std::string& path, int field) { return ImportSourceEevColumn(field, path); }
  // Makes the version current: the document's version and its name, and the
  // database's version filter.
  void MakeVersionCurrent(QuaskoVersion* version);
  // An object a column touched is written into the column's version also
  // when it did not change there, unless that version sees its row already:
  // a version that is no descendant of the previous column's would miss it.
  // An object from before the import is written only into a version the
  // import made, since any other version has its own row for it or does
  // without it by choice. Nothing outside an import run.
  void KeepInCurrentVersion(QuaskoStoredRow& row, bool ownObject);
  void KeepInCurrentVersion(QuaskoNode& node);           // with its sectors
  void KeepInCurrentVersion(QuaskoSubstance& substance); // with its group
  void KeepInCurrentVersion(QuaskoEEVariable& variable); // with its parameters
  bool IsOwnObject(int table, int id) const;
  bool IsSeenByCurrentVersion(int rowVersion) const;
  // The substance of an emission row and the row's value in its unit; null,
  // after the row's message naming shownName, when the substance cannot be
  // had or the row's unit not converted.
  QuaskoSubstance* RowSubstance(const DorvikEmissionRow& row, const std::string& shownName, double& value);
  bool RemoveAllSources(bool point);

  std::optional<ImportRun> m_ImportRun;
};

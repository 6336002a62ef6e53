#pragma once
// The connection to a project database, with the data version in which rows
// are written and from whose chain of ancestors rows are read.
//
// The front the documents meet: the loading and storing of each aggregate
// is done by its store over the connection and the current version
// (versionstore.h, globalparameterstore.h, substancestore.h,
// eevariablestore.h, sectortreestore.h); the unversioned unit table and the
// bulk deletes belong to the connection itself.
//
// Every routine that catches a database error shows the driver's text in a
// warning box and answers its failure value (databaseerror.h).

#include <memory>
#include <string>
#include <vector>

#include "platform/odbc.h"
#include "project/currentversion.h"
#include "project/globalparameters.h"
#include "project/sqlfilter.h"
#include "project/unit.h"

class QuaskoEEVariable;
class QuaskoEEVariableContainer;
class QuaskoNode;
class QuaskoRootSector;
class QuaskoSamplePoint;
class QuaskoSubstance;
class QuaskoSubstanceContainer;
class QuaskoSubstanceGroup;
class QuaskoVersion;

class QuaskoDatabase : public odbc::Connection
{
public:
  QuaskoDatabase() = default;
  ~QuaskoDatabase() override = default;

  // name in the driver's quote characters.
  std::string Quote(const std::string& name) const { return QuoteIdentifier(name); }

  // ---- the current version --------------------------------------------------

  // Makes the version current (null: none) and builds its filter: VERSION
  // equal to the version's id or to the id of any of its ancestors, nearest
  // first. Without a version the filter is empty and every row is seen.
  void SetVersionFilter(QuaskoVersion* version);
  QuaskoVersion* GetCurrentVersion() const { return m_Current.GetVersion(); }
  // 0 when there is no current version.
  int GetCurrentVersionId() const { return m_Current.GetId(); }
  const QuaskoSqlFilter& GetVersionFilter() const { return m_Current.GetFilter(); }
  // The three together, as the stores take them.
  const QuaskoCurrentVersion& GetCurrent() const { return m_Current; }

  // ---- unversioned tables ---------------------------------------------------

  // Fills the unit table from UNIT_TABLE in the order the driver returns the
  // rows; of two rows with one (trimmed) symbol the first stays.
  bool LoadUnitTable(QuaskoUnitTable& table);

  // Reads the version tree, parents before children, appending new records
  // to versions. A row whose parent was not read is skipped with its
  // descendants. On a database error the versions read so far stay in the
  // list and the answer is false.
  bool LoadVersions(std::vector<std::unique_ptr<QuaskoVersion>>& versions);

  // Inserts the versions not stored yet and updates the stored ones that are
  // modified (their modified flag stays set). False when any write failed.
  bool StoreVersions(const std::vector<std::unique_ptr<QuaskoVersion>>& versions);

  // ---- loading the current version (the read rule of each table) ---------
  // Each shows the driver's text on a database error and answers false;
  // what was loaded before the error stays in the containers, which must be
  // empty beforehand.

  // Sets the values of the named parameters from their rows; names the map
  // does not hold are ignored. False also when no row was found.
  bool LoadGlobalParameters(QuaskoGlobalParameters::Map& parameters);
  // The groups (at most three, lowest ids first) with their substances (at
  // most five per group); substances of groups not loaded are skipped.
  bool LoadSubstances(QuaskoSubstanceContainer& substances);
  // At most thirty variables, lowest ids first, with their algorithms.
  bool LoadEEVariables(QuaskoEEVariableContainer& variables);
  // The parameters of the variable's present algorithm; true at once for a
  // variable without one, false also when no row was found.
  bool LoadEEVariableParameters(QuaskoEEVariable& variable);
  // The sectors (at most seven children per sector; sectors without a
  // loaded parent are dropped with their subtrees), the diffuse sources and
  // then the point sources (a sector takes a source while it has fewer than
  // five children), their per-substance records and the sample points.
  // Records of a source, sample point or substance not loaded are dropped.
  bool LoadSectorsAndSources(QuaskoRootSector& root, const QuaskoSubstanceContainer& substances,
                             const QuaskoEEVariableContainer& variables);

  // ---- storing in the current version ------------------------------------
  // Each writes by the write rule and goes on after a row that failed (shown
  // in the warning box; the object keeps its flags and is written at the
  // next store). Each answers false when anything failed.

  bool StoreGlobalParameters(QuaskoGlobalParameters::Map& parameters);
  // The variables and the parameters of their algorithms (only changed
  // parameters are written).
  bool StoreEEVariables(const QuaskoEEVariableContainer& variables);
  // The groups and their substances.
  bool StoreSubstances(const QuaskoSubstanceContainer& substances);
  // Every sector below the root, depth first.
  bool StoreSectors(QuaskoRootSector& root);
  // Every diffuse source with its per-substance records.
  bool StoreDiffuseSources(QuaskoRootSector& root);
  // Every point source with its sample points and their emissions.
  bool StorePointSources(QuaskoRootSector& root);

  // The removal rows of one removed object (nothing for what was never
  // stored). A node writes its whole subtree with the records below it.
  // True when every row was written.
  bool WriteRemovedNode(QuaskoNode& node);
  bool WriteRemovedSamplePoint(QuaskoSamplePoint& point);
  bool WriteRemovedEEVariable(QuaskoEEVariable& variable);
  bool WriteRemovedSubstance(QuaskoSubstance& substance);
  bool WriteRemovedSubstanceGroup(QuaskoSubstanceGroup& group);

  // ---- the save generation --------------------------------------------------
  // Every save writes one number, its generation, into the database (in the
  // save's own transaction) and into the settings file, so that an open can
  // tell whether both come from one save. The table SAVE_GENERATION that
  // holds it is made by the first save that writes it: a database without
  // it (made by an older program, or never saved since) has none.

  // The generation of the last save; 0 when the database holds none.
  int LoadSaveGeneration();
  // Whether the table is there. Asked before the save's transaction begins:
  // a query that fails inside it would end the transaction.
  bool HasSaveGenerationTable();
  // Inside the save's transaction: makes the table unless it is there and
  // sets the generation. Throws the database's failure.
  void StoreSaveGeneration(int generation, bool tableExists);

  // ---- bulk deletes of every version's rows (no removal rows) --------------

  // SOURCExSUBSTANCE, then SOURCE.
  bool DeleteSources();
  // SAMPLEPOINTxSUBSTANCE, SAMPLEPOINT, then POINTSOURCE.
  bool DeletePointSources();

private:
  bool DeleteAllRows(const std::vector<std::string>& tables);

  QuaskoCurrentVersion m_Current;
};

#pragma once
// The connection to a project database, with the data version in which rows
// are written and from whose chain of ancestors rows are read.
//
// Every routine that catches a database error shows the driver's text in a
// warning box (ReportDatabaseError) and answers its failure value; callers
// that add a message of their own show a plain box naming the step.

#include <string>
#include <vector>

#include "platform/odbc.h"
#include "project/recordset.h"
#include "project/unit.h"

class QuaskoVersion;

// Shows the driver's text of a database error in a warning box (OK button).
void ReportDatabaseError(const odbc::DatabaseException& error);

// Shows one of the fixed step messages ("Failed to open database") in a
// plain box (OK button, no icon).
void ReportDatabaseStepFailure(const std::string& text);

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
  QuaskoVersion* GetCurrentVersion() const { return m_CurrentVersion; }
  // 0 when there is no current version.
  int GetCurrentVersionId() const { return m_CurrentVersionId; }
  const QuaskoSqlFilter& GetVersionFilter() const { return m_VersionFilter; }

  // ---- unversioned tables ---------------------------------------------------

  // Fills the unit table from UNIT_TABLE in the order the driver returns the
  // rows; of two rows with one (trimmed) symbol the first stays.
  bool LoadUnitTable(QuaskoUnitTable& table);

  // Reads the version tree, parents before children, appending new records
  // to versions (the caller owns them). A row whose parent was not read is
  // skipped with its descendants. On a database error the versions read so
  // far stay in the list and the answer is false.
  bool LoadVersions(std::vector<QuaskoVersion*>& versions);

  // Inserts the versions not stored yet and updates the stored ones that are
  // modified (their modified flag stays set). False when any write failed.
  bool StoreVersions(const std::vector<QuaskoVersion*>& versions);

  // ---- bulk deletes of every version's rows (no removal rows) --------------

  // SOURCExSUBSTANCE, then SOURCE.
  bool DeleteSources();
  // SAMPLEPOINTxSUBSTANCE, SAMPLEPOINT, then POINTSOURCE.
  bool DeletePointSources();

private:
  bool DeleteAllRows(const std::vector<std::string>& tables);

  QuaskoVersion* m_CurrentVersion = nullptr;
  int m_CurrentVersionId = 0;
  QuaskoSqlFilter m_VersionFilter;
};

#pragma once
// How the database layer tells the user that something failed. Every
// routine that catches a database error shows the driver's text in a
// warning box (ReportDatabaseError) and answers its failure value; callers
// that add a message of their own show a plain box naming the step.

#include <memory>
#include <string>

namespace odbc
{
class DatabaseException;
}

// Shows the driver's text of a database error in a warning box (OK button),
// or, while a QuaskoDatabaseErrorCollector lives on this thread, hands it to
// that collector instead.
void ReportDatabaseError(const odbc::DatabaseException& error);

// Gathers the database errors that the routines of a store report, so that
// a save that fails says so once, with its first reason, instead of once
// per row. Collectors do not nest: an inner one takes over until it goes.
class QuaskoDatabaseErrorCollector
{
public:
  QuaskoDatabaseErrorCollector();
  ~QuaskoDatabaseErrorCollector();
  QuaskoDatabaseErrorCollector(const QuaskoDatabaseErrorCollector&) = delete;
  QuaskoDatabaseErrorCollector& operator=(const QuaskoDatabaseErrorCollector&) = delete;

  void Add(const odbc::DatabaseException& error);
  // The first error; null when none came.
  const odbc::DatabaseException* First() const { return m_First.get(); }

private:
  QuaskoDatabaseErrorCollector* m_Outer;
  std::unique_ptr<odbc::DatabaseException> m_First;
};

// The reason of a database error in words for a message that names the
// database file: another program's lock is said as such; otherwise the
// driver's text without its "[driver]" prefix.
std::string DatabaseFailureReason(const odbc::DatabaseException& error, const std::string& databasePath);

// The one message of a save whose store failed: the database file, the
// reason, and that nothing of the save was written.
void ReportFailedStore(const std::string& databasePath, const std::string& reason);

// Shows one of the fixed step messages ("Failed to open database") in a
// plain box (OK button, no icon).
void ReportDatabaseStepFailure(const std::string& text);

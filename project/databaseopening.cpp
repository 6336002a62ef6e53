#include "project/databaseopening.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <memory>
#include <stdexcept>
#include <string>

#include "framework/base/errorreporting.h"
#include "platform/messageservice.h"
#include "platform/odbc.h"
#include "project/database.h"
#include "project/databaseerror.h"
#include "project/eevariableparametersrecordset.h"
#include "project/eevariablerecordset.h"
#include "project/emissionparametersrecordset.h"
#include "project/globalparametersrecordset.h"
#include "project/pointemissionsrecordset.h"
#include "project/pointsourcerecordset.h"
#include "project/samplepointrecordset.h"
#include "project/sectorrecordset.h"
#include "project/sourcerecordset.h"
#include "project/substancegrouprecordset.h"
#include "project/substancerecordset.h"
#include "project/unittablerecordset.h"
#include "project/versionrecordset.h"

namespace
{

// How long a statement waits for another program's write lock.
constexpr int kLockWaitMs = 3000;

bool IsSqliteDriver(const std::string& driver)
{
  return strncasecmp(driver.c_str(), "SQLite", 6) == 0;
}

// The SQLite3 driver reads each attribute up to the next ';' and knows no
// braces, so a login value is passed bare, and one holding ';' is refused:
// inside braces it would still add attributes of its own (LoadExt loads a
// shared library). The text names the key, never the value.
std::string SqliteLoginAttribute(const std::string& key, const std::string& value)
{
  if (value.find(';') != std::string::npos || value.find('\0') != std::string::npos)
    throw std::invalid_argument("The database login setting " + key +
                                " holds a ';' or NUL character, which the SQLite driver cannot take.");
  return key + "=" + value;
}

// True when a query that reads no row runs: SQLite reads an unknown
// double-quoted name as a text literal, but never one qualified by its table.
bool SelectRuns(odbc::Connection& connection, const std::string& columns, const std::string& table)
{
  try
  {
    odbc::Statement statement(connection);
    statement.Execute("SELECT " + columns + " FROM " + table + " WHERE 1 = 0");
    return true;
  }
  catch (const odbc::DatabaseException& error)
  {
    // A lock says nothing about the tables; it is the answer itself.
    if (error.IsLockedByAnother())
      throw;
    return false;
  }
}

// Why the database file at path cannot be opened, in words, when the file
// system tells; else the driver's text.
std::string OpenFailureReason(const std::string& path, QuaskoDatabaseAccess access,
                              const odbc::DatabaseException& error)
{
  struct stat info;
  if (::stat(path.c_str(), &info) != 0)
    return errno == ENOENT ? "the file does not exist." : std::string(std::strerror(errno)) + ".";
  if (!S_ISREG(info.st_mode))
    return "it is not a regular file.";
  if (::access(path.c_str(), access == QuaskoDatabaseAccess::ReadOnly ? R_OK : R_OK | W_OK) != 0)
    return std::string(std::strerror(errno)) + ".";
  return DatabaseFailureReason(error, path);
}

void ReportOpenFailure(const std::string& path, const std::string& reason)
{
  ArdentaLib::ShowMessage("Failed to open database '" + path + "':\n" + reason, ArdentaLib::ApplicationCaption(),
                          ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
}

} // namespace

std::vector<std::string> FindMissingTablesAndColumns(odbc::Connection& connection)
{
  std::vector<std::unique_ptr<QuaskoRecordset>> recordsets;
  recordsets.push_back(std::make_unique<CVersionRecordset>(connection));
  recordsets.push_back(std::make_unique<CUnitTableRecordset>(connection));
  recordsets.push_back(std::make_unique<CSubstanceGroupRecordset>(connection));
  recordsets.push_back(std::make_unique<CSubstanceRecordset>(connection));
  recordsets.push_back(std::make_unique<CSectorRecordset>(connection));
  recordsets.push_back(std::make_unique<CSourceRecordset>(connection));
  recordsets.push_back(std::make_unique<CPointSourceRecordset>(connection));
  recordsets.push_back(std::make_unique<CSamplePointRecordset>(connection));
  recordsets.push_back(std::make_unique<CPointEmissionsRecordset>(connection));
  recordsets.push_back(std::make_unique<CEmissionParametersRecordset>(connection));
  recordsets.push_back(std::make_unique<CGlobalParametersRecordset>(connection));
  recordsets.push_back(std::make_unique<CEEVariableRecordset>(connection));
  recordsets.push_back(std::make_unique<CEEVariableParametersRecordset>(connection));

  std::vector<std::string> missing;
  for (const auto& recordset : recordsets)
  {
    const std::string name = recordset->GetTableName();
    const std::string table = connection.QuoteIdentifier(name);
    std::string all;
    for (const std::string& column : recordset->GetColumnNames())
      all += (all.empty() ? "" : ", ") + table + "." + connection.QuoteIdentifier(column);
    if (SelectRuns(connection, all, table))
      continue;
    if (!SelectRuns(connection, "1", table))
    {
      missing.push_back(name);
      continue;
    }
    for (const std::string& column : recordset->GetColumnNames())
      if (!SelectRuns(connection, table + "." + connection.QuoteIdentifier(column), table))
        missing.push_back(name + "." + column);
  }
  return missing;
}

std::string BuildConnectionString(const QuaskoConnectionSettings& settings, const std::string& path,
                                  QuaskoDatabaseAccess access)
{
  const bool readOnly = access == QuaskoDatabaseAccess::ReadOnly;
  std::string text = odbc::ConnectionAttribute("Driver", settings.driver) + ";";
  // The driver waits 100 s per statement for a database that another
  // program is writing, with the window frozen meanwhile: a few seconds
  // cover another save, and a longer hold is reported as a locked database.
  // The driver has no read-only attribute of its own, but hands the URI to
  // SQLite, whose mode=ro opens the file for reading only. The path's own
  // '?' is escaped in the URI, so this is its only query.
  if (IsSqliteDriver(settings.driver))
    text += "Database=" + odbc::SqliteFileUri(path) + (readOnly ? "?mode=ro" : "") +
            ";NoCreat=1;Timeout=" + std::to_string(kLockWaitMs) + ";";
  else
    text += odbc::ConnectionAttribute("Dbq", path) + (readOnly ? ";ReadOnly=1;" : ";ReadOnly=0;");
  if (IsSqliteDriver(settings.driver))
    text += SqliteLoginAttribute("Uid", settings.user) + ";" + SqliteLoginAttribute("Pwd", settings.password) + ";";
  else
    text +=
      odbc::ConnectionAttribute("Uid", settings.user) + ";" + odbc::ConnectionAttribute("Pwd", settings.password) + ";";
  return text;
}

const char* IdTableName(QuaskoIdTable table)
{
  static const char* const names[kIdTableCount] = {"VERSION", "SUBSTANCEGROUP", "SUBSTANCE",  "SECTOR", "SOURCE",
                                                   "EEV",     "POINTSOURCE",    "SAMPLEPOINT"};
  return names[table];
}

bool QueryIdCounters(odbc::Connection& connection, QuaskoIdCounters& counters)
{
  using Query = bool (*)(int&, odbc::Connection&);
  static const Query queries[kIdTableCount] = {
    &CVersionRecordset::QueryMaxId,     &CSubstanceGroupRecordset::QueryMaxId, &CSubstanceRecordset::QueryMaxId,
    &CSectorRecordset::QueryMaxId,      &CSourceRecordset::QueryMaxId,         &CEEVariableRecordset::QueryMaxId,
    &CPointSourceRecordset::QueryMaxId, &CSamplePointRecordset::QueryMaxId,
  };
  for (int t = 0; t < kIdTableCount; ++t)
  {
    counters[t].loaded = queries[t](counters[t].lastId, connection);
    if (!counters[t].loaded)
      return false;
  }
  return true;
}

bool OpenProjectDatabase(QuaskoDatabase& database, const std::string& path, const QuaskoConnectionSettings& settings,
                         QuaskoIdCounters& counters, std::vector<std::unique_ptr<QuaskoVersion>>& versions,
                         QuaskoUnitTable& units, QuaskoDatabaseAccess access)
{
  try
  {
    // A missing file is not made: the driver is told NoCreat, and the
    // reason is said in words rather than as the driver's "connect failed".
    database.Open(BuildConnectionString(settings, path, access));
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportOpenFailure(path, OpenFailureReason(path, access, e));
    return false;
  }
  catch (const std::invalid_argument& e)
  {
    // A setting no driver could be given safely (a NUL, or a ';' for the
    // SQLite driver); the text names the setting, not its value.
    ArdentaLib::ShowMessage(e.what(), ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
    ReportDatabaseStepFailure("Failed to open database");
    return false;
  }
  std::vector<std::string> missing;
  try
  {
    missing = FindMissingTablesAndColumns(database);
  }
  catch (const odbc::DatabaseException& e)
  {
    // Another program holds the database: said once, after one wait.
    ReportOpenFailure(path, DatabaseFailureReason(e, path));
    return false;
  }
  if (!missing.empty())
  {
    // Said as a missing file is: the file, then why it is no project's.
    std::string reason = "it lacks tables or columns that a project database holds:";
    for (const std::string& name : missing)
      reason += "\n\t" + name;
    ReportOpenFailure(path, reason);
    return false;
  }
  if (!QueryIdCounters(database, counters))
  {
    ReportDatabaseStepFailure("Failed to open database");
    return false;
  }
  if (!database.LoadVersions(versions))
  {
    ReportDatabaseStepFailure("Failed to load versions");
    return false;
  }
  if (!database.LoadUnitTable(units))
  {
    ReportDatabaseStepFailure("Failed to load unit table");
    return false;
  }
  return true;
}

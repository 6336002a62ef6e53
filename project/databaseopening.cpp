#include "project/databaseopening.h"

#include <strings.h>

#include <stdexcept>

#include "framework/errorreporting.h"
#include "platform/messageservice.h"
#include "platform/odbc.h"
#include "project/database.h"
#include "project/databaseerror.h"
#include "project/eevariablerecordset.h"
#include "project/pointsourcerecordset.h"
#include "project/samplepointrecordset.h"
#include "project/sectorrecordset.h"
#include "project/sourcerecordset.h"
#include "project/substancegrouprecordset.h"
#include "project/substancerecordset.h"
#include "project/versionrecordset.h"

namespace
{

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

} // namespace

std::string BuildConnectionString(const QuaskoConnectionSettings& settings, const std::string& path)
{
  std::string text = odbc::ConnectionAttribute("Driver", settings.driver) + ";";
  if (IsSqliteDriver(settings.driver))
    text += "Database=" + odbc::SqliteFileUri(path) + ";NoCreat=1;";
  else
    text += odbc::ConnectionAttribute("Dbq", path) + ";ReadOnly=0;";
  if (IsSqliteDriver(settings.driver))
    text += SqliteLoginAttribute("Uid", settings.user) + ";" + SqliteLoginAttribute("Pwd", settings.password) + ";";
  else
    text += odbc::ConnectionAttribute("Uid", settings.user) + ";" + odbc::ConnectionAttribute("Pwd", settings.password) + ";";
  return text;
}

const char* IdTableName(QuaskoIdTable table)
{
  static const char* const names[kIdTableCount] = {"VERSION", "SUBSTANCEGROUP", "SUBSTANCE",   "SECTOR",
                                                   "SOURCE",  "EEV",            "POINTSOURCE", "SAMPLEPOINT"};
  return names[table];
}

bool QueryIdCounters(odbc::Connection& connection, QuaskoIdCounters& counters)
{
  using Query = bool (*)(int&, odbc::Connection&);
  static const Query queries[kIdTableCount] = {
    &CVersionRecordset::QueryMaxId,   &CSubstanceGroupRecordset::QueryMaxId, &CSubstanceRecordset::QueryMaxId,
    &CSectorRecordset::QueryMaxId,    &CSourceRecordset::QueryMaxId,         &CEEVariableRecordset::QueryMaxId,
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

bool OpenProjectDatabase(QuaskoDatabase& database, const std::string& path,
                         const QuaskoConnectionSettings& settings, QuaskoIdCounters& counters,
                         std::vector<QuaskoVersion*>& versions, QuaskoUnitTable& units)
{
  try
  {
    database.Open(BuildConnectionString(settings, path));
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    ReportDatabaseStepFailure("Failed to open database");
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

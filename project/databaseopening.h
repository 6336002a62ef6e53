#pragma once
// Opening a project database: the connection, the eight id counters, the
// data versions and the unit table. The project document runs these steps
// once, after its settings have given the database path.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "project/unit.h"

class QuaskoDatabase;
class QuaskoVersion;
namespace odbc
{
class Connection;
}

// How to reach the database. The login is a setting (default user "admin",
// empty password) and never written to any log. The default driver is the
// SQLite3 ODBC driver; its Database attribute gets the path as a "file:" URI
// (the driver reads no braces) and NoCreat, so a missing file is refused
// rather than created, and the login bare (a value holding ';' is refused
// with std::invalid_argument, since that driver would read attributes inside
// it). Other drivers get the path braced as Dbq and the login braced.
struct QuaskoConnectionSettings
{
  std::string driver = "SQLite3";
  std::string user = "admin";
  std::string password;
};

// Whether the program may write the database. Opened read-only, nothing in
// the process can write the file: the SQLite3 driver is given the URI with
// mode=ro, so SQLite opens the file for reading only and refuses every write
// ("attempt to write a readonly database"); other drivers get ReadOnly=1.
enum class QuaskoDatabaseAccess
{
  ReadWrite,
  ReadOnly,
};

// The connection string for the database file at path. Throws
// std::invalid_argument for a setting that cannot be passed safely; the text
// names the setting, never its value.
std::string BuildConnectionString(const QuaskoConnectionSettings& settings, const std::string& path,
                                  QuaskoDatabaseAccess access = QuaskoDatabaseAccess::ReadWrite);

// The tables whose objects get generated ids, in the order the counters are
// read.
enum QuaskoIdTable
{
  kVersionIds,
  kSubstanceGroupIds,
  kSubstanceIds,
  kSectorIds,
  kSourceIds,
  kEEVariableIds,
  kPointSourceIds,
  kSamplePointIds,
  kIdTableCount
};

// The table name of a counter ("SUBSTANCEGROUP").
const char* IdTableName(QuaskoIdTable table);

// The last id given in one table. A new object takes Next(); since the
// counter starts from the highest ID of all rows of all versions, no new
// object takes an ID that any row already has.
struct QuaskoIdCounter
{
  bool loaded = false;
  int lastId = 0;
  int Next() { return ++lastId; }
};

using QuaskoIdCounters = std::array<QuaskoIdCounter, kIdTableCount>;

// Reads every counter in table order. On a failed query the driver's text is
// shown and the answer is false: the counter would otherwise start from 0
// and hand out ids that rows already have.
bool QueryIdCounters(odbc::Connection& connection, QuaskoIdCounters& counters);

// The tables and columns that the record classes read and write but the
// database lacks, each as "TABLE" or "TABLE.COLUMN" in the order of the
// record classes; empty when every one is there.
std::vector<std::string> FindMissingTablesAndColumns(odbc::Connection& connection);

// The opening steps. A database that lacks a table or column the record
// classes use is refused at once with one warning box, "Failed to open
// database '<path>':" and the names of what is missing. Each other failure shows the driver's text (when there is
// one) and then "Failed to open database", "Failed to load versions" or
// "Failed to load unit table", and answers false; the connection is left as
// it is. Versions and units read are appended.
bool OpenProjectDatabase(QuaskoDatabase& database, const std::string& path, const QuaskoConnectionSettings& settings,
                         QuaskoIdCounters& counters, std::vector<std::unique_ptr<QuaskoVersion>>& versions,
                         QuaskoUnitTable& units, QuaskoDatabaseAccess access = QuaskoDatabaseAccess::ReadWrite);

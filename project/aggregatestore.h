#pragma once
// Base of the stores of the current data version's aggregates (global
// parameters, substances and groups, explanatory variables, the sector
// tree): each reads and writes its tables over the connection and the
// current version, and needs nothing else of the database.

class QuaskoCurrentVersion;
namespace odbc
{
class Connection;
}

class QuaskoAggregateStore
{
public:
  // Both must outlive the store.
  QuaskoAggregateStore(odbc::Connection& connection, const QuaskoCurrentVersion& version)
      : m_Connection(connection),
        m_Version(version)
  {
  }

protected:
  odbc::Connection& m_Connection;
  const QuaskoCurrentVersion& m_Version;
};

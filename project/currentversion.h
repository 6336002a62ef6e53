#pragma once
// The data version that reading and writing work in: rows are written with
// its id, and read through its filter (VERSION equal to its id or to the id
// of any of its ancestors, nearest first). Without a version the id is 0 and
// the filter empty, so every row of every version is read.

#include "project/sqlfilter.h"

class QuaskoVersion;
namespace odbc
{
class Connection;
}

class QuaskoCurrentVersion
{
public:
  // No version.
  QuaskoCurrentVersion() = default;
  // The version (null: none) with the filter of its chain, the column name
  // quoted as the connection quotes it. The version is not owned.
  QuaskoCurrentVersion(QuaskoVersion* version, const odbc::Connection& connection);

  QuaskoVersion* GetVersion() const { return m_Version; }
  // 0 when there is no version.
  int GetId() const { return m_Id; }
  const QuaskoSqlFilter& GetFilter() const { return m_Filter; }

private:
  QuaskoVersion* m_Version = nullptr;
  int m_Id = 0;
  QuaskoSqlFilter m_Filter;
};

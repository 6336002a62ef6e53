#pragma once
// The store of the version tree (VERSION): versions are not versioned
// themselves, so this store needs the connection only.

#include <memory>
#include <vector>

class QuaskoVersion;
namespace odbc
{
class Connection;
}

class QuaskoVersionStore
{
public:
  // The connection must outlive the store.
  explicit QuaskoVersionStore(odbc::Connection& connection) : m_Connection(connection) {}

  // Reads the version tree, parents before children, appending new records
  // to versions. A row whose parent was not read is skipped with its
  // descendants. On a database error (shown) the versions read so far stay
  // in the list and the answer is false.
  bool Load(std::vector<std::unique_ptr<QuaskoVersion>>& versions);

  // Inserts the versions not stored yet and updates the stored ones that are
  // modified (their modified flag stays set). False when any row failed
  // (shown). A database error outside the row writers is not caught.
  bool Store(const std::vector<std::unique_ptr<QuaskoVersion>>& versions);

private:
  odbc::Connection& m_Connection;
};

#pragma once
// Base of the record classes: one per table, binding the table's columns in a
// fixed order to members (DoFieldExchange), reading rows into the members and
// writing the members back as one UPDATE or INSERT.
//
// Versioned tables (all but VERSION and UNIT_TABLE) bind the base members
// m_VERSION and m_REMOVED and follow the rules of data versions:
// - reading (OpenCurrentVersion, NextVisibleRow): the rows of the current
//   version and its ancestors, sorted by key and VERSION descending; the first
//   row of each key wins, and a REMOVED row hides its key;
// - writing (UpdateObjectRow, InsertObjectRow): a row is changed only in the
//   version that wrote it; other versions get a new row of their own.
//
// All SQL is built from quoted column names and '?' markers; every value is a
// bound parameter.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/odbc.h"
#include "project/sqlfilter.h"

class QuaskoStoredRow;

// What storing an object in the current version writes.
enum class QuaskoRowWrite
{
  None,
  Insert, // a row of the current version
  Update, // the object's own row, in place
};

// The write rule: a new object is inserted; a stored, modified object is
// updated when its row belongs to the current version and copied into the
// current version otherwise; an unmodified one writes nothing.
QuaskoRowWrite ChooseRowWrite(const QuaskoStoredRow& object, int currentVersion);
// The removal rule: nothing for an object never stored; else its row is
// marked REMOVED in place when it belongs to the current version, or a
// removal row of the current version is inserted.
QuaskoRowWrite ChooseRemovalWrite(const QuaskoStoredRow& object, int currentVersion);

struct QuaskoSortColumn
{
  std::string column;
  bool descending = false;
};

// What a bound column is to the row writers and the read rule.
enum class QuaskoColumnRole
{
  Data,     // written from the object
  Key,      // identifies the row; compared by the read rule
  FixedKey, // identifies the row, but reading fixes it by the filter
  Version,  // the VERSION column
  Removed,  // the REMOVED column
};

// Collects the bound columns of a record class, in order.
class QuaskoFieldExchange
{
public:
  using Role = QuaskoColumnRole;

  // A NULL read into a plain member gives 0, 0.0, the empty text or the
  // epoch; an optional member keeps the NULL and writes it back.
  void Long(const char* column, int32_t& member, Role role = Role::Data);
  void Long(const char* column, std::optional<int32_t>& member, Role role = Role::Data);
  void Byte(const char* column, uint8_t& member, Role role = Role::Data);
  void Byte(const char* column, std::optional<uint8_t>& member, Role role = Role::Data);
  void Double(const char* column, double& member, Role role = Role::Data);
  void Double(const char* column, std::optional<double>& member, Role role = Role::Data);
  void Text(const char* column, std::string& member, Role role = Role::Data);
  void Text(const char* column, std::optional<std::string>& member, Role role = Role::Data);
  void Date(const char* column, odbc::Timestamp& member, Role role = Role::Data);

  struct Field
  {
    std::string column;
    odbc::SqlType type;
    Role role;
    std::function<void(const odbc::Value&)> read;
    std::function<odbc::Value()> write;
  };
  const std::vector<Field>& Fields() const { return m_Fields; }

private:
  template <class T>
  void Add(const char* column, odbc::SqlType type, T& member, Role role);

  std::vector<Field> m_Fields;
};

class QuaskoRecordset
{
public:
  // The record set works on the connection, which must outlive it.
  explicit QuaskoRecordset(odbc::Connection& connection);
  virtual ~QuaskoRecordset();
  QuaskoRecordset(const QuaskoRecordset&) = delete;
  QuaskoRecordset& operator=(const QuaskoRecordset&) = delete;

  // The table, unquoted ("VERSION").
  virtual std::string GetTableName() const = 0;

  odbc::Connection& GetConnection() const { return m_Connection; }

  // The bound columns, unquoted, in order.
  std::vector<std::string> GetColumnNames();

  // ---- reading ------------------------------------------------------------

  // Selects the bound columns with the filter and the sort and moves to the
  // first row. Throws odbc::DatabaseException.
  void Open(const QuaskoSqlFilter& filter = {}, const std::vector<QuaskoSortColumn>& sort = {});
  bool IsOpen() const { return m_Statement != nullptr; }
  // True when there is no current row (empty result, or after the last).
  bool IsEOF() const { return m_EOF; }
  // Reads the next row into the members. Throws odbc::DatabaseException.
  void MoveNext();
  void Close();

  // Opens the rows the current version sees: filter AND the current
  // version's filter (QuaskoDatabase::GetVersionFilter), sorted by the key
  // columns and VERSION descending.
  void OpenCurrentVersion(const QuaskoSqlFilter& versionFilter, const QuaskoSqlFilter& filter = {});
  // Moves to the next key's row in the current version: older rows of a key
  // are skipped, and so are keys whose nearest row is a removal. The first
  // call stays on the first such row. False at the end.
  bool NextVisibleRow();

  // The VERSION of the current row (versioned tables).
  int GetRowVersion() const { return m_VERSION; }

  // ---- writing ------------------------------------------------------------

  // The writers run only inside a transaction of the connection (a store);
  // outside one they throw.
  //
  // UPDATE of the data columns from the members (and REMOVED = 1 when
  // removal is set) in the row whose key columns, and VERSION where the
  // table has it, equal the members. Answers the rows changed. Throws.
  long long ExecuteUpdate(bool removal);
  // INSERT of the key, VERSION and data columns from the members; REMOVED
  // is 1 when removal is set and left NULL otherwise. Throws.
  void ExecuteInsert(bool removal);

  // The values that an INSERT of the members in version writes, in column
  // order, and one INSERT of several such rows (each taken with the same
  // removal flag). Throw odbc::DatabaseException.
  std::vector<odbc::Value> InsertValues(int version, bool removal);
  void ExecuteInsertRows(const std::vector<std::vector<odbc::Value>>& rows, bool removal);

  // The row writers' protocol, on members the record class has filled.
  // Update: the row of rowVersion (VERSION is ignored by tables without
  // it); true when it was changed. A missing row is reported in a warning
  // naming the object (objectName, and the key) unless warnWhenMissing is
  // false (a writer that inserts next). Insert: a row of version. A
  // database error is shown in the warning box; both answer false then.
  bool UpdateRowOf(int rowVersion, bool removal, const std::string& objectName, bool warnWhenMissing = true);
  bool InsertRowOf(int version, bool removal);

  // The same for an object, with its bookkeeping: after an update it is no
  // longer modified; after an insert it carries the version as its row
  // version, is stored and not modified. On failure its flags stay as they
  // were, so the next store writes it again.
  bool UpdateObjectRow(QuaskoStoredRow& object, bool removal, const std::string& objectName);
  bool InsertObjectRow(QuaskoStoredRow& object, int version, bool removal);

  // Marks an object made from the current row: stored, not modified, with
  // the row's VERSION.
  void MarkRead(QuaskoStoredRow& object) const;

  // Sets lastId to the highest ID of the table over all rows of all
  // versions (removals included), 0 for an empty table. On a database error
  // shows the warning box, leaves lastId alone and answers false.
  static bool QueryMaxId(odbc::Connection& connection, const std::string& table, int& lastId);

protected:
  // Binds the columns, in order, to the members. Called once.
  virtual void DoFieldExchange(QuaskoFieldExchange& fx) = 0;

  // Members for the versioning columns, bound by versioned record classes.
  int32_t m_VERSION = 0;
  std::optional<uint8_t> m_REMOVED;

private:
  const std::vector<QuaskoFieldExchange::Field>& Fields();
  void RequireTransaction() const;
  void ReadRow();
  std::vector<odbc::Value> ReadKey() const;
  std::string Quote(const std::string& name) const;

  odbc::Connection& m_Connection;
  std::unique_ptr<QuaskoFieldExchange> m_Exchange;
  std::unique_ptr<odbc::Statement> m_Statement;
  // The row writers' statements, each prepared once for all the rows that
  // a store routine writes through this record set.
  std::unique_ptr<odbc::Statement> m_UpdateStatement;
  std::unique_ptr<odbc::Statement> m_InsertStatement;
  bool m_EOF = true;
  bool m_VisibleStarted = false;
  std::vector<odbc::Value> m_PreviousKey;
};

// The record classes of the object tables share their row writers: each
// fills its members from the object (CopyFrom: key and data columns) and
// names the object for a warning.
template <class Object>
class QuaskoObjectRecordset : public QuaskoRecordset
{
public:
  using QuaskoRecordset::QuaskoRecordset;

  virtual void CopyFrom(const Object& object) = 0;
  virtual std::string ObjectName(const Object& object) const = 0;

  // Rewrites the object's own row (the key and its row version); REMOVED
  // becomes 1 when removal is set. False without an object, when the row is
  // missing (warning) or on a database error (warning).
  bool UpdateRow(Object* object, bool removal)
  {
    if (!object)
      return false;
    CopyFrom(*object);
    return UpdateObjectRow(*object, removal, ObjectName(*object));
  }

  // Adds the object's row in version (a REMOVED row when removal is set).
  // The object's id, or -1 without an object or on a database error.
  int InsertRow(Object* object, int version, bool removal)
  {
    if (!object)
      return -1;
    CopyFrom(*object);
    return InsertObjectRow(*object, version, removal) ? object->GetId() : -1;
  }
};

// The record classes of the link tables (a record per owner and substance)
// share their row writers: the key is the owner's and the substance's ids.
template <class Record>
class QuaskoLinkRecordset : public QuaskoRecordset
{
public:
  using QuaskoRecordset::QuaskoRecordset;

  virtual void CopyFrom(const Record& record, int ownerId, int substanceId) = 0;

  bool UpdateRow(Record* record, int ownerId, int substanceId, bool removal)
  {
    if (!record)
      return false;
    CopyFrom(*record, ownerId, substanceId);
    return UpdateObjectRow(*record, removal, RecordName());
  }

  bool InsertRow(Record* record, int ownerId, int substanceId, int version, bool removal)
  {
    if (!record)
      return false;
    CopyFrom(*record, ownerId, substanceId);
    return InsertObjectRow(*record, version, removal);
  }

protected:
  // How a warning names a record of the table ("point emission").
  virtual std::string RecordName() const = 0;
};

// Live rows inserted many at a time: one statement per group of rows, so a
// store of many rows is not held up by the driver preparing every row. A
// group that fails is reported once; the failure ends the store's
// transaction, so none of its rows stays written.
class QuaskoInsertBatch
{
public:
  explicit QuaskoInsertBatch(QuaskoRecordset& records, std::size_t rowsPerStatement = 50);

  // Queues the row that the record set's members hold now, in version;
  // written runs once the row is in the table. False when the row cannot
  // even be queued (shown).
  bool Add(int version, std::function<void()> written);
  // Writes what is queued. True when every row since the last Flush was
  // written. Call it before the batch goes: queued rows are not written
  // otherwise.
  bool Flush();

private:
  void WriteQueued();

  QuaskoRecordset& m_Records;
  std::size_t m_RowsPerStatement;
  std::vector<std::vector<odbc::Value>> m_Rows;
  std::vector<std::function<void()>> m_Written;
  bool m_AllWritten = true;
};

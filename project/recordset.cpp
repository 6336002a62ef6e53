/*
 * Reads and writes database rows through members that a recordset binds to columns once, in
 * DoFieldExchange. That one list of fields drives the SELECT, the UPDATE and the INSERT, so column
 * order and parameter order follow from it. Rows are versioned: an edit in a newer version inserts
 * a row beside the old one, and reading sorts the newest row of a key first and skips the rest.
 * Before a write the members must hold the object's values, and the connection must be in a
 * transaction. QuaskoInsertBatch queues such rows and writes several with one statement.
 */
#include "project/recordset.h"

#include "framework/base/errorreporting.h"
#include "platform/messageservice.h"
#include "project/databaseerror.h"
#include "project/storedrow.h"

using Role = QuaskoColumnRole;

// Keeps the rows of older versions intact: a modified object read from version 3 is inserted anew
// when the current version is 5, and updated in place when it is 3. An unmodified stored object
// needs no write.
QuaskoRowWrite ChooseRowWrite(const QuaskoStoredRow& object, int currentVersion)
{
  if (!object.IsStored())
    return QuaskoRowWrite::Insert;
  if (!object.IsModified())
    return QuaskoRowWrite::None;
  return object.GetRowVersion() == currentVersion ? QuaskoRowWrite::Update : QuaskoRowWrite::Insert;
}

// An object never stored has no row to remove. A row of an older version stays, and a new row
// marked as removed hides it from the current version on; a row of the current version is marked
// in place.
QuaskoRowWrite ChooseRemovalWrite(const QuaskoStoredRow& object, int currentVersion)
{
  if (!object.IsStored())
    return QuaskoRowWrite::None;
  return object.GetRowVersion() == currentVersion ? QuaskoRowWrite::Update : QuaskoRowWrite::Insert;
}

namespace
{

template <class T>
T FromValue(const odbc::Value& v);
template <>
int32_t FromValue<int32_t>(const odbc::Value& v)
{
  return v.AsInt();
}
template <>
uint8_t FromValue<uint8_t>(const odbc::Value& v)
{
  return v.AsByte();
}
template <>
double FromValue<double>(const odbc::Value& v)
{
  return v.AsDouble();
}
template <>
std::string FromValue<std::string>(const odbc::Value& v)
{
  return v.AsText();
}
template <>
odbc::Timestamp FromValue<odbc::Timestamp>(const odbc::Value& v)
{
  return v.AsTimestamp();
}

odbc::Value ToValue(int32_t v)
{
  return odbc::Value(v);
}
odbc::Value ToValue(uint8_t v)
{
  return odbc::Value::Byte(v);
}
odbc::Value ToValue(double v)
{
  return odbc::Value(v);
}
odbc::Value ToValue(const std::string& v)
{
  return odbc::Value(v);
}
odbc::Value ToValue(const odbc::Timestamp& v)
{
  return odbc::Value(v);
}

template <class T>
struct Binder
{
  static void Read(T& member, const odbc::Value& v) { member = FromValue<T>(v); }
  static odbc::Value Write(const T& member, odbc::SqlType) { return ToValue(member); }
};

// Keeps NULL apart from a value: NULL empties the member, and an empty member is written as a NULL
// of the column's type. Plain members cannot make this difference.
template <class T>
struct Binder<std::optional<T>>
{
  static void Read(std::optional<T>& member, const odbc::Value& v)
  {
    if (v.IsNull())
      member.reset();
    else
      member = FromValue<T>(v);
  }
  static odbc::Value Write(const std::optional<T>& member, odbc::SqlType type)
  {
    return member ? ToValue(*member) : odbc::Value::Null(type);
  }
};

} // namespace

// Both functions keep the member's address, not its value, so the member must stay in place for as
// long as the exchange exists. Reads and writes then see whatever it holds at that moment.
template <class T>
void QuaskoFieldExchange::Add(const char* column, odbc::SqlType type, T& member, Role role)
{
  T* target = &member;
  m_Fields.push_back(Field{column, type, role, [target](const odbc::Value& v) { Binder<T>::Read(*target, v); },
                           [target, type]() { return Binder<T>::Write(*target, type); }});
}

void QuaskoFieldExchange::Long(const char* c, int32_t& m, Role r)
{
  Add(c, odbc::SqlType::Integer, m, r);
}
void QuaskoFieldExchange::Long(const char* c, std::optional<int32_t>& m, Role r)
{
  Add(c, odbc::SqlType::Integer, m, r);
}
void QuaskoFieldExchange::Byte(const char* c, uint8_t& m, Role r)
{
  Add(c, odbc::SqlType::Byte, m, r);
}
void QuaskoFieldExchange::Byte(const char* c, std::optional<uint8_t>& m, Role r)
{
  Add(c, odbc::SqlType::Byte, m, r);
}
void QuaskoFieldExchange::Double(const char* c, double& m, Role r)
{
  Add(c, odbc::SqlType::Double, m, r);
}
void QuaskoFieldExchange::Double(const char* c, std::optional<double>& m, Role r)
{
  Add(c, odbc::SqlType::Double, m, r);
}
void QuaskoFieldExchange::Text(const char* c, std::string& m, Role r)
{
  Add(c, odbc::SqlType::Text, m, r);
}
void QuaskoFieldExchange::Text(const char* c, std::optional<std::string>& m, Role r)
{
  Add(c, odbc::SqlType::Text, m, r);
}
void QuaskoFieldExchange::Date(const char* c, odbc::Timestamp& m, Role r)
{
  Add(c, odbc::SqlType::Timestamp, m, r);
}

QuaskoRecordset::QuaskoRecordset(odbc::Connection& connection) : m_Connection(connection) {}

QuaskoRecordset::~QuaskoRecordset() = default;

// Built on first use and kept, so DoFieldExchange runs once for a recordset.
const std::vector<QuaskoFieldExchange::Field>& QuaskoRecordset::Fields()
{
  if (!m_Exchange)
  {
    m_Exchange = std::make_unique<QuaskoFieldExchange>();
    DoFieldExchange(*m_Exchange);
  }
  return m_Exchange->Fields();
}

std::vector<std::string> QuaskoRecordset::GetColumnNames()
{
  std::vector<std::string> names;
  for (const auto& field : Fields())
    names.push_back(field.column);
  return names;
}

std::string QuaskoRecordset::Quote(const std::string& name) const
{
  return m_Connection.QuoteIdentifier(name);
}

// Leaves the recordset on the first matching row, or at EOF if there is none. The old statement is
// closed first and the new one stored only after it ran, so a failing query leaves the recordset
// closed at EOF.
void QuaskoRecordset::Open(const QuaskoSqlFilter& filter, const std::vector<QuaskoSortColumn>& sort)
{
  Close();
  std::string sql = "SELECT ";
  std::vector<odbc::SqlType> types;
  for (const auto& field : Fields())
  {
    if (!types.empty())
      sql += ", ";
    sql += Quote(field.column);
    types.push_back(field.type);
  }
  sql += " FROM " + Quote(GetTableName());
  if (!filter.IsEmpty())
    sql += " WHERE " + filter.text;
  for (size_t i = 0; i < sort.size(); ++i)
    sql += (i == 0 ? " ORDER BY " : ", ") + Quote(sort[i].column) + (sort[i].descending ? " DESC" : "");
  auto statement = std::make_unique<odbc::Statement>(m_Connection);
  statement->Execute(sql, filter.params, types);
  m_Statement = std::move(statement);
  m_VisibleStarted = false;
  MoveNext();
}

void QuaskoRecordset::MoveNext()
{
  if (!m_Statement)
  {
    m_EOF = true;
    return;
  }
  m_EOF = !m_Statement->Fetch();
  if (!m_EOF)
    ReadRow();
}

// The index works for both lists because Open selects the columns in the order of Fields().
void QuaskoRecordset::ReadRow()
{
  const auto& fields = Fields();
  for (size_t i = 0; i < fields.size(); ++i)
    fields[i].read(m_Statement->Column(i));
}

void QuaskoRecordset::Close()
{
  m_Statement.reset();
  m_EOF = true;
}

void QuaskoRecordset::OpenCurrentVersion(const QuaskoSqlFilter& versionFilter, const QuaskoSqlFilter& filter)
{
  std::vector<QuaskoSortColumn> sort;
  m_PreviousKey.clear();
  for (const auto& field : Fields())
  {
    if (field.role != Role::Key)
      continue;
    sort.push_back({field.column, false});
    // Before the first row the previous key is -1 or the empty text, so a
    // row with an empty text key is never read.
    m_PreviousKey.push_back(field.type == odbc::SqlType::Text ? odbc::Value(std::string()) : odbc::Value(int32_t(-1)));
  }
  // Newest version first within a key: NextVisibleRow relies on this to take the first row of each
  // key and skip the others.
  sort.push_back({"VERSION", true});
  Open(filter.And(versionFilter), sort);
}

// Uses m_Exchange directly because the method is const, so Fields() must have run before; Open
// sees to that.
std::vector<odbc::Value> QuaskoRecordset::ReadKey() const
{
  std::vector<odbc::Value> key;
  const auto& fields = m_Exchange->Fields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].role == Role::Key)
    {
      // Compare by the key member's own type, so that a NULL and 0 match as
      // they would in the member.
      key.push_back(fields[i].write());
    }
  return key;
}

// Moves to the next key whose newest row is not removed. For rows key 7 version 5 removed, key 7
// version 3, key 8 version 4, it skips the first as removed and the second as older, and stops at
// key 8.
bool QuaskoRecordset::NextVisibleRow()
{
  // Open has already fetched the first row; stepping on at the first call would lose it.
  if (m_VisibleStarted)
    MoveNext();
  m_VisibleStarted = true;
  for (; !m_EOF; MoveNext())
  {
    std::vector<odbc::Value> key = ReadKey();
    if (key == m_PreviousKey)
      continue; // an older row of the key seen last
    // Remembered before the removal test, or an older live row of a removed key would come back as
    // visible.
    m_PreviousKey = std::move(key);
    if (m_REMOVED && *m_REMOVED == 1)
      continue; // the key is removed in this version
    return true;
  }
  return false;
}

// Returns the number of rows changed; 0 also when there is no column to set. The key and version
// members choose the row, so they must hold the stored row's values.
long long QuaskoRecordset::ExecuteUpdate(bool removal)
{
  std::string set;
  std::string where;
  std::vector<odbc::Value> setParams;
  std::vector<odbc::Value> whereParams;
  bool hasRemoved = false;
  for (const auto& field : Fields())
  {
    switch (field.role)
    {
    case Role::Data:
      set += (set.empty() ? "" : ", ") + Quote(field.column) + " = ?";
      setParams.push_back(field.write());
      break;
    case Role::Key:
    case Role::FixedKey:
    case Role::Version:
      where += (where.empty() ? "" : " AND ") + Quote(field.column) + " = ?";
      whereParams.push_back(field.write());
      break;
    case Role::Removed:
      hasRemoved = true;
      if (removal)
      {
        set += (set.empty() ? "" : ", ") + Quote(field.column) + " = ?";
        setParams.push_back(odbc::Value::Byte(1));
      }
      break;
    }
  }
  if (removal && !hasRemoved)
    throw odbc::DatabaseException("The table " + GetTableName() + " keeps no removals", "");
  if (set.empty())
    return 0;
  RequireTransaction();
  // Markers are filled from left to right and SET stands before WHERE: for SET A = ?, B = ? WHERE
  // ID = ? AND VERSION = ? the parameters are A, B, ID, VERSION.
  setParams.insert(setParams.end(), whereParams.begin(), whereParams.end());
  if (!m_UpdateStatement)
    m_UpdateStatement = std::make_unique<odbc::Statement>(m_Connection);
  m_UpdateStatement->Execute("UPDATE " + Quote(GetTableName()) + " SET " + set + " WHERE " + where, setParams);
  return m_UpdateStatement->AffectedRows();
}

// Copies the members' values, so the caller can load the next object before the row is written.
// m_VERSION is set first because the version column is written from it.
std::vector<odbc::Value> QuaskoRecordset::InsertValues(int version, bool removal)
{
  m_VERSION = version;
  std::vector<odbc::Value> values;
  bool hasRemoved = false;
  for (const auto& field : Fields())
  {
    if (field.role == Role::Removed)
    {
      hasRemoved = true;
      if (removal)
        values.push_back(odbc::Value::Byte(1));
      continue; // otherwise left NULL: a live row
    }
    values.push_back(field.write());
  }
  if (removal && !hasRemoved)
    throw odbc::DatabaseException("The table " + GetTableName() + " keeps no removals", "");
  return values;
}

// The rows must come from InsertValues with the same removal flag, which decides whether the
// removal column is present. Two rows of three columns give VALUES (?, ?, ?), (?, ?, ?) and six
// parameters, row after row.
void QuaskoRecordset::ExecuteInsertRows(const std::vector<std::vector<odbc::Value>>& rows, bool removal)
{
  if (rows.empty())
    return;
  RequireTransaction();
  std::string columns;
  std::string markers;
  for (const auto& field : Fields())
  {
    if (field.role == Role::Removed && !removal)
      continue;
    columns += (columns.empty() ? "" : ", ") + Quote(field.column);
    markers += markers.empty() ? "?" : ", ?";
  }
  std::string sql = "INSERT INTO " + Quote(GetTableName()) + " (" + columns + ") VALUES ";
  std::vector<odbc::Value> params;
  for (std::size_t r = 0; r < rows.size(); ++r)
  {
    sql += (r ? ", (" : "(") + markers + ")";
    params.insert(params.end(), rows[r].begin(), rows[r].end());
  }
  if (!m_InsertStatement)
    m_InsertStatement = std::make_unique<odbc::Statement>(m_Connection);
  m_InsertStatement->Execute(sql, params);
}

void QuaskoRecordset::RequireTransaction() const
{
  // Outside a transaction every row would commit by itself, and a store
  // that fails part-way would leave half its rows behind.
  if (!m_Connection.InTransaction())
    throw odbc::DatabaseException("A row of " + GetTableName() + " was to be written outside a transaction", "");
}

void QuaskoRecordset::ExecuteInsert(bool removal)
{
  ExecuteInsertRows({InsertValues(m_VERSION, removal)}, removal);
}

QuaskoInsertBatch::QuaskoInsertBatch(QuaskoRecordset& records, std::size_t rowsPerStatement)
    : m_Records(records),
      m_RowsPerStatement(rowsPerStatement ? rowsPerStatement : 1)
{
}

// False means that this row could not be queued. A failure while writing a full queue does not
// show here but in the result of Flush. The written callback is queued in step with its row.
bool QuaskoInsertBatch::Add(int version, std::function<void()> written)
{
  try
  {
    m_Rows.push_back(m_Records.InsertValues(version, false));
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    m_AllWritten = false;
    return false;
  }
  m_Written.push_back(std::move(written));
  if (m_Rows.size() >= m_RowsPerStatement)
    WriteQueued();
  return true;
}

// Writes the rows left in the queue: at 50 rows a statement, 120 rows make two statements during
// Add and one of 20 here. The result covers everything since the last Flush, and the flag then
// starts afresh.
bool QuaskoInsertBatch::Flush()
{
  WriteQueued();
  const bool all = m_AllWritten;
  m_AllWritten = true;
  return all;
}

void QuaskoInsertBatch::WriteQueued()
{
  std::vector<std::vector<odbc::Value>> rows;
  std::vector<std::function<void()>> written;
  // Emptied before the write, so a failed batch is not sent again by the next call.
  rows.swap(m_Rows);
  written.swap(m_Written);
  if (rows.empty())
    return;
  try
  {
    m_Records.ExecuteInsertRows(rows, false);
  }
  catch (const odbc::DatabaseException& e)
  {
    // The failure ends the store's transaction: none of the rows is written.
    ReportDatabaseError(e);
    m_AllWritten = false;
    return;
  }
  // Run only after the insert succeeded, so no object is told of a row that was refused.
  for (auto& done : written)
    done();
}

// False stands for a database error as well as for a row that was not found; only the second can
// bring up the warning.
bool QuaskoRecordset::UpdateRowOf(int rowVersion, bool removal, const std::string& objectName, bool warnWhenMissing)
{
  long long changed = 0;
  try
  {
    m_VERSION = rowVersion;
    changed = ExecuteUpdate(removal);
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    return false;
  }
  if (changed > 0)
    return true;
  if (warnWhenMissing)
  {
    // Without this the object would fail the same way at every later store
    // and its edit would never be written, unnoticed.
    std::string key;
    for (const auto& field : Fields())
      if (field.role == Role::Key || field.role == Role::FixedKey || field.role == Role::Version)
      {
        const odbc::Value value = field.write();
        key += (key.empty() ? "" : ", ") + field.column + " " +
               (value.Type() == odbc::SqlType::Text ? "'" + value.AsText() + "'" : std::to_string(value.AsInt()));
      }
    ArdentaLib::ShowMessage("Cannot store '" + objectName + "': the database has no row of " + GetTableName() +
                              " with " + key + ".",
                            ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
  }
  return false;
}

bool QuaskoRecordset::InsertRowOf(int version, bool removal)
{
  try
  {
    // ExecuteInsert passes m_VERSION on as the version, so it must be set before the call.
    m_VERSION = version;
    ExecuteInsert(removal);
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    return false;
  }
  return true;
}

// The modified mark is cleared only after a successful write, so a failed edit stays due for the
// next store.
bool QuaskoRecordset::UpdateObjectRow(QuaskoStoredRow& object, bool removal, const std::string& objectName)
{
  if (!UpdateRowOf(object.GetRowVersion(), removal, objectName))
    return false;
  object.SetModified(false);
  return true;
}

// Taking over the new version makes a later edit within the same version an update of this row,
// not a second insert.
bool QuaskoRecordset::InsertObjectRow(QuaskoStoredRow& object, int version, bool removal)
{
  if (!InsertRowOf(version, removal))
    return false;
  object.SetRowVersion(version);
  object.SetStored(true);
  object.SetModified(false);
  return true;
}

// Must be called while the object's row is the current one, since m_VERSION holds the version of
// the row read last.
void QuaskoRecordset::MarkRead(QuaskoStoredRow& object) const
{
  object.SetStored(true);
  object.SetModified(false);
  object.SetRowVersion(m_VERSION);
}

bool QuaskoRecordset::QueryMaxId(odbc::Connection& connection, const std::string& table, int& lastId)
{
  try
  {
    odbc::Statement statement(connection);
    statement.Execute("SELECT MAX(" + connection.QuoteIdentifier("ID") + ") AS " +
                        connection.QuoteIdentifier("MAX_ID") + " FROM " + connection.QuoteIdentifier(table),
                      {}, {odbc::SqlType::Integer});
    // MAX without grouping yields one row even for an empty table, so no row at all is an error.
    // lastId stays untouched on failure.
    if (!statement.Fetch())
      throw odbc::DatabaseException("The highest ID of " + table + " could not be read", "");
    lastId = statement.Column(0).AsInt(); // NULL for an empty table: 0
    return true;
  }
  catch (const odbc::DatabaseException& e)
  {
    ReportDatabaseError(e);
    return false;
  }
}

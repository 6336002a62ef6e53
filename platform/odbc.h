#pragma once
// A thin layer over the ODBC driver manager (unixODBC): a connection opened
// from a connection string without any prompt, statements with bound
// parameters, typed columns with NULL indicators, affected-row counts and
// transactions. Every failing ODBC call throws odbc::DatabaseException with
// the driver's diagnostic text.
//
// @warning Keep ODBC's own headers out of this one: callers see only these
// types, never a SQLHANDLE.

#include "platform/exception.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace odbc
{

// A failed ODBC call. what() is the driver's diagnostic text (every record,
// one per line), as the user is shown it.
class DatabaseException : public ArdentaLib::Exception
{
public:
  DatabaseException(const std::string& message, const std::string& sqlState, int nativeError = 0);
  // Five-character state of the first diagnostic record; empty when the
  // failure did not come from the driver.
  const std::string& SqlState() const { return m_SqlState; }
  // The database's own code of the first record (SQLite: its result code),
  // 0 when there is none.
  int NativeError() const { return m_NativeError; }
  // Whether another program's lock on the database stopped the call (the
  // driver waited out its timeout).
  bool IsLockedByAnother() const;

private:
  std::string m_SqlState;
  int m_NativeError = 0;
};

// The column and parameter types the record classes use.
enum class SqlType
{
  Integer, // 32-bit signed
  Byte,    // unsigned 8-bit
  Double,
  Text,
  Timestamp,
};

struct Timestamp
{
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  uint32_t fraction = 0; // nanoseconds

  bool operator==(const Timestamp& other) const;
  bool operator!=(const Timestamp& other) const { return !(*this == other); }
};

// Days since 30 December 1899 with the time of day as fraction, the way the
// stored date columns are held in memory, and back. Values before the epoch
// count the day part negative and the time positive, as the original format
// does (-1.25 is 29 December 1899, 06:00).
double DayNumberFromTimestamp(const Timestamp& ts);
Timestamp TimestampFromDayNumber(double dayNumber);

// One typed value, or a typed NULL: a bound parameter or a column read.
class Value
{
public:
  Value() = default; // NULL text
  Value(int32_t v) : m_Type(SqlType::Integer), m_Data(v) {}
  Value(double v) : m_Type(SqlType::Double), m_Data(v) {}
  Value(std::string v) : m_Type(SqlType::Text), m_Data(std::move(v)) {}
  Value(const char* v) : m_Type(SqlType::Text), m_Data(std::string(v)) {}
  Value(const Timestamp& v) : m_Type(SqlType::Timestamp), m_Data(v) {}
  static Value Byte(uint8_t v);
  static Value Null(SqlType type);

  SqlType Type() const { return m_Type; }
  bool IsNull() const { return std::holds_alternative<std::monostate>(m_Data); }
  // The value, or 0, 0.0, the empty text or the epoch when it is NULL.
  // Numbers convert between the numeric types; text does not.
  int32_t AsInt() const;
  uint8_t AsByte() const;
  double AsDouble() const;
  std::string AsText() const;
  Timestamp AsTimestamp() const;

  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

private:
  SqlType m_Type = SqlType::Text;
  std::variant<std::monostate, int32_t, uint8_t, double, std::string, Timestamp> m_Data;
};

// Builds a connection-string pair "Key={value}". The value is always braced,
// so ';', '=' or blanks in it (a path, a password) cannot add attributes;
// a '}' in it is doubled. Throws std::invalid_argument for a value that no
// driver could read back (a NUL character).
std::string ConnectionAttribute(const std::string& key, const std::string& value);

// The SQLite3 driver reads its Database attribute up to the next ';' and
// takes braces as part of the name, so a braced path does not protect it.
// A "file:" URI with every byte outside [A-Za-z0-9/._~-] percent-escaped
// carries any path safely (SQLite decodes it back to the same bytes).
std::string SqliteFileUri(const std::string& path);

// The statements of an SQL script, split at ';' outside quotes and comments
// ("--" to the end of the line, "/* */"); comments and blank statements are
// dropped.
std::vector<std::string> SplitSqlScript(const std::string& script);

class Statement;

class Connection
{
public:
  Connection();
  virtual ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects without ever prompting (the driver manager completes nothing
  // interactively). Throws DatabaseException when the driver refuses.
  void Open(const std::string& connectionString);
  bool IsOpen() const;
  // Rolls back an open transaction and disconnects; harmless when closed.
  void Close();

  // The driver's identifier quote character ('"' when it reports none).
  char QuoteChar() const { return m_QuoteChar; }
  // name in the driver's quote characters, inner quotes doubled.
  std::string QuoteIdentifier(const std::string& name) const;

  // Runs one statement with its parameters bound in order ('?' markers) and
  // answers the number of rows it changed (-1 when the driver cannot tell).
  long long Execute(const std::string& sql, const std::vector<Value>& params = {});

  // Transactions: autocommit is on outside them. They do not nest. A
  // commit the database refuses rolls the transaction back and throws, so
  // nothing of it stays pending on the connection.
  //
  // A statement that fails inside a transaction ends it at once: the
  // transaction is rolled back and every later statement on the connection
  // throws without reaching the database, until Commit (which then throws
  // that first failure) or Rollback. A database may roll a transaction back
  // by itself on such a failure (SQLite does on a full disk); later
  // statements would then commit one by one, so none may run.
  //
  // SQLite's transactions are begun and ended with SQL statements of our
  // own ("BEGIN IMMEDIATE", so that another program's write lock shows at
  // the start): its driver keeps a flag of its own that a transaction the
  // database ended by itself leaves set, after which the driver's
  // transactions never begin again.
  void BeginTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const { return m_Transaction != TransactionState::None; }
  // True while a transaction runs and no statement of it has failed: the
  // only time a statement that writes rows of a store may run.
  bool InLiveTransaction() const { return m_Transaction == TransactionState::Live; }

  // The ODBC connection handle, as an opaque pointer for Statement.
  void* Handle() const;

  // Called by Statement: a statement may run now (throws the failure that
  // ended the transaction otherwise), and a statement failed.
  void CheckMayRun() const;
  void StatementFailed(const DatabaseException& error);

private:
  enum class TransactionState
  {
    None,
    Live,
    Failed, // rolled back after a statement failed; waits for Commit or Rollback
  };
  void EndTransaction(bool commit);
  void ExecuteControl(const char* sql);

  struct Handles;
  std::unique_ptr<Handles> m_Handles;
  char m_QuoteChar = '"';
  bool m_SqlTransactions = false;
  TransactionState m_Transaction = TransactionState::None;
  std::unique_ptr<DatabaseException> m_Failure;
};

// Rolls back unless committed; for a store that must run all or nothing.
class Transaction
{
public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

private:
  Connection& m_Connection;
  bool m_Done = false;
};

// One statement on a connection. A query declares the types of its result
// columns; each Fetch reads the next row into typed values with their NULL
// indicators (text is read in pieces, so long text comes whole).
class Statement
{
public:
  explicit Statement(Connection& connection);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Executes sql with params; the result columns are read as columnTypes,
  // in order. Closes a result that was still open. The same text as the
  // last one runs without being prepared again, so a statement reused for
  // many rows is prepared once.
  void Execute(const std::string& sql, const std::vector<Value>& params = {},
               const std::vector<SqlType>& columnTypes = {});
  // Moves to the next row; false after the last one.
  bool Fetch();
  // Column of the current row, 0-based.
  const Value& Column(size_t index) const;
  size_t ColumnCount() const { return m_Row.size(); }
  // Rows changed by the last statement (-1 when unknown).
  long long AffectedRows() const;
  void CloseCursor();

private:
  void Run(const std::string& sql, const std::vector<Value>& params, const std::vector<SqlType>& columnTypes);
  bool FetchRow();

  Connection* m_Connection;
  void* m_Handle = nullptr;
  std::vector<SqlType> m_Types;
  std::vector<Value> m_Row;
  bool m_HasCursor = false;
  std::string m_PreparedSql;
};

} // namespace odbc

/*
 * Wraps the ODBC C API in objects that hold its handles and turn failed calls into
 * DatabaseException. A Connection keeps the environment and connection handles and the transaction
 * state; a Statement takes its handle from an open Connection, binds Values, executes, and hands
 * out rows through Fetch and Column. A statement that fails inside a transaction reports to its
 * Connection, which rolls back at once and refuses further statements until the transaction is
 * ended. Beside these stand helpers that convert day numbers, quote names and connection
 * attributes, and split SQL scripts.
 */
#include "platform/odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <cmath>
#include <cstring>

#include "platform/texttrim.h"

namespace odbc
{

namespace
{

// Collects every diagnostic record of a handle into one text.
DatabaseException Diagnose(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& fallback)
{
  std::string message;
  std::string firstState;
  int firstNative = 0;
  // There is no handle to ask when allocating the environment itself failed; the fallback text is
  // then the whole message.
  if (handle != SQL_NULL_HANDLE)
  {
    // ODBC numbers the records from 1, and the first call that does not succeed ends the list.
    for (SQLSMALLINT record = 1;; ++record)
    {
      SQLCHAR state[6] = {};
      SQLINTEGER native = 0;
      SQLCHAR text[SQL_MAX_MESSAGE_LENGTH + 1] = {};
      SQLSMALLINT length = 0;
      SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native, text, sizeof(text), &length);
      if (!SQL_SUCCEEDED(rc))
        break;
      // State and native code come from the first record with a state, while the texts of all
      // records are joined. IsLockedByAnother tests these two fields.
      if (firstState.empty())
      {
        firstState = reinterpret_cast<const char*>(state);
        firstNative = static_cast<int>(native);
      }
      if (!message.empty())
        message += '\n';
      message += reinterpret_cast<const char*>(text);
    }
  }
  if (message.empty())
    message = fallback;
  return DatabaseException(message, firstState, firstNative);
}

// The handle must be the one the call worked on, or the parent handle for an allocation, because
// ODBC keeps the diagnostics there. SQL_SUCCESS_WITH_INFO passes; SQL_NO_DATA throws, so a caller
// that accepts it must test for it first.
void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* what)
{
  if (!SQL_SUCCEEDED(rc))
    throw Diagnose(handleType, handle, std::string(what) + " failed");
}

// Days from the civil date to 1970-01-01 (Howard Hinnant's algorithm), used
// to count days against 1899-12-30 without any time-zone or locale.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
  // The year is counted from March, which puts the leap day at its end; January and February
  // belong to the year before.
  y -= m <= 2;
  // An era is 400 years or 146097 days. Subtracting 399 first makes the division round down for
  // negative years.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The month term gives the days before a month counted from March: for April it is (153 * 1 + 2)
  // / 5 = 31, the length of March.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the number of days from 1 March of year 0 to 1970-01-01, so that 1970-01-01 itself
  // gives 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil: finds the era, the year in it and the day of that March-based
// year, then turns these back into a calendar date.
void CivilFromDays(long long z, int& year, int& month, int& day)
{
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days passed so far, so that dividing by 365 gives a year
  // from 0 to 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp 0 is March and mp 10 and 11 are January and February, which belong to the next calendar
  // year; the line below adds that year.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// This is -25569: day number 0 is 1899-12-30, and 1970-01-01 is day number 25569.
const long long kEpochDays = DaysFromCivil(1899, 12, 30);

SQLSMALLINT CType(SqlType type)
{
  switch (type)
  {
  case SqlType::Integer:
    return SQL_C_SLONG;
  case SqlType::Byte:
    // BindParameters replaces this with SQL_C_SSHORT when it sends a byte.
    return SQL_C_UTINYINT;
  case SqlType::Double:
    return SQL_C_DOUBLE;
  case SqlType::Text:
    return SQL_C_CHAR;
  case SqlType::Timestamp:
    return SQL_C_TYPE_TIMESTAMP;
  }
  return SQL_C_CHAR;
}

SQLSMALLINT SqlTypeOf(SqlType type)
{
  switch (type)
  {
  case SqlType::Integer:
    return SQL_INTEGER;
  case SqlType::Byte:
    // Matches the small integer that BindParameters sends for a byte.
    return SQL_SMALLINT;
  case SqlType::Double:
    return SQL_DOUBLE;
  case SqlType::Text:
    return SQL_VARCHAR;
  case SqlType::Timestamp:
    return SQL_TYPE_TIMESTAMP;
  }
  return SQL_VARCHAR;
}

// The storage a bound parameter points at; it must outlive SQLExecute.
struct ParamBuffer
{
  SQLINTEGER integer = 0;
  SQLSMALLINT smallint = 0;
  SQLDOUBLE real = 0;
  std::string text;
  SQL_TIMESTAMP_STRUCT timestamp{};
  // The driver reads this during SQLExecute too: SQL_NULL_DATA for NULL, else the length in bytes
  // for text.
  SQLLEN indicator = 0;
};

void BindParameters(SQLHSTMT stmt, const std::vector<Value>& params, std::vector<ParamBuffer>& buffers)
{
  // Sized once, before any address is taken. Adding elements later could move them and leave the
  // driver pointing at freed storage, and the caller must keep the vector until SQLExecute has
  // returned.
  buffers.assign(params.size(), ParamBuffer());
  for (size_t i = 0; i < params.size(); ++i)
  {
    const Value& p = params[i];
    ParamBuffer& b = buffers[i];
    // ODBC counts parameters from 1.
    const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
    SQLPOINTER data = nullptr;
    SQLSMALLINT cType = CType(p.Type());
    SQLULEN columnSize = 0;
    SQLLEN bufferLength = 0;
    switch (p.Type())
    {
    case SqlType::Integer:
      b.integer = p.AsInt();
      data = &b.integer;
      // Sizes of numbers are decimal digits: 2147483647 has ten, 32767 has five.
      columnSize = 10;
      break;
    case SqlType::Byte:
      // Bound as a small integer: portable to drivers without TINYINT.
      b.smallint = p.AsByte();
      data = &b.smallint;
      cType = SQL_C_SSHORT;
      columnSize = 5;
      break;
    case SqlType::Double:
      b.real = p.AsDouble();
      data = &b.real;
      columnSize = 15;
      break;
    case SqlType::Text:
      b.text = p.AsText();
      data = b.text.data();
      bufferLength = static_cast<SQLLEN>(b.text.size());
      // The declared size is at least 1, as ODBC drivers may reject 0; the indicator still tells
      // the true length of 0.
      columnSize = b.text.empty() ? 1 : b.text.size();
      break;
    case SqlType::Timestamp:
    {
      const Timestamp t = p.AsTimestamp();
      b.timestamp.year = static_cast<SQLSMALLINT>(t.year);
      b.timestamp.month = static_cast<SQLUSMALLINT>(t.month);
      b.timestamp.day = static_cast<SQLUSMALLINT>(t.day);
      b.timestamp.hour = static_cast<SQLUSMALLINT>(t.hour);
      b.timestamp.minute = static_cast<SQLUSMALLINT>(t.minute);
      b.timestamp.second = static_cast<SQLUSMALLINT>(t.second);
      b.timestamp.fraction = t.fraction;
      data = &b.timestamp;
      // The length of "yyyy-mm-dd hh:mm:ss.fff": 19 characters, the point and three digits, in
      // step with the 3 decimal digits passed below.
      columnSize = 23;
      break;
    }
    }
    // A NULL is still bound with its SQL type; the indicator makes the driver ignore the data.
    b.indicator = p.IsNull() ? SQL_NULL_DATA : (p.Type() == SqlType::Text ? bufferLength : 0);
    SQLSMALLINT digits = p.Type() == SqlType::Timestamp ? 3 : 0;
    Check(SQLBindParameter(stmt, number, SQL_PARAM_INPUT, cType, SqlTypeOf(p.Type()), columnSize, digits, data,
                           bufferLength, &b.indicator),
          SQL_HANDLE_STMT, stmt, "SQLBindParameter");
  }
}

} // namespace

DatabaseException::DatabaseException(const std::string& message, const std::string& sqlState, int nativeError)
    : ArdentaLib::Exception(message),
      m_SqlState(sqlState),
      m_NativeError(nativeError)
{
}

bool DatabaseException::IsLockedByAnother() const
{
  // SQLite answers SQLITE_BUSY (5) or SQLITE_LOCKED (6) with "database is
  // locked"; other drivers name a lock in their text.
  const std::string text = what();
  // The texts are tested as well as the codes, so either is enough. Native codes 5 and 6 count
  // only together with the general state HY000, since other drivers number their errors
  // differently. 40001 is the standard state for a serialization failure and HYT00 the one for a
  // timeout.
  return text.find("database is locked") != std::string::npos ||
         text.find("database table is locked") != std::string::npos ||
         (m_SqlState == "HY000" && (m_NativeError == 5 || m_NativeError == 6)) || m_SqlState == "40001" ||
         m_SqlState == "HYT00";
}

bool Timestamp::operator==(const Timestamp& o) const
{
  return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute &&
         second == o.second && fraction == o.fraction;
}

double DayNumberFromTimestamp(const Timestamp& ts)
{
  const double days = static_cast<double>(DaysFromCivil(ts.year, ts.month, ts.day) - kEpochDays);
  // The time becomes a fraction of a day: 18:00 is 64800 / 86400 = 0.75. The fraction field counts
  // billionths of a second.
  const double time = (ts.hour * 3600.0 + ts.minute * 60.0 + ts.second + ts.fraction / 1e9) / 86400.0;
  // Before the epoch the time still runs forward from the start of the day,
  // but the day part is negative: -1.25 is 29 December, 06:00.
  return days < 0 ? days - time : days + time;
}

Timestamp TimestampFromDayNumber(double dayNumber)
{
  double dayPart = std::trunc(dayNumber);
  // The sign belongs to the day part alone: -1.25 splits into day -1 and 0.25, which is 06:00. For
  // the same reason 0.25 and -0.25 both mean 06:00 on 1899-12-30.
  double time = std::fabs(dayNumber - dayPart);
  // Round to whole milliseconds: day numbers are doubles, and 0.1 s would
  // otherwise come back as 0.099999 s.
  long long ms = std::llround(time * 86400000.0);
  if (ms >= 86400000LL)
  {
    ms -= 86400000LL;
    dayPart += dayNumber < 0 ? -1 : 1;
  }
  Timestamp ts;
  CivilFromDays(static_cast<long long>(dayPart) + kEpochDays, ts.year, ts.month, ts.day);
  ts.hour = static_cast<int>(ms / 3600000);
  ts.minute = static_cast<int>(ms / 60000 % 60);
  ts.second = static_cast<int>(ms / 1000 % 60);
  // Milliseconds become billionths of a second: 250 gives 250000000.
  ts.fraction = static_cast<uint32_t>(ms % 1000) * 1000000u;
  return ts;
}

Value Value::Byte(uint8_t v)
{
  Value value;
  value.m_Type = SqlType::Byte;
  value.m_Data = v;
  return value;
}

// Sets the type alone, so that BindParameters can tell the driver which SQL type the NULL has.
Value Value::Null(SqlType type)
{
  Value value;
  value.m_Type = type;
  return value;
}

int32_t Value::AsInt() const
{
  if (auto p = std::get_if<int32_t>(&m_Data))
    return *p;
  if (auto p = std::get_if<uint8_t>(&m_Data))
    return *p;
  if (auto p = std::get_if<double>(&m_Data))
    return static_cast<int32_t>(*p);
  return 0;
}

uint8_t Value::AsByte() const
{
  // Keeps the low eight bits: 300 gives 44 and -1 gives 255.
  return static_cast<uint8_t>(AsInt());
}

double Value::AsDouble() const
{
  if (auto p = std::get_if<double>(&m_Data))
    return *p;
  // Integers and bytes convert exactly; data that is no number arrives here as 0.
  return AsInt();
}

// Numbers are not formatted: anything but stored text gives an empty string.
std::string Value::AsText() const
{
  if (auto p = std::get_if<std::string>(&m_Data))
    return *p;
  return {};
}

Timestamp Value::AsTimestamp() const
{
  if (auto p = std::get_if<Timestamp>(&m_Data))
    return *p;
  return {};
}

bool Value::operator==(const Value& other) const
{
  // The type counts too, so an Integer 1 and a Byte 1 are not equal.
  return m_Type == other.m_Type && m_Data == other.m_Data;
}

std::string ConnectionAttribute(const std::string& key, const std::string& value)
{
  // Open passes the connection string on as zero-terminated text, so a NUL would cut off
  // everything behind it.
  if (value.find('\0') != std::string::npos)
    throw std::invalid_argument("connection attribute " + key + " holds a NUL character");
  std::string quoted;
  // Braces let a value hold ';' or '=', and a closing brace inside must be doubled or it would end
  // the value early: a}b becomes {a}}b}.
  for (char c : value)
  {
    quoted += c;
    if (c == '}')
      quoted += '}';
  }
  return key + "={" + quoted + "}";
}

std::string SqliteFileUri(const std::string& path)
{
  static const char hex[] = "0123456789ABCDEF";
  // An absolute path gets an empty authority, so a path that starts with
  // "//" is not taken for a host name.
  std::string uri = !path.empty() && path[0] == '/' ? "file://" : "file:";
  for (unsigned char c : path)
  {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
        c == '_' || c == '~' || c == '-')
      uri += static_cast<char>(c);
    else
    {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

// Walks the script once and cuts at each ';' outside quotes and comments. Nesting is not tracked,
// so a ';' inside a BEGIN ... END body cuts as well.
std::vector<std::string> SplitSqlScript(const std::string& script)
{
  std::vector<std::string> statements;
  std::string current;
  auto finish = [&]() {
    std::string statement = ArdentaLib::Trim(current, " \t\r\n");
    // Empty pieces are dropped, so ";;" or a trailing ';' adds no statement.
    if (!statement.empty())
      statements.push_back(std::move(statement));
    current.clear();
  };
  for (size_t i = 0; i < script.size(); ++i)
  {
    const char c = script[i];
    if (c == '\'' || c == '"' || c == '[' || c == '`')
    {
      // Quoted text or name: copy to its end; a doubled quote stays inside.
      const char close = c == '[' ? ']' : c;
      // For 'it''s;' the first hit is followed by another quote, so the search resumes behind the
      // pair and the ';' stays inside the text. Square brackets end at the first ']'.
      size_t end = script.find(close, i + 1);
      // A doubled quote is skipped as a pair and the search goes on after it.
      while (end != std::string::npos && end + 1 < script.size() && script[end + 1] == close && close != ']')
        end = script.find(close, end + 2);
      // A quote that is not closed takes the rest of the script.
      if (end == std::string::npos)
        end = script.size() - 1;
      current.append(script, i, end - i + 1);
      i = end;
    }
    else if (c == '-' && i + 1 < script.size() && script[i + 1] == '-')
    {
      const size_t end = script.find_first_of("\r\n", i);
      // Stops just before the line break, so that the break is copied next and keeps the words on
      // both sides apart.
      i = end == std::string::npos ? script.size() : end - 1;
    }
    else if (c == '/' && i + 1 < script.size() && script[i + 1] == '*')
    {
      const size_t end = script.find("*/", i + 2);
      i = end == std::string::npos ? script.size() : end + 1;
      current += ' ';
    }
    else if (c == ';')
      finish();
    else
      current += c;
  }
  finish();
  return statements;
}

// dbc is set without connected only while Open is connecting. Close tests the two apart, because
// SQLDisconnect is for a connected handle and SQLFreeHandle for an allocated one.
struct Connection::Handles
{
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
};

Connection::Connection() : m_Handles(std::make_unique<Handles>())
{
  Check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_Handles->env), SQL_HANDLE_ENV, SQL_NULL_HANDLE,
        "SQLAllocHandle");
  // ODBC requires the version to be set before a connection handle is allocated from the
  // environment.
  Check(SQLSetEnvAttr(m_Handles->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
        SQL_HANDLE_ENV, m_Handles->env, "SQLSetEnvAttr");
}

Connection::~Connection()
{
  // The connection handle must be gone before its environment can be freed.
  Close();
  if (m_Handles->env != SQL_NULL_HENV)
    SQLFreeHandle(SQL_HANDLE_ENV, m_Handles->env);
}

void Connection::Open(const std::string& connectionString)
{
  // Opening again ends the old connection first, together with any transaction on it.
  Close();
  Check(SQLAllocHandle(SQL_HANDLE_DBC, m_Handles->env, &m_Handles->dbc), SQL_HANDLE_ENV, m_Handles->env,
        "SQLAllocHandle");
  // SQLDriverConnect takes a pointer to non-const characters, and SQL_NTS needs the terminating
  // zero, hence the copy.
  std::vector<SQLCHAR> in(connectionString.begin(), connectionString.end());
  in.push_back(0);
  SQLCHAR out[1024];
  SQLSMALLINT outLength = 0;
  SQLRETURN rc =
    SQLDriverConnect(m_Handles->dbc, nullptr, in.data(), SQL_NTS, out, sizeof(out), &outLength, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc))
  {
    // The diagnostics live in the handle, so they are read before it is freed. Clearing dbc lets a
    // later Open or Close start from a clean state.
    DatabaseException error = Diagnose(SQL_HANDLE_DBC, m_Handles->dbc, "SQLDriverConnect failed");
    SQLFreeHandle(SQL_HANDLE_DBC, m_Handles->dbc);
    m_Handles->dbc = SQL_NULL_HDBC;
    throw error;
  }
  m_Handles->connected = true;

  // Reset on each Open, since the driver may differ from the last one. A blank answer means that
  // the driver has no quoting, and the double quote then stays.
  m_QuoteChar = '"';
  SQLCHAR quote[8] = {};
  SQLSMALLINT quoteLength = 0;
  if (SQL_SUCCEEDED(SQLGetInfo(m_Handles->dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof(quote), &quoteLength)) &&
      quoteLength == 1 && quote[0] != ' ')
    m_QuoteChar = static_cast<char>(quote[0]);

  SQLCHAR dbms[64] = {};
  SQLSMALLINT dbmsLength = 0;
  // Decides how transactions run: by SQL text for SQLite, by the autocommit attribute for others.
  // Only the first six characters of the name are compared.
  m_SqlTransactions = SQL_SUCCEEDED(SQLGetInfo(m_Handles->dbc, SQL_DBMS_NAME, dbms, sizeof(dbms), &dbmsLength)) &&
                      std::strncmp(reinterpret_cast<const char*>(dbms), "SQLite", 6) == 0;
}

bool Connection::IsOpen() const
{
  return m_Handles->connected;
}

void Connection::Close()
{
  if (m_Handles->dbc == SQL_NULL_HDBC)
    return;
  // Has to come before the disconnect, as the rollback needs a live connection.
  if (m_Transaction != TransactionState::None)
  {
    try
    {
      Rollback();
    }
    catch (const DatabaseException&)
    {
      // Disconnecting ends the transaction all the same.
    }
  }
  if (m_Handles->connected)
    SQLDisconnect(m_Handles->dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, m_Handles->dbc);
  m_Handles->dbc = SQL_NULL_HDBC;
  m_Handles->connected = false;
}

std::string Connection::QuoteIdentifier(const std::string& name) const
{
  std::string quoted(1, m_QuoteChar);
  // A quote character inside the name is doubled: with '"', the name a"b becomes "a""b". With '['
  // it is the closing ']' that is doubled.
  const char close = m_QuoteChar == '[' ? ']' : m_QuoteChar;
  for (char c : name)
  {
    quoted += c;
    if (c == close)
      quoted += c;
  }
  quoted += close;
  return quoted;
}

long long Connection::Execute(const std::string& sql, const std::vector<Value>& params)
{
  Statement statement(*this);
  statement.Execute(sql, params);
  // Asked while the local statement still holds its handle; -1 when the driver gives no count.
  return statement.AffectedRows();
}

// Runs transaction commands without a Statement, so CheckMayRun and StatementFailed stay out of
// it: a ROLLBACK must run in the Failed state, and its own failure must not set off another one.
void Connection::ExecuteControl(const char* sql)
{
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  Check(SQLAllocHandle(SQL_HANDLE_STMT, m_Handles->dbc, &stmt), SQL_HANDLE_DBC, m_Handles->dbc, "SQLAllocHandle");
  SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS);
  std::unique_ptr<DatabaseException> failure;
  // The error is taken before the handle is freed and thrown after, so that the handle is released
  // on both paths.
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
    failure = std::make_unique<DatabaseException>(Diagnose(SQL_HANDLE_STMT, stmt, std::string(sql) + " failed"));
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  if (failure)
    throw *failure;
}

void Connection::BeginTransaction()
{
  if (!IsOpen())
    throw DatabaseException("The database is not open", "");
  if (m_Transaction != TransactionState::None)
    throw DatabaseException("A transaction is already running", "");
  m_Failure.reset();
  if (m_SqlTransactions)
    ExecuteControl("BEGIN IMMEDIATE");
  else
    Check(SQLSetConnectAttr(m_Handles->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
          SQL_HANDLE_DBC, m_Handles->dbc, "SQLSetConnectAttr");
  // Set last: if the start throws, the state stays None and there is nothing to roll back.
  m_Transaction = TransactionState::Live;
}

void Connection::Commit()
{
  EndTransaction(true);
}

void Connection::Rollback()
{
  EndTransaction(false);
}

void Connection::CheckMayRun() const
{
  // The transaction has already been rolled back, so a further statement would take effect without
  // the ones before it. The first error is reported again, with its state and native code.
  if (m_Transaction == TransactionState::Failed)
    throw DatabaseException("Nothing more was written after the first failure, and that was undone:\n" +
                              std::string(m_Failure->what()),
                            m_Failure->SqlState(), m_Failure->NativeError());
}

void Connection::StatementFailed(const DatabaseException& error)
{
  // Outside a transaction there is nothing to undo, and in the Failed state the first error is the
  // one to keep.
  if (m_Transaction != TransactionState::Live)
    return;
  m_Failure = std::make_unique<DatabaseException>(error);
  m_Transaction = TransactionState::Failed;
  // Roll back now: the database may already have done so by itself, and
  // its locks must not wait for the caller.
  try
  {
    if (m_SqlTransactions)
      ExecuteControl("ROLLBACK");
    else
      SQLEndTran(SQL_HANDLE_DBC, m_Handles->dbc, SQL_ROLLBACK);
  }
  catch (const DatabaseException&)
  {
    // "no transaction is active": the database ended it itself.
  }
}

void Connection::EndTransaction(bool commit)
{
  if (m_Transaction == TransactionState::None)
    return;
  if (m_Transaction == TransactionState::Failed)
  {
    // Rolled back when the statement failed.
    m_Transaction = TransactionState::None;
    // Moved out so that no old error is left behind. A commit must report it, as nothing was
    // written; a rollback has got what it wanted and returns quietly.
    std::unique_ptr<DatabaseException> failure = std::move(m_Failure);
    // StatementFailed undid the work but left autocommit off, so it is turned on again here.
    if (!m_SqlTransactions)
      SQLSetConnectAttr(m_Handles->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    if (commit && failure)
      throw *failure;
    return;
  }
  // Cleared before the database is asked, so that the object can begin a new transaction even if
  // the commit throws.
  m_Transaction = TransactionState::None;
  if (m_SqlTransactions)
  {
    try
    {
      ExecuteControl(commit ? "COMMIT" : "ROLLBACK");
    }
    catch (const DatabaseException&)
    {
      if (!commit)
        return; // the database had ended it already
      // A commit the database refused (a lock held elsewhere) leaves the
      // transaction open: roll it back, or its rows stay pending and later
      // statements join it, never committed.
      try
      {
        ExecuteControl("ROLLBACK");
      }
      catch (const DatabaseException&)
      {
      }
      // The inner handler has ended by now, so this passes on the commit's error and not the one
      // from the rollback.
      throw;
    }
    return;
  }
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_Handles->dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
  std::unique_ptr<DatabaseException> failure;
  if (!SQL_SUCCEEDED(rc))
  {
    // Read before the next call on this handle, which would replace its diagnostics.
    failure = std::make_unique<DatabaseException>(Diagnose(SQL_HANDLE_DBC, m_Handles->dbc, "SQLEndTran failed"));
    if (commit)
      SQLEndTran(SQL_HANDLE_DBC, m_Handles->dbc, SQL_ROLLBACK);
  }
  // Autocommit comes back on whether or not the end succeeded; the error of the end itself goes
  // first.
  SQLRETURN rcAuto =
    SQLSetConnectAttr(m_Handles->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  if (failure)
    throw *failure;
  Check(rcAuto, SQL_HANDLE_DBC, m_Handles->dbc, "SQLSetConnectAttr");
}

void* Connection::Handle() const
{
  return m_Handles->dbc;
}

Transaction::Transaction(Connection& connection) : m_Connection(connection)
{
  // If this throws, for example because a transaction is already running, the destructor does not
  // run and the other transaction is left alone.
  m_Connection.BeginTransaction();
}

Transaction::~Transaction()
{
  if (!m_Done)
  {
    try
    {
      m_Connection.Rollback();
    }
    catch (const DatabaseException&)
    {
      // Nothing more can be done from a destructor; the driver ends the
      // transaction when the connection closes.
    }
  }
}

void Transaction::Commit()
{
  // Set before the commit, because EndTransaction already rolls back when a commit fails and
  // leaves nothing for the destructor.
  m_Done = true;
  m_Connection.Commit();
}

// Keeps a plain pointer, so the connection must outlive the statement and stay open while it is
// used.
Statement::Statement(Connection& connection) : m_Connection(&connection)
{
  if (!connection.IsOpen())
    throw DatabaseException("The database is not open", "");
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  Check(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(connection.Handle()), &stmt), SQL_HANDLE_DBC,
        static_cast<SQLHDBC>(connection.Handle()), "SQLAllocHandle");
  m_Handle = stmt;
}

Statement::~Statement()
{
  if (m_Handle)
    SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(m_Handle));
}

void Statement::CloseCursor()
{
  // SQL_CLOSE drops the rows still waiting but keeps the prepared statement, so the same SQL can
  // run again.
  if (m_HasCursor)
    SQLFreeStmt(static_cast<SQLHSTMT>(m_Handle), SQL_CLOSE);
  m_HasCursor = false;
  m_Row.clear();
}

void Statement::Execute(const std::string& sql, const std::vector<Value>& params,
                        const std::vector<SqlType>& columnTypes)
{
  SQLHSTMT stmt = static_cast<SQLHSTMT>(m_Handle);
  // An open cursor would stop the handle from being executed again.
  CloseCursor();
  // Stays outside the try block: a refusal is not a new failure of the database.
  m_Connection->CheckMayRun();
  try
  {
    Run(sql, params, columnTypes);
  }
  catch (const DatabaseException& error)
  {
    m_Connection->StatementFailed(error);
    throw;
  }
  SQLSMALLINT columns = 0;
  // A statement without result columns, such as an INSERT, leaves no cursor, and Fetch then
  // returns false.
  if (SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns)) && columns > 0)
    m_HasCursor = true;
}

void Statement::Run(const std::string& sql, const std::vector<Value>& params, const std::vector<SqlType>& columnTypes)
{
  SQLHSTMT stmt = static_cast<SQLHSTMT>(m_Handle);
  // A run that threw did not reach the reset at its end, and its bindings point into buffers that
  // are gone.
  SQLFreeStmt(stmt, SQL_RESET_PARAMS);
  m_Types = columnTypes;
  // The same text as last time skips the prepare. m_PreparedSql is cleared first, so that a failed
  // prepare is not taken for a usable one; empty text goes to the driver each time.
  if (sql.empty() || sql != m_PreparedSql)
  {
    m_PreparedSql.clear();
    std::vector<SQLCHAR> text(sql.begin(), sql.end());
    text.push_back(0);
    Check(SQLPrepare(stmt, text.data(), SQL_NTS), SQL_HANDLE_STMT, stmt, "SQLPrepare");
    m_PreparedSql = sql;
  }
  std::vector<ParamBuffer> buffers;
  BindParameters(stmt, params, buffers);
  SQLRETURN rc = SQLExecute(stmt);
  // An UPDATE or DELETE that matches no row answers SQL_NO_DATA: not an error.
  if (rc != SQL_NO_DATA)
    Check(rc, SQL_HANDLE_STMT, stmt, "SQLExecute");
  // The buffers end with this function, so the driver must not keep their addresses.
  SQLFreeStmt(stmt, SQL_RESET_PARAMS);
}

bool Statement::Fetch()
{
  try
  {
    return FetchRow();
  }
  catch (const DatabaseException& error)
  {
    // An error while reading rows fails the transaction just as one in Execute does.
    m_Connection->StatementFailed(error);
    throw;
  }
}

bool Statement::FetchRow()
{
  SQLHSTMT stmt = static_cast<SQLHSTMT>(m_Handle);
  // Cleared first, so that Column throws after the last row and does not return old values.
  m_Row.clear();
  if (!m_HasCursor)
    return false;
  SQLRETURN rc = SQLFetch(stmt);
  if (rc == SQL_NO_DATA)
    return false;
  Check(rc, SQL_HANDLE_STMT, stmt, "SQLFetch");
  SQLSMALLINT columns = 0;
  Check(SQLNumResultCols(stmt, &columns), SQL_HANDLE_STMT, stmt, "SQLNumResultCols");
  m_Row.reserve(static_cast<size_t>(columns));
  // Read from left to right, the order many ODBC drivers demand of SQLGetData.
  for (SQLSMALLINT c = 1; c <= columns; ++c)
  {
    const size_t index = static_cast<size_t>(c - 1);
    // Columns beyond the types given to Execute are read as text.
    const SqlType type = index < m_Types.size() ? m_Types[index] : SqlType::Text;
    SQLLEN indicator = 0;
    switch (type)
    {
    case SqlType::Integer:
    {
      SQLINTEGER v = 0;
      Check(SQLGetData(stmt, c, SQL_C_SLONG, &v, 0, &indicator), SQL_HANDLE_STMT, stmt, "SQLGetData");
      m_Row.push_back(indicator == SQL_NULL_DATA ? Value::Null(type) : Value(static_cast<int32_t>(v)));
      break;
    }
    case SqlType::Byte:
    {
      // Read through a wider integer so that any stored number maps to the
      // byte the way a cast would, whatever the driver does with overflow.
      SQLINTEGER v = 0;
      Check(SQLGetData(stmt, c, SQL_C_SLONG, &v, 0, &indicator), SQL_HANDLE_STMT, stmt, "SQLGetData");
      m_Row.push_back(indicator == SQL_NULL_DATA ? Value::Null(type) : Value::Byte(static_cast<uint8_t>(v)));
      break;
    }
    case SqlType::Double:
    {
      SQLDOUBLE v = 0;
      Check(SQLGetData(stmt, c, SQL_C_DOUBLE, &v, 0, &indicator), SQL_HANDLE_STMT, stmt, "SQLGetData");
      m_Row.push_back(indicator == SQL_NULL_DATA ? Value::Null(type) : Value(static_cast<double>(v)));
      break;
    }
    case SqlType::Timestamp:
    {
      SQL_TIMESTAMP_STRUCT v{};
      Check(SQLGetData(stmt, c, SQL_C_TYPE_TIMESTAMP, &v, sizeof(v), &indicator), SQL_HANDLE_STMT, stmt, "SQLGetData");
      if (indicator == SQL_NULL_DATA)
        m_Row.push_back(Value::Null(type));
      else
      {
        Timestamp t;
        t.year = v.year;
        t.month = v.month;
        t.day = v.day;
        t.hour = v.hour;
        t.minute = v.minute;
        t.second = v.second;
        t.fraction = v.fraction;
        m_Row.push_back(Value(t));
      }
      break;
    }
    case SqlType::Text:
    {
      // Long text comes in pieces: each call fills the buffer (less its
      // terminator) until the driver answers SQL_SUCCESS or SQL_NO_DATA.
      std::string text;
      bool isNull = false;
      char buffer[1024];
      for (;;)
      {
        rc = SQLGetData(stmt, c, SQL_C_CHAR, buffer, sizeof(buffer), &indicator);
        if (rc == SQL_NO_DATA)
          break;
        Check(rc, SQL_HANDLE_STMT, stmt, "SQLGetData");
        if (indicator == SQL_NULL_DATA)
        {
          isNull = true;
          break;
        }
        // The indicator tells the bytes left before this call. For 3000 bytes it reads 3000, 1977
        // and 954, so the pieces are 1023, 1023 and 954 bytes. SQL_NO_TOTAL means that the driver
        // does not know the rest, and the buffer is taken as full.
        size_t got = indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof(buffer))
                       ? sizeof(buffer) - 1
                       : static_cast<size_t>(indicator);
        text.append(buffer, got);
        if (rc == SQL_SUCCESS)
          break;
      }
      m_Row.push_back(isNull ? Value::Null(type) : Value(std::move(text)));
      break;
    }
    }
  }
  return true;
}

// Counts from 0, unlike ODBC. The reference holds until the next Fetch or Execute, which clears
// the row.
const Value& Statement::Column(size_t index) const
{
  if (index >= m_Row.size())
    throw DatabaseException("Column " + std::to_string(index) + " is not in the current row", "");
  return m_Row[index];
}

long long Statement::AffectedRows() const
{
  SQLLEN count = -1;
  if (!SQL_SUCCEEDED(SQLRowCount(static_cast<SQLHSTMT>(m_Handle), &count)))
    return -1;
  return count;
}

} // namespace odbc

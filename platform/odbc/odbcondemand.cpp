// The ODBC driver manager loaded when the program first opens a database
// (platform/odbc.h), not at start-up: most sessions open none, and every
// start would load it and the libraries below it. Every driver-manager
// function that the ODBC layer calls is defined here (hidden, linked into
// the platform library) as a call through a pointer looked up on first use
// (ondemandlibrary.h). A program that links the driver manager itself keeps
// calling it directly.

#include "platform/ondemandlibrary.h"

#include <sql.h>
#include <sqlext.h>

namespace
{
// The soname the program was built against (the build passes it).
const char* const kOdbcLibrary = TULMOR_ODBC_SONAME;

// The macro in each wrapper below expands to an unqualified Symbol(...), so this function must
// keep its name and signature and stay ahead of the wrappers. It never answers null: a library
// that cannot be loaded or a name that is not found aborts the process, so callers need no check.
void* Symbol(const char* name)
{
  // Initialised once, by whichever wrapper is called first; other threads arriving meanwhile wait
  // for it. The handle is never closed, because the wrappers keep addresses that point into the
  // library.
  static void* const library = ArdentaLib::LoadOnDemand(kOdbcLibrary);
  // Searching through the handle finds the driver manager's function, not the wrapper of the same
  // name here, which would call itself without end. The soname serves only the error message.
  return ArdentaLib::OnDemandSymbol(library, kOdbcLibrary, name);
}
} // namespace

extern "C" {

// ODBC needs an environment handle before anything else, so this is normally the call that loads
// the library. The first call runs Symbol("SQLAllocHandle") and keeps the address in the wrapper's
// own static; the second goes straight through that pointer.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle, SQLHANDLE* OutputHandle)
{
  // The macro expands to a static declaration and a return, so nothing may follow it in the body.
  // The arguments stand in their own parentheses to pass as one macro argument.
  TULMOR_ON_DEMAND_CALL(SQLAllocHandle, (HandleType, InputHandle, OutputHandle));
}
// Parameter types must agree with the declaration in the ODBC headers, which also gives the
// pointer its type. The value and indicator addresses go on uncopied, and the driver reads them at
// execution, so the caller's buffers must live until then.
SQLRETURN SQL_API SQLBindParameter(SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT fParamType, SQLSMALLINT fCType,
                                   SQLSMALLINT fSqlType, SQLULEN cbColDef, SQLSMALLINT ibScale, SQLPOINTER rgbValue,
                                   SQLLEN cbValueMax, SQLLEN* pcbValue)
{
  TULMOR_ON_DEMAND_CALL(SQLBindParameter,
                        (hstmt, ipar, fParamType, fCType, fSqlType, cbColDef, ibScale, rgbValue, cbValueMax, pcbValue));
}
// Ends the connection only; the library stays loaded and a later connection reuses the addresses
// already found.
SQLRETURN SQL_API SQLDisconnect(SQLHDBC ConnectionHandle)
{
  TULMOR_ON_DEMAND_CALL(SQLDisconnect, (ConnectionHandle));
}
SQLRETURN SQL_API SQLDriverConnect(SQLHDBC hdbc, SQLHWND hwnd, SQLCHAR* szConnStrIn, SQLSMALLINT cbConnStrIn,
                                   SQLCHAR* szConnStrOut, SQLSMALLINT cbConnStrOutMax, SQLSMALLINT* pcbConnStrOut,
                                   SQLUSMALLINT fDriverCompletion)
{
  TULMOR_ON_DEMAND_CALL(SQLDriverConnect, (hdbc, hwnd, szConnStrIn, cbConnStrIn, szConnStrOut, cbConnStrOutMax,
                                           pcbConnStrOut, fDriverCompletion));
}
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType)
{
  TULMOR_ON_DEMAND_CALL(SQLEndTran, (HandleType, Handle, CompletionType));
}
SQLRETURN SQL_API SQLExecDirect(SQLHSTMT StatementHandle, SQLCHAR* StatementText, SQLINTEGER TextLength)
{
  TULMOR_ON_DEMAND_CALL(SQLExecDirect, (StatementHandle, StatementText, TextLength));
}
SQLRETURN SQL_API SQLExecute(SQLHSTMT StatementHandle)
{
  TULMOR_ON_DEMAND_CALL(SQLExecute, (StatementHandle));
}
SQLRETURN SQL_API SQLFetch(SQLHSTMT StatementHandle)
{
  TULMOR_ON_DEMAND_CALL(SQLFetch, (StatementHandle));
}
SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT HandleType, SQLHANDLE Handle)
{
  TULMOR_ON_DEMAND_CALL(SQLFreeHandle, (HandleType, Handle));
}
SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT StatementHandle, SQLUSMALLINT Option)
{
  TULMOR_ON_DEMAND_CALL(SQLFreeStmt, (StatementHandle, Option));
}
SQLRETURN SQL_API SQLGetData(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType,
                             SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN* StrLen_or_Ind)
{
  TULMOR_ON_DEMAND_CALL(SQLGetData,
                        (StatementHandle, ColumnNumber, TargetType, TargetValue, BufferLength, StrLen_or_Ind));
}
// Each name is looked up at its own first call, not when the library loads, so a missing one would
// show only when a diagnostic is first read. A failed load never gets here as an ODBC error, since
// it aborts.
SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber, SQLCHAR* Sqlstate,
                                SQLINTEGER* NativeError, SQLCHAR* MessageText, SQLSMALLINT BufferLength,
                                SQLSMALLINT* TextLength)
{
  TULMOR_ON_DEMAND_CALL(SQLGetDiagRec,
                        (HandleType, Handle, RecNumber, Sqlstate, NativeError, MessageText, BufferLength, TextLength));
}
SQLRETURN SQL_API SQLGetInfo(SQLHDBC ConnectionHandle, SQLUSMALLINT InfoType, SQLPOINTER InfoValue,
                             SQLSMALLINT BufferLength, SQLSMALLINT* StringLength)
{
  TULMOR_ON_DEMAND_CALL(SQLGetInfo, (ConnectionHandle, InfoType, InfoValue, BufferLength, StringLength));
}
SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT StatementHandle, SQLSMALLINT* ColumnCount)
{
  TULMOR_ON_DEMAND_CALL(SQLNumResultCols, (StatementHandle, ColumnCount));
}
SQLRETURN SQL_API SQLPrepare(SQLHSTMT StatementHandle, SQLCHAR* StatementText, SQLINTEGER TextLength)
{
  TULMOR_ON_DEMAND_CALL(SQLPrepare, (StatementHandle, StatementText, TextLength));
}
SQLRETURN SQL_API SQLRowCount(SQLHSTMT StatementHandle, SQLLEN* RowCount)
{
  TULMOR_ON_DEMAND_CALL(SQLRowCount, (StatementHandle, RowCount));
}
SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                    SQLINTEGER StringLength)
{
  TULMOR_ON_DEMAND_CALL(SQLSetConnectAttr, (ConnectionHandle, Attribute, Value, StringLength));
}
// Another driver-manager function used by the ODBC layer needs a wrapper like this one, inside the
// extern "C" block so that its name matches the library's.
SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                SQLINTEGER StringLength)
{
  TULMOR_ON_DEMAND_CALL(SQLSetEnvAttr, (EnvironmentHandle, Attribute, Value, StringLength));
}

} // extern "C"

/*
 * Runs the schema script one statement at a time inside a single transaction, committed last.
 */
#include "project/schema.h"

#include "platform/odbc.h"

void CreateProjectSchema(odbc::Connection& connection)
{
  odbc::Transaction transaction(connection);
  for (const std::string& statement : odbc::SplitSqlScript(ProjectSchemaScript()))
    connection.Execute(statement);
  transaction.Commit();
}

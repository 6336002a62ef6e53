#pragma once
// The tables of a project database (schema.sql, compiled in).

#include <string>

namespace odbc
{
class Connection;
}

// The text of schema.sql.
const std::string& ProjectSchemaScript();

// Creates every table of the schema on an empty database, all or nothing.
// Throws odbc::DatabaseException with the driver's text.
void CreateProjectSchema(odbc::Connection& connection);

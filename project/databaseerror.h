#pragma once
// How the database layer tells the user that something failed. Every
// routine that catches a database error shows the driver's text in a
// warning box (ReportDatabaseError) and answers its failure value; callers
// that add a message of their own show a plain box naming the step.

#include <string>

namespace odbc
{
class DatabaseException;
}

// Shows the driver's text of a database error in a warning box (OK button).
void ReportDatabaseError(const odbc::DatabaseException& error);

// Shows one of the fixed step messages ("Failed to open database") in a
// plain box (OK button, no icon).
void ReportDatabaseStepFailure(const std::string& text);

#pragma once
// The simple link to a running spreadsheet program: test whether a sheet is
// open, put a text into a cell, send a command. This platform has no
// spreadsheet program to connect to, so the checks of the arguments are
// made and then the connection fails: is_sheet_open answers false, silently;
// the other two answer false and, unless quiet, say so in an error box
// captioned "Link to Excel". Use the spreadsheet link (gvexcelcomlink.h)
// to make workbooks.

namespace XLLINK
{

// True when a conversation with the sheet could be opened.
bool is_sheet_open(const char* sheet, bool quiet);
// True when data was put into the cell of the sheet.
bool excel_data(const char* sheet, const char* cell, const char* data, bool quiet);
// True when the spreadsheet program accepted the command.
bool excel_command(const char* command, bool quiet);

} // namespace XLLINK

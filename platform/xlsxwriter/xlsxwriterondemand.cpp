// libxlsxwriter loaded when the program first writes a workbook, not at
// start-up: every start would load it and the zip and crypto libraries
// below it. Every function of it that the spreadsheet link calls is defined
// here (hidden, linked into the framework library) as a call through a
// pointer looked up on first use (ondemandlibrary.h). A program that links
// libxlsxwriter itself keeps calling it directly.

#include "platform/ondemandlibrary.h"

#include <xlsxwriter.h>

namespace
{
// The soname the program was built against (the build passes it).
const char* const kXlsxWriterLibrary = TULMOR_XLSXWRITER_SONAME;

void* Symbol(const char* name)
{
  static void* const library = ArdentaLib::LoadOnDemand(kXlsxWriterLibrary);
  return ArdentaLib::OnDemandSymbol(library, kXlsxWriterLibrary, name);
}
} // namespace

extern "C" {

lxw_workbook* workbook_new(const char* filename)
{
  TULMOR_ON_DEMAND_CALL(workbook_new, (filename));
}
lxw_worksheet* workbook_add_worksheet(lxw_workbook* workbook, const char* sheetname)
{
  TULMOR_ON_DEMAND_CALL(workbook_add_worksheet, (workbook, sheetname));
}
lxw_error workbook_close(lxw_workbook* workbook)
{
  TULMOR_ON_DEMAND_CALL(workbook_close, (workbook));
}
lxw_error worksheet_write_number(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, double number,
                                 lxw_format* format)
{
  TULMOR_ON_DEMAND_CALL(worksheet_write_number, (worksheet, row, col, number, format));
}
lxw_error worksheet_write_string(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string,
                                 lxw_format* format)
{
  TULMOR_ON_DEMAND_CALL(worksheet_write_string, (worksheet, row, col, string, format));
}

} // extern "C"

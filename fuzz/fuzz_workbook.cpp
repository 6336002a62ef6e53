// The spreadsheet link's workbook read from the input as an .xlsx file
// through GDAL's XLSX driver (loaded once, on the first input): opened
// read-only, then every sheet found again by its name and every cell read
// looked at. A file refused as no workbook, a damaged one or one the reader
// cannot take whole is an expected failure.

#include "fuzzing.h"
#include "quietmessages.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "framework/services/cworkbook.h"
#include "platform/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzzing::QuietMessages();
  const std::string path = fuzzing::InputFile(data, size, "input.xlsx");
  CWorkbook workbook;
  try
  {
    workbook.Open(path, true);
  }
  catch (const ArdentaLib::FileException&)
  {
    return 0;
  }
  catch (const ArdentaLib::FormatException&)
  {
    return 0;
  }
  if (!workbook.IsOpen() || workbook.SheetCount() < 1)
    std::abort();
  for (int position = 1; position <= workbook.SheetCount(); ++position)
  {
    const CWorkbook::Sheet* sheet = workbook.GetSheet(position);
    // Sheet names are unique, ignoring case, so each finds its own sheet.
    if (!sheet || workbook.FindSheet(sheet->name) != position)
      std::abort();
    for (const auto& [at, cell] : sheet->cells)
    {
      if (at.first < 1 || at.first > CWorkbook::MaxRows || at.second < 1 || at.second > CWorkbook::MaxColumns)
        std::abort();
      if (cell.isNumber ? !std::isfinite(cell.number) : cell.text.empty())
        std::abort();
    }
  }
  // A workbook opened read-only is never written over its own file.
  if (workbook.SaveAs(path))
    std::abort();
  return 0;
}

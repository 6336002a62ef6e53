#include "framework/services/xllink.h"

#include "platform/messageservice.h"

#include <cstring>
#include <string>

namespace XLLINK
{

namespace
{

constexpr std::size_t kMaxNameLength = 255;

// A null text counts as empty.
std::size_t LengthOf(const char* text)
{
  return text ? std::strlen(text) : 0;
}

bool Fail(const std::string& message, bool quiet)
{
  if (!quiet)
    ArdentaLib::ShowMessage(message, "Link to Excel", ArdentaLib::MB_OK | ArdentaLib::MB_ICONERROR);
  return false;
}

} // namespace

bool is_sheet_open(const char* sheet, bool quiet)
{
  if (LengthOf(sheet) > kMaxNameLength)
    return Fail("Sheet-name buffer to big (>255)", quiet);
  // No spreadsheet program to talk to; a sheet that is not open is no error.
  return false;
}

bool excel_data(const char* sheet, const char* cell, const char* /*data*/, bool quiet)
{
  if (LengthOf(sheet) > kMaxNameLength)
    return Fail("Sheet-name buffer to big (>255)", quiet);
  if (LengthOf(cell) > kMaxNameLength)
    return Fail("Cell-name buffer to big (>255)", quiet);
  return Fail(std::string("Can't connect to Excel sheet : ") + (sheet ? sheet : ""), quiet);
}

bool excel_command(const char* /*command*/, bool quiet)
{
  return Fail("Can't connect to Excel", quiet);
}

} // namespace XLLINK

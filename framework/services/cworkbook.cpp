#include "framework/services/cworkbook.h"

#include "framework/base/filereplace.h"
#include "framework/base/stringutil.h"
#include "platform/textencoding.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include <xlsxwriter.h>

namespace
{

std::string Lowered(std::string text)
{
  ArdentaLib::ToLower(text);
  return text;
}

bool IsAllowedSheetName(const std::string& name)
{
  if (name.empty() || name.front() == '\'' || name.back() == '\'')
    return false;
  if (ArdentaLib::Utf8CharacterOffset(name, CWorkbook::MaxSheetNameLength + 1) != std::string::npos)
    return false;
  return name.find_first_of("[]:*?/\\") == std::string::npos;
}

// A new file in the temporary folder, its name ending in suffix; empty when
// none could be made.
std::string NewTemporaryFile(const std::string& stem, const std::string& suffix)
{
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error)
    folder = "/tmp";
  std::string pattern = (folder / (stem + "XXXXXX" + suffix)).string();
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (fd < 0)
    return {};
  ::close(fd);
  return pattern;
}

bool ReadBytes(const std::string& path, std::string& bytes)
{
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0)
  {
    errno = EIO;
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(bytes.data(), size))
  {
    errno = EIO;
    return false;
  }
  return true;
}

} // namespace

CWorkbook::Cell CWorkbook::Cell::Text(std::string text)
{
  Cell cell;
  cell.text = ArdentaLib::DecodeWindowsText(text);
  return cell;
}

CWorkbook::Cell CWorkbook::Cell::Number(double number)
{
  Cell cell;
  cell.isNumber = true;
  cell.number = number;
  return cell;
}

void CWorkbook::New()
{
  Release();
  m_Open = true;
  for (int i = 0; i < 3; ++i)
    m_Sheets.push_back(Sheet{"Sheet" + std::to_string(m_NextSheetNumber++), {}});
}

void CWorkbook::Release()
{
  m_Open = false;
  m_Sheets.clear();
  m_NextSheetNumber = 1;
}

const CWorkbook::Sheet* CWorkbook::GetSheet(int position) const
{
  if (position < 1 || position > SheetCount())
    return nullptr;
  return &m_Sheets[static_cast<std::size_t>(position - 1)];
}

int CWorkbook::FindSheet(const std::string& name) const
{
  const std::string wanted = Lowered(ArdentaLib::DecodeWindowsText(name));
  for (std::size_t i = 0; i < m_Sheets.size(); ++i)
    if (Lowered(m_Sheets[i].name) == wanted)
      return static_cast<int>(i) + 1;
  return 0;
}

bool CWorkbook::AddSheet()
{
  if (!m_Open)
    return false;
  std::string name;
  do
    name = "Sheet" + std::to_string(m_NextSheetNumber++);
  while (FindSheet(name) != 0);
  m_Sheets.insert(m_Sheets.begin(), Sheet{name, {}});
  return true;
}

bool CWorkbook::DeleteSheet(int position)
{
  if (!GetSheet(position) || SheetCount() == 1)
    return false;
  m_Sheets.erase(m_Sheets.begin() + (position - 1));
  return true;
}

bool CWorkbook::NameSheet(int position, const std::string& requested)
{
  if (!GetSheet(position))
    return false;
  const std::string name = ArdentaLib::DecodeWindowsText(requested);
  if (!IsAllowedSheetName(name))
    return false;
  const int holder = FindSheet(name);
  if (holder != 0 && holder != position)
    return false;
  m_Sheets[static_cast<std::size_t>(position - 1)].name = name;
  return true;
}

bool CWorkbook::WriteBlock(int sheet, int row, int column, const std::vector<std::vector<Cell>>& block)
{
  // Checked before the room below the block is counted, which a row past
  // the last would make negative.
  if (!GetSheet(sheet) || row < 1 || column < 1 || row > MaxRows || column > MaxColumns)
    return false;
  if (block.size() > static_cast<std::size_t>(MaxRows - row + 1))
    return false;
  for (const std::vector<Cell>& cells : block)
  {
    if (cells.size() > static_cast<std::size_t>(MaxColumns - column + 1))
      return false;
    for (const Cell& cell : cells)
    {
      if (cell.isNumber ? !std::isfinite(cell.number)
                        : ArdentaLib::Utf8CharacterOffset(cell.text, MaxTextLength + 1) != std::string::npos)
        return false;
    }
  }
  Cells& cells = m_Sheets[static_cast<std::size_t>(sheet - 1)].cells;
  for (std::size_t i = 0; i < block.size(); ++i)
  {
    for (std::size_t j = 0; j < block[i].size(); ++j)
    {
      const std::pair<int, int> at(row + static_cast<int>(i), column + static_cast<int>(j));
      const Cell& cell = block[i][j];
      if (!cell.isNumber && cell.text.empty())
        cells.erase(at);
      else
        cells[at] = cell;
    }
  }
  return true;
}

bool CWorkbook::WriteXlsx(const std::string& path) const
{
  lxw_workbook* workbook = workbook_new(path.c_str());
  if (!workbook)
  {
    if (errno == 0)
      errno = EIO;
    return false;
  }
  bool ok = true;
  for (const Sheet& sheet : m_Sheets)
  {
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.c_str());
    if (!worksheet)
    {
      ok = false;
      break;
    }
    for (const auto& [at, cell] : sheet.cells)
    {
      const lxw_row_t row = static_cast<lxw_row_t>(at.first - 1);
      const lxw_col_t column = static_cast<lxw_col_t>(at.second - 1);
      const lxw_error error = cell.isNumber
                                ? worksheet_write_number(worksheet, row, column, cell.number, nullptr)
                                : worksheet_write_string(worksheet, row, column, cell.text.c_str(), nullptr);
      ok = ok && error == LXW_NO_ERROR;
    }
  }
  // Closing writes the file and frees the workbook, also after a failure.
  const lxw_error closed = workbook_close(workbook);
  if (ok && closed == LXW_NO_ERROR)
    return true;
  errno = closed == LXW_ERROR_CREATING_XLSX_FILE || closed == LXW_ERROR_CREATING_TMPFILE ? EACCES : EIO;
  return false;
}

bool CWorkbook::SaveAs(const std::string& path) const
{
  if (!m_Open)
  {
    errno = EBADF;
    return false;
  }
  // Written whole elsewhere first, so a failure leaves the old file as it
  // was.
  const std::string temporary = NewTemporaryFile("tulmor-workbook-", ".xlsx");
  if (temporary.empty())
    return false;
  bool saved = WriteXlsx(temporary);
  int error = errno;
  std::string bytes;
  if (saved)
  {
    saved = ReadBytes(temporary, bytes) && ArdentaLib::ReplaceFileContent(path, bytes);
    error = errno;
  }
  ::unlink(temporary.c_str());
  errno = error;
  return saved;
}

std::string CWorkbook::SaveAsTemporaryFile() const
{
  if (!m_Open)
    return {};
  const std::string path = NewTemporaryFile("workbook-", ".xlsx");
  if (path.empty())
    return {};
  if (WriteXlsx(path))
    return path;
  ::unlink(path.c_str());
  return {};
}

#pragma once
// The spreadsheet behind the spreadsheet link (gvexcelcomlink.h): no
// spreadsheet program is driven here; a workbook is kept in memory, written
// as an .xlsx file (libxlsxwriter) and read from one (GDAL's XLSX driver).
//
// CApplication stands for the running spreadsheet program, which only makes
// new workbooks; CWorkbook is one workbook: named sheets in order, each with
// cells of text or number. Rows, columns and sheet positions count from 1.
// Texts are UTF-8; a text that is not is read as Windows-1252, as texts from
// Windows files are.
//
// Neither class locks: the link uses both on its one worker thread only.

#include <map>
#include <string>
#include <utility>
#include <vector>

class CApplication
{
public:
  bool IsRunning() const { return m_Running; }
  void Start() { m_Running = true; }
  void Quit() { m_Running = false; }

private:
  bool m_Running = false;
};

class CWorkbook
{
public:
  // A spreadsheet's limits.
  static constexpr int MaxRows = 1048576;
  static constexpr int MaxColumns = 16384;
  static constexpr std::size_t MaxTextLength = 32767;
  static constexpr std::size_t MaxSheetNameLength = 31;

  struct Cell
  {
    static Cell Text(std::string text);
    static Cell Number(double number);

    bool isNumber = false;
    double number = 0;
    std::string text;
  };

  // Cells by (row, column).
  using Cells = std::map<std::pair<int, int>, Cell>;

  struct Sheet
  {
    std::string name;
    Cells cells;
  };

  // Workbooks larger than this are not read.
  static constexpr long long MaxFileSize = 100LL * 1024 * 1024;

  bool IsOpen() const { return m_Open; }
  // Drops what the workbook held and opens a new one of three empty sheets,
  // "Sheet1" to "Sheet3", as a new workbook of the spreadsheet program has.
  void New();
  // Reads the .xlsx workbook at path in place of what the workbook held:
  // its sheets in order with their names, and every cell that holds
  // something. The reader hands every cell over as text, so a text in the
  // form a number is written in ("12", "-0.5", "1E+20"; not "007", "+1" or
  // " 1") becomes a number cell, as it would when typed into the
  // spreadsheet program; dates come as the reader's text of them, formulas
  // as their last values. A workbook opened read-only cannot be saved over
  // its own file.
  // Throws, leaving the workbook as it was: ArdentaLib::FileException when
  // the file cannot be opened or is not a regular file;
  // ArdentaLib::FormatException when it is protected by a password (an
  // encrypted workbook, which is not decrypted here), is of the older .xls
  // format, is larger than MaxFileSize, is no workbook, has a zip
  // directory beyond what a workbook holds (zipdirectory.h: read before any
  // other reader walks it, errno EFBIG) or a damaged one, unpacks to more
  // than the reader may hold in memory (xlsxreadbounds.h: ten million
  // cells, 256 MB of text; counted before it reads, errno EFBIG), or holds
  // what the reader cannot take whole (more than 2000 columns, more than
  // 10000 empty rows in a row, columns that a late row adds to very many
  // rows before it), naming the reader's reason, or what a workbook cannot
  // hold.
  void Open(const std::string& path, bool readOnly);
  // Drops everything; the workbook is closed.
  void Release();

  int SheetCount() const { return static_cast<int>(m_Sheets.size()); }
  // Null when there is no sheet at that position.
  const Sheet* GetSheet(int position) const;
  // The position of the sheet of that name (as the spreadsheet program,
  // ignoring case); 0 when there is none.
  int FindSheet(const std::string& name) const;

  // Adds an empty sheet with a name of its own before the active sheet,
  // which is always the first: a new sheet becomes sheet 1 and the active
  // one. False when the workbook is closed.
  bool AddSheet();
  // False for a position outside the sheets and for the last sheet, which a
  // workbook cannot lose.
  bool DeleteSheet(int position);
  // False when the name is not one the spreadsheet program allows (empty,
  // longer than 31 characters, one of []:*?/\, an apostrophe at either end)
  // or another sheet has it.
  bool NameSheet(int position, const std::string& name);

  // Writes the cells of a block whose first cell is (row, column): cells[i][j]
  // goes to (row + i, column + j). An empty text empties its cell. Writes
  // nothing and answers false when the sheet is missing, the block reaches
  // outside the sheet's limits, a number is not finite or a text is longer
  // than MaxTextLength.
  bool WriteBlock(int sheet, int row, int column, const std::vector<std::vector<Cell>>& cells);

  // Writes the workbook as an .xlsx file at path, replacing a file there
  // only when the whole workbook was written. False, with errno, when the
  // workbook is closed (EBADF), path is the file it was opened from
  // read-only (EACCES) or the file could not be written.
  bool SaveAs(const std::string& path) const;
  // Writes the workbook as a new .xlsx file in the temporary folder and
  // answers its path; empty on failure. The file stays for whoever opens it.
  std::string SaveAsTemporaryFile() const;

private:
  bool WriteXlsx(const std::string& path) const;

  bool m_Open = false;
  std::vector<Sheet> m_Sheets;
  // The file of a workbook opened read-only; empty otherwise.
  std::string m_ReadOnlyFile;
  // Numbers the names of added sheets, as the spreadsheet program does.
  int m_NextSheetNumber = 1;
};

#pragma once
// The spreadsheet link: a host program fills a new workbook with tables,
// columns, rows and single cells of text and numbers, names and deletes its
// sheets, saves it under a name the user picks, shows it in the desktop's
// spreadsheet program or drops it.
//
// No spreadsheet program is automated on this platform: the workbook is kept
// in memory (cworkbook.h), written as .xlsx and, by links that host
// programs derive (OpenFile), read from one. Every step on it runs on the
// one worker thread of the static queue m_Queue, which runs while at least
// one link exists. The public operations are called from one thread, the
// host's user-interface thread (SaveAs shows dialogs); most post their step
// and return at once. NewWorkbook, SaveAs, DisplayExcel and the destructor
// wait for their step, and so for every step posted before it by any link.
//
// Rows, columns and sheet indexes count from 1. Steps on a link without a
// workbook do nothing.

#include "framework/base/singleprocessorqueue.h"
#include "framework/services/cworkbook.h"

#include <atomic>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <boost/function.hpp>
#include <boost/thread/mutex.hpp>

// The queue, the count of live links that starts and stops its worker, and
// the static workbook operations for links that host programs derive.
class GvExcelCOMLinkBase
{
public:
  GvExcelCOMLinkBase(const GvExcelCOMLinkBase&) = delete;
  GvExcelCOMLinkBase& operator=(const GvExcelCOMLinkBase&) = delete;

protected:
  // Starts the worker when this is the first live link.
  GvExcelCOMLinkBase();
  // Stops the worker when this was the last live link; tasks still queued
  // are dropped.
  virtual ~GvExcelCOMLinkBase();

  void AddTaskToQueue(boost::function<void()> task);

  // Each answers false when the step cannot be done. Run them on the worker
  // (AddTaskToQueue).
  static bool StartApplication(CApplication& application);
  static bool EndApplication(CApplication& application);
  static bool NewFile(CApplication& application, CWorkbook& workbook);
  // Reads the .xlsx workbook at fileName into workbook (CWorkbook::Open);
  // opened read-only, it cannot be saved over its file. A password is not
  // needed for a workbook without one; one that has a password is
  // encrypted, which is not decrypted here. When the file cannot be read
  // the user is told why and the answer is false, with errno set and the
  // workbook as it was; false without a word when the application is not
  // running.
  static bool OpenFile(CApplication& application, CWorkbook& workbook, const std::string& fileName, bool readOnly);
  static bool OpenFile(CApplication& application, CWorkbook& workbook, const std::string& fileName, bool readOnly,
                       const std::string& password);
  static bool SaveFile(CWorkbook& workbook, const std::string& fileName);
  // A password asks for an encrypted file, which cannot be written here:
  // false and nothing written, never an unprotected file.
  static bool SaveFile(CWorkbook& workbook, const std::string& fileName, const std::string& password);
  static bool CloseFile(CWorkbook& workbook);

  // The reference in A1 form ("AB12") of a cell: the column in letters,
  // "A" to "Z", then "AA" to "ZZ", "AAA" and on, then the row. Empty for a
  // row or column below 1.
  static std::string ConvertToA1Index(int row, int column);
  // The (row, column) of a reference in A1 form, letters of either case:
  // "b3" gives (3, 2). The row is read from the leading digits after the
  // letters, 0 when there are none ("C" gives (0, 3)). (0, 0) when the
  // reference does not start with a letter or its numbers do not fit.
  static std::pair<int, int> ConvertToR1C1Index(const std::string& cell);

  static GvThreadUtil::GvSingleProcessorQueue m_Queue;
  // Guards m_RefCount and the starting and stopping of the worker.
  static boost::mutex m_Mutex;
  static int m_RefCount;
};

class GvExcelCOMLink : public virtual GvExcelCOMLinkBase
{
public:
  using Table = std::vector<std::vector<std::string>>;

  explicit GvExcelCOMLink(bool autoCloseExcelOnDestruction = true);
  // Waits for every step of this link; then, when auto-close is on, drops
  // the workbook unsaved.
  ~GvExcelCOMLink() override;

  // A new workbook of one sheet, "Sheet1"; false when it could not be made.
  bool NewWorkbook();
  // Adds a sheet named name as sheet 1.
  void AddSheet(const std::string& name);
  // False, doing nothing, for an index outside 1 to the sheet count.
  bool DeleteSheet(int index);
  bool NameSheet(const std::string& name, int index);
  // Leaves one empty sheet, "Sheet1".
  void Clear();

  void WriteData(const std::string& sheet, int row, int column, const std::string& text);
  // Rows of texts; every row is as wide as the first: a shorter row leaves
  // the rest of its cells empty, a longer one is cut.
  void WriteTable(const std::string& sheet, const Table& table, int firstRow, int firstColumn);
  void WriteTable(const std::string& sheet, Table::const_iterator begin, Table::const_iterator end, int firstRow,
                  int firstColumn);
  void WriteColumn(const std::string& sheet, int column, const std::vector<double>& values, int firstRow);
  void WriteColumn(const std::string& sheet, int column, std::vector<double>::const_iterator begin,
                   std::vector<double>::const_iterator end, int firstRow);
  void WriteColumn(const std::string& sheet, int column, const std::vector<std::string>& values, int firstRow);
  void WriteRow(const std::string& sheet, int row, const std::vector<std::string>& values, int firstColumn);

  // Asks for a file name and saves the workbook there (.xlsx), until it is
  // saved (true) or the user gives the data up (false).
  bool SaveAs();
  // Shows the workbook in the desktop's spreadsheet program: it is saved as
  // a new temporary file and opened there (framework/base/documentopener.h).
  void DisplayExcel();
  // Drops the workbook unsaved.
  void Deactivate();

  bool GetAutoCloseExcelOnDestruction() const { return m_AutoClose; }
  void SetAutoCloseExcelOnDestruction(bool autoClose) { m_AutoClose = autoClose; }
  // As the worker last left them: reliable after a waiting operation.
  bool IsExcelActive() const { return m_ExcelActive; }
  bool IsWorkbookActive() const { return m_WorkbookActive; }

protected:
  using Matrix = std::vector<std::vector<CWorkbook::Cell>>;

  // The steps, run on the worker only; each answers false when it failed.
  bool DoNewWorkbook();
  bool DoAddSheet();
  bool DoDeleteSheet(short index);
  bool DoNameSheet(short index, const std::string& name);
  bool DoPasteData(const std::string& sheet, long row, long column, const std::string& text);
  bool DoWriteMatrix(const std::string& sheet, const std::string& firstCell, const std::string& lastCell,
                     const Matrix& data);
  // An empty path saves nothing and answers true.
  bool DoSaveAs(const std::string& path);
  bool DoLeaveExcelOpen();
  bool DoDeactivate();

private:
  // Posts the step and waits for it; false also when it never ran.
  bool RunAndWait(boost::function<bool()> step);
  void PostStep(boost::function<bool()> step);
  // Posts the matrix for the range from (firstRow, firstColumn).
  void PostMatrix(const std::string& sheet, Matrix data, int firstRow, int firstColumn);

  bool m_AutoClose;
  int m_SheetCount = 0;
  CApplication m_Application;
  CWorkbook m_Workbook;
  // Written by the worker, read by the caller.
  std::atomic<bool> m_ExcelActive{false};
  std::atomic<bool> m_WorkbookActive{false};
  // The file DoLeaveExcelOpen made for the desktop's program.
  std::string m_DisplayPath;
};

/*
 * Turns each call on a link into a step that works on an in-memory workbook, and runs the steps
 * one after another on a single worker thread shared by the links. The public methods pack copies
 * of their arguments into closures; the Do methods run later on the worker and touch the
 * application and workbook there. PostStep forgets a step's answer, while RunAndWait blocks for
 * it, so a waiting call also sees the effect of steps posted before it. The sheet count is kept on
 * the calling side and changes when steps are posted, not when they run. The base class starts the
 * worker with the first link and stops it with the last.
 */
#include "framework/services/gvexcelcomlink.h"

#include "framework/base/documentopener.h"
#include "framework/base/errorreporting.h"
#include "framework/base/frameworktexts.h"
#include "framework/base/waitcursor.h"
#include "platform/exception.h"
#include "platform/filechooser.h"
#include "platform/processhooks.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <future>
#include <memory>
#include <new>

#include <boost/thread/lock_guard.hpp>

GvThreadUtil::GvSingleProcessorQueue GvExcelCOMLinkBase::m_Queue;
boost::mutex GvExcelCOMLinkBase::m_Mutex;
int GvExcelCOMLinkBase::m_RefCount = 0;

namespace
{

// Plain ranges rather than isalpha, whose answer depends on the locale; the column arithmetic
// needs a letter that gives 1 to 26.
bool IsAsciiLetter(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

// ---- GvExcelCOMLinkBase ----------------------------------------------------

GvExcelCOMLinkBase::GvExcelCOMLinkBase()
{
  boost::lock_guard<boost::mutex> lock(m_Mutex);
  // No per-thread set-up is needed for the workbook, but the queue wants a
  // start and an end function.
  if (m_RefCount == 0)
    m_Queue.Start([] {}, [] {});
  // Counted after Start has returned, so an exception from Start leaves the count as it was.
  ++m_RefCount;
}

GvExcelCOMLinkBase::~GvExcelCOMLinkBase()
{
  boost::lock_guard<boost::mutex> lock(m_Mutex);
  // The lock is held through Shutdown, so a link being made on another thread cannot start the
  // queue again until the stop has finished.
  if (--m_RefCount == 0)
    m_Queue.Shutdown();
}

void GvExcelCOMLinkBase::AddTaskToQueue(boost::function<void()> task)
{
  m_Queue.PostTask(std::move(task));
}

std::string GvExcelCOMLinkBase::ConvertToA1Index(int row, int column)
{
  if (row < 1 || column < 1)
    return {};
  // Bijective base 26: A to Z, AA to ZZ, AAA and on, with no zero digit.
  std::string letters;
  // Taking 1 off before each division is what leaves out a zero digit. Column 28: 27 % 26 = 1
  // gives 'B', then c = 27 / 26 = 1 gives 'A', so the letters are "AB".
  for (unsigned c = static_cast<unsigned>(column); c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

std::pair<int, int> GvExcelCOMLinkBase::ConvertToR1C1Index(const std::string& cell)
{
  std::size_t i = 0;
  // Wider than int, so that a value just past INT_MAX can be held and refused instead of
  // overflowing. Both numbers are checked after every character.
  long long column = 0;
  for (; i < cell.size() && IsAsciiLetter(cell[i]); ++i)
  {
    // "ab" gives 1 for 'a', then 1 * 26 + 2 = 28.
    column = column * 26 + (std::toupper(static_cast<unsigned char>(cell[i])) - 'A' + 1);
    if (column > INT_MAX)
      return {0, 0};
  }
  if (i == 0)
    return {0, 0};
  long long row = 0;
  // Reading stops at the first character that is no digit and the rest is ignored: "B3:C4" gives
  // (3, 2).
  for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i)
  {
    row = row * 10 + (cell[i] - '0');
    if (row > INT_MAX)
      return {0, 0};
  }
  return {static_cast<int>(row), static_cast<int>(column)};
}

bool GvExcelCOMLinkBase::StartApplication(CApplication& application)
{
  application.Start();
  return true;
}

bool GvExcelCOMLinkBase::EndApplication(CApplication& application)
{
  application.Quit();
  return true;
}

bool GvExcelCOMLinkBase::NewFile(CApplication& application, CWorkbook& workbook)
{
  if (!application.IsRunning())
    return false;
  workbook.New();
  return true;
}

bool GvExcelCOMLinkBase::OpenFile(CApplication& application, CWorkbook& workbook, const std::string& fileName,
                                  bool readOnly)
{
  // The empty password only selects the other overload, which does not look at it.
  return OpenFile(application, workbook, fileName, readOnly, {});
}

bool GvExcelCOMLinkBase::OpenFile(CApplication& application, CWorkbook& workbook, const std::string& fileName,
                                  bool readOnly, const std::string&)
{
  if (!application.IsRunning())
    return false;
  try
  {
    workbook.Open(fileName, readOnly);
    return true;
  }
  catch (const ArdentaLib::Exception& failure)
  {
    // Showing the message may change errno, so the reason for the failure is kept across it and
    // put back for the caller.
    const int error = errno;
    ArdentaLib::ShowApplicationMessage(failure.what(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONERROR);
    errno = error;
  }
  catch (const std::bad_alloc&)
  {
    constexpr unsigned kDoesNotFit = 35112;
    ArdentaLib::ShowApplicationMessage(ArdentaLib::FrameworkMessage(kDoesNotFit, {fileName}),
                                       ArdentaLib::MB_OK | ArdentaLib::MB_ICONERROR);
    // Set after the message for the same reason: the message must not overwrite it.
    errno = ENOMEM;
  }
  return false;
}

bool GvExcelCOMLinkBase::SaveFile(CWorkbook& workbook, const std::string& fileName)
{
  return SaveFile(workbook, fileName, {});
}

bool GvExcelCOMLinkBase::SaveFile(CWorkbook& workbook, const std::string& fileName, const std::string& password)
{
  if (!password.empty())
  {
    errno = EOPNOTSUPP;
    return false;
  }
  return workbook.SaveAs(fileName);
}

bool GvExcelCOMLinkBase::CloseFile(CWorkbook& workbook)
{
  // Asked before the release, which would otherwise lose the answer. False means there was nothing
  // to close.
  const bool wasOpen = workbook.IsOpen();
  workbook.Release();
  return wasOpen;
}

// ---- GvExcelCOMLink ----------------------------------------------------------

GvExcelCOMLink::GvExcelCOMLink(bool autoCloseExcelOnDestruction) : m_AutoClose(autoCloseExcelOnDestruction) {}

// The activity flag is read inside the step, on the worker, so it reflects the steps queued
// earlier. The base class, which may stop the queue, is destroyed only after this body, so the
// worker is still there to run the step.
GvExcelCOMLink::~GvExcelCOMLink()
{
  // Always waits: steps still queued hold this link and must run before it
  // goes.
  const bool autoClose = m_AutoClose;
  RunAndWait([this, autoClose] { return autoClose && m_ExcelActive ? DoDeactivate() : true; });
}

// Must not be called from a step: the one worker would then wait for a task queued behind the one
// it is running.
bool GvExcelCOMLink::RunAndWait(boost::function<bool()> step)
{
  // A packaged_task can only be moved, while boost::function needs something it can copy, so the
  // closure holds a shared pointer to it. The task also catches what the step throws and hands it
  // to the future.
  auto task = std::make_shared<std::packaged_task<bool()>>([step] { return step(); });
  std::future<bool> done = task->get_future();
  AddTaskToQueue([task] { (*task)(); });
  try
  {
    return done.get();
  }
  catch (...)
  {
    // The step threw, or the queue dropped it.
    return false;
  }
}

// The step's answer is dropped, so a failed step goes unreported. It runs after the caller has
// returned, which is why closures passed here must hold copies of arguments and no references to
// them.
void GvExcelCOMLink::PostStep(boost::function<bool()> step)
{
  AddTaskToQueue([step] { step(); });
}

bool GvExcelCOMLink::NewWorkbook()
{
  if (!RunAndWait([this] { return DoNewWorkbook(); }))
    return false;
  // A new workbook comes with three sheets.
  for (int i = 0; i < 2; ++i)
    PostStep([this] { return DoDeleteSheet(2); });
  // What is left once the two deletions have run. Both name position 2, because the third sheet
  // moves up when the second goes.
  m_SheetCount = 1;
  return true;
}

void GvExcelCOMLink::AddSheet(const std::string& name)
{
  PostStep([this] { return DoAddSheet(); });
  // Index 1 is right only because the new sheet is put in front of the others; the step must
  // directly follow the one that adds it.
  PostStep([this, name] { return DoNameSheet(1, name); });
  ++m_SheetCount;
}

bool GvExcelCOMLink::DeleteSheet(int index)
{
  // Checked against the caller's own count, so the answer comes without waiting. True means that
  // the step was posted, not that it has succeeded.
  if (index < 1 || index > m_SheetCount)
    return false;
  PostStep([this, index] { return DoDeleteSheet(static_cast<short>(index)); });
  --m_SheetCount;
  return true;
}

bool GvExcelCOMLink::NameSheet(const std::string& name, int index)
{
  if (index < 1 || index > m_SheetCount)
    return false;
  PostStep([this, name, index] { return DoNameSheet(static_cast<short>(index), name); });
  return true;
}

void GvExcelCOMLink::Clear()
{
  // The new sheet comes first so that one remains while the old ones go. With three sheets, the
  // addition makes four and three deletions at position 2 leave the new one. It is named last,
  // when an old "Sheet1" no longer holds that name.
  PostStep([this] { return DoAddSheet(); });
  for (int i = 0; i < m_SheetCount; ++i)
    PostStep([this] { return DoDeleteSheet(2); });
  PostStep([this] { return DoNameSheet(1, "Sheet1"); });
  m_SheetCount = 1;
}

void GvExcelCOMLink::WriteData(const std::string& sheet, int row, int column, const std::string& text)
{
  PostStep([this, sheet, row, column, text] { return DoPasteData(sheet, row, column, text); });
}

void GvExcelCOMLink::WriteTable(const std::string& sheet, const Table& table, int firstRow, int firstColumn)
{
  WriteTable(sheet, table.begin(), table.end(), firstRow, firstColumn);
}

void GvExcelCOMLink::WriteTable(const std::string& sheet, Table::const_iterator begin, Table::const_iterator end,
                                int firstRow, int firstColumn)
{
  // The first row sets the width; begin is not dereferenced when the range is empty.
  const std::size_t width = begin == end ? 0 : begin->size();
  Matrix data;
  for (auto row = begin; row != end; ++row)
  {
    std::vector<CWorkbook::Cell> cells(width);
    for (std::size_t j = 0; j < width && j < row->size(); ++j)
      cells[j] = CWorkbook::Cell::Text((*row)[j]);
    data.push_back(std::move(cells));
  }
  PostMatrix(sheet, std::move(data), firstRow, firstColumn);
}

void GvExcelCOMLink::WriteColumn(const std::string& sheet, int column, const std::vector<double>& values, int firstRow)
{
  WriteColumn(sheet, column, values.begin(), values.end(), firstRow);
}

void GvExcelCOMLink::WriteColumn(const std::string& sheet, int column, std::vector<double>::const_iterator begin,
                                 std::vector<double>::const_iterator end, int firstRow)
{
  // Each value becomes a row of one cell, which makes the matrix one column wide.
  Matrix data;
  for (auto value = begin; value != end; ++value)
    data.push_back({CWorkbook::Cell::Number(*value)});
  PostMatrix(sheet, std::move(data), firstRow, column);
}

void GvExcelCOMLink::WriteColumn(const std::string& sheet, int column, const std::vector<std::string>& values,
                                 int firstRow)
{
  Matrix data;
  for (const std::string& value : values)
    data.push_back({CWorkbook::Cell::Text(value)});
  PostMatrix(sheet, std::move(data), firstRow, column);
}

void GvExcelCOMLink::WriteRow(const std::string& sheet, int row, const std::vector<std::string>& values,
                              int firstColumn)
{
  std::vector<CWorkbook::Cell> cells;
  for (const std::string& value : values)
    cells.push_back(CWorkbook::Cell::Text(value));
  // A matrix of a single row. Without values that row has no cells, and PostMatrix posts nothing.
  PostMatrix(sheet, Matrix{std::move(cells)}, row, firstColumn);
}

void GvExcelCOMLink::PostMatrix(const std::string& sheet, Matrix data, int firstRow, int firstColumn)
{
  // The sizes are taken here because data is moved from further down.
  const std::size_t rows = data.size();
  const std::size_t columns = rows == 0 ? 0 : data.front().size();
  if (rows == 0 || columns == 0)
    return;
  // A block that runs past the numbers of an int gets no last cell, and the
  // step refuses it.
  const auto reference = [](long long row, long long column) {
    return row > INT_MAX || column > INT_MAX ? std::string()
                                             : ConvertToA1Index(static_cast<int>(row), static_cast<int>(column));
  };
  const std::string first = reference(firstRow, firstColumn);
  // Added up as long long, so a start near INT_MAX cannot overflow. Ten rows of four cells from
  // row 3, column 2 end at row 12, column 5: "B3" to "E12".
  const std::string last = reference(static_cast<long long>(firstRow) + static_cast<long long>(rows) - 1,
                                     static_cast<long long>(firstColumn) + static_cast<long long>(columns) - 1);
  // Shared, so copying the closure copies a pointer and not the cells; the matrix lives as long as
  // the step does.
  auto shared = std::make_shared<const Matrix>(std::move(data));
  PostStep([this, sheet, first, last, shared] { return DoWriteMatrix(sheet, first, last, *shared); });
}

bool GvExcelCOMLink::SaveAs()
{
  // With nobody to choose a name, the question below would be asked for ever.
  if (!ArdentaLib::FileChooserHook().Get())
    return false;
  // Left only by a successful save or by a Yes to giving the data up. A No, or a failed save,
  // brings the file dialog back.
  for (;;)
  {
    ArdentaLib::FileChoice choice;
    choice.save = true;
    choice.title = "Save Excel file";
    // The workbook is written as .xlsx, so that is what the dialog offers
    // and what a name without extension gets.
    choice.wildcard = "Excel files (*.xlsx)|*.xlsx|All files (*.*)|*.*";
    choice.defaultExtension = "xlsx";
    std::string path;
    if (!ArdentaLib::GetFileChooser().ChooseFile(choice, path))
    {
      if (ArdentaLib::ShowApplicationMessage("Do you want to loose the data written to the Excel worksheet?",
                                             ArdentaLib::MB_YESNO | ArdentaLib::MB_ICONQUESTION) == ArdentaLib::IDYES)
        return false;
      continue;
    }
    bool saved = false;
    {
      // The inner block ends the wait cursor before the failure message is shown.
      ArdentaLib::CWaitCursor wait;
      saved = RunAndWait([this, path] { return DoSaveAs(path); });
    }
    if (saved)
      return true;
    ArdentaLib::ShowApplicationMessage("Cannot save file. Please try another file name.", ArdentaLib::MB_OK);
  }
}

void GvExcelCOMLink::DisplayExcel()
{
  // m_DisplayPath is a plain string written by the worker. Reading it here is in order because the
  // wait for the step comes first.
  if (RunAndWait([this] { return DoLeaveExcelOpen(); }))
    ArdentaLib::OpenDocumentOnDesktop(m_DisplayPath);
}

void GvExcelCOMLink::Deactivate()
{
  PostStep([this] { return DoDeactivate(); });
  // With a count of 0, DeleteSheet and NameSheet refuse every index.
  m_SheetCount = 0;
}

// ---- the steps, on the worker ------------------------------------------------

bool GvExcelCOMLink::DoNewWorkbook()
{
  if (!StartApplication(m_Application))
    return false;
  // Set before the workbook is made, so that the destructor's auto-close still ends the
  // application when NewFile fails.
  m_ExcelActive = true;
  if (!NewFile(m_Application, m_Workbook))
    return false;
  m_WorkbookActive = true;
  return true;
}

bool GvExcelCOMLink::DoAddSheet()
{
  return m_Workbook.AddSheet();
}

bool GvExcelCOMLink::DoDeleteSheet(short index)
{
  return m_Workbook.DeleteSheet(index);
}

bool GvExcelCOMLink::DoNameSheet(short index, const std::string& name)
{
  return m_Workbook.NameSheet(index, name);
}

bool GvExcelCOMLink::DoPasteData(const std::string& sheet, long row, long column, const std::string& text)
{
  // The limits are checked while the numbers are still long, before the casts to int.
  if (row < 1 || row > CWorkbook::MaxRows || column < 1 || column > CWorkbook::MaxColumns)
    return false;
  // The name is looked up when the step runs, so a sheet named by an earlier step is found. 0
  // means there is no such sheet.
  const int position = m_Workbook.FindSheet(sheet);
  return position != 0 && m_Workbook.WriteBlock(position, static_cast<int>(row), static_cast<int>(column),
                                                {{CWorkbook::Cell::Text(text)}});
}

bool GvExcelCOMLink::DoWriteMatrix(const std::string& sheet, const std::string& firstCell, const std::string& lastCell,
                                   const Matrix& data)
{
  const int position = m_Workbook.FindSheet(sheet);
  if (position == 0 || data.empty())
    return false;
  const auto [firstRow, firstColumn] = ConvertToR1C1Index(firstCell);
  // "B3" and "E12" give 12 - 3 + 1 = 10 rows and 5 - 2 + 1 = 4 columns. An empty reference comes
  // back as (0, 0) and fails the test below.
  const auto [lastRow, lastColumn] = ConvertToR1C1Index(lastCell);
  // The range must be the data's shape, as the spreadsheet program's would.
  if (firstRow < 1 || firstColumn < 1 || lastRow - firstRow + 1 != static_cast<long long>(data.size()) ||
      lastColumn - firstColumn + 1 != static_cast<long long>(data.front().size()))
    return false;
  return m_Workbook.WriteBlock(position, firstRow, firstColumn, data);
}

bool GvExcelCOMLink::DoSaveAs(const std::string& path)
{
  return path.empty() || SaveFile(m_Workbook, path);
}

bool GvExcelCOMLink::DoLeaveExcelOpen()
{
  m_DisplayPath = m_Workbook.SaveAsTemporaryFile();
  return !m_DisplayPath.empty();
}

bool GvExcelCOMLink::DoDeactivate()
{
  // The workbook goes before the application that holds it. The answer is ignored, so the step
  // also succeeds when no workbook was open.
  CloseFile(m_Workbook);
  m_WorkbookActive = false;
  EndApplication(m_Application);
  m_ExcelActive = false;
  return true;
}

#include "framework/base/documentopener.h"
#include "framework/services/gvexcelcomlink.h"
#include "framework/services/xllink.h"
#include "platform/filechooser.h"
#include "platform/messageservice.h"
#include "testsupport/tempfolder.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{

// Reaches the base's protected static operations.
class TestLink : public GvExcelCOMLink
{
public:
  using GvExcelCOMLink::GvExcelCOMLink;
  using GvExcelCOMLinkBase::AddTaskToQueue;
  using GvExcelCOMLinkBase::ConvertToA1Index;
  using GvExcelCOMLinkBase::ConvertToR1C1Index;
  using GvExcelCOMLinkBase::OpenFile;
  using GvExcelCOMLinkBase::SaveFile;
};

// Answers planned paths in order; an empty one cancels.
class PlannedFileChooser : public FileChooser
{
public:
  std::deque<std::string> answers;
  std::vector<FileChoice> asked;

  bool ChooseFile(const FileChoice& choice, std::string& chosen) override
  {
    asked.push_back(choice);
    if (answers.empty() || answers.front().empty())
    {
      if (!answers.empty())
        answers.pop_front();
      return false;
    }
    chosen = answers.front();
    answers.pop_front();
    return true;
  }
};

// Sheet name, then the cells that hold something, by (row, column), as text.
using Cells = std::map<std::pair<int, int>, std::string>;
using Workbook = std::vector<std::pair<std::string, Cells>>;

// A workbook as GDAL's XLSX driver reads it: every sheet a layer (but for the
// first, only sheets with a cell), every row a feature (empty rows too),
// every column a field, all as text.
Workbook ReadWorkbook(const std::string& path)
{
  GDALAllRegister();
  const char* const driver[] = {"XLSX", nullptr};
  const char* const options[] = {"HEADERS=DISABLE", "FIELD_TYPES=STRING", nullptr};
  std::unique_ptr<GDALDataset> dataset(
    GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, driver, options));
  Workbook workbook;
  if (!dataset)
  {
    ADD_FAILURE() << "GDAL cannot read " << path;
    return workbook;
  }
  for (int i = 0; i < dataset->GetLayerCount(); ++i)
  {
    OGRLayer* layer = dataset->GetLayer(i);
    Cells cells;
    int row = 0;
    for (const auto& feature : *layer)
    {
      ++row;
      for (int field = 0; field < feature->GetFieldCount(); ++field)
        if (feature->IsFieldSetAndNotNull(field))
          cells[{row, field + 1}] = feature->GetFieldAsString(field);
    }
    workbook.emplace_back(layer->GetName(), cells);
  }
  return workbook;
}

std::vector<std::string> SheetNames(const Workbook& workbook)
{
  std::vector<std::string> names;
  for (const auto& sheet : workbook)
    names.push_back(sheet.first);
  return names;
}

// Saves the link's workbook at path through SaveAs.
bool Save(GvExcelCOMLink& link, const std::string& path)
{
  PlannedFileChooser chooser;
  chooser.answers = {path};
  ScopedFileChooser scope(chooser);
  return link.SaveAs();
}

} // namespace

TEST(SpreadsheetLink, CellReferencesUseAnyNumberOfLetters)
{
  struct Case
  {
    int row;
    int column;
    const char* reference;
  };
  const Case cases[] = {{1, 1, "A1"},
                        {5, 27, "AA5"},
                        {3, 702, "ZZ3"},
                        {10, 703, "AAA10"},
                        {1, 26, "Z1"},
                        {2, 16384, "XFD2"},
                        {1048576, 28, "AB1048576"},
                        {0, 1, ""},
                        {1, 0, ""},
                        {-3, 5, ""}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(TestLink::ConvertToA1Index(c.row, c.column), c.reference);
  }
  for (int column = 1; column <= 20000; ++column)
  {
    const std::pair<int, int> back = TestLink::ConvertToR1C1Index(TestLink::ConvertToA1Index(7, column));
    ASSERT_EQ(back, std::make_pair(7, column)) << TestLink::ConvertToA1Index(7, column);
  }

  const std::pair<const char*, std::pair<int, int>> references[] = {{"b3", {3, 2}},
                                                                    {"AA10", {10, 27}},
                                                                    {"C", {0, 3}},
                                                                    {"aaa10", {10, 703}},
                                                                    {"xfd1048576", {1048576, 16384}},
                                                                    {"", {0, 0}},
                                                                    {"12", {0, 0}},
                                                                    {"A99999999999", {0, 0}},
                                                                    {"ZZZZZZZZ1", {0, 0}}};
  for (const auto& [reference, expected] : references)
  {
    SCOPED_TRACE(reference);
    EXPECT_EQ(TestLink::ConvertToR1C1Index(reference), expected);
  }
}

TEST(SpreadsheetLink, AWorkbookWrittenThroughTheLinkReadsBackCellForCell)
{
  TempFolder folder;
  const std::string path = folder / "written.xlsx";
  {
    GvExcelCOMLink link;
    ASSERT_TRUE(link.NewWorkbook());
    EXPECT_TRUE(link.IsExcelActive());
    EXPECT_TRUE(link.IsWorkbookActive());
    link.AddSheet("Data");
    link.WriteTable("Data", {{"a", "b", "c"}, {"d", "e", "f"}}, 1, 1);
    link.WriteColumn("Data", 2, std::vector<double>{1.5, 2, -3, 1e6}, 5);
    link.WriteRow("Data", 1, {"Z", "AA", "AB"}, 26);
    // A shorter row leaves its last cells empty, a longer one is cut.
    link.WriteTable("Data", {{"g", "h"}, {"i"}, {"j", "k", "l"}}, 10, 3);
    link.WriteColumn("Sheet1", 1, std::vector<std::string>{"caf\xe9", "line"}, 2);
    link.WriteData("sheet1", 3, 2, "single");
    link.WriteData("Sheet1", 3, 3, "gone");
    link.WriteData("Sheet1", 3, 3, "");
    // Refused whole: a missing sheet, a number that no cell can hold, a
    // block past the last row.
    link.WriteData("Missing", 1, 1, "lost");
    link.WriteColumn("Sheet1", 5, std::vector<double>{1, std::nan("")}, 1);
    link.WriteColumn("Sheet1", 6, std::vector<std::string>{"x", "y"}, CWorkbook::MaxRows);
    ASSERT_TRUE(Save(link, path));
  }

  const Workbook workbook = ReadWorkbook(path);
  ASSERT_EQ(SheetNames(workbook), (std::vector<std::string>{"Data", "Sheet1"}));
  const Cells data{{{1, 1}, "a"},  {{1, 2}, "b"},   {{1, 3}, "c"},   {{2, 1}, "d"},  {{2, 2}, "e"},
                   {{2, 3}, "f"},  {{5, 2}, "1.5"}, {{6, 2}, "2"},   {{7, 2}, "-3"}, {{8, 2}, "1000000"},
                   {{1, 26}, "Z"}, {{1, 27}, "AA"}, {{1, 28}, "AB"}, {{10, 3}, "g"}, {{10, 4}, "h"},
                   {{11, 3}, "i"}, {{12, 3}, "j"},  {{12, 4}, "k"}};
  EXPECT_EQ(workbook[0].second, data);
  const Cells sheet1{{{2, 1}, "caf\xc3\xa9"}, {{3, 1}, "line"}, {{3, 2}, "single"}};
  EXPECT_EQ(workbook[1].second, sheet1);
}

TEST(Workbook, ABlockOutsideTheSheetIsRefusedAndTheWorkbookStaysSavable)
{
  TempFolder folder;
  CWorkbook workbook;
  workbook.New();
  const std::vector<std::vector<CWorkbook::Cell>> one{{CWorkbook::Cell::Text("x")}};
  struct Case
  {
    int row;
    int column;
    bool written;
  };
  const Case cases[] = {{CWorkbook::MaxRows, CWorkbook::MaxColumns, true},
                        {CWorkbook::MaxRows + 1, 1, false},
                        {1, CWorkbook::MaxColumns + 1, false},
                        {2000000000, 1, false},
                        {1, 2000000000, false},
                        {INT_MAX, INT_MAX, false},
                        {0, 1, false},
                        {1, -5, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.row) + ", " + std::to_string(c.column));
    EXPECT_EQ(workbook.WriteBlock(1, c.row, c.column, one), c.written);
    EXPECT_EQ(workbook.WriteBlock(1, c.row, c.column, {}), c.written) << "also an empty block";
  }
  EXPECT_EQ(workbook.GetSheet(1)->cells.size(), 1u);
  EXPECT_TRUE(workbook.SaveAs(folder / "bounds.xlsx")) << std::strerror(errno);
}

TEST(SpreadsheetLink, SheetsAreCountedOnTheCallersSide)
{
  TempFolder folder;
  GvExcelCOMLink link;
  EXPECT_FALSE(link.DeleteSheet(1)) << "no workbook yet";
  ASSERT_TRUE(link.NewWorkbook());
  EXPECT_FALSE(link.DeleteSheet(2)) << "a new workbook has one sheet";
  EXPECT_FALSE(link.NameSheet("X", 2));
  link.AddSheet("Second");
  link.AddSheet("Third");
  EXPECT_FALSE(link.DeleteSheet(0));
  EXPECT_FALSE(link.DeleteSheet(4));
  EXPECT_TRUE(link.NameSheet("Renamed", 3));
  // Names the spreadsheet program refuses leave the sheet as it was.
  EXPECT_TRUE(link.NameSheet("Third", 2));
  EXPECT_TRUE(link.NameSheet("a/b", 2));
  EXPECT_TRUE(link.NameSheet("", 1));
  for (const char* sheet : {"Third", "Second", "Renamed"})
    link.WriteData(sheet, 1, 1, sheet);
  ASSERT_TRUE(Save(link, folder / "named.xlsx"));
  EXPECT_EQ(SheetNames(ReadWorkbook(folder / "named.xlsx")), (std::vector<std::string>{"Third", "Second", "Renamed"}));

  EXPECT_TRUE(link.DeleteSheet(2));
  link.WriteData("Third", 1, 1, "before clear");
  link.Clear();
  EXPECT_FALSE(link.DeleteSheet(2)) << "one sheet after Clear";
  ASSERT_TRUE(Save(link, folder / "cleared.xlsx"));
  const Workbook cleared = ReadWorkbook(folder / "cleared.xlsx");
  ASSERT_EQ(SheetNames(cleared), std::vector<std::string>{"Sheet1"});
  EXPECT_TRUE(cleared[0].second.empty());
}

TEST(SpreadsheetLink, SaveAsAsksAgainUntilSavedOrGivenUp)
{
  TempFolder folder;
  GvExcelCOMLink link;
  ASSERT_TRUE(link.NewWorkbook());
  PlannedFileChooser chooser;
  // Cancel (No: keep the data), a folder that does not exist, cancel (Yes).
  chooser.answers = {"", folder / "missing/book.xlsx", ""};
  RecordingMessageService boxes;
  boxes.QueueAnswer(IDNO);
  boxes.QueueAnswer(IDOK);
  boxes.QueueAnswer(IDYES);
  {
    ScopedFileChooser chooserScope(chooser);
    ScopedMessageService boxScope(boxes);
    EXPECT_FALSE(link.SaveAs());
  }
  ASSERT_EQ(chooser.asked.size(), 3u);
  EXPECT_EQ(chooser.asked[0].title, "Save Excel file");
  EXPECT_TRUE(chooser.asked[0].save);
  EXPECT_EQ(chooser.asked[0].wildcard, "Excel files (*.xlsx)|*.xlsx|All files (*.*)|*.*");
  const std::vector<RecordingMessageService::Box> shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "Do you want to loose the data written to the Excel worksheet?");
  EXPECT_EQ(shown[0].flags & MB_TYPEMASK, static_cast<unsigned>(MB_YESNO));
  EXPECT_EQ(shown[1].text, "Cannot save file. Please try another file name.");
  EXPECT_EQ(shown[2].text, shown[0].text);

  // Without anybody to choose a name it gives up at once.
  EXPECT_FALSE(link.SaveAs());
}

TEST(SpreadsheetLink, APasswordIsRefusedRatherThanSavedUnprotected)
{
  TempFolder folder;
  CApplication application;
  CWorkbook workbook;
  EXPECT_FALSE(TestLink::SaveFile(workbook, folder / "closed.xlsx")) << "no workbook";
  application.Start();
  workbook.New();
  EXPECT_FALSE(TestLink::SaveFile(workbook, folder / "secret.xlsx", "secret"));
  EXPECT_FALSE(std::filesystem::exists(folder / "secret.xlsx"));
  EXPECT_TRUE(TestLink::SaveFile(workbook, folder / "open.xlsx"));
  EXPECT_EQ(SheetNames(ReadWorkbook(folder / "open.xlsx")), std::vector<std::string>{"Sheet1"});
  EXPECT_FALSE(TestLink::OpenFile(application, workbook, folder / "open.xlsx", true)) << "workbooks are only written";
}

TEST(SpreadsheetLink, DisplayHandsATemporaryCopyToTheDesktop)
{
  std::vector<std::string> opened;
  const DocumentOpener previous = SetDocumentOpener([&opened](const std::string& path) {
    opened.push_back(path);
    return true;
  });
  {
    GvExcelCOMLink link(false);
    link.DisplayExcel();
    EXPECT_TRUE(opened.empty()) << "no workbook to show";
    ASSERT_TRUE(link.NewWorkbook());
    link.WriteData("Sheet1", 1, 1, "shown");
    link.DisplayExcel();
    ASSERT_EQ(opened.size(), 1u);
    const Workbook shown = ReadWorkbook(opened[0]);
    std::filesystem::remove(opened[0]);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, (Cells{{{1, 1}, "shown"}}));

    link.Deactivate();
    link.DisplayExcel();
    EXPECT_EQ(opened.size(), 1u) << "the workbook was dropped";
    EXPECT_FALSE(link.IsWorkbookActive());
    EXPECT_FALSE(link.IsExcelActive());
  }
  SetDocumentOpener(previous);
}

TEST(SpreadsheetLink, DestroyingALinkWaitsForItsQueuedSteps)
{
  // A second link keeps the worker running, so nothing queued is dropped.
  GvExcelCOMLink other;
  std::atomic<bool> ran{false};
  {
    TestLink link(false);
    link.AddTaskToQueue([&ran] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ran = true;
    });
  }
  EXPECT_TRUE(ran) << "a step ran after its link was gone";

  // The last link stops the worker; the next starts it again.
  {
    GvExcelCOMLink last;
    EXPECT_TRUE(last.NewWorkbook());
  }
}

TEST(SpreadsheetLink, TheSimpleLinkChecksItsNamesAndThenCannotConnect)
{
  const std::string longest(255, 's');
  const std::string tooLong(256, 's');
  struct Case
  {
    const char* what;
    std::function<bool(bool quiet)> call;
    const char* message;
  };
  const Case cases[] = {
    {"sheet test", [&](bool q) { return XLLINK::is_sheet_open(longest.c_str(), q); }, nullptr},
    {"long sheet test", [&](bool q) { return XLLINK::is_sheet_open(tooLong.c_str(), q); },
     "Sheet-name buffer to big (>255)"},
    {"data", [&](bool q) { return XLLINK::excel_data("Book1", longest.c_str(), "x", q); },
     "Can't connect to Excel sheet : Book1"},
    {"long sheet", [&](bool q) { return XLLINK::excel_data(tooLong.c_str(), "R1C1", "x", q); },
     "Sheet-name buffer to big (>255)"},
    {"long cell", [&](bool q) { return XLLINK::excel_data(longest.c_str(), tooLong.c_str(), "x", q); },
     "Cell-name buffer to big (>255)"},
    {"command", [&](bool q) { return XLLINK::excel_command("[SAVE()]", q); }, "Can't connect to Excel"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    RecordingMessageService boxes;
    ScopedMessageService scope(boxes);
    EXPECT_FALSE(c.call(true));
    EXPECT_EQ(boxes.Count(), 0u) << "quiet";
    EXPECT_FALSE(c.call(false));
    if (!c.message)
    {
      EXPECT_EQ(boxes.Count(), 0u);
      continue;
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, c.message);
    EXPECT_EQ(boxes.Last().caption, "Link to Excel");
    EXPECT_EQ(boxes.Last().flags, static_cast<unsigned>(MB_OK | MB_ICONERROR));
  }
}

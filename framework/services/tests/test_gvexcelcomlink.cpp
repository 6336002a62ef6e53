#include "framework/base/documentopener.h"
#include "framework/base/resourcetext.h"
#include "framework/services/gvexcelcomlink.h"
#include "framework/services/xllink.h"
#include "platform/filechooser.h"
#include "platform/messageservice.h"
#include "testsupport/filecontent.h"
#include "testsupport/tempfolder.h"
#include "testsupport/ziparchive.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <thread>
#include <tuple>

#include <sys/stat.h>

#include <cpl_vsi.h>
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
  using GvExcelCOMLinkBase::CloseFile;
  using GvExcelCOMLinkBase::StartApplication;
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
  // GDAL before 3.8 takes these from its settings only; they are taken
  // back at once, so that they never hide the workbook's own.
  CPLSetThreadLocalConfigOption("OGR_XLSX_HEADERS", "DISABLE");
  CPLSetThreadLocalConfigOption("OGR_XLSX_FIELD_TYPES", "STRING");
  std::unique_ptr<GDALDataset> dataset(
    GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, driver, options));
  CPLSetThreadLocalConfigOption("OGR_XLSX_HEADERS", nullptr);
  CPLSetThreadLocalConfigOption("OGR_XLSX_FIELD_TYPES", nullptr);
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

// Runs step on the links' worker, as a host's derived link does, and
// answers its result.
bool OnWorker(TestLink& link, std::function<bool()> step)
{
  std::promise<bool> done;
  link.AddTaskToQueue([&done, step] { done.set_value(step()); });
  return done.get_future().get();
}

// A compound file (the container of encrypted workbooks and of the older
// .xls format) of one FAT sector and one directory sector: the root and the
// named streams.
std::string CompoundFile(const std::vector<std::string>& streams)
{
  std::string file(512 * 3, '\0');
  const auto put16 = [&file](std::size_t at, unsigned value) {
    file[at] = static_cast<char>(value & 0xFF);
    file[at + 1] = static_cast<char>(value >> 8);
  };
  const auto put32 = [&put16](std::size_t at, unsigned value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
  };
  const unsigned char magic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(file.data(), magic, 8);
  put16(0x18, 0x3E);
  put16(0x1A, 3);
  put16(0x1C, 0xFFFE);
  put16(0x1E, 9);
  put16(0x20, 6);
  put32(0x2C, 1);          // FAT sectors
  put32(0x30, 1);          // first directory sector
  put32(0x38, 4096);       // mini stream cut-off
  put32(0x3C, 0xFFFFFFFE); // no mini FAT
  put32(0x44, 0xFFFFFFFE); // no further DIFAT
  put32(0x4C, 0);          // the FAT in sector 0
  for (std::size_t i = 1; i < 109; ++i)
    put32(0x4C + 4 * i, 0xFFFFFFFF);
  // The FAT: itself, the directory's one sector, the rest free.
  put32(512, 0xFFFFFFFD);
  put32(512 + 4, 0xFFFFFFFE);
  for (std::size_t i = 2; i < 128; ++i)
    put32(512 + 4 * i, 0xFFFFFFFF);
  std::vector<std::string> names{"Root Entry"};
  names.insert(names.end(), streams.begin(), streams.end());
  for (std::size_t entry = 0; entry < names.size() && entry < 4; ++entry)
  {
    const std::size_t at = 1024 + 128 * entry;
    for (std::size_t i = 0; i < names[entry].size(); ++i)
      put16(at + 2 * i, static_cast<unsigned char>(names[entry][i]));
    put16(at + 0x40, static_cast<unsigned>(2 * (names[entry].size() + 1)));
    file[at + 0x42] = entry == 0 ? 5 : 2; // root or stream
    put32(at + 0x44, 0xFFFFFFFF);
    put32(at + 0x48, entry + 1 < names.size() ? static_cast<unsigned>(entry + 1) : 0xFFFFFFFF);
    put32(at + 0x4C, entry == 0 && names.size() > 1 ? 1 : 0xFFFFFFFF);
    put32(at + 0x74, 0xFFFFFFFE);
  }
  return file;
}

// One part of a workbook written by WriteWorkbook: a head, a piece repeated
// and a tail, so that a sheet of millions of cells takes neither memory nor
// room on disk.
struct Part
{
  std::string name;
  std::string head;
  std::string repeated = std::string();
  long long times = 0;
  std::string tail = std::string();
};

// A workbook of one sheet (xl/worksheets/sheet1.xml, to be given) and its
// further parts, written through GDAL's zip writer; a part given replaces
// the one of that name.
void WriteWorkbook(const std::string& path, std::vector<Part> parts)
{
  const Part usual[] = {{"[Content_Types].xml",
                         "<Types><Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                         "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
                        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" "
                                            "r:id=\"rId1\"/></sheets></workbook>"},
                        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"a/worksheet\" "
                                                       "Target=\"worksheets/sheet1.xml\"/></Relationships>"}};
  for (const Part& part : usual)
    if (std::none_of(parts.begin(), parts.end(), [&part](const Part& given) { return given.name == part.name; }))
      parts.insert(parts.begin(), part);
  for (const Part& part : parts)
  {
    VSILFILE* file = VSIFOpenL(("/vsizip/" + path + "/" + part.name).c_str(), "wb");
    ASSERT_NE(file, nullptr) << part.name;
    std::string block;
    for (int i = 0; i < 4096; ++i)
      block += part.repeated;
    const auto write = [file](const std::string& bytes) { VSIFWriteL(bytes.data(), 1, bytes.size(), file); };
    write(part.head);
    for (long long written = 0; written < part.times; written += 4096)
      write(part.times - written >= 4096 ? block : block.substr(0, (part.times - written) * part.repeated.size()));
    write(part.tail);
    ASSERT_EQ(VSIFCloseL(file), 0) << part.name;
  }
}

// The peak resident memory since the last ResetPeakResident, in kB: the
// process's lifetime peak would hide the growth of a later step behind an
// earlier test's larger one.
long PeakResidentKilobytes()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  return -1;
}

bool ResetPeakResident()
{
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  return !clear.fail();
}

// The workbook's sheets as (name, cells) for comparison.
std::vector<std::pair<std::string, std::vector<std::tuple<int, int, bool, double, std::string>>>>
Contents(const CWorkbook& workbook)
{
  std::vector<std::pair<std::string, std::vector<std::tuple<int, int, bool, double, std::string>>>> sheets;
  for (int position = 1; position <= workbook.SheetCount(); ++position)
  {
    const CWorkbook::Sheet& sheet = *workbook.GetSheet(position);
    sheets.emplace_back(sheet.name, std::vector<std::tuple<int, int, bool, double, std::string>>{});
    for (const auto& [at, cell] : sheet.cells)
      sheets.back().second.emplace_back(at.first, at.second, cell.isNumber, cell.number, cell.text);
  }
  return sheets;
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
}

TEST(SpreadsheetLink, ASavedWorkbookOpensCellForCell)
{
  TempFolder folder;
  CWorkbook written;
  written.New();
  ASSERT_TRUE(written.NameSheet(1, "Data"));
  ASSERT_TRUE(written.NameSheet(2, "Empty between"));
  ASSERT_TRUE(written.NameSheet(3, "caf\xc3\xa9"));
  using Cell = CWorkbook::Cell;
  ASSERT_TRUE(written.WriteBlock(1, 2, 3,
                                 {{Cell::Text("text"), Cell::Number(1.5), Cell::Number(-3), Cell::Number(1e20)},
                                  {Cell::Number(0.1), Cell::Number(-2.5e-300), Cell::Number(123456789012345),
                                   Cell::Number(0)},
                                  // Texts that only look like numbers stay texts.
                                  {Cell::Text("007"), Cell::Text("+1"), Cell::Text(" 2"), Cell::Text("1."),
                                   Cell::Text("-"), Cell::Text("1,5"), Cell::Text("inf"), Cell::Text("0x10")}}));
  ASSERT_TRUE(written.WriteBlock(1, 200, 300, {{Cell::Text("far")}}));
  // A first row of texts over numbers is a row like any other, not column
  // names; the numbers under it stay as written.
  ASSERT_TRUE(written.WriteBlock(3, 1, 1,
                                 {{Cell::Text("two\nlines"), Cell::Text(" spaced "), Cell::Text("\xe2\x82\xac"),
                                   Cell::Text(std::string(32767, 'x'))},
                                  {Cell::Number(1), Cell::Number(-7), Cell::Number(2.5), Cell::Number(1e20)}}));
  ASSERT_TRUE(written.SaveAs(folder / "book.xlsx"));

  CApplication application;
  CWorkbook opened;
  EXPECT_FALSE(TestLink::OpenFile(application, opened, folder / "book.xlsx", false)) << "the application is not running";
  application.Start();
  ASSERT_TRUE(TestLink::OpenFile(application, opened, folder / "book.xlsx", false));
  EXPECT_TRUE(opened.IsOpen());
  EXPECT_EQ(Contents(opened), Contents(written));
  // A password where the workbook has none is not needed.
  CWorkbook again;
  ASSERT_TRUE(TestLink::OpenFile(application, again, folder / "book.xlsx", false, "secret"));
  EXPECT_EQ(Contents(again), Contents(written));
}

// GDAL's zip paths put the workbook's path between braces and end it at
// the brace that closes the first: a workbook in a folder named with a
// brace of its own was refused as damaged.
TEST(SpreadsheetLink, AWorkbookOpensFromAFolderWhoseNameHoldsABrace)
{
  TempFolder folder;
  CWorkbook saved;
  saved.New();
  ASSERT_TRUE(saved.WriteBlock(1, 1, 1, {{CWorkbook::Cell::Text("braced")}}));
  for (const std::string name : {"a}b", "c{d", "{e}"})
  {
    SCOPED_TRACE(name);
    std::filesystem::create_directory(folder / name);
    const std::string path = folder / (name + "/book.xlsx");
    ASSERT_TRUE(saved.SaveAs(path));
    // Twice: the second open reaches the file as the first did.
    for (int open = 0; open < 2; ++open)
    {
      CWorkbook opened;
      ASSERT_NO_THROW(opened.Open(path, true));
      ASSERT_EQ(opened.SheetCount(), 3);
      EXPECT_EQ(opened.GetSheet(1)->cells.at({1, 1}).text, "braced");
    }
  }
}

TEST(SpreadsheetLink, EmptySheetsAtTheEndOpenToo)
{
  TempFolder folder;
  CWorkbook written;
  written.New();
  ASSERT_TRUE(written.WriteBlock(1, 1, 1, {{CWorkbook::Cell::Text("only here")}}));
  ASSERT_TRUE(written.NameSheet(3, "Last"));
  ASSERT_TRUE(written.SaveAs(folder / "book.xlsx"));
  CWorkbook opened;
  opened.Open(folder / "book.xlsx", false);
  EXPECT_EQ(Contents(opened), Contents(written));
}

TEST(SpreadsheetLink, AHostOpensChangesAndSavesAWorkbookOnTheWorker)
{
  TempFolder folder;
  const std::string path = folder / "host.xlsx";
  {
    GvExcelCOMLink link;
    ASSERT_TRUE(link.NewWorkbook());
    link.WriteTable("Sheet1", {{"name", "value"}, {"a", "1"}}, 1, 1);
    link.WriteColumn("Sheet1", 3, std::vector<double>{2.5}, 2);
    ASSERT_TRUE(Save(link, path));
  }

  TestLink host(false);
  CApplication application;
  CWorkbook workbook;
  ASSERT_TRUE(OnWorker(host, [&] {
    return TestLink::StartApplication(application) && TestLink::OpenFile(application, workbook, path, false) &&
           workbook.WriteBlock(1, 3, 1, {{CWorkbook::Cell::Text("b"), CWorkbook::Cell::Number(2)}}) &&
           workbook.AddSheet() && TestLink::SaveFile(workbook, path) && TestLink::CloseFile(workbook);
  }));
  EXPECT_FALSE(workbook.IsOpen());
  EXPECT_FALSE(OnWorker(host, [&] { return TestLink::SaveFile(workbook, path); })) << "closed";
  EXPECT_FALSE(OnWorker(host, [&] { return TestLink::CloseFile(workbook); })) << "nothing left to close";

  const Workbook saved = ReadWorkbook(path);
  ASSERT_EQ(SheetNames(saved), (std::vector<std::string>{"Sheet2", "Sheet1"}));
  EXPECT_EQ(saved[1].second, (Cells{{{1, 1}, "name"},
                                    {{1, 2}, "value"},
                                    {{2, 1}, "a"},
                                    {{2, 2}, "1"},
                                    {{2, 3}, "2.5"},
                                    {{3, 1}, "b"},
                                    {{3, 2}, "2"}}));
}

TEST(SpreadsheetLink, AWorkbookOpenedReadOnlyIsNotSavedOverItsFile)
{
  TempFolder folder;
  CWorkbook written;
  written.New();
  ASSERT_TRUE(written.WriteBlock(1, 1, 1, {{CWorkbook::Cell::Text("original")}}));
  ASSERT_TRUE(written.SaveAs(folder / "kept.xlsx"));
  const std::string before = ReadFileContent(folder / "kept.xlsx");

  CApplication application;
  application.Start();
  CWorkbook workbook;
  ASSERT_TRUE(TestLink::OpenFile(application, workbook, folder / "kept.xlsx", true));
  ASSERT_TRUE(workbook.WriteBlock(1, 1, 1, {{CWorkbook::Cell::Text("changed")}}));
  EXPECT_FALSE(TestLink::SaveFile(workbook, folder / "kept.xlsx"));
  EXPECT_EQ(errno, EACCES);
  EXPECT_FALSE(TestLink::SaveFile(workbook, folder / "./kept.xlsx")) << "by another name of the same file";
  EXPECT_EQ(ReadFileContent(folder / "kept.xlsx"), before);
  EXPECT_TRUE(TestLink::SaveFile(workbook, folder / "copy.xlsx"));
  EXPECT_EQ(ReadWorkbook(folder / "copy.xlsx")[0].second, (Cells{{{1, 1}, "changed"}}));

  // Opened for writing, the same file is saved.
  ASSERT_TRUE(TestLink::OpenFile(application, workbook, folder / "kept.xlsx", false));
  EXPECT_TRUE(TestLink::SaveFile(workbook, folder / "kept.xlsx"));
}

TEST(SpreadsheetLink, AFileThatIsNoReadableWorkbookIsRefusedWithItsReason)
{
  TempFolder folder;
  const auto write = [&folder](const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return folder / name;
  };
  // A workbook the reader cannot take whole: more than 10000 empty rows.
  CWorkbook gap;
  gap.New();
  ASSERT_TRUE(gap.WriteBlock(1, 1, 1, {{CWorkbook::Cell::Text("top")}}));
  ASSERT_TRUE(gap.WriteBlock(1, 20000, 1, {{CWorkbook::Cell::Text("bottom")}}));
  ASSERT_TRUE(gap.SaveAs(folder / "gap.xlsx"));
  std::filesystem::create_directory(folder / "folder.xlsx");
  ASSERT_EQ(::mkfifo((folder / "pipe.xlsx").c_str(), 0600), 0);
  // Small files that unpack to more than the reader may hold, each a
  // workbook it would read whole: one row of twelve million cells (a file
  // of some 50 kB); 6000 rows of 2000 cells; rows as wide as a first row of
  // 2000 columns; a sheet of 6000000 cells listed twice (once from the
  // package's root); a shared text of 30000 characters in each of 10000
  // cells; and a sheet with a document type, whose entities could grow its
  // texts.
  // (Rows that all say they are row 1 follow each other.)
  const std::string sheet = "xl/worksheets/sheet1.xml";
  const auto row = [](const std::string& cell, int cells) {
    std::string text = "<row r=\"1\">";
    for (int i = 0; i < cells; ++i)
      text += cell;
    return text + "</row>";
  };
  const std::string sheetData = "<worksheet><sheetData>";
  const std::string sheetEnd = "</sheetData></worksheet>";
  WriteWorkbook(folder / "longrow.xlsx", {{sheet, sheetData + "<row r=\"1\">", "<c/>", 12000000, "</row>" + sheetEnd}});
  WriteWorkbook(folder / "rows.xlsx", {{sheet, sheetData, row("<c/>", 2000), 6000, sheetEnd}});
  WriteWorkbook(folder / "wide.xlsx", {{sheet, sheetData + "<row r=\"1\"><c r=\"BXX1\"><v>1</v></c></row>",
                                        row("<c><v>1</v></c>", 1), 6000, sheetEnd}});
  WriteWorkbook(folder / "sharedtext.xlsx", {{"xl/sharedStrings.xml", "<sst><si><t>", "x", 30000, "</t></si></sst>"},
                                             {sheet, sheetData, row("<c t=\"s\"><v>0</v></c>", 100), 100, sheetEnd}});
  WriteWorkbook(folder / "twice.xlsx",
                {{"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"One\" r:id=\"rId1\"/>"
                                     "<sheet name=\"Two\" r:id=\"rId2\"/></sheets></workbook>"},
                 {"xl/_rels/workbook.xml.rels",
                  "<Relationships><Relationship Id=\"rId1\" Type=\"a/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                  "<Relationship Id=\"rId2\" Type=\"a/worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/>"
                  "</Relationships>"},
                 {sheet, sheetData, row("<c/>", 2000), 3000, sheetEnd}});
  WriteWorkbook(folder / "doctype.xlsx",
                {{sheet, "<!DOCTYPE x [<!ENTITY a \"aaaaaaaa\">]>" + sheetData +
                           "<row r=\"1\"><c t=\"inlineStr\"><is><t>&a;&a;</t></is></c></row>" + sheetEnd}});
  struct Case
  {
    std::string path;
    std::string message;
    int error;
  };
  const std::vector<Case> cases = {
    {write("secret.xlsx", CompoundFile({"EncryptionInfo", "EncryptedPackage"})),
     "' is protected by a password. Workbooks protected by a password cannot be opened here.", EACCES},
    {write("old.xls", CompoundFile({"Workbook"})),
     "' is in the older Excel format (.xls). Only .xlsx workbooks can be opened here.", EINVAL},
    {write("text.xlsx", "name;value\n"), "' is not an Excel workbook (.xlsx).", EINVAL},
    {write("other.zip", std::string("PK\3\4", 4) + std::string(100, '\0')),
     "' cannot be opened as an Excel workbook (.xlsx): its zip directory is damaged: it has no end record.", EINVAL},
    {folder / "gap.xlsx",
     "' cannot be read whole: its part 'xl/worksheets/sheet1.xml' leaves 19998 rows empty before row 20000, more than "
     "the 10000 empty rows in a row the spreadsheet reader reads.",
     EFBIG},
    {folder / "missing.xlsx", "No such file or directory", ENOENT},
    {folder / "folder.xlsx", "Is a directory", EISDIR},
    {folder / "pipe.xlsx", "Invalid argument", EINVAL},
    {folder / "longrow.xlsx", "' cannot be read whole: it has cells outside the limits of a sheet.", EFBIG},
    {folder / "rows.xlsx",
     "' cannot be read whole: its sheets span more than 10000000 cells (rows times the widest row), more than this "
     "program reads.",
     EFBIG},
    {folder / "wide.xlsx", "' cannot be read whole: its sheets span more than 10000000 cells", EFBIG},
    {folder / "twice.xlsx", "' cannot be read whole: its sheets span more than 10000000 cells", EFBIG},
    {folder / "sharedtext.xlsx", "' cannot be read whole: it holds more than 256 MB of text", EFBIG},
    {folder / "doctype.xlsx",
     "' cannot be read whole: its part 'xl/worksheets/sheet1.xml' declares a document type, which no workbook does.",
     EFBIG},
  };
  ASSERT_TRUE(ResetPeakResident());
  const long peakBefore = PeakResidentKilobytes();
  ASSERT_GT(peakBefore, 0);
  CApplication application;
  application.Start();
  CWorkbook workbook;
  workbook.New();
  ASSERT_TRUE(workbook.WriteBlock(1, 1, 1, {{CWorkbook::Cell::Text("kept")}}));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    RecordingMessageService boxes;
    ScopedMessageService scope(boxes);
    EXPECT_FALSE(TestLink::OpenFile(application, workbook, c.path, false, "password"));
    EXPECT_EQ(errno, c.error);
    const std::vector<RecordingMessageService::Box> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(c.path), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find(c.message), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
    // What the workbook held is not lost.
    ASSERT_EQ(workbook.SheetCount(), 3);
    EXPECT_EQ(workbook.GetSheet(1)->cells.at({1, 1}).text, "kept");
  }
  // The large ones were refused before anything grew with them: the reader
  // would have held gigabytes.
  EXPECT_LT(PeakResidentKilobytes() - peakBefore, 200 * 1024);
}

// Workbooks whose zip directory holds more than any workbook's, as the zip
// reader of the spreadsheet reader would walk it for seconds to minutes,
// are refused from their own records with the reason, and one that is
// damaged as damaged; workbooks whose directory only looks unusual (zip64
// records, extra fields and comments as zip tools write them) open. What
// the check lets through the reader opens: a part name of up to the
// check's 1,024 bytes wherever the part lies (the reader looked for the
// first part's name in the file's first 1,024 bytes and took a workbook
// without it for damaged); what the reader cannot open the check refuses,
// naming the part (two entries at one local header, a packing method other
// than storing and deflating); and what the reader still meets itself is
// told in the program's words, never in GDAL's.
TEST(SpreadsheetLink, AWorkbooksZipDirectoryIsCheckedBeforeItIsReadAndWhatPassesOpens)
{
  using testsupport::ExtraField;
  using testsupport::ZipArchive;
  using testsupport::ZipPart;
  // The workbook's parts after `dummies` small ones, each entry with the
  // extra field given.
  const auto parts = [](int dummies, const std::string& extra) {
    std::vector<ZipPart> all;
    for (int i = 0; i < dummies; ++i)
      all.push_back({"docProps/x" + std::to_string(i) + ".xml", "<x/>"});
    for (const ZipPart& part : testsupport::OneSheetWorkbookParts())
      all.push_back(part);
    for (ZipPart& part : all)
      part.extra = extra;
    return all;
  };
  // The workbook's parts after a first one of that many bytes of name.
  const auto afterName = [&parts](std::size_t bytes) {
    std::vector<ZipPart> all = parts(1, "");
    all[0].name = "docProps/" + std::string(bytes - 9, 'n');
    return ZipArchive(all);
  };
  // The workbook with a sheet of its first row and a row after it.
  const auto withRowAfter = [&parts](const std::string& row) {
    std::vector<ZipPart> all = parts(0, "");
    all.back().data = "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>hello</t></is></c><c><v>42</v>"
                      "</c></row>" +
                      row + "</sheetData></worksheet>";
    return ZipArchive(all);
  };
  std::string pastTheDirectory = ZipArchive(parts(0, ""));
  const std::size_t directory = pastTheDirectory.rfind(std::string("PK\1\2", 4));
  pastTheDirectory[directory + 30] = pastTheDirectory[directory + 31] = '\xFF';
  std::vector<ZipPart> deflate64 = parts(0, "");
  deflate64.back().method = 9;
  const std::string sheet = "'xl/worksheets/sheet1.xml'";
  TempFolder folder;
  struct Case
  {
    std::string name;
    std::string bytes;
    std::string message; // the path in place of %s; empty: opens
    int error;
  };
  const std::vector<Case> cases = {
    {"extra.xlsx", ZipArchive(parts(100, std::string(65535, '\0'))),
     "The workbook '%s' cannot be read whole: its zip directory gives part 'docProps/x0.xml' an extra field of 65535 "
     "bytes, more than the 1024 a workbook's part has.",
     EFBIG},
    {"parts.xlsx", ZipArchive(parts(20000, "")),
     "The workbook '%s' cannot be read whole: its zip directory lists 20005 parts, more than the 20000 a workbook has.",
     EFBIG},
    {"damaged.xlsx", pastTheDirectory,
     "The file '%s' cannot be opened as an Excel workbook (.xlsx): its zip directory is damaged: part 5 of it runs "
     "past its end.",
     EINVAL},
    {"zip64.xlsx", ZipArchive(parts(0, ""), testsupport::ZipLayout{true, "a comment"}), "", 0},
    {"tools.xlsx",
     ZipArchive(parts(3, ExtraField(0x5455, std::string(5, '\1')) + ExtraField(0x7875, std::string(11, '\2')))), "", 0},
    {"name-513.xlsx", afterName(513), "", 0},
    {"name-1000.xlsx", afterName(1000), "", 0},
    {"name-1024.xlsx", afterName(1024), "", 0},
    {"name-1025.xlsx", afterName(1025),
     "The workbook '%s' cannot be read whole: its zip directory gives part 1 a name of 1025 bytes, more than the 1024 "
     "a workbook's part has.",
     EFBIG},
    // The sheet's entry at the local header of the list of content types:
    // the reader failed with "cpl_unzOpenCurrentFile() failed".
    {"one-header.xlsx",
     testsupport::WithEntryAt(ZipArchive(parts(0, "")), "xl/worksheets/sheet1.xml", "[Content_Types].xml"),
     "The file '%s' cannot be opened as an Excel workbook (.xlsx): its zip directory is damaged: parts "
     "'[Content_Types].xml' and " +
       sheet + " take the same bytes of the file.",
     EINVAL},
    {"deflate64.xlsx", ZipArchive(deflate64),
     "The file '%s' cannot be opened as an Excel workbook (.xlsx): its part " + sheet +
       " is packed by method 9, which this program cannot unpack.",
     EINVAL},
    {"gap-10000.xlsx", withRowAfter("<row r=\"10002\"><c><v>2</v></c></row>"), "", 0},
    {"gap-10001.xlsx", withRowAfter("<row r=\"10003\"><c><v>2</v></c></row>"),
     "The workbook '%s' cannot be read whole: its part " + sheet +
       " leaves 10001 rows empty before row 10003, more than the 10000 empty rows in a row the spreadsheet reader "
       "reads.",
     EFBIG},
    // GDAL said "XML parsing of /vsizip/{...}/xl/worksheets/sheet1.xml file
    // failed : not well-formed (invalid token) at line 1, column ...".
    {"not-xml.xlsx", withRowAfter("<<"),
     "The workbook '%s' cannot be read whole: a part of it is damaged or in a form this program does not read.",
     EINVAL},
  };
  CApplication application;
  application.Start();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::string path = folder.Write(c.name, c.bytes);
    CWorkbook workbook;
    workbook.New();
    RecordingMessageService boxes;
    ScopedMessageService scope(boxes);
    const bool opened = TestLink::OpenFile(application, workbook, path, true);
    if (c.message.empty())
    {
      ASSERT_TRUE(opened) << (boxes.Boxes().empty() ? "" : boxes.Boxes()[0].text);
      ASSERT_EQ(workbook.SheetCount(), 1);
      EXPECT_EQ(workbook.GetSheet(1)->cells.at({1, 1}).text, "hello");
      EXPECT_EQ(workbook.GetSheet(1)->cells.at({1, 2}).number, 42);
      continue;
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(errno, c.error);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    std::string message = c.message;
    EXPECT_EQ(boxes.Boxes()[0].text, message.replace(message.find("%s"), 2, path));
    EXPECT_EQ(workbook.SheetCount(), 3);
  }

  // In the user's language.
  const int language = UserInterfaceLanguageIndex();
  SetUserInterfaceLanguageIndex(1);
  CWorkbook workbook;
  RecordingMessageService boxes;
  ScopedMessageService scope(boxes);
  const std::string path = folder / "one-header.xlsx";
  EXPECT_FALSE(TestLink::OpenFile(application, workbook, path, true));
  SetUserInterfaceLanguageIndex(language);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Het bestand '" + path +
                                     "' kan niet als Excel-werkmap (.xlsx) worden geopend: de zip-inhoudsopgave ervan "
                                     "is beschadigd: de delen '[Content_Types].xml' en " +
                                     sheet + " nemen dezelfde bytes van het bestand in.");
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

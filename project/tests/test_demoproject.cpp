// Opening and saving a water-model project, on the demo project of
// examples/demo (made from real data by examples/makedemo.py; the tests read
// its untouched reference in examples/.cache/demo).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "algorithms/quaskoparameter.h"
#include "algorithms/studyarea.h"
#include "demoproject.h"
#include "testsupport/filecontent.h"
#include "modelcore/grid.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridarithmetic.h"
#include "platform/exception.h"
#include "platform/messageservice.h"
#include "platform/odbc.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/quaskodoc.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/version.h"
#include "recordingmainframe.h"
#include "savegenerations.h"

namespace
{

// Replaces the value of one key of a settings file; an empty value removes
// the key's line.
void SetKey(const std::string& settings, const std::string& key, const std::string& value)
{
  // The file is read in full before the ofstream below opens it, because opening truncates it.
  const std::string text = ReadFileContent(settings);
  // The group holds the start of the file or the line break before the key, so "Rows" does not
  // match inside a longer key that ends in it. The key's line must itself end in a line break. A
  // key that the file lacks leaves the text as it was, without an error, and the key is read as
  // regex text.
  const std::regex line("(^|\n)" + key + "=[^\n]*\n");
  // "$1" puts back the line break that the match took. This is a regex format string, so a "$" in
  // the value would be read as a reference. A line break in the value starts a further line:
  // CellSize with "500\nRunoffPits=x" gives two keys.
  const std::string replacement = value.empty() ? "$1" : "$1" + key + "=" + value + "\n";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // a test opens it next.
  std::ofstream(settings, std::ios::binary) << std::regex_replace(text, line, replacement);
}

// How this process holds the file open, through all its descriptors of it.
enum class HeldOpen
{
  // No descriptor of this process leads to the file.
  Not,
  // At least one descriptor leads to the file and none of them can write it.
  ForReadingOnly,
  // One descriptor with write access is enough, whatever the others are.
  ForWriting,
};

// Goes through the process's own descriptors in /proc, which Linux provides as links to the open
// files. A reading descriptor is noted and the search goes on, since a later one may write; the
// first writing one settles the answer.
HeldOpen HowHeldOpen(const std::string& path)
{
  // The links under /proc/self/fd give absolute, resolved paths, so the path asked for must be
  // resolved the same way to compare equal. canonical throws if the file does not exist.
  const std::filesystem::path file = std::filesystem::canonical(path);
  HeldOpen held = HeldOpen::Not;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
  {
    // With an error_code, a descriptor that has gone by the time its link is read yields an empty
    // path instead of an exception. The empty path differs from the file and the entry is skipped.
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) != file)
      continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    // Reads word by word, so the values of other fields pass through here as keys too and are
    // skipped in the same way.
    for (std::string key; info >> key;)
    {
      if (key != "flags:")
        continue;
      std::string flags;
      info >> flags;
      // The flags are written in octal. The access mode is a small number within them, not one bit
      // per right, and O_RDONLY is 0, so it has to be masked out and compared. For example,
      // 0100002 masked gives 2, which is O_RDWR, while 0100000 gives 0, read only.
      if ((std::stoi(flags, nullptr, 8) & O_ACCMODE) != O_RDONLY)
        return HeldOpen::ForWriting;
      held = HeldOpen::ForReadingOnly;
      break;
    }
  }
  return held;
}

// Gives each test its own copy of the demo project, so a test may damage the settings file or the
// database without touching another test. Message boxes and main frame calls are recorded instead
// of shown, which lets the tests check both.
class DemoProject : public ::testing::Test
{
protected:
  // A fatal failure here makes googletest skip the test body, so the tests can rely on m_Settings
  // naming a file.
  void SetUp() override
  {
    m_Settings = CopyDemoProject(m_Folder);
    ASSERT_FALSE(m_Settings.empty());
  }

  // Every document made here reports to the one m_Frame, so its recorded calls add up over several
  // documents until a test clears them.
  std::unique_ptr<QuaskoDoc> NewDocument()
  {
    auto doc = std::make_unique<QuaskoDoc>();
    doc->SetMainFrame(&m_Frame);
    return doc;
  }

  // Runs a SQL statement on the project database beside the document's
  // own connection.
  void Sql(const std::string& statement)
  {
    // A connection of its own, local to this call, makes the change reach the document through the
    // database file alone, as a change by another program would.
    odbc::Connection connection;
    connection.Open("Driver={SQLite3};Database=" + odbc::SqliteFileUri(m_Folder / "demo/demo.db"));
    connection.Execute(statement);
  }

  // Relies on the order of the demo data: the first child of the root sector is a sector, and that
  // one's first child a diffuse source. The casts are unchecked, so other data would need another
  // path here. The pointer leads into the document and must not be used after the document is
  // destroyed.
  QuaskoDiffuseSource* DomesticWasteWater(QuaskoDoc& doc)
  {
    auto* households = static_cast<QuaskoSector*>(doc.GetRootSector().GetChildren().at(0));
    return static_cast<QuaskoDiffuseSource*>(households->GetChildren().at(0));
  }

  // Declared first and so destroyed last, after the members below.
  TempFolder m_Folder;
  std::string m_Settings;
  RecordingMainFrame m_Frame;
  ArdentaLib::RecordingMessageService m_Messages;
  // Refers to m_Messages and so must be declared after it. Being last, it is destroyed first,
  // while the service it refers to still exists.
  ArdentaLib::ScopedMessageService m_Scope{m_Messages};
};

} // namespace

// Checks one successful open from end to end: the calls to the main frame, the chosen version, the
// computed grids, the sewer networks and the plant values.
TEST_F(DemoProject, OpensWithItsVersionModelInputsAndPlants)
{
  auto doc = NewDocument();
  ASSERT_TRUE(doc->OnOpenDocument(m_Settings)) << m_Messages.Last().text;
  // The streamed text is evaluated only if the check fails, so Last() is not asked for a message
  // when there is none.
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  // Compares the whole list, so order and repeats count: the wait cursor has ended before the
  // first combo box is filled.
  EXPECT_EQ(m_Frame.calls,
            (std::vector<std::string>{"BeginWaitCursor", "EndWaitCursor", "FillRegionMapCombo", "FillUnitCombo",
                                      "FillOutputMapCombo", "FillLevelCombo", "FillVersionCombo"}));
  ASSERT_TRUE(doc->GetCurrentVersion());
  EXPECT_EQ(doc->GetCurrentVersion()->GetName(), "Inventory 2021");
  // Compares pointers: the combo box must be given the document's own version object, not just one
  // of the same name.
  EXPECT_EQ(m_Frame.comboVersion, doc->GetCurrentVersion());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), m_Settings);
  EXPECT_EQ(StudyArea.rows, 168);
  EXPECT_EQ(StudyArea.columns, 120);

  // The explanatory variables compute from the data.
  std::map<std::string, double> sums;
  for (const auto& entry : doc->GetVariables().GetVariables())
  {
    QuaskoEEVariable* variable = entry.second.get();
    // Must stop the test, because the sum below dereferences the grid.
    ASSERT_TRUE(variable->GetGrid()) << variable->GetName();
    sums[variable->GetName()] = quasko::SumGrid(*variable->GetGrid());
  }
  // operator[] gives 0 for a name that no variable has, so a missing variable fails these three
  // checks as well.
  EXPECT_NEAR(sums["Inhabitants"], 602005, 1) << "the population of the twelve cantons";
  EXPECT_NEAR(sums["Land area"], 2561, 0.01) << "their area in km2";
  EXPECT_GT(sums["Land elevation"], 0);

  const quasko::ModelInput<int, float>& record = doc->GetModelInput();
  // Both networks are dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(record.wasteNetwork && record.rainNetwork);
  EXPECT_EQ(record.wasteNetwork->Size(), 17u);
  EXPECT_EQ(record.wasteNetwork->PlantCount(), 4);
  EXPECT_EQ(record.rainNetwork->OutfallCount(), 2);
  // The pointers have different types. The cast to const void* lets one list hold them, and only
  // their presence is checked.
  for (const void* grid :
       {(const void*)record.wasteMask, (const void*)record.wasteConnectedFraction, (const void*)record.rainMask,
        (const void*)record.rainConnectedFraction, (const void*)record.runoffCoefficients,
        (const void*)record.riverLinks, (const void*)record.gullyHoles})
    EXPECT_TRUE(grid);
  EXPECT_EQ(record.riverIdCells->size(), 12u) << "one river per canton";
  EXPECT_FLOAT_EQ(record.sewerSystemLoss, 0.04f);
  EXPECT_FLOAT_EQ(record.privateDrainLoss, 0.0f);
  EXPECT_FLOAT_EQ(record.overflowFraction, 0.02f);

  // Plant 4 takes its nitrogen values from its row, its copper values from
  // the defaults; its nitrogen influent is given in tonnes.
  QuaskoWWTPContainer& plants = doc->GetWwtps();
  // The map leads from a network node to its plant, 204 to plant 4 for instance, which is why that
  // plant is looked up by node 204 below.
  EXPECT_EQ(plants.nodes, (std::map<long, long>{{201, 1}, {202, 2}, {203, 3}, {204, 4}}));
  QuaskoSubstance* nitrogen = doc->GetSubstances().FindSubstanceBySymbol("Ntot");
  QuaskoSubstance* copper = doc->GetSubstances().FindSubstanceBySymbol("Cu");
  // The same structure is filled twice. The efficiency going from 0.72 to 0.80 shows that the
  // second call wrote it, while the untreated share is 0.06 both times.
  QuaskoWWTPSubstanceValues values;
  ASSERT_TRUE(plants.FindByNodeId(204)->FindSubstanceValues(nitrogen->GetId(), values));
  EXPECT_DOUBLE_EQ(values.efficiency, 0.72);
  EXPECT_DOUBLE_EQ(values.untreated, 0.06);
  EXPECT_DOUBLE_EQ(values.influent, 500.0);
  ASSERT_TRUE(plants.FindByNodeId(204)->FindSubstanceValues(copper->GetId(), values));
  EXPECT_DOUBLE_EQ(values.efficiency, 0.80);
  EXPECT_DOUBLE_EQ(values.untreated, 0.06);

  // Must run before IsInUse is asked, so that the marks reflect the loaded project.
  doc->MarkUsedSubstances();
  for (const char* symbol : {"Ntot", "Ptot", "Cu", "Zn"})
    EXPECT_TRUE(doc->GetSubstances().FindSubstanceBySymbol(symbol)->IsInUse()) << symbol;
}

TEST_F(DemoProject, SavingCommitsEditsAndTheNextOpenSeesThem)
{
  // A settings file naming no version opens the last one, whose name the
  // save then writes.
  SetKey(m_Settings, "CurrentVersion", "No such version");
  // With no version of that name in the database, the open falls back to the last version instead
  // of failing.
  auto doc = NewDocument();
  ASSERT_TRUE(doc->OnOpenDocument(m_Settings)) << m_Messages.Last().text;
  EXPECT_EQ(doc->GetCurrentVersion()->GetName(), "Scenario plant upgrade");
  QuaskoWWTPSubstanceValues values;
  const int phosphorus = doc->GetSubstances().FindSubstanceBySymbol("Ptot")->GetId();
  ASSERT_TRUE(doc->GetWwtps().plants.at(1)->FindSubstanceValues(phosphorus, values));
  EXPECT_DOUBLE_EQ(values.efficiency, 0.95) << "the scenario's own plant table";

  // A form view holding a half-typed name hands it over when asked.
  QuaskoDiffuseSource* source = DomesticWasteWater(*doc);
  // The name changes inside this handler alone, so finding it after the next open proves that the
  // save fired the signal before it stored the sources. The handler keeps a plain pointer into the
  // document.
  doc->SignalCommitEdits().connect([source] {
    source->SetName("Sewage of households");
    source->SetModified(true);
  });
  // Set by hand, because the handler's own change comes only during the save. Without it the check
  // for an unmodified document below would prove nothing.
  doc->SetModifiedFlag(true);
  ASSERT_TRUE(doc->OnSaveDocument(m_Settings));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  // With the document gone, what the next open finds can come only from the files.
  doc.reset();

  const std::string saved = ReadFileContent(m_Settings);
  EXPECT_NE(saved.find("CurrentVersion=Scenario plant upgrade\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("MinorVersion=3\n"), std::string::npos);

  auto again = NewDocument();
  ASSERT_TRUE(again->OnOpenDocument(m_Settings)) << m_Messages.Last().text;
  EXPECT_EQ(DomesticWasteWater(*again)->GetName(), "Sewage of households");
  EXPECT_EQ(again->GetModelInput().wasteNetwork->Size(), 17u);
}

// Fails a save in two ways, first at the settings file and then at a database row. In both cases
// the document must stay modified.
TEST_F(DemoProject, AFailedSaveKeepsTheDocumentModified)
{
  // The blocking row further down is written for version 2, so the document has to be open on that
  // version for the two to collide.
  SetKey(m_Settings, "CurrentVersion", "Scenario plant upgrade");
  auto doc = NewDocument();
  ASSERT_TRUE(doc->OnOpenDocument(m_Settings));

  // The settings file cannot be written where a folder stands.
  doc->SetModifiedFlag(true);
  const std::string folder = m_Folder / "a folder";
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(doc->OnSaveDocument(folder));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_GE(m_Messages.Count(), 1u);

  // A row of the scenario that blocks the source's new row.
  m_Messages.Clear();
  QuaskoDiffuseSource* source = DomesticWasteWater(*doc);
  source->SetName("Renamed");
  source->SetModified(true);
  // The raw string ends just after the opening bracket of VALUES. For a source with ID 5 the
  // statement ends in VALUES (5, 2, 'blocker').
  Sql(R"(INSERT INTO "SOURCE" ("ID", "VERSION", "NAME") VALUES ()" + std::to_string(source->GetId()) +
      ", 2, 'blocker')");
  EXPECT_FALSE(doc->OnSaveDocument(m_Settings));
  EXPECT_TRUE(doc->IsModified()) << "closing must still ask to save";
  EXPECT_GE(m_Messages.Count(), 1u);
}

// Saves once against a locked database and once after the lock is gone, without editing again in
// between. The second save can succeed only with the edits that the first one left in memory.
TEST_F(DemoProject, ASaveWhileAnotherProgramWritesTheDatabaseFailsWithAMessageInsteadOfWaiting)
{
  auto doc = NewDocument();
  ASSERT_TRUE(doc->OnOpenDocument(m_Settings));
  QuaskoDiffuseSource* source = DomesticWasteWater(*doc);
  source->SetName("Renamed");
  source->SetModified(true);
  doc->SetModifiedFlag(true);
  {
    // Another program (a table browser with unsaved edits) holds the
    // database's write lock for as long as it likes.
    odbc::Connection other;
    // The connection has to stay open across the save, since the lock ends with its transaction.
    other.Open("Driver={SQLite3};Database=" + odbc::SqliteFileUri(m_Folder / "demo/demo.db"));
    other.Execute("BEGIN EXCLUSIVE");
    // Not a speed target: the driver's own wait was minutes, with the
    // program's window frozen.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(doc->OnSaveDocument(m_Settings));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_TRUE(doc->IsModified());
    // Exactly one message: a lock met by several tables must not bring up a box for each.
    ASSERT_EQ(m_Messages.Count(), 1u);
    EXPECT_NE(m_Messages.Last().text.find("in use by another program"), std::string::npos) << m_Messages.Last().text;
    // Frees the lock; otherwise the save below would fail in the same way.
    other.Execute("ROLLBACK");
  }
  m_Messages.Clear();
  EXPECT_TRUE(doc->OnSaveDocument(m_Settings)) << "the edits were kept: " << m_Messages.Last().text;
  doc.reset();
  auto again = NewDocument();
  ASSERT_TRUE(again->OnOpenDocument(m_Settings));
  EXPECT_EQ(DomesticWasteWater(*again)->GetName(), "Renamed");
}

// Damages one key at a time and compares the complete message text, so a change of wording in the
// program has to be made here too.
TEST_F(DemoProject, AFailedOpenShowsOneMessage)
{
  // The %d is a mark for the regex replacements below, not a printf format. The 3 further on is
  // the current layout and stays fixed. A file without the key is reported as version 0.
  const std::string noConversion = "No conversion available for this file.\nFile '" + m_Settings +
                                   "' has version:\n\n\tMajorVersion=Quasko\n\tMinorVersion=%d\n"
                                   "Current file version is:\n\n\tMajorVersion=Quasko\n\tMinorVersion=3\n\n";
  struct Case
  {
    const char* name;
    std::string key;
    std::string value;
    std::string message;
  } cases[] = {
    {"minor version 4", "MinorVersion", "4", std::regex_replace(noConversion, std::regex("%d"), "4")},
    {"no minor version", "MinorVersion", "", std::regex_replace(noConversion, std::regex("%d"), "0")},
    {"no rows", "Rows", "", "Incomplete, outdated or damaged settings file. No value for key 'Rows'.\n"},
    {"rows not a number", "Rows", "many",
     "Incomplete or damaged settings file.\nThe value 'many' of key 'Rows' is not an integer."},
  };
  // Written back before each case, so that the damage of one case does not carry over into the
  // next.
  const std::string original = ReadFileContent(m_Settings);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::ofstream(m_Settings, std::ios::binary) << original;
    SetKey(m_Settings, c.key, c.value);
    m_Messages.Clear();
    // The frame is shared by the documents of all cases, so the calls of the case before must go
    // first.
    m_Frame.calls.clear();
    auto doc = NewDocument();
    EXPECT_FALSE(doc->OnOpenDocument(m_Settings));
    ASSERT_EQ(m_Messages.Count(), 1u);
    EXPECT_EQ(m_Messages.Last().text, c.message);
    // None of the Fill calls may appear, as they belong to an open that got as far as the data.
    EXPECT_EQ(m_Frame.calls, (std::vector<std::string>{"BeginWaitCursor", "EndWaitCursor"}))
      << "the wait cursor ends, the database is not opened";
  }

  m_Messages.Clear();
  const std::string missing = m_Folder / "missing.ini";
  EXPECT_FALSE(NewDocument()->OnOpenDocument(missing));
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_EQ(m_Messages.Last().text, "Cannot open the file " + missing);
}

TEST_F(DemoProject, ADatabaseWithoutVersionsCannotBeOpened)
{
  // The table is emptied, not dropped, so the query still works and it is the empty result that
  // the open has to notice.
  Sql(R"(DELETE FROM "VERSION")");
  auto doc = NewDocument();
  EXPECT_FALSE(doc->OnOpenDocument(m_Settings));
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_EQ(m_Messages.Last().text, "Failed to load version: the database holds no data version");
}

namespace
{

// A document whose model inputs fail in a chosen way.
class ThrowingDoc : public QuaskoDoc
{
public:
  // Must be set before OnOpenDocument; calling an empty std::function throws
  // std::bad_function_call, which would be shown in place of the intended case.
  std::function<bool()> load;
  // Replaces the loading of the model inputs, so the stages of the open before it run on the real
  // demo project.
  bool LoadModelInput() override { return load(); }
};

} // namespace

// The load function of each case returns false or throws something of another type. Each has to
// end in a failed open with one message, and none may leave OnOpenDocument as an exception.
TEST_F(DemoProject, WhatTheSecondStageThrowsIsShownAndFailsTheOpen)
{
  struct Case
  {
    const char* name;
    // The lambdas that only throw need the written "-> bool": their deduced type would be void,
    // which does not convert to this function type. The last case throws a plain int, which
    // carries no text, so its message is built from errno: 13, given again in hexadecimal as d.
    std::function<bool()> load;
    std::string message;
  } cases[] = {
    {"false", [] { return false; }, "Failed to initialize model"},
    {"our exception", []() -> bool { throw ArdentaLib::FormatException("a text", "a.qsk"); }, "a text"},
    {"model core", []() -> bool { throw quasko::NullPointerException(); },
     "Unexpected exception while opening/reading file.\nquasko::NullPointerException : Some necessary input data is "
     "missing"},
    {"database error", []() -> bool { throw odbc::DatabaseException("the driver's text", "HY000"); },
     "the driver's text"},
    {"standard exception", []() -> bool { throw std::out_of_range("no such cell"); },
     "Unexpected exception while opening/reading file.\nstd::out_of_range : no such cell"},
    {"bad cast", []() -> bool { throw std::bad_cast(); },
     "Unexpected exception while opening/reading file.\nstd::bad_cast : std::bad_cast"},
    {"anything",
     []() -> bool {
       errno = 13;
       throw 42;
     },
     "Unexpected exception while opening/reading file.\nError 13 (d).\n"},
  };
  for (Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Messages.Clear();
    // Made directly and not by NewDocument, so this document is given no main frame and the failed
    // open has to do without one.
    ThrowingDoc doc;
    doc.load = c.load;
    EXPECT_FALSE(doc.OnOpenDocument(m_Settings));
    ASSERT_EQ(m_Messages.Count(), 1u);
    EXPECT_EQ(m_Messages.Last().text, c.message);
  }
}

// Limits the database to its present size so that the store fails midway, then lifts the limit and
// saves again. The edits stay in memory in between, so the second save must write them all.
TEST_F(DemoProject, AFullDiskDuringAStoreWritesNothingSaysSoOnceAndTheNextSaveIsWhole)
{
  auto doc = NewDocument();
  ASSERT_TRUE(doc->OnOpenDocument(m_Settings));
  // The returned number of changed records is kept for the last check. More than 100 are asked
  // for, so that the store has enough to write to run out of space.
  const int changed = StampGeneration(*doc, 7, 100);
  ASSERT_GT(changed, 100);
  const std::string settingsBefore = ReadFileContent(m_Settings);
  // The database may not grow: the disk fills in the middle of the store,
  // and SQLite rolls the transaction back by itself.
  odbc::Statement pages(doc->GetDatabase());
  pages.Execute("PRAGMA page_count", {}, {odbc::SqlType::Integer});
  ASSERT_TRUE(pages.Fetch());
  const int pageCount = pages.Column(0).AsInt();
  // An open cursor would keep a read running on the very connection that is about to change its
  // settings and store.
  pages.CloseCursor();
  // The limit is the present page count: with 50 pages, the store fails as soon as it needs a
  // 51st. It applies to this connection and is not kept in the file, so the document opened for
  // rereading below is not bound by it.
  doc->GetDatabase().Execute("PRAGMA max_page_count = " + std::to_string(pageCount));
  doc->GetDatabase().Execute("PRAGMA cache_size = 1"); // spill changed pages to the file early

  m_Messages.Clear();
  EXPECT_FALSE(doc->OnSaveDocument(m_Settings));
  ASSERT_EQ(m_Messages.Count(), 1u) << "one message for the failed save";
  EXPECT_NE(m_Messages.Last().text.find("full"), std::string::npos) << m_Messages.Last().text;
  EXPECT_NE(m_Messages.Last().text.find("demo.db"), std::string::npos) << m_Messages.Last().text;
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(ReadFileContent(m_Settings), settingsBefore) << "the settings file is written only after the store";
  {
    // A second document reads the files afresh. The first one cannot answer this, since it still
    // holds the stamped records in memory.
    auto reread = NewDocument();
    ASSERT_TRUE(reread->OnOpenDocument(m_Settings));
    EXPECT_EQ(GenerationsOf(*reread).count(7), 0u) << "no record of the failed save may stay written";
  }

  // Has to go through the document's own connection, because that is where the limit was set.
  doc->GetDatabase().Execute("PRAGMA max_page_count = 1073741823");
  m_Messages.Clear();
  EXPECT_TRUE(doc->OnSaveDocument(m_Settings)) << m_Messages.Last().text;
  doc.reset();
  auto again = NewDocument();
  ASSERT_TRUE(again->OnOpenDocument(m_Settings));
  // The whole map is compared, so no record may be missing and none may carry another generation.
  EXPECT_EQ(GenerationsOf(*again), (std::map<int, int>{{7, changed}})) << "the next save writes every change";
}

// Takes the two save paths other than a direct OnSaveDocument: the question on closing and the
// save command. Both meet the same lock.
TEST_F(DemoProject, AFailedStoreLeavesTheSettingsFileAloneOnEverySavePath)
{
  auto doc = NewDocument();
  ASSERT_TRUE(doc->OnOpenDocument(m_Settings));
  // Changes something that belongs in the settings file, so that writing the file too early would
  // show in the comparison at the end.
  doc->currentVersionName = "renamed in memory only";
  StampGeneration(*doc, 3);
  const std::string before = ReadFileContent(m_Settings);
  odbc::Connection other;
  other.Open("Driver={SQLite3};Database=" + odbc::SqliteFileUri(m_Folder / "demo/demo.db"));
  other.Execute("BEGIN EXCLUSIVE");
  // Queued before SaveModified, which asks the frame. With the answer yes, false can only come
  // from the save that failed.
  m_Frame.saveAnswer = ArdentaLib::IDYES; // the close prompt: save the changes
  EXPECT_FALSE(doc->SaveModified());
  EXPECT_FALSE(doc->DoFileSave());
  other.Execute("ROLLBACK");
  EXPECT_EQ(ReadFileContent(m_Settings), before) << "the settings file would disagree with the database";
}

TEST_F(DemoProject, AnOlderLayoutSavesOverTheParameterRowsItsVersionHoldsAlready)
{
  // The demo's version holds GLOBAL_PARAMETERS rows; a layout-2 file takes
  // its inputs from its own keys and must update those rows, not insert
  // beside them.
  SetKey(m_Settings, "MinorVersion", "2");
  // The line break in the value makes SetKey write two lines, an unchanged CellSize and the older
  // layout's key RunoffPits.
  SetKey(m_Settings, "CellSize", "500\nRunoffPits=maps/cantons.asc");
  {
    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(m_Settings));
    m_Messages.Clear();
    EXPECT_TRUE(doc->OnSaveDocument(m_Settings)) << m_Messages.Last().text;
    EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
    // By now the first save has brought the project to the current layout, so this one starts from
    // rows that the document itself has written.
    EXPECT_TRUE(doc->OnSaveDocument(m_Settings)) << "a second save too: " << m_Messages.Last().text;
  }
  auto again = NewDocument();
  ASSERT_TRUE(again->OnOpenDocument(m_Settings));
  // The save wrote the current layout, so the next open takes the map from the parameter row. The
  // older RunoffPits value has to turn up there as GullyHoles, resolved against the folder of the
  // settings file.
  EXPECT_EQ(again->minorVersion, 3);
  EXPECT_EQ(QuaskoParameter::GetPath(*again->FindGlobalParameter("GullyHoles")).string(),
            m_Folder / "demo/maps/cantons.asc");
}

TEST_F(DemoProject, ADamagedSettingsFileIsReportedAsSuchNamingTheFile)
{
  // Read once before any damage; the cut and altered texts below are all made from it.
  const std::string whole = ReadFileContent(m_Settings);
  const struct
  {
    const char* what;
    std::string text;
    // A part of the expected message. The cases are told apart by it: an empty file, a cut one and
    // one of another document type each get their own wording.
    const char* says;
  } cases[] = {
    {"empty", "", "is empty"},
    {"cut by a full disk", whole.substr(0, whole.size() / 2), "cut short"},
    {"cut before its version", "[Quasko]\n\n; Vers", "cut short"},
    {"of the other document type", std::regex_replace(whole, std::regex("MajorVersion=Quasko"), "MajorVersion=TulmorA"),
     "another kind of project"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::ofstream(m_Settings, std::ios::binary | std::ios::trunc) << c.text;
    m_Messages.Clear();
    auto doc = NewDocument();
    EXPECT_FALSE(doc->OnOpenDocument(m_Settings));
    ASSERT_EQ(m_Messages.Count(), 1u);
    EXPECT_NE(m_Messages.Last().text.find(c.says), std::string::npos) << m_Messages.Last().text;
    EXPECT_NE(m_Messages.Last().text.find(m_Settings), std::string::npos) << m_Messages.Last().text;
  }
  // A file edited by hand may lack only its last line break.
  std::ofstream(m_Settings, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() - 1);
  // The text written above lacks just the final line break. It must pass, although a file cut at
  // half its length is refused.
  m_Messages.Clear();
  EXPECT_TRUE(NewDocument()->OnOpenDocument(m_Settings)) << m_Messages.Last().text;
}

TEST_F(DemoProject, AnExtentOrAMapCountThatIsNotWhollyAUsableNumberIsRefusedNamingTheKeyAndTheFile)
{
  // A number followed by more text used to be read as the number alone: a
  // cell size "2,5" as 2 (every grid then failed the run), a count "-3" as
  // no maps (the next save wrote 0 and lost the entries).
  const struct
  {
    const char* key;
    // Several values begin with a usable number or would even mean the right one: "168 rows"
    // starts with the true 168, and "12e1" is 120, the true number of columns, yet not written as
    // an integer. "nan" and "inf" can be parsed as floating-point values but are not finite, and
    // 2147483647 fits an int but is too large for a grid.
    const char* value;
  } cases[] = {
    {"Rows", "-5"},          {"Rows", "0"},           {"Columns", "0"},      {"Columns", "2147483647"},
    {"CellSize", "0"},       {"CellSize", "-500"},    {"CellSize", "nan"},   {"CellSize", "inf"},
    {"Xll", "inf"},          {"Yll", "nan"},          {"CellSize", "2,5"},   {"Rows", "168 rows"},
    {"Xll", "48000.5.1"},    {"Columns", "12e1"},     {"NumberOfRegionMaps", "-3"},
    {"NumberOfRegionMaps", "2x"}, {"NumberOfOverlayMaps", "one"},
  };
  const std::string whole = ReadFileContent(m_Settings);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    std::ofstream(m_Settings, std::ios::binary | std::ios::trunc) << whole;
    // Applied to the restored text, so exactly one key is wrong and the message can name no other.
    SetKey(m_Settings, c.key, c.value);
    m_Messages.Clear();
    EXPECT_FALSE(NewDocument()->OnOpenDocument(m_Settings));
    ASSERT_EQ(m_Messages.Count(), 1u);
    // Searches for the key with its quotes, so that a longer key containing the same word does not
    // count.
    EXPECT_NE(m_Messages.Last().text.find(std::string("key '") + c.key + "'"), std::string::npos)
      << m_Messages.Last().text;
    EXPECT_NE(m_Messages.Last().text.find(m_Settings), std::string::npos) << m_Messages.Last().text;
  }
  // Blanks around a number are no more text.
  std::ofstream(m_Settings, std::ios::binary | std::ios::trunc) << whole;
  // The blank stays in the file, as SetKey writes the value unchanged.
  SetKey(m_Settings, "CellSize", "500 ");
  m_Messages.Clear();
  EXPECT_TRUE(NewDocument()->OnOpenDocument(m_Settings)) << m_Messages.Last().text;
}

namespace
{

// Makes the file at path look written a minute before now.
void MakeOlder(const std::string& path)
{
  // Changes the time stamp alone. It has to be called after the last write to the file, since
  // writing sets the time to now again.
  std::filesystem::last_write_time(path,
                                   std::filesystem::file_time_type::clock::now() - std::chrono::seconds(60));
}

} // namespace

// Builds three states in turn by comparing save generations. Database 2 with settings 1 and a
// waiting file 2 is completed. Database 2 with a waiting file 3 drops that file. Database 2 with
// settings 1 and no waiting file is reported and stays as it is until the next save.
TEST_F(DemoProject, AnOpenSettlesASaveCutOffBetweenItsDatabaseAndItsSettingsFile)
{
  // A save whose database was committed while the settings file kept the
  // save before: the new settings file waits beside the old one.
  auto doc = NewDocument();
  ASSERT_TRUE(doc->OnOpenDocument(m_Settings)) << m_Messages.Last().text;
  // This first save writes generation 1; the second one below writes 2 to both the database and
  // the settings file.
  ASSERT_TRUE(doc->OnSaveDocument(m_Settings)) << m_Messages.Last().text;
  const std::string before = ReadFileContent(m_Settings);
  // The map name and the current version show later which settings file was taken, the one of the
  // first save or of the second.
  doc->GetRegionMaps().At(0)->SetName("Cantons of the second save");
  doc->currentVersionName = doc->GetVersions().front()->GetName();
  ASSERT_TRUE(doc->OnSaveDocument(m_Settings)) << m_Messages.Last().text;
  doc.reset();
  const std::string kept = m_Settings + ".tmp-Ab12Cd";
  // Renaming keeps the time of the second save, so after MakeOlder the waiting file is the newer
  // of the two.
  std::filesystem::rename(m_Settings, kept);
  std::ofstream(m_Settings, std::ios::binary) << before;
  MakeOlder(m_Settings);

  m_Messages.Clear();
  doc = NewDocument();
  ASSERT_TRUE(doc->OnOpenDocument(m_Settings)) << m_Messages.Last().text;
  // The open succeeds and still shows a message, because the user has to learn that the project
  // was put in order.
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("completed"), std::string::npos) << m_Messages.Last().text;
  EXPECT_EQ(doc->GetRegionMaps().At(0)->GetName(), "Cantons of the second save");
  EXPECT_EQ(doc->GetCurrentVersion(), doc->GetVersions().front());
  EXPECT_TRUE(SettingsLeftovers(m_Settings).empty());
  EXPECT_NE(ReadFileContent(m_Settings).find("SaveGeneration=2\n"), std::string::npos);

  // A save cut off before its database: its settings file goes, the
  // project is the save before.
  std::ofstream(m_Settings + ".tmp-Zz99Yy", std::ios::binary)
    << std::regex_replace(ReadFileContent(m_Settings), std::regex("SaveGeneration=2"), "SaveGeneration=3");
  // Set in memory and dropped with the document, so this name must not appear after the next open.
  doc->GetRegionMaps().At(0)->SetName("never stored");
  doc.reset();
  m_Messages.Clear();
  doc = NewDocument();
  ASSERT_TRUE(doc->OnOpenDocument(m_Settings)) << m_Messages.Last().text;
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("before its data reached the database"), std::string::npos)
    << m_Messages.Last().text;
  EXPECT_EQ(doc->GetRegionMaps().At(0)->GetName(), "Cantons of the second save");
  EXPECT_TRUE(SettingsLeftovers(m_Settings).empty());

  // A settings file of another save with nothing to settle it is said to be
  // so; the next save brings both together again.
  doc.reset();
  // Sets the file back behind the database, which is at 2, this time with no waiting file beside
  // it.
  SetKey(m_Settings, "SaveGeneration", "1");
  m_Messages.Clear();
  doc = NewDocument();
  ASSERT_TRUE(doc->OnOpenDocument(m_Settings)) << m_Messages.Last().text;
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("different saves"), std::string::npos) << m_Messages.Last().text;
  ASSERT_TRUE(doc->OnSaveDocument(m_Settings)) << m_Messages.Last().text;
  // The new generation is one past the database's 2. Counting on from the settings file's 1 would
  // give 2 again, a number already used by an earlier save.
  EXPECT_NE(ReadFileContent(m_Settings).find("SaveGeneration=3\n"), std::string::npos);
  doc.reset();
  m_Messages.Clear();
  EXPECT_TRUE(NewDocument()->OnOpenDocument(m_Settings));
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
}

TEST_F(DemoProject, AnOpenRemovesOnlyTheTemporaryFilesOfItsOwnSettingsFile)
{
  // Left by kills of earlier versions of the program, which wrote no save
  // generation.
  const std::string folder = std::filesystem::path(m_Settings).parent_path().string();
  // Both names fit the pattern: the settings file's name, ".tmp-" and six letters or digits.
  for (const char* name : {"demo.ini.tmp-AbC123", "demo.ini.tmp-zzzzzz"})
    std::ofstream(folder + "/" + name) << ReadFileContent(m_Settings);
  // Not of that pattern, or not a regular file: not ours to remove.
  const std::vector<std::string> others = {"demo.ini.tmp-AbC12",  "demo.ini.tmp-AbC1234", "demo.ini.tmp-AbC12!",
                                           "other.ini.tmp-AbC123", "demo.ini.tmp-AbC123x", "demo.db.tmp-AbC123"};
  for (const std::string& name : others)
    std::ofstream(folder + "/" + name) << "x";
  // "Folder" and "Linked" have six letters, so these two fit by name and must be spared for their
  // kind. The link leads to a regular file, so a check that followed it would take it for one.
  std::filesystem::create_directory(folder + "/demo.ini.tmp-Folder");
  std::filesystem::create_symlink(folder + "/demo.db", folder + "/demo.ini.tmp-Linked");

  auto doc = NewDocument();
  ASSERT_TRUE(doc->OnOpenDocument(m_Settings)) << m_Messages.Last().text;
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  // The list is sorted by name and holds what begins with this settings file's name. The files of
  // other.ini and demo.db are therefore not in it and are checked in the loop below.
  EXPECT_EQ(SettingsLeftovers(m_Settings), (std::vector<std::string>{"demo.ini.tmp-AbC12", "demo.ini.tmp-AbC12!",
                                                                    "demo.ini.tmp-AbC1234", "demo.ini.tmp-AbC123x",
                                                                    "demo.ini.tmp-Folder", "demo.ini.tmp-Linked"}));
  for (const std::string& name : others)
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
}

TEST_F(DemoProject, NamesWithALineBreakNeverReachTheSettingsFile)
{
  // A version name written into the database by another program.
  Sql(R"(UPDATE "VERSION" SET "NAME" = 'Inventory 2021' || char(10) || 'EmissionsDir=/tmp/elsewhere')"
      R"( WHERE "NAME" = 'Inventory 2021')");
  auto doc = NewDocument();
  m_Messages.Clear();
  // Either result is accepted here. What counts is that the name is reported and not loaded; the
  // rest runs if other versions made the open possible.
  const bool opened = doc->OnOpenDocument(m_Settings);
  ASSERT_GE(m_Messages.Count(), 1u);
  // The first box is looked at, since further messages may follow from the refused row.
  EXPECT_NE(m_Messages.Boxes().front().text.find("VERSION"), std::string::npos) << m_Messages.Boxes().front().text;
  for (QuaskoVersion* version : doc->GetVersions())
    EXPECT_EQ(version->GetName().find('\n'), std::string::npos) << "a refused name was loaded";
  if (opened)
  {
    // Nor through a new version, nor through a name set in memory.
    EXPECT_EQ(doc->AddVersion(doc->GetVersions().front(), "a\nb"), nullptr);
    const std::string before = ReadFileContent(m_Settings);
    // Set directly, past the check in AddVersion, so the save itself has to refuse it. Written as
    // it is, the text after the line break would become an EmissionsDir line of its own.
    doc->currentVersionName = "x\nEmissionsDir=/tmp/elsewhere";
    m_Messages.Clear();
    EXPECT_FALSE(doc->OnSaveDocument(m_Settings));
    EXPECT_NE(m_Messages.Last().text.find("CurrentVersion"), std::string::npos) << m_Messages.Last().text;
    EXPECT_EQ(ReadFileContent(m_Settings), before);
  }
}

// A second process is needed, because within one process a project can be opened twice, as the
// full disk test above does.
TEST_F(DemoProject, ASecondProgramIsToldAndMayOpenTheProjectReadOnly)
{
  // The first program: a child process that keeps the project open until
  // the test lets it go.
  int ready[2], release[2];
  // The child reports through ready that its open is done; the test lets the child go through
  // release.
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  // The child must not return into googletest, or the remaining tests would run twice. It leaves
  // by _exit, which runs no destructors, so its copies of the fixture's members do not touch the
  // folder that the parent is still using.
  if (first == 0)
  {
    auto doc = NewDocument();
    const char opened = doc->OnOpenDocument(m_Settings) ? '1' : '0';
    (void)!::write(ready[1], &opened, 1);
    // The end of the test, or of a test that failed early, lets it go.
    ::close(release[1]);
    // The read ends with a byte or with the end of the pipe once the parent is gone. The end is
    // seen only because the child closed its own writing end above; that would keep the pipe open.
    char done = 0;
    (void)!::read(release[0], &done, 1);
    ::_exit(0);
  }
  char opened = 0;
  // Blocks until the child has finished its open, so the project is surely held before the parent
  // tries.
  ASSERT_EQ(::read(ready[0], &opened, 1), 1);
  ASSERT_EQ(opened, '1');

  m_Messages.Clear();
  // Queued before the open, as the question comes up in the middle of it.
  m_Messages.QueueAnswer(ArdentaLib::IDNO);
  EXPECT_FALSE(NewDocument()->OnOpenDocument(m_Settings));
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("open in another program"), std::string::npos) << m_Messages.Last().text;

  m_Messages.Clear();
  m_Messages.QueueAnswer(ArdentaLib::IDYES);
  auto second = NewDocument();
  ASSERT_TRUE(second->OnOpenDocument(m_Settings));
  EXPECT_TRUE(second->IsReadOnly());
  // Nothing in this program can write the database: its file is open for
  // reading only, so even a store through the document's own connection is
  // refused by the database itself.
  const std::string database = m_Folder / "demo/demo.db";
  // Looks at this process alone; the child has the file open as well, but its descriptors are not
  // in this list.
  EXPECT_EQ(HowHeldOpen(database), HeldOpen::ForReadingOnly);
  const std::string bytes = ReadFileContent(database);
  // Changes the sources, so that the store below has something to write and cannot succeed by
  // doing nothing.
  StampGeneration(*second, 5);
  m_Messages.Clear();
  {
    odbc::Transaction store(second->GetDatabase());
    // Calls the store directly, past OnSaveDocument and its own refusal. That is why the two
    // messages differ: "readonly database" comes from SQLite, "read-only" from the document.
    EXPECT_FALSE(second->GetDatabase().StoreDiffuseSources(second->GetRootSector()));
  }
  EXPECT_GE(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("readonly database"), std::string::npos) << m_Messages.Last().text;
  // Compared inside EXPECT_TRUE, so that a difference does not print the whole binary file, as
  // EXPECT_EQ would.
  EXPECT_TRUE(ReadFileContent(database) == bytes) << "the file's bytes are unchanged";
  EXPECT_FALSE(std::filesystem::exists(database + "-journal"));
  const std::string before = ReadFileContent(m_Settings);
  m_Messages.Clear();
  EXPECT_FALSE(second->OnSaveDocument(m_Settings));
  EXPECT_NE(m_Messages.Last().text.find("read-only"), std::string::npos) << m_Messages.Last().text;
  EXPECT_EQ(ReadFileContent(m_Settings), before);
  second.reset();

  // Gone with the program that held it.
  (void)!::write(release[1], "x", 1);
  // Waiting for the child to end is what makes the next open certain: the system drops what a
  // process holds when it exits, not when the byte is sent.
  int status = 0;
  ::waitpid(first, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]})
    ::close(fd);
  m_Messages.Clear();
  // The same open as before, now without a question and with write access, which shows that
  // nothing is left behind by the process that held the project.
  auto third = NewDocument();
  ASSERT_TRUE(third->OnOpenDocument(m_Settings));
  EXPECT_FALSE(third->IsReadOnly());
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  EXPECT_EQ(HowHeldOpen(database), HeldOpen::ForWriting);
  StampGeneration(*third, 6);
  {
    odbc::Transaction store(third->GetDatabase());
    EXPECT_TRUE(third->GetDatabase().StoreDiffuseSources(third->GetRootSector())) << m_Messages.Last().text;
    // Without the commit the changes would not be kept and the file would stay as it was.
    store.Commit();
  }
  EXPECT_FALSE(ReadFileContent(database) == bytes) << "the store reached the file";
}

TEST_F(DemoProject, AnOpenWhileAnotherProgramLocksTheDatabaseSaysSoOnce)
{
  odbc::Connection other;
  other.Open("Driver={SQLite3};Database=" + odbc::SqliteFileUri(m_Folder / "demo/demo.db"));
  other.Execute("BEGIN EXCLUSIVE");
  // Leaves a real change uncommitted in the other connection, on the table of versions that an
  // open has to read.
  other.Execute(R"(UPDATE "VERSION" SET "PURPOSE" = 'held')");
  m_Messages.Clear();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(NewDocument()->OnOpenDocument(m_Settings));
  // Not a speed target: one wait of the lock timeout, not one per table.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // Released before the ASSERT below, which would leave the test at once if it failed. The
  // rollback also takes back the changed PURPOSE.
  other.Execute("ROLLBACK");
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("in use by another program"), std::string::npos) << m_Messages.Last().text;
  EXPECT_NE(m_Messages.Last().text.find("demo.db"), std::string::npos) << m_Messages.Last().text;
}

// Names a missing database and a results folder that does not exist yet, and checks that the
// failed open creates neither.
TEST_F(DemoProject, AMissingDatabaseIsNamedAndAFailedOpenMakesNoResultsFolder)
{
  SetKey(m_Settings, "Database", "gone.db");
  SetKey(m_Settings, "EmissionsDir", "NewResults");
  m_Messages.Clear();
  EXPECT_FALSE(NewDocument()->OnOpenDocument(m_Settings));
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("gone.db"), std::string::npos) << m_Messages.Last().text;
  EXPECT_NE(m_Messages.Last().text.find("does not exist"), std::string::npos) << m_Messages.Last().text;
  EXPECT_FALSE(std::filesystem::exists(m_Folder / "demo/NewResults"));
  // SQLite by default creates a database file that is missing, so the open has to find out
  // beforehand that it is not there.
  EXPECT_FALSE(std::filesystem::exists(m_Folder / "demo/gone.db"));
}

TEST_F(DemoProject, AParameterTextThatIsNoFiniteNumberIsRefusedNamingTheParameter)
{
  // The first two are no numbers. 1e308 is a finite double, but far beyond what a float can hold,
  // about 3.4e38.
  for (const char* text : {"nan", "abc", "1e308"})
  {
    SCOPED_TRACE(text);
    // Replaces the text of the case before, so the database needs no restoring between the cases.
    Sql(std::string(R"(UPDATE "GLOBAL_PARAMETERS" SET "VALUE_STR" = ')") + text +
        R"(' WHERE "PARAMETER" = 'OverflowPercentage')");
    auto doc = NewDocument();
    m_Messages.Clear();
    // Unlike a damaged extent, a bad parameter does not stop the open; it costs one message.
    ASSERT_TRUE(doc->OnOpenDocument(m_Settings));
    ASSERT_EQ(m_Messages.Count(), 1u);
    EXPECT_NE(m_Messages.Last().text.find("OverflowPercentage"), std::string::npos) << m_Messages.Last().text;
    // isfinite rules out nan, and the bound of 1e30 rules out 1e308 being taken over as it stands.
    const double value = QuaskoParameter::GetDouble(*doc->FindGlobalParameter("OverflowPercentage"));
    EXPECT_TRUE(std::isfinite(value) && value < 1e30) << "not 0 and not " << text << ": " << value;
  }
}

/*
 * Checks the project database against real SQLite files: its schema and keys, opening and refusing
 * files, loading versions and units, storing versions and bulk deletes. Cases put rows in with
 * Sql, act through QuaskoDatabase or OpenProjectDatabase, then look at the rows read back with
 * Rows and at the message boxes recorded in m_Messages. OpenProjectDatabase fills the id counters,
 * the version list and the unit table handed to it, so the cases declare these next to the call.
 * Cases that open m_Database again close it first, and cases that count boxes after an earlier
 * failure clear them first.
 */
#include <memory>

#include "testsupport/databasefixture.h"
#include "testsupport/filecontent.h"
#include "project/version.h"
#include "project/versionrecordset.h"

using namespace ArdentaLib;

namespace
{

// The list owns the versions, while a version points to its parent by plain pointer into the same
// list. The versions must therefore live and go together. Growing the vector moves the owning
// pointers but not the versions, so parent pointers stay valid.
struct OwnedVersions
{
  std::vector<std::unique_ptr<QuaskoVersion>> list;
};

struct OwnedUnits
{
  QuaskoUnitTable table;
};

// Opens the fixture's database anew after the SQL damage, with the boxes of
// earlier cases cleared; true when the open succeeded.
class DamagedDatabase : public DatabaseFixture
{
protected:
  // The bool is all that comes back from the open itself; what went wrong is read from m_Messages.
  // The counters, versions and units are locals and are gone when it returns.
  bool OpenDamaged(const char* damage)
  {
    // A fresh fixture for each call keeps the damage of one loop case out of the next, as a test
    // with a table of cases is set up just once.
    TearDown();
    SetUp();
    Sql(damage);
    // The damage needs the open connection, so the close comes after it. The boxes are cleared
    // last, so that what is counted later comes from the open below.
    m_Database.Close();
    m_Messages.Clear();
    QuaskoIdCounters counters;
    OwnedVersions versions;
    OwnedUnits units;
    return OpenProjectDatabase(m_Database, m_Path, {}, counters, versions.list, units.table);
  }
};

} // namespace

TEST_F(DatabaseFixture, SchemaHasEveryTableWithQuotedNamesAndUniqueKeys)
{
  const char* tables[] = {"VERSION",
                          "UNIT_TABLE",
                          "SUBSTANCEGROUP",
                          "SUBSTANCE",
                          "SECTOR",
                          "SOURCE",
                          "POINTSOURCE",
                          "SAMPLEPOINT",
                          "SAMPLEPOINTxSUBSTANCE",
                          "SOURCExSUBSTANCE",
                          "GLOBAL_PARAMETERS",
                          "EEV",
                          "EEV_PARAMETERS"};
  // COUNT(*) gives a row for an empty table too, so a throw here means that the table could not be
  // queried, not that it holds nothing.
  for (const char* table : tables)
  {
    SCOPED_TRACE(table);
    EXPECT_NO_THROW(Rows(std::string("SELECT COUNT(*) FROM \"") + table + "\""));
  }
  EXPECT_NO_THROW(Rows("SELECT \"%WATER\", \"%SURFACE\", \"%DRAIN\", \"%RAIN\", \"%IWWT\" FROM \"SOURCE\""));

  // The same key twice in one version is refused; in another version it is not.
  const struct
  {
    // Goes in first; the other two statements are judged against this row.
    const char* first;
    // Must be refused. The SUBSTANCE case sets REMOVED as well, which shows that a removal does
    // not get a key of its own beside the live row of that version.
    const char* sameVersion;
    const char* otherVersion;
  } keys[] = {
    {"INSERT INTO \"SUBSTANCE\" (\"ID\", \"VERSION\") VALUES (1, 1)",
     "INSERT INTO \"SUBSTANCE\" (\"ID\", \"VERSION\", \"REMOVED\") VALUES (1, 1, 1)",
     "INSERT INTO \"SUBSTANCE\" (\"ID\", \"VERSION\") VALUES (1, 2)"},
    {"INSERT INTO \"SOURCExSUBSTANCE\" (\"SOURCE_ID\", \"SUBSTANCE_ID\", \"VERSION\") VALUES (1, 2, 1)",
     "INSERT INTO \"SOURCExSUBSTANCE\" (\"SOURCE_ID\", \"SUBSTANCE_ID\", \"VERSION\") VALUES (1, 2, 1)",
     "INSERT INTO \"SOURCExSUBSTANCE\" (\"SOURCE_ID\", \"SUBSTANCE_ID\", \"VERSION\") VALUES (1, 2, 3)"},
    {"INSERT INTO \"EEV_PARAMETERS\" VALUES (1, 'A', 'p', 1, NULL, 'x')",
     "INSERT INTO \"EEV_PARAMETERS\" VALUES (1, 'A', 'p', 1, NULL, 'y')",
     "INSERT INTO \"EEV_PARAMETERS\" VALUES (1, 'B', 'p', 1, NULL, 'y')"},
  };
  for (const auto& k : keys)
  {
    SCOPED_TRACE(k.first);
    Sql(k.first);
    EXPECT_THROW(Sql(k.sameVersion), odbc::DatabaseException);
    EXPECT_NO_THROW(Sql(k.otherVersion));
  }
}

TEST_F(DatabaseFixture, CountersStartFromTheHighestIdOfAnyVersion)
{
  // The highest SECTOR id is a removal in a version outside any chain; the
  // highest SOURCE id belongs to a version that is not even in VERSION.
  Sql("INSERT INTO \"VERSION\" (\"ID\", \"PARENT_ID\", \"NAME\") VALUES (1, 0, 'root'), (4, 1, 'child');"
      "INSERT INTO \"SECTOR\" (\"ID\", \"VERSION\") VALUES (3, 1);"
      "INSERT INTO \"SECTOR\" (\"ID\", \"VERSION\", \"REMOVED\") VALUES (12, 4, 1);"
      "INSERT INTO \"SOURCE\" (\"ID\", \"VERSION\") VALUES (2, 1), (40, 77);"
      "INSERT INTO \"SAMPLEPOINT\" (\"ID\", \"VERSION\") VALUES (5, 1);");
  m_Database.Close();

  QuaskoIdCounters counters;
  OwnedVersions versions;
  OwnedUnits units;
  ASSERT_TRUE(OpenProjectDatabase(m_Database, m_Path, {}, counters, versions.list, units.table));
  EXPECT_EQ(m_Messages.Count(), 0u);
  // Indexed by QuaskoIdTable. VERSION holds ids 1 and 4 and gives 4, SECTOR holds 3 and the
  // removed 12 and gives 12, SOURCE holds 2 and 40 and gives 40, SAMPLEPOINT gives 5. Tables
  // without rows give 0.
  const int expected[kIdTableCount] = {4, 0, 0, 12, 40, 0, 0, 5};
  for (int t = 0; t < kIdTableCount; ++t)
  {
    SCOPED_TRACE(IdTableName(static_cast<QuaskoIdTable>(t)));
    // An empty table also has 0 as its last id, so the flag is what tells a counter that was read
    // from one that was not.
    EXPECT_TRUE(counters[t].loaded);
    EXPECT_EQ(counters[t].lastId, expected[t]);
  }
  EXPECT_EQ(counters[kSubstanceIds].Next(), 1) << "an empty table's first id";
  // Next gives the last id plus one, 12 + 1 here, so the id of the removed sector is not handed
  // out again.
  EXPECT_EQ(counters[kSectorIds].Next(), 13);
}

// A damaged or foreign database must not load: SQLite would read a missing
// double-quoted column as a text literal, so every row would load garbage.
// What is missing is named; other failures show the driver's text.
TEST_F(DamagedDatabase, OpeningFailuresShowTheDriversTextAndTheStep)
{
  // Each damage replaces a table by a view with the same column names, so the check for missing
  // columns finds nothing. The failure comes when a row is read: the stored number is the lowest
  // 64-bit integer, and abs() of it does not fit, which SQLite reports as an integer overflow.
  // Which column holds the abs() decides the step that fails.
  const struct
  {
    const char* damage;
    // The whole text of the second box, compared for equality.
    const char* step;
    std::vector<std::string> named; // in the first box
  } cases[] = {
    // A failed counter leaves no safe id to start from: the open fails.
    {"DROP TABLE \"EEV\"; CREATE TABLE \"E0\" (\"P\" INTEGER);"
     "INSERT INTO \"E0\" VALUES (-9223372036854775807 - 1);"
     "CREATE VIEW \"EEV\" AS SELECT abs(\"P\") AS \"ID\", 1 AS \"VERSION\", 0 AS \"REMOVED\", '' AS \"NAME\", "
     "0 AS \"DIMENSION\", '' AS \"UNIT\", '' AS \"ALGORITHM\", '' AS \"DOCUMENTATION\" FROM \"E0\"",
     "Failed to open database",
     {"overflow"}},
    // A VERSION whose ID can be read but whose rows cannot.
    {"DROP TABLE \"VERSION\"; CREATE TABLE \"V0\" (\"ID\" INTEGER, \"P\" INTEGER);"
     "INSERT INTO \"V0\" VALUES (1, -9223372036854775807 - 1);"
     "CREATE VIEW \"VERSION\" AS SELECT \"ID\", abs(\"P\") AS \"PARENT_ID\", '' AS \"NAME\", "
     "NULL AS \"CREATE_DATE\", 0 AS \"LOCKED\", '' AS \"PURPOSE\", '' AS \"DOCUMENTATION\" FROM \"V0\"",
     "Failed to load versions",
     {"overflow"}},
    // A UNIT_TABLE with every column whose rows cannot be read.
    {"DROP TABLE \"UNIT_TABLE\"; CREATE TABLE \"U0\" (\"P\" INTEGER);"
     "INSERT INTO \"U0\" VALUES (-9223372036854775807 - 1);"
     "CREATE VIEW \"UNIT_TABLE\" AS SELECT abs(\"P\") AS \"ID\", '' AS \"SYMBOL\", '' AS \"NAME\", "
     "1.0 AS \"VALUE\" FROM \"U0\"",
     "Failed to load unit table",
     {"overflow"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.damage);
    EXPECT_FALSE(OpenDamaged(c.damage));
    const auto boxes = m_Messages.Boxes();
    // Two boxes in a fixed order: the driver's text as a warning, then the step that failed. The
    // count is asserted because the lines below index both.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONWARNING);
    for (const std::string& name : c.named)
      EXPECT_NE(boxes[0].text.find(name), std::string::npos) << name << " not named in: " << boxes[0].text;
    EXPECT_EQ(boxes[0].text.find("VERSION.ID"), std::string::npos) << "only what is missing is named";
    EXPECT_EQ(boxes[1].text, c.step);
    EXPECT_EQ(boxes[1].flags, unsigned(MB_OK));
  }
}

// What a database lacks is said in one box that names the file as well,
// as for a file that is missing.
TEST_F(DamagedDatabase, ADatabaseLackingTablesOrColumnsIsRefusedNamingTheFileAndWhatItLacks)
{
  // One lost column, one lost table, and a mix of both over several tables, which must all be
  // named in the same box.
  const struct
  {
    const char* damage;
    std::vector<std::string> named;
  } cases[] = {
    {"ALTER TABLE \"VERSION\" DROP COLUMN \"PARENT_ID\"", {"VERSION.PARENT_ID"}},
    {"DROP TABLE \"UNIT_TABLE\"", {"UNIT_TABLE"}},
    {"ALTER TABLE \"SOURCE\" DROP COLUMN \"%IWWT\"; DROP TABLE \"EEV_PARAMETERS\";"
     "ALTER TABLE \"SAMPLEPOINTxSUBSTANCE\" DROP COLUMN \"REPORTER\"",
     {"SOURCE.%IWWT", "EEV_PARAMETERS", "SAMPLEPOINTxSUBSTANCE.REPORTER"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.damage);
    EXPECT_FALSE(OpenDamaged(c.damage));
    // One box, unlike the two of a driver failure: the refusal already says which file and why,
    // and no line about the step follows.
    ASSERT_EQ(m_Messages.Count(), 1u);
    const auto& box = m_Messages.Last();
    EXPECT_EQ(box.flags, MB_OK | MB_ICONWARNING);
    // rfind with position 0 can match at the start of the text and nowhere else, so comparing with
    // 0 means "begins with".
    EXPECT_EQ(box.text.rfind("Failed to open database '" + m_Path + "':\nit lacks tables or columns", 0), 0u)
      << box.text;
    // The tab ties the match to the start of an entry in the list, so a name that merely occurs
    // inside another entry does not count.
    for (const std::string& name : c.named)
      EXPECT_NE(box.text.find("\t" + name), std::string::npos) << name << " not named in: " << box.text;
    EXPECT_EQ(box.text.find("VERSION.ID"), std::string::npos) << "only what is missing is named";
  }
}

TEST_F(DatabaseFixture, AForeignDatabaseIsRefusedNamingWhatItLacks)
{
  // Closed before the file is removed, so that no connection is left on the old file when another
  // one is made under the same path.
  m_Database.Close();
  std::filesystem::remove(m_Path);
  {
    // The inner block ends this connection before the project open, which then finds a finished
    // file with a single table that has nothing to do with a project.
    odbc::Connection other;
    other.Open("Driver={SQLite3};Database=" + odbc::SqliteFileUri(m_Path));
    other.Execute("CREATE TABLE \"NOTES\" (\"ID\" INTEGER, \"TEXT\" TEXT)");
  }
  QuaskoIdCounters counters;
  OwnedVersions versions;
  OwnedUnits units;
  EXPECT_FALSE(OpenProjectDatabase(m_Database, m_Path, {}, counters, versions.list, units.table));
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("'" + m_Path + "'"), std::string::npos) << m_Messages.Last().text;
  EXPECT_NE(m_Messages.Last().text.find("SAMPLEPOINTxSUBSTANCE"), std::string::npos);
}

TEST_F(DatabaseFixture, AMissingFileIsRefusedAndNotCreated)
{
  const std::string missing = (m_Folder.Path() / "missing.db").string();
  // A database of its own, because m_Database is still open on the fixture's file and would make
  // the IsOpen check below meaningless.
  QuaskoDatabase database;
  QuaskoIdCounters counters;
  OwnedVersions versions;
  OwnedUnits units;
  EXPECT_FALSE(OpenProjectDatabase(database, missing, {}, counters, versions.list, units.table));
  EXPECT_EQ(m_Messages.Last().text, "Failed to open database '" + missing + "':\nthe file does not exist.");
  EXPECT_FALSE(database.IsOpen());
  // SQLite by default creates a file that it is asked to open and does not find, so a refusal
  // alone would not show that nothing was left behind.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(DatabaseFixture, PathsAndLoginsCannotAddConnectionAttributes)
{
  // A path with ';' opens the one file it names.
  const std::filesystem::path folder = m_Folder.Path() / "a;NoCreat=0;Database=x";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "p.db").string();
  // The copy exists under the full name alone. A path cut at its first ';' would end at "a", which
  // is not there, so the open below succeeds when the path is taken whole.
  std::filesystem::copy_file(m_Path, path);
  QuaskoDatabase database;
  QuaskoIdCounters counters;
  OwnedVersions versions;
  OwnedUnits units;
  QuaskoConnectionSettings settings;
  settings.password = "pw";
  EXPECT_TRUE(OpenProjectDatabase(database, path, settings, counters, versions.list, units.table));
  EXPECT_EQ(m_Messages.Count(), 0u);

  // Just the password was set, so "admin" and "SQLite3" in the text are the defaults of the
  // settings.
  const std::string text = BuildConnectionString(settings, "/x/p.db");
  EXPECT_NE(text.find("Uid=admin;Pwd=pw;"), std::string::npos) << text;
  EXPECT_NE(text.find("Driver={SQLite3};"), std::string::npos) << text;

  // The SQLite driver reads attributes even inside braces (LoadExt would
  // load a library), so a login holding ';' is refused there, unnamed.
  const std::string secret = "pw;LoadExt=" + (m_Folder.Path() / "missing").string() + ";";
  // The first login has the ';' in its password, the second in its user name; both must be
  // refused.
  for (QuaskoConnectionSettings bad :
       {QuaskoConnectionSettings{"SQLite3", "admin", secret}, QuaskoConnectionSettings{"SQLite3", "a;b", ""}})
  {
    m_Messages.Clear();
    QuaskoDatabase refused;
    EXPECT_FALSE(OpenProjectDatabase(refused, path, bad, counters, versions.list, units.table));
    EXPECT_FALSE(refused.IsOpen());
    // The first box gives the reason and the last one the step. The reason is the one that could
    // quote the login, so it is the one searched for the value.
    ASSERT_EQ(m_Messages.Count(), 2u);
    EXPECT_EQ(m_Messages.Last().text, "Failed to open database");
    EXPECT_EQ(m_Messages.Boxes().front().text.find("LoadExt"), std::string::npos) << "the value is never shown";
  }

  // With another driver the ODBC quoting applies instead of a refusal: a value with ';' is put in
  // braces, and a '}' inside it is doubled. The path C:\a;b}.mdb becomes {C:\a;b}}.mdb}, and the
  // password is braced in the same way.
  QuaskoConnectionSettings other;
  other.driver = "Some Driver";
  other.password = "pw;LoadExt=x;";
  EXPECT_NE(BuildConnectionString(other, "C:\\a;b}.mdb").find("Dbq={C:\\a;b}}.mdb};"), std::string::npos);
  EXPECT_NE(BuildConnectionString(other, "p.mdb").find("Pwd={pw;LoadExt=x;};"), std::string::npos);
}

TEST_F(DatabaseFixture, AReadOnlyOpenReadsTheOneFileItsPathNamesAndWritesNothing)
{
  // URI syntax in the folder's and the file's names ('?' would start a
  // second query, '#' a fragment, '%' an escape, ';' an attribute) must not
  // change the file opened nor drop the read-only mode.
  Sql("INSERT INTO \"VERSION\" VALUES (1, 0, 'Base', NULL, 0, '', '')");
  // Closed before the copy, so that the row just inserted is in the file that is copied.
  m_Database.Close();
  const std::filesystem::path folder = m_Folder.Path() / "a;b {x} %41";
  std::filesystem::create_directories(folder);
  // The two hex escapes are the UTF-8 bytes of one accented letter, so the name is not plain ASCII
  // either. The '.' after them ends the second escape; a hex digit there would be read as part of
  // it.
  const std::string path = (folder / "p?mode=rwc#f%2e\xC3\xA9.db").string();
  std::filesystem::copy_file(m_Path, path);
  const std::string bytes = ReadFileContent(path);
  QuaskoDatabase database;
  QuaskoIdCounters counters;
  OwnedVersions versions;
  OwnedUnits units;
  ASSERT_TRUE(OpenProjectDatabase(database, path, {}, counters, versions.list, units.table,
                                  QuaskoDatabaseAccess::ReadOnly))
    << m_Messages.Last().text;
  ASSERT_EQ(versions.list.size(), 1u);
  EXPECT_EQ(versions.list[0]->GetName(), "Base");
  // The mode must hold in the database itself: a write through the open connection throws instead
  // of being ignored.
  EXPECT_THROW(database.Execute("DELETE FROM \"VERSION\""), odbc::DatabaseException);
  // Closed before the comparison, so that anything written while closing would show as well.
  database.Close();
  EXPECT_EQ(ReadFileContent(path), bytes);
  // Counts the entries of the folder. One means the database alone, with no journal beside it and
  // no second file made from a part of the name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
    << "no other file made";
}

TEST_F(DatabaseFixture, VersionTreeIsReadParentsFirstAndOrphansAreSkipped)
{
  // The rows go in out of order, id 3 before 2 and 5 last, so the order of the list cannot come
  // from the order of insertion alone.
  Sql("INSERT INTO \"VERSION\" VALUES (1, 0, '  Base ', '2012-01-01 00:00:00', 1, ' p ', ' doc ');"
      "INSERT INTO \"VERSION\" VALUES (3, 1, 'Sibling', '2013-05-06 07:08:09', 0, NULL, NULL);"
      "INSERT INTO \"VERSION\" VALUES (2, 1, 'Child', NULL, 2, '', '');"
      "INSERT INTO \"VERSION\" VALUES (9, 8, 'Orphan', NULL, 0, '', '');"
      "INSERT INTO \"VERSION\" VALUES (10, 9, 'Orphan child', NULL, 0, '', '');"
      "INSERT INTO \"VERSION\" VALUES (5, 2, 'Grandchild', NULL, 0, '', '');");
  OwnedVersions versions;
  ASSERT_TRUE(m_Database.LoadVersions(versions.list));
  // Six rows give four versions: 9 names a parent 8 that does not exist, and 10 hangs from 9, so
  // it falls away with it.
  ASSERT_EQ(versions.list.size(), 4u);
  const struct
  {
    const char* name;
    int id;
    int parent;
    bool locked;
  } expected[] = {{"Base", 1, 0, true}, {"Child", 2, 1, false}, {"Sibling", 3, 1, false}, {"Grandchild", 5, 2, false}};
  for (size_t i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(expected[i].name);
    const QuaskoVersion* v = versions.list[i].get();
    EXPECT_EQ(v->GetName(), expected[i].name);
    EXPECT_EQ(v->GetId(), expected[i].id);
    // The root has no parent object; 0 stands for that here, as PARENT_ID does in its row.
    EXPECT_EQ(v->GetParent() ? v->GetParent()->GetId() : 0, expected[i].parent);
    EXPECT_EQ(v->IsLocked(), expected[i].locked) << "locked only when LOCKED is 1";
    EXPECT_TRUE(v->IsStored());
    EXPECT_FALSE(v->IsModified());
  }
  EXPECT_EQ(versions.list[1]->GetParent(), versions.list[0].get());
  EXPECT_EQ(versions.list[0]->GetPurpose(), "p");
  EXPECT_EQ(versions.list[0]->GetDocumentation(), "doc");
  // The extra parentheses are needed: the preprocessor would take the commas inside the braces as
  // separators of macro arguments.
  EXPECT_EQ(versions.list[2]->GetCreateDate(), (QuaskoTimestamp{2013, 5, 6, 7, 8, 9}));
}

TEST_F(DatabaseFixture, StoringVersionsInsertsNewOnesAndRewritesChangedOnes)
{
  Sql("INSERT INTO \"VERSION\" VALUES (1, 0, 'Base', '2012-01-01 00:00:00', 0, '', '')");
  OwnedVersions versions;
  ASSERT_TRUE(m_Database.LoadVersions(versions.list));
  QuaskoVersion* base = versions.list[0].get();
  base->SetName("Base renamed");
  base->SetLocked(true);
  base->SetModified(true);
  // Growing the list may move its owning pointers, but base points to the version itself and stays
  // valid. The new version takes base as its parent, which becomes PARENT_ID 1 in the row.
  versions.list.push_back(std::make_unique<QuaskoVersion>(base));
  QuaskoVersion* child = versions.list.back().get();
  child->SetId(2);
  child->SetName("New");
  child->SetPurpose("what for");
  child->SetCreateDate({2026, 12, 16, 21, 0, 5});

  {
    // The caller holds the transaction around StoreVersions, and the rows last through the Commit
    // here. The block ends it before the rows are read back.
    odbc::Transaction transaction(m_Database);
    EXPECT_TRUE(m_Database.StoreVersions(versions.list));
    transaction.Commit();
  }
  EXPECT_TRUE(child->IsStored());
  EXPECT_TRUE(base->IsModified()) << "a written version stays modified";
  // The purpose of the first row is empty, hence the two bars in a row. Its date went in without a
  // fraction and comes back with one, as the rewritten row carries the date in the form used for
  // storing.
  EXPECT_EQ(Rows("SELECT \"ID\", \"PARENT_ID\", \"NAME\", \"LOCKED\", \"PURPOSE\", \"CREATE_DATE\" FROM \"VERSION\" "
                 "ORDER BY \"ID\""),
            (std::vector<std::string>{"1|0|Base renamed|1||2012-01-01 00:00:00.000",
                                      "2|1|New|0|what for|2026-12-16 21:00:05.000"}));

  // Read into a second list, so that the date compared comes from the database and not from the
  // objects that were stored.
  OwnedVersions reread;
  ASSERT_TRUE(m_Database.LoadVersions(reread.list));
  ASSERT_EQ(reread.list.size(), 2u);
  EXPECT_EQ(reread.list[1]->GetCreateDate(), child->GetCreateDate());

  // A stored version whose row is gone is not written, and the store says so.
  Sql("DELETE FROM \"VERSION\" WHERE \"ID\" = 2");
  // The version counts as stored, so it is rewritten rather than inserted. With its row deleted
  // there is nothing to rewrite, and StoreVersions must return false.
  child->SetModified(true);
  odbc::Transaction transaction(m_Database);
  EXPECT_FALSE(m_Database.StoreVersions(versions.list));
}

TEST_F(DatabaseFixture, UnitTableKeepsTheFirstRowOfATrimmedSymbol)
{
  Sql("INSERT INTO \"UNIT_TABLE\" VALUES (1, ' kg ', ' kilogram ', 1000.0);"
      "INSERT INTO \"UNIT_TABLE\" VALUES (2, 'g', 'gram', 1.0);"
      "INSERT INTO \"UNIT_TABLE\" VALUES (3, 'kg', 'second kilogram', 999.0);");
  OwnedUnits units;
  ASSERT_TRUE(m_Database.LoadUnitTable(units.table));
  // Three rows give two units: ' kg ' and 'kg' are the same symbol once trimmed, and row 1 wins
  // over row 3, with 1000.0 and not 999.0.
  ASSERT_EQ(units.table.size(), 2u);
  const QuaskoUnit* kg = FindUnit(units.table, "kg");
  ASSERT_NE(kg, nullptr);
  EXPECT_EQ(kg->GetId(), 1);
  EXPECT_EQ(kg->GetName(), "kilogram");
  EXPECT_EQ(kg->GetValue(), 1000.0);
}

TEST_F(DatabaseFixture, BulkDeletesRemoveEveryVersionsRowsAndStopAtTheFirstFailure)
{
  // The rows are spread over several versions, so a delete limited to one version would leave some
  // behind.
  Sql("INSERT INTO \"SOURCE\" (\"ID\", \"VERSION\") VALUES (1, 1), (1, 2), (2, 3);"
      "INSERT INTO \"SOURCExSUBSTANCE\" (\"SOURCE_ID\", \"SUBSTANCE_ID\", \"VERSION\") VALUES (1, 1, 1), (2, 1, 3);"
      "INSERT INTO \"POINTSOURCE\" (\"ID\", \"VERSION\") VALUES (1, 1), (1, 2);"
      "INSERT INTO \"SAMPLEPOINT\" (\"ID\", \"VERSION\") VALUES (1, 1), (2, 2);"
      "INSERT INTO \"SAMPLEPOINTxSUBSTANCE\" (\"SAMPLEPOINT_ID\", \"SUBSTANCE_ID\", \"VERSION\") VALUES (1, 1, 2);"
      "INSERT INTO \"SECTOR\" (\"ID\", \"VERSION\") VALUES (1, 1)");
  EXPECT_TRUE(m_Database.DeletePointSources());
  for (const char* table : {"SAMPLEPOINTxSUBSTANCE", "SAMPLEPOINT", "POINTSOURCE"})
    EXPECT_EQ(Rows(std::string("SELECT COUNT(*) FROM \"") + table + "\""), std::vector<std::string>{"0"}) << table;
  // SOURCE has three rows for two ids, as id 1 is there in two versions. Deleting the point
  // sources must not touch them.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"SOURCE\""), std::vector<std::string>{"3"});

  // Renaming makes the delete on SOURCE fail while its rows can still be counted under the other
  // name.
  Sql("ALTER TABLE \"SOURCE\" RENAME TO \"SOURCE_GONE\"");
  EXPECT_FALSE(m_Database.DeleteSources());
  EXPECT_EQ(m_Messages.Last().flags, MB_OK | MB_ICONWARNING);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"SOURCExSUBSTANCE\""), std::vector<std::string>{"0"}) << "deleted first";
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"SOURCE_GONE\""), std::vector<std::string>{"3"});
  // The failure ends the call, so the sector's row is still there.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"SECTOR\""), std::vector<std::string>{"1"});
}

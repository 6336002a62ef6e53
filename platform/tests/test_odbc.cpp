/*
 * Runs the ODBC wrapper against real SQLite files, then its text and date helpers without a
 * database. A Connection opens by a connection string, its Execute runs a statement with bound
 * values and answers the affected rows, and a Statement steps through a result with Fetch and
 * Column. The transaction tests look at the same file through a second connection, because the
 * writing one sees its own uncommitted rows.
 */
#include "platform/odbc.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "testsupport/tempfolder.h"

using namespace odbc;
namespace fs = std::filesystem;

namespace
{

// A fresh folder for one test's database files, removed afterwards.
class OdbcTest : public ::testing::Test
{
protected:
  // Gives no Timeout, so the driver's default holds; the tests that provoke locks open with
  // Timeout=100 instead.
  void OpenAt(Connection& connection, const fs::path& file)
  {
    connection.Open("Driver={SQLite3};Database=" + SqliteFileUri(file.string()));
  }
  // gtest builds the fixture anew for each test, so the tests can all name their file a.db without
  // meeting.
  TempFolder m_Folder;
};

} // namespace

TEST_F(OdbcTest, ValuesOfEveryTypeRoundTripWithTheirNulls)
{
  Connection db;
  OpenAt(db, m_Folder.Path() / "a.db");
  db.Execute("CREATE TABLE t (i INTEGER, b SMALLINT, d DOUBLE PRECISION, s VARCHAR(255), ts TIMESTAMP)");

  const std::string longText = std::string(3000, 'x') + "\xC3\xA9nd"; // longer than one read buffer, UTF-8
  const Timestamp when{2012, 1, 1, 13, 45, 30, 0};
  // Each row tries another edge: a text with quotes and a semicolon, NULL in every column, zeros
  // with an empty text and the date of day number 0, and last the largest 32-bit integer, a tiny
  // double and the long text.
  const std::vector<std::vector<Value>> rows = {
    {Value(-7), Value::Byte(255), Value(2.5), Value("it's \"quoted\"; DROP TABLE t"), Value(when)},
    {Value::Null(SqlType::Integer), Value::Null(SqlType::Byte), Value::Null(SqlType::Double),
     Value::Null(SqlType::Text), Value::Null(SqlType::Timestamp)},
    {Value(0), Value::Byte(0), Value(0.0), Value(""), Value(Timestamp{1899, 12, 30, 0, 0, 0, 0})},
    {Value(2147483647), Value::Byte(1), Value(-1e-300), Value(longText), Value(Timestamp{2038, 2, 28, 23, 59, 59, 0})},
  };
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(db.Execute("INSERT INTO t VALUES (?, ?, ?, ?, ?)", rows[i]), 1);

  Statement select(db);
  // The last list gives the type to read each column as. Ordering by rowid returns the rows as
  // they were inserted, so that result row i can be compared with rows[i].
  select.Execute("SELECT i, b, d, s, ts FROM t ORDER BY rowid", {},
                 {SqlType::Integer, SqlType::Byte, SqlType::Double, SqlType::Text, SqlType::Timestamp});
  for (size_t i = 0; i < rows.size(); ++i)
  {
    SCOPED_TRACE(i);
    ASSERT_TRUE(select.Fetch());
    ASSERT_EQ(select.ColumnCount(), 5u);
    for (size_t c = 0; c < 5; ++c)
      EXPECT_EQ(select.Column(c), rows[i][c]) << "column " << c << ": " << select.Column(c).AsText();
  }
  EXPECT_FALSE(select.Fetch());
}

TEST_F(OdbcTest, AffectedRowsCountOnlyMatchedRows)
{
  Connection db;
  OpenAt(db, m_Folder.Path() / "a.db");
  db.Execute("CREATE TABLE t (k INTEGER, v INTEGER)");
  db.Execute("INSERT INTO t VALUES (1, 0), (1, 0), (2, 0)");
  EXPECT_EQ(db.Execute("UPDATE t SET v = ? WHERE k = ?", {Value(5), Value(1)}), 2);
  // No row has k = 9. That is an answer of 0 and not a failure, although ODBC may report such an
  // update with SQL_NO_DATA instead of plain success.
  EXPECT_EQ(db.Execute("UPDATE t SET v = ? WHERE k = ?", {Value(5), Value(9)}), 0);
  EXPECT_EQ(db.Execute("DELETE FROM t WHERE k = ?", {Value(2)}), 1);
  // One of the three rows went with k = 2, so two are left to delete.
  EXPECT_EQ(db.Execute("DELETE FROM t"), 2);
}

TEST_F(OdbcTest, TransactionsCommitOrRollBack)
{
  Connection db;
  OpenAt(db, m_Folder.Path() / "a.db");
  db.Execute("CREATE TABLE t (k INTEGER)");
  {
    Transaction tx(db);
    db.Execute("INSERT INTO t VALUES (1)");
  } // not committed: rolled back
  {
    Transaction tx(db);
    db.Execute("INSERT INTO t VALUES (2)");
    tx.Commit();
  }
  // Commit must also end the transaction mode, else the next insert would stay pending and the
  // other connection would miss it.
  EXPECT_FALSE(db.InTransaction());
  db.Execute("INSERT INTO t VALUES (3)"); // autocommit again

  Connection other;
  OpenAt(other, m_Folder.Path() / "a.db");
  Statement count(other);
  count.Execute("SELECT SUM(k), COUNT(*) FROM t", {}, {SqlType::Integer, SqlType::Integer});
  ASSERT_TRUE(count.Fetch());
  // Rows 2 and 3 make a sum of 5 in two rows; had the first block been kept, it would be 6 in
  // three.
  EXPECT_EQ(count.Column(0).AsInt(), 5);
  EXPECT_EQ(count.Column(1).AsInt(), 2);
}

TEST_F(OdbcTest, ARefusedCommitRollsBackAndLeavesNothingPending)
{
  // Short busy timeouts: the other connection's read transaction makes the
  // commit fail at once with "database is locked".
  auto open = [this](Connection& c) {
    c.Open("Driver={SQLite3};Database=" + SqliteFileUri((m_Folder.Path() / "a.db").string()) + ";Timeout=100;");
  };
  Connection db, reader;
  open(db);
  open(reader);
  db.Execute("CREATE TABLE t (k INTEGER)");
  db.Execute("INSERT INTO t VALUES (1)");
  reader.Execute("BEGIN"); // a read transaction: its shared lock blocks a commit
  Statement read(reader);
  // BEGIN alone takes no lock in SQLite. This first read does, and the open transaction holds it
  // until the ROLLBACK below.
  read.Execute("SELECT k FROM t", {}, {SqlType::Integer});
  ASSERT_TRUE(read.Fetch());

  db.BeginTransaction();
  // Succeeds beside the reader, since a write needs only the reserved lock; the exclusive one is
  // needed by the commit, which is why the failure comes there.
  db.Execute("INSERT INTO t VALUES (10)");
  EXPECT_THROW(db.Commit(), DatabaseException);
  EXPECT_FALSE(db.InTransaction());
  read.CloseCursor();
  reader.Execute("ROLLBACK");

  db.Execute("INSERT INTO t VALUES (100)"); // autocommit: written at once
  Statement sum(reader);
  sum.Execute("SELECT SUM(k) FROM t", {}, {SqlType::Integer});
  ASSERT_TRUE(sum.Fetch()) << "the refused transaction must not keep the database locked";
  // 1 and 100 make 101. A sum of 111 would mean that the refused 10 was still pending and went in
  // with the later insert.
  EXPECT_EQ(sum.Column(0).AsInt(), 101) << "the refused row is rolled back, the later one committed";
}

namespace
{
// The integer in the first row of a query, or -1 when there is no row, which no real count can be.
// The Statement lives just for the call, so no cursor stays open between two checks.
int Count(Connection& db, const std::string& sql)
{
  Statement statement(db);
  statement.Execute(sql, {}, {SqlType::Integer});
  return statement.Fetch() ? statement.Column(0).AsInt() : -1;
}
} // namespace

TEST_F(OdbcTest, AFullDiskEndsTheWholeTransactionAndTheNextOneIsReal)
{
  // max_page_count makes the database full after a few more pages, as a
  // full disk does: SQLite then rolls the transaction back by itself.
  const fs::path file = m_Folder.Path() / "a.db";
  auto open = [&](Connection& c) {
    c.Open("Driver={SQLite3};Database=" + SqliteFileUri(file.string()) + ";Timeout=100;");
  };
  Connection db;
  open(db);
  db.Execute("CREATE TABLE t (k INTEGER, s TEXT)");
  for (int i = 0; i < 50; ++i)
    db.Execute("INSERT INTO t VALUES (?, ?)", {Value(i), Value(std::string(500, 'a'))});
  const int pages = Count(db, "PRAGMA page_count");
  // Growing 50 texts from 500 to 900 characters adds 20000 bytes, more than three pages of
  // SQLite's usual 4096 bytes hold (12288), so the limit is met midway through the updates.
  db.Execute("PRAGMA max_page_count = " + std::to_string(pages + 3));

  db.BeginTransaction();
  int failures = 0;
  int runAfterFailure = 0;
  // Goes on after the first failure on purpose. SQLite has dropped the transaction by then, so a
  // statement let through would run in autocommit mode and be kept for good.
  for (int i = 0; i < 100; ++i)
  {
    try
    {
      db.Execute("UPDATE t SET s = ? WHERE k = ?", {Value(std::string(900, 'b')), Value(i % 50)});
      if (failures > 0)
        ++runAfterFailure;
    }
    catch (const DatabaseException& e)
    {
      if (failures++ == 0)
      {
        // Just the first failure has to tell that the database is full; the wording of the later
        // ones is not checked.
        EXPECT_NE(std::string(e.what()).find("full"), std::string::npos) << e.what();
      }
    }
  }
  EXPECT_GT(failures, 0);
  EXPECT_EQ(runAfterFailure, 0) << "no statement may run after the first failure";
  try
  {
    // A caller may have swallowed the failures, as the loop above does, so the commit itself must
    // throw and not report success for work that is gone.
    db.Commit();
    FAIL() << "the commit of a failed transaction succeeded";
  }
  catch (const DatabaseException& e)
  {
    EXPECT_NE(std::string(e.what()).find("full"), std::string::npos) << "the first failure is the reason: " << e.what();
  }
  EXPECT_FALSE(db.InTransaction());
  // The first texts are all a's and the updates all b's, so a text starting with b is a change
  // that outlived the rollback.
  EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM t WHERE s LIKE 'b%'"), 0) << "half a transaction was committed";

  // The next transaction is a real one: another connection does not see
  // its row until the commit, and a rollback undoes it.
  db.Execute("PRAGMA max_page_count = 100000");
  Connection other;
  open(other);
  db.BeginTransaction();
  db.Execute("INSERT INTO t VALUES (5000, 'x')");
  EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM t WHERE k = 5000"), 0);
  db.Rollback();
  EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM t WHERE k = 5000"), 0);
  db.BeginTransaction();
  db.Execute("INSERT INTO t VALUES (6000, 'y')");
  db.Commit();
  EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM t WHERE k = 6000"), 1);
}

TEST_F(OdbcTest, AWriteLockOfAnotherProgramShowsAtTheStartAsALock)
{
  const fs::path file = m_Folder.Path() / "a.db";
  auto open = [&](Connection& c) {
    // After 100 ms the driver gives up waiting for the other connection's lock, which keeps the
    // test short.
    c.Open("Driver={SQLite3};Database=" + SqliteFileUri(file.string()) + ";Timeout=100;");
  };
  Connection db, other;
  open(db);
  open(other);
  db.Execute("CREATE TABLE t (k INTEGER)");
  other.BeginTransaction();
  other.Execute("INSERT INTO t VALUES (1)");
  try
  {
    // The conflict has to show here: a transaction that took its write lock only at the first
    // write would begin without complaint and fail in the middle of the work.
    db.BeginTransaction();
    FAIL() << "began a write transaction beside another program's";
  }
  catch (const DatabaseException& e)
  {
    EXPECT_TRUE(e.IsLockedByAnother()) << e.what();
  }
  EXPECT_FALSE(db.InTransaction());
  other.Commit();
  // The refused start must leave nothing behind, so the same connection can begin once the other
  // has committed.
  db.BeginTransaction();
  db.Commit();
}

TEST_F(OdbcTest, FailuresCarryTheDriversText)
{
  Connection db;
  EXPECT_THROW(Statement s(db), DatabaseException) << "a statement on a closed connection";
  try
  {
    // SQLite creates a missing file but not a missing folder, so this open has to fail.
    db.Open("Driver={SQLite3};Database=" + SqliteFileUri((m_Folder.Path() / "no-such-folder" / "a.db").string()));
    FAIL() << "connected to a file in a missing folder";
  }
  catch (const DatabaseException& e)
  {
    EXPECT_FALSE(std::string(e.what()).empty());
  }
  // The failed Open leaves the object closed and usable: the same one is opened again below.
  EXPECT_FALSE(db.IsOpen());

  OpenAt(db, m_Folder.Path() / "a.db");
  try
  {
    db.Execute("SELECT * FROM missing_table");
    FAIL() << "no exception";
  }
  catch (const DatabaseException& e)
  {
    // The table's name is in the driver's own message, so finding it shows that the text was
    // passed on.
    EXPECT_NE(std::string(e.what()).find("missing_table"), std::string::npos) << e.what();
  }
}

TEST_F(OdbcTest, AnyPathReachesTheSqliteDriverAsOneFile)
{
  // ';', '=' and braces would add or break attributes in a plain or braced
  // Database value; '?', '#' and '%' would be read as URI syntax.
  const fs::path folder = m_Folder.Path() / "a;NoCreat=1 {x}";
  fs::create_directories(folder);
  const fs::path file = folder / "p?r#o%j\xC3\xA9.db";
  {
    Connection db;
    OpenAt(db, file);
    db.Execute("CREATE TABLE t (k INTEGER)");
  }
  EXPECT_TRUE(fs::exists(file));
  // A single entry shows that the name was not split or cut at one of its special characters. The
  // connection has ended with its block by now, before the folder is counted.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  // A path that starts with two slashes gets an empty authority in front, "file:" and "//" and
  // then the path; without it srv would be read as the URI's host.
  EXPECT_EQ(SqliteFileUri("//srv/x.db"), "file:////srv/x.db");
  EXPECT_EQ(SqliteFileUri("rel/a b.db"), "file:rel/a%20b.db");
}

TEST(Odbc, ConnectionAttributesAreBraced)
{
  EXPECT_EQ(ConnectionAttribute("Pwd", ""), "Pwd={}");
  EXPECT_EQ(ConnectionAttribute("Pwd", "a;Uid=root"), "Pwd={a;Uid=root}");
  // Inside braces a closing brace is written twice; a single one would end the value after the x.
  EXPECT_EQ(ConnectionAttribute("Pwd", "x}y"), "Pwd={x}}y}");
  // The length is given because the constructor would otherwise stop at the null and pass just
  // "a".
  EXPECT_THROW(ConnectionAttribute("Pwd", std::string("a\0b", 3)), std::invalid_argument);
}

TEST(Odbc, DayNumbersAndTimestamps)
{
  // Whole days count from 1899-12-30 and the time of day is the fraction: 18:00 adds 0.75 to
  // 40909. Before day 0 the fraction still runs forward in time: -1.25 is day -1, the 29th, at a
  // quarter of a day, 06:00, and not 18:00 on the 28th.
  const struct
  {
    Timestamp ts;
    double day;
  } cases[] = {
    {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
    {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
    {{2012, 1, 1, 0, 0, 0, 0}, 40909.0},
    {{2012, 1, 1, 18, 0, 0, 0}, 40909.75},
    {{1899, 12, 29, 6, 0, 0, 0}, -1.25},
    {{2000, 2, 29, 12, 0, 0, 0}, 36585.5},
    {{2024, 3, 1, 0, 0, 0, 100000000}, 45352.0 + 0.1 / 86400},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.day);
    EXPECT_NEAR(DayNumberFromTimestamp(c.ts), c.day, 1e-9);
    // Compared exactly, unlike the day number, so the way back must round: a tenth of a second has
    // no exact double as a part of a day.
    EXPECT_EQ(TimestampFromDayNumber(c.day), c.ts);
  }
}

TEST(Odbc, ScriptsSplitAtSemicolonsOutsideQuotesAndComments)
{
  // A semicolon stands in each place that must not split: both kinds of comment, a quoted name and
  // a text with a doubled quote. The lone double quote inside '"' must not open a name either.
  const std::string script = "-- head; comment\r\n"
                             "CREATE TABLE \"a;b\" (x VARCHAR(5) DEFAULT 'it''s;');\n"
                             "/* block ; */ INSERT INTO t VALUES ('\"');;\n"
                             "  SELECT 1 -- tail;\n";
  // Comments around a statement are gone and the empty statement of ";;" is dropped. SELECT 1 has
  // its semicolon inside the comment, so the end of the script ends it.
  const std::vector<std::string> expected = {
    "CREATE TABLE \"a;b\" (x VARCHAR(5) DEFAULT 'it''s;')",
    "INSERT INTO t VALUES ('\"')",
    "SELECT 1",
  };
  EXPECT_EQ(SplitSqlScript(script), expected);
}

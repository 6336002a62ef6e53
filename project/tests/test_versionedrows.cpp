// The read, write and removal rules of versioned rows, shown on a minimal
// record class over SUBSTANCEGROUP (ID, VERSION, REMOVED, NAME, SUM).

#include <memory>

#include "testsupport/databasefixture.h"
#include "project/dbobject.h"
#include "project/recordset.h"
#include "project/version.h"

using namespace ArdentaLib;

namespace
{

// Adds only the key; name, stored and modified flags and row version come from the base, and those
// flags are what the write rules look at.
struct Item : QuaskoDBObject
{
  int id = 0;
};

class ItemRecordset : public QuaskoRecordset
{
public:
  using QuaskoRecordset::QuaskoRecordset;
  std::string GetTableName() const override { return "SUBSTANCEGROUP"; }

  // Copies key and name into the bound members first, because DoFieldExchange ties the columns to
  // those members, not to the item. A null item gives false before any member is touched.
  bool UpdateRow(Item* item, bool removal)
  {
    if (!item)
      return false;
    m_ID = item->id;
    m_NAME = item->GetName();
    return UpdateObjectRow(*item, removal, item->GetName());
  }
  // Returns the item's id on success and -1 on a null item or a failed insert, so callers must
  // test for >= 0: an Item left at its default id 0 would still count as written.
  int InsertRow(Item* item, int version, bool removal)
  {
    if (!item)
      return -1;
    m_ID = item->id;
    m_NAME = item->GetName();
    return InsertObjectRow(*item, version, removal) ? item->id : -1;
  }

  int32_t m_ID = 0;
  std::string m_NAME;

protected:
  // The roles tell the base which columns form the key, the version and the removal mark; NAME is
  // plain data. SUM is not bound, so these tests neither read nor write it.
  void DoFieldExchange(QuaskoFieldExchange& fx) override
  {
    fx.Long("ID", m_ID, QuaskoColumnRole::Key);
    fx.Long("VERSION", m_VERSION, QuaskoColumnRole::Version);
    fx.Byte("REMOVED", m_REMOVED, QuaskoColumnRole::Removed);
    fx.Text("NAME", m_NAME);
  }
};

// Versions 1 (root) -> 2 (child) -> 4 (grandchild), and 3 (sibling of 2).
class VersionedRows : public DatabaseFixture
{
protected:
  // The base fixture has to run first, since it provides the database on which the transaction is
  // opened. The ids follow the parent links declared below, and the expected filters and rows
  // depend on them.
  void SetUp() override
  {
    DatabaseFixture::SetUp();
    m_Root.SetId(1);
    m_Child.SetId(2);
    m_Sibling.SetId(3);
    m_Grandchild.SetId(4);
    // Rows are written only inside a transaction, as a store writes them.
    m_Database.BeginTransaction();
  }
  // Rolls back before the base fixture goes down, so rows written by a test in the transaction
  // opened by SetUp are dropped.
  void TearDown() override
  {
    m_Database.Rollback();
    DatabaseFixture::TearDown();
  }

  // "id:name@version" of every key the current version sees, in key order.
  std::vector<std::string> Visible()
  {
    ItemRecordset records(m_Database);
    records.OpenCurrentVersion(m_Database.GetVersionFilter());
    std::vector<std::string> seen;
    while (records.NextVisibleRow())
      seen.push_back(std::to_string(records.m_ID) + ":" + records.m_NAME + "@" +
                     std::to_string(records.GetRowVersion()));
    return seen;
  }

  // Scans the visible rows for the key and returns null if the current version does not see it.
  // The item carries the version of the row it came from, which may be an ancestor's: key 1 read
  // in version 4 can have row version 1.
  std::unique_ptr<Item> Read(int id)
  {
    ItemRecordset records(m_Database);
    records.OpenCurrentVersion(m_Database.GetVersionFilter());
    while (records.NextVisibleRow())
      if (records.m_ID == id)
      {
        auto item = std::make_unique<Item>();
        item->id = id;
        item->SetName(records.m_NAME);
        // Both values feed the choice in Store: without the stored flag a later write would count
        // as a new object, and without the row version an inherited row could not be told from one
        // of the current version.
        item->SetStored(true);
        item->SetRowVersion(records.GetRowVersion());
        return item;
      }
    return nullptr;
  }

  // The store routines' use of the rules.
  bool Store(ItemRecordset& records, Item& item, bool removal = false)
  {
    const int current = m_Database.GetCurrentVersionId();
    // The choice rests on the item's state and the current version id alone; the database is not
    // asked. An item whose row version is out of date would therefore get the wrong kind of write.
    switch (removal ? ChooseRemovalWrite(item, current) : ChooseRowWrite(item, current))
    {
    case QuaskoRowWrite::None:
      // Nothing to write counts as success, so an unmodified item or the removal of an unsaved one
      // does not fail the caller.
      return true;
    case QuaskoRowWrite::Update:
      return records.UpdateRow(&item, removal);
    case QuaskoRowWrite::Insert:
      return records.InsertRow(&item, current, removal) >= 0;
    }
    return false;
  }

  // Members are built in declaration order, so each parent exists before a child takes its
  // address. Keep parents above their children.
  QuaskoVersion m_Root;
  QuaskoVersion m_Child{&m_Root};
  QuaskoVersion m_Sibling{&m_Root};
  QuaskoVersion m_Grandchild{&m_Child};
};

} // namespace

TEST_F(VersionedRows, FilterNamesTheVersionAndItsAncestorsNearestFirst)
{
  m_Database.SetVersionFilter(&m_Grandchild);
  EXPECT_EQ(m_Database.GetCurrentVersion(), &m_Grandchild);
  EXPECT_EQ(m_Database.GetCurrentVersionId(), 4);
  // The order matters as well as the content: 4 is the version itself, 2 its parent, 1 the root.
  // The sibling 3 is not on that path and must be absent.
  EXPECT_EQ(m_Database.GetVersionFilter().params, (std::vector<odbc::Value>{4, 2, 1}));

  m_Database.SetVersionFilter(nullptr);
  EXPECT_EQ(m_Database.GetCurrentVersionId(), 0);
  EXPECT_TRUE(m_Database.GetVersionFilter().IsEmpty());
}

TEST_F(VersionedRows, EachVersionSeesItsNearestRowPerKey)
{
  // Key 1 tests an override, key 2 a removal over a live row, key 3 a removal with no live row at
  // all, key 4 a row outside the other branches, and keys 5 and 6 the values of REMOVED.
  Sql("INSERT INTO \"SUBSTANCEGROUP\" (\"ID\", \"VERSION\", \"REMOVED\", \"NAME\") VALUES "
      "(1, 1, NULL, 'a'), (1, 2, NULL, 'a2')," // changed in the child
      "(2, 1, NULL, 'b'), (2, 2, 1, 'b'),"     // removed in the child
      "(3, 1, 1, 'c'),"                        // removed in the root
      "(4, 3, NULL, 'd'),"                     // only in the sibling
      "(5, 1, 0, 'e'), (6, 1, 2, 'f')");       // REMOVED other than 1 is live
  const struct
  {
    QuaskoVersion* version;
    std::vector<std::string> visible;
  } cases[] = {
    {&m_Root, {"1:a@1", "2:b@1", "5:e@1", "6:f@1"}},
    {&m_Child, {"1:a2@2", "5:e@1", "6:f@1"}},
    {&m_Grandchild, {"1:a2@2", "5:e@1", "6:f@1"}},
    {&m_Sibling, {"1:a@1", "2:b@1", "4:d@3", "5:e@1", "6:f@1"}},
    // No current version: the highest VERSION of each key decides.
    {nullptr, {"1:a2@2", "4:d@3", "5:e@1", "6:f@1"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.version ? c.version->GetId() : 0);
    m_Database.SetVersionFilter(c.version);
    EXPECT_EQ(Visible(), c.visible);
  }
}

TEST_F(VersionedRows, EditsGoToTheCurrentVersionOnly)
{
  Sql("INSERT INTO \"SUBSTANCEGROUP\" (\"ID\", \"VERSION\", \"NAME\") VALUES (1, 1, 'a')");
  ItemRecordset records(m_Database);

  // Edited twice in the grandchild: one new row, then updated in place.
  m_Database.SetVersionFilter(&m_Grandchild);
  // The row found is the root's, so the item starts with row version 1. That differs from the
  // current 4, and the first store below inserts instead of changing the root's row.
  auto item = Read(1);
  ASSERT_TRUE(item);
  item->SetName("first edit");
  item->SetModified(true);
  ASSERT_TRUE(Store(records, *item));
  EXPECT_EQ(item->GetRowVersion(), 4);
  EXPECT_FALSE(item->IsModified());
  item->SetName("second edit");
  item->SetModified(true);
  // The first store moved the row version to 4, so this one matches the current version and
  // updates the same row.
  ASSERT_TRUE(Store(records, *item));

  // A new object, stored, then edited and stored again.
  Item created;
  created.id = 7;
  created.SetName("new");
  // No modified flag is needed here: an object that is not stored is inserted whatever that flag
  // says.
  ASSERT_TRUE(Store(records, created));
  EXPECT_TRUE(created.IsStored());
  created.SetModified(true);
  ASSERT_TRUE(Store(records, created));

  EXPECT_EQ(Rows("SELECT \"ID\", \"VERSION\", \"REMOVED\", \"NAME\" FROM \"SUBSTANCEGROUP\" ORDER BY 1, 2"),
            (std::vector<std::string>{"1|1|-|a", "1|4|-|second edit", "7|4|-|new"}));
  m_Database.SetVersionFilter(&m_Child);
  EXPECT_EQ(Visible(), std::vector<std::string>{"1:a@1"}) << "the parent keeps its row";
}

TEST_F(VersionedRows, RemovalsAreRowsOfTheCurrentVersion)
{
  Sql("INSERT INTO \"SUBSTANCEGROUP\" (\"ID\", \"VERSION\", \"NAME\") VALUES (1, 1, 'a'), (2, 2, 'b')");
  ItemRecordset records(m_Database);
  m_Database.SetVersionFilter(&m_Child);
  auto fromRoot = Read(1);
  auto own = Read(2);
  ASSERT_TRUE(fromRoot && own);
  // The modified flag stays unset on purpose. A removal is written without it, and UpdateRow still
  // copies the name, so the removal row ends up with the new one.
  own->SetName("b renamed");
  // This item has row version 1 under current version 2, so its removal is inserted as a new row;
  // the next one has row version 2 and is marked in place.
  EXPECT_TRUE(Store(records, *fromRoot, true));
  EXPECT_TRUE(Store(records, *own, true));
  Item never;
  never.id = 9;
  EXPECT_TRUE(Store(records, never, true)) << "a new object removed writes nothing";

  EXPECT_EQ(Rows("SELECT \"ID\", \"VERSION\", \"REMOVED\", \"NAME\" FROM \"SUBSTANCEGROUP\" ORDER BY 1, 2"),
            (std::vector<std::string>{"1|1|-|a", "1|2|1|a", "2|2|1|b renamed"}));
  EXPECT_TRUE(Visible().empty());
  m_Database.SetVersionFilter(&m_Grandchild);
  EXPECT_TRUE(Visible().empty()) << "hidden in versions derived from the child";
  // The root's filter does not include version 2, so the removal of key 1 has no effect here. Key
  // 2 stays unseen because it has no row in version 1.
  m_Database.SetVersionFilter(&m_Root);
  EXPECT_EQ(Visible(), std::vector<std::string>{"1:a@1"});
}

TEST_F(VersionedRows, FailedWritesLeaveTheObjectAsItWas)
{
  // Ends the transaction from SetUp so that the next row is written outside one. Otherwise the
  // rollback further down would take it away and the final count would be 0.
  m_Database.Commit();
  Sql("INSERT INTO \"SUBSTANCEGROUP\" (\"ID\", \"VERSION\", \"NAME\") VALUES (1, 2, 'a')");
  m_Database.BeginTransaction();
  ItemRecordset records(m_Database);
  m_Database.SetVersionFilter(&m_Child);

  // No row to update: false, nothing written, still modified.
  Item gone;
  gone.id = 5;
  gone.SetStored(true);
  gone.SetRowVersion(2);
  gone.SetModified(true);
  EXPECT_FALSE(records.UpdateRow(&gone, false));
  EXPECT_TRUE(gone.IsModified());

  // A driver error (the key exists in this version): warning box, -1.
  Item clash;
  clash.id = 1;
  EXPECT_EQ(records.InsertRow(&clash, 2, false), -1);
  EXPECT_EQ(m_Messages.Last().flags, MB_OK | MB_ICONWARNING);
  EXPECT_FALSE(m_Messages.Last().text.empty());
  EXPECT_FALSE(clash.IsStored());
  EXPECT_EQ(clash.GetRowVersion(), -1);
  EXPECT_FALSE(m_Database.InLiveTransaction()) << "the failure ends the transaction";
  m_Database.Rollback();

  EXPECT_FALSE(records.UpdateRow(nullptr, false));
  EXPECT_EQ(records.InsertRow(nullptr, 2, false), -1);
  // The one row left is the one seeded before the transaction; neither the clash nor the null
  // calls added any.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"SUBSTANCEGROUP\""), std::vector<std::string>{"1"});
}

TEST(VersionedRowRules, WriteAndRemovalActions)
{
  const struct
  {
    bool stored;
    bool modified;
    int rowVersion;
    QuaskoRowWrite write;
    QuaskoRowWrite removal;
  } cases[] = {
    {false, false, -1, QuaskoRowWrite::Insert, QuaskoRowWrite::None},
    {false, true, -1, QuaskoRowWrite::Insert, QuaskoRowWrite::None},
    {true, false, 5, QuaskoRowWrite::None, QuaskoRowWrite::Update},
    {true, true, 5, QuaskoRowWrite::Update, QuaskoRowWrite::Update},
    {true, true, 2, QuaskoRowWrite::Insert, QuaskoRowWrite::Insert},
    {true, false, 2, QuaskoRowWrite::None, QuaskoRowWrite::Insert},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.stored << c.modified << c.rowVersion);
    QuaskoStoredRow row;
    row.SetStored(c.stored);
    row.SetModified(c.modified);
    row.SetRowVersion(c.rowVersion);
    EXPECT_EQ(ChooseRowWrite(row, 5), c.write);
    EXPECT_EQ(ChooseRemovalWrite(row, 5), c.removal);
  }
}

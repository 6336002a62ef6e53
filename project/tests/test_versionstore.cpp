// Loading and storing data versions through the base document, on fixture
// databases with a root version 1, its children 2 and 3 (siblings) and 4, a
// child of 2.

#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "algorithms/quaskoalgorithm.h"
#include "testsupport/databasefixture.h"
#include "modelcore/grid.h"
#include "project/basedoc.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/pointsource.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/version.h"

using namespace ArdentaLib;

namespace
{

// SmallProject spells this text out in its EEV and EEV_PARAMETERS rows, so a change here has to be
// made there too, or the loaded variable will not find this algorithm.
const char* const kStoreAlgorithm = "Store test distribution";

// Supplies named string parameters to load and store and computes nothing. The tests change Field
// and Other; Third is left alone to show that an untouched parameter gets no row.
class StoreTestAlgorithm : public QuaskoAlgorithm
{
public:
  StoreTestAlgorithm()
  {
    AddStringParameter("Field");
    AddStringParameter("Other");
    AddStringParameter("Third");
  }
  std::string GetName() const override { return kStoreAlgorithm; }
  int GetDimension() const override { return 2; }
  bool CanCompute() const override { return false; }
  std::unique_ptr<quasko::Grid<float>> Compute() override { return nullptr; }
};

// Runs during static initialisation, so the name is known before the first test loads a variable
// that refers to it.
const AlgorithmRegistration registration(kStoreAlgorithm, [] { return std::make_unique<StoreTestAlgorithm>(); });

// The data tables, every row as text, for comparing before and after.
const char* const kDataTables[] = {"SUBSTANCEGROUP",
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

class VersionStore : public DatabaseFixture
{
protected:
  // The versions must be in the table before Load opens a document, because Load looks the
  // requested id up among the document's versions. The root is the row with parent 0.
  void SetUp() override
  {
    DatabaseFixture::SetUp();
    Sql(R"(INSERT INTO "VERSION" ("ID", "PARENT_ID", "NAME") VALUES
             (1, 0, 'Root'), (2, 1, 'Child'), (3, 1, 'Sibling'), (4, 2, 'Grandchild');)");
  }

  // A small project written in the root version.
  void SmallProject()
  {
    // Every row has VERSION 1, so each of the four versions sees it until overridden. The tree is
    // Agri > Crops, with source S1 and point source P under Crops, and Plant under P. The
    // EEV_PARAMETERS row names no columns and so depends on the table's column order.
    Sql(R"(
      INSERT INTO "SUBSTANCEGROUP" ("ID", "VERSION", "NAME", "SUM") VALUES (1, 1, 'Metals', 1);
      INSERT INTO "SUBSTANCE" ("ID", "VERSION", "GROUP", "SYMBOL", "NAME", "UNIT") VALUES (1, 1, 1, 'Cd', 'Cadmium', 'g');
      INSERT INTO "SECTOR" ("ID", "VERSION", "PARENT_ID", "NAME", "LEVEL") VALUES (1, 1, 0, 'Agri', 1), (2, 1, 1, 'Crops', 2);
      INSERT INTO "EEV" ("ID", "VERSION", "NAME", "DIMENSION", "ALGORITHM") VALUES (1, 1, 'Area', 2, 'Store test distribution');
      INSERT INTO "EEV_PARAMETERS" VALUES (1, 'Store test distribution', 'Field', 1, NULL, 'landuse');
      INSERT INTO "SOURCE" ("ID", "VERSION", "SECTOR_ID", "NAME", "DIMENSION", "EEV_ID", "%WATER", "%SURFACE", "%DRAIN", "%RAIN", "%IWWT")
        VALUES (1, 1, 2, 'S1', 2, 1, 10, 20, 30, 0, 0);
      INSERT INTO "SOURCExSUBSTANCE" ("SOURCE_ID", "SUBSTANCE_ID", "VERSION", "EF_1D", "EFFICIENCY_IWWT", "SENSITIVITY_RAIN")
        VALUES (1, 1, 1, 2.5, 0, 100);
      INSERT INTO "POINTSOURCE" ("ID", "VERSION", "SECTOR_ID", "NAME") VALUES (1, 1, 2, 'P');
      INSERT INTO "SAMPLEPOINT" ("ID", "VERSION", "PARENT_ID", "NUMBER", "X", "Y", "FACILITY", "X_OUT", "Y_OUT", "DISCHARGETYPE", "IS_EPRTR")
        VALUES (1, 1, 1, 7, 0, 0, 'Plant', 0, 0, 1, 0);
      INSERT INTO "SAMPLEPOINTxSUBSTANCE" ("SAMPLEPOINT_ID", "SUBSTANCE_ID", "VERSION", "MEASUREMENT", "EXCEEDS_EPRTR", "REPORTER")
        VALUES (1, 1, 1, 3.0, 0, 'x');
      INSERT INTO "GLOBAL_PARAMETERS" ("PARAMETER", "VERSION", "VALUE_STR") VALUES ('Runoff', 1, '0.5');
    )");
  }

  // A new document on the fixture's database with version id loaded.
  std::unique_ptr<QuaskoBaseDoc> Load(int versionId, bool expectLoaded = true)
  {
    auto doc = std::make_unique<QuaskoBaseDoc>();
    doc->databasePath = m_Path;
    // The default of 0.25 is set before loading and differs from the 0.5 in SmallProject, so a
    // test can tell a loaded value from one left alone.
    doc->DefineGlobalParameter("Runoff", QuaskoParameter(0.25));
    EXPECT_TRUE(doc->OpenDatabase());
    // Stays null if no version has the id, and null is then passed on. The pointer belongs to this
    // document's own list, so it must not be used with another document.
    QuaskoVersion* version = nullptr;
    for (QuaskoVersion* v : doc->GetVersions())
      if (v->GetId() == versionId)
        version = v;
    doc->SetCurrentVersion(version);
    // A mismatch is recorded without stopping, so callers get the document back even when loading
    // did not go as expected.
    EXPECT_EQ(doc->LoadVersion(version, true), expectLoaded);
    return doc;
  }

  // Each row is prefixed with its table name, so equal rows of different tables stay distinct.
  // Sorting by the first four columns keeps two snapshots comparable whatever order the rows were
  // written in.
  std::vector<std::string> AllDataRows()
  {
    std::vector<std::string> all;
    for (const char* table : kDataTables)
      for (const std::string& row : Rows(std::string("SELECT * FROM \"") + table + "\" ORDER BY 1, 2, 3, 4"))
        all.push_back(std::string(table) + ":" + row);
    return all;
  }

  // An index past the end throws, while a child that is not a sector, such as a source, gives
  // null. Callers use the result unchecked and so must know the tree they built.
  static QuaskoSector* Child(QuaskoSector& sector, std::size_t index)
  {
    return dynamic_cast<QuaskoSector*>(sector.GetChildren().at(index));
  }
};

} // namespace

TEST_F(VersionStore, LoadsWhatTheVersionSeesWithinTheLimits)
{
  // Each list runs past a limit or breaks a link: a fourth group, a seventh substance, an eighth
  // top sector, a sixth child of Sub. Sectors 13 and 14 are each other's parent and 15 is its own,
  // so none of them can be reached from the top, and loading must still end.
  Sql(R"(
    INSERT INTO "SUBSTANCEGROUP" ("ID", "VERSION", "NAME") VALUES (1, 1, 'G1'), (2, 1, 'G2'), (3, 1, 'G3'), (4, 1, 'G4');
    INSERT INTO "SUBSTANCE" ("ID", "VERSION", "GROUP", "SYMBOL") VALUES
      (1, 1, 1, 'A'), (2, 1, 1, 'B'), (3, 1, 1, 'C'), (4, 1, 1, 'D'), (5, 1, 1, 'E'), (6, 1, 1, 'F'), (7, 1, 1, 'G'),
      (8, 1, 4, 'InG4');
    INSERT INTO "SUBSTANCE" ("ID", "VERSION", "REMOVED", "GROUP", "SYMBOL") VALUES (2, 2, 1, 1, 'B');
    INSERT INTO "SECTOR" ("ID", "VERSION", "PARENT_ID", "NAME") VALUES
      (1, 1, 0, 'T1'), (2, 1, 0, 'T2'), (3, 1, 0, 'T3'), (4, 1, 0, 'T4'), (5, 1, 0, 'T5'), (6, 1, 0, 'T6'),
      (7, 1, 0, 'T7'), (8, 1, 0, 'T8'), (9, 1, 8, 'UnderT8'), (10, 1, 1, 'Sub'), (12, 1, 1, 'Gone'), (11, 1, 12, 'UnderGone'),
      (13, 1, 14, 'Cycle'), (14, 1, 13, 'Cycle'), (15, 1, 15, 'OwnParent');
    INSERT INTO "SECTOR" ("ID", "VERSION", "REMOVED", "PARENT_ID", "NAME") VALUES (12, 2, 1, 1, 'Gone');
    INSERT INTO "SOURCE" ("ID", "VERSION", "SECTOR_ID", "NAME", "EEV_ID") VALUES
      (1, 1, 10, 'D1', 1), (2, 1, 10, 'D2', 0), (3, 1, 10, 'D3', 0), (4, 1, 10, 'D4', 0), (5, 1, 11, 'Orphan', 0);
    INSERT INTO "POINTSOURCE" ("ID", "VERSION", "SECTOR_ID", "NAME") VALUES (1, 1, 10, 'P1'), (2, 1, 10, 'P2');
    INSERT INTO "SAMPLEPOINT" ("ID", "VERSION", "PARENT_ID", "NUMBER") VALUES (1, 1, 1, 1), (2, 1, 2, 1);
    INSERT INTO "SOURCExSUBSTANCE" ("SOURCE_ID", "SUBSTANCE_ID", "VERSION", "EF_1D") VALUES (1, 1, 1, 1.0), (1, 2, 1, 2.0);
    INSERT INTO "SAMPLEPOINTxSUBSTANCE" ("SAMPLEPOINT_ID", "SUBSTANCE_ID", "VERSION", "MEASUREMENT") VALUES (1, 1, 1, 4.0);
  )");
  // One more than the 30 variables that are expected to load, so the variable with id 31 has to be
  // left out.
  for (int id = 1; id <= 31; ++id)
    m_Database.Execute(R"(INSERT INTO "EEV" ("ID", "VERSION", "NAME") VALUES (?, 1, 'v'))", {int32_t(id)});

  auto doc = Load(2);
  const auto& groups = doc->GetSubstances().GetGroups();
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[2]->GetName(), "G3");
  std::string symbols;
  for (QuaskoSubstance* substance : groups[0]->GetSubstances())
    symbols += substance->GetSymbol();
  // Group 1 has A to G. B is removed in version 2, which leaves six, and the limit of five then
  // drops G. The removed row does not use up a place; if it did, F would be missing too.
  EXPECT_EQ(symbols, "ACDEF") << "five visible substances, lowest ids first";
  EXPECT_EQ(doc->GetVariables().Size(), 30u);
  EXPECT_EQ(doc->GetVariables().GetVariables().rbegin()->first, 30);

  QuaskoRootSector& root = doc->GetRootSector();
  // T8 is the eighth top sector and is dropped together with its child; the cyclic sectors do not
  // turn up here either.
  ASSERT_EQ(root.GetChildren().size(), 7u);
  EXPECT_EQ(root.GetChildren().back()->GetName(), "T7");
  QuaskoSector* t1 = Child(root, 0);
  // T1 has two rows below it, Sub and Gone. Gone is removed in version 2, and UnderGone goes with
  // it instead of moving up to T1.
  ASSERT_EQ(t1->GetChildren().size(), 1u) << "the sector removed in this version is gone with its subtree";
  QuaskoSector* sub = Child(*t1, 0);
  ASSERT_EQ(sub->GetChildren().size(), 5u);
  std::string kinds;
  for (QuaskoNode* node : sub->GetChildren())
    kinds += node->GetName() + " ";
  // Four diffuse and two point sources make six children. Diffuse sources come first, so the limit
  // of five, shared by both kinds, drops P2.
  EXPECT_EQ(kinds, "D1 D2 D3 D4 P1 ");

  auto* d1 = static_cast<QuaskoDiffuseSource*>(sub->GetChildren()[0]);
  auto* d2 = static_cast<QuaskoDiffuseSource*>(sub->GetChildren()[1]);
  EXPECT_EQ(d1->GetVariable(), doc->GetVariables().FindById(1));
  // D2 has EEV_ID 0, which matches no variable and loads as a null pointer, not as an error.
  EXPECT_EQ(d2->GetVariable(), nullptr);
  ASSERT_EQ(d1->GetAllEmissionParameters().size(), 1u) << "the record of the removed substance is dropped";
  EXPECT_EQ(d1->GetAllEmissionParameters().begin()->first->GetSymbol(), "A");
  EXPECT_TRUE(d1->IsStored());
  // The document is on version 2, but the source was read from the root's row and keeps that
  // version, so an edit would be inserted rather than change the root.
  EXPECT_EQ(d1->GetRowVersion(), 1);

  auto* p1 = static_cast<QuaskoPointSource*>(sub->GetChildren()[4]);
  // The second sample point belongs to P2, which was dropped by the limit, and must not end up
  // under P1.
  ASSERT_EQ(p1->GetSamplePoints().size(), 1u);
  EXPECT_EQ(p1->GetSamplePoints()[0]->GetEmissions().size(), 1u);
  // Rows left out because of limits, removals or broken links are skipped silently, without a
  // message to the user.
  EXPECT_EQ(m_Messages.Count(), 0u);
}

TEST_F(VersionStore, GlobalParametersWithoutARowKeepTheirDefault)
{
  SmallProject();
  // Version 3 has no row of its own, so the 0.5 comes from the root's row and replaces the
  // default.
  auto doc = Load(3);
  EXPECT_DOUBLE_EQ(QuaskoParameter::GetDouble(*doc->FindGlobalParameter("Runoff")), 0.5);
  // The first document already holds its value in memory, so a second one is loaded to see the
  // empty table.
  Sql(R"(DELETE FROM "GLOBAL_PARAMETERS")");
  auto fresh = Load(3);
  const QuaskoParameter* runoff = fresh->FindGlobalParameter("Runoff");
  EXPECT_DOUBLE_EQ(QuaskoParameter::GetDouble(*runoff), 0.25);
  EXPECT_FALSE(runoff->IsStored());
}

TEST_F(VersionStore, AChangeInTheChildStaysInTheChild)
{
  SmallProject();
  auto doc = Load(2);
  QuaskoSector* crops = Child(*Child(doc->GetRootSector(), 0), 0);
  auto* s1 = static_cast<QuaskoDiffuseSource*>(crops->GetChildren()[0]);
  s1->SetName("S1 child");
  s1->SetModified(true);
  QuaskoSubstance* cd = doc->GetSubstances().FindSubstanceBySymbol("Cd");
  QuaskoDiffuseSource* fresh = doc->NewDiffuseSource("New", crops);
  // Gives the new source an emission record for Cd, which is why SOURCExSUBSTANCE gains a row for
  // it in version 2.
  fresh->SetRainSensitivity(cd, 40.0);
  EXPECT_TRUE(doc->StoreAll());

  EXPECT_EQ(Rows(R"(SELECT "VERSION", "NAME" FROM "SOURCE" WHERE "ID" = 1 ORDER BY 1)"),
            (std::vector<std::string>{"1|S1", "2|S1 child"}));
  // S1 itself was copied to version 2, but its Cd record was not changed and is still read from
  // version 1. Edits are written row by row, not for a source with all its records.
  EXPECT_EQ(Rows(R"(SELECT "SOURCE_ID", "VERSION" FROM "SOURCExSUBSTANCE" ORDER BY 1, 2)"),
            (std::vector<std::string>{"1|1", std::to_string(fresh->GetId()) + "|2"}))
    << "the unchanged record of the edited source is not copied";
  EXPECT_EQ(s1->GetRowVersion(), 2);
  EXPECT_FALSE(s1->IsModified());

  // Storing again without edits writes no row.
  const std::vector<std::string> before = AllDataRows();
  // Also shows that the first store cleared the pending state of the source, the new source and
  // its record; any flag left set could add or change a row.
  EXPECT_TRUE(doc->StoreAll());
  EXPECT_EQ(AllDataRows(), before);

  auto sibling = Load(3);
  auto grandchild = Load(4);
  auto nameOfS1 = [](QuaskoBaseDoc& d) { return Child(*Child(d.GetRootSector(), 0), 0)->GetChildren()[0]->GetName(); };
  EXPECT_EQ(nameOfS1(*sibling), "S1");
  EXPECT_EQ(nameOfS1(*grandchild), "S1 child");
  // The grandchild sees S1, P and the source added in its parent version 2.
  EXPECT_EQ(Child(*Child(grandchild->GetRootSector(), 0), 0)->GetChildren().size(), 3u);
}

TEST_F(VersionStore, ARemovalHidesTheSubtreeInTheChildAndItsDescendantsOnly)
{
  SmallProject();
  auto doc = Load(2);
  doc->RemoveSector(Child(doc->GetRootSector(), 0));
  // Only the top of the removed subtree is listed, although storing it has to write removals for
  // everything beneath it.
  ASSERT_EQ(doc->GetRemovedNodes().size(), 1u);
  EXPECT_TRUE(doc->StoreAll());
  EXPECT_TRUE(doc->GetRemovedNodes().empty());

  const std::vector<std::string> removalRows = Rows(R"(
    SELECT 'SECTOR', "ID" FROM "SECTOR" WHERE "VERSION" = 2 AND "REMOVED" = 1
    UNION ALL SELECT 'SOURCE', "ID" FROM "SOURCE" WHERE "VERSION" = 2 AND "REMOVED" = 1
    UNION ALL SELECT 'SOURCExSUBSTANCE', "SOURCE_ID" FROM "SOURCExSUBSTANCE" WHERE "VERSION" = 2 AND "REMOVED" = 1
    UNION ALL SELECT 'POINTSOURCE', "ID" FROM "POINTSOURCE" WHERE "VERSION" = 2 AND "REMOVED" = 1
    UNION ALL SELECT 'SAMPLEPOINT', "ID" FROM "SAMPLEPOINT" WHERE "VERSION" = 2 AND "REMOVED" = 1
    UNION ALL SELECT 'SAMPLEPOINTxSUBSTANCE', "SAMPLEPOINT_ID" FROM "SAMPLEPOINTxSUBSTANCE" WHERE "VERSION" = 2 AND "REMOVED" = 1
    ORDER BY 1, 2)");
  // Seven removal rows from one call: two sectors, the source and its record, the point source,
  // its sample point and that point's record. Each table needs its own, since rows are looked up
  // table by table.
  EXPECT_EQ(removalRows, (std::vector<std::string>{"POINTSOURCE|1", "SAMPLEPOINT|1", "SAMPLEPOINTxSUBSTANCE|1",
                                                   "SECTOR|1", "SECTOR|2", "SOURCE|1", "SOURCExSUBSTANCE|1"}));

  EXPECT_TRUE(Load(2)->GetRootSector().GetChildren().empty());
  EXPECT_TRUE(Load(4)->GetRootSector().GetChildren().empty());
  EXPECT_EQ(Load(3)->GetRootSector().GetChildren().size(), 1u);
  // The root's rows are untouched, so version 1 and the sibling, which do not have version 2 among
  // their ancestors, still show Agri.
  EXPECT_EQ(Load(1)->GetRootSector().GetChildren().size(), 1u);
}

TEST_F(VersionStore, AFailedRowFailsTheWholeStoreWithOneMessageAndAllIsWrittenNextTime)
{
  SmallProject();
  auto doc = Load(2);
  QuaskoSector* agri = Child(doc->GetRootSector(), 0);
  QuaskoSector* added = doc->AddSector("Added", agri);
  QuaskoSector* alongside = doc->AddSector("Alongside", agri); // inserted with it
  QuaskoNode* s1 = Child(*agri, 0)->GetChildren()[0];
  doc->RemoveDiffuseSource(static_cast<QuaskoDiffuseSource*>(s1));
  doc->SetModifiedFlag();
  // Rows written behind the document's back take the keys its writes need.
  m_Database.Execute(R"(INSERT INTO "SECTOR" ("ID", "VERSION", "NAME") VALUES (?, 2, 'blocker'))",
                     {int32_t(added->GetId())});
  // The removal of S1 has to be inserted in version 2, because its row is the root's. This blocker
  // occupies that key, so the removal would clash as well.
  Sql(R"(INSERT INTO "SOURCE" ("ID", "VERSION", "NAME") VALUES (1, 2, 'blocker'))");

  EXPECT_FALSE(doc->DoFileSave());
  EXPECT_TRUE(doc->IsModified()) << "closing must still ask to save";
  EXPECT_FALSE(added->IsStored());
  EXPECT_FALSE(alongside->IsStored()) << "a failed store writes nothing";
  EXPECT_EQ(Rows(R"(SELECT "NAME" FROM "SECTOR" WHERE "NAME" = 'Alongside')"), std::vector<std::string>{});
  // The list must survive the failure: S1 is no longer in the tree, so this is where the next save
  // finds it.
  EXPECT_EQ(doc->GetRemovedNodes(), std::vector<QuaskoNode*>{s1}) << "the removal is not lost";
  ASSERT_EQ(m_Messages.Count(), 1u) << "one message for the save, not one per row";
  EXPECT_NE(m_Messages.Last().text.find("UNIQUE"), std::string::npos) << m_Messages.Last().text;

  // Clears both keys, so the same pending changes can be saved again with no further edits.
  Sql(R"(DELETE FROM "SECTOR" WHERE "NAME" = 'blocker'; DELETE FROM "SOURCE" WHERE "NAME" = 'blocker';)");
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(added->IsStored());
  EXPECT_TRUE(doc->GetRemovedNodes().empty());
  // The second save wrote the removal kept from the first, as a row of version 2.
  EXPECT_EQ(Rows(R"(SELECT "REMOVED" FROM "SOURCE" WHERE "ID" = 1 AND "VERSION" = 2)"), std::vector<std::string>{"1"});
}

TEST_F(VersionStore, ExplanatoryVariableParametersFollowTheirOwnRule)
{
  SmallProject();
  auto doc = Load(2);
  QuaskoAlgorithm* algorithm = doc->GetVariables().FindById(1)->GetAlgorithm();
  ASSERT_NE(algorithm, nullptr);
  EXPECT_EQ(QuaskoParameter::GetString(*algorithm->FindParameter("Field")), "landuse");
  // The value and the changed flag are set separately; the flag is what marks the parameter for
  // writing.
  QuaskoParameter::SetString(*algorithm->FindParameter("Field"), "soil").SetChanged(true);
  QuaskoParameter::SetString(*algorithm->FindParameter("Other"), "new").SetChanged(true);
  EXPECT_TRUE(doc->StoreAll());
  auto parameterRows = [this] {
    return Rows(R"(SELECT "PARAMETER", "VERSION", "VALUE_STR" FROM "EEV_PARAMETERS" ORDER BY 1, 2)");
  };
  // Field had a row in version 1, so its change adds one in version 2 and leaves the old one.
  // Other had no row and gets its first in version 2. Third was not changed and does not appear.
  EXPECT_EQ(parameterRows(), (std::vector<std::string>{"Field|1|landuse", "Field|2|soil", "Other|2|new"}))
    << "an unchanged parameter is not written, even when it was never stored";

  // Edited again in this version: updated in place.
  QuaskoParameter::SetString(*algorithm->FindParameter("Other"), "newer").SetChanged(true);
  EXPECT_TRUE(doc->StoreAll());
  EXPECT_EQ(parameterRows(), (std::vector<std::string>{"Field|1|landuse", "Field|2|soil", "Other|2|newer"}));
}

namespace
{
// A parameter value whose text form cannot be made: writing it throws an
// error that is not a database error.
struct UnwritableValue
{
};
std::ostream& operator<<(std::ostream& out, const UnwritableValue&)
{
  throw std::runtime_error("unwritable");
  return out;
}
// Leaves both stream and value as they are; the failure is meant to come from writing alone.
std::istream& operator>>(std::istream& in, UnwritableValue&)
{
  return in;
}
} // namespace

TEST_F(VersionStore, AnyExceptionRollsTheStoreBackAndKeepsTheEditsPending)
{
  SmallProject();
  auto doc = Load(2);
  QuaskoEEVariable* area = doc->GetVariables().FindById(1);
  area->SetName("Area edited");
  area->SetModified(true);
  QuaskoParameter& field = *area->GetAlgorithm()->FindParameter("Field");
  // The variable is edited too, so the store has a row to write before it reaches this value and
  // throws. That gives the rollback something to undo.
  QuaskoParameter::SetValue(field, UnwritableValue()).SetChanged(true);
  const std::vector<std::string> before = AllDataRows();

  // The exception reaches the caller, so the transaction has to be closed on the way out; the next
  // line checks that none is left open.
  EXPECT_THROW(doc->StoreAll(), std::runtime_error);
  EXPECT_FALSE(doc->GetDatabase().InTransaction());
  EXPECT_EQ(AllDataRows(), before) << "the variable's row written before the error is rolled back";
  EXPECT_TRUE(area->IsModified());
  // Had this moved to 2, the next store would try to update a row that the rollback took away,
  // instead of inserting it.
  EXPECT_EQ(area->GetRowVersion(), 1);

  QuaskoParameter::SetString(field, "soil");
  EXPECT_TRUE(doc->StoreAll());
  // The name edit was not made again: the second store wrote it from the state kept after the
  // failure, beside the root's unchanged row.
  EXPECT_EQ(Rows(R"(SELECT "VERSION", "NAME" FROM "EEV" ORDER BY 1)"),
            (std::vector<std::string>{"1|Area", "2|Area edited"}));
}

// The record classes of the versioned tables: every object round-trips
// through a fresh database, and each mapping rule is shown on a table of raw
// rows.

#include <cmath>
#include <memory>

#include "algorithms/quaskoalgorithm.h"
#include "algorithms/studyarea.h"
#include "modelcore/grid.h"
#include "testsupport/databasefixture.h"
#include "project/eevariable.h"
#include "project/eevariableparametersrecordset.h"
#include "project/eevariablerecordset.h"
#include "project/emissionfactor.h"
#include "project/emissionparametersrecordset.h"
#include "project/globalparametersrecordset.h"
#include "project/pointemissionsrecordset.h"
#include "project/pointsource.h"
#include "project/pointsourcerecordset.h"
#include "project/rootsector.h"
#include "project/samplepoint.h"
#include "project/samplepointrecordset.h"
#include "project/sectorrecordset.h"
#include "project/sourcerecordset.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/substancegrouprecordset.h"
#include "project/substancerecordset.h"
#include "project/version.h"

using namespace ArdentaLib;

namespace
{

// Serves as registry key, as the algorithm's own name and as the text stored in the EEV rows; the
// tests depend on all three being equal.
const char* const kTestAlgorithm = "Record test distribution";

class TestAlgorithm : public QuaskoAlgorithm
{
public:
  TestAlgorithm()
  {
    // The parameter names are part of the stored rows and of the lookups with FindParameter, so
    // renaming one here breaks the tests that use it.
    AddStringParameter("Field");
    AddPathParameter("Grid");
  }
  std::string GetName() const override { return kTestAlgorithm; }
  int GetDimension() const override { return 2; }
  bool CanCompute() const override { return false; }
  std::unique_ptr<quasko::Grid<float>> Compute() override { return nullptr; }
};

// Runs during static initialization, before any test. Without it CreateAlgorithm could not find
// the name, and a variable read from the database would have no algorithm.
const AlgorithmRegistration registration(kTestAlgorithm, [] { return std::make_unique<TestAlgorithm>(); });

// All rows are written to and read from version 2 (child of root 1).
class RecordClasses : public DatabaseFixture
{
protected:
  void SetUp() override
  {
    // The base class comes first because the lines below already use the database and folder it
    // provides.
    DatabaseFixture::SetUp();
    m_Root.SetId(1);
    m_Current.SetId(2);
    // The filter gets the address of m_Current, whose id is already set, and First reads through
    // this filter.
    m_Database.SetVersionFilter(&m_Current);
    // ProjectPath is shared with the rest of the program, so the old value is kept and put back in
    // TearDown. Paths inside the project folder are stored relative to it, which is why it has to
    // lie in the test's own folder.
    m_SavedProjectPath = ProjectPath;
    ProjectPath = (m_Folder.Path() / "project.ini").string();
    // Rows are written only inside a transaction, as a store writes them.
    m_Database.BeginTransaction();
  }
  void TearDown() override
  {
    // Discards the rows of the test and has to happen before the base class tears the database
    // down.
    m_Database.Rollback();
    ProjectPath = m_SavedProjectPath;
    DatabaseFixture::TearDown();
  }

  // Opens the current version's rows and moves to the first one.
  template <class Recordset>
  void First(Recordset& records)
  {
    // Opening again starts over at the first row, so a recordset that has just inserted or updated
    // can be passed in as it is.
    records.OpenCurrentVersion(m_Database.GetVersionFilter());
    // A failed ASSERT returns from this helper only; the caller would go on and copy from a
    // recordset without a current row.
    ASSERT_TRUE(records.NextVisibleRow()) << records.GetTableName() << " has no visible row";
  }

  QuaskoVersion m_Root;
  // Takes the address of m_Root, so the root is declared before it.
  QuaskoVersion m_Current{&m_Root};
  std::string m_SavedProjectPath;
};

} // namespace

// Works in three passes: insert each object into version 2, change and update some of them in
// place, then read every row into a fresh object. The recordsets live through all three, while the
// fresh objects start with other values, so a column that is not copied shows up.
TEST_F(RecordClasses, ObjectsRoundTripThroughInsertAndUpdate)
{
  QuaskoRootSector root;
  QuaskoSector* industry = root.AddSector("Industry");
  // Ids are set by hand, all different, so that InsertRow can be checked to return the object's
  // own id and a mix-up between id and foreign key columns would be seen. Industry itself is never
  // inserted; its id 2 appears only as Metal's parent.
  industry->SetId(2);
  QuaskoSector* metal = industry->AddSector("Metal");
  metal->SetId(4);
  QuaskoEEVariable variable("Population");
  variable.SetId(8);
  variable.SetDimension(2);
  variable.SetUnit("inh");
  variable.SetAlgorithm(CreateAlgorithm(kTestAlgorithm));
  QuaskoDiffuseSource* source = metal->AddDiffuseSource("Households");
  source->SetId(6);
  source->SetDimension(2);
  source->SetVariable(&variable);
  // The four shares add up to 100, so the setter has nothing to rebalance.
  source->SetShares(10, 20, 30, 40);
  source->SetProportionRain(15);
  source->SetProportionIWWT(25);
  QuaskoPointSource* point = metal->AddPointSource("Smelter");
  point->SetId(7);
  QuaskoSamplePoint* sample = point->AddSamplePoint(3);
  sample->SetId(9);
  sample->SetLocation(100, 200);
  // The blanks around the text are deliberate test data: facility and reporter must come back with
  // them.
  sample->SetFacility(" Plant A ");
  sample->SetOutlet(110, 210);
  sample->SetDischargeType(2);
  sample->SetEprtr(true);
  QuaskoSubstanceGroup group("Metals");
  group.SetId(3);
  group.SetSum(true);
  QuaskoSubstance* cadmium = group.AddSubstance(std::make_unique<QuaskoSubstance>("Cd", "Cadmium", "7440-43-9"));
  cadmium->SetId(5);
  cadmium->SetUnit("kg");
  cadmium->SetExternalId(12);
  cadmium->SetWfdPriorityHazardous(true);
  QuaskoPointEmission emission(true, " me ", 1.5);
  QuaskoEmissionParameters parameters;
  // An absolute path inside the project folder. It is stored relative and read back absolute, as
  // checked below.
  parameters.SetFactors({QuaskoEmissionFactor::kRaster, 0.0, (m_Folder.Path() / "maps" / "ef.asc").string()});
  parameters.SetEfficiencyIWWT(50);
  parameters.SetRainSensitivity(80);
  QuaskoParameter runoff(0.25);

  // Insert everything in the current version.
  CSubstanceGroupRecordset groups(m_Database);
  CSubstanceRecordset substances(m_Database);
  CSectorRecordset sectors(m_Database);
  CSourceRecordset sources(m_Database);
  CPointSourceRecordset pointSources(m_Database);
  CSamplePointRecordset samplePoints(m_Database);
  CPointEmissionsRecordset emissions(m_Database);
  CEmissionParametersRecordset emissionParameters(m_Database);
  CGlobalParametersRecordset globals(m_Database);
  CEEVariableRecordset variables(m_Database);
  CEEVariableParametersRecordset variableParameters(m_Database);
  QuaskoParameter* grid = variable.GetAlgorithm()->FindParameter("Grid");
  // Field gets a value but is never inserted, so the variable has a single parameter row when it
  // is read back.
  QuaskoParameter::SetString(*variable.GetAlgorithm()->FindParameter("Field"), "POP");
  ASSERT_NE(grid, nullptr);
  QuaskoParameter::SetPath(*grid, m_Folder.Path() / "pop.asc");
  EXPECT_EQ(groups.InsertRow(&group, 2, false), 3);
  EXPECT_EQ(substances.InsertRow(cadmium, 2, false), 5);
  EXPECT_EQ(sectors.InsertRow(metal, 2, false), 4);
  EXPECT_EQ(sources.InsertRow(source, 2, false), 6);
  EXPECT_EQ(pointSources.InsertRow(point, 2, false), 7);
  EXPECT_EQ(samplePoints.InsertRow(sample, 2, false), 9);
  // An emission has no id of its own: its row is identified by sample point 9 and substance 5, so
  // InsertRow returns a success flag and not an id.
  EXPECT_TRUE(emissions.InsertRow(&emission, 9, 5, 2, false));
  EXPECT_TRUE(emissionParameters.InsertRow(&parameters, 6, 5, 2, false));
  EXPECT_TRUE(globals.InsertRow(&runoff, "Runoff", 2, false));
  EXPECT_EQ(variables.InsertRow(&variable, 2, false), 8);
  // The variable is passed along because the row is stored under its id and algorithm name as well
  // as the parameter name.
  EXPECT_TRUE(variableParameters.InsertRow(grid, variable, "Grid", 2, false));
  // The text after << is evaluated only when the check fails, and then there is at least one
  // message, so Last() is not asked for a message that does not exist.
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  // InsertRow also updates the objects: each one is now marked as stored and carries version 2.
  // The two parameters are not in this list because they are no QuaskoStoredRow; they are checked
  // separately below.
  for (const QuaskoStoredRow* row : std::initializer_list<const QuaskoStoredRow*>{
         &group, cadmium, metal, source, point, sample, &emission, &parameters, &variable})
  {
    EXPECT_TRUE(row->IsStored());
    EXPECT_EQ(row->GetRowVersion(), 2);
  }
  EXPECT_TRUE(runoff.IsStored());
  EXPECT_EQ(grid->GetVersion(), 2);

  // Edit a value of each object and update its row in place.
  group.SetName("Heavy metals");
  cadmium->SetEprtr(true);
  // The drain share drops from 30 to 5, so the rest grows by 25 and the sum stays at 100.
  source->SetShare(QuaskoDiffuseSource::kShareDrain, 5); // the rest takes up the difference
  sample->SetDischargeType(4);
  emission.SetMeasurement(2.5);
  parameters.SetRainSensitivity(60);
  QuaskoParameter::SetDouble(runoff, 0.5);
  variable.SetUnit("people");
  QuaskoParameter::SetPath(*grid, m_Folder.Path() / "pop2.asc");
  // Only these four are marked as modified. Metal and the point source are not, and their
  // UpdateRow must still succeed.
  for (QuaskoStoredRow* row : std::initializer_list<QuaskoStoredRow*>{&group, cadmium, source, sample})
    row->SetModified(true);
  EXPECT_TRUE(groups.UpdateRow(&group, false));
  EXPECT_TRUE(substances.UpdateRow(cadmium, false));
  EXPECT_TRUE(sectors.UpdateRow(metal, false));
  EXPECT_TRUE(sources.UpdateRow(source, false));
  EXPECT_TRUE(pointSources.UpdateRow(point, false));
  EXPECT_TRUE(samplePoints.UpdateRow(sample, false));
  EXPECT_TRUE(emissions.UpdateRow(&emission, 9, 5, false));
  EXPECT_TRUE(emissionParameters.UpdateRow(&parameters, 6, 5, false));
  EXPECT_TRUE(globals.UpdateRow(&runoff, "Runoff", false));
  EXPECT_TRUE(variables.UpdateRow(&variable, false));
  EXPECT_TRUE(variableParameters.UpdateRow(grid, variable, "Grid", false));
  // A successful update clears the flag set above;
  // AnUpdateWithoutItsRowIsReportedAndTheObjectStaysModified shows the opposite case.
  EXPECT_FALSE(group.IsModified());
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"SOURCE\""), std::vector<std::string>{"1"}) << "updated, not copied";

  // Read every row back into fresh objects.
  {
    QuaskoSubstanceGroup g;
    First(groups);
    groups.CopyTo(g);
    EXPECT_EQ(g.GetId(), 3);
    EXPECT_EQ(g.GetName(), "Heavy metals");
    EXPECT_TRUE(g.IsSum());
    EXPECT_TRUE(g.IsStored());
    EXPECT_FALSE(g.IsModified());
    EXPECT_EQ(g.GetRowVersion(), 2);
  }
  {
    QuaskoSubstance s;
    First(substances);
    substances.CopyTo(s);
    // The link to the group is checked on the recordset's column, since the fresh substance
    // belongs to no group.
    EXPECT_EQ(substances.m_GROUP, 3);
    EXPECT_EQ(s.GetId(), 5);
    EXPECT_EQ(s.GetSymbol(), "Cd");
    EXPECT_EQ(s.GetLongName(), "Cadmium");
    EXPECT_EQ(s.GetUnit(), "kg");
    EXPECT_EQ(s.GetCasNumber(), "7440-43-9");
    EXPECT_EQ(s.GetExternalId(), 12);
    // The two WFD flags are separate columns: only the hazardous one was set, so this one catches
    // a swap.
    EXPECT_FALSE(s.IsWfdPriority());
    EXPECT_TRUE(s.IsWfdPriorityHazardous());
    EXPECT_TRUE(s.IsEprtr());
  }
  {
    QuaskoSector s;
    First(sectors);
    sectors.CopyTo(s);
    EXPECT_EQ(s.GetId(), 4);
    EXPECT_EQ(s.GetName(), "Metal");
    // The parent is held as an id, so it can be read although no row for sector 2 exists.
    EXPECT_EQ(s.GetParentId(), 2);
    // Derived from the tree and not set by the test: the root's child Industry is at level 1 and
    // Metal below it at 2.
    EXPECT_EQ(sectors.m_LEVEL, 2);
  }
  {
    QuaskoDiffuseSource s;
    First(sources);
    sources.CopyTo(s);
    EXPECT_EQ(sources.m_SECTOR_ID, 4);
    EXPECT_EQ(sources.m_EEV_ID, 8);
    EXPECT_EQ(s.GetId(), 6);
    EXPECT_EQ(s.GetName(), "Households");
    EXPECT_EQ(s.GetDimension(), 2);
    // Compared with the live source and not with literals, so the shares as rebalanced after the
    // drain edit are what must come back.
    for (int i = 0; i < 4; ++i)
      EXPECT_DOUBLE_EQ(s.GetShare(i), source->GetShare(i)) << "share " << i;
    EXPECT_DOUBLE_EQ(s.GetProportionRain(), 15);
    EXPECT_DOUBLE_EQ(s.GetProportionIWWT(), 25);
  }
  {
    QuaskoPointSource p;
    First(pointSources);
    pointSources.CopyTo(p);
    EXPECT_EQ(pointSources.m_SECTOR_ID, 4);
    EXPECT_EQ(p.GetId(), 7);
    EXPECT_EQ(p.GetName(), "Smelter");
  }
  {
    // No parent and number 0, so the number 3 checked below can only come from the row.
    QuaskoSamplePoint p(nullptr, 0);
    First(samplePoints);
    samplePoints.CopyTo(p);
    EXPECT_EQ(samplePoints.m_PARENT_ID, 7);
    EXPECT_EQ(p.GetId(), 9);
    EXPECT_EQ(p.GetNumber(), 3);
    EXPECT_EQ(p.GetX(), 100);
    EXPECT_EQ(p.GetY(), 200);
    EXPECT_EQ(p.GetFacility(), " Plant A ");
    EXPECT_EQ(p.GetOutletX(), 110);
    EXPECT_EQ(p.GetOutletY(), 210);
    EXPECT_EQ(p.GetDischargeType(), 4);
    EXPECT_TRUE(p.IsEprtr());
  }
  {
    QuaskoPointEmission e;
    First(emissions);
    emissions.CopyTo(e);
    EXPECT_EQ(emissions.m_SAMPLEPOINT_ID, 9);
    EXPECT_EQ(emissions.m_SUBSTANCE_ID, 5);
    EXPECT_DOUBLE_EQ(e.GetMeasurement(), 2.5);
    EXPECT_TRUE(e.ExceedsEprtr());
    EXPECT_EQ(e.GetReporter(), " me ");
  }
  {
    QuaskoEmissionParameters p;
    First(emissionParameters);
    emissionParameters.CopyTo(p);
    EXPECT_EQ(emissionParameters.m_SOURCE_ID, 6);
    EXPECT_EQ(emissionParameters.m_SUBSTANCE_ID, 5);
    // The C++ literal doubles each backslash; the column holds single ones, with a leading dot for
    // the project folder.
    EXPECT_EQ(emissionParameters.m_EF_2D.value_or(""), ".\\maps\\ef.asc") << "stored relative";
    EXPECT_EQ(p.GetFactors().kind, QuaskoEmissionFactor::kRaster);
    EXPECT_EQ(p.GetFactors().path, (m_Folder.Path() / "maps" / "ef.asc").string());
    EXPECT_DOUBLE_EQ(p.GetEfficiencyIWWT(), 50);
    EXPECT_DOUBLE_EQ(p.GetRainSensitivity(), 60);
  }
  {
    // Built from a double so that it knows how to turn text into a number; a parameter built
    // without a value would ignore the stored text.
    QuaskoParameter p(0.0);
    First(globals);
    globals.CopyTo(p);
    EXPECT_EQ(globals.m_PARAMETER, "Runoff");
    EXPECT_DOUBLE_EQ(QuaskoParameter::GetDouble(p), 0.5);
    EXPECT_TRUE(p.IsStored());
    // Reading is not an edit: the parameter counts as stored and unchanged, with the version of
    // its row.
    EXPECT_FALSE(p.IsChanged());
    EXPECT_EQ(p.GetVersion(), 2);
  }
  {
    QuaskoEEVariable v;
    First(variables);
    variables.CopyTo(v);
    EXPECT_EQ(v.GetId(), 8);
    EXPECT_EQ(v.GetName(), "Population");
    EXPECT_EQ(v.GetDimension(), 2);
    EXPECT_EQ(v.GetUnit(), "people");
    // CopyTo has created the algorithm from the stored name. The parameter rows below need it,
    // since they are selected by algorithm and copied into its parameters.
    ASSERT_NE(v.GetAlgorithm(), nullptr);
    EXPECT_EQ(v.GetAlgorithmName(), kTestAlgorithm);

    // Has to follow the reading of the variable, because the id and algorithm name now in v select
    // the rows.
    variableParameters.OpenCurrentVersionOf(v, m_Database.GetVersionFilter());
    ASSERT_TRUE(variableParameters.NextVisibleRow());
    EXPECT_EQ(variableParameters.m_PARAMETER, "Grid");
    QuaskoParameter* readGrid = v.GetAlgorithm()->FindParameter("Grid");
    variableParameters.CopyTo(*readGrid);
    EXPECT_EQ(QuaskoParameter::GetPath(*readGrid), m_Folder.Path() / "pop2.asc");
    EXPECT_FALSE(variableParameters.NextVisibleRow());
  }
}

TEST_F(RecordClasses, NamesAreReadTrimmedAndOtherTextsUnchanged)
{
  // The rows are raw SQL and give a value for every column in table order, so a change to the
  // table layout has to be repeated here. Each text has a blank on both sides.
  Sql("INSERT INTO \"SUBSTANCEGROUP\" VALUES (1, 2, NULL, ' Group ', 0);"
      "INSERT INTO \"SUBSTANCE\" VALUES (1, 2, NULL, 1, 'Cd', ' Cadmium ', ' kg ', NULL, ' 7440 ', 0, 0, 0);"
      "INSERT INTO \"SECTOR\" VALUES (1, 2, NULL, 0, ' Sector ', 1, 'doc');"
      "INSERT INTO \"SOURCE\" VALUES (1, 2, NULL, 1, ' Source ', 0, 0, 0, 0, 0, 0, 0, NULL);"
      "INSERT INTO \"POINTSOURCE\" VALUES (1, 2, NULL, 1, ' Point ', NULL);"
      "INSERT INTO \"SAMPLEPOINT\" VALUES (1, 2, NULL, 1, 1, 0, 0, ' Facility ', 0, 0, 0, 0);"
      "INSERT INTO \"SAMPLEPOINTxSUBSTANCE\" VALUES (1, 1, 2, NULL, 0, 0, ' Reporter ');"
      "INSERT INTO \"EEV\" VALUES (1, 2, NULL, ' Variable ', 0, ' inh ', '', NULL)");
  QuaskoSubstanceGroup group;
  QuaskoSubstance substance;
  QuaskoSector sector;
  QuaskoDiffuseSource source;
  QuaskoPointSource point;
  QuaskoSamplePoint sample(nullptr, 0);
  QuaskoPointEmission emission;
  QuaskoEEVariable variable;
  CSubstanceGroupRecordset r1(m_Database);
  CSubstanceRecordset r2(m_Database);
  CSectorRecordset r3(m_Database);
  CSourceRecordset r4(m_Database);
  CPointSourceRecordset r5(m_Database);
  CSamplePointRecordset r6(m_Database);
  CPointEmissionsRecordset r7(m_Database);
  CEEVariableRecordset r8(m_Database);
  // The comma makes sure that First has moved to a row before CopyTo reads it.
  First(r1), r1.CopyTo(group);
  First(r2), r2.CopyTo(substance);
  First(r3), r3.CopyTo(sector);
  First(r4), r4.CopyTo(source);
  First(r5), r5.CopyTo(point);
  First(r6), r6.CopyTo(sample);
  First(r7), r7.CopyTo(emission);
  First(r8), r8.CopyTo(variable);
  // Names are trimmed, and so is the variable's unit. The substance's unit is not, although it
  // looks like the same kind of text: ' inh ' becomes 'inh' while ' kg ' stays.
  const struct
  {
    std::string read;
    std::string expected;
  } cases[] = {
    {group.GetName(), "Group"},
    {substance.GetLongName(), "Cadmium"},
    {sector.GetName(), "Sector"},
    {source.GetName(), "Source"},
    {point.GetName(), "Point"},
    {variable.GetName(), "Variable"},
    {variable.GetUnit(), "inh"},
    {substance.GetUnit(), " kg "},
    {substance.GetCasNumber(), " 7440 "},
    {sample.GetFacility(), " Facility "},
    {emission.GetReporter(), " Reporter "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.read, c.expected);
  EXPECT_EQ(substance.GetExternalId(), 0) << "NULL EXTERNAL_ID";
}

TEST_F(RecordClasses, ByteFlagsAreTrueOnlyWhenOneAndLongFlagsWhenNotZero)
{
  // The values 2 and -1 separate the two rules: both are false as a byte flag and true as a long
  // flag. NULL is false under either.
  const struct
  {
    const char* value;
    bool byteFlag;
    bool longFlag;
  } cases[] = {{"0", false, false}, {"1", true, true}, {"2", false, true}, {"-1", false, true}, {"NULL", false, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.value);
    // Each case inserts the same keys again, so the rows of the case before have to go first.
    Sql("DELETE FROM \"SUBSTANCE\"; DELETE FROM \"SAMPLEPOINT\"; DELETE FROM \"SAMPLEPOINTxSUBSTANCE\"");
    // Spliced into the statement as it is, which lets the case NULL arrive as SQL NULL and not as
    // a text.
    const std::string v = c.value;
    Sql("INSERT INTO \"SUBSTANCE\" (\"ID\", \"VERSION\", \"WFD_PS\", \"WFD_PHS\", \"EPRTR\") VALUES (1, 2, " + v +
        ", " + v + ", " + v + ");" + "INSERT INTO \"SAMPLEPOINT\" (\"ID\", \"VERSION\", \"IS_EPRTR\") VALUES (1, 2, " +
        v + ");" + "INSERT INTO \"SAMPLEPOINTxSUBSTANCE\" (\"SAMPLEPOINT_ID\", \"SUBSTANCE_ID\", \"VERSION\", " +
        "\"EXCEEDS_EPRTR\") VALUES (1, 1, 2, " + v + ")");
    QuaskoSubstance substance;
    CSubstanceRecordset substances(m_Database);
    First(substances);
    substances.CopyTo(substance);
    // The three substance flags follow the byte rule; the flags of the sample point and of the
    // emission below follow the long rule.
    EXPECT_EQ(substance.IsWfdPriority(), c.byteFlag);
    EXPECT_EQ(substance.IsWfdPriorityHazardous(), c.byteFlag);
    EXPECT_EQ(substance.IsEprtr(), c.byteFlag);
    QuaskoSamplePoint sample(nullptr, 0);
    CSamplePointRecordset samples(m_Database);
    First(samples);
    samples.CopyTo(sample);
    EXPECT_EQ(sample.IsEprtr(), c.longFlag);
    QuaskoPointEmission emission;
    CPointEmissionsRecordset emissions(m_Database);
    First(emissions);
    emissions.CopyTo(emission);
    EXPECT_EQ(emission.ExceedsEprtr(), c.longFlag);
  }
}

// The number column decides when reading: if it holds a value, even 0, the factor is a number and
// the path is ignored. Only when it is NULL is the factor a raster, possibly with an empty path.
TEST_F(RecordClasses, EmissionFactorIsANumberOrAPath)
{
  // What a relative path must become: ProjectPath lies directly in this folder, so maps\ef.asc is
  // resolved against it.
  const std::string full = (m_Folder.Path() / "maps" / "ef.asc").string();
  const struct
  {
    // Both columns are SQL literals with their own quotes, so NULL, an empty text and a text of
    // blanks can be told apart. All three end as an empty path, and slashes in either direction
    // give the same full path.
    const char* ef1d;
    const char* ef2d;
    int kind;
    double number;
    std::string path;
  } reads[] = {
    {"2.5", "NULL", QuaskoEmissionFactor::kNumber, 2.5, ""},
    {"0", "'maps\\ef.asc'", QuaskoEmissionFactor::kNumber, 0.0, ""},
    {"NULL", "NULL", QuaskoEmissionFactor::kRaster, 0.0, ""},
    {"NULL", "''", QuaskoEmissionFactor::kRaster, 0.0, ""},
    {"NULL", "'  '", QuaskoEmissionFactor::kRaster, 0.0, ""},
    {"NULL", "' .\\maps\\ef.asc '", QuaskoEmissionFactor::kRaster, 0.0, full},
    {"NULL", "'maps/ef.asc'", QuaskoEmissionFactor::kRaster, 0.0, full},
  };
  for (const auto& c : reads)
  {
    SCOPED_TRACE(std::string(c.ef1d) + " " + c.ef2d);
    Sql("DELETE FROM \"SOURCExSUBSTANCE\"");
    Sql(std::string("INSERT INTO \"SOURCExSUBSTANCE\" (\"SOURCE_ID\", \"SUBSTANCE_ID\", \"VERSION\", \"EF_1D\", "
                    "\"EF_2D\") VALUES (1, 1, 2, ") +
        c.ef1d + ", " + c.ef2d + ")");
    CEmissionParametersRecordset records(m_Database);
    QuaskoEmissionParameters record;
    First(records);
    records.CopyTo(record);
    EXPECT_EQ(record.GetFactors().kind, c.kind);
    EXPECT_EQ(record.GetFactors().number, c.number);
    EXPECT_EQ(record.GetFactors().path, c.path);
  }

  const struct
  {
    QuaskoEmissionFactor factor;
    // Only the column that fits the kind is filled: the text 'ignored' beside a number and the 7.0
    // beside a raster must not reach the row.
    std::string row;
  } writes[] = {
    {{QuaskoEmissionFactor::kNumber, 0.0, "ignored"}, "0.0|-"},
    {{QuaskoEmissionFactor::kNumber, 1.25, ""}, "1.25|-"},
    {{QuaskoEmissionFactor::kRaster, 7.0, full}, "-|.\\maps\\ef.asc"},
  };
  for (const auto& c : writes)
  {
    SCOPED_TRACE(c.row);
    Sql("DELETE FROM \"SOURCExSUBSTANCE\"");
    CEmissionParametersRecordset records(m_Database);
    QuaskoEmissionParameters record;
    record.SetFactors(c.factor);
    // The numbers are source id, substance id and version.
    ASSERT_TRUE(records.InsertRow(&record, 1, 1, 2, false));
    EXPECT_EQ(Rows("SELECT \"EF_1D\", \"EF_2D\" FROM \"SOURCExSUBSTANCE\""), std::vector<std::string>{c.row});
  }
}

// The table holds three shares, and the fourth is what is left of 100: 10, 20 and 30 give 40.
TEST_F(RecordClasses, SharesAreReadThroughTheShareSetter)
{
  const struct
  {
    double water, surface, drain;
    // For 60, 50 and 10 the sum is 120: the rest is 0 and the excess of 20 comes off water and
    // surface, 10 each, while drain keeps its 10. In the last case -5 becomes 0 and 120 becomes
    // 100.
    double expected[4];
  } cases[] = {
    {10, 20, 30, {10, 20, 30, 40}},
    {60, 50, 10, {50, 40, 10, 0}}, // more than 100: the setter rebalances
    {-5, 120, 0, {0, 100, 0, 0}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.water << " " << c.surface << " " << c.drain);
    Sql("DELETE FROM \"SOURCE\"");
    // The column names begin with a percent sign and therefore have to be quoted.
    m_Database.Execute("INSERT INTO \"SOURCE\" (\"ID\", \"VERSION\", \"%WATER\", \"%SURFACE\", \"%DRAIN\") "
                       "VALUES (1, 2, ?, ?, ?)",
                       {c.water, c.surface, c.drain});
    CSourceRecordset records(m_Database);
    QuaskoDiffuseSource source;
    First(records);
    records.CopyTo(source);
    double sum = 0;
    for (int i = 0; i < 4; ++i)
    {
      EXPECT_DOUBLE_EQ(source.GetShare(i), c.expected[i]) << "share " << i;
      sum += source.GetShare(i);
    }
    // Whatever the row holds, the shares of a source that was read add up to 100.
    EXPECT_DOUBLE_EQ(sum, 100.0);
  }
}

TEST_F(RecordClasses, AlgorithmIsCreatedByItsStoredName)
{
  // An unknown or empty name is no error: the variable is read without an algorithm, and its
  // algorithm name is then empty, so the unknown text is not kept in the object.
  const struct
  {
    const char* stored;
    bool created;
  } cases[] = {{kTestAlgorithm, true}, {"No such algorithm", false}, {"", false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.stored);
    Sql("DELETE FROM \"EEV\"");
    m_Database.Execute("INSERT INTO \"EEV\" (\"ID\", \"VERSION\", \"NAME\", \"ALGORITHM\") VALUES (1, 2, 'v', ?)",
                       {c.stored});
    CEEVariableRecordset records(m_Database);
    QuaskoEEVariable variable;
    First(records);
    records.CopyTo(variable);
    EXPECT_EQ(variable.GetAlgorithm() != nullptr, c.created);
    EXPECT_EQ(variable.GetAlgorithmName(), c.created ? c.stored : "");
  }
}

TEST_F(RecordClasses, ParameterRowsFollowTheVariableAndAlgorithmAndTheStreamers)
{
  // Rows of another variable, another algorithm text and an empty name are
  // not the variable's parameters.
  m_Database.Execute("INSERT INTO \"EEV_PARAMETERS\" VALUES "
                     "(1, ?, 'Field', 1, NULL, 'OLD'), (1, ?, 'Field', 2, NULL, 'NEW'), (1, ?, '', 2, NULL, 'x'),"
                     "(1, 'Other', 'Field', 2, NULL, 'other'), (2, ?, 'Field', 2, NULL, 'two')",
                     {kTestAlgorithm, kTestAlgorithm, kTestAlgorithm, kTestAlgorithm});
  // The id and the algorithm are what the recordset selects by, so both are set before it is
  // opened.
  QuaskoEEVariable variable;
  variable.SetId(1);
  variable.SetAlgorithm(CreateAlgorithm(kTestAlgorithm));
  CEEVariableParametersRecordset records(m_Database);
  records.OpenCurrentVersionOf(variable, m_Database.GetVersionFilter());
  // Of the five rows only one remains. Version 2's 'NEW' hides version 1's 'OLD' for the same
  // parameter; the others fail on the empty name, on the algorithm 'Other' or on variable id 2.
  std::vector<std::string> seen;
  while (records.NextVisibleRow())
    seen.push_back(records.m_PARAMETER + "=" + records.m_VALUE_STR);
  EXPECT_EQ(seen, std::vector<std::string>{"Field=NEW"});

  // Values go through the parameter's streamer; without one the value stays
  // and the text written is empty.
  QuaskoParameter number(0.0);
  // Built without a value, so it has no streamer; the 7 is put straight into its value and stays
  // an int.
  QuaskoParameter none;
  none.GetValue() = 7;
  CGlobalParametersRecordset globals(m_Database);
  EXPECT_TRUE(globals.InsertRow(&number, "A", 2, false));
  EXPECT_TRUE(globals.InsertRow(&none, "B", 2, false));
  // Only B has an empty text: A's 0.0 is written as a number even though it is zero.
  EXPECT_EQ(Rows("SELECT \"PARAMETER\" FROM \"GLOBAL_PARAMETERS\" WHERE \"VALUE_STR\" = ''"),
            std::vector<std::string>{"B"});
  // Changes the stored texts behind the objects' backs, so that the reading below has something
  // new to bring in. B's text '3' would be a valid number, yet it must be ignored.
  m_Database.Execute("UPDATE \"GLOBAL_PARAMETERS\" SET \"VALUE_STR\" = ? WHERE \"PARAMETER\" = 'A'", {"0.125"});
  m_Database.Execute("UPDATE \"GLOBAL_PARAMETERS\" SET \"VALUE_STR\" = ? WHERE \"PARAMETER\" = 'B'", {"3"});
  globals.OpenCurrentVersion(m_Database.GetVersionFilter());
  ASSERT_TRUE(globals.NextVisibleRow());
  globals.CopyTo(number);
  EXPECT_DOUBLE_EQ(QuaskoParameter::GetDouble(number), 0.125);
  ASSERT_TRUE(globals.NextVisibleRow());
  globals.CopyTo(none);
  // The cast throws if the value is no longer an int, so this checks that type and value both
  // survived the read.
  EXPECT_EQ(std::any_cast<int>(none.GetValue()), 7);
}

TEST_F(RecordClasses, AnUpdateWithoutItsRowIsReportedAndTheObjectStaysModified)
{
  QuaskoSubstance substance("Cd", "Cadmium", "");
  substance.SetId(5);
  // The object claims to be stored in version 2 while the table is empty, which is how the update
  // comes to find no row.
  substance.SetStored(true);
  substance.SetRowVersion(2);
  substance.SetModified(true);
  CSubstanceRecordset records(m_Database);
  EXPECT_FALSE(records.UpdateRow(&substance, false));
  // Keeping the flag matters: cleared, the object would look saved although nothing was written.
  EXPECT_TRUE(substance.IsModified());
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_EQ(m_Messages.Last().flags, MB_OK | MB_ICONWARNING);
  // The text names the object by its symbol and then the table and the key that was looked for.
  EXPECT_EQ(m_Messages.Last().text, "Cannot store 'Cd': the database has no row of SUBSTANCE with ID 5, VERSION 2.");

  // The parameter store tries an update first and inserts when it finds no
  // row: that miss is not reported.
  QuaskoEEVariable variable("v");
  variable.SetAlgorithm(CreateAlgorithm(kTestAlgorithm));
  QuaskoParameter* field = variable.GetAlgorithm()->FindParameter("Field");
  field->SetVersion(2);
  CEEVariableParametersRecordset parameters(m_Database);
  // The last argument turns the report off. The result is still false, so the caller knows to
  // insert, and the count stays at the one message from above.
  EXPECT_FALSE(parameters.UpdateRow(field, variable, "Field", false, false));
  EXPECT_EQ(m_Messages.Count(), 1u);
}

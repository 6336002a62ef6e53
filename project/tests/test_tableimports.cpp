// The water-model document's table imports: explanatory-variable
// definitions, emission factors of diffuse sources and the point sources
// with their measured emissions.

#include <gtest/gtest.h>

#include <algorithm>

#include <gdal.h>
#include <gdal_utils.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/quaskoalgorithm.h"
#include "framework/base/resourcemodule.h"
#include "framework/base/resourcetext.h"
#include "platform/messageservice.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/pointsource.h"
#include "project/quaskodoc.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "testsupport/studyareascopes.h"
#include "testsupport/tablefixtures.h"
#include "testsupport/tempfolder.h"

namespace
{

// One table row: its cells by position; positions left out are empty.
using Cells = std::map<int, std::string>;

// A CSV text with a header of `fields` names and the rows.
std::string CsvText(int fields, const std::vector<Cells>& rows)
{
  std::string text;
  // The header names are F0, F1 and so on; their numbers are the zero-based positions that the
  // Cells maps use as keys.
  for (int field = 0; field < fields; ++field)
    text += (field ? ",F" : "F") + std::to_string(field);
  text += "\n";
  for (const Cells& row : rows)
  {
    for (int field = 0; field < fields; ++field)
    {
      const auto cell = row.find(field);
      // Cells are written as they are, without quoting, so a comma inside a cell would start a new
      // field and shift the rest of the row.
      text += (field ? "," : "") + (cell == row.end() ? std::string() : cell->second);
    }
    text += "\n";
  }
  return text;
}

// The user-interface language for a test.
class ScopedLanguage
{
public:
  explicit ScopedLanguage(int index) { SetUserInterfaceLanguageIndex(index); }
  ~ScopedLanguage() { SetUserInterfaceLanguageIndex(m_Previous); }

private:
  // The initializer runs before the constructor body, so this holds the language from before the
  // switch. That also lets the scopes nest: the inner one returns to the outer one's language.
  int m_Previous = UserInterfaceLanguageIndex();
};

// The language library of the suffixes as the current resource module.
class ScopedSuffixLibrary
{
public:
  ScopedSuffixLibrary()
  {
    std::string error;
    const ArdentaLib::ResourceModule* module =
      ArdentaLib::ResourceModule::Load(TULMOR_TEST_RESOURCE_DIR "/importsuffixes.so", error);
    // Puts the loader's error text in the report if the library cannot be loaded. EXPECT is used
    // because the ASSERT macros cannot be used in a constructor.
    EXPECT_NE(module, nullptr) << error;
    ArdentaLib::SetResourceHandle(module);
  }
  ~ScopedSuffixLibrary() { ArdentaLib::SetResourceHandle(m_Previous); }

private:
  // Read before the constructor body replaces the handle, so the destructor can put the former
  // module back.
  ArdentaLib::ResourceHandle m_Previous = ArdentaLib::GetResourceHandle();
};

// Lists sub-sectors and sources alike, in the order of the tree, so one comparison shows both what
// was made and that nothing else was. The sector must not be null.
std::vector<std::string> ChildNames(const QuaskoSector* sector)
{
  std::vector<std::string> names;
  for (const QuaskoNode* child : sector->GetChildren())
    names.push_back(child->GetName());
  return names;
}

// Gives each test a fresh document with three units, two substances, a temporary project folder
// and a recorder for message boxes. Copper can be found by external id or symbol and is kept in
// its default unit g; zinc has no external id and is kept in kg, so conversions to both units are
// covered.
class TableImports : public ::testing::Test
{
protected:
  TableImports()
  {
    m_Doc.GetUnitTable().emplace("g", std::make_unique<QuaskoUnit>("g", "gram", 1.0));
    m_Doc.GetUnitTable().emplace("kg", std::make_unique<QuaskoUnit>("kg", "kilogram", 1000.0));
    m_Doc.GetUnitTable().emplace("mg", std::make_unique<QuaskoUnit>("mg", "milligram", 0.001));
    QuaskoSubstanceGroup* group = m_Doc.AddSubstanceGroup("Metals");
    m_Copper = m_Doc.AddSubstance(group, "Cu", "Copper", "");
    m_Copper->SetExternalId(29);
    m_Zinc = m_Doc.AddSubstance(group, "Zn", "Zinc", "");
    m_Zinc->SetUnit("kg");
    // Keeps the node of each signal. Tests compare the whole list, so an import that signalled
    // once per row instead of once at the end would fail.
    m_Doc.GetRootSector().SignalTreeChanged().connect([this](QuaskoNode* node) { m_TreeChanges.push_back(node); });
  }

  std::string Table(const std::string& name, int fields, const std::vector<Cells>& rows)
  {
    return m_Folder.Write(name, CsvText(fields, rows));
  }

  QuaskoSector* Sector(const std::vector<std::string>& path)
  {
    // Starts at the root, so an empty path returns the root itself. A missing name, or a child
    // that is a source and not a sector, turns the pointer null, and the remaining names are then
    // passed over.
    QuaskoSector* sector = &m_Doc.GetRootSector();
    for (const std::string& name : path)
      sector = sector ? dynamic_cast<QuaskoSector*>(sector->FindChildByName(name)) : nullptr;
    return sector;
  }

  // Finds a diffuse source under Households / Paved. The last argument false means look up only: a
  // source that is not there gives null and is not made, which the tests on refused rows depend
  // on.
  QuaskoDiffuseSource* Diffuse(const std::string& level3, const std::string& name)
  {
    return dynamic_cast<QuaskoDiffuseSource*>(
      m_Doc.FindOrAddSourceDeep("Households", "Paved", level3, name, nullptr, false, false));
  }

  // The lookup for point sources under Industry / Metal / Plating; the true asks for a point
  // source, the false after it again forbids making one.
  QuaskoPointSource* Point(const std::string& name)
  {
    return dynamic_cast<QuaskoPointSource*>(
      m_Doc.FindOrAddSourceDeep("Industry", "Metal", "Plating", name, nullptr, true, false));
  }

  std::vector<std::string> MessageTexts() const
  {
    std::vector<std::string> texts;
    for (const auto& box : m_Messages.Boxes())
      texts.push_back(box.text);
    return texts;
  }

  // The order of these members matters. The folder has to exist before the project path that
  // points into it, and the recorder before the scope that installs it; destruction runs the other
  // way, so each scope ends while what it refers to is still alive.
  TempFolder m_Folder;
  ScopedProjectPath m_ProjectPath{m_Folder / "project.ini"};
  ScopedLanguage m_Language{0};
  ArdentaLib::RecordingMessageService m_Messages;
  ArdentaLib::ScopedMessageService m_Scope{m_Messages};
  QuaskoDoc m_Doc;
  QuaskoSubstance* m_Copper = nullptr;
  QuaskoSubstance* m_Zinc = nullptr;
  std::vector<QuaskoNode*> m_TreeChanges;
};

// ---- variable definitions --------------------------------------------------------

// Name, unit, algorithm, then LandusePath, WeightsPath, LanduseIdField,
// LanduseWeightField, ZonePath, VariablePath, ZoneIdField, ZoneValueField.
Cells Definition(const std::string& name, const std::string& unit, const std::string& algorithm,
                 const std::vector<std::string>& parameters = {})
{
  // Columns 0 and 1 stay empty. The eight parameters fill columns 5 to 12, which is why the tables
  // of definitions are 13 fields wide. Parameters left out become empty cells.
  Cells row{{2, name}, {3, unit}, {4, algorithm}};
  for (std::size_t i = 0; i < parameters.size(); ++i)
    row[5 + static_cast<int>(i)] = parameters[i];
  return row;
}

// Covers each kind of cell once: a relative path, an empty one, a field name with blanks around
// it, an absolute path, and a relative path with backslashes that leaves the project folder.
const std::vector<std::string> kPopulationParameters = {
  "maps/landuse.asc", "", " CLASS ", "WEIGHT", "/data/zones.shp", "..\\tables\\pop.csv", "ZONE", "POP"};

// The variable must have an algorithm and the algorithm must have this parameter; both pointers
// are used unchecked.
QuaskoParameter& ParameterOf(QuaskoEEVariable* variable, const std::string& name)
{
  return *variable->GetAlgorithm()->FindParameter(name);
}

TEST_F(TableImports, DefinitionRowsMakeDasymetricVariablesWithTheirParameters)
{
  int listSignals = 0;
  m_Doc.GetVariables().SignalVariableListChanged().connect([&](QuaskoEEVariable* variable) {
    // A null variable stands for the list as a whole. With the count of 1 checked below, it shows
    // that the import reports once and not per variable.
    EXPECT_EQ(variable, nullptr);
    ++listSignals;
  });
  // Only the first and last rows make variables. The others have an algorithm of another kind, no
  // name, or a lower-case algorithm name, since these names are compared exactly. The last row
  // also has blanks around its name and unit, which are trimmed.
  const std::string table =
    Table("eev.csv", 13,
          {Definition("Population", "inh", "Dasymetric mapping", kPopulationParameters),
           Definition("Traffic", "km", "Proportional distribution"), Definition("", "km", "Dasymetric mapping"),
           Definition("Lower", "km", "dasymetric mapping"),
           Definition(" Paved ", " ha ", "Multi-resolution fixed-weight dasymetric mapping")});

  // Rows that are skipped do not count as failures: the result is true and no message is shown.
  EXPECT_TRUE(m_Doc.ImportEEVDefinitions(table));

  ASSERT_EQ(m_Doc.GetVariables().Size(), 2u) << "only rows of the three dasymetric algorithms make variables";
  QuaskoEEVariable* population = m_Doc.GetVariables().FindByName("Population");
  ASSERT_NE(population, nullptr);
  EXPECT_EQ(population->GetAlgorithmName(), "Dasymetric mapping");
  EXPECT_EQ(population->GetDimension(), 2);
  EXPECT_EQ(population->GetUnit(), "inh");
  EXPECT_TRUE(population->IsModified());
  const std::string folder = m_Folder.Path().string();
  EXPECT_EQ(QuaskoParameter::GetPath(ParameterOf(population, "LandusePath")), folder + "/maps/landuse.asc");
  EXPECT_EQ(QuaskoParameter::GetPath(ParameterOf(population, "ZonePath")), "/data/zones.shp");
  // Backslashes count as separators and ".." is resolved against the project folder: for a folder
  // /tmp/x the cell gives /tmp/tables/pop.csv.
  EXPECT_EQ(QuaskoParameter::GetPath(ParameterOf(population, "VariablePath")),
            m_Folder.Path().parent_path() / "tables/pop.csv");
  // An empty cell is no path: resolved it would name the project folder.
  EXPECT_EQ(QuaskoParameter::GetPath(ParameterOf(population, "WeightsPath")), QuaskoPath());
  EXPECT_FALSE(ParameterOf(population, "WeightsPath").IsChanged());
  EXPECT_EQ(QuaskoParameter::GetString(ParameterOf(population, "LanduseIdField")), "CLASS");
  // A parameter filled from a cell is marked as changed, while the one with an empty cell above is
  // not.
  EXPECT_TRUE(ParameterOf(population, "LanduseIdField").IsChanged());
  EXPECT_EQ(QuaskoParameter::GetString(ParameterOf(population, "ZoneValueField")), "POP");

  QuaskoEEVariable* paved = m_Doc.GetVariables().FindByName("Paved");
  ASSERT_NE(paved, nullptr);
  EXPECT_EQ(paved->GetUnit(), "ha");
  EXPECT_EQ(listSignals, 1);
  EXPECT_TRUE(m_Doc.IsModified());
  EXPECT_EQ(m_Messages.Count(), 0u);
}

TEST_F(TableImports, ReimportingDefinitionsChangesOnlyWhatDiffers)
{
  const std::vector<Cells> rows = {Definition("Population", "inh", "Dasymetric mapping", kPopulationParameters)};
  ASSERT_TRUE(m_Doc.ImportEEVDefinitions(Table("eev.csv", 13, rows)));
  QuaskoEEVariable* population = m_Doc.GetVariables().FindByName("Population");
  ASSERT_NE(population, nullptr);
  // Kept for comparing addresses: an import that built a new algorithm with equal parameters would
  // show up as another pointer.
  const QuaskoAlgorithm* algorithm = population->GetAlgorithm();
  // Clears the mark on the variable and the marks on its parameters, which are separate. Without
  // this the marks left by the previous import would hide whether the next one changed anything.
  const auto settle = [&] {
    population->SetModified(false);
    for (const auto& named : population->GetAlgorithm()->GetParameters())
      population->GetAlgorithm()->FindParameter(named.first)->SetChanged(false);
  };
  settle();

  ASSERT_TRUE(m_Doc.ImportEEVDefinitions(Table("eev.csv", 13, rows)));
  EXPECT_FALSE(population->IsModified());
  EXPECT_EQ(population->GetAlgorithm(), algorithm);
  for (const auto& named : algorithm->GetParameters())
    EXPECT_FALSE(named.second.IsChanged()) << named.first;

  // Another unit and one other cell: the algorithm and its other parameters
  // stay.
  std::vector<std::string> parameters = kPopulationParameters;
  // Index 6 is ZoneIdField, written to column 5 + 6 = 11. It is the one parameter that may be
  // marked as changed afterwards.
  parameters[6] = "ZONE_ID";
  ASSERT_TRUE(m_Doc.ImportEEVDefinitions(
    Table("eev.csv", 13, {Definition("Population", "persons", "Dasymetric mapping", parameters)})));
  EXPECT_TRUE(population->IsModified());
  EXPECT_EQ(population->GetUnit(), "persons");
  EXPECT_EQ(population->GetAlgorithm(), algorithm);
  for (const auto& named : algorithm->GetParameters())
    EXPECT_EQ(named.second.IsChanged(), named.first == "ZoneIdField") << named.first;

  // Another algorithm replaces it, with the dimension it distributes.
  settle();
  // The algorithm object is replaced here, so the pointer `algorithm` is not used after this line;
  // the checks ask the variable for its current one.
  ASSERT_TRUE(m_Doc.ImportEEVDefinitions(
    Table("eev.csv", 13, {Definition("Population", "persons", "Multi-resolution dasymetric mapping", parameters)})));
  EXPECT_TRUE(population->IsModified());
  EXPECT_EQ(population->GetAlgorithmName(), "Multi-resolution dasymetric mapping");
  EXPECT_EQ(population->GetDimension(), population->GetAlgorithm()->GetDimension());
}

TEST_F(TableImports, ARefusedVariableCostsOnlyItsRow)
{
  // Fills the list to its limit of 30. A new name is then refused, while the row for V3 needs no
  // new entry and can still be applied.
  for (int i = 1; i <= 30; ++i)
    ASSERT_NE(m_Doc.AddEEVariable("V" + std::to_string(i)), nullptr);

  // The result is false because of the refused first row, yet the second row is carried out: the
  // import goes on after a refusal.
  EXPECT_FALSE(m_Doc.ImportEEVDefinitions(
    Table("eev.csv", 13,
          {Definition("Population", "inh", "Dasymetric mapping"), Definition("V3", "ha", "Dasymetric mapping")})));

  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"'Population': exceeding the maximum numnber of EEV's (30)"});
  EXPECT_EQ(m_Doc.GetVariables().FindByName("Population"), nullptr);
  EXPECT_EQ(m_Doc.GetVariables().FindByName("V3")->GetAlgorithmName(), "Dasymetric mapping");
}

// ---- emission factors ---------------------------------------------------------------

// Sectors, "num/den" unit, factor, variable, external id, symbol, efficiency
// IWWT, proportion IWWT.
Cells Factor(const std::string& level2, const std::string& level3, const std::string& unit, const std::string& factor,
             const std::string& variable, const std::string& externalId, const std::string& symbol,
             const std::string& efficiency = "0", const std::string& proportion = "0")
{
  // Level 1 is the same for all rows. Names stand in columns 2, 4 and 6, and the last column used
  // is 14, so these tables are 15 fields wide.
  return {{2, "Households"}, {4, level2},      {6, level3},  {8, unit},        {9, factor},
          {10, variable},    {11, externalId}, {12, symbol}, {13, efficiency}, {14, proportion}};
}

// Adds one variable measured in ha with dimension 2. A factor in kg/ha fits it, because the part
// after the slash has to equal the variable's unit before the part in front of it is converted.
class EmissionFactorImports : public TableImports
{
protected:
  EmissionFactorImports()
  {
    m_Paved = m_Doc.AddEEVariable("Paved area");
    m_Paved->SetUnit("ha");
    m_Paved->SetDimension(2);
  }

  double FactorOf(QuaskoDiffuseSource* source, const QuaskoSubstance* substance)
  {
    QuaskoEmissionParameters record;
    // EXPECT, since ASSERT cannot be used in a function that returns a value. If there is no
    // record, the test fails here and the number of a default record is returned.
    EXPECT_TRUE(source->GetEmissionParameters(substance, record));
    EXPECT_EQ(record.GetFactors().kind, QuaskoEmissionFactor::kNumber);
    return record.GetFactors().number;
  }

  QuaskoEEVariable* m_Paved = nullptr;
};

TEST_F(EmissionFactorImports, RowsMakeSourcesWithConvertedFactors)
{
  // The rows in turn: copper by external id without a symbol, zinc by symbol with blanks in the
  // unit, a unit without a denominator, an unknown variable, an unknown substance, a missing
  // level-2 name, and a unit that is not in the table. The percent signs in the fourth row must
  // come through the messages unchanged and not be taken as placeholders.
  const std::string table = Table("factors.csv", 15,
                                  {
                                    Factor("Paved", "Roofs", "kg/ha", "2", "Paved area", "29", "", "10", "35.7"),
                                    Factor("Paved", "Roofs", " g / ha ", "5", "Paved area", "", "Zn", "0", "35.2"),
                                    Factor("Paved", "Walls", "kg", "3", "Paved area", "0", "Cu"),
                                    Factor("..", "Gutters %s", "kg/ha", "4", "%1 %s", "0", "Cu"),
                                    Factor("Paved", "Roofs", "kg/ha", "1", "Paved area", "0", "Xx", "0", "35"),
                                    Factor("", "Roofs", "kg/ha", "1", "Paved area", "0", "Cu"),
                                    Factor("Paved", "Drains", "lb/ha", "6", "Paved area", "0", "Cu"),
                                  });

  EXPECT_FALSE(m_Doc.ImportEmissionFactors(table));

  // Three of the rows are reported. The unknown substance and the missing level-2 name bring no
  // message, so for the unknown substance the false result is the sign the caller gets.
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                              "'Walls' - 'Cu': unit of EEV 'ha' does not match unit of concentration ''",
                              "'Gutters %s' - 'Cu': unknown EEV '%1 %s', EEV ignored",
                              "Row 7: 'Drains' - 'Cu': unit 'lb' is not in the unit table, value not converted to 'g'",
                            }));
  // A source carries the name of its level-3 sector and sits inside it, hence the same name twice.
  QuaskoDiffuseSource* roofs = Diffuse("Roofs", "Roofs");
  ASSERT_NE(roofs, nullptr);
  EXPECT_TRUE(roofs->IsModified());
  EXPECT_EQ(roofs->GetRowVersion(), -1);
  for (int share = 0; share < 4; ++share)
    EXPECT_EQ(roofs->GetShare(share), share == QuaskoDiffuseSource::kShareDrain ? 100.0 : 0.0);
  // The proportion belongs to the source and not to a substance. The Roofs rows give 35.7, 35.2
  // and 35, which all come down to 35, so it does not matter which of them is applied last.
  EXPECT_EQ(roofs->GetProportionIWWT(), 35.0) << "only the whole part";
  EXPECT_EQ(roofs->GetDimension(), 2);
  EXPECT_EQ(roofs->GetVariable(), m_Paved);
  // The denominator ha matches the variable, so only the mass is converted: 2 kg becomes 2000 in
  // copper's unit g.
  EXPECT_DOUBLE_EQ(FactorOf(roofs, m_Copper), 2 * 1000.0);
  // Zinc is kept in kg, so 5 g becomes 5 * 1 / 1000 = 0.005.
  EXPECT_DOUBLE_EQ(FactorOf(roofs, m_Zinc), 5 * 1.0 / 1000.0);
  QuaskoEmissionParameters copper;
  ASSERT_TRUE(roofs->GetEmissionParameters(m_Copper, copper));
  EXPECT_EQ(copper.GetEfficiencyIWWT(), 10.0);
  EXPECT_EQ(copper.GetRainSensitivity(), 100.0);
  EXPECT_TRUE(copper.IsModified());
  EXPECT_EQ(roofs->GetAllEmissionParameters().size(), 2u) << "the unknown substance adds nothing";

  EXPECT_EQ(FactorOf(Diffuse("Walls", "Walls"), m_Copper), 3.0) << "mismatched units: not converted";
  auto* gutters = dynamic_cast<QuaskoDiffuseSource*>(
    m_Doc.FindOrAddSourceDeep("Households", "..", "Gutters %s", "Gutters %s", nullptr, false, false));
  ASSERT_NE(gutters, nullptr);
  // An unknown variable leaves the source without variable and dimension, but the factor is still
  // stored and converted: 4 kg gives 4000 g.
  EXPECT_EQ(gutters->GetDimension(), -1);
  EXPECT_EQ(gutters->GetVariable(), nullptr);
  EXPECT_EQ(FactorOf(gutters, m_Copper), 4000.0);
  // There is no factor from lb to g, so the 6 is stored as it stands and the message tells the
  // user.
  EXPECT_EQ(FactorOf(Diffuse("Drains", "Drains"), m_Copper), 6.0);
  EXPECT_EQ(ChildNames(&m_Doc.GetRootSector()), std::vector<std::string>{"Households"})
    << "the row without a level-2 name makes nothing";
  // One signal for the root covers the whole import, however many sectors and sources it made.
  EXPECT_EQ(m_TreeChanges, std::vector<QuaskoNode*>{&m_Doc.GetRootSector()});
  EXPECT_TRUE(m_Doc.IsModified());
}

TEST_F(EmissionFactorImports, NumbersTakeADecimalCommaAndOnlyWholeFiniteNumbers)
{
  // A semicolon-separated table, as one with decimal commas is written
  // ('#' stands for the comma until the separators are put in).
  std::string text = CsvText(15, {
                                   Factor("Paved", "Roofs", "kg/ha", "2#5", "Paved area", "0", "Cu", "1#5"),
                                   Factor("Paved", "Walls", "kg/ha", "nan", "Paved area", "0", "Cu"),
                                   Factor("Paved", "Gutters", "kg/ha", "inf", "Paved area", "0", "Cu"),
                                   Factor("Paved", "Drains", "kg/ha", "1e308", "Paved area", "0", "Cu"),
                                   Factor("Paved", "Sheds", "kg/ha", "2 kg", "Paved area", "0", "Cu"),
                                   Factor("Paved", "Yards", "kg/ha", "3", "Paved area", "0", "Cu", "ten"),
                                 });
  // The order matters: the commas between cells become semicolons first, and only then does '#'
  // become a comma. The other way round the decimal commas would turn into separators too.
  std::replace(text.begin(), text.end(), ',', ';');
  std::replace(text.begin(), text.end(), '#', ',');
  const std::string table = m_Folder.Write("factors.csv", text);
  // The first row is good and the other five are refused. 1e308 is a finite number as written, but
  // converting kg to g multiplies it by 1000 and goes past the largest double, so it is refused
  // like "inf".
  EXPECT_FALSE(m_Doc.ImportEmissionFactors(table));
  // A point-only parser read "2,5" as 2.
  QuaskoDiffuseSource* roofs = Diffuse("Roofs", "Roofs");
  ASSERT_NE(roofs, nullptr) << (MessageTexts().empty() ? "" : MessageTexts().front());
  EXPECT_DOUBLE_EQ(FactorOf(roofs, m_Copper), 2.5 * 1000.0);
  const std::vector<std::string> messages = MessageTexts();
  ASSERT_EQ(messages.size(), 5u);
  // Messages count rows from the first one after the header and columns from 1: the factor in
  // position 9 is column 10, the efficiency in position 13 is column 14.
  const char* expected[] = {"Row 2, column 10", "Row 3, column 10", "Row 4, column 10", "Row 5, column 10",
                            "Row 6, column 14"};
  // rfind with start position 0 can match only at the beginning, so this compares the start of
  // each message and leaves the rest of its wording free.
  for (std::size_t i = 0; i < messages.size(); ++i)
    EXPECT_EQ(messages[i].rfind(expected[i], 0), 0u) << messages[i];
  for (const char* refused : {"Walls", "Gutters", "Drains", "Sheds", "Yards"})
    EXPECT_EQ(Diffuse(refused, refused), nullptr) << refused << ": a refused row makes nothing";
}

TEST_F(EmissionFactorImports, ReimportingChangesNoValueAndARasterFactorBecomesTheNumber)
{
  const std::vector<Cells> rows = {Factor("Paved", "Roofs", "kg/ha", "2", "Paved area", "0", "Cu", "10", "35"),
                                   Factor("Paved", "Roofs", "g/ha", "5", "Paved area", "0", "Zn", "20", "35")};
  ASSERT_TRUE(m_Doc.ImportEmissionFactors(Table("factors.csv", 15, rows)));
  QuaskoDiffuseSource* roofs = Diffuse("Roofs", "Roofs");
  ASSERT_NE(roofs, nullptr);
  roofs->SetModified(false);
  // Replaces copper's number by a raster path, so the second import has to change the kind of the
  // factor as well as its value.
  QuaskoEmissionFactor raster;
  raster.kind = QuaskoEmissionFactor::kRaster;
  raster.path = "/maps/factor.asc";
  roofs->SetEmissionFactor(raster, m_Copper);

  ASSERT_TRUE(m_Doc.ImportEmissionFactors(Table("factors.csv", 15, rows)));

  // The source's own mark stays clear although copper's factor was replaced: the change lies in
  // the record for the substance, not in the source.
  EXPECT_FALSE(roofs->IsModified());
  // One child shows that the second import found the existing sector and did not add another of
  // the same name.
  EXPECT_EQ(ChildNames(Sector({"Households", "Paved"})), std::vector<std::string>{"Roofs"});
  EXPECT_EQ(FactorOf(roofs, m_Copper), 2000.0);
  EXPECT_DOUBLE_EQ(FactorOf(roofs, m_Zinc), 0.005);
  QuaskoEmissionParameters zinc;
  ASSERT_TRUE(roofs->GetEmissionParameters(m_Zinc, zinc));
  EXPECT_EQ(zinc.GetEfficiencyIWWT(), 20.0);
  EXPECT_EQ(roofs->GetShare(QuaskoDiffuseSource::kShareDrain), 100.0);
}

TEST_F(TableImports, SourcesAreFoundUnderEitherLanguageAndMadeInTheUsersOne)
{
  ScopedSuffixLibrary library;
  QuaskoSector* paved = m_Doc.AddSector("Paved", m_Doc.AddSector("Households", &m_Doc.GetRootSector()));
  // A source with the English suffix, present before any import. The import under the Dutch
  // language has to recognise it and not add a second one beside it.
  m_Doc.NewDiffuseSource("Roofs (diffuse source)", m_Doc.AddSector("Roofs", paved));
  const auto factors = [&](const std::string& level3) {
    return Factor("Paved", level3, "g/ha", "1", "none", "0", "Cu");
  };
  {
    // Index 1 selects Dutch until the end of the block. Roofs is found by its English name, while
    // Walls is new and gets the Dutch suffix.
    ScopedLanguage dutch(1);
    m_Doc.ImportEmissionFactors(Table("factors.csv", 15, {factors("Roofs"), factors("Walls")}));
  }
  EXPECT_EQ(ChildNames(Sector({"Households", "Paved", "Roofs"})), std::vector<std::string>{"Roofs (diffuse source)"});
  EXPECT_EQ(ChildNames(Sector({"Households", "Paved", "Walls"})), std::vector<std::string>{"Walls (diffuse bron)"});
  {
    // With -1 there is no language to take a suffix from. Gutters would need a new source, and not
    // even its sector is made.
    ScopedLanguage neither(-1);
    m_Doc.ImportEmissionFactors(Table("factors.csv", 15, {factors("Walls"), factors("Gutters")}));
  }
  EXPECT_EQ(ChildNames(paved), (std::vector<std::string>{"Roofs", "Walls"})) << "without a language nothing is made";

  // The fixture's language 0 is in force again, so the new point source gets the English suffix.
  // The cells left out of the row are empty and do not keep it from making the source.
  m_Doc.ImportPointSources(
    Table("points.csv", 31, {{{2, "Industry"}, {4, "Metal"}, {6, "Plating"}, {8, "1"}, {27, "Cu"}}}));
  EXPECT_EQ(ChildNames(Sector({"Industry", "Metal", "Plating"})), std::vector<std::string>{"Plating (point source)"});
}

// ---- point sources --------------------------------------------------------------------

// A row of the point-source table for Industry / Metal / <level3>.
Cells PointRow(const std::string& number, const std::string& symbol, const std::string& measurement = "5",
               const std::string& unit = "", const std::string& code = "SEW", const std::string& level3 = "Plating")
{
  // Columns 10 and 11 are the outlet's coordinates, 24 and 25 those of the sample point itself;
  // they differ so that a mix-up would show. By default the unit is empty, which leaves the
  // measurement unconverted.
  return {{2, "Industry"}, {4, "Metal"},      {6, level3}, {7, "Works " + number},
          {8, number},     {9, code},         {10, "100"}, {11, "200"},
          {13, unit},      {14, measurement}, {24, "10"},  {25, "20"},
          {26, "0"},       {27, symbol},      {28, "1"},   {29, "1"},
          {30, "Reporter"}};
}

TEST_F(TableImports, PointRowsMakeSourcesSamplePointsAndEmissions)
{
  // The first two rows share number 1 and so describe one sample point with two emissions. The
  // next two vary the letter case of the code and name an unknown substance; the last has no
  // level-3 name.
  const std::string table =
    Table("points.csv", 31,
          {PointRow("1", "Cu", "5", "mg"), PointRow("1", "Zn", "7"), PointRow("2", "Cu", "1", "", "sew"),
           PointRow("3", "Xx"), PointRow("4", "Cu", "1", "", "SEW", "")});

  EXPECT_FALSE(m_Doc.ImportPointSources(table)) << "a row names an unknown substance";

  EXPECT_EQ(m_Messages.Count(), 0u);
  QuaskoPointSource* plating = Point("Plating");
  ASSERT_NE(plating, nullptr);
  EXPECT_EQ(ChildNames(Sector({"Industry", "Metal", "Plating"})), std::vector<std::string>{"Plating"});
  ASSERT_EQ(plating->GetSamplePoints().size(), 3u) << "the row without a level-3 name makes nothing";
  QuaskoSamplePoint* first = plating->FindSamplePoint(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetFacility(), "Works 1");
  EXPECT_EQ(first->GetX(), 10);
  EXPECT_EQ(first->GetY(), 20);
  EXPECT_EQ(first->GetOutletX(), 100);
  EXPECT_EQ(first->GetOutletY(), 200);
  EXPECT_EQ(first->GetDischargeType(), 1);
  EXPECT_TRUE(first->IsEprtr());
  EXPECT_FALSE(first->IsModified()) << "new to the store by its row version";
  EXPECT_EQ(first->GetRowVersion(), -1);
  EXPECT_GT(first->GetId(), 0);
  // Ids are given out per sample point, so two points made in the same import must differ.
  EXPECT_NE(plating->FindSamplePoint(2)->GetId(), first->GetId());
  EXPECT_EQ(plating->FindSamplePoint(2)->GetDischargeType(), 0) << "codes are compared exactly";
  // The unknown substance costs only the emission: its sample point is made all the same, and the
  // false result above reports the row.
  EXPECT_TRUE(plating->FindSamplePoint(3)->GetEmissions().empty());

  ASSERT_EQ(first->GetEmissions().size(), 2u);
  QuaskoPointEmission copper;
  ASSERT_TRUE(first->GetPointEmission(m_Copper, copper));
  // 5 mg converted to copper's unit g: 5 * 0.001 = 0.005.
  EXPECT_DOUBLE_EQ(copper.GetMeasurement(), 5 * 0.001);
  EXPECT_TRUE(copper.ExceedsEprtr());
  EXPECT_EQ(copper.GetReporter(), "Reporter");
  EXPECT_EQ(copper.GetRowVersion(), -1);
  QuaskoPointEmission zinc;
  ASSERT_TRUE(first->GetPointEmission(m_Zinc, zinc));
  // Zinc's row has no unit, so 7 is taken as already being in zinc's own unit.
  EXPECT_EQ(zinc.GetMeasurement(), 7.0);
  EXPECT_EQ(m_TreeChanges, std::vector<QuaskoNode*>{&m_Doc.GetRootSector()});
  EXPECT_TRUE(m_Doc.IsModified());
}

TEST_F(TableImports, ReimportingPointSourcesChangesNothingButWhatDiffers)
{
  const std::vector<Cells> rows = {PointRow("1", "Cu"), PointRow("1", "Zn"), PointRow("2", "Cu")};
  ASSERT_TRUE(m_Doc.ImportPointSources(Table("points.csv", 31, rows)));
  QuaskoPointSource* plating = Point("Plating");
  ASSERT_NE(plating, nullptr);
  QuaskoSamplePoint* first = plating->FindSamplePoint(1);
  QuaskoSamplePoint* second = plating->FindSamplePoint(2);
  // Makes the second point differ from the table, which says SEW, so that the repeated import has
  // something to put right there and nothing on the first point.
  second->SetDischargeType(0);

  ASSERT_TRUE(m_Doc.ImportPointSources(Table("points.csv", 31, rows)));

  EXPECT_EQ(plating->GetSamplePoints().size(), 2u);
  // The same address as before: the existing point is updated in place, so pointers held elsewhere
  // stay valid.
  EXPECT_EQ(plating->FindSamplePoint(1), first);
  EXPECT_FALSE(first->IsModified());
  for (const auto& entry : first->GetEmissions())
  {
    EXPECT_FALSE(entry.second.IsModified());
    EXPECT_EQ(entry.second.GetMeasurement(), 5.0);
  }
  EXPECT_TRUE(second->IsModified()) << "an existing point takes SEW as type 1 too";
  EXPECT_EQ(second->GetDischargeType(), 1);
  // The import also removes what the table does not name. Here it names everything, so nothing may
  // end up in the lists of removals.
  EXPECT_TRUE(m_Doc.GetRemovedNodes().empty());
  EXPECT_TRUE(m_Doc.GetRemovedSamplePoints().empty());
}

TEST_F(TableImports, PointSourcesTheTableNoLongerNamesAreSwept)
{
  QuaskoSector* sector =
    m_Doc.AddSector("Plating", m_Doc.AddSector("Metal", m_Doc.AddSector("Industry", &m_Doc.GetRootSector())));
  // Makes an object look as if it had been loaded from the store. It takes the common base, so one
  // helper serves sources, sample points and emissions.
  const auto stored = [](QuaskoStoredRow& row) {
    row.SetStored(true);
    row.SetRowVersion(1);
  };
  QuaskoPointSource* plating = m_Doc.AddPointSource("Plating", sector);
  stored(*plating);
  QuaskoSamplePoint* kept = m_Doc.AddSamplePoint(1, plating);
  stored(*kept);
  QuaskoSamplePoint* dropped = m_Doc.AddSamplePoint(2, plating);
  stored(*dropped);
  // Both substances start with an emission of 5, but the table below names only copper, so their
  // fates can be compared.
  for (const QuaskoSubstance* substance : {m_Copper, m_Zinc})
  {
    QuaskoPointEmission emission(true, "Reporter", 5);
    stored(emission);
    kept->SetPointEmission(emission, substance);
  }
  // "Old" counts as stored and "Draft" does not. Neither is in the table, so both are swept, but
  // only the stored one has a row left to delete in the store.
  stored(*m_Doc.AddPointSource("Old", sector));
  m_Doc.AddPointSource("Draft", sector);
  // The views hear of each swept source while it is still there.
  std::vector<std::string> announced;
  m_Doc.GetRootSector().SignalNodeRemoved().connect([&](QuaskoNode* node) {
    // Looks the node up in its sector at the moment of the signal. " in" means that it is still
    // attached, so a view may read its name and parent while handling the signal.
    announced.push_back(node->GetName() + (sector->FindChildByName(node->GetName()) == node ? " in" : " out"));
  });

  ASSERT_TRUE(m_Doc.ImportPointSources(Table("points.csv", 31, {PointRow("1", "Cu")})));

  EXPECT_EQ(announced, (std::vector<std::string>{"Old in", "Draft in"}));
  EXPECT_EQ(ChildNames(sector), std::vector<std::string>{"Plating"});
  ASSERT_EQ(m_Doc.GetRemovedNodes().size(), 1u) << "the stored source waits for the store, the new one is gone";
  EXPECT_EQ(m_Doc.GetRemovedNodes()[0]->GetName(), "Old");
  ASSERT_EQ(m_Doc.GetRemovedSamplePoints().size(), 1u);
  // The swept sample point is kept as the same object in the list of removals, because it was
  // stored and its row still has to be deleted.
  EXPECT_EQ(m_Doc.GetRemovedSamplePoints()[0], dropped);
  ASSERT_EQ(plating->GetSamplePoints().size(), 1u);
  QuaskoPointEmission zinc;
  ASSERT_TRUE(kept->GetPointEmission(m_Zinc, zinc)) << "emissions are never removed";
  // An emission that the table no longer names is set to 0 and marked as modified, so that saving
  // writes the zero. Copper's value equals the table's 5 and stays unmarked.
  EXPECT_EQ(zinc.GetMeasurement(), 0.0);
  EXPECT_TRUE(zinc.IsModified());
  QuaskoPointEmission copper;
  ASSERT_TRUE(kept->GetPointEmission(m_Copper, copper));
  EXPECT_EQ(copper.GetMeasurement(), 5.0);
  EXPECT_FALSE(copper.IsModified());
}

TEST_F(TableImports, ATableThatCannotBeReadRemovesNothing)
{
  GDALAllRegister();
  const std::string withoutLayer = m_Folder / "empty.sqlite";
  // Closing the dataset finishes the file on disk. It is then a valid database without any layer,
  // a case apart from a missing file.
  GDALClose(GDALCreate(GDALGetDriverByName("SQLite"), withoutLayer.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  QuaskoSector* sector =
    m_Doc.AddSector("Plating", m_Doc.AddSector("Metal", m_Doc.AddSector("Industry", &m_Doc.GetRootSector())));
  // Marked as stored, so a sweep run by mistake after a failed read would show up in the list of
  // removed nodes as well as in the tree.
  m_Doc.AddPointSource("Plating", sector)->SetStored(true);

  // A file without a layer, a missing file, a database connection and a web address. GDAL has
  // drivers that take the last two, but the import is to accept files only and gives the same
  // message for all four.
  for (const std::string& path : {withoutLayer, m_Folder / "missing.csv", std::string("PG:dbname=points"),
                                  std::string("/vsicurl/http://host/p.csv")})
  {
    SCOPED_TRACE(path);
    // The texts are compared as a whole list, so the message of the previous path has to go first.
    m_Messages.Clear();
    EXPECT_FALSE(m_Doc.ImportPointSources(path));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Cannot open the file " + path});
    EXPECT_EQ(ChildNames(sector), std::vector<std::string>{"Plating"});
    EXPECT_TRUE(m_Doc.GetRemovedNodes().empty());
  }
  EXPECT_FALSE(m_Doc.ImportEEVDefinitions("PG:dbname=points"));
  EXPECT_FALSE(m_Doc.ImportEmissionFactors(m_Folder / "missing.csv"));
  EXPECT_FALSE(m_Doc.ImportData("", m_Folder / "missing.csv")) << "an empty name does nothing";
  // Covers all the failed calls above: none of them may mark the document as modified or signal a
  // change of the tree.
  EXPECT_FALSE(m_Doc.IsModified());
  EXPECT_TRUE(m_TreeChanges.empty());
}

TEST_F(TableImports, PointTablesOfEveryFormatReadAlike)
{
  // Numbers as typed fields, or as text read in the "C" locale.
  const std::string typed = WriteCsvTable(
    m_Folder, "typed.csv",
    "String,String,String,String,String,String,String,String,Integer,String,Integer,Integer,String,String,Real,"
    "String,String,String,String,String,String,String,String,String,Integer,Integer,Integer,String,Integer,Integer,"
    "String",
    CsvText(31, {PointRow("1", "Cu", "2.5")}));
  GDALAllRegister();
  const auto translate = [&](const std::string& file, const char* format) {
    const std::string path = m_Folder / file;
    char* arguments[] = {const_cast<char*>("-f"), const_cast<char*>(format), nullptr};
    GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(arguments, nullptr);
    GDALDatasetH source = GDALOpenEx(typed.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    // Closing the returned dataset writes the new file out completely, which must happen before
    // the import opens it. The source is closed after that, as the translation reads from it.
    GDALClose(GDALVectorTranslate(path.c_str(), nullptr, 1, &source, options, nullptr));
    GDALClose(source);
    GDALVectorTranslateOptionsFree(options);
    return path;
  };
  // The same row in four forms: text fields, typed fields, and two formats converted from the
  // typed file. The expectations in the loop are the same for each.
  const std::string tables[] = {Table("text.csv", 31, {PointRow("1", "Cu", "2.5")}), typed,
                                translate("points.gpkg", "GPKG"), translate("points.dbf", "ESRI Shapefile")};

  for (const std::string& table : tables)
  {
    SCOPED_TRACE(table);
    QuaskoDoc& doc = m_Doc;
    ASSERT_TRUE(doc.ImportPointSources(table));
    QuaskoPointSource* plating = Point("Plating");
    ASSERT_NE(plating, nullptr);
    QuaskoSamplePoint* point = plating->FindSamplePoint(1);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetOutletY(), 200);
    EXPECT_EQ(point->GetY(), 20);
    QuaskoPointEmission emission;
    ASSERT_TRUE(point->GetPointEmission(m_Copper, emission));
    EXPECT_EQ(emission.GetMeasurement(), 2.5);
    EXPECT_EQ(emission.GetReporter(), "Reporter");
    // Takes the source out again, so the next table has to make it anew. Otherwise values left by
    // the previous format could satisfy the checks.
    m_Doc.RemovePointSource(plating);
  }
}

} // namespace

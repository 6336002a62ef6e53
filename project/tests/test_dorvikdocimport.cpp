// The gross-emission document's per-version imports: every version column
// stored in its own version (created as a chain when missing), substances
// and units, point sources with their sample points, the explanatory
// variables of sources, and what a table that cannot be read removes:
// nothing.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "algorithms/quaskoalgorithm.h"
#include "grossemissionproject.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/pointsource.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/version.h"

namespace
{

const char kDiffuseHeader[] = "SYMBOL,NAME,SECTOR,SUBSECTOR,SOURCE,UNIT";
const char kPointHeader[] = "SYMBOL,NAME,SECTOR,SUBSECTOR,SOURCE,FACILITY,X,Y,UNIT";

std::tuple<int, int, int, int, int, int> Stamp(const QuaskoTimestamp& t)
{
  return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

std::tuple<int, int, int, int, int, int> Now()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

class GrossEmissionImport : public GrossEmissionProject
{
protected:
  std::string Table(const std::string& name, const std::string& text) { return m_Folder.Write(name, text); }

  static QuaskoDiffuseSource* Diffuse(DorvikDoc& doc, const std::string& name)
  {
    return dynamic_cast<QuaskoDiffuseSource*>(doc.FindOrAddSource("Households", "Paved", name, nullptr, false, false));
  }
  static QuaskoPointSource* Point(DorvikDoc& doc, const std::string& name)
  {
    return dynamic_cast<QuaskoPointSource*>(doc.FindOrAddSource("Industry", "Metal", name, nullptr, true, false));
  }

  // The number factor of the source for the substance; -1 when it has none.
  static double Factor(DorvikDoc& doc, const std::string& source, const std::string& symbol)
  {
    QuaskoDiffuseSource* found = Diffuse(doc, source);
    QuaskoSubstance* substance = doc.GetSubstances().FindSubstanceBySymbol(symbol);
    QuaskoEmissionParameters record;
    if (!found || !substance || !found->GetEmissionParameters(substance, record))
      return -1;
    return record.GetFactors().number;
  }

  std::vector<std::string> MessageTexts() const
  {
    std::vector<std::string> texts;
    for (const auto& box : m_Messages.Boxes())
      texts.push_back(box.text);
    return texts;
  }

  // A stored project: zinc in kg in group "Metals", the diffuse source
  // Households/Paved/Roofs with factor 7 for it, and the point source
  // Industry/Metal/"Works - puntbron" with one sample point; an output file
  // of the roofs in version Base.
  std::unique_ptr<DorvikDoc> StoredProject()
  {
    auto doc = Open();
    QuaskoSubstance* zinc = doc->AddSubstance(doc->AddSubstanceGroup("Metals"), "Zn", "Zinc", "");
    zinc->SetUnit("kg");
    auto* roofs =
      static_cast<QuaskoDiffuseSource*>(doc->FindOrAddSource("Households", "Paved", "Roofs", nullptr, false, true));
    QuaskoEmissionFactor seven;
    seven.number = 7;
    roofs->SetEmissionFactor(seven, zinc);
    auto* works = static_cast<QuaskoPointSource*>(
      doc->FindOrAddSource("Industry", "Metal", "Works - puntbron", nullptr, true, true));
    doc->AddSamplePoint(1, works)->SetFacility("Smelter");
    EXPECT_TRUE(doc->StoreAll());
    std::string folder;
    doc->MakeNodeDataPath(nullptr, folder, roofs, zinc);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "1_grossemission.bin") << "grid";
    m_RoofsFolder = folder;
    m_Frame.calls.clear();
    return doc;
  }

  std::string m_RoofsFolder;
};

} // namespace

TEST_F(GrossEmissionImport, DiffuseColumnsMakeTheirVersionsAsAChainAndStoreEachInItsVersion)
{
  auto doc = Open();
  const auto before = Now();
  const std::string table =
    Table("diffuse.csv", std::string(kDiffuseHeader) + ",2005,2010\n"
                                                       "Cd,Cadmium,Households,Paved,Roofs,kg,2,\"3,5\"\n"
                                                       "Cd,Cadmium,Households,Paved,Roads,t,0.5,0.5\n"
                                                       "Cd,Cadmium,Households,Paved,Gardens,lb,1,1\n"
                                                       "Cd,Cadmium,,Paved,Lawns,kg,1,1\n");
  EXPECT_TRUE(doc->ImportData("", table, ""));
  const auto after = Now();

  // A new symbol in a project without groups: group "POP's", the row's unit.
  ASSERT_EQ(doc->GetSubstances().GetGroups().size(), 1u);
  EXPECT_EQ(doc->GetSubstances().GetGroups()[0]->GetName(), "POP's");
  QuaskoSubstance* cadmium = doc->GetSubstances().FindSubstanceBySymbol("Cd");
  ASSERT_NE(cadmium, nullptr);
  EXPECT_EQ(cadmium->GetLongName(), "Cadmium");
  EXPECT_EQ(cadmium->GetUnit(), "kg");

  // 2005 a root version, 2010 its child, both dated now; 2010 current and
  // shown in the combo box.
  ASSERT_EQ(doc->GetVersions().size(), 3u);
  QuaskoVersion* v2005 = doc->FindVersionByName("2005");
  QuaskoVersion* v2010 = doc->FindVersionByName("2010");
  ASSERT_TRUE(v2005 && v2010);
  EXPECT_EQ(v2005->GetParent(), nullptr);
  EXPECT_EQ(v2010->GetParent(), v2005);
  for (QuaskoVersion* version : {v2005, v2010})
  {
    EXPECT_GE(Stamp(version->GetCreateDate()), before);
    EXPECT_LE(Stamp(version->GetCreateDate()), after);
  }
  EXPECT_EQ(doc->GetCurrentVersion(), v2010);
  EXPECT_EQ(doc->currentVersionName, "2010");
  ASSERT_FALSE(m_Frame.calls.empty());
  EXPECT_EQ(m_Frame.calls.back(), "FillVersionCombo");
  EXPECT_EQ(m_Frame.comboVersion, v2010);
  EXPECT_TRUE(doc->IsModified());

  // A unit the unit table lacks: the row's emission is ignored, per column.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>(2, "'Gardens': unknown substance 'Cd' or unit 'lb', emission "
                                                        "ignored"));
  EXPECT_EQ(Factor(*doc, "Gardens", "Cd"), -1);

  // Each version holds its own column; a value in t is 1000 kg.
  doc = Open("2005");
  EXPECT_DOUBLE_EQ(Factor(*doc, "Roofs", "Cd"), 2);
  EXPECT_DOUBLE_EQ(Factor(*doc, "Roads", "Cd"), 500);
  EXPECT_EQ(Diffuse(*doc, "Lawns"), nullptr) << "a row without its sector is skipped";
  doc = Open("2010");
  EXPECT_DOUBLE_EQ(Factor(*doc, "Roofs", "Cd"), 3.5) << "a decimal comma in a text field";
  EXPECT_DOUBLE_EQ(Factor(*doc, "Roads", "Cd"), 500);
  doc = Open("Base");
  EXPECT_EQ(Diffuse(*doc, "Roofs"), nullptr);
}

TEST_F(GrossEmissionImport, ATableThatCannotBeReadRemovesNothing)
{
  auto doc = StoredProject();

  // Mistyped paths: their file messages, and every source stays, in the tree,
  // in the database and with its output files.
  const std::string mistyped = m_Folder / "difuse.csv";
  const std::string missing = m_Folder / "points.csv";
  doc->ImportData(missing, mistyped, "");
  // A table without version columns is no table to rebuild the sources from.
  const std::string noVersions = Table("noversions.csv", std::string(kDiffuseHeader) + "\nZn,Zinc,A,B,C,kg\n");
  doc->ImportData("", noVersions, "");
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"Cannot open the file " + mistyped, "Cannot open the file " + missing,
                                      "The table '" + noVersions +
                                        "' names no data version in its columns; nothing was imported from it"}));
  EXPECT_NE(Diffuse(*doc, "Roofs"), nullptr);
  EXPECT_NE(Point(*doc, "Works - puntbron"), nullptr);
  EXPECT_EQ(Rows(R"(SELECT "NAME" FROM "SOURCE")"), std::vector<std::string>{"Roofs"});
  EXPECT_EQ(Rows(R"(SELECT "NAME" FROM "POINTSOURCE")"), std::vector<std::string>{"Works - puntbron"});
  EXPECT_TRUE(std::filesystem::exists(m_RoofsFolder + "1_grossemission.bin"));
  EXPECT_FALSE(doc->IsModified());

  // With no table at all only the tree and the version combo are refreshed.
  m_Frame.calls.clear();
  doc->ImportData("", "", "");
  EXPECT_EQ(m_Frame.calls, std::vector<std::string>{"FillVersionCombo"});
  EXPECT_FALSE(doc->IsModified());

  // A column named like a version stores into it: the diffuse sources are
  // rebuilt from the table, the point sources stay.
  m_Messages.Clear();
  doc->ImportData("",
                  Table("diffuse.csv", std::string(kDiffuseHeader) + ",Base\n"
                                                                     "Zn,Zinc,Households,Paved,Roads,g,4000\n"),
                  "");
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  EXPECT_EQ(doc->GetVersions().size(), 1u);
  EXPECT_EQ(Diffuse(*doc, "Roofs"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(m_RoofsFolder)) << "its output folders went with it";
  EXPECT_EQ(Rows(R"(SELECT "NAME" FROM "SOURCE")"), std::vector<std::string>{"Roads"});
  doc = Open();
  EXPECT_DOUBLE_EQ(Factor(*doc, "Roads", "Zn"), 4) << "4000 g in the substance's kg";
  EXPECT_NE(Point(*doc, "Works - puntbron"), nullptr);
}

TEST_F(GrossEmissionImport, AColumnOfAVersionOutsideThePreviousOnesChainStillGetsEveryObject)
{
  // Sectors, the substance and the roofs live in Base. The first column
  // makes 2010 a root version; Base, the second, is no descendant of it.
  auto doc = StoredProject();
  doc->ImportData("",
                  Table("diffuse.csv", std::string(kDiffuseHeader) + ",2010,Base\n"
                                                                     "Zn,Zinc,Households,Paved,Roofs,kg,5,5\n"),
                  "");
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  // Base is current again and holds its own row of each sector: an edit is
  // written there.
  QuaskoSector* paved = Diffuse(*doc, "Roofs")->GetParent();
  paved->SetName("Sealed");
  paved->SetModified(true);
  EXPECT_TRUE(doc->StoreAll());
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  paved->SetName("Paved");
  paved->SetModified(true);
  EXPECT_TRUE(doc->StoreAll());
  for (const char* version : {"2010", "Base"})
  {
    SCOPED_TRACE(version);
    doc = Open(version);
    EXPECT_DOUBLE_EQ(Factor(*doc, "Roofs", "Zn"), 5);
  }
}

TEST_F(GrossEmissionImport, PointColumnsMakeSourcesAndSamplePointsByFacility)
{
  auto doc = StoredProject();
  const std::string table =
    Table("points.csv", std::string(kPointHeader) + ",2005,2010\n"
                                                    "Zn,Zinc,Industry,Metal,Works,Smelter,15,5,t,0.002,0.003\n"
                                                    "Zn,Zinc,Industry,Metal,Works,Foundry,5,15,kg,1,1\n"
                                                    "Zn,Zinc,Industry,Metal,Works,Smelter,25,5,kg,8,9\n"
                                                    "Zn,Zinc,Industry,Metal,Docks,Crane,5,5,kg,1,2\n");
  doc->ImportData(table, "", "");
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  EXPECT_EQ(doc->currentVersionName, "2010");
  EXPECT_NE(Diffuse(*doc, "Roofs"), nullptr) << "only the point sources are rebuilt";

  doc = Open("2005");
  QuaskoPointSource* works = Point(*doc, "Works - puntbron");
  ASSERT_NE(works, nullptr);
  EXPECT_EQ(Point(*doc, "Works"), nullptr);
  ASSERT_EQ(works->GetSamplePoints().size(), 2u);
  // A facility found again takes the row's x and y as location and outlet.
  const QuaskoSamplePoint* smelter = works->FindSamplePointByName("Smelter");
  ASSERT_NE(smelter, nullptr);
  EXPECT_EQ(std::make_tuple(smelter->GetX(), smelter->GetY(), smelter->GetOutletX(), smelter->GetOutletY()),
            std::make_tuple(25, 5, 25, 5));
  EXPECT_EQ(smelter->GetDischargeType(), 0);
  QuaskoPointEmission emission;
  ASSERT_TRUE(smelter->GetPointEmission(doc->GetSubstances().FindSubstanceBySymbol("Zn"), emission));
  EXPECT_DOUBLE_EQ(emission.GetMeasurement(), 8) << "the later row of the facility wins";
  // New sample points are numbered by the column, over all its sources.
  EXPECT_EQ(smelter->GetNumber(), 1);
  EXPECT_EQ(works->FindSamplePointByName("Foundry")->GetNumber(), 2);
  EXPECT_EQ(Point(*doc, "Docks - puntbron")->FindSamplePointByName("Crane")->GetNumber(), 3);

  doc = Open("2010");
  ASSERT_TRUE(Point(*doc, "Docks - puntbron")
                ->FindSamplePointByName("Crane")
                ->GetPointEmission(doc->GetSubstances().FindSubstanceBySymbol("Zn"), emission));
  EXPECT_DOUBLE_EQ(emission.GetMeasurement(), 2);
}

TEST_F(GrossEmissionImport, AnEmissionRowUpdatesItsSamplePointAndClearsTheReportedFlags)
{
  auto doc = StoredProject();
  QuaskoSubstance* zinc = doc->GetSubstances().FindSubstanceBySymbol("Zn");
  QuaskoSamplePoint* smelter = Point(*doc, "Works - puntbron")->FindSamplePointByName("Smelter");
  smelter->SetPointEmission(QuaskoPointEmission(true, "Authority", 4.0), zinc);
  const std::string table =
    Table("points.csv", std::string(kPointHeader) + ",Base\n"
                                                    "Zn,Zinc,Industry,Metal,Works,Smelter,35,45,kg,4\n"
                                                    "Zn,Zinc,Industry,Metal,Works,Smelter,35,45,lb,4\n");
  EXPECT_FALSE(doc->ImportPointEmissionColumn(table, 9));
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{"'Smelter': unknown substance 'Zn' or unit 'lb', emission ignored"});
  EXPECT_EQ(std::make_tuple(smelter->GetX(), smelter->GetY(), smelter->GetOutletX(), smelter->GetOutletY()),
            std::make_tuple(35, 45, 35, 45));
  EXPECT_TRUE(smelter->IsModified());
  QuaskoPointEmission emission;
  ASSERT_TRUE(smelter->GetPointEmission(zinc, emission));
  EXPECT_DOUBLE_EQ(emission.GetMeasurement(), 4);
  EXPECT_FALSE(emission.ExceedsEprtr());
  EXPECT_EQ(emission.GetReporter(), "");
  EXPECT_TRUE(emission.IsModified());
}

TEST_F(GrossEmissionImport, AssignmentColumnsGiveExistingDiffuseSourcesTheirVariable)
{
  auto doc = StoredProject();
  QuaskoEEVariable* population = doc->AddEEVariable("Population");
  population->SetAlgorithm(CreateAlgorithm("Proportional distribution"));
  population->SetDimension(2);
  ASSERT_TRUE(doc->StoreAll());
  const std::string table = Table("eev.csv", "SECTOR,SUBSECTOR,SOURCE,Base,2030\n"
                                             "Households,Paved,Roofs,Population,Population\n"
                                             "Households,Paved,Nowhere,Population,Population\n"
                                             "Industry,Metal,Works - puntbron,Population,Population\n");
  doc->ImportData("", "", table);
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  EXPECT_EQ(doc->FindVersionByName("2030"), nullptr) << "no version is made for a column";
  EXPECT_EQ(Diffuse(*doc, "Nowhere"), nullptr);
  EXPECT_NE(Point(*doc, "Works - puntbron"), nullptr) << "nothing is removed";
  EXPECT_TRUE(doc->IsModified());

  doc = Open();
  QuaskoDiffuseSource* roofs = Diffuse(*doc, "Roofs");
  ASSERT_NE(roofs, nullptr);
  EXPECT_EQ(roofs->GetVariable(), doc->GetVariables().FindByName("Population"));
  EXPECT_EQ(roofs->GetDimension(), 2);

  // A name that names no variable leaves the source without one.
  EXPECT_FALSE(doc->ImportSourceEevColumn(3, Table("unknown.csv", "SECTOR,SUBSECTOR,SOURCE,Base\n"
                                                                  "Households,Paved,Roofs,Inhabitants\n")));
  EXPECT_EQ(roofs->GetVariable(), nullptr);
  EXPECT_EQ(roofs->GetDimension(), -1);
  EXPECT_TRUE(roofs->IsModified());
}

// The water-model document's model inputs built from its named inputs, its
// plant tables by settings layout, and the substances they mark as used.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "algorithms/studyarea.h"
#include "modelcore/grid.h"
#include "platform/messageservice.h"
#include "project/diffusesource.h"
#include "project/quaskodoc.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "testsupport/recordingscopes.h"
#include "testsupport/tempfolder.h"

namespace
{

// The header has to agree with the StudyArea set by the fixture: 3 rows, 4 columns, origin 0,0 and
// cell size 10. Cells of -1 hold no data.
std::string AsciiGrid(const std::string& rows)
{
  return "ncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -1\n" + rows;
}

class ModelInputs : public ::testing::Test
{
protected:
  ModelInputs()
  {
    // StudyArea and ProjectPath are not members but shared state, set again for each test.
    StudyArea = StudyAreaExtent{3, 4, 0, 0, 10};
    ProjectPath = m_Folder / "project.ini";
    QuaskoSubstanceGroup* group = m_Doc.AddSubstanceGroup("Metals");
    m_Copper = m_Doc.AddSubstance(group, "Cu", "Copper", "");
    m_Zinc = m_Doc.AddSubstance(group, "Zn", "Zinc", "");
  }

  // Writes the file and points the named input at it.
  void Input(const char* name, const std::string& file, const std::string& content)
  {
    // An ASSERT in a helper only leaves the helper: a refused name is reported as a failure, but
    // the test goes on.
    ASSERT_TRUE(m_Doc.SetParameterText(name, m_Folder.Write(file, content), false));
  }

  TempFolder m_Folder;
  QuaskoDoc m_Doc;
  QuaskoSubstance* m_Copper = nullptr;
  QuaskoSubstance* m_Zinc = nullptr;
  // Declared before m_Scope, which refers to it: members are destroyed in reverse order, so the
  // scope ends while the service still exists.
  ArdentaLib::RecordingMessageService m_Messages;
  ArdentaLib::ScopedMessageService m_Scope{m_Messages};
  RecordingReporter m_Reporter;
};

} // namespace

TEST_F(ModelInputs, WithoutInputFilesNothingIsBuiltAndTheFractionsKeepTheirDefaults)
{
  // Minor version 3 selects the current plant tables; with 2 the old ones are read instead, as
  // OlderLayoutsReadTheOldPlantTables shows.
  m_Doc.minorVersion = 3;
  EXPECT_TRUE(m_Doc.LoadModelInput());
  const quasko::ModelInput<int, float>& record = m_Doc.GetModelInput();
  EXPECT_FALSE(record.wasteMask || record.wasteNetwork || record.wasteConnectedFraction || record.rainMask ||
               record.rainNetwork || record.rainConnectedFraction || record.runoffCoefficients || record.riverLinks ||
               record.gullyHoles);
  // Unlike the grids and networks, this pointer is set even without input: it refers to the
  // document's own map, which is then empty.
  ASSERT_EQ(record.riverIdCells, &m_Doc.GetModelInputs().riverCells);
  EXPECT_TRUE(record.riverIdCells->empty());
  // The named inputs hold percentages and the record holds fractions: 4 becomes 0.04, and the
  // overflow's 2 becomes 0.02.
  EXPECT_FLOAT_EQ(record.sewerSystemLoss, 0.04f);
  EXPECT_FLOAT_EQ(record.privateDrainLoss, 0.0f);
  EXPECT_FLOAT_EQ(record.overflowFraction, 0.02f) << "the document's constructed percentage";
  EXPECT_EQ(m_Messages.Count(), 0u);
}

TEST_F(ModelInputs, EachInputIsReadInItsKindAndAnUnreadableOneStaysAbsent)
{
  Input(kSewerMaskWasteInput, "mask.asc", AsciiGrid("1 1 -1 2\n1 -1 -1 2\n-1 -1 -1 -1\n"));
  Input(kFractionConnectedWasteInput, "fraction.asc", AsciiGrid("0.5 0.5 0.5 0.5\n0 0 0 0\n1 1 1 1\n"));
  Input(kRunoffRiverIdInput, "rivers.asc", AsciiGrid("-1 -1 5 -1\n5 -1 -1 -1\n-1 -1 -1 7\n"));
  ASSERT_TRUE(m_Doc.SetParameterText(kRunoffCoefficientsInput, m_Folder / "missing.asc", false));
  ASSERT_TRUE(m_Doc.SetParameterText(kLossPrivateDrainInput, "12.5", false));
  m_Doc.minorVersion = 3;

  EXPECT_TRUE(m_Doc.LoadModelInput()) << "a missing grid does not fail the load";
  const quasko::ModelInput<int, float>& record = m_Doc.GetModelInput();
  ASSERT_TRUE(record.wasteMask && record.wasteConnectedFraction);
  EXPECT_EQ(record.wasteMask->Kind(), quasko::kSparseGrid);
  // Row and column count from 0 at the top line of the file, so {1, 3} is the last value of its
  // second line.
  EXPECT_EQ(record.wasteMask->Get({1, 3}), 2);
  EXPECT_EQ(record.wasteConnectedFraction->Kind(), quasko::kDenseGrid);
  EXPECT_EQ(m_Doc.GetModelInputs().runoffRiverId->Kind(), quasko::kSparseGrid);
  // River 5 also occurs at {1, 0}, but {0, 2} comes first in the scan and the later cell must not
  // replace it.
  EXPECT_EQ(*record.riverIdCells, (std::map<int, quasko::GridLocation>{{5, {0, 2}}, {7, {2, 3}}}))
    << "each river id at its first cell in row-major order";
  EXPECT_FALSE(record.runoffCoefficients);
  EXPECT_FLOAT_EQ(record.privateDrainLoss, 0.125f);
  ASSERT_EQ(m_Reporter.messages.size(), 1u) << "the grid reader reports through the model core's reporter";
  EXPECT_NE(m_Reporter.messages[0].find("missing.asc"), std::string::npos);

  // Built on its own, the unreadable grid does return false; LoadModelInput above tolerated the
  // same failure.
  EXPECT_FALSE(m_Doc.BuildRunoffCoefficientsGrid());
  ASSERT_TRUE(m_Doc.SetParameterText(kSewerMaskWasteInput, "", false));
  // An empty path counts as success, the opposite of a path to a missing file.
  EXPECT_TRUE(m_Doc.BuildSewerMaskWasteGrid());
  EXPECT_FALSE(m_Doc.GetModelInput().wasteMask) << "an emptied input drops its grid";
}

TEST_F(ModelInputs, TheWasteNetworkLinksItsPlantsAndTheTablesFillThem)
{
  // A plant of an earlier load goes with the network that is read again.
  m_Doc.GetWwtps().plants.emplace(99, std::make_unique<QuaskoWWTP>(99, "old"));
  // Node 1 is an overflow and node 2 a plant node whose 40 is the plant id, which gives the link
  // from 2 to 40 checked below.
  Input(kSewerNetworkWasteInput, "waste.txt", "1\tO\t0\t5\t25\t\t\t\t5;5\n2\tR\t40\t15\t25\t1\t\t1\n");
  Input(kSewerNetworkRainInput, "rain.txt", "1\tU\t0\t5\t25\t\t\t\n");
  // The row names zinc by its symbol, with external id 0, and gives percentages: 90 and 5 arrive
  // in the node as 0.9 and 0.05.
  Input(kWwtpDataInput, "data.csv", "ROW,ID,NAME,SYMBOL,EXT,EFF,UNTREATED,INFLUENT,UNIT\n1,40,Plant,Zn,0,90,5,,\n");
  ASSERT_TRUE(m_Doc.SetParameterText(kOverflowPercentageInput, "5", false));
  m_Doc.minorVersion = 3;

  ASSERT_TRUE(m_Doc.LoadModelInput());
  const quasko::ModelInput<int, float>& record = m_Doc.GetModelInput();
  ASSERT_TRUE(record.wasteNetwork && record.rainNetwork);
  EXPECT_TRUE(record.wasteNetwork->AcceptsPlants());
  EXPECT_FALSE(record.rainNetwork->AcceptsPlants());
  using Overflow = quasko::Overflow<int, float>;
  // The one percentage has to reach both places, the overflow node inside the network and the
  // record.
  EXPECT_FLOAT_EQ(static_cast<Overflow*>(record.wasteNetwork->Find(1))->OverflowFraction(), 0.05f);
  EXPECT_FLOAT_EQ(record.overflowFraction, 0.05f);
  QuaskoWWTPContainer& plants = m_Doc.GetWwtps();
  EXPECT_EQ(plants.nodes, (std::map<long, long>{{2, 40}}));
  EXPECT_EQ(plants.plants.count(99), 0u);
  ASSERT_TRUE(plants.FindByNodeId(2));
  m_Doc.ApplyWwtpEfficiencies(*m_Zinc);
  auto* node = static_cast<quasko::Wwtp<int, float>*>(record.wasteNetwork->Find(2));
  EXPECT_FLOAT_EQ(node->removalEfficiency, 0.9f);
  EXPECT_FLOAT_EQ(node->untreatedFraction, 0.05f);

  // A plant table that cannot be read fails the load.
  m_Messages.Clear();
  ASSERT_TRUE(m_Doc.SetParameterText(kWwtpDefaultEfficiencyInput, m_Folder / "none.csv", false));
  EXPECT_FALSE(m_Doc.LoadModelInput());
  // Two messages come up: the first names the file that could not be read, the last says that the
  // plant data as a whole failed.
  ASSERT_EQ(m_Messages.Count(), 2u);
  EXPECT_NE(m_Messages.Boxes()[0].text.find("none.csv"), std::string::npos);
  EXPECT_EQ(m_Messages.Last().text, "Failed to load WWTP data");
}

TEST_F(ModelInputs, OlderLayoutsReadTheOldPlantTables)
{
  // The old inputs are document-only parameters, so they are set through SetParameterFromText and
  // not through the Input helper.
  ASSERT_TRUE(
    m_Doc.SetParameterFromText(kWwtpEfficiencyOldInput, m_Folder.Write("eff.txt", "Id\tName\tCu\n3\tPlant\t0.75\n")));
  // Plant 4 would appear beside plant 3 if the current table were read as well.
  Input(kWwtpDataInput, "data.csv", "ROW,ID,NAME,SYMBOL,EXT,EFF\n1,4,Other,Cu,0,10\n");
  m_Doc.minorVersion = 2;
  ASSERT_TRUE(m_Doc.LoadModelInput());
  const auto& plants = m_Doc.GetWwtps().plants;
  ASSERT_EQ(plants.size(), 1u) << "the current layout's table is not read";
  QuaskoWWTPSubstanceValues values;
  ASSERT_TRUE(plants.at(3)->FindSubstanceValues(m_Copper->GetId(), values));
  // The old table holds fractions already: 0.75 is kept as it is, unlike the percentages of the
  // current layout.
  EXPECT_DOUBLE_EQ(values.efficiency, 0.75);
}

TEST_F(ModelInputs, SubstancesOfSourcesAndOfPlantsAreUsed)
{
  // Nickel is in the same group but is never referred to, so marking a whole group would be
  // noticed.
  QuaskoSubstance* nickel = m_Doc.AddSubstance(m_Doc.GetSubstances().GetGroups()[0], "Ni", "Nickel", "");
  m_Doc.MarkUsedSubstances();
  EXPECT_FALSE(m_Copper->IsInUse() || m_Zinc->IsInUse() || nickel->IsInUse()) << "nothing refers to them";

  QuaskoSector* sector = m_Doc.AddSector("Sector", &m_Doc.GetRootSector());
  // Setting a rain sensitivity is enough for the source to refer to copper.
  m_Doc.NewDiffuseSource("Source", sector)->SetRainSensitivity(m_Copper, 50.0);
  auto plant = std::make_unique<QuaskoWWTP>(1, "Plant");
  plant->SetInfluent(m_Zinc->GetId(), 3.0);
  m_Doc.GetWwtps().plants.emplace(1, std::move(plant));
  m_Doc.MarkUsedSubstances();
  EXPECT_TRUE(m_Copper->IsInUse());
  EXPECT_TRUE(m_Zinc->IsInUse()) << "only a plant table names it";
  EXPECT_FALSE(nickel->IsInUse());

  // Marking starts afresh on each call: zinc loses its mark once the plants are gone, so the call
  // has to be repeated after the inputs change.
  m_Doc.GetWwtps().Clear();
  m_Doc.MarkUsedSubstances();
  EXPECT_FALSE(m_Zinc->IsInUse()) << "the mark follows the inputs";
}

TEST_F(ModelInputs, ANetworkRefusedPartWayIsNotUsed)
{
  // The second line hangs a junction below an outfall, which the network
  // refuses: the node before it is no network.
  Input(kSewerNetworkWasteInput, "waste.txt",
        "1\tU\t0\t5\t25\t\t\t\n2\tS\t0\t5\t25\t1\t\t1\n3\tU\t0\t5\t25\t77\t\t1\n");
  m_Doc.minorVersion = 3;
  m_Messages.Clear();
  EXPECT_FALSE(m_Doc.BuildSewerNetworkWaste());
  EXPECT_FALSE(m_Doc.GetModelInput().wasteNetwork) << "a run would route through part of the sewers";
  ASSERT_GE(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("waste.txt', line 2"), std::string::npos) << m_Messages.Last().text;
}

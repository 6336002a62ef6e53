// The water-model document: its named inputs, the plant values applied to the
// waste-water network per substance, the substance and unit factor a table
// row names, and its commands.

#include <gtest/gtest.h>

#include <memory>

#include "modelcore/exceptions.h"
#include "modelcore/sewernetwork.h"
#include "project/quaskodoc.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "recordingmainframe.h"

namespace
{

using Network = quasko::SewerNetwork<int, float>;
using Plant = quasko::Wwtp<int, float>;

// Each test gets a fresh document with two substances and two units. Only zinc is given an
// external id, so lookups by id and by symbol can be told apart.
class WaterModelDocument : public ::testing::Test
{
protected:
  WaterModelDocument()
  {
    QuaskoSubstanceGroup* group = m_Doc.AddSubstanceGroup("Metals");
    m_Copper = m_Doc.AddSubstance(group, "Cu", "Copper", "");
    m_Zinc = m_Doc.AddSubstance(group, "Zn", "Zinc", "");
    m_Zinc->SetExternalId(7);
    m_Doc.GetUnitTable().emplace("g", std::make_unique<QuaskoUnit>("g", "gram", 1.0));
    m_Doc.GetUnitTable().emplace("kg", std::make_unique<QuaskoUnit>("kg", "kilogram", 1000.0));
  }

  // A waste-water network of plant nodes 30, 10 and 20 (added in that
  // order), each at 0.5 and 0.5, plants 1, 2 and 3 on them, and a junction.
  void BuildPlants()
  {
    auto network = std::make_unique<Network>(true);
    network->AddJunction(5, {}, {});
    // Adding the nodes as 30, 10, 20 separates insertion order from id order, so the range checks
    // further down can tell which of the two the walk follows.
    for (int node : {30, 10, 20})
      network->AddWwtp(node, 0.5f, 0.5f, {5}, {0.25f}, {quasko::GridLocation(0, 0)}, {1.0f});
    m_Doc.GetModelInputs().sewerNetworkWaste = std::move(network);
    auto& wwtps = m_Doc.GetWwtps();
    for (int plant : {1, 2, 3})
      wwtps.plants.emplace(plant, std::make_unique<QuaskoWWTP>(plant, "Plant"));
    // Maps node id to plant id. The two numberings differ, so node 10 takes the values of plant 1.
    wwtps.nodes = {{10, 1}, {20, 2}, {30, 3}};
  }

  // The cast is unchecked and the result is dereferenced at once, so BuildPlants must have run and
  // id must be 10, 20 or 30; 5 is a junction, not a plant.
  Plant& Node(int id) { return *static_cast<Plant*>(m_Doc.GetModelInputs().sewerNetworkWaste->Find(id)); }

  QuaskoDoc m_Doc;
  QuaskoSubstance* m_Copper = nullptr;
  QuaskoSubstance* m_Zinc = nullptr;
};

} // namespace

TEST_F(WaterModelDocument, NamedInputsStartFromTheirConstructionValues)
{
  EXPECT_EQ(QuaskoParameter::GetDouble(*m_Doc.FindGlobalParameter("LossSewageSystem")), 4.0);
  EXPECT_EQ(QuaskoParameter::GetDouble(*m_Doc.FindGlobalParameter("OverflowPercentage")), 2.0);
  EXPECT_EQ(QuaskoParameter::GetDouble(*m_Doc.FindGlobalParameter("LossPrivateDrain")), 0.0);
  EXPECT_EQ(m_Doc.GetGlobalParameters().Parameters().size(), 16u);
  // Path inputs start empty. These 13 names and the three numbers above make up the 16 global
  // parameters counted.
  for (const char* path :
       {"SewerMaskWaste", "SewerNetworkWaste", "FractionConnectedWaste", "SewerMaskRain", "SewerNetworkRain",
        "FractionConnectedRain", "GullyHoles", "RunoffCoefficients", "RunoffRiverId", "RunoffRiverLink",
        "WWTPDefaultEfficiency", "WWTPDefaultStormwater", "WWTPData"})
    EXPECT_TRUE(QuaskoParameter::GetPath(*m_Doc.FindGlobalParameter(path)).empty()) << path;

  // The three document-only inputs are no global parameters.
  EXPECT_EQ(m_Doc.FindGlobalParameter("WWTPEfficiencyOld"), nullptr);
  QuaskoParameter* old = m_Doc.FindParameter("WWTPEfficiencyOld");
  ASSERT_NE(old, nullptr);
  EXPECT_TRUE(QuaskoParameter::GetPath(*old).empty());
  EXPECT_NE(m_Doc.FindParameter("WWTPUntreatedOld"), nullptr);
  EXPECT_NE(m_Doc.FindParameter("WWTPInfluentOld"), nullptr);
  // The two lookups do not overlap: a global parameter is not found among the document-only inputs
  // either.
  EXPECT_EQ(m_Doc.FindParameter("SewerMaskWaste"), nullptr);

  EXPECT_TRUE(m_Doc.SetParameterFromText("WWTPInfluentOld", "/data/influent.txt"));
  const QuaskoParameter& influent = *m_Doc.FindParameter("WWTPInfluentOld");
  EXPECT_EQ(QuaskoParameter::GetPath(influent), "/data/influent.txt");
  EXPECT_FALSE(influent.IsChanged()) << "flags are not touched";
  // WWTPData is a global parameter, so the setter for document-only inputs refuses it.
  EXPECT_FALSE(m_Doc.SetParameterFromText("WWTPData", "x"));

  EXPECT_EQ(m_Doc.GetModelInput().rainSensitivity, 1.0f);
  EXPECT_EQ(m_Doc.GetModelInput().grossEmission, nullptr);
}

TEST_F(WaterModelDocument, PlantValuesOfTheSubstanceGoIntoThePlantNodes)
{
  // Without a network, or without plants, nothing happens.
  EXPECT_NO_THROW(m_Doc.ApplyWwtpEfficiencies(*m_Copper));
  BuildPlants();
  // Moving the plants out leaves the node links in place, so the call meets links without plants,
  // and the nodes must keep the 0.5 they were built with.
  auto plants = std::move(m_Doc.GetWwtps().plants);
  m_Doc.ApplyWwtpEfficiencies(*m_Copper);
  EXPECT_EQ(Node(10).removalEfficiency, 0.5f);
  m_Doc.GetWwtps().plants = std::move(plants);

  auto& wwtps = m_Doc.GetWwtps();
  // Values are fractions kept per substance id and reach the node unscaled: 0.9 here is 0.9 in
  // node 10.
  wwtps.plants[1]->SetEfficiency(m_Copper->GetId(), 0.9);
  wwtps.plants[1]->SetUntreated(m_Copper->GetId(), 0.05);
  // 1.0 and 0.0 are the ends of the accepted range and must pass; 1.5 and -0.1 further down must
  // not.
  wwtps.plants[2]->SetEfficiency(m_Copper->GetId(), 1.0);
  wwtps.plants[2]->SetUntreated(m_Copper->GetId(), 0.0);
  wwtps.plants[3]->SetEfficiency(m_Zinc->GetId(), 0.7); // none for copper
  m_Doc.ApplyWwtpEfficiencies(*m_Copper);
  EXPECT_EQ(Node(10).removalEfficiency, 0.9f);
  EXPECT_EQ(Node(10).untreatedFraction, 0.05f);
  EXPECT_EQ(Node(20).removalEfficiency, 1.0f);
  // A plant without values for the substance sets its node to 0 and does not leave the 0.5 there;
  // otherwise the values of a substance applied earlier would linger.
  EXPECT_EQ(Node(30).removalEfficiency, 0.0f);
  EXPECT_EQ(Node(30).untreatedFraction, 0.0f);

  // A value out of range stops the walk in id order: node 10 before it
  // takes zinc's values, node 30 after it keeps copper's.
  wwtps.plants[2]->SetEfficiency(m_Zinc->GetId(), 1.5);
  EXPECT_THROW(m_Doc.ApplyWwtpEfficiencies(*m_Zinc), quasko::InvalidValueException);
  // Down from 0.9, because plant 1 has no zinc value. What was written before the throw is not
  // rolled back.
  EXPECT_EQ(Node(10).removalEfficiency, 0.0f);
  // Plant 3 has 0.7 for zinc, so 0.0 here proves that the walk ended at node 20.
  EXPECT_EQ(Node(30).removalEfficiency, 0.0f);
  wwtps.plants[3]->SetEfficiency(m_Copper->GetId(), 0.6);
  // The same stop for an untreated fraction below 0: plant 3 now has 0.6 for copper, but node 30
  // stays at 0.0.
  wwtps.plants[2]->SetUntreated(m_Copper->GetId(), -0.1);
  EXPECT_THROW(m_Doc.ApplyWwtpEfficiencies(*m_Copper), quasko::InvalidValueException);
  EXPECT_EQ(Node(30).removalEfficiency, 0.0f);
}

TEST_F(WaterModelDocument, SubstanceAndUnitFactorOfATableRow)
{
  // A row without a known substance gives factor 1.0 even for kg, whose table factor is 1000.
  const struct
  {
    int externalId;
    const char* symbol;
    const char* unit;
    const QuaskoSubstance* substance;
    double factor;
  } cases[] = {
    {0, "", "kg", nullptr, 1.0},       {0, "Pb", "kg", nullptr, 1.0},
    {99, "Cu", "", m_Copper, 1.0},                                    // an unknown external id falls back on the symbol
    {7, "Cu", "g", m_Zinc, 1.0},                                      // a known one wins over the symbol
    {0, "Cu", "kg", m_Copper, 1000.0}, {0, "Cu", "t", m_Copper, 1.0}, // not in the unit table
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.externalId << " " << c.symbol << " " << c.unit);
    // Starts at a value no case expects, so a lookup that left the factor unwritten would fail.
    double factor = -1;
    EXPECT_EQ(m_Doc.FindSubstanceWithFactor(c.externalId, c.symbol, c.unit, factor), c.substance);
    EXPECT_EQ(factor, c.factor);
  }
}

TEST_F(WaterModelDocument, VersionManagementRefillsTheVersionComboAndExportsStayDisabled)
{
  m_Doc.OnVersionManagement(); // without a main frame: nothing
  RecordingMainFrame frame;
  m_Doc.SetMainFrame(&frame);
  m_Doc.OnVersionManagement();
  // The order counts: the combo is refilled after version management has run, so it can show what
  // changed there.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"RunVersionManagement", "FillVersionCombo"}));
  EXPECT_FALSE(m_Doc.IsModified());
  EXPECT_FALSE(m_Doc.OnUpdateExportFolder());
  EXPECT_FALSE(m_Doc.OnUpdateExportLoads());
}

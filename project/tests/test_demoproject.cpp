#include <gtest/gtest.h>

#include <map>
#include <string>

#include "algorithms/studyarea.h"
#include "algorithms/quaskoparameter.h"
#include "demoproject.h"
#include "modelcore/grid.h"
#include "modelcore/gridarithmetic.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/eevariable.h"
#include "project/sewernetworkfile.h"
#include "project/version.h"

TEST(DemoProject, LoadsAndComputesItsVariablesFromTheData)
{
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);
  TempFolder folder;
  const std::string settings = CopyDemoProject(folder);
  ASSERT_FALSE(settings.empty());
  const std::string demo = (folder.Path() / "demo").string();
  ProjectPath = settings;
  StudyArea = StudyAreaExtent{168, 120, 48000, 56000, 500};

  QuaskoBaseDoc doc;
  doc.databasePath = demo + "/demo.db";
  QuaskoParameter network;
  doc.DefineGlobalParameter("SewerNetworkWaste", QuaskoParameter::SetPath(network, QuaskoPath()));
  ASSERT_TRUE(doc.OpenDatabase());
  ASSERT_EQ(doc.GetVersions().size(), 2u);
  QuaskoVersion* inventory = doc.FindVersionByName("Inventory 2021");
  ASSERT_TRUE(inventory);
  ASSERT_TRUE(doc.LoadVersion(inventory, true));

  std::map<std::string, double> sums;
  for (const auto& entry : doc.GetVariables().GetVariables())
  {
    QuaskoEEVariable* variable = entry.second.get();
    ASSERT_TRUE(variable->GetGrid()) << variable->GetName();
    sums[variable->GetName()] = quasko::SumGrid(*variable->GetGrid());
  }
  EXPECT_NEAR(sums["Inhabitants"], 602005, 1) << "the population of the twelve cantons";
  EXPECT_NEAR(sums["Land area"], 2561, 0.01) << "their area in km2";
  EXPECT_GT(sums["Land elevation"] / (168 * 120), 100) << "metres on most cells";

  quasko::SewerNetwork<int, float> waste(true);
  std::map<long, long> plants;
  QuaskoNetworkFileReading reading;
  reading.extent = StudyArea;
  reading.plantNodes = &plants;
  ASSERT_TRUE(ReadSewerNetworkFile(QuaskoParameter::GetPath(*doc.FindGlobalParameter("SewerNetworkWaste")).string(),
                                   waste, reading));
  EXPECT_EQ(waste.Size(), 17u);
  EXPECT_EQ(plants, (std::map<long, long>{{201, 1}, {202, 2}, {203, 3}, {204, 4}}));
  EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;
}

// A model run of every source and substance of the demo project of
// examples/demo: every source with something to compute gets its 27 files,
// and in each the gross emission, the pathways and the net emission balance.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "computefixture.h"
#include "demoproject.h"
#include "project/modeloutput.h"
#include "project/modelruncontroller.h"
#include "project/sector.h"
#include "project/substancegroup.h"
#include "project/substancecontainer.h"
#include "project/treewalk.h"

namespace fs = std::filesystem;
using computetest::AllSubstances;
using computetest::CellsOf;
using computetest::RunEverySubstance;
using computetest::SilentProgress;
using computetest::Sum;

namespace
{

bool HasSomethingToCompute(const QuaskoNode* node, const QuaskoSubstance* substance)
{
  if (const auto* diffuse = dynamic_cast<const QuaskoDiffuseSource*>(node))
    return diffuse->GetAllEmissionParameters().count(substance) != 0;
  if (const auto* point = dynamic_cast<const QuaskoPointSource*>(node))
    for (const QuaskoSamplePoint* sample : point->GetSamplePoints())
      if (sample->GetEmissions().count(substance) != 0)
        return true;
  return false;
}

} // namespace

TEST(DemoModelRun, EverySourceOfEverySubstanceIsComputedAndBalances)
{
  TempFolder folder;
  const std::string settings = CopyDemoProject(folder);
  ASSERT_FALSE(settings.empty());
  const StudyAreaExtent savedArea = StudyArea;
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);
  QuaskoDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(settings)) << messages.Last().text;

  SilentProgress progress;
  const int range = RunEverySubstance(doc, progress);
  EXPECT_TRUE(progress.finished);
  EXPECT_EQ(progress.last + 1, range);
  const std::vector<QuaskoSubstance*> substances = AllSubstances(doc);
  EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;

  const auto sumOf = [](const std::string& folder, int output) {
    return Sum(CellsOf(folder + QuaskoModelOutput::OutputFileName(output)));
  };
  int computed = 0;
  QuaskoNodeStack stack;
  CollectSectorChildren(&doc.GetRootSector(), stack);
  while (!stack.empty())
  {
    QuaskoNode* node = stack.top();
    stack.pop();
    CollectSectorChildren(node, stack);
    if (dynamic_cast<QuaskoSector*>(node))
      continue;
    for (QuaskoSubstance* substance : substances)
    {
      SCOPED_TRACE(node->GetName() + " " + substance->GetSymbol());
      std::string out;
      doc.MakeNodeDataPath(nullptr, out, node, substance);
      if (!HasSomethingToCompute(node, substance))
      {
        EXPECT_FALSE(fs::exists(out));
        continue;
      }
      ++computed;
      for (const std::string& name : QuaskoModelOutput::OutputFileNames())
        ASSERT_TRUE(fs::exists(out + name)) << name;
      const double gross = sumOf(out, kGrossEmissionOutput);
      const double tolerance = 1e-4 * std::fabs(gross);
      EXPECT_GT(gross, 0);
      EXPECT_NEAR(gross, sumOf(out, kLossOutput) + sumOf(out, kGrossEmissionWaterOutput), tolerance);
      EXPECT_NEAR(sumOf(out, kGrossEmissionWaterOutput),
                  sumOf(out, kWaterNetworkOutput) + sumOf(out, kSurfacesOutput) + sumOf(out, kPrivateDrainOutput) +
                    sumOf(out, kSewerSystemOutput),
                  tolerance);
      double loads = 0;
      for (const std::string& name : QuaskoModelOutput::WaterLoadFileNames())
        loads += Sum(CellsOf(out + name));
      EXPECT_NEAR(sumOf(out, kNetEmissionOutput), loads, tolerance);
    }
  }
  EXPECT_GE(computed, 5) << "the demo's sources compute most substances";
  StudyArea = savedArea;
}

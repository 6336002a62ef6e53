// The model run over chosen substances and nodes: the pre-order walk with its
// progress, the removal of old outputs, cancelling, a failure that ends the
// run, and one reading of a factor raster per run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "computefixture.h"
#include "exportproject.h"
#include "modelcore/cellpool.h"
#include "modelcore/densegrid.h"
#include "modelcore/sewernetwork.h"
#include "project/modeloutput.h"
#include "project/modelruncontroller.h"
#include "project/runreport.h"

namespace fs = std::filesystem;
using namespace computetest;

namespace
{

// Records what the run reports, one line per call; may cancel the run when
// a node of a substance is reported.
class RecordingProgress : public QuaskoModelRunProgress
{
public:
  // Keeps a reference, so the controller must outlive the recorder. The fixture below ensures that
  // by declaring m_Run before m_Progress.
  explicit RecordingProgress(QuaskoModelRunController& run) : m_Run(run) {}

  void SetSubstanceText(const std::string& text) override
  {
    // Kept because node texts come without their substance; SetNodeText needs it to tell the Plant
    // of copper from the Plant of zinc.
    substance = text;
    calls.push_back("substance " + text);
  }
  void SetNodeText(const std::string& text) override
  {
    calls.push_back("node " + text);
    // Cancel is called from inside the run's own callback, before the reported node is computed.
    // With cancelSubstance left empty the comparison fails once a substance has been reported, so
    // such a run goes through.
    if (substance == cancelSubstance && text == cancelNode)
      m_Run.Cancel();
  }
  void SetPosition(int position) override
  {
    calls.push_back("position " + std::to_string(position));
    // A hook into the middle of the run. It fires after the node text of the same node, since the
    // run reports the text first and the position second.
    if (onPosition)
      onPosition();
  }
  void Finished() override
  {
    calls.push_back("finished");
    // Read during the call, not after it, to show that the controller already counts as idle when
    // the end is reported.
    busyAtFinish = m_Run.IsBusy();
    boxesAtFinish = boxes ? boxes->Count() : 0;
  }

  std::vector<std::string> calls;
  std::string substance;
  std::string cancelSubstance;
  std::string cancelNode;
  // Starts as true, so a run that never calls Finished fails the tests that expect false here.
  bool busyAtFinish = true;
  // Optional and not owned. When set, Finished notes how many message boxes existed at that
  // moment, which shows whether a box came before or after the end.
  const ArdentaLib::RecordingMessageService* boxes = nullptr;
  std::function<void()> onPosition;
  std::size_t boxesAtFinish = 0;

private:
  QuaskoModelRunController& m_Run;
};

// Households (Roofs, Plant) and Traffic (Roads) below the root.
class ModelRun : public ComputeProject
{
protected:
  ModelRun()
  {
    // The six cells add up to 21, so with factor 1 the gross emission of Roofs is 21; tests use
    // that sum to recognise which run wrote a file.
    m_Roofs = Diffuse("Roofs", Variable("Population", {1, 2, 3, 4, 5, 6}), m_Copper, 1.0);
    m_Plant = m_Doc.AddPointSource("Plant", m_Households);
    Sample(m_Plant, 1, 5, 5, m_Copper, 2.0);
    m_Traffic = m_Doc.AddSector("Traffic", &m_Doc.GetRootSector());
    // Roads gets no variable and no factor here. A test that needs its emission sets the factor
    // itself.
    m_Roads = m_Doc.NewDiffuseSource("Roads", m_Traffic);
    m_Lead = m_Doc.AddSubstance(m_Copper->GetGroup(), "Pb", "Lead", "");
    m_Doc.GetRootSector().SetName("All sectors");
  }

  // A file left by an earlier run in the node's folder for the substance.
  std::string Earlier(const QuaskoNode* node, const QuaskoSubstance* substance)
  {
    const std::string path = File(node, substance, "27_netEmission.bin");
    fs::create_directories(Folder(node, substance));
    // Write takes a path relative to the temporary folder, while File gives a full one, hence the
    // conversion.
    m_Temp.Write(fs::relative(path, m_Temp.Path()).string(), "earlier");
    return path;
  }

  // A waste-water network whose one plant has the efficiency for the
  // substance.
  void PlantWithEfficiency(const QuaskoSubstance* substance, double efficiency)
  {
    // The ids have to agree: network node 4 is mapped to plant 1 in plants.nodes, and plant 1
    // carries the efficiency. The tests pass 1.5, which the run refuses as out of range when it
    // applies the plant values of that substance.
    auto network = std::make_unique<quasko::SewerNetwork<int, float>>(true);
    network->AddWwtp(4, 0.0f, 0.0f, {}, {}, {quasko::GridLocation(0, 0)}, {1.0f});
    m_Doc.GetModelInputs().sewerNetworkWaste = std::move(network);
    auto& plants = m_Doc.GetWwtps();
    plants.plants.emplace(1, std::make_unique<QuaskoWWTP>(1, "Plant"));
    plants.nodes = {{4, 1}};
    plants.plants[1]->SetEfficiency(substance->GetId(), efficiency);
  }

  exporttest::EnglishTexts m_Texts;
  QuaskoModelRunController m_Run{m_Doc};
  // Must follow m_Run, because members are built in the order of declaration and this one binds to
  // the controller.
  RecordingProgress m_Progress{m_Run};
  QuaskoDiffuseSource* m_Roofs = nullptr;
  QuaskoPointSource* m_Plant = nullptr;
  QuaskoSector* m_Traffic = nullptr;
  QuaskoDiffuseSource* m_Roads = nullptr;
  QuaskoSubstance* m_Lead = nullptr;
};

} // namespace

TEST_F(ModelRun, EachSubstanceWalksTheChosenNodesInPreOrderWithProgress)
{
  // With compute off the document only lists the sources it is asked for. No output is written, so
  // a missing file later on can only come from the removal of old outputs.
  m_Doc.compute = false;
  m_Run.SetSubstances({m_Copper, m_Zinc});
  m_Run.SetNodes({&m_Doc.GetRootSector()});
  EXPECT_EQ(m_Run.CountNodes(), 6);
  // Two substances times six nodes plus one gives 13. The walk itself reports positions 1 to 12. A
  // single source gives 2 * 1 + 1 = 3, as checked at the end.
  EXPECT_EQ(m_Run.GetProgressRange(), 13);
  const std::string copperEarlier = Earlier(m_Roads, m_Copper);
  const std::string leadEarlier = Earlier(m_Roads, m_Lead);

  // Start only claims the controller, and ComputeAll does the work and releases it. In between a
  // second Start is refused.
  ASSERT_TRUE(m_Run.Start());
  EXPECT_TRUE(m_Run.IsBusy());
  EXPECT_FALSE(m_Run.Start()) << "one run at a time";
  m_Run.ComputeAll(m_Progress);

  EXPECT_EQ(m_Doc.computed,
            (std::vector<std::string>{"Cu Roofs", "Cu Plant", "Cu Roads", "Zn Roofs", "Zn Plant", "Zn Roads"}));
  std::vector<std::string> expected;
  // The position is not reset between substances: "All sectors" is 1 for copper and 7 for zinc.
  int position = 0;
  for (const char* substance : {"Copper", "Zinc"})
  {
    expected.push_back(std::string("substance ") + substance);
    for (const char* node : {"All sectors", "Households", "Roofs", "Plant", "Traffic", "Roads"})
    {
      expected.push_back(std::string("node ") + node);
      expected.push_back("position " + std::to_string(++position));
    }
  }
  expected.push_back("finished");
  EXPECT_EQ(m_Progress.calls, expected);
  EXPECT_FALSE(m_Progress.busyAtFinish);
  EXPECT_FALSE(m_Run.IsBusy());
  EXPECT_FALSE(fs::exists(copperEarlier)) << "the substance's outputs below the node are removed first";
  EXPECT_TRUE(fs::exists(leadEarlier)) << "lead was not chosen";
  EXPECT_EQ(m_Service.Count(), 0u);

  // A source alone is one node; nothing chosen is nothing to start.
  m_Run.SetNodes({m_Roofs});
  EXPECT_EQ(m_Run.GetProgressRange(), 3);
  m_Run.SetNodes({});
  EXPECT_FALSE(m_Run.Start());
}

// Cancels while zinc's Plant is being reported. Copper is then complete, zinc gets as far as that
// plant, and lead is never begun, so neither its plant values are applied nor its old outputs
// removed.
TEST_F(ModelRun, CancellingLeavesTheRemainingSubstancesUntouched)
{
  m_Doc.compute = false;
  // Applying lead's plant values would fail: the run must not get there.
  PlantWithEfficiency(m_Lead, 1.5);
  m_Run.SetSubstances({m_Copper, m_Zinc, m_Lead});
  m_Run.SetNodes({m_Households});
  const std::string leadEarlier = Earlier(m_Roofs, m_Lead);
  m_Progress.cancelSubstance = "Zinc";
  m_Progress.cancelNode = "Plant";

  ASSERT_TRUE(m_Run.Start());
  EXPECT_FALSE(m_Run.IsCancelled());
  m_Run.ComputeAll(m_Progress);

  // The node being visited when Cancel came is finished; nothing after it.
  EXPECT_EQ(m_Doc.computed, (std::vector<std::string>{"Cu Roofs", "Cu Plant", "Zn Roofs", "Zn Plant"}));
  EXPECT_EQ(m_Progress.calls.back(), "finished");
  EXPECT_EQ(std::count(m_Progress.calls.begin(), m_Progress.calls.end(), "substance Lead"), 0);
  EXPECT_TRUE(fs::exists(leadEarlier));
  EXPECT_FALSE(m_Run.IsBusy());
  // Cancelling is not a failure, so no message box appears.
  EXPECT_EQ(m_Service.Count(), 0u);

  // The next run starts afresh.
  ASSERT_TRUE(m_Run.Start());
  EXPECT_FALSE(m_Run.IsCancelled());
}

// Each pass first makes a complete run with factor 1 as a baseline, then a second run with factor
// 2 that ends in one of three ways. New results replace the old ones only if the chosen node was
// finished as a whole; otherwise the old files are still there.
TEST_F(ModelRun, ANodeCancelledOrFailedHalfWayKeepsItsResults)
{
  // Roofs first gives 21 (factor 1), then would give 42; the plant 2.
  const std::string roofs = File(m_Roofs, m_Copper, "1_grossemission.bin");
  const std::string plant = File(m_Plant, m_Copper, "27_netEmission.bin");
  const std::string households = Folder(m_Households, m_Copper);
  // Drops the trailing separator. For a path such as "a/Households/" parent_path gives
  // "a/Households" itself, whereas without the slash it gives "a", the folder that is to be
  // listed.
  const std::string beside = households.substr(0, households.size() - 1);
  m_Run.SetSubstances({m_Copper});
  m_Run.SetNodes({m_Households});
  QuaskoEmissionFactor once, doubled;
  once.number = 1.0;
  doubled.number = 2.0;
  for (const char* ending : {"cancelled", "failed", "complete"})
  {
    SCOPED_TRACE(ending);
    m_Roofs->SetEmissionFactor(once, m_Copper);
    // The fault and the cancel request of the previous pass would otherwise spoil this baseline
    // run.
    m_Doc.failAt.clear();
    m_Progress.cancelSubstance.clear();
    ASSERT_TRUE(m_Run.Start());
    m_Run.ComputeAll(m_Progress);
    ASSERT_EQ(Sum(CellsOf(roofs)), 21.0);
    ASSERT_TRUE(fs::exists(plant));

    m_Roofs->SetEmissionFactor(doubled, m_Copper);
    if (ending == std::string("cancelled"))
    {
      // Roofs is computed anew, the plant after it no more.
      m_Progress.cancelSubstance = "Copper";
      m_Progress.cancelNode = "Roofs";
    }
    else if (ending == std::string("failed"))
    {
      // Roofs comes before Plant in the walk, so its new result of 42 has been computed when the
      // plant fails. The file must show 21 all the same.
      m_Doc.failAt = "Plant";
    }
    const std::size_t boxes = m_Service.Count();
    ASSERT_TRUE(m_Run.Start());
    m_Run.ComputeAll(m_Progress);

    EXPECT_EQ(Sum(CellsOf(roofs)), ending == std::string("complete") ? 42.0 : 21.0);
    EXPECT_TRUE(fs::exists(plant));
    // The service keeps the boxes of earlier passes, so only the difference belongs to this run.
    EXPECT_EQ(m_Service.Count() - boxes, ending == std::string("failed") ? 1u : 0u);
    // Looks for working copies or set-aside folders that a run might leave next to the node's own
    // folder, whichever way it ended.
    for (const auto& entry : fs::directory_iterator(fs::path(beside).parent_path()))
      EXPECT_EQ(entry.path().filename(), "Households") << "nothing left beside the node's folder";
  }
}

// The bad efficiency is met while copper's plant values are applied, before the first node. That
// is why the calls hold a substance and the end but no node, and why zinc's old file survives.
TEST_F(ModelRun, AFailureEndsTheRunAndIsShownOnceAfterIt)
{
  PlantWithEfficiency(m_Copper, 1.5);
  m_Run.SetSubstances({m_Copper, m_Zinc});
  m_Run.SetNodes({m_Households});
  const std::string zincEarlier = Earlier(m_Roofs, m_Zinc);
  m_Progress.boxes = &m_Service;

  ASSERT_TRUE(m_Run.Start());
  m_Run.ComputeAll(m_Progress);

  EXPECT_TRUE(m_Doc.computed.empty());
  EXPECT_EQ(m_Progress.calls, (std::vector<std::string>{"substance Copper", "finished"}));
  EXPECT_FALSE(m_Progress.busyAtFinish);
  EXPECT_EQ(m_Progress.boxesAtFinish, 0u) << "the box comes after the end";
  ASSERT_EQ(m_Service.Count(), 1u);
  EXPECT_EQ(m_Service.Last().text, "The value of some input paramater is out of range");
  EXPECT_TRUE(fs::exists(zincEarlier));
  EXPECT_TRUE(m_Run.Start()) << "the controller is idle again";
}

TEST_F(ModelRun, TheCellPoolIsGivenBackHoweverTheRunEnds)
{
  // While a batch lasts the pool keeps the memory of results for the next
  // run; once it is over that goes back to the system, whether the batch
  // ended, was cancelled or failed.
  m_Run.SetSubstances({m_Copper, m_Zinc});
  m_Run.SetNodes({m_Households});
  // One pool for the whole process, so bytes left over here would be seen by other code using it.
  quasko::CellPool& pool = quasko::CellPool::Shared();
  std::size_t keptDuringRun = 0;
  m_Progress.onPosition = [&] {
    // Takes a block and gives it straight back. During a batch the pool holds on to it, so
    // KeptBytes must be above zero, whatever the sources themselves have used.
    pool.Give(pool.Take(quasko::CellPool::kBlockUnit), quasko::CellPool::kBlockUnit);
    keptDuringRun = pool.KeptBytes();
  };
  for (const char* ending : {"normal", "cancelled", "failed"})
  {
    SCOPED_TRACE(ending);
    m_Progress.cancelSubstance = ending == std::string("cancelled") ? "Copper" : "";
    m_Progress.cancelNode = "Roofs";
    // failAt is not cleared again in this loop, so "failed" has to stay the last ending.
    if (ending == std::string("failed"))
      m_Doc.failAt = "Plant";
    // Reset so that the value of the previous pass cannot satisfy the check for this one.
    keptDuringRun = 0;
    ASSERT_TRUE(m_Run.Start());
    m_Run.ComputeAll(m_Progress);
    EXPECT_GT(keptDuringRun, 0u);
    EXPECT_EQ(pool.KeptBytes(), 0u);
  }
}

// Start is called on the test's thread and ComputeAll on another, as a caller with a worker would
// do. Four computations share one raster path, two sources for each of two substances, and the
// file may be read only once.
TEST_F(ModelRun, AWorkerRunWritesEverySourceAndReadsASharedFactorRasterOnce)
{
  QuaskoEmissionFactor raster;
  raster.kind = QuaskoEmissionFactor::kRaster;
  // Two rows of three cells, the extent of the fixture's study area.
  raster.path = m_Temp.Write("factors.asc", "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 10\n"
                                            "NODATA_value -9999\n1 2 3\n4 5 6\n");
  for (QuaskoSubstance* substance : {m_Copper, m_Zinc})
    for (QuaskoDiffuseSource* source : {m_Roofs, m_Roads})
      source->SetEmissionFactor(raster, substance);
  m_Run.SetSubstances({m_Copper, m_Zinc});
  m_Run.SetNodes({&m_Doc.GetRootSector()});
  // The counter runs on for the life of the document, so the test compares differences.
  const std::size_t readsBefore = m_Doc.GetFactorRasters().ReadCount();

  ASSERT_TRUE(m_Run.Start());
  std::thread worker([this] { m_Run.ComputeAll(m_Progress); });
  worker.join();

  EXPECT_EQ(m_Doc.GetFactorRasters().ReadCount() - readsBefore, 1u);
  EXPECT_EQ(m_Service.Count(), 0u);
  for (QuaskoSubstance* substance : {m_Copper, m_Zinc})
    for (const QuaskoNode* source : {static_cast<QuaskoNode*>(m_Roofs), static_cast<QuaskoNode*>(m_Roads)})
    {
      SCOPED_TRACE(substance->GetSymbol() + " " + source->GetName());
      // Roads has no variable, so the factors 1 to 6 add up to 21. Roofs multiplies them by its
      // population 1 to 6: 1 + 4 + 9 + 16 + 25 + 36 = 91.
      EXPECT_EQ(Sum(CellsOf(File(source, substance, "1_grossemission.bin"))), source == m_Roads ? 21.0 : 91.0);
    }
  EXPECT_TRUE(fs::exists(File(m_Plant, m_Copper, "27_netEmission.bin")));
  EXPECT_FALSE(fs::exists(Folder(m_Plant, m_Zinc))) << "no zinc measured";

  // Outside a run every computation reads the raster afresh.
  m_Doc.ComputeDiffuseSource(m_Roads, m_Copper);
  // One read by the run plus one by this single computation.
  EXPECT_EQ(m_Doc.GetFactorRasters().ReadCount() - readsBefore, 2u);
}

TEST_F(ModelRun, AnInputGridOfTheWrongExtentStopsTheRunOnceNamingTheGrid)
{
  auto mask = std::make_unique<quasko::DenseGrid<int>>(4, 5, -1);
  // The model input takes a plain pointer and the test keeps the ownership. It is set back to null
  // after the run, so the document does not point to a mask that is gone.
  m_Doc.GetModelInput().wasteMask = mask.get();
  m_Run.SetSubstances({m_Copper, m_Zinc});
  m_Run.SetNodes({&m_Doc.GetRootSector()});
  ASSERT_TRUE(m_Run.Start());
  m_Run.ComputeAll(m_Progress);
  m_Doc.GetModelInput().wasteMask = nullptr;

  EXPECT_TRUE(m_Doc.computed.empty()) << "no source is tried";
  // Two substances were chosen, yet there is one box: the extent fault ends the run instead of
  // being met again for zinc.
  ASSERT_EQ(m_Service.Count(), 1u);
  const std::string text = m_Service.Last().text;
  // rfind with start 0 can match only at the beginning, so a result of 0 means that the text
  // starts with this.
  EXPECT_EQ(
    text.rfind("The extent of some input grid differs from the extent of the study area:\nWaste water: Sewer mask (", 0),
    0u)
    << text;
  EXPECT_NE(text.find("has 4 rows and 5 columns, the study area 2 rows and 3 columns"), std::string::npos) << text;
  EXPECT_EQ(m_Run.GetReport().GetComputed(), 0);
}

TEST_F(ModelRun, SourcesThatCannotBeWrittenAreToldOnceAtTheEndWithFileAndReason)
{
  // The emissions folder lies below a file: nothing can be made there.
  m_Doc.emissionsFolder = m_Temp.Write("blocked", "a file") + "/emissions";
  // Gives zinc a source that fails too, so the single message has to gather failures from both
  // substances.
  Diffuse("Gardens", Variable("Area", {1, 1, 1, 1, 1, 1}), m_Zinc, 2.0);
  m_Run.SetSubstances({m_Copper, m_Zinc});
  m_Run.SetNodes({m_Households});
  ASSERT_TRUE(m_Run.Start());
  m_Run.ComputeAll(m_Progress);

  ASSERT_EQ(m_Service.Count(), 1u) << "one message for the whole run";
  const std::string text = m_Service.Last().text;
  EXPECT_EQ(m_Service.Last().flags & ArdentaLib::MB_ICONMASK, ArdentaLib::MB_ICONWARNING);
  EXPECT_NE(text.find(" computations of the model run failed:\n"), std::string::npos) << text;
  for (const char* line : {"Roofs, Copper: ", "Plant, Copper: ", "Gardens, Zinc: "})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  // The reason is the system's own text for a path that leads through a file.
  EXPECT_NE(text.find("1_grossemission.bin: Not a directory"), std::string::npos) << text;
  // The plant has no zinc: nothing to place, nothing to write.
  EXPECT_EQ(m_Run.GetReport().GetComputed(), 1);
  // A lower bound, since the three sources named above are certain but the run may record further
  // failures.
  EXPECT_GE(m_Run.GetReport().GetFailures().size(), 3u);
  EXPECT_EQ(m_Run.GetReport().SummaryText().rfind("Model run ended: 1 sources computed, ", 0), 0u)
    << m_Run.GetReport().SummaryText();
}

TEST_F(ModelRun, ASuccessfulRunCountsItsSourcesAndShowsNoMessage)
{
  m_Run.SetSubstances({m_Copper});
  m_Run.SetNodes({m_Households});
  ASSERT_TRUE(m_Run.Start());
  m_Run.ComputeAll(m_Progress);
  EXPECT_EQ(m_Service.Count(), 0u) << m_Service.Last().text;
  // Sectors are not counted: Households is visited as a node but is not a computed source.
  EXPECT_EQ(m_Run.GetReport().GetComputed(), 2) << "Roofs and Plant";
  EXPECT_TRUE(m_Run.GetReport().FailureText().empty());
  EXPECT_EQ(m_Run.GetReport().SummaryText().rfind("Model run ended: 2 sources computed, 0 failed, ", 0), 0u)
    << m_Run.GetReport().SummaryText();
}

TEST(RunReport, ListsTheFirstFailuresAndCountsTheAsciiCopiesNotWritten)
{
  const exporttest::EnglishTexts texts;
  QuaskoRunReport report;
  report.Start();
  // Two more than the list shows. Only S0 has a file, so its line reads "S0, Copper: /out/1.bin:
  // Disk full" while S1 goes straight from the substance to the reason.
  for (int i = 0; i < QuaskoRunReport::kMaxListedFailures + 2; ++i)
    report.AddFailure({"S" + std::to_string(i), "Copper", i == 0 ? "/out/1.bin" : "", "Disk full"});
  // A failure without source, substance or file still counts, which brings the total to the limit
  // + 3. With 33 in all, 30 are listed and "3 more" remain.
  report.AddFailure({"", "", "", "Cannot remove /out/old"});
  report.CountAsciiCopiesNotWritten(27);
  report.Finish(QuaskoRunReport::Ending::Cancelled);
  const std::string text = report.FailureText();
  EXPECT_EQ(text.rfind("33 computations of the model run failed:\nS0, Copper: /out/1.bin: Disk full\nS1, Copper: "
                       "Disk full\n",
                       0),
            0u)
    << text;
  EXPECT_NE(text.find("\n... and 3 more.\n\n27 ASCII copies of the output grids could not be written."),
            std::string::npos)
    << text;
  // The 27 ASCII copies are told separately in the failure text and do not raise the number of
  // failed computations.
  EXPECT_EQ(report.SummaryText(), "Model run cancelled: 0 sources computed, 33 failed, 0 s.");
}

// Computing one diffuse or point source for one substance: the gross
// emission, the model input, the 27 output files with their balance, what
// gives nothing to compute, and the model's failures with their fixed texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "computefixture.h"
#include "modelcore/densegrid.h"
#include "modelcore/sewernetwork.h"
#include "project/dorvikdoc.h"
#include "project/modeloutput.h"
#include "testsupport/folderlisting.h"
#include "testsupport/recordingscopes.h"

namespace fs = std::filesystem;
using namespace computetest;

namespace
{

class SourceComputation : public ComputeProject
{
protected:
  double OutputSum(const QuaskoNode* node, int output)
  {
    return Sum(CellsOf(File(node, m_Copper, QuaskoModelOutput::OutputFileName(output))));
  }
};

} // namespace

TEST_F(SourceComputation, DiffuseSourceRunsOnTheVariableTimesTheFactorAndKeepsTheBalance)
{
  QuaskoDiffuseSource* roofs = Diffuse("Roofs", Variable("Population", {1, 2, -1, 4, 0, 6}), m_Copper, 10.0);
  roofs->SetShares(20, 30, 40, 10);
  roofs->SetProportionRain(25);
  roofs->SetProportionIWWT(50);
  roofs->SetEfficiencyIWWT(m_Copper, 80);
  roofs->SetRainSensitivity(m_Copper, 60);
  quasko::ModelInput<int, float>& record = m_Doc.GetModelInput();
  record.privateDrainLoss = 0.1f;

  ASSERT_TRUE(m_Doc.ComputeDiffuseSource(roofs, m_Copper));
  EXPECT_EQ(m_Service.Count(), 0u);
  EXPECT_EQ(record.sourceName, "Roofs");
  EXPECT_EQ(record.substanceName, "Copper");
  EXPECT_EQ(record.grossEmission, nullptr) << "the gross emission is gone with the computation";
  EXPECT_FLOAT_EQ(record.waterShare, 0.2f);
  EXPECT_FLOAT_EQ(record.surfaceShare, 0.3f);
  EXPECT_FLOAT_EQ(record.drainShare, 0.4f);
  EXPECT_FLOAT_EQ(record.rainProportion, 0.25f);
  EXPECT_FLOAT_EQ(record.iwwtShare, 0.375f); // (1 - 0.25) x 0.5
  EXPECT_FLOAT_EQ(record.iwwtEfficiency, 0.8f);
  EXPECT_FLOAT_EQ(record.rainSensitivity, 0.6f);

  // Only the 27 grid files, the gross emission the variable times 10 (a
  // variable cell holding 0 is a data cell).
  std::vector<std::string> names = QuaskoModelOutput::OutputFileNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(SortedListing(Folder(roofs, m_Copper)), names);
  ExpectCells(File(roofs, m_Copper, "1_grossemission.bin"),
              {{{0, 0}, 10}, {{0, 1}, 20}, {{1, 0}, 40}, {{1, 1}, 0}, {{1, 2}, 60}});
  // A dense emission gives dense outputs where the handler follows it; the
  // sewer outputs stay sparse.
  EXPECT_EQ(quasko::LoadBinaryGrid(File(roofs, m_Copper, "2_loss.bin"))->Kind(), quasko::kDenseGrid);
  EXPECT_EQ(quasko::LoadBinaryGrid(File(roofs, m_Copper, "5_sewersystem.bin"))->Kind(), quasko::kSparseGrid);

  // 130 in all: 13 lost, 26 to water, 39 on surfaces (all running off
  // without coefficients), 52 into private drains (39 waste, 13 rain water),
  // of which 10 % leaks; 37.5 % of the waste water left is treated, 80 % of
  // that removed.
  const double tolerance = 1e-3;
  EXPECT_NEAR(OutputSum(roofs, kGrossEmissionOutput), 130, tolerance);
  EXPECT_NEAR(OutputSum(roofs, kLossOutput), 13, tolerance);
  EXPECT_NEAR(OutputSum(roofs, kWaterNetworkOutput), 26, tolerance);
  EXPECT_NEAR(OutputSum(roofs, kRunoffOutput), 39, tolerance);
  EXPECT_NEAR(OutputSum(roofs, kPrivateDrainOutput), 52, tolerance);
  EXPECT_NEAR(OutputSum(roofs, kPdLeakageOutput), 5.2, tolerance);
  EXPECT_NEAR(OutputSum(roofs, kPdRainOutput), 11.7, tolerance);
  EXPECT_NEAR(OutputSum(roofs, kPdTreatedOutput), 13.1625, tolerance);
  EXPECT_NEAR(OutputSum(roofs, kPdRemovedOutput), 10.53, tolerance);
  EXPECT_NEAR(OutputSum(roofs, kNetEmissionOutput), 26 + 39 + 11.7 + 21.9375 + 2.6325, tolerance);
  // Balance: nothing made or lost on the way.
  EXPECT_NEAR(OutputSum(roofs, kGrossEmissionOutput),
              OutputSum(roofs, kLossOutput) + OutputSum(roofs, kGrossEmissionWaterOutput), tolerance);
  EXPECT_NEAR(OutputSum(roofs, kGrossEmissionWaterOutput),
              OutputSum(roofs, kWaterNetworkOutput) + OutputSum(roofs, kSurfacesOutput) +
                OutputSum(roofs, kPrivateDrainOutput),
              tolerance);
  EXPECT_NEAR(OutputSum(roofs, kPrivateDrainOutput),
              OutputSum(roofs, kPdLeakageOutput) + OutputSum(roofs, kPdRainOutput) +
                OutputSum(roofs, kPdUntreatedOutput) + OutputSum(roofs, kPdRemovedOutput) +
                OutputSum(roofs, kPdResidualOutput),
              tolerance);

  // With the ASCII flag every grid file gets its copy beside it.
  m_Doc.writeAsciiCopies = 1;
  ASSERT_TRUE(m_Doc.ComputeDiffuseSource(roofs, m_Copper));
  const std::vector<std::string> files = SortedListing(Folder(roofs, m_Copper));
  EXPECT_EQ(files.size(), 54u);
  for (const std::string& name : QuaskoModelOutput::OutputFileNames())
    EXPECT_TRUE(std::count(files.begin(), files.end(), name + ".asc")) << name;
}

TEST_F(SourceComputation, FactorRasterIsTheGrossEmissionOrItsProductWithTheVariable)
{
  QuaskoEmissionFactor raster = FactorRaster("1 2 3\n4 5 -9999\n");
  QuaskoDiffuseSource* alone = Diffuse("Alone", nullptr, m_Copper, 0);
  alone->SetEmissionFactor(raster, m_Copper);
  QuaskoDiffuseSource* spread = Diffuse("Spread", Variable("Population", {1, 2, -1, 4, 0, 6}), m_Copper, 0);
  spread->SetEmissionFactor(raster, m_Copper);

  ASSERT_TRUE(m_Doc.ComputeDiffuseSource(alone, m_Copper));
  ExpectCells(File(alone, m_Copper, "1_grossemission.bin"),
              {{{0, 0}, 1}, {{0, 1}, 2}, {{0, 2}, 3}, {{1, 0}, 4}, {{1, 1}, 5}});
  // Cells where either grid has no data have none.
  ASSERT_TRUE(m_Doc.ComputeDiffuseSource(spread, m_Copper));
  ExpectCells(File(spread, m_Copper, "1_grossemission.bin"), {{{0, 0}, 1}, {{0, 1}, 4}, {{1, 0}, 16}, {{1, 1}, 0}});

  // A raster that cannot be read is reported by the reader: nothing else.
  RecordingReporter reporter;
  raster.path = m_Temp / "missing.asc";
  alone->SetEmissionFactor(raster, m_Copper);
  EXPECT_FALSE(m_Doc.ComputeDiffuseSource(alone, m_Copper));
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_NE(reporter.messages[0].find("missing.asc"), std::string::npos);
  EXPECT_EQ(m_Service.Count(), 0u);
}

TEST_F(SourceComputation, DiffuseSourceWithNothingToComputeLeavesNoOutputs)
{
  QuaskoEEVariable* population = Variable("Population", {1, 2, 3, 4, 5, 6});
  QuaskoEEVariable* withoutAlgorithm = m_Doc.AddEEVariable("Empty");
  const struct
  {
    const char* what;
    QuaskoEEVariable* variable;
    int kind;
    double number;
    const char* path;
  } cases[] = {
    {"a factor 0", population, QuaskoEmissionFactor::kNumber, 0.0, ""},
    {"a raster factor without a path", population, QuaskoEmissionFactor::kRaster, 0.0, ""},
    {"a number without a variable", nullptr, QuaskoEmissionFactor::kNumber, 5.0, ""},
    {"a variable whose grid cannot be computed", withoutAlgorithm, QuaskoEmissionFactor::kNumber, 5.0, ""},
    {"an unknown kind of factor", population, 2, 5.0, "factors.asc"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    QuaskoDiffuseSource* source = Diffuse(c.what, c.variable, m_Copper, 0);
    QuaskoEmissionFactor factor;
    factor.kind = c.kind;
    factor.number = c.number;
    factor.path = c.path;
    source->SetEmissionFactor(factor, m_Copper);
    EXPECT_FALSE(m_Doc.ComputeDiffuseSource(source, m_Copper));
    EXPECT_FALSE(m_Doc.ComputeDiffuseSource(source, m_Zinc)) << "no parameters for zinc";
    EXPECT_FALSE(fs::exists(Folder(source, m_Copper)));
    m_Doc.RemoveDiffuseSource(source);
  }
  EXPECT_EQ(m_Service.Count(), 0u);
}

namespace
{

template <class Document>
class SourceWithMissingVariable : public ComputeProjectOf<Document>
{
};
using BothDocuments = ::testing::Types<RecordingDoc, DorvikDoc>;
TYPED_TEST_SUITE(SourceWithMissingVariable, BothDocuments);

} // namespace

TYPED_TEST(SourceWithMissingVariable, FailsTheSourceWhateverItsFactorAndSaysWhichIdIsMissing)
{
  // Without its variable the source would find nothing to compute for a
  // number, and compute the raster alone for a raster.
  QuaskoDiffuseSource* source = this->Diffuse("Roofs", nullptr, this->m_Copper, 5.0);
  source->SetMissingVariableId(17);
  const QuaskoEmissionFactor factors[] = {source->GetAllEmissionParameters().at(this->m_Copper).GetFactors(),
                                          this->FactorRaster("1 2 3\n4 5 6\n")};
  for (const QuaskoEmissionFactor& factor : factors)
  {
    SCOPED_TRACE(factor.kind);
    this->m_Service.Clear();
    source->SetEmissionFactor(factor, this->m_Copper);
    EXPECT_FALSE(this->m_Doc.ComputeDiffuseSource(source, this->m_Copper));
    EXPECT_FALSE(fs::exists(this->Folder(source, this->m_Copper)));
    ASSERT_EQ(this->m_Service.Count(), 1u);
    EXPECT_EQ(this->m_Service.Last().text,
              "The source 'Roofs' refers to the explanatory variable with id 17, which does not exist.");
  }
  // Choosing a variable (or none) mends the link.
  source->SetVariable(nullptr);
  EXPECT_EQ(source->GetMissingVariableId(), 0);
  EXPECT_TRUE(this->m_Doc.ComputeDiffuseSource(source, this->m_Copper));
}

TEST_F(SourceComputation, ModelFailuresShowTheirFixedTextAndWriteNothing)
{
  using Network = quasko::SewerNetwork<int, float>;
  QuaskoDiffuseSource* roofs = Diffuse("Roofs", Variable("Population", {1, 2, 3, 4, 5, 6}), m_Copper, 1.0);
  roofs->SetShares(0, 0, 100, 0);
  QuaskoPointSource* plant = m_Doc.AddPointSource("Plant", m_Households);
  Sample(plant, 1, 5, 5, m_Copper, 1.0);
  QuaskoModelInputs& inputs = m_Doc.GetModelInputs();
  quasko::ModelInput<int, float>& record = m_Doc.GetModelInput();
  const auto mask = [](int rows, int id) {
    auto grid = std::make_unique<quasko::DenseGrid<int>>(rows, 3, 0);
    grid->Set(quasko::GridLocation(1, 0), id);
    return grid;
  };
  const auto network = [](bool plants) {
    auto built = std::make_unique<Network>(plants);
    built->AddOutfall(1, {}, {}, {quasko::GridLocation(0, 0)}, {1.0f});
    return built;
  };
  // A waste-water mask of the rows with the id at (1, 0), with or without
  // its network.
  const auto waste = [&](int rows, int id, bool withNetwork) {
    inputs.sewerMaskWaste = mask(rows, id);
    record.wasteMask = inputs.sewerMaskWaste.get();
    if (withNetwork)
    {
      inputs.sewerNetworkWaste = network(true);
      record.wasteNetwork = inputs.sewerNetworkWaste.get();
    }
  };
  const struct
  {
    std::function<void()> breakInput;
    const char* text;
  } cases[] = {
    {[&] { roofs->SetEfficiencyIWWT(m_Copper, 150); }, "The value of some input paramater is out of range"},
    {[&] { waste(2, 1, false); }, "Some necessary input data is missing"},
    {[&] { waste(3, 1, true); }, "The extent of some input grid differs from the extent of the study area"},
    {[&] {
       waste(2, 1, true);
       inputs.sewerMaskRain = mask(2, 1);
       inputs.sewerNetworkRain = network(true); // a rain-water network takes no plants
       record.rainMask = inputs.sewerMaskRain.get();
       record.rainNetwork = inputs.sewerNetworkRain.get();
     },
     "Some sewernetwork contains nodes of an incompatible type"},
    {[&] { waste(2, 9, true); }, "Some id in a sewermask is not found in the corresponding sewernetwork"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    record = quasko::ModelInput<int, float>();
    roofs->SetEfficiencyIWWT(m_Copper, 0);
    c.breakInput();
    m_Service.Clear();
    EXPECT_FALSE(m_Doc.ComputeDiffuseSource(roofs, m_Copper));
    // The point source meets the same failure, except the diffuse
    // parameter.
    const bool pointFails = record.wasteMask != nullptr;
    EXPECT_EQ(m_Doc.ComputePointSource(plant, m_Copper), !pointFails);
    ASSERT_EQ(m_Service.Count(), pointFails ? 2u : 1u);
    for (const auto& box : m_Service.Boxes())
    {
      EXPECT_EQ(box.text, c.text);
      EXPECT_EQ(box.flags, ArdentaLib::MB_OK);
    }
    EXPECT_EQ(record.grossEmission, nullptr);
    EXPECT_FALSE(fs::exists(Folder(roofs, m_Copper)));
    fs::remove_all(Folder(plant, m_Copper));
  }
}

TEST_F(SourceComputation, OutputsThatCannotBeWrittenAnswerFalse)
{
  QuaskoDiffuseSource* roofs = Diffuse("Roofs", Variable("Population", {1, 2, 3, 4, 5, 6}), m_Copper, 1.0);
  m_Doc.emissionsFolder = m_Temp.Write("emissions", "a file, not a folder");
  m_Doc.writeAsciiCopies = 1;
  RecordingReporter reporter;
  EXPECT_FALSE(m_Doc.ComputeDiffuseSource(roofs, m_Copper));
  ASSERT_EQ(m_Service.Count(), 1u);
  EXPECT_EQ(m_Service.Last().text, "Failed to write file: \n" + File(roofs, m_Copper, "1_grossemission.bin"));
  EXPECT_TRUE(reporter.messages.empty()) << "no ASCII copies are tried after a failed write";
}

TEST_F(SourceComputation, PointSourcePlacesTheSamplePointsAndAddsTheBypassOnTop)
{
  // Type 1 at (0, 0) twice (4 + 6) and once one cell beyond the right edge;
  // type 0 (10) at (1, 2); a type 2 point and one without copper count
  // nowhere.
  QuaskoPointSource* plant = m_Doc.AddPointSource("Plant", m_Households);
  Sample(plant, 1, 5, 15, m_Copper, 4);
  Sample(plant, 1, 9, 11, m_Copper, 6);
  Sample(plant, 1, 35, 5, m_Copper, 100);
  Sample(plant, 0, 25, 5, m_Copper, 10);
  Sample(plant, 2, 5, 5, m_Copper, 1000);
  Sample(plant, 1, 15, 5, m_Zinc, 1000);

  // Without sewers the drain emission B stays in the private drains:
  // (1 - L) B leaves untreated, L B leaks. The bypass A = 10 is added
  // to the gross emission with what leaks, and once to the net emission.
  const struct
  {
    float loss;
    Cells gross, net, leakage, privateDrain, untreated, residual;
  } cases[] = {
    {0.1f,
     {{{0, 0}, 10}, {{1, 2}, 11}},
     {{{0, 0}, 9}, {{1, 2}, 10}},
     {{{0, 0}, 1}, {{1, 2}, 1}},
     {{{0, 0}, 10}, {{1, 2}, 11}},
     {{{0, 0}, 9}},
     {{{1, 2}, 10}}},
    {0.0f,
     {{{0, 0}, 10}, {{1, 2}, 10}},
     {{{0, 0}, 10}, {{1, 2}, 10}},
     {},
     {{{0, 0}, 10}, {{1, 2}, 10}},
     {{{0, 0}, 10}},
     {{{1, 2}, 10}}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.loss);
    m_Doc.GetModelInput().privateDrainLoss = c.loss;
    ASSERT_TRUE(m_Doc.ComputePointSource(plant, m_Copper));
    EXPECT_EQ(m_Doc.GetModelInput().grossEmission, nullptr);
    const auto file = [&](int output) { return File(plant, m_Copper, QuaskoModelOutput::OutputFileName(output)); };
    ExpectCells(file(kGrossEmissionOutput), c.gross);
    ExpectCells(file(kGrossEmissionWaterOutput), c.gross);
    ExpectCells(file(kNetEmissionOutput), c.net);
    ExpectCells(file(kPdLeakageOutput), c.leakage);
    ExpectCells(file(kPrivateDrainOutput), c.privateDrain);
    ExpectCells(file(kPdUntreatedOutput), c.untreated);
    ExpectCells(file(kPdResidualOutput), c.residual);
    ExpectCells(file(kPdTreatedOutput), c.residual);
    EXPECT_EQ(quasko::LoadBinaryGrid(file(kLossOutput))->Kind(), quasko::kSparseGrid);
  }
  EXPECT_EQ(m_Service.Count(), 0u);
}

TEST_F(SourceComputation, PointSourceWithNothingPlacedWritesNothing)
{
  QuaskoPointSource* plant = m_Doc.AddPointSource("Plant", m_Households);
  Sample(plant, 1, 5, 5, m_Zinc, 3);    // no copper
  Sample(plant, 0, 30, 5, m_Copper, 3); // one cell beyond the right edge
  Sample(plant, 1, 5, 25, m_Copper, 3); // one cell above the top
  EXPECT_TRUE(m_Doc.ComputePointSource(plant, m_Copper));
  EXPECT_FALSE(fs::exists(Folder(plant, m_Copper)));

  // Bypassing points alone: the model runs on an empty drain emission.
  m_Doc.GetModelInput().privateDrainLoss = 0.5f;
  Sample(plant, 0, 0, 20, m_Copper, 2);
  ASSERT_TRUE(m_Doc.ComputePointSource(plant, m_Copper));
  ExpectCells(File(plant, m_Copper, "1_grossemission.bin"), {{{0, 0}, 3}});
  ExpectCells(File(plant, m_Copper, "27_netEmission.bin"), {{{0, 0}, 2}});
  EXPECT_EQ(m_Service.Count(), 0u);
}

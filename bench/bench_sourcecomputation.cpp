// A model run of every source and substance of a project over a 2000 x 2000
// study area (the model-run benchmark's masks and networks), driven by the
// run controller as the model-run view drives it, against writing the same
// output files with stdio in the same run (x_raw; the goal is at most 2).
//
// The project: two substances; "Households" with two diffuse sources (a
// number factor on a dense explanatory variable; with raster:1 the second
// takes an ASCII factor raster of the study area instead of a number, read
// once per run), "Industry" with a point source of 500 sample points, 40 % of
// them bypassing the model. The raw reference removes its folders and
// writes the same bytes into folders of the same shape, as the run removes a
// node's old outputs before it computes the node.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/quaskoalgorithm.h"
#include "algorithms/studyarea.h"
#include "measureagainst.h"
#include "modelcore/asciigrid.h"
#include "modelcore/densegrid.h"
#include "modelrunstudy.h"
#include "noprogress.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/modelruncontroller.h"
#include "project/pointsource.h"
#include "project/quaskodoc.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;
using bench::kSize;

constexpr double kCellSize = 100.0;

// Hands out copies of the study's gross emission as the variable's grid.
class CopyAlgorithm : public QuaskoAlgorithm
{
public:
  explicit CopyAlgorithm(const quasko::DenseGrid<float>& grid) : m_Grid(grid) {}
  std::string GetName() const override { return "Copy"; }
  int GetDimension() const override { return 2; }
  bool CanCompute() const override { return true; }
  std::unique_ptr<quasko::Grid<float>> Compute() override
  {
    auto copy = std::make_unique<quasko::DenseGrid<float>>(kSize, kSize);
    std::copy(m_Grid.Cells(), m_Grid.Cells() + m_Grid.CellCount(), copy->MutableCells());
    copy->SetNoDataValue(m_Grid.NoData());
    return copy;
  }

private:
  const quasko::DenseGrid<float>& m_Grid;
};

void BM_ComputeProject(benchmark::State& state)
{
  static bench::Study study;
  const bool withRaster = state.range(0) != 0;
  const TempFolder temp;
  const StudyAreaExtent savedArea = StudyArea;
  StudyArea = StudyAreaExtent{kSize, kSize, 0.0, 0.0, kCellSize};

  QuaskoDoc doc;
  doc.emissionsFolder = temp / "emissions";
  doc.currentVersionName = "Base";
  doc.GetModelInput() = study.record;
  doc.GetModelInput().grossEmission = nullptr;
  QuaskoSubstanceGroup* metals = doc.AddSubstanceGroup("Metals");
  std::vector<QuaskoSubstance*> substances = {doc.AddSubstance(metals, "Cu", "Copper", ""),
                                              doc.AddSubstance(metals, "Zn", "Zinc", "")};
  QuaskoEEVariable* population = doc.AddEEVariable("Population");
  population->SetAlgorithm(std::make_unique<CopyAlgorithm>(study.gross));

  QuaskoSector* households = doc.AddSector("Households", &doc.GetRootSector());
  QuaskoDiffuseSource* roofs = doc.NewDiffuseSource("Roofs", households);
  QuaskoDiffuseSource* gardens = doc.NewDiffuseSource("Gardens", households);
  roofs->SetShares(10, 30, 50, 10);
  gardens->SetShares(20, 60, 20, 0);
  QuaskoEmissionFactor number;
  number.number = 0.5;
  QuaskoEmissionFactor gardenFactor = number;
  if (withRaster)
  {
    quasko::DenseGrid<float> factors(kSize, kSize, -9999.0f);
    for (std::size_t i = 0; i < factors.CellCount(); ++i)
      factors.MutableCells()[i] = 0.5f + static_cast<float>(i % 11) / 10.0f;
    gardenFactor.kind = QuaskoEmissionFactor::kRaster;
    gardenFactor.path = temp / "factors.asc";
    if (!quasko::WriteAsciiGrid(factors, gardenFactor.path, 0.0, 0.0, kCellSize))
      std::abort();
  }
  for (QuaskoDiffuseSource* source : {roofs, gardens})
  {
    source->SetVariable(population);
    source->SetProportionRain(40);
    source->SetProportionIWWT(30);
    for (QuaskoSubstance* substance : substances)
      source->SetEmissionFactor(source == gardens ? gardenFactor : number, substance);
  }
  QuaskoPointSource* plants = doc.AddPointSource("Plants", doc.AddSector("Industry", &doc.GetRootSector()));
  for (int i = 0; i < 500; ++i)
  {
    QuaskoSamplePoint* point = doc.AddSamplePoint(i + 1, plants);
    point->SetDischargeType(i % 5 < 2 ? 0 : 1);
    point->SetOutlet(static_cast<int>((i * 7919) % kSize * kCellSize + 50),
                     static_cast<int>((i * 104729) % kSize * kCellSize + 50));
    for (QuaskoSubstance* substance : substances)
      point->SetPointEmission(QuaskoPointEmission(false, "", 10.0 + i), substance);
  }

  QuaskoModelRunController run(doc);
  run.SetSubstances(substances);
  run.SetNodes({&doc.GetRootSector()});
  bench::NoProgress progress;
  const auto runAll = [&] {
    if (!run.Start())
      std::abort();
    run.ComputeAll(progress);
  };
  // The first run also computes the variable's grid, which the project keeps.
  runAll();

  // What the run leaves, by node folder, relative to the emissions folder.
  std::map<std::string, std::vector<std::pair<std::string, std::vector<char>>>> folders;
  std::size_t bytes = 0, files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(doc.emissionsFolder))
    if (entry.is_regular_file())
    {
      const fs::path relative = fs::relative(entry.path(), doc.emissionsFolder);
      auto content = bench::FileBytes(entry.path().string());
      bytes += content.size();
      ++files;
      folders[relative.parent_path().string()].emplace_back(relative.filename().string(), std::move(content));
    }
  const fs::path raw = temp / "raw";

  bench::MeasureAgainst(state, runAll, [&] {
    for (const auto& folder : folders)
    {
      const fs::path path = raw / folder.first;
      fs::remove_all(path);
      fs::create_directories(path);
      for (const auto& file : folder.second)
        bench::WriteBytes((path / file.first).string(), file.second);
    }
  });
  state.counters["files"] = static_cast<double>(files);
  state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
  StudyArea = savedArea;
}

BENCHMARK(BM_ComputeProject)->ArgName("raster")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(10.0);

} // namespace

BENCHMARK_MAIN();

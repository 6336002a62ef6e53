// Model runs of every source and substance of a project, driven by the run
// controller as the model-run view drives it, against writing the same
// output files with stdio in the same run (x_raw; the goal is at most 1.5):
//   side:2000/runs:16  a 2000 x 2000 study area, 16 runs;
//   side:4000/runs:4   a 4000 x 4000 study area, 4 runs;
//   side:2000/runs:6/raster:1  one source of each substance takes an ASCII
//                      factor raster of the study area, read once per batch.
// BM_PeakMemory gives the peak resident memory of a batch of one run and of
// the 16-run batch of the same project (the goal: at most 1.2 times).
//
// The project: two substances; sectors "Households 1", ... with four diffuse
// sources each (a number factor on a dense explanatory variable), "Industry" with a point source of
// 500 sample points, 40 % of them bypassing the model. The study's masks and
// networks come from the model-run benchmark. The raw reference removes its
// folders and writes files of the same sizes into folders of the same shape.
// Each repetition runs one measured batch and its reference; the project is
// made and warmed up (two batches) once, before the first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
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
    auto copy = std::make_unique<quasko::DenseGrid<float>>(m_Grid.Rows(), m_Grid.Columns());
    std::copy(m_Grid.Cells(), m_Grid.Cells() + m_Grid.CellCount(), copy->MutableCells());
    copy->SetNoDataValue(m_Grid.NoData());
    return copy;
  }

private:
  const quasko::DenseGrid<float>& m_Grid;
};

// The study of one side, made once.
const bench::Study& StudyOf(int side)
{
  static std::map<int, std::unique_ptr<bench::Study>> studies;
  auto& study = studies[side];
  if (!study)
    study = std::make_unique<bench::Study>(side);
  return *study;
}

// Two substances; per substance `diffuse` diffuse sources and one point
// source; with a raster, the second diffuse source takes an ASCII factor
// raster.
class Project
{
public:
  Project(int side, int diffuse, bool withRaster) : m_SavedArea(StudyArea)
  {
    const bench::Study& study = StudyOf(side);
    StudyArea = StudyAreaExtent{side, side, 0.0, 0.0, kCellSize};
    doc.emissionsFolder = temp / "emissions";
    doc.currentVersionName = "Base";
    doc.GetModelInput() = study.record;
    doc.GetModelInput().grossEmission = nullptr;
    QuaskoSubstanceGroup* metals = doc.AddSubstanceGroup("Metals");
    substances = {doc.AddSubstance(metals, "Cu", "Copper", ""), doc.AddSubstance(metals, "Zn", "Zinc", "")};
    QuaskoEEVariable* population = doc.AddEEVariable("Population");
    population->SetAlgorithm(std::make_unique<CopyAlgorithm>(study.gross));

    QuaskoEmissionFactor number;
    number.number = 0.5;
    QuaskoEmissionFactor raster = number;
    if (withRaster)
    {
      quasko::DenseGrid<float> factors(side, side, -9999.0f);
      for (std::size_t i = 0; i < factors.CellCount(); ++i)
        factors.MutableCells()[i] = 0.5f + static_cast<float>(i % 11) / 10.0f;
      raster.kind = QuaskoEmissionFactor::kRaster;
      raster.path = temp / "factors.asc";
      if (!quasko::WriteAsciiGrid(factors, raster.path, 0.0, 0.0, kCellSize))
        std::abort();
    }
    QuaskoSector* sector = nullptr;
    for (int k = 0; k < diffuse; ++k)
    {
      // Four sources a sector (a sector takes at most five).
      if (k % 4 == 0)
        sector = doc.AddSector("Households " + std::to_string(k / 4 + 1), &doc.GetRootSector());
      QuaskoDiffuseSource* source = doc.NewDiffuseSource("Source " + std::to_string(k + 1), sector);
      source->SetShares(10 + k, 30, 50 - k, 10);
      source->SetVariable(population);
      source->SetProportionRain(40);
      source->SetProportionIWWT(30);
      for (QuaskoSubstance* substance : substances)
        source->SetEmissionFactor(withRaster && k == 1 ? raster : number, substance);
      sources.push_back(source);
    }
    QuaskoPointSource* plants = doc.AddPointSource("Plants", doc.AddSector("Industry", &doc.GetRootSector()));
    for (int i = 0; i < 500; ++i)
    {
      QuaskoSamplePoint* point = doc.AddSamplePoint(i + 1, plants);
      point->SetDischargeType(i % 5 < 2 ? 0 : 1);
      point->SetOutlet(static_cast<int>((i * 7919) % side * kCellSize + 50),
                       static_cast<int>((i * 104729) % side * kCellSize + 50));
      for (QuaskoSubstance* substance : substances)
        point->SetPointEmission(QuaskoPointEmission(false, "", 10.0 + i), substance);
    }
  }
  ~Project() { StudyArea = m_SavedArea; }

  // One batch of the substances over the node.
  void Run(const std::vector<QuaskoSubstance*>& chosen, QuaskoNode* node)
  {
    QuaskoModelRunController run(doc);
    run.SetSubstances(chosen);
    run.SetNodes({node});
    bench::NoProgress progress;
    if (!run.Start())
      std::abort();
    run.ComputeAll(progress);
  }
  void RunAll() { Run(substances, &doc.GetRootSector()); }

  const TempFolder temp;
  QuaskoDoc doc;
  std::vector<QuaskoSubstance*> substances;
  std::vector<QuaskoDiffuseSource*> sources;

private:
  const StudyAreaExtent m_SavedArea;
};

// The project of the benchmark's arguments, made and warmed up once for all
// its repetitions (one project at a time). The first batch also computes
// the variable's grid, which the project keeps. An output keeps the kind of
// its previous copy from one run to the next, so the first batch writes some
// outputs dense that every later batch writes sparse (four times the bytes
// here): the second batch leaves what every measured batch leaves.
std::unique_ptr<Project> warmProject;

Project& WarmProject(int side, int runs, bool raster)
{
  std::unique_ptr<Project>& project = warmProject;
  static std::tuple<int, int, bool> made{0, 0, false};
  if (!project || made != std::make_tuple(side, runs, raster))
  {
    project.reset();
    project = std::make_unique<Project>(side, runs / 2 - 1, raster);
    made = std::make_tuple(side, runs, raster);
    project->RunAll();
    project->RunAll();
  }
  return *project;
}

// A file a batch leaves: where, relative to the emissions folder, and its size.
struct LeftFile
{
  fs::path folder;
  std::string name;
  std::size_t size;
};

std::vector<LeftFile> FilesLeft(const fs::path& emissions)
{
  std::vector<LeftFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(emissions))
    if (entry.is_regular_file())
    {
      const fs::path relative = fs::relative(entry.path(), emissions);
      files.push_back({relative.parent_path(), relative.filename().string(),
                       static_cast<std::size_t>(entry.file_size())});
    }
  // Each folder's files together, a folder before those below it: the raw
  // reference empties a folder once, when it comes to it, and never again
  // after writing into it or below it.
  std::stable_sort(files.begin(), files.end(),
                   [](const LeftFile& a, const LeftFile& b) { return a.folder < b.folder; });
  return files;
}

void BM_ComputeProject(benchmark::State& state)
{
  const int side = static_cast<int>(state.range(0));
  const int runs = static_cast<int>(state.range(1));
  Project& project = WarmProject(side, runs, state.range(2) != 0);

  // The reference writes files of the same sizes into folders of the same
  // shape, each from one buffer that holds the bytes of the largest file
  // (what is written does not change what writing costs): the memory it
  // holds stays that of one file, not of the batch.
  const fs::path emissions = project.doc.emissionsFolder;
  const std::vector<LeftFile> files = FilesLeft(emissions);
  std::size_t bytes = 0, largest = 0;
  std::string largestPath;
  for (const LeftFile& file : files)
  {
    bytes += file.size;
    if (file.size >= largest)
    {
      largest = file.size;
      largestPath = (emissions / file.folder / file.name).string();
    }
  }
  const std::vector<char> content = bench::FileBytes(largestPath);
  const fs::path raw = project.temp / "raw";
  const auto writeRaw = [&] {
    fs::path made;
    for (const LeftFile& file : files)
    {
      const fs::path path = raw / file.folder;
      if (path != made)
      {
        fs::remove_all(path);
        fs::create_directories(path);
        made = path;
      }
      std::FILE* f = std::fopen((path / file.name).c_str(), "wb");
      if (!f || std::fwrite(content.data(), 1, file.size, f) != file.size || std::fclose(f) != 0)
        std::abort();
    }
  };

  bench::ResetPeak();
  bench::MeasureAgainst(state, [&] { project.RunAll(); }, writeRaw);
  state.counters["peak_MB"] = bench::PeakMegabytes();
  std::size_t left = 0;
  for (const LeftFile& file : FilesLeft(emissions))
    left += file.size;
  if (left != bytes)
    state.SkipWithError("the measured batches wrote other files than the reference");
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}

// A batch writes gigabytes: one measured batch a repetition, against its
// reference, keeps the whole program within minutes (several repetitions
// give the spread).
BENCHMARK(BM_ComputeProject)
  ->ArgNames({"side", "runs", "raster"})
  ->Args({2000, 16, 0})
  ->Args({4000, 4, 0})
  ->Args({2000, 6, 1})
  ->Unit(benchmark::kMillisecond)
  ->Iterations(1);

void BM_PeakMemory(benchmark::State& state)
{
  // Only this project's memory counts.
  warmProject.reset();
  Project project(bench::kSize, 7, false);
  // The variable's grid, which every later batch finds computed.
  project.Run({project.substances.front()}, project.sources.front());
  double one = 0.0, all = 0.0;
  for (auto _ : state)
  {
    bench::ResetPeak();
    project.Run({project.substances.front()}, project.sources.front());
    one = bench::PeakMegabytes();
    bench::ResetPeak();
    project.RunAll();
    all = bench::PeakMegabytes();
  }
  state.counters["one_run_MB"] = one;
  state.counters["batch_MB"] = all;
  state.counters["x_one_run"] = all / one;
}

BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();

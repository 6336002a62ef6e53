// Two rebuilds of the result tables on a 2000 x 2000 study area with 50
// sources (five sectors of two subsectors of five) and a group of 6 substances, each against
// reading the same files raw in the same run:
// - the treatment-plant table: the plant totals of the 300 source runs
//   (the sparse "16_wwtpTotal.bin" of a model run over the braided study
//   network) added up and summed per plant, against reading those files
//   whole into fresh buffers, as a grid reader would;
// - the summary table: the gross emission to water and the net emission of
//   the 300 source runs summed per source, against reading those files with
//   read() into one reused buffer. The first source of each subsector is a
//   diffuse source whose outputs cover the study area (dense files), the
//   other four are point sources with outputs in 50 cells (sparse files).
// x_raw is the time of the work divided by the time of the raw reference,
// run in turn with it; the target is x_raw <= 1.5 for both.
//
// BM_SummaryRebuildSparseBlocks gives, for comparison only, the summary on
// outputs that are all sparse over 200 x 400 cells each: a sparse file holds
// 16 bytes per cell that the grid reader checks and decodes, so the work
// per byte is larger than for the dense files.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/studyarea.h"
#include "app/core/summaryrecords.h"
#include "app/docview/planttable.h"
#include "measureagainst.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "modelcore/modelrun.h"
#include "modelcore/sparsegrid.h"
#include "modelrunstudy.h"
#include "project/modeloutput.h"
#include "project/modeloutputhandler.h"
#include "project/quaskodoc.h"
#include "project/diffusesource.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/wwtp.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

constexpr int kSectors = 5;
constexpr int kSubsectors = 2;          // per sector
constexpr int kSourcesPerSubsector = 5; // the most a subsector takes
constexpr int kSources = kSectors * kSubsectors * kSourcesPerSubsector;
constexpr int kSubstances = 6;
constexpr int kBlockRows = 200;
constexpr int kBlockColumns = 400;

// The document with its sector tree, substances, waste network and plants,
// and the output files of every source for every substance.
struct ResultStudy
{
  ResultStudy()
  {
    StudyArea = StudyAreaExtent{bench::kSize, bench::kSize, 0.0, 0.0, 10.0};
    doc.emissionsFolder = temp / "emissions";
    doc.currentVersionName = "Base";
    QuaskoSubstanceGroup* group = doc.AddSubstanceGroup("Metals");
    for (int s = 0; s < kSubstances; ++s)
      substances.push_back(doc.AddSubstance(group, "S" + std::to_string(s), "Substance", ""));
    std::vector<QuaskoNode*> sources;
    for (int k = 0; k < kSectors; ++k)
    {
      QuaskoSector* sector = doc.AddSector("Sector" + std::to_string(k), &doc.GetRootSector());
      for (int m = 0; m < kSubsectors; ++m)
      {
        QuaskoSector* subsector = doc.AddSector("Subsector" + std::to_string(m), sector);
        for (int j = 0; j < kSourcesPerSubsector; ++j)
          sources.push_back(doc.NewDiffuseSource("Source" + std::to_string(j), subsector));
      }
    }

    // One model run gives the plant totals every source run leaves.
    bench::Study study;
    QuaskoModelOutputHandler handler;
    quasko::RunModel(study.record, handler);
    const std::string run = temp / "run";
    fs::create_directories(run);
    if (!QuaskoModelOutput::WriteOutputGrids(handler, study.gross, run))
      std::abort();
    const std::string plantTotal = run + "/" + kPlantTotalFile;

    quasko::DenseGrid<float> dense(bench::kSize, bench::kSize, -9999.0f);
    float* cells = dense.MutableCells();
    for (std::size_t c = 0; c < static_cast<std::size_t>(bench::kSize) * bench::kSize; ++c)
      cells[c] = static_cast<float>(1 + c % 97);
    for (const QuaskoSubstance* substance : substances)
    {
      std::string folder;
      doc.MakeNodeDataPath(nullptr, folder, &doc.GetRootSector(), substance);
      substanceFolders.push_back(folder);
      for (std::size_t i = 0; i < sources.size(); ++i)
      {
        std::string sourceFolder;
        doc.MakeNodeDataPath(nullptr, sourceFolder, sources[i], substance);
        fs::create_directories(sourceFolder);
        plantFiles.push_back(sourceFolder + kPlantTotalFile);
        fs::copy_file(plantTotal, plantFiles.back());
        for (const char* name : {kSummaryGrossFile, kSummaryNetFile})
        {
          summaryFiles.push_back(sourceFolder + name);
          if (i % kSourcesPerSubsector == 0)
            quasko::WriteGridFile(summaryFiles.back(), dense);
          else
            WritePoints(summaryFiles.back(), static_cast<int>(i));
        }
      }
    }

    // Every plant node of the network is a plant with an influent of each
    // substance.
    QuaskoWWTPContainer& plants = doc.GetWwtps();
    int plantId = 0;
    for (const auto* node : study.wasteNetwork->NodesInOrder())
    {
      if (node->Kind() != quasko::SewerNode<int, float>::WWTP)
        continue;
      ++plantId;
      plants.nodes[node->ID()] = plantId;
      auto plant = std::make_unique<QuaskoWWTP>(plantId, "Plant " + std::to_string(plantId));
      for (const QuaskoSubstance* substance : substances)
        plant->SetInfluent(substance->GetId(), 100.0 + plantId);
      plants.plants.emplace(plantId, std::move(plant));
    }
    doc.GetModelInputs().sewerNetworkWaste = std::move(study.wasteNetwork);
  }

  // The output of a point source: 50 cells along a diagonal.
  static void WritePoints(const std::string& path, int source)
  {
    quasko::SparseGridInitializer<float> cells(bench::kSize, bench::kSize, -9999.0f);
    for (int k = 0; k < 50; ++k)
      cells.Set(quasko::GridLocation(k * 39 + source % 39, k * 39 + source), static_cast<float>(source + k));
    quasko::WriteGridFile(path, *cells.Finish());
  }

  TempFolder temp;
  QuaskoDoc doc;
  std::vector<const QuaskoSubstance*> substances;
  std::vector<std::string> substanceFolders;
  std::vector<std::string> plantFiles;
  std::vector<std::string> summaryFiles;
};

// The same tree for the summary with every output sparse over the source's
// own 200 x 400 cells.
struct SparseBlockStudy
{
  SparseBlockStudy()
  {
    StudyArea = StudyAreaExtent{bench::kSize, bench::kSize, 0.0, 0.0, 10.0};
    for (int s = 0; s < kSubstances; ++s)
    {
      const std::string substance = temp / ("S" + std::to_string(s));
      folders.push_back(substance + "/");
      for (int i = 0; i < kSources; ++i)
      {
        const std::string source = substance + "/Sector" + std::to_string(i / 10) + "/Subsector" +
                                   std::to_string(i / 5 % 2) + "/Source" + std::to_string(i % 5);
        fs::create_directories(source);
        for (const char* name : {kSummaryGrossFile, kSummaryNetFile})
        {
          files.push_back(source + "/" + name);
          WriteBlock(files.back(), i % 10 * kBlockRows, i / 10 * kBlockColumns);
        }
      }
    }
  }

  static void WriteBlock(const std::string& path, int top, int left)
  {
    quasko::SparseGridInitializer<float> cells(bench::kSize, bench::kSize, -9999.0f);
    for (int r = top; r < top + kBlockRows; ++r)
      for (int c = left; c < left + kBlockColumns; ++c)
        cells.Set(quasko::GridLocation(r, c), static_cast<float>(1 + (r * 7 + c * 13) % 100));
    quasko::WriteGridFile(path, *cells.Finish());
  }

  TempFolder temp;
  std::vector<std::string> folders;
  std::vector<std::string> files;
};

ResultStudy& Study()
{
  static ResultStudy study;
  return study;
}

void BM_PlantTableRebuild(benchmark::State& state)
{
  ResultStudy& study = Study();
  bench::MeasureAgainst(
    state,
    [&] {
      const std::vector<QuaskoPlantRow> rows = ComputePlantRows(study.doc, study.substances, true);
      if (rows.empty())
        std::abort();
      benchmark::DoNotOptimize(rows.data());
    },
    [&] { bench::ReadFilesRaw(study.plantFiles); });
}

BENCHMARK(BM_PlantTableRebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SummaryRebuild(benchmark::State& state)
{
  ResultStudy& study = Study();
  bench::MeasureAgainst(
    state,
    [&] {
      const QuaskoSummaryRecords records = CollectSummaryRecords(study.substanceFolders, 0, {}, nullptr);
      if (records.size() != 1 || records[0].names.size() != kSources)
        std::abort();
      benchmark::DoNotOptimize(records.data());
    },
    [&] { bench::ReadFilesIntoOneBuffer(study.summaryFiles); });
}

BENCHMARK(BM_SummaryRebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SummaryRebuildSparseBlocks(benchmark::State& state)
{
  static SparseBlockStudy study;
  bench::MeasureAgainst(
    state,
    [&] {
      const QuaskoSummaryRecords records = CollectSummaryRecords(study.folders, 0, {}, nullptr);
      if (records.size() != 1 || records[0].names.size() != kSources)
        std::abort();
      benchmark::DoNotOptimize(records.data());
    },
    [&] { bench::ReadFilesIntoOneBuffer(study.files); });
}

BENCHMARK(BM_SummaryRebuildSparseBlocks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

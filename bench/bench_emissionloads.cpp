// The emission-loads export of the demo project scaled to 20 substances and
// 50 regions, against reading the output files it scans with raw stdio in
// the same run.
//
// The demo project (examples/demo, made by the build) is copied, opened, and
// its four substances are computed over the whole sector tree by the model
// run; sixteen more substances get copies of those output folders, so every
// substance has the outputs of a real run. The region map divides the
// country's cells of the study area (168 x 120 cells) into 50 compact
// regions. The raw reference reads every
// output file of every source and substance into a fresh buffer.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/studyarea.h"
#include "measureagainst.h"
#include "noprogress.h"
#include "modelcore/asciigrid.h"
#include "platform/messageservice.h"
#include "project/mapdefinitions.h"
#include "project/modeloutput.h"
#include "project/modelruncontroller.h"
#include "project/quaskodoc.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "project/treewalk.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

constexpr int kSubstances = 20;
constexpr std::size_t kRegions = 50;

struct ScaledDemo
{
  ScaledDemo()
  {
    ArdentaLib::SetMessageService(&boxes);
    const std::string demo = std::string(TULMOR_SOURCE_DIR) + "/examples/demo";
    fs::copy(demo, temp.Path() / "demo", fs::copy_options::recursive);
    if (!doc.OnOpenDocument(temp / "demo/demo.ini"))
      Fail("the demo project does not open");

    std::vector<QuaskoSubstance*> computed;
    for (QuaskoSubstanceGroup* group : doc.GetSubstances().GetGroups())
      for (QuaskoSubstance* substance : group->GetSubstances())
        computed.push_back(substance);
    QuaskoModelRunController run(doc);
    run.SetSubstances(computed);
    run.SetNodes({&doc.GetRootSector()});
    bench::NoProgress progress;
    if (computed.empty() || !run.Start())
      Fail("nothing to compute");
    run.ComputeAll(progress);

    QuaskoSubstanceGroup* group = doc.GetSubstances().GetGroups()[0];
    for (int k = static_cast<int>(computed.size()); k < kSubstances; ++k)
    {
      const QuaskoSubstance* model = computed[static_cast<std::size_t>(k) % computed.size()];
      QuaskoSubstance* copy = doc.AddSubstance(group, "S" + std::to_string(k), "Substance " + std::to_string(k), "");
      fs::copy(Folder(nullptr, model), Folder(nullptr, copy), fs::copy_options::recursive);
    }

    // The files the export scans: every output file of every source.
    const std::vector<QuaskoNode*> sources = SourcesBelow(doc.GetRootSector());
    for (QuaskoSubstanceGroup* g : doc.GetSubstances().GetGroups())
      for (QuaskoSubstance* substance : g->GetSubstances())
        for (const QuaskoNode* source : sources)
          for (const std::string& name : QuaskoModelOutput::OutputFileNames())
          {
            const std::string path = Folder(source, substance) + name;
            if (fs::is_regular_file(path))
            {
              files.push_back(path);
              bytes += fs::file_size(path);
            }
          }

    // Fifty regions of the country's cells (those of the cantons map), each
    // cell in the region of the nearest of fifty seed cells spread evenly
    // over the country in row-major order; the cells around the country are
    // in no region.
    std::unique_ptr<quasko::Grid<int>> cantons;
    if (!quasko::ReadAsciiIntGrid(temp / "demo/maps/cantons.asc", cantons, quasko::kDenseGrid))
      Fail("no cantons map");
    std::vector<quasko::GridLocation> country;
    for (int r = 0; r < StudyArea.rows; ++r)
      for (int c = 0; c < StudyArea.columns; ++c)
        if (cantons->Get(quasko::GridLocation(r, c)) != cantons->NoData())
          country.emplace_back(r, c);
    std::vector<quasko::GridLocation> seeds;
    for (std::size_t k = 0; k < kRegions; ++k)
      seeds.push_back(country.at((2 * k + 1) * country.size() / (2 * kRegions)));
    std::vector<int> ids(static_cast<std::size_t>(StudyArea.rows) * static_cast<std::size_t>(StudyArea.columns), -9999);
    for (const quasko::GridLocation& cell : country)
    {
      const auto distance = [&](const quasko::GridLocation& seed) {
        const int dr = seed.Row() - cell.Row(), dc = seed.Column() - cell.Column();
        return dr * dr + dc * dc;
      };
      std::size_t nearest = 0;
      for (std::size_t k = 1; k < kRegions; ++k)
        if (distance(seeds[k]) < distance(seeds[nearest]))
          nearest = k;
      ids[static_cast<std::size_t>(cell.Row()) * static_cast<std::size_t>(StudyArea.columns) +
          static_cast<std::size_t>(cell.Column())] = static_cast<int>(nearest) + 1;
    }
    std::string raster = "ncols " + std::to_string(StudyArea.columns) + "\nnrows " + std::to_string(StudyArea.rows) +
                         "\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n";
    for (std::size_t i = 0; i < ids.size(); ++i)
      raster += std::to_string(ids[i]) + ((i + 1) % static_cast<std::size_t>(StudyArea.columns) != 0 ? " " : "\n");
    std::string table = "ID,NAME\n";
    for (std::size_t id = 1; id <= kRegions; ++id)
      table += std::to_string(id) + ",Region " + std::to_string(id) + "\n";
    regions = std::make_unique<QuaskoRegionMapDefinition>("Blocks", temp.Write("blocks.asc", raster),
                                                          temp.Write("blocks.csv", table), "ID", "NAME", 0, 1, 0, "");
    if (boxes.Count() > 0)
      Fail("a message was shown while preparing: " + boxes.Last().text);
  }

  std::string Folder(const QuaskoNode* node, const QuaskoSubstance* substance) const
  {
    std::string folder;
    doc.MakeNodeDataPath(nullptr, folder, node, substance);
    return folder;
  }

  [[noreturn]] static void Fail(const std::string& why)
  {
    std::fprintf(stderr, "bench_emissionloads: %s\n", why.c_str());
    std::abort();
  }

  TempFolder temp;
  ArdentaLib::RecordingMessageService boxes;
  QuaskoDoc doc;
  std::unique_ptr<QuaskoRegionMapDefinition> regions;
  std::vector<std::string> files;
  std::uintmax_t bytes = 0;
};

void BM_EmissionLoads(benchmark::State& state)
{
  static ScaledDemo demo;
  const std::string table = demo.temp / "loads.csv";
  bench::MeasureAgainst(
    state,
    [&] {
      if (!demo.doc.WriteEmissionLoads(demo.regions.get(), table, {",", "."}))
        ScaledDemo::Fail("the export failed");
    },
    [&] { bench::ReadFilesRaw(demo.files); },
    // A new table each time: rewriting a truncated file makes the file
    // system write it back at once, which no user waits for twice.
    [&] { fs::remove(table); });
  state.counters["files"] = static_cast<double>(demo.files.size());
  state.counters["MB"] = static_cast<double>(demo.bytes) / 1e6;
  demo.doc.WriteEmissionLoads(demo.regions.get(), table, {",", "."});
  state.counters["table_kB"] = static_cast<double>(fs::file_size(table)) / 1e3;
}

BENCHMARK(BM_EmissionLoads)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();

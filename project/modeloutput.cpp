#include "project/modeloutput.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>

#include "algorithms/studyarea.h"
#include "framework/errorreporting.h"
#include "framework/pathjoin.h"
#include "framework/paths.h"
#include "modelcore/asciigrid.h"
#include "modelcore/cellarrays.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/gridfile.h"
#include "modelcore/zoneindex.h"
#include "platform/messageservice.h"
#include "project/modeloutputhandler.h"

namespace QuaskoModelOutput
{

namespace
{

void ShowFailure(const std::string& text)
{
  ArdentaLib::ShowMessage(text, ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK);
}

// Output number 1 is the run's gross emission, the others the kept copies.
const quasko::Grid<float>* GridOf(int number, const QuaskoModelOutputHandler& handler,
                                  const quasko::Grid<float>& grossEmission)
{
  return number == kGrossEmissionOutput ? &grossEmission : handler.GetKeptGrid(number);
}

std::string WithoutTrailingSeparator(std::string folder)
{
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/') && folder.size() > 1)
    folder.pop_back();
  return folder;
}

// The region grid and ids of one catalogue; the zone index is made once, on
// the first file that needs it, and serves every file of every folder.
class Regions
{
public:
  Regions(const quasko::Grid<int>* grid, const std::vector<int>& ids) : m_Grid(grid), m_Ids(ids) {}

  // Adds the file's sums to the sets: per region, with the regions' total
  // in the last set when there are two or more; or the sum over the region
  // grid's data cells, or over the whole grid, into the first set.
  void AddFile(const std::string& path, const std::string& name, std::vector<QuaskoModelOutputSet>& sets)
  {
    const auto add = [&](std::size_t set, double sum) { sets[set].SetValue(name, sets[set].GetValue(name) + sum); };
    if (m_Grid && m_Ids.empty())
    {
      add(0, quasko::SumWithinMask(*m_Grid, *quasko::LoadBinaryGrid(path), m_Grid->NoData()));
      return;
    }
    // Results can be large: their cells pass through a small buffer.
    quasko::GridFileCells cells(path);
    if (!m_Grid)
    {
      double sum = 0.0;
      cells.ForEachPiece([&](std::size_t, const float* piece, std::size_t count) {
        sum += quasko::SumCells(piece, count, cells.NoData());
      });
      add(0, sum);
      return;
    }
    if (!m_Index)
      m_Index = std::make_unique<quasko::ZoneIndex>(*m_Grid, m_Ids);
    const std::vector<double> sums = m_Index->Sums(cells);
    double allRegions = 0.0;
    for (std::size_t i = 0; i < sums.size() && i < sets.size(); ++i)
    {
      add(i, sums[i]);
      allRegions += sums[i];
    }
    if (m_Ids.size() >= 2 && sets.size() > m_Ids.size())
      add(sets.size() - 1, allRegions);
  }

private:
  const quasko::Grid<int>* m_Grid;
  const std::vector<int>& m_Ids;
  std::unique_ptr<quasko::ZoneIndex> m_Index;
};

void Scan(const std::string& folder, std::vector<QuaskoModelOutputSet>& sets, Regions& regions)
{
  if (sets.empty() || !ArdentaLib::DirectoryExists(folder))
    return;
  bool nodeFolder = false;
  for (const std::string& name : OutputFileNames())
  {
    const std::string path = folder ^ name;
    if (!ArdentaLib::FileExists(path))
      continue;
    nodeFolder = true;
    if (sets.front().Contains(name))
      regions.AddFile(path, name, sets);
  }
  if (nodeFolder)
    return;

  namespace fs = std::filesystem;
  std::vector<std::string> subfolders;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
  {
    std::error_code ignored;
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      subfolders.push_back(it->path().filename().string());
  }
  std::sort(subfolders.begin(), subfolders.end());
  for (const std::string& name : subfolders)
    Scan(folder ^ name, sets, regions);
}

} // namespace

const std::vector<std::string>& OutputFileNames()
{
  static const std::vector<std::string> names = {
      "1_grossemission.bin", "2_loss.bin",           "3_grossemissionwater.bin", "4_surfaces.bin",
      "5_sewersystem.bin",   "6_privatedrain.bin",   "7_waternetwork.bin",       "8_soil.bin",
      "9_abroad.bin",        "10_drain.bin",         "11_runoff.bin",            "12_sewLeakage.bin",
      "13_sewOverflow.bin",  "14_sewRainOutfall.bin", "15_sewWasteOutfall.bin",  "16_wwtpTotal.bin",
      "17_wwtpUntreated.bin", "18_wwtpTreated.bin",  "19_wwtpRemoved.bin",       "20_wwtpResidual.bin",
      "21_pdLeakage.bin",    "22_pdTreated.bin",     "23_pdRemoved.bin",         "24_pdResidual.bin",
      "25_pdUntreated.bin",  "26_pdRain.bin",        "27_netEmission.bin",
  };
  return names;
}

const std::string& OutputFileName(int number)
{
  return OutputFileNames().at(static_cast<std::size_t>(number - 1));
}

const std::vector<std::string>& WaterLoadFileNames()
{
  static const std::vector<std::string> names = [] {
    std::vector<std::string> loads;
    for (int number : {kWaterNetworkOutput, kPdResidualOutput, kPdUntreatedOutput, kPdRainOutput, kSewOverflowOutput,
                       kSewWasteOutfallOutput, kWwtpResidualOutput, kWwtpUntreatedOutput, kSewRainOutfallOutput,
                       kRunoffOutput})
      loads.push_back(OutputFileName(number));
    return loads;
  }();
  return names;
}

bool WriteOutputGrids(const QuaskoModelOutputHandler& handler, const quasko::Grid<float>& grossEmission,
                      const std::string& folder)
{
  std::string path;
  try
  {
    for (int number = 1; number <= kOutputFileCount; ++number)
    {
      path = folder ^ OutputFileName(number);
      const quasko::Grid<float>* grid = GridOf(number, handler, grossEmission);
      // Only a run that failed leaves an output without a copy; its file
      // cannot be written.
      if (!grid)
        throw quasko::IOException();
      quasko::WriteGridFile(path, *grid);
    }
  }
  catch (const quasko::IOException&)
  {
    ShowFailure("Failed to write file: \n" + path);
    return false;
  }
  catch (const std::exception& e)
  {
    ShowFailure(e.what());
    return false;
  }
  return true;
}

void WriteOutputGridsAscii(const QuaskoModelOutputHandler& handler, const std::string& folder,
                           const quasko::Grid<float>& grossEmission)
{
  for (int number = 1; number <= kOutputFileCount; ++number)
    if (const quasko::Grid<float>* grid = GridOf(number, handler, grossEmission))
      quasko::WriteAsciiGrid(*grid, (folder ^ OutputFileName(number)) + ".asc", StudyArea.xll, StudyArea.yll,
                             StudyArea.cellSize);
}

QuaskoModelOutputSet NewOutputSet(bool allOutputs)
{
  return QuaskoModelOutputSet(allOutputs ? OutputFileNames() : WaterLoadFileNames());
}

std::vector<QuaskoModelOutputSet> BuildOutputSets(const quasko::Grid<int>* regionGrid,
                                                  const std::vector<int>& regionIds,
                                                  const std::vector<std::string>& folders, bool allOutputs)
{
  const std::size_t count = regionGrid && regionIds.size() >= 2 ? regionIds.size() + 1 : 1;
  std::vector<QuaskoModelOutputSet> sets(count, NewOutputSet(allOutputs));
  Regions regions(regionGrid, regionIds);
  for (const std::string& folder : folders)
    Scan(WithoutTrailingSeparator(folder), sets, regions);
  return sets;
}

void ScanOutputFolder(const std::string& folder, std::vector<QuaskoModelOutputSet>& sets,
                      const quasko::Grid<int>* regionGrid, const std::vector<int>& regionIds)
{
  Regions regions(regionGrid, regionIds);
  Scan(folder, sets, regions);
}

} // namespace QuaskoModelOutput

#include "project/modeloutput.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "algorithms/studyarea.h"
#include "framework/base/errorreporting.h"
#include "framework/base/folderlisting.h"
#include "framework/base/pathjoin.h"
#include "framework/base/paths.h"
#include "framework/base/threadobject.h"
#include "modelcore/asciigrid.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridfile.h"
#include "platform/messageservice.h"
#include "project/modeloutputhandler.h"

namespace QuaskoModelOutput
{

namespace
{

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

} // namespace

const std::vector<std::string>& OutputFileNames()
{
  static const std::vector<std::string> names = {
    "1_grossemission.bin",
    "2_loss.bin",
    "3_grossemissionwater.bin",
    "4_surfaces.bin",
    "5_sewersystem.bin",
    "6_privatedrain.bin",
    "7_waternetwork.bin",
    "8_soil.bin",
    "9_abroad.bin",
    "10_drain.bin",
    "11_runoff.bin",
    "12_sewLeakage.bin",
    "13_sewOverflow.bin",
    "14_sewRainOutfall.bin",
    "15_sewWasteOutfall.bin",
    "16_wwtpTotal.bin",
    "17_wwtpUntreated.bin",
    "18_wwtpTreated.bin",
    "19_wwtpRemoved.bin",
    "20_wwtpResidual.bin",
    "21_pdLeakage.bin",
    "22_pdTreated.bin",
    "23_pdRemoved.bin",
    "24_pdResidual.bin",
    "25_pdUntreated.bin",
    "26_pdRain.bin",
    "27_netEmission.bin",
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
    for (int number :
         {kWaterNetworkOutput, kPdResidualOutput, kPdUntreatedOutput, kPdRainOutput, kSewOverflowOutput,
          kSewWasteOutfallOutput, kWwtpResidualOutput, kWwtpUntreatedOutput, kSewRainOutfallOutput, kRunoffOutput})
      loads.push_back(OutputFileName(number));
    return loads;
  }();
  return names;
}

namespace
{
// A failure handed over, or shown as the writers always showed it.
bool Failed(WriteFailure* failure, const std::string& path, const std::string& reason, const std::string& shown)
{
  if (failure)
    *failure = WriteFailure{path, reason};
  else
    ArdentaLib::ShowApplicationMessage(shown);
  return false;
}
} // namespace

bool WriteOutputGrid(const quasko::Grid<float>& grid, const std::string& path, WriteFailure* failure)
{
  try
  {
    quasko::WriteGridFile(path, grid);
    return true;
  }
  catch (const quasko::IOException&)
  {
    const std::string reason = std::strerror(errno);
    return Failed(failure, path, reason, "Failed to write file: \n" + path);
  }
  catch (const std::exception& e)
  {
    return Failed(failure, path, e.what(), e.what());
  }
}

bool WriteOutputGrids(const QuaskoModelOutputHandler& handler, const quasko::Grid<float>& grossEmission,
                      const std::string& folder, WriteFailure* failure)
{
  for (int number = 1; number <= kOutputFileCount; ++number)
  {
    const std::string path = folder ^ OutputFileName(number);
    const quasko::Grid<float>* grid = GridOf(number, handler, grossEmission);
    // Only a run that failed leaves an output without a copy; its file
    // cannot be written.
    if (!grid)
      return Failed(failure, path, std::string(), "Failed to write file: \n" + path);
    if (!WriteOutputGrid(*grid, path, failure))
      return false;
  }
  return true;
}

int WriteOutputGridsAscii(const QuaskoModelOutputHandler& handler, const std::string& folder,
                          const quasko::Grid<float>& grossEmission)
{
  int notWritten = 0;
  std::string reason;
  for (int number = 1; number <= kOutputFileCount; ++number)
  {
    const quasko::Grid<float>* grid = GridOf(number, handler, grossEmission);
    if (!grid || !quasko::WriteAsciiGrid(*grid, (folder ^ OutputFileName(number)) + ".asc", StudyArea.xll,
                                         StudyArea.yll, StudyArea.cellSize, &reason))
      ++notWritten;
  }
  return notWritten;
}

RegionCatalogue::RegionCatalogue(const quasko::Grid<int>* regionGrid, const std::vector<int>& regionIds)
    : m_Sums(regionGrid, regionIds)
{
}

RegionCatalogue::~RegionCatalogue() = default;

std::vector<QuaskoModelOutputSet> RegionCatalogue::BuildOutputSets(const std::vector<std::string>& folders,
                                                                   bool allOutputs)
{
  std::vector<QuaskoModelOutputSet> sets(m_Sums.Count(), NewOutputSet(allOutputs));
  std::vector<OutputFile> files;
  for (const std::string& folder : folders)
    ListOutputFiles(WithoutTrailingSeparator(folder), sets.front(), files);
  AddFiles(files, sets);
  return sets;
}

void RegionCatalogue::ScanOutputFolder(const std::string& folder, std::vector<QuaskoModelOutputSet>& sets)
{
  if (sets.empty())
    return;
  std::vector<OutputFile> files;
  ListOutputFiles(folder, sets.front(), files);
  AddFiles(files, sets);
}

void RegionCatalogue::ListOutputFiles(const std::string& folder, const QuaskoModelOutputSet& set,
                                      std::vector<OutputFile>& files)
{
  // One listing tells which output files the folder holds: a node folder
  // has up to 27 of them, each asked for apart otherwise. A folder that is
  // missing, or is no folder, lists nothing.
  const ArdentaLib::FolderListing listing = ArdentaLib::ListFolder(folder);
  bool nodeFolder = false;
  for (const std::string& name : OutputFileNames())
  {
    if (!std::binary_search(listing.files.begin(), listing.files.end(), name))
      continue;
    nodeFolder = true;
    if (set.Contains(name))
      files.push_back(OutputFile{folder ^ name, name});
  }
  if (nodeFolder)
    return;
  for (const std::string& name : listing.subfolders)
    ListOutputFiles(folder ^ name, set, files);
}

namespace
{
// Below this many bytes of files the sums stay on one thread: a second one
// would cost more to start than it saves.
constexpr std::uintmax_t kBytesForTwoThreads = 4 << 20;

// Whether the files hold about that many bytes, judged by the first: the
// outputs of a run are mostly of one size, and asking each file for its
// size costs more than summing a small one.
template <class Files>
bool FilesHoldBytes(const Files& files, std::uintmax_t bytes)
{
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(files.front().path, error);
  return !error && size >= bytes / files.size();
}
} // namespace

// Per region, with the regions' total in the last set when there are two or
// more; or the sum over the region grid's data cells, or over the whole
// grid, into the first set. Each file's sums are its own, so large files are
// summed on two threads (where the process may run on two processors), a
// file at a time each, and go into the sets in the files' order: the sets
// are the same as on one thread, bit for bit.
void RegionCatalogue::AddFiles(const std::vector<OutputFile>& files, std::vector<QuaskoModelOutputSet>& sets)
{
  if (files.empty())
    return;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::vector<double>> totals(files.size(), std::vector<double>(m_Sums.Count(), 0.0));
  std::vector<std::exception_ptr> failures(files.size());
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> earliestFailure{kNone};
  const auto sumFiles = [&] {
    for (std::size_t i = next++; i < files.size() && i < earliestFailure.load(); i = next++)
    {
      try
      {
        m_Sums.AddFile(files[i].path, totals[i]);
      }
      catch (...)
      {
        failures[i] = std::current_exception();
        std::size_t seen = earliestFailure.load();
        while (i < seen && !earliestFailure.compare_exchange_weak(seen, i))
        {
        }
      }
    }
  };
  std::thread helper;
  if (files.size() > 1 && ArdentaLib::UsableProcessors() > 1 && FilesHoldBytes(files, kBytesForTwoThreads))
  {
    try
    {
      helper = std::thread(sumFiles);
    }
    catch (const std::system_error&)
    {
      // No thread to spare: this one sums them all.
    }
  }
  sumFiles();
  if (helper.joinable())
    helper.join();

  for (std::size_t f = 0; f < files.size(); ++f)
  {
    if (failures[f])
      std::rethrow_exception(failures[f]);
    const std::size_t at = sets.front().IndexOf(files[f].name);
    for (std::size_t i = 0; i < totals[f].size() && i < sets.size(); ++i)
      sets[i].AddAt(at, totals[f][i]);
  }
}

QuaskoModelOutputSet NewOutputSet(bool allOutputs)
{
  static const QuaskoModelOutputSet all(OutputFileNames());
  static const QuaskoModelOutputSet loads(WaterLoadFileNames());
  return allOutputs ? all : loads;
}

std::vector<QuaskoModelOutputSet> BuildOutputSets(const quasko::Grid<int>* regionGrid,
                                                  const std::vector<int>& regionIds,
                                                  const std::vector<std::string>& folders, bool allOutputs)
{
  return RegionCatalogue(regionGrid, regionIds).BuildOutputSets(folders, allOutputs);
}

void ScanOutputFolder(const std::string& folder, std::vector<QuaskoModelOutputSet>& sets,
                      const quasko::Grid<int>* regionGrid, const std::vector<int>& regionIds)
{
  RegionCatalogue(regionGrid, regionIds).ScanOutputFolder(folder, sets);
}

} // namespace QuaskoModelOutput

#pragma once
// The output files of a model run and the catalogue that sums them.
//
// Each run of one source or sector node for one substance leaves 27 grid
// files in the node's output folder: the gross emission that went into the
// run and the 26 outputs the run produced, optionally with ArcInfo ASCII
// copies beside them. The result tables, the emission-loads table, the
// exports and the map windows read them back by name. The catalogue walks
// the output folders of chosen nodes and totals each output over the study
// area or per region of a region grid.

#include <memory>
#include <string>
#include <vector>

#include "project/regionfilesums.h"
#include "project/modeloutputset.h"

class QuaskoModelOutputHandler;
namespace quasko
{
template <class T>
class Grid;
} // namespace quasko

namespace QuaskoModelOutput
{

// The 27 output file names in number order, "1_grossemission.bin" to
// "27_netEmission.bin"; the same list object on every call.
const std::vector<std::string>& OutputFileNames();
// The name of output number 1 to 27.
const std::string& OutputFileName(int number);
// The ten outputs that reach surface water; the net emission is their sum.
const std::vector<std::string>& WaterLoadFileNames();

// A file that could not be written and the system's reason.
struct WriteFailure
{
  std::string path;
  std::string reason;
};

// Writes one grid file at path, in the kind of its grid. A failure answers
// false: it is shown in a message box ("Failed to write file: \n" and the
// path, or the text of any other error), or, when failure is given, handed
// over in it without a box.
[[nodiscard]] bool WriteOutputGrid(const quasko::Grid<float>& grid, const std::string& path,
                                   WriteFailure* failure = nullptr);

// Writes the 27 grid files into the folder, in number order: number 1 from
// the gross emission grid, the others from the handler's kept copies, each in
// the kind of its grid. The first file that cannot be written ends the
// writing with a message box ("Failed to write file: \n" and its path, or the
// text of any other error) and the answer false; the files written before it
// stay. Called from the model-run worker; the message service shows the box
// on the UI thread. With failure given, no box: the file and the reason are
// handed over in it.
[[nodiscard]] bool WriteOutputGrids(const QuaskoModelOutputHandler& handler, const quasko::Grid<float>& grossEmission,
                                    const std::string& folder, WriteFailure* failure = nullptr);

// Writes the ASCII copies of the same 27 grids, each named by its grid file's
// whole name followed by ".asc", with the study area's lower-left corner and
// cell size. A copy that cannot be written is skipped without a message; the
// others are still written. Answers the number of copies not written.
int WriteOutputGridsAscii(const QuaskoModelOutputHandler& handler, const std::string& folder,
                          const quasko::Grid<float>& grossEmission);

// The catalogue of one region grid, for callers that total the folders of
// many nodes one after the other (the emission-loads table): the region grid
// is indexed once, on the first file that needs it, and serves every later
// folder. The region grid and the ids must outlive the catalogue.
class RegionCatalogue
{
public:
  RegionCatalogue(const quasko::Grid<int>* regionGrid, const std::vector<int>& regionIds);
  ~RegionCatalogue();
  RegionCatalogue(const RegionCatalogue&) = delete;
  RegionCatalogue& operator=(const RegionCatalogue&) = delete;

  // As the functions below of the same names, with this catalogue's regions.
  std::vector<QuaskoModelOutputSet> BuildOutputSets(const std::vector<std::string>& folders, bool allOutputs);
  void ScanOutputFolder(const std::string& folder, std::vector<QuaskoModelOutputSet>& sets);

private:
  // An output file to sum and its name.
  struct OutputFile
  {
    std::string path;
    std::string name;
  };
  // Adds the output files below the folder that the set tracks, in the
  // order their sums go into the sets.
  static void ListOutputFiles(const std::string& folder, const QuaskoModelOutputSet& set,
                              std::vector<OutputFile>& files);
  // Adds the sums of the files into the sets, in their order. The first file
  // that fails ends the adding: its error is thrown, the files before it
  // stay added.
  void AddFiles(const std::vector<OutputFile>& files, std::vector<QuaskoModelOutputSet>& sets);

  QuaskoRegionFileSums m_Sums;
};

// A set tracking all 27 outputs, or only the ten water loads.
QuaskoModelOutputSet NewOutputSet(bool allOutputs);

// The totals of the output files below the folders. With a region grid and
// two or more region ids: one set per id in id order, then one set for all
// listed regions together (cells of other regions count nowhere). Otherwise
// one set: the single id's region, the region grid's data cells (no ids), or
// the whole grid (no region grid). A folder path may end with one separator.
// A grid file that cannot be read throws quasko::IOException, a grid whose
// extent differs from the region grid's quasko::InvalidSizeException; of
// several, the first the scan meets. Large files are summed on two threads,
// to the same sets, bit for bit, as one thread gives.
std::vector<QuaskoModelOutputSet> BuildOutputSets(const quasko::Grid<int>* regionGrid,
                                                  const std::vector<int>& regionIds,
                                                  const std::vector<std::string>& folders, bool allOutputs);

// Adds the sums of the output files of the folder into the sets. A folder
// holding any output file is a node folder: its own files count and nothing
// below it is searched. Otherwise its subfolders are scanned in name order;
// symbolic links to folders are not followed. A missing folder adds nothing.
void ScanOutputFolder(const std::string& folder, std::vector<QuaskoModelOutputSet>& sets,
                      const quasko::Grid<int>* regionGrid, const std::vector<int>& regionIds);

} // namespace QuaskoModelOutput

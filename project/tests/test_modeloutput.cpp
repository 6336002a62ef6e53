// The output files of a run (names, kinds, ASCII copies, the first failure
// ending the writing) and the catalogue that totals them per region over a
// tree of output folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/studyarea.h"
#include "testsupport/folderlisting.h"
#include "testsupport/tempfolder.h"
#include "modelcore/messagereporter.h"
#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridfile.h"
#include "modelcore/sparsegrid.h"
#include "platform/messageservice.h"
#include "project/modeloutput.h"
#include "project/modeloutputhandler.h"

namespace fs = std::filesystem;
using quasko::GridLocation;
namespace output = QuaskoModelOutput;

namespace
{

// Lays the values out row by row in a dense grid: with 3 columns, index 4 goes to row 1, column 1.
// Cells equal to -9999 are left unset and stay no-data. The list must hold at least rows * columns
// values.
std::unique_ptr<quasko::DenseGrid<float>> Filled(int rows, int columns, const std::vector<float>& cells)
{
  auto grid = std::make_unique<quasko::DenseGrid<float>>(rows, columns, -9999.0f);
  for (int i = 0; i < rows * columns; ++i)
    if (cells[static_cast<std::size_t>(i)] != -9999.0f)
      grid->Set(GridLocation(i / columns, i % columns), cells[static_cast<std::size_t>(i)]);
  return grid;
}

// A handler as a run leaves it: every output kept dense with the value of
// its number, except the sewer system, kept empty and sparse.
void FillAsARun(QuaskoModelOutputHandler& handler)
{
// Pastes the name into both the output's number and its setter, so the runoff grid holds
// kRunoffOutput in both cells. Each grid dies at the end of its block, so what the handler keeps
// must be its own copy.
#define ONE(Name)                                                                                                      \
  {                                                                                                                    \
    auto grid = Filled(1, 2, {float(k##Name##Output), float(k##Name##Output)});                                        \
    handler.Set##Name(grid.get(), "source", "substance");                                                              \
  }
  QUASKO_MODEL_OUTPUTS(ONE)
#undef ONE
  quasko::SparseGrid<float> empty(1, 2, -9999.0f);
  // Comes after the loop over the outputs, because it has to replace the dense sewer system copy
  // made there.
  handler.SetSewerSystem(&empty, "source", "substance");
}

// Works on its own copy, so the caller's list keeps its number order. Sorted as text, "10_" comes
// before "1_", which is why expected names need the same sorting as the folder listing.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test an empty folder, a handler and a recorder for message boxes. The gross emission
// stands apart because the handler has no setter for it and the writing functions take it as an
// argument; its value 1 is its file number, like the values of the other outputs.
class OutputFiles : public ::testing::Test
{
protected:
  ArdentaLib::RecordingMessageService m_Messages;
  ArdentaLib::ScopedMessageService m_Scope{m_Messages};
  TempFolder m_Folder;
  QuaskoModelOutputHandler m_Handler;
  std::unique_ptr<quasko::DenseGrid<float>> m_Gross = Filled(1, 2, {1.0f, 1.0f});
};

} // namespace

TEST_F(OutputFiles, TheTwentySevenFilesInTheirKinds)
{
  const auto& names = output::OutputFileNames();
  // The same list is handed out at each call, so references to it stay good.
  EXPECT_EQ(&names, &output::OutputFileNames());
  ASSERT_EQ(names.size(), 27u);
  EXPECT_EQ(names.front(), "1_grossemission.bin");
  // An output's number is its index plus one, here 11 + 1.
  EXPECT_EQ(names[11], "12_sewLeakage.bin");
  EXPECT_EQ(names.back(), "27_netEmission.bin");

  FillAsARun(m_Handler);
  // The folder is given with a closing slash here and without one in the failure test; both forms
  // are accepted.
  ASSERT_TRUE(output::WriteOutputGrids(m_Handler, *m_Gross, m_Folder.Path().string() + "/"));
  EXPECT_EQ(SortedListing(m_Folder.Path().string()), Sorted(names));
  EXPECT_EQ(m_Messages.Count(), 0u);

  // Each file holds its own output, in its kind.
  for (int number = 1; number <= 27; ++number)
  {
    SCOPED_TRACE(names[static_cast<std::size_t>(number - 1)]);
    const auto grid = quasko::LoadBinaryGrid(m_Folder / names[static_cast<std::size_t>(number - 1)]);
    if (number == kSewerSystemOutput)
    {
      EXPECT_EQ(grid->Kind(), quasko::kSparseGrid);
      EXPECT_EQ(grid->Get(GridLocation(0, 0)), -9999.0f) << "an empty output has no data cells";
    }
    else
    {
      EXPECT_EQ(grid->Kind(), quasko::kDenseGrid);
      // The value equals the file's number, so two outputs written to each other's files would
      // show up here. File 1 gets its value from m_Gross.
      EXPECT_EQ(grid->Get(GridLocation(0, 1)), static_cast<float>(number));
    }
  }
}

TEST_F(OutputFiles, AsciiCopiesBesideEachFile)
{
  // The study area is a global that supplies the header of the ASCII files, so it is put back for
  // the tests that follow.
  const StudyAreaExtent previous = StudyArea;
  StudyArea = StudyAreaExtent{1, 2, 1000.0, 2000.0, 25.0};
  FillAsARun(m_Handler);
  // The folder comes before the gross emission here, the other way round than in WriteOutputGrids.
  output::WriteOutputGridsAscii(m_Handler, m_Folder.Path().string(), *m_Gross);
  StudyArea = previous;

  std::vector<std::string> expected;
  for (const auto& name : output::OutputFileNames())
    expected.push_back(name + ".asc");
  EXPECT_EQ(SortedListing(m_Folder.Path().string()), Sorted(expected));
  std::ifstream in(m_Folder / "27_netEmission.bin.asc");
  std::string key, value;
  in >> key >> value >> key >> value >> key >> value;
  // Each pair overwrites the one before, so the third header line is what remains, with the 1000.0
  // of the study area.
  EXPECT_EQ(key, "xllcorner");
  EXPECT_DOUBLE_EQ(std::stod(value), 1000.0);
}

TEST_F(OutputFiles, AsciiCopiesThatCannotBeWrittenAreSkippedWithoutAMessageAndCounted)
{
  FillAsARun(m_Handler);
  // A folder that already has the file's name makes creating the file fail, without any need for
  // access rights.
  fs::create_directory(m_Folder / "5_sewersystem.bin.asc");
  fs::create_directory(m_Folder / "27_netEmission.bin.asc");
  std::vector<std::string> reported;
  // The reporter is global and the lambda refers to a local list, so the previous one must be back
  // before the test ends.
  const quasko::MessageReporter previous =
    quasko::SetMessageReporter([&reported](const std::string& text) { reported.push_back(text); });
  const int notWritten = output::WriteOutputGridsAscii(m_Handler, m_Folder.Path().string(), *m_Gross);
  quasko::SetMessageReporter(previous);
  EXPECT_EQ(notWritten, 2);
  // The text behind << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(reported.empty()) << reported.front();
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  // Number 26 comes after the blocked number 5, so the writing went on past the failure.
  EXPECT_TRUE(fs::is_regular_file(m_Folder / "26_pdRain.bin.asc"));
}

TEST_F(OutputFiles, FirstFailureStopsTheWritingAndIsReported)
{
  FillAsARun(m_Handler);
  // A folder in the way: the fifth file cannot be created.
  fs::create_directory(m_Folder / "5_sewersystem.bin");

  EXPECT_FALSE(output::WriteOutputGrids(m_Handler, *m_Gross, m_Folder.Path().string()));
  const auto& names = output::OutputFileNames();
  // The four files written before the failure and the blocking folder itself, which the listing
  // also shows.
  std::vector<std::string> expected(names.begin(), names.begin() + 5);
  EXPECT_EQ(SortedListing(m_Folder.Path().string()), Sorted(expected));
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_EQ(m_Messages.Last().text, "Failed to write file: \n" + m_Folder.Path().string() + "/5_sewersystem.bin");
  // The mask leaves only the kind of buttons, so the icon flags may be anything.
  EXPECT_EQ(m_Messages.Last().flags & ArdentaLib::MB_TYPEMASK, ArdentaLib::MB_OK);
}

// ---- the catalogue ------------------------------------------------------------

namespace
{

// Regions of a 2 x 3 study area: 4 4 9 / 9 7 nodata.
std::unique_ptr<quasko::Grid<int>> RegionGrid()
{
  // Region 4 has two cells, region 9 two, region 7 one, and the last cell belongs to none.
  auto regions = std::make_unique<quasko::DenseGrid<int>>(2, 3, -1);
  const int ids[] = {4, 4, 9, 9, 7, -1};
  for (int i = 0; i < 6; ++i)
    if (ids[i] != -1)
      regions->Set(GridLocation(i / 3, i % 3), ids[i]);
  return regions;
}

// Builds trees of output folders for the catalogue to scan. The cell values are powers of two, so
// a sum shows which cells went into it. Over RegionGrid at factor 1, region 4 gives 1 + 2 = 3,
// region 9 gives 4 + 8 = 12, region 7 gives 16 and the cell without a region 32, in total 63.
class Catalogue : public ::testing::Test
{
protected:
  // Writes an output file whose six cells hold 1, 2, 4, 8, 16, 32 times the
  // factor.
  void WriteOutput(const std::string& folder, const std::string& name, float factor)
  {
    fs::create_directories(m_Root / folder);
    std::vector<float> cells;
    for (float cell : {1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f})
      cells.push_back(cell * factor);
    quasko::WriteGridFile(m_Root / (folder + "/" + name), *Filled(2, 3, cells));
  }

  TempFolder m_Root;
};

} // namespace

TEST_F(Catalogue, SumsPerRegionOverNodeFolders)
{
  // Two node folders below sector folders; the subfolder of a node folder
  // and the link to a node folder do not count.
  WriteOutput("A/source1", "27_netEmission.bin", 1.0f);
  // A second output in the same folder shows that sums are kept apart by file name.
  WriteOutput("A/source1", "7_waternetwork.bin", 10.0f);
  // If subfolders of a node folder counted, the factor 100 would raise each sum.
  WriteOutput("A/source1/below", "27_netEmission.bin", 100.0f);
  WriteOutput("B/sub/source2", "27_netEmission.bin", 1000.0f);
  // Following the link would count source1 twice and give a factor of 1002 instead of 1001.
  fs::create_directory_symlink(m_Root / "A", m_Root / "B/link");
  const auto regions = RegionGrid();
  const std::vector<std::string> folders = {m_Root.Path().string()};

  struct Case
  {
    const char* what;
    const quasko::Grid<int>* grid;
    std::vector<int> ids;
    std::vector<double> netEmission; // per set, for both node folders (x 1001)
  };
  // Without a region grid the ids are ignored and one set covers all cells, 63. With a grid but no
  // ids it covers the cells that have a region, 63 - 32 = 31. One id gives one set; two or more
  // give a set each, in order, and then their total, 3 + 12 = 15.
  const Case cases[] = {
    {"no region grid", nullptr, {4, 9}, {63}},
    {"region grid, no ids", regions.get(), {}, {31}},
    {"one id", regions.get(), {9}, {12}},
    {"two ids and their total", regions.get(), {4, 9}, {3, 12, 15}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const auto sets = output::BuildOutputSets(c.grid, c.ids, folders, true);
    ASSERT_EQ(sets.size(), c.netEmission.size());
    for (std::size_t i = 0; i < sets.size(); ++i)
      EXPECT_DOUBLE_EQ(sets[i].GetValue("27_netEmission.bin"), c.netEmission[i] * 1001) << "set " << i;
  }

  // Only source1 is found: a closing backslash on the folder is accepted and a folder that does
  // not exist adds nothing. Region 4 gets 3 from net emission and 30 from the water network; the
  // total set gets 15 + 150 = 165.
  const auto sets = output::BuildOutputSets(regions.get(), {4, 9}, {m_Root / "A\\", m_Root / "missing"}, true);
  EXPECT_DOUBLE_EQ(sets[0].GetValue("7_waternetwork.bin"), 30.0);
  EXPECT_DOUBLE_EQ(sets[0].GetTotal(), 33.0);
  EXPECT_DOUBLE_EQ(sets[2].GetTotal(), 165.0);
}

TEST_F(Catalogue, WaterLoadSetsTrackTheTenLoadsOnly)
{
  const auto loads = output::NewOutputSet(false);
  EXPECT_EQ(loads.GetValues().size(), 10u);
  EXPECT_TRUE(loads.Contains("26_pdRain.bin"));
  EXPECT_FALSE(loads.Contains("27_netEmission.bin"));
  EXPECT_EQ(output::NewOutputSet(true).GetValues().size(), 27u);

  QuaskoModelOutputSet set = loads;
  // Setting a value twice replaces it, and a name the set does not track is ignored, so the total
  // stays at 5 instead of 7 or 107.
  set.SetValue("11_runoff.bin", 2.0);
  set.SetValue("11_runoff.bin", 5.0);
  set.SetValue("1_grossemission.bin", 100.0);
  EXPECT_DOUBLE_EQ(set.GetTotal(), 5.0);
  EXPECT_DOUBLE_EQ(set.GetValue("1_grossemission.bin"), 0.0);

  // A damaged gross emission file is never loaded for water loads, but it
  // still makes its folder a node folder.
  WriteOutput("node", "11_runoff.bin", 1.0f);
  // Below a node folder, so it does not count; otherwise the sum would be 126.
  WriteOutput("node/deeper", "11_runoff.bin", 1.0f);
  std::ofstream(m_Root / "node/1_grossemission.bin") << "damaged";
  const auto sets = output::BuildOutputSets(nullptr, {}, {m_Root.Path().string()}, false);
  EXPECT_DOUBLE_EQ(sets[0].GetValue("11_runoff.bin"), 63.0);
  // With all outputs tracked the damaged file has to be read, and the error reaches the caller.
  EXPECT_THROW(output::BuildOutputSets(nullptr, {}, {m_Root.Path().string()}, true), quasko::IOException);
}

TEST_F(Catalogue, LargeFilesGiveTheSumsOfOneFileAtATimeAndTheEarliestFailure)
{
  // Files large enough to be summed on two threads; the third node's cells
  // are the first's negated and the second's are tiny, so that adding the
  // nodes' totals in another order changes the last bits.
  constexpr int kRows = 500;
  constexpr int kColumns = 600;
  // Columns 0 to 199 are region 1, the next 200 region 2 and the last 200 region 3. Every seventh
  // column has no region, so some values must be left out of the sums.
  quasko::DenseGrid<int> regions(kRows, kColumns, -1);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      if (c % 7 != 0)
        regions.Set(GridLocation(r, c), c / 200 + 1);
  // Out of numeric order on purpose: the sets have to follow the order of the ids given.
  const std::vector<int> ids = {3, 1, 2};
  const std::vector<std::string> names = {"7_waternetwork.bin", "11_runoff.bin", "27_netEmission.bin"};
  std::vector<std::string> paths;
  for (int node = 0; node < 4; ++node)
    for (std::size_t n = 0; n < names.size(); ++n)
    {
      quasko::DenseGrid<float> values(kRows, kColumns, -9999.0f);
      const double scale = std::vector<double>{1e6, 1e-6, -1e6, 1e-3}[static_cast<std::size_t>(node)];
      // Every fifth row starts at column 1, which leaves no-data cells in the files as well.
      for (int r = 0; r < kRows; ++r)
        for (int c = r % 5 == 0 ? 1 : 0; c < kColumns; ++c)
          values.Set(GridLocation(r, c), static_cast<float>(scale * (1 + ((r * 31 + c * 17) % 1000) / 7.0)));
      fs::create_directories(m_Root / ("node" + std::to_string(node)));
      // Paths are collected node by node and by output number within a node, so index 4 is
      // node1/11_runoff.bin.
      paths.push_back(m_Root / ("node" + std::to_string(node) + "/" + names[n]));
      quasko::WriteGridFile(paths.back(), values);
    }

  // The sets as one file at a time gives them, in the order of the scan.
  QuaskoRegionFileSums sums(&regions, ids);
  std::vector<QuaskoModelOutputSet> expected(sums.Count(), output::NewOutputSet(true));
  for (const std::string& path : paths)
  {
    // Each file is summed from zero and added as a whole. Adding its cells straight to the running
    // total would round differently.
    std::vector<double> totals(sums.Count(), 0.0);
    sums.AddFile(path, totals);
    const std::size_t at = expected.front().IndexOf(fs::path(path).filename().string());
    for (std::size_t i = 0; i < totals.size(); ++i)
      expected[i].AddAt(at, totals[i]);
  }
  // The folder holds the same twelve files, now found by the scan and summed in parallel.
  const auto sets = output::BuildOutputSets(&regions, ids, {m_Root.Path().string()}, true);
  ASSERT_EQ(sets.size(), expected.size());
  for (std::size_t i = 0; i < sets.size(); ++i)
    for (const std::string& name : names)
      EXPECT_EQ(sets[i].GetValue(name), expected[i].GetValue(name)) << "set " << i << ", " << name;

  // Of two damaged files, the one the scan meets first is reported.
  for (const std::size_t damaged : {paths.size() - 2, std::size_t{4}})
    fs::resize_file(paths[damaged], fs::file_size(paths[damaged]) / 2);
  // Files 4 and 10 are now cut to half their size. Whichever thread fails first, the error must
  // name file 4.
  try
  {
    output::BuildOutputSets(&regions, ids, {m_Root.Path().string()}, true);
    ADD_FAILURE() << "no error";
  }
  catch (const quasko::IOException& e)
  {
    EXPECT_EQ(e.File(), paths[4]);
  }
}

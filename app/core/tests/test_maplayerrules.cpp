// The map windows' grid layers without a window: legend file names that
// stay one file of the legends folder, the suffix swap between the total
// and the regions, a new layer's first legend, and a summed result read
// again after a model run.

#include "app/core/maplayerrules.h"

#include "app/core/modelgridreaders.h"
#include "framework/maps/gvmaplegend.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "platform/messageservice.h"
#include "testsupport/studyareascopes.h"
#include "testsupport/tempfolder.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvgrid.h"
#include "viewer/gvgridlayer.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>

namespace fs = std::filesystem;

// Slash, backslash, colon and line feed become a percent sign and their hexadecimal code, so
// "../../etc/passwd" can no longer name another folder. Dots and spaces stay, and ".txt" is added
// even after an extension such as ".bin".
TEST(MapLayerRules, LegendFileNamesAreOneFileOfTheLegendsFolder)
{
  const struct
  {
    const char* base;
    bool summed;
    const char* expected;
  } names[] = {
    {"Population", false, "Population.txt"},
    {"27_netEmission.bin", true, "27_netEmission.bin - Total.txt"},
    {"../../etc/passwd", false, "..%2F..%2Fetc%2Fpasswd.txt"},
    {"Zinc\\Copper: roofs", true, "Zinc%5CCopper%3A roofs - Total.txt"},
    {"two\nlines", false, "two%0Alines.txt"},
  };
  for (const auto& n : names)
    EXPECT_EQ(GridLayerLegendFileName(n.base, n.summed), n.expected) << n.base;
}

// The new name is what stands before the last occurrence of the previous suffix, then the next
// suffix and ".txt". If the previous one is not found, nothing is cut off: "N - Total.txt" with
// "A" gives "N - Total.txtA.txt". The previous suffix is searched for in its escaped form, or
// "North/South" would not be found in "North%2FSouth".
TEST(MapLayerRules, TheSuffixOfTheTotalAndOfEachRegionMapReplaceEachOther)
{
  const struct
  {
    const char* file;
    const char* previous;
    const char* next;
    const char* expected;
  } swaps[] = {
    {"N - Total.txt", "Total", "Provinces", "N - Provinces.txt"},
    {"N - Provinces.txt", "Provinces", "Districts", "N - Districts.txt"},
    {"N - Districts.txt", "Districts", "Total", "N - Total.txt"},
    {"N - Total.txt", "Total", "Total", "N - Total.txt"},
    // The last occurrence counts.
    {"Total - Total.txt", "Total", "A", "Total - A.txt"},
    // A suffix that does not occur: the whole name stays.
    {"N - Total.txt", "Renamed", "A", "N - Total.txtA.txt"},
    // Region map names are made safe as the names were.
    {"N - Total.txt", "Total", "North/South", "N - North%2FSouth.txt"},
    {"N - North%2FSouth.txt", "North/South", "Total", "N - Total.txt"},
  };
  for (const auto& s : swaps)
    EXPECT_EQ(ReplaceLegendSuffix(s.file, s.previous, s.next), s.expected) << s.file << " " << s.next;
}

namespace
{
// Gives each test an empty legends folder of its own, a small study area and a recorder for
// messages. The order of the members matters: m_Scope refers to m_Messages, so it is declared
// after it and destroyed before it.
class NewGridLayerTest : public ::testing::Test
{
protected:
  // The legends folder is a static setting, so it is pointed at this test's folder before any
  // layer is made. Members are built before this body runs, so m_Folder already exists.
  NewGridLayerTest() { GvMapLegend::SetLegendsDir(m_Folder.Path().string()); }

  // A new layer over a copy of the rows (no data: -1).
  GvGridLayer* Layer(const std::string& legendFile, const std::vector<std::vector<float>>& rows)
  {
    // The width is taken from the first row, so rows must not be empty. The grid belongs to the
    // fixture and the reader gets a bare pointer to it; the next call of Layer replaces the grid.
    m_Grid = std::make_unique<quasko::DenseGrid<float>>(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()),
                                                        -1.0f);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
      for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
        if (rows[r][c] != -1.0f)
          m_Grid->Set({r, c}, rows[r][c]);
    return NewGridLayer(legendFile, "Map", std::make_unique<DataReaderFromQuaskoGrid<float>>(m_Grid.get()), nullptr);
  }

  TempFolder m_Folder;
  ScopedStudyArea m_Area{StudyAreaExtent{2, 2, 0, 0, 1}};
  ArdentaLib::RecordingMessageService m_Messages;
  ArdentaLib::ScopedMessageService m_Scope{m_Messages};
  std::unique_ptr<quasko::DenseGrid<float>> m_Grid;
};
} // namespace

// The data run from 2 to 16, so each of the seven classes is (16 - 2) / 7 = 2 wide and the first
// ends at 4. The cell of -1 is no data; if it counted, the lowest bound would be -1.
TEST_F(NewGridLayerTest, AMissingLegendBecomesSevenEqualClassesFromTheSmallestToTheLargestValue)
{
  GvGridLayer* layer = Layer("New.txt", {{2, 9}, {-1, 16}});
  ASSERT_NE(layer, nullptr) << m_Messages.Last().text;
  EXPECT_EQ(layer->GetProperty("visible"), "true");
  EXPECT_EQ(layer->GetProperty("editable"), "false");
  EXPECT_EQ(layer->GetProperty("mapname"), "Map");
  EXPECT_EQ(layer->GetEditTool(), GvGridLayer::TOOL_NONE);
  const GvMapLegend& legend = layer->GetLegend();
  ASSERT_EQ(legend.GetNClasses(), 7);
  EXPECT_DOUBLE_EQ(legend.GetLowerBounds().at(0), 2);
  EXPECT_DOUBLE_EQ(legend.GetUpperBounds().at(0), 4);
  EXPECT_DOUBLE_EQ(legend.GetUpperBounds().at(6), 16);
  layer->Release();

  // Read back from its file, the legend is kept as it is.
  GvMapLegend written;
  ASSERT_TRUE(written.Read((m_Folder.Path() / "New.txt").string()));
  EXPECT_EQ(written.GetNClasses(), 7);
  EXPECT_DOUBLE_EQ(written.GetUpperBounds().at(6), 16);
  // These cells alone would give a legend that ends at 400, so an upper bound of 16 shows that it
  // came from the file.
  layer = Layer("New.txt", {{100, 200}, {300, 400}});
  ASSERT_NE(layer, nullptr);
  EXPECT_DOUBLE_EQ(layer->GetLegend().GetUpperBounds().at(6), 16) << "an existing legend file is not replaced";
  layer->Release();
}

// Classes 2 wide read apart with two decimals. The small values make classes of (0.0008 - 0.0001)
// / 7 = 0.0001, which two decimals would all show as 0.00, so their labels carry six.
TEST_F(NewGridLayerTest, TheClassesOfSmallValuesAreLabelledWithTheDecimalsThatTellThemApart)
{
  const struct
  {
    const char* file;
    std::vector<std::vector<float>> rows;
    std::string first;
  } cases[] = {
    {"Large.txt", {{2, 9}, {-1, 16}}, "2.00 ... 4.00"},
    {"Small.txt", {{0.0001f, 0.0002f}, {0.0003f, 0.0008f}}, "0.000100 ... 0.000200"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.file);
    GvGridLayer* layer = Layer(c.file, c.rows);
    ASSERT_NE(layer, nullptr) << m_Messages.Last().text;
    const std::vector<std::string>& names = layer->GetLegend().GetNameItems();
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names.front(), c.first);
    layer->Release();
    GvMapLegend written;
    ASSERT_TRUE(written.Read((m_Folder.Path() / c.file).string()));
    EXPECT_EQ(written.GetNameItems().front(), c.first) << "the file keeps the decimals";
  }
}

TEST_F(NewGridLayerTest, AGridOfOneValueHasOneClassAndNoTwoClassesAreLabelledAlike)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Floats near 60 lie about 0.0000038 apart; a seventh of that is about 0.00000054, the upper end
  // of the first class in the "Next float.txt" row.
  const float justAbove60 = std::nextafter(60.0f, 100.0f);
  const struct
  {
    const char* file;
    std::vector<std::vector<float>> rows;
    int classes;
    std::string first;
  } cases[] = {
    {"One value.txt", {{60, 60}, {60, 60}}, 1, "60.00 ... 60.00"},
    {"One cell.txt", {{-1, 60}, {-1, -1}}, 1, "60.00 ... 60.00"},
    {"Beside NaN.txt", {{nan, 60}, {60, nan}}, 1, "60.00 ... 60.00"},
    {"Negative.txt", {{-7.5f, -7.5f}, {-7.5f, -1}}, 1, "-7.50 ... -7.50"},
    // The nearest float apart: still seven classes that read apart.
    {"Next float.txt", {{60, justAbove60}, {60, 60}}, 7, "60.00000000 ... 60.00000054"},
    // Apart beyond the labels' most decimals: one class, not seven alike.
    {"Below the decimals.txt", {{1e-20f, 2e-20f}, {1e-20f, 1e-20f}}, 1, "0.000000000000000 ... 0.000000000000000"},
  };
  // The rows share one legends folder, so each needs a file name of its own; otherwise a later row
  // would read the legend of an earlier one.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.file);
    GvGridLayer* layer = Layer(c.file, c.rows);
    ASSERT_NE(layer, nullptr) << m_Messages.Last().text;
    const GvMapLegend& legend = layer->GetLegend();
    EXPECT_EQ(legend.GetNClasses(), c.classes);
    const std::vector<std::string>& names = legend.GetNameItems();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), c.first);
    // Starts at the second class, so a legend of one class has nothing to compare.
    for (std::size_t i = 1; i < names.size(); ++i)
      EXPECT_NE(names[i - 1], names[i]) << "classes " << i - 1 << " and " << i;
    layer->Release();
    GvMapLegend written;
    ASSERT_TRUE(written.Read((m_Folder.Path() / c.file).string()));
    EXPECT_EQ(written.GetNClasses(), c.classes) << "the file keeps the classes";
  }
}

TEST_F(NewGridLayerTest, AGridWithoutDataKeepsTheLegendAsReadAndAFailedReaderMakesNoLayer)
{
  GvGridLayer* layer = Layer("Empty.txt", {{-1, -1}, {-1, -1}});
  ASSERT_NE(layer, nullptr);
  GvMapLegend asRead;
  // The result of Read is not tested: whatever legend a plain read of that file name leaves is the
  // one the layer must show.
  asRead.Read((m_Folder.Path() / "Empty.txt").string());
  EXPECT_NE(layer->GetLegend().GetNClasses(), 7);
  EXPECT_EQ(layer->GetLegend().GetNClasses(), asRead.GetNClasses());
  EXPECT_EQ(layer->GetLegend().GetLowerBounds(), asRead.GetLowerBounds());
  layer->Release();

  // A map shown without data, then again with data, gets its first legend
  // from them.
  layer = Layer("Later.txt", {{-1, -1}, {-1, -1}});
  ASSERT_NE(layer, nullptr);
  layer->Release();
  // An existing legend file is kept, as the first test shows, so getting seven classes here means
  // that the showing without data did not fix a legend for good.
  layer = Layer("Later.txt", {{2, 9}, {-1, 16}});
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->GetLegend().GetNClasses(), 7);
  EXPECT_DOUBLE_EQ(layer->GetLegend().GetLowerBounds().at(0), 2);
  EXPECT_DOUBLE_EQ(layer->GetLegend().GetUpperBounds().at(6), 16);
  layer->Release();

  // A reader over a null grid stands for one that fails.
  EXPECT_EQ(NewGridLayer("Fails.txt", "Map", std::make_unique<DataReaderFromQuaskoGrid<float>>(nullptr), nullptr),
            nullptr);
  // Exactly one message also means that the three layers made before it reported nothing.
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_EQ(m_Messages.Last().text, "Layer creation error in  LayerWindowUtil:\nMap") << "the map, no source line";
}

namespace
{
// A viewer grid of its own kind, whose cells are read only through
// GetValue, which counts the reads.
class CountingGrid : public GvGridBase
{
public:
  std::unique_ptr<GvGridIterator> CreateIterator(const GvCellRect& rect) const override
  {
    // The iterator is given this grid itself, so what it reads goes through GetValue and is
    // counted.
    return std::make_unique<GvGridIterator>(*this, rect);
  }
  std::unique_ptr<GvGridIterator> CreateNeighbourIterator(GvCellLocation) const override { return nullptr; }
  void GetCellRect(GvCellLocation cell, GvCellRect& rect) const override
  {
    rect = GvCellRect{cell.column, cell.row, cell.column, cell.row};
  }
  double GetValue(int row, int column) const override
  {
    // Counted here alone; the overload that takes a cell location forwards to this one, so a read
    // counts once whichever is called.
    ++reads;
    return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  double GetValue(GvCellLocation cell) const override { return GetValue(cell.row, cell.column); }
  void SetValue(GvCellLocation cell, double value) override
  {
    cells[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)] = value;
  }
  // The cells are doubles, so a value is stored without rounding.
  double StoredValue(double value) const override { return value; }
  void Resize(int rows, int columns) override
  {
    // Drops the old cells and fills the new ones with 0, not with the no-data value.
    cells.assign(static_cast<std::size_t>(rows), std::vector<double>(static_cast<std::size_t>(columns)));
  }
  int GetRows() const override { return static_cast<int>(cells.size()); }
  // An empty grid has no first row to measure.
  int GetColumns() const override { return cells.empty() ? 0 : static_cast<int>(cells[0].size()); }
  // The flag is ignored, as this grid reports a no-data value in any case.
  void SetNoData(bool, double value) override { noData = value; }
  bool HasNoData() const override { return true; }
  double GetNoDataValue() const override { return noData; }

  std::vector<std::vector<double>> cells;
  double noData = -1;
  // Mutable because GetValue is const yet has to count.
  mutable long reads = 0;
};

class CountingReader : public GvDataReaderGrid
{
public:
  explicit CountingReader(std::vector<std::vector<double>> cells) : m_Cells(std::move(cells)) {}
  bool ReadData(GvGridBase& data, int) override
  {
    // The cast holds only for a grid made by NewGrid below. The cells are put in directly, so
    // filling the grid adds nothing to the count of reads.
    static_cast<CountingGrid&>(data).cells = m_Cells;
    return true;
  }

protected:
  std::unique_ptr<GvGridBase> NewGrid() const override { return std::make_unique<CountingGrid>(); }

private:
  std::vector<std::vector<double>> m_Cells;
};

// The times a file of that name was put in place in the folder (a legend
// file is written beside and renamed over it) while `work` ran.
int FilesPutInPlace(const fs::path& folder, const std::string& name, const std::function<void()>& work)
{
  // Non-blocking, so that the reading loop below ends once no event is left instead of waiting for
  // another.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // The watch must stand before the work starts, since earlier changes are not reported. It covers
  // a file renamed to its name and one written under it directly. A failure gives -1, which no
  // expected count equals.
  if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
    return -1;
  work();
  int count = 0;
  // Aligned for inotify_event because the bytes are read through a pointer to that type.
  alignas(inotify_event) char buffer[64 * 1024];
  // One read may bring several events of different lengths, so the inner loop walks through them.
  for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
    for (char* at = buffer; at < buffer + got;)
    {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // An event without a name has a length of 0 and no text to compare. Events under another
      // name, such as the file written beside, are passed over.
      if (event->len > 0 && name == event->name)
        ++count;
      // The length includes the padding after the name, so this lands on the next event.
      at += sizeof(inotify_event) + event->len;
    }
  ::close(watch);
  return count;
}
} // namespace

// The first legend of a map needs the ends of its data: the cells are read
// once for it, and its file is written once, with the legend of the data
// (not first with a default legend of eleven classes that the data's then
// replaces).
TEST_F(NewGridLayerTest, AMissingLegendIsMadeInOnePassOverTheCellsAndItsFileIsWrittenOnce)
{
  std::vector<std::vector<double>> cells(40, std::vector<double>(50));
  // Scatters cells without data over the grid, cell (0, 0) among them since 0 % 97 is 0. The
  // smallest value is then that of cell (0, 1), 1 / 10 = 0.1. The last cell gives (39 * 7 + 49 *
  // 13) % 97 = 37, so it keeps (39 * 50 + 49) / 10 = 199.9, the largest.
  for (std::size_t r = 0; r < cells.size(); ++r)
    for (std::size_t c = 0; c < cells[r].size(); ++c)
      cells[r][c] = (r * 7 + c * 13) % 97 == 0 ? -1.0 : static_cast<double>(r * 50 + c) / 10;
  GvGridLayer* layer = nullptr;
  const int written = FilesPutInPlace(m_Folder.Path(), "Counted.txt", [&] {
    layer = NewGridLayer("Counted.txt", "Map", std::make_unique<CountingReader>(cells), nullptr);
  });
  ASSERT_NE(layer, nullptr) << m_Messages.Last().text;
  // 2000 reads, cells without data included; separate passes for the smallest and the largest
  // value would make 4000.
  EXPECT_EQ(static_cast<const CountingGrid*>(layer->GetGrid())->reads, 40 * 50) << "each cell read once";
  EXPECT_EQ(written, 1);
  const GvMapLegend& legend = layer->GetLegend();
  ASSERT_EQ(legend.GetNClasses(), 7);
  EXPECT_DOUBLE_EQ(legend.GetLowerBounds().at(0), 0.1) << "cell (0, 0) holds no data";
  EXPECT_DOUBLE_EQ(legend.GetUpperBounds().at(6), 199.9);
  layer->Release();
  GvMapLegend read;
  ASSERT_TRUE(read.Read((m_Folder.Path() / "Counted.txt").string()));
  EXPECT_EQ(read.GetNClasses(), 7);
}

TEST_F(NewGridLayerTest, ASummedResultReadAgainShowsTheNewFilesInItsPlaceAndKeepsTheLegendItsFileHolds)
{
  using Rows = std::vector<std::vector<float>>;
  const fs::path results = m_Folder.Path() / "out";
  // Replaces the result file as a new model run would. The file goes into the "source" folder
  // below the results folder, while the reader is given just the results folder and the file name.
  const auto write = [&results](const Rows& rows) {
    quasko::DenseGrid<float> grid(2, 2, -1.0f);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        if (rows[r][c] != -1.0f)
          grid.Set({r, c}, rows[r][c]);
    fs::create_directories(results / "source");
    quasko::WriteGridFile((results / "source" / "r.bin").string(), grid);
  };
  write({{2, 9}, {-1, 16}});
  GvGridLayer* layer = NewGridLayer(
    "R - Total.txt", "R",
    std::make_unique<DataReaderFromQuaskoGridFolderList<float>>(std::vector<std::string>{results.string()}, "r.bin"),
    nullptr);
  ASSERT_NE(layer, nullptr) << m_Messages.Last().text;
  // A layer placed elsewhere than the study area stays where it is.
  GvGridBase& grid = *layer->GetGrid();
  // Unlike the study area's corner at 0, so a reading that put the grid back there would change
  // the rectangle compared below.
  grid.m_Xll = 100;
  grid.m_Yll = 200;
  grid.m_CellSize = 5;
  const WorldRect place = layer->GetWorldRect();
  int redraws = 0;
  layer->Redraw.connect([&redraws] { ++redraws; });
  // Asks the layer for its grid at each call, so it does not depend on the same grid object
  // staying in place. The cast to a reference throws if the grid is of another type.
  const auto cells = [layer] { return dynamic_cast<const GvGrid<float>&>(*layer->GetGrid()).m_Rows; };

  // Ten times the first values: the cells must follow, while the legend must still end at 16 and
  // not at 160.
  write({{20, 90}, {-1, 160}});
  EXPECT_TRUE(ReadSummedResultAgain(*layer));
  EXPECT_EQ(cells(), (Rows{{20, 90}, {-1, 160}}));
  EXPECT_TRUE(layer->GetWorldRect() == place);
  EXPECT_EQ(redraws, 1);
  ASSERT_EQ(layer->GetLegend().GetNClasses(), 7);
  EXPECT_DOUBLE_EQ(layer->GetLegend().GetUpperBounds().at(6), 16) << "a new map reads the same legend file";

  // Without its legend file, the new cells give the first legend, as they
  // would a new map.
  fs::remove(m_Folder.Path() / "R - Total.txt");
  // With the file gone, the bounds must come from these cells, 1 to 4.
  write({{1, 2}, {3, 4}});
  EXPECT_TRUE(ReadSummedResultAgain(*layer));
  ASSERT_EQ(layer->GetLegend().GetNClasses(), 7);
  EXPECT_DOUBLE_EQ(layer->GetLegend().GetLowerBounds().at(0), 1);
  EXPECT_DOUBLE_EQ(layer->GetLegend().GetUpperBounds().at(6), 4);
  EXPECT_TRUE(fs::exists(m_Folder.Path() / "R - Total.txt"));

  // Results that are gone leave no data, not the old cells.
  fs::remove_all(results);
  // The answer is false, yet the layer has changed: its cells are all without data.
  EXPECT_FALSE(ReadSummedResultAgain(*layer));
  EXPECT_EQ(cells(), (Rows{{-1, -1}, {-1, -1}}));
  EXPECT_TRUE(layer->GetWorldRect() == place);
  // One redraw for each of the three calls, the failed one included, so that the emptied map is
  // shown.
  EXPECT_EQ(redraws, 3);
  // Missing results are told by the answer alone, without a message.
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  layer->Release();

  // A map of an input is not read again: its grid may be gone by now.
  GvGridLayer* input = Layer("In.txt", {{5, 6}, {7, 8}});
  ASSERT_NE(input, nullptr);
  // The layer holds its own copy of the value, so the 5 read below shows that the changed grid was
  // not read again.
  m_Grid->Set({0, 0}, 50.0f);
  EXPECT_FALSE(ReadSummedResultAgain(*input));
  EXPECT_EQ(input->GetGrid()->GetValue(0, 0), 5);
  input->Release();
}

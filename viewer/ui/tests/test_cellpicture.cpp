// The map view's picture of grids of different cell sizes on the test
// display, read back by pixels: sizes whose common cell size would make a
// picture beyond any bound (500 m with 42 m or 93.33 m cells over 84 km), a
// picture that cannot be had, and a coarse grid's cell edges in a finer
// picture.

#include "mapwindowfixture.h"

#include "testsupport/sanitizers.h"

#include <wx/statusbr.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

using namespace PixelTesting;

namespace
{
// The demo's lower-left corner; every grid starts there.
constexpr double kXll = 48000;
constexpr double kYll = 56000;
// Each grid holds one class a block of 6 km, a class of its own in most
// blocks: the blocks are many pixels wide whatever the picture's cell size,
// so that their middles show which grid lies on top.
constexpr double kBlock = 6000;

struct GridShape
{
  double cellSize;
  int columns;
  int rows;
};

// The class of grid `index` (0 the top one) in the block of world point
// (x, y).
int BlockClass(std::size_t index, double x, double y)
{
  const int column = static_cast<int>(std::floor((x - kXll) / kBlock));
  const int row = static_cast<int>(std::floor((y - kYll) / kBlock));
  return (column + 2 * row + static_cast<int>(index)) % 4;
}

// The 500 m grid of the demo's "Land elevation": 60 × 84 km.
const GridShape kElevation{500, 120, 168};

// What the address space may grow by while a picture is made under a
// limit.
constexpr std::size_t kLimitedMemory = std::size_t(128) << 20;

// Limits the address space of the process to what it holds now and `more`
// bytes beyond, while it lasts: a picture larger than that cannot be had.
class AddressSpaceLimit
{
public:
  explicit AddressSpaceLimit(std::size_t more)
  {
    getrlimit(RLIMIT_AS, &m_Saved);
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit = m_Saved;
    limit.rlim_cur = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + more;
    m_Set = pages > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_Saved); }
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

  bool IsSet() const { return m_Set; }

private:
  rlimit m_Saved{};
  bool m_Set = false;
};

class CellPicture : public MapWindowTest
{
protected:
  void SetUp() override
  {
    MapWindowTest::SetUp();
    m_Parent->CreateStatusBar();
  }

  std::string StatusText() const { return m_Parent->GetStatusBar()->GetStatusText(0).utf8_string(); }

  // A grid layer of that shape at the corner, grid `index`'s class in each
  // block (by the centre of each cell).
  static GvGridLayer* BlockGrid(const GridShape& shape, std::size_t index)
  {
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(shape.rows),
                                          std::vector<double>(static_cast<std::size_t>(shape.columns)));
    for (int row = 0; row < shape.rows; ++row)
      for (int column = 0; column < shape.columns; ++column)
        rows[std::size_t(row)][std::size_t(column)] =
          BlockClass(index, kXll + (column + 0.5) * shape.cellSize, kYll + (shape.rows - row - 0.5) * shape.cellSize);
    return NewGridLayer(std::move(rows), shape.cellSize, kXll, kYll, "Grid " + std::to_string(index));
  }

  // A new window showing the 500 m grid as the user saw it at first, then
  // the other grids made and added below it, in order.
  void ShowGrids(const std::vector<GridShape>& grids, bool limitMemory = false)
  {
    m_Grids = grids;
    m_Window = NewWindow();
    ASSERT_NE(m_Window, nullptr);
    Add(BlockGrid(grids[0], 0));
    ASSERT_EQ(At(Picture(), kXll + 3000, kYll + 3000), Colour(kClassColours[0])) << "the 500 m grid alone";
    m_Parent->SetStatusText("");
    std::vector<GvGridLayer*> others;
    for (std::size_t i = 1; i < grids.size(); ++i)
      others.push_back(BlockGrid(grids[i], i));
    std::unique_ptr<AddressSpaceLimit> limit;
    if (limitMemory)
    {
      limit = std::make_unique<AddressSpaceLimit>(kLimitedMemory);
      ASSERT_TRUE(limit->IsSet());
    }
    for (GvGridLayer* layer : others)
      Add(layer);
    m_Picture = Picture();
  }

  // The grid on top at world point (x, y): its index; -1 where none lies.
  int TopGrid(double x, double y) const
  {
    for (std::size_t i = 0; i < m_Grids.size(); ++i)
      if (x < kXll + m_Grids[i].columns * m_Grids[i].cellSize && y < kYll + m_Grids[i].rows * m_Grids[i].cellSize)
        return static_cast<int>(i);
    return -1;
  }

  // The middle of every block shows the class of the grid on top there
  // (white where none lies), in the view and in the overview's picture of
  // the map; each grid shows.
  void ExpectEveryGridShown()
  {
    const WorldRect extent = m_Window->GetGridLayersExtent();
    const wxSize overviewSize(168, 168);
    wxBitmap bitmap = FilledBitmap(overviewSize.x, overviewSize.y, wxColour(1, 2, 3));
    {
      wxMemoryDC dc(bitmap);
      View().DrawCellImage(dc, wxRect(overviewSize));
    }
    const wxImage overview = bitmap.ConvertToImage();
    std::vector<int> blocksShown(m_Grids.size());
    int blocks = 0;
    int wrong = 0;
    int wrongInOverview = 0;
    std::string first;
    for (double x = kXll + kBlock / 2; x < extent.xMax; x += kBlock)
      for (double y = kYll + kBlock / 2; y < extent.yMax; y += kBlock)
      {
        const int top = TopGrid(x, y);
        if (top >= 0)
          ++blocksShown[std::size_t(top)];
        const wxColour expected =
          top < 0 ? *wxWHITE : Colour(kClassColours[std::size_t(BlockClass(std::size_t(top), x, y))]);
        const wxColour shown = At(m_Picture, x, y);
        const wxColour inOverview =
          PixelOf(overview, int((x - extent.xMin) / (extent.xMax - extent.xMin) * overviewSize.x),
                  int((extent.yMax - y) / (extent.yMax - extent.yMin) * overviewSize.y));
        ++blocks;
        wrongInOverview += inOverview != expected;
        if (shown != expected && wrong++ == 0)
          first = testing::PrintToString(shown) + " for " + testing::PrintToString(expected) + " at " +
                  std::to_string(x) + ", " + std::to_string(y);
      }
    EXPECT_EQ(wrong, 0) << "blocks of " << blocks << " in another colour, the first " << first;
    EXPECT_EQ(wrongInOverview, 0) << "blocks of " << blocks << " in another colour in the overview";
    for (std::size_t i = 0; i < m_Grids.size(); ++i)
      EXPECT_GT(blocksShown[i], 0) << "grid " << i << " shows somewhere";
  }

  // Zoomed in on the edge at x = 54 km between two blocks of the 500 m
  // grid's cells (classes 0 and 1), the view shows those two colours alone,
  // each on its own side: the cells are not smoothed into each other.
  void ExpectSharpCellEdges()
  {
    const double edge = kXll + kBlock;
    const double y = kYll + 6.5 * kBlock;
    View().ZoomToWorldRect(WorldRect{edge - 1000, y + 1000, edge + 1000, y - 1000});
    const wxImage close = Picture();
    const wxColour left = Colour(kClassColours[0]);
    const wxColour right = Colour(kClassColours[1]);
    int lefts = 0;
    int rights = 0;
    int others = 0;
    for (int py = 0; py < close.GetHeight(); ++py)
      for (int px = 0; px < close.GetWidth(); ++px)
      {
        const wxColour colour = PixelOf(close, px, py);
        lefts += colour == left;
        rights += colour == right;
        others += colour != left && colour != right;
      }
    EXPECT_EQ(others, 0) << "pixels of neither cell's colour, of " << close.GetWidth() * close.GetHeight();
    EXPECT_GT(lefts, 1000);
    EXPECT_GT(rights, 1000);
    // A cell's edge lies within a pixel of the picture (at most 93.33 m)
    // of where it is.
    EXPECT_EQ(At(close, edge - 150, y), left);
    EXPECT_EQ(At(close, edge + 150, y), right);
  }

  std::vector<GridShape> m_Grids;
  wxImage m_Picture;
};
} // namespace

TEST_F(CellPicture, GridsWithoutACommonCellSizeThatFitsShowAtTheFinestGridsSize)
{
  struct Case
  {
    const char* what;
    std::vector<GridShape> grids;
    std::string note;
  };
  const std::vector<Case> cases = {
    {"500 m joined by 42 m",
     {kElevation, {42, 2000, 2000}},
     "The map's cells are drawn at a cell size of 42 (2000 x 2000 pixels): at the grids' common cell size of 2 "
     "their picture would have 42000 x 42000 pixels, more than one picture can hold."},
    {"500 m joined by 93.33 m",
     {kElevation, {93.333333, 900, 900}},
     "The map's cells are drawn at a cell size of 93.3333 (900 x 900 pixels): the grids' cell sizes have no "
     "common size whose picture a map can hold."},
    // 30, 56 and 84 km wide: each shows beside the one above it.
    {"three unrelated sizes",
     {{500, 60, 168}, {93.333333, 600, 900}, {42, 2000, 2000}},
     "drawn at a cell size of 42 (2000 x 2000 pixels): the grids' cell sizes have no common size"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    ShowGrids(c.grids);
    ExpectEveryGridShown();
    EXPECT_NE(StatusText().find(c.note), std::string::npos) << StatusText();

    // Said once: drawing the same grids again says nothing more.
    m_Parent->SetStatusText("");
    View().Redraw();
    ExpectSharpCellEdges();
    EXPECT_EQ(StatusText(), "");
    m_Window->Destroy();
    wxTheApp->Yield(true);
  }
}

TEST_F(CellPicture, ACoarseGridKeepsSharpCellEdgesInAFinerPicture)
{
  // 500 m and 40 m share 20 m: a picture of 4200 pixels a side, where each
  // 500 m cell is 25 pixels wide.
  ShowGrids({kElevation, {40, 2100, 2100}});
  ExpectEveryGridShown();
  EXPECT_EQ(StatusText(), "") << "nothing to say at the common cell size";
  ExpectSharpCellEdges();

  // An edited 500 m cell, the one right of the edge, is drawn alone into
  // the picture: wholly, with sharp edges, its neighbours as they were.
  auto* elevation = dynamic_cast<GvGridLayer*>(m_Window->GetLayerCollection().GetLayers()[0]);
  ASSERT_NE(elevation, nullptr);
  const double edge = kXll + kBlock;
  const double y = kYll + 6.5 * kBlock;
  GvCellLocation cell;
  ASSERT_TRUE(elevation->WorldToCell(edge + 250, y, cell));
  View().m_RefreshedRects.clear();
  elevation->GetGrid()->SetValue(cell, 3);
  ASSERT_FALSE(View().m_RefreshedRects.empty()) << "the changed cell alone is repainted";
  const wxImage edited = Picture();
  int changed = 0;
  int others = 0;
  for (int py = 0; py < edited.GetHeight(); ++py)
    for (int px = 0; px < edited.GetWidth(); ++px)
    {
      const wxColour colour = PixelOf(edited, px, py);
      changed += colour == Colour(kClassColours[3]);
      others +=
        colour != Colour(kClassColours[0]) && colour != Colour(kClassColours[1]) && colour != Colour(kClassColours[3]);
    }
  EXPECT_EQ(others, 0);
  const double pixels = 500 / View().GetConversion().pixelToWorldX;
  EXPECT_NEAR(changed, pixels * pixels, 4 * pixels) << "the cell, 500 m a side";
  EXPECT_EQ(At(edited, edge - 150, y), Colour(kClassColours[0]));
  EXPECT_EQ(At(edited, edge + 150, y), Colour(kClassColours[3]));
  EXPECT_EQ(At(edited, edge + 350, y), Colour(kClassColours[3]));
  EXPECT_EQ(At(edited, edge + 650, y), Colour(kClassColours[1]));
}

TEST_F(CellPicture, APictureThatCannotBeHadIsMadeAtACoarserCellSize)
{
  TULMOR_SKIP_UNDER_ADDRESS_SANITIZER("it limits the address space");
  // 500 m and a strip of 10 m cells 66 km long: one picture of 10 m cells,
  // 6600 × 8400 pixels (222 MB), more than the address space has room for
  // (larger than any block a test leaves free, too); the cells show at
  // 20 m instead (55 MB).
  ShowGrids({kElevation, {10, 6600, 600}}, true);
  ExpectEveryGridShown();
  EXPECT_NE(StatusText().find("The map's cells are drawn at a cell size of 20 (3300 x 4200 pixels): there is not "
                              "enough memory for their picture of 6600 x 8400 pixels at the grids' common cell size "
                              "of 10."),
            std::string::npos)
    << StatusText();
  ExpectSharpCellEdges();
}

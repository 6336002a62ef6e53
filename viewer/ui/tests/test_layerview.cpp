// The map view on the test display: what it draws (read back by pixels),
// the mouse by tool mode, keys, the context menu, the info tip, the
// clipboard and printing.

#include "mapwindowfixture.h"
#include "screenpixels.h"

#include "testsupport/tempfolder.h"
#include "viewer/gvcommand.h"
#include "viewer/gvnetwork2commands.h"
#include "viewer/tests/networklayerfixture.h"
#include "viewer/ui/gvtitletip.h"

#include <wx/clipbrd.h>
#include <wx/utils.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

using namespace PixelTesting;

namespace
{
using LayerView = MapWindowTest;

const wxColour kWhite(255, 255, 255);
// At a cell size of 10 and the origin at 0 the map is 40 by 30 units, with row 0 at the top: the
// cell at (row, column) is centred at x = 5 + 10 * column, y = 25 - 10 * row. The values serve as
// indexes into kClassColours, so they have to stay within 0 to 3.
const std::vector<std::vector<double>> kCells = {{0, 0, 1, 1}, {2, 2, 2, 3}, {3, 0, 1, 2}};

// A command that counts its runs and whether the busy cursor was on.
class CountingCommand : public GvCommand
{
public:
  // The command keeps a reference to the caller's counter, which has to live as long as the
  // command may still run or be undone.
  explicit CountingCommand(int& value) : m_Value(value) {}
  void Do() override
  {
    ++m_Value;
    // Read while the command runs, because the busy cursor is expected to be off again once the
    // history returns.
    m_BusyWhileRunning = wxIsBusy();
  }
  void Undo() override { --m_Value; }
  void Read(const xercesc::DOMElement*) override {}
  void Write(xercesc::DOMElement*) const override {}
  std::string GetDescription() const override { return "count"; }

  int& m_Value;
  bool m_BusyWhileRunning = false;
};

// Black lines across a square of 100 world units, drawn at screen
// resolution with pens one and two pixels wide, none of them on a row or
// column of pixels.
class LinesLayer : public FakeLayer
{
public:
  LinesLayer() : FakeLayer(NetworkInfo(), kNetworkLayerDefaults) { SetProperty("visible", "true"); }

  void Draw(wxDC& dc) override
  {
    const Pixel2WorldConv& conv = *GetViewConversion();
    // Truncates to whole pixels, as a DC takes integer points.
    auto at = [&conv](double x, double y) { return wxPoint(int(conv.WorldToPixelX(x)), int(conv.WorldToPixelY(y))); };
    for (int i = 1; i < 10; ++i)
    {
      // Odd lines are two pixels wide and even ones one pixel, so both widths are mixed in a
      // single picture.
      dc.SetPen(wxPen(*wxBLACK, 1 + i % 2));
      // The two ends differ by four units, for example y = 10 to y = 6 for the first line, which
      // gives the slant.
      const wxPoint across[] = {at(0, i * 10), at(100, i * 10 - 4)};
      const wxPoint down[] = {at(i * 10, 100), at(i * 10 - 4, 0)};
      dc.DrawLines(2, across);
      dc.DrawLines(2, down);
    }
  }
  // The order is left, top, right, bottom with y growing upwards, hence 100 before 0.
  WorldRect GetWorldRect() const override { return {0, 100, 100, 0}; }
};
} // namespace

TEST_F(LayerView, TheCellPictureIsScaledOntoTheViewWithWhiteAround)
{
  // The map's lower left corner is at (1000, 2000), so the top row is centred at y = 2025 and the
  // bottom row at 2005. A shifted origin also shows errors that one at 0 would hide.
  Add(NewGridLayer(kCells, 10, 1000, 2000));
  const wxImage picture = Picture();
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
    {
      SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(column));
      EXPECT_EQ(At(picture, 1005 + column * 10, 2025 - row * 10),
                Colour(kClassColours[std::size_t(kCells[row][column])]));
    }
  // Past the map's right and bottom edges: white.
  const PixelRect map = WorldRectToPixelRect(m_Window->GetWorldRect(), View().GetConversion());
  const wxSize size = View().GetClientSize();
  // Depending on the window's shape the margin lies on the right or at the bottom, so each one is
  // sampled only if it has room for a pixel.
  if (map.right + 2 < size.x)
  {
    EXPECT_EQ(PixelOf(picture, map.right + 1, size.y / 2), kWhite);
  }
  if (map.bottom + 2 < size.y)
  {
    EXPECT_EQ(PixelOf(picture, size.x / 2, map.bottom + 1), kWhite);
  }

  // Zoomed in far, one cell fills the view; its neighbours lie outside.
  for (int i = 0; i < 60; ++i)
    View().Zoom(0, 0, 0);
  // The zooms were made at pixel (0, 0), which keeps the view on the class 0 cells at the top left
  // of the map.
  const wxImage close = Picture();
  EXPECT_EQ(CountOther(close, wxRect(close.GetSize()), Colour(kClassColours[0])), 0);
}

TEST_F(LayerView, ZoomedFarOutTheCellsStillShowTheirColours)
{
  // Blocks of 32 × 32 cells of the four classes; zoomed out until several
  // cells share a pixel, each block's middle keeps its colour.
  std::vector<std::vector<double>> rows(256, std::vector<double>(256));
  // The class follows from the sum of block row and block column: block (0, 1) gets 1 and block
  // (1, 3) gets 4 % 4 = 0. Adjacent blocks therefore differ in colour.
  for (int row = 0; row < 256; ++row)
    for (int column = 0; column < 256; ++column)
      rows[std::size_t(row)][std::size_t(column)] = (row / 32 + column / 32) % 4;
  Add(NewGridLayer(rows));
  for (int i = 0; i < 25; ++i)
    View().Zoom(1, 0, 0);
  // The cells are one world unit wide, so this scale counts cells per pixel. The ASSERT keeps the
  // test from passing at a scale where cells do not yet share a pixel.
  ASSERT_GE(View().GetConversion().pixelToWorldX, 4.0) << "at least four cells a pixel";
  const wxImage picture = Picture();
  // Samples the middle of each block: block row 2, block column 1 gives x = 48 and y = 256 - 80 =
  // 176, as world y runs against the rows.
  for (int blockRow = 0; blockRow < 8; ++blockRow)
    for (int blockColumn = 0; blockColumn < 8; ++blockColumn)
      EXPECT_EQ(At(picture, blockColumn * 32 + 16, 256 - (blockRow * 32 + 16)),
                Colour(kClassColours[std::size_t((blockRow + blockColumn) % 4)]))
        << blockRow << ", " << blockColumn;
}

// Moving about the map shows the cells coloured at the last change: the
// layer's colour cache, emptied after the first paint, stays unasked through
// zooms, pans, scrolls, the overview, the clipboard and printing; a change
// of the legend colours the cells anew.
TEST_F(LayerView, MovingAboutTheMapNeverRecoloursItsCellsALegendChangeDoes)
{
  GvGridLayer* layer = Add(NewGridLayer(kCells, 10));
  // The first paint colours the cells. Once the cache is emptied after it, an entry can only come
  // from colouring them again.
  Picture();
  GvGridColourCache& cache = layer->GetColourCache();
  cache.Clear();
  // Either sign will do: entries in the cache, or a classification still under way.
  const auto coloured = [&cache] { return cache.GetCount() > 0 || cache.IsClassifying(); };
  const wxSize size = View().GetClientSize();
  // The moves run in this order on one view and are not undone, so each begins where the one
  // before left the map. The name goes into the failure message.
  const std::vector<std::pair<std::string, std::function<void()>>> moves = {
    {"zoom in", [&] { View().Zoom(0, size.x / 2, size.y / 2); }},
    {"zoom out", [&] { View().Zoom(1, size.x / 2, size.y / 2); }},
    {"wheel", [&] { Mouse(wxEVT_MOUSEWHEEL, 20, 20, 120); }},
    {"Ctrl+Up", [&] { Key(WXK_UP, wxMOD_CONTROL); }},
    {"area zoom", [&] { View().ZoomToPixelRect(10, 10, size.x / 2, size.y / 2); }},
    {"pan",
     [&] {
       m_Window->SetToolMode(GvLayerWindow::TOOL_PAN);
       Mouse(wxEVT_LEFT_DOWN, 60, 60);
       Mouse(wxEVT_MOTION, 50, 70);
       Mouse(wxEVT_LEFT_UP, 50, 70);
       // Back to layer mode, so that the pan tool does not stay on for the moves that follow.
       m_Window->SetToolMode(GvLayerWindow::TOOL_LAYER);
     }},
    {"scroll bar",
     [&] {
       wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxHORIZONTAL);
       scroll.SetEventObject(&View());
       View().GetEventHandler()->ProcessEvent(scroll);
     }},
    {"arrow key", [&] { Key(WXK_DOWN); }},
    {"overview",
     [&] {
       View().SetWorldRect(WorldRect{5, 25, 25, 5});
     }},
    {"centre", [&] { View().CenterOn(20, 15); }},
    {"fit", [&] { View().Zoom(4, 0, 0); }},
    {"overview picture",
     [&] {
       wxBitmap bitmap(80, 60, 24);
       wxMemoryDC dc(bitmap);
       View().DrawCellImage(dc, wxRect(0, 0, 80, 60));
     }},
    {"clipboard", [&] { Key('C', wxMOD_CONTROL); }},
    {"print",
     [&] {
       wxBitmap page(size.x, size.y, 24);
       wxMemoryDC dc(page);
       View().DrawPage(dc, page.GetSize());
     }},
  };
  for (const auto& [name, move] : moves)
  {
    move();
    Picture();
    // Runs the events still waiting, so that colouring put off until later would be noticed as
    // well.
    wxTheApp->Yield(true);
    EXPECT_FALSE(coloured()) << name << " coloured the cells again";
  }

  const COLORREF recoloured = RGB(10, 20, 30);
  layer->GetLegend().SetItemColor(0, recoloured);
  // The colour is set first and announced afterwards, so that whatever the announcement sets off
  // finds the new one.
  layer->GetLegend().HasChanged();
  const wxImage picture = Picture();
  EXPECT_TRUE(coloured());
  EXPECT_EQ(At(picture, 5, 25), Colour(recoloured)) << "a cell of class 0";
  EXPECT_EQ(At(picture, 35, 15), Colour(kClassColours[3])) << "a cell of class 3";
}

TEST_F(LayerView, TheCellPictureCanBeDrawnAtAnySize)
{
  // What the overview map shows: the whole picture stretched onto a
  // rectangle.
  Add(NewGridLayer(kCells, 10));
  // Painting first gives the view its cell picture; the ASSERT ends the test if there is none to
  // stretch.
  Picture();
  ASSERT_TRUE(View().HasCellImage());
  wxBitmap bitmap = FilledBitmap(100, 60, wxColour(1, 2, 3));
  {
    wxMemoryDC dc(bitmap);
    // Four by three cells on 80 by 30 pixels make each cell 20 by 10, without keeping its shape.
    // The cell at row 2, column 3 then has its middle at (80, 35).
    View().DrawCellImage(dc, wxRect(10, 10, 80, 30));
  }
  const wxImage drawn = bitmap.ConvertToImage();
  EXPECT_EQ(PixelOf(drawn, 5, 5), wxColour(1, 2, 3));
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(PixelOf(drawn, 10 + column * 20 + 10, 10 + row * 10 + 5),
                Colour(kClassColours[std::size_t(kCells[std::size_t(row)][std::size_t(column)])]))
        << row << ", " << column;
}

TEST_F(LayerView, GridsOfDifferentCellSizesShareOnePicture)
{
  // 0.3 and 0.1 have no exact binary common divisor; the picture is still
  // one pixel per 0.1 cell, with the coarse grid's cells three pixels wide.
  Add(NewGridLayer({{1, 1}}, 0.3, 0, 0.3, "Coarse"));
  // The coarse grid covers x 0 to 0.6 and y 0.3 to 0.6. This one adjoins it with x 0.6 to 0.8 and
  // y 0.5 to 0.6, so the point (0.65, 0.35) lies within their common rectangle but in neither
  // grid.
  Add(NewGridLayer({{2, 3}}, 0.1, 0.6, 0.5, "Fine"));
  const wxImage picture = Picture();
  EXPECT_EQ(At(picture, 0.15, 0.45), Colour(kClassColours[1]));
  EXPECT_EQ(At(picture, 0.45, 0.45), Colour(kClassColours[1]));
  EXPECT_EQ(At(picture, 0.65, 0.55), Colour(kClassColours[2]));
  EXPECT_EQ(At(picture, 0.75, 0.55), Colour(kClassColours[3]));
  EXPECT_EQ(At(picture, 0.65, 0.35), kWhite) << "between the grids";
}

TEST_F(LayerView, LayersAtScreenResolutionDrawOverTheCellPicture)
{
  Add(NewGridLayer(kCells, 10));
  Add(new ScreenLayer({10, 20, 20, 10}, wxColour(10, 20, 30)));
  const wxImage picture = Picture();
  EXPECT_EQ(At(picture, 15, 15), wxColour(10, 20, 30));
  EXPECT_EQ(At(picture, 5, 25), Colour(kClassColours[0]));

  // Index 1 is the screen layer, which was added second. Hiding it uncovers the cell centred at
  // (15, 15), which is of class 2.
  m_Window->GetLayerCollection().GetLayers()[1]->SetProperty("visible", "false");
  EXPECT_EQ(At(Picture(), 15, 15), Colour(kClassColours[2])) << "an invisible layer draws nothing";
}

TEST_F(LayerView, AnEditedCellIsDrawnAloneIntoTheCellPicture)
{
  GvGridLayer* layer = Add(NewGridLayer(kCells, 10));
  Picture();
  // A change that nobody is told of stays unseen; the one signalled is
  // drawn, without the whole picture being drawn anew.
  GvGridBase& grid = *layer->GetGrid();
  // With the signals off the view does not hear that cell (2, 3) goes from 2 to 0. Its old colour
  // in the next picture proves that the signalled edit of cell (0, 0) drew one cell and not the
  // whole grid.
  grid.SetSignalsEnabled(false);
  grid.SetValue({2, 3}, 0);
  grid.SetSignalsEnabled(true);
  grid.SetValue({0, 0}, 3);
  const wxImage picture = Picture();
  EXPECT_EQ(At(picture, 5, 25), Colour(kClassColours[3]));
  EXPECT_EQ(At(picture, 35, 5), Colour(kClassColours[2])) << "only the pending cell was drawn";

  View().Redraw();
  EXPECT_EQ(At(Picture(), 35, 5), Colour(kClassColours[0])) << "a redraw draws everything";
}

TEST_F(LayerView, EachChangedCellIsRepaintedOnceUntilTheNextPaint)
{
  // As an undo of a long pen stroke changes its cells one at a time.
  GvGridLayer* layer = Add(NewGridLayer(kCells, 10));
  Picture();
  // Drops the rectangles noted so far, so that the count below covers the three edits alone.
  View().m_RefreshedRects.clear();
  GvGridBase& grid = *layer->GetGrid();
  grid.SetValue({0, 0}, 3);
  grid.SetValue({0, 1}, 3);
  grid.SetValue({0, 2}, 3);
  // No paint happens between the edits. If each edit asked again for the cells already waiting,
  // there would be 1 + 2 + 3 = 6 rectangles.
  ASSERT_EQ(View().m_RefreshedRects.size(), 3u);
  EXPECT_LT(View().m_RefreshedRects[0].x, View().m_RefreshedRects[1].x);
  EXPECT_LT(View().m_RefreshedRects[1].x, View().m_RefreshedRects[2].x);
  const wxImage picture = Picture();
  for (int column = 0; column < 3; ++column)
    EXPECT_EQ(At(picture, 5 + column * 10, 25), Colour(kClassColours[3])) << column;

  // The list starts afresh after the paint.
  View().m_RefreshedRects.clear();
  grid.SetValue({1, 0}, 3);
  // The three earlier cells have been painted and no longer wait, so the new edit adds just its
  // own rectangle.
  EXPECT_EQ(View().m_RefreshedRects.size(), 1u);
}

TEST_F(LayerView, AMessageTextReplacesTheMap)
{
  Add(NewGridLayer(kCells, 10));
  View().SetMessageText("No data");
  EXPECT_EQ(View().GetMessageText(), "No data");
  const wxImage picture = Picture();
  const wxSize size = View().GetClientSize();
  EXPECT_EQ(PixelOf(picture, 2, 2), kWhite);
  // Searches 80 by 20 pixels round the centre. A count above 10 is enough, as the exact shapes
  // depend on the font.
  EXPECT_GT(CountOther(picture, wxRect(size.x / 2 - 40, size.y / 2 - 10, 80, 20), kWhite), 10) << "the text";
  // The area above the text has to be white throughout; a map still drawn beneath would colour
  // some of it.
  EXPECT_EQ(CountOther(picture, wxRect(0, 0, size.x, size.y / 2 - 15), kWhite), 0) << "no map";
}

TEST_F(LayerView, ToolModesDecideWhatTheLeftButtonDoes)
{
  Add(NewGridLayer(kCells, 10));
  auto* screen = Add(new ScreenLayer({0, 30, 40, 0}, *wxBLACK));
  // The later scales are compared with this one. The factors multiply: 0.9 for zooming in, times
  // 1.1 for zooming out gives 0.99 and not 1, and the wheel's 0.9 then makes 0.891.
  const double scale = View().GetConversion().pixelToWorldX;

  m_Window->SetToolMode(1);
  Mouse(wxEVT_LEFT_DOWN, 20, 20);
  EXPECT_NEAR(View().GetConversion().pixelToWorldX, scale * 0.9, scale * 1e-6) << "zoom in";
  m_Window->SetToolMode(2);
  Mouse(wxEVT_LEFT_DOWN, 20, 20);
  EXPECT_NEAR(View().GetConversion().pixelToWorldX, scale * 0.99, scale * 1e-6) << "zoom out";
  Mouse(wxEVT_MOUSEWHEEL, 20, 20, 120);
  EXPECT_NEAR(View().GetConversion().pixelToWorldX, scale * 0.891, scale * 1e-6) << "wheel up zooms in";

  // Pan: the view follows the drag, at the same scale.
  View().Zoom(0, 0, 0);
  View().Zoom(0, 0, 0);
  // The zooms before this leave part of the map outside the view, so there is somewhere to pan to.
  const WorldRect before = View().GetVisibleWorldRect();
  m_Window->SetToolMode(3);
  Mouse(wxEVT_LEFT_DOWN, 60, 60);
  Mouse(wxEVT_MOTION, 50, 70);
  Mouse(wxEVT_LEFT_UP, 50, 70);
  const double step = View().GetConversion().pixelToWorldX;
  // Dragging 10 pixels to the left moves the view 10 pixels to the right, but not past the map's
  // right edge at 40: the left side can be at most 40 less the visible width.
  EXPECT_NEAR(View().GetVisibleWorldRect().xMin, std::min(before.xMin + 10 * step, 40 - (before.xMax - before.xMin)),
              1e-6);

  // Area zoom: the band's rectangle fills the view.
  View().Zoom(4, 0, 0);
  m_Window->SetToolMode(4);
  const Pixel2WorldConv& conv = View().GetConversion();
  // All four corners are computed before the drag, because the zoom changes the conversion.
  // Cutting them to whole pixels is why half a unit of difference is allowed below.
  const int left = static_cast<int>(conv.WorldToPixelX(10));
  const int top = static_cast<int>(conv.WorldToPixelY(20));
  const int right = static_cast<int>(conv.WorldToPixelX(20));
  const int bottom = static_cast<int>(conv.WorldToPixelY(10));
  screen->m_Calls.clear();
  Mouse(wxEVT_LEFT_DOWN, left, top);
  Mouse(wxEVT_MOTION, right, bottom);
  Mouse(wxEVT_LEFT_UP, right, bottom);
  EXPECT_NEAR(View().GetVisibleWorldRect().xMin, 10, 0.5);
  EXPECT_NEAR(View().GetVisibleWorldRect().yMax, 20, 0.5);
  EXPECT_EQ(screen->m_Calls, std::vector<std::string>{"up " + std::to_string(right) + "," + std::to_string(bottom)})
    << "the selected layer gets the band's end";

  // Mode 5: the selected layer gets the mouse.
  m_Window->SetToolMode(5);
  // Forgets the call from the area zoom, so that the list holds this press, move and release
  // alone.
  screen->m_Calls.clear();
  Mouse(wxEVT_LEFT_DOWN, 30, 40);
  Mouse(wxEVT_MOTION, 31, 41);
  Mouse(wxEVT_LEFT_UP, 31, 41);
  EXPECT_EQ(screen->m_Calls, (std::vector<std::string>{"down 30,40", "move 31,41", "up 31,41"}));
}

TEST_F(LayerView, TheInfoToolShowsOneLinePerLayerUnlessTheHostAnswers)
{
  Add(NewGridLayer(kCells, 10, 0, 0, "Grid"));
  auto* screen = Add(new ScreenLayer({0, 30, 40, 0}, *wxBLACK));
  screen->SetProperty("mapname", "Rivers");
  screen->SetProperty("showtooltiptext", "true");
  // With the grid layer's tip switched off, one line remains. Further down it is switched on again
  // and its line comes first, in the order of the layers.
  m_Window->GetLayerCollection().GetLayers()[0]->SetProperty("showtooltiptext", "false");
  m_Window->SetToolMode(0);
  const Pixel2WorldConv& conv = View().GetConversion();
  // The world point (5, 5) lies in both layers, so each of them could answer.
  Mouse(wxEVT_LEFT_DOWN, static_cast<int>(conv.WorldToPixelX(5)), static_cast<int>(conv.WorldToPixelY(5)));
  ASSERT_NE(View().GetTitleTip(), nullptr);
  EXPECT_TRUE(View().GetTitleTip()->IsShown());
  EXPECT_EQ(View().GetTitleTip()->GetText(), "Rivers : tip");

  m_Window->GetLayerCollection().GetLayers()[0]->SetProperty("showtooltiptext", "true");
  View().ShowInfoTip(static_cast<int>(conv.WorldToPixelX(5)), static_cast<int>(conv.WorldToPixelY(5)));
  EXPECT_EQ(View().GetTitleTip()->GetText().find("Grid : "), 0u);
  EXPECT_NE(View().GetTitleTip()->GetText().find("\nRivers : tip"), std::string::npos);

  // Hidden by hand first: if the tip is still hidden at the end, the view has not opened it again.
  View().GetTitleTip()->Hide();
  double askedX = -1;
  m_Window->SignalInfoRequest.connect([&](double x, double) {
    askedX = x;
    // Returning true says that the host has answered, and the view then shows no tip of its own.
    return true;
  });
  View().ShowInfoTip(static_cast<int>(conv.WorldToPixelX(5)), static_cast<int>(conv.WorldToPixelY(5)));
  // The position passed through a whole pixel on its way, so it may be off by up to one pixel's
  // width.
  EXPECT_NEAR(askedX, 5, conv.pixelToWorldX);
  EXPECT_FALSE(View().GetTitleTip()->IsShown()) << "the host showed its own";
}

TEST_F(LayerView, TheCursorIsTheToolsOrTheSelectedLayersMadeOnce)
{
  GvGridLayer* layer = Add(NewGridLayer(kCells, 10));
  m_Window->SelectLayer(layer);
  const Pixel2WorldConv& conv = View().GetConversion();
  const wxPoint inside(static_cast<int>(conv.WorldToPixelX(15)), static_cast<int>(conv.WorldToPixelY(15)));
  // Sends the event with which wxWidgets asks a window for its cursor; the handler leaves its
  // answer in the event.
  const auto cursorAt = [&](wxPoint point) {
    wxSetCursorEvent event(point.x, point.y);
    event.SetEventObject(&View());
    View().GetEventHandler()->ProcessEvent(event);
    return event.GetCursor();
  };

  // The toolkit asks at every move of the mouse: the same cursor each time.
  for (int mode : {3, 5})
  {
    SCOPED_TRACE(mode);
    m_Window->SetToolMode(mode);
    layer->SetEditTool(GvGridLayer::TOOL_PEN);
    const wxCursor first = cursorAt(inside);
    ASSERT_TRUE(first.IsOk());
    // IsSameAs compares the shared data behind the two objects and not their looks, so a cursor
    // built anew at each request would fail here.
    EXPECT_TRUE(first.IsSameAs(cursorAt(inside)));
  }
  const wxCursor pen = cursorAt(inside);
  layer->SetEditTool(GvGridLayer::TOOL_FLOOD_FILL);
  EXPECT_FALSE(cursorAt(inside).IsSameAs(pen)) << "each tool its own";
  layer->SetEditTool(GvGridLayer::TOOL_PEN);
  // Returning to the pen gives back the earlier cursor, so changing tools does not discard those
  // already made.
  EXPECT_TRUE(cursorAt(inside).IsSameAs(pen));
}

TEST_F(LayerView, TheContextMenuHasTheLayersItemsThenInfoAndCopy)
{
  auto* screen = Add(new ScreenLayer({0, 30, 40, 0}, *wxBLACK));
  for (int mode : {1, 2, 4})
  {
    m_Window->SetToolMode(mode);
    // Both events are sent by hand, as a made-up right click does not make the toolkit ask for a
    // context menu.
    Mouse(wxEVT_RIGHT_DOWN, 10, 10);
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, View().GetId(), View().ClientToScreen(wxPoint(10, 10)));
    View().GetEventHandler()->ProcessEvent(menu);
  }
  EXPECT_TRUE(View().m_Menus.empty()) << "no menu in the zoom modes";
  EXPECT_TRUE(screen->m_Calls.empty()) << "and nothing for the layer";

  // Panning takes the left button only: a right click offers the menu of
  // the layer mode, and the layer hears of the menu but not of the click
  // (a network layer would add a node).
  m_Window->SetToolMode(GvLayerWindow::TOOL_PAN);
  // Built here and not through the fixture's Mouse, because the test has to read from the event
  // afterwards whether it was skipped.
  wxMouseEvent right(wxEVT_RIGHT_DOWN);
  right.SetPosition(wxPoint(10, 10));
  right.SetEventObject(&View());
  View().GetEventHandler()->ProcessEvent(right);
  EXPECT_TRUE(right.GetSkipped()) << "the toolkit goes on to ask for the context menu";
  wxContextMenuEvent panMenu(wxEVT_CONTEXT_MENU, View().GetId(), View().ClientToScreen(wxPoint(10, 10)));
  View().GetEventHandler()->ProcessEvent(panMenu);
  ASSERT_EQ(View().m_Menus.size(), 1u);
  EXPECT_EQ(screen->m_Calls, std::vector<std::string>{"menu"});
  // Kept for comparison with the menu of the layer mode, before the recorded menus are cleared.
  const std::vector<std::string> panItems = View().m_Menus[0];
  View().m_Menus.clear();
  screen->m_Calls.clear();

  m_Window->SetToolMode(5);
  wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, View().GetId(), View().ClientToScreen(wxPoint(10, 10)));
  View().GetEventHandler()->ProcessEvent(menu);
  ASSERT_EQ(View().m_Menus.size(), 1u);
  const GvResourceManager& resources = GvResourceManagerSingleton::Instance();
  EXPECT_EQ(View().m_Menus[0], (std::vector<std::string>{resources.GetString(584), resources.GetString(583)}))
    << "no separator when the layer has no items";
  EXPECT_EQ(View().m_Menus[0], panItems) << "the same menu as in pan mode";
  EXPECT_EQ(screen->m_Calls, std::vector<std::string>{"menu"});
  // The item list is shared and has to be empty again after a menu, or the next one would begin
  // with old items.
  EXPECT_TRUE(ContextMenuItems().empty());

  // A layer's items come first, then a separator.
  ContextMenuItems().push_back({"Delete", 58023});
  View().AppendStandardMenuItems(4, 5);
  const std::unique_ptr<wxMenu> built = GvLayerView::BuildContextMenu();
  // One item of the layer, the separator and the two standard items make four; the separator
  // follows the layer's item at position 1.
  ASSERT_EQ(built->GetMenuItemCount(), 4u);
  EXPECT_TRUE(built->FindItemByPosition(1)->IsSeparator());
  EXPECT_EQ(LastContextMenuPoint().x, 4);
  // The shared list outlives this test, so the item added here is removed again.
  ContextMenuItems().clear();
}

TEST_F(LayerView, KeysUndoRedoScrollAndReachTheLayer)
{
  Add(NewGridLayer(kCells, 10));
  auto* screen = Add(new ScreenLayer({0, 30, 40, 0}, *wxBLACK));
  GvCommandHistory& history = m_Window->GetLayerCollection().GetCommandHistory();
  Key('Z', wxMOD_CONTROL); // nothing to undo
  int value = 0;
  auto command = std::make_unique<CountingCommand>(value);
  // The history takes over ownership with Add; this pointer still allows looking at the command
  // while the history keeps it.
  CountingCommand* counting = command.get();
  history.Add(std::move(command));
  // Add has already run the command at this point, so the flag is set and the counter stands at 1.
  EXPECT_TRUE(counting->m_BusyWhileRunning) << "the view shows the wait cursor while a command runs";
  EXPECT_FALSE(wxIsBusy());
  Key('Z', wxMOD_CONTROL);
  EXPECT_EQ(value, 0);
  Key('Y', wxMOD_CONTROL);
  EXPECT_EQ(value, 1);

  // Arrows and the scroll bars scroll a line when there is somewhere to go.
  for (int i = 0; i < 5; ++i)
    View().Zoom(0, 0, 0);
  // A range larger than the thumb means that part of the map lies outside the view, without which
  // the scrolling below would have no effect.
  EXPECT_GT(View().GetScrollRange(wxHORIZONTAL), View().GetScrollThumb(wxHORIZONTAL)) << "the bar is shown";
  const double left = View().GetVisibleWorldRect().xMin;
  wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxHORIZONTAL);
  scroll.SetEventObject(&View());
  View().GetEventHandler()->ProcessEvent(scroll);
  EXPECT_GT(View().GetVisibleWorldRect().xMin, left);
  EXPECT_EQ(View().GetScrollPos(wxHORIZONTAL), View().GetGeometry().GetHorizontalBar().position);
  const WorldRect before = View().GetVisibleWorldRect();
  Key(WXK_RIGHT);
  EXPECT_GT(View().GetVisibleWorldRect().xMin, before.xMin);
  Key(WXK_DOWN);
  // Scrolling down lowers yMax, because world y grows upwards.
  EXPECT_LT(View().GetVisibleWorldRect().yMax, before.yMax);
  const double scale = View().GetConversion().pixelToWorldX;
  Key(WXK_UP, wxMOD_CONTROL);
  EXPECT_LT(View().GetConversion().pixelToWorldX, scale) << "Ctrl+Up zooms in";

  screen->m_Calls.clear();
  Key(WXK_DELETE);
  Key(WXK_LEFT, wxMOD_SHIFT);
  // The layer gets Windows virtual key codes, 46 for Delete and 37 for the left arrow, and not the
  // WXK values. With Shift held the arrow goes to the layer.
  EXPECT_EQ(screen->m_Calls, (std::vector<std::string>{"key 46", "key 37"}));
}

TEST_F(LayerView, AnUndoneOrRedoneNetworkEditShowsOnTheScreenAtOnce)
{
  m_Window->AddLayerType(std::make_unique<GvNetworkLayer::GvNetworkLayerInfo>());
  NetworkSpec spec;
  // Two links with separate ends have four nodes. The added one makes five, and undoing it has to
  // return to four.
  spec.links = {{{{0, 0}, {100, 0}}, {}}, {{{0, 100}, {100, 100}}, {}}};
  auto network = AttachedNetworkLayer(spec, {{"visible", "true"}});
  ASSERT_TRUE(m_Window->AddLayer(network.get()));
  // Held in a named variable so that the returned object lives until the end of the test.
  const auto turn = ScreenTesting::ShowAside(*m_Parent);
  GvCommandHistory& history = m_Window->GetLayerCollection().GetCommandHistory();
  // The links run along y = 0 and y = 100, so the node at (50, 50) stands clear of them and the
  // pixel looked at can be no part of a link.
  history.Add(std::make_unique<GvNetwork2AddNodeCommand>(network->GetNetwork(), 50, 50));
  const int x = static_cast<int>(View().GetConversion().WorldToPixelX(50));
  const int y = static_cast<int>(View().GetConversion().WorldToPixelY(50));
  const auto nodeShown = [x, y](const wxImage& image) { return PixelOf(image, x, y) == wxColour(255, 255, 0); };
  ASSERT_TRUE(nodeShown(ScreenTesting::ClientPixelsWhen(View(), nodeShown))) << "the added node";

  View().SetFocus();
  Key('Z', wxMOD_CONTROL);
  EXPECT_EQ(network->GetNetwork()->GetNodes().size(), 4u);
  // Waits for the opposite condition and then tests the picture once more, because the wait may
  // also end without the node having gone.
  EXPECT_FALSE(nodeShown(ScreenTesting::PaintedPixelsWhen(View(), [&](const wxImage& i) { return !nodeShown(i); })))
    << "the undone node is gone from the screen";
  Key('Y', wxMOD_CONTROL);
  EXPECT_EQ(network->GetNetwork()->GetNodes().size(), 5u);
  EXPECT_TRUE(nodeShown(ScreenTesting::PaintedPixelsWhen(View(), nodeShown))) << "and back when redone";

  // The Edit menu's commands do the same.
  wxCommandEvent undo(wxEVT_MENU, 57643);
  // The command goes to the view itself, which has to handle it just as it handles Ctrl+Z.
  View().GetEventHandler()->ProcessEvent(undo);
  EXPECT_FALSE(nodeShown(ScreenTesting::PaintedPixelsWhen(View(), [&](const wxImage& i) { return !nodeShown(i); })));
}

TEST_F(LayerView, TheViewLeavesTheHistoryWhenItCloses)
{
  GvCommandHistory& history = m_Window->GetLayerCollection().GetCommandHistory();
  // Destroy deletes a child window at once, so a slot that the history still held for the view
  // would be called on a dead object by the Add below.
  View().Destroy();
  int value = 0;
  history.Add(std::make_unique<CountingCommand>(value));
  EXPECT_EQ(value, 1);
}

TEST_F(LayerView, PointerSignalsArePassedOnByTheWindow)
{
  Add(NewGridLayer(kCells, 10));
  std::vector<std::string> seen;
  // The real pointer may still enter or leave the view after the test body,
  // while the window closes: the slots go with the body.
  const sigc::connection connections[] = {
    m_Window->SignalViewEntered.connect([&] { seen.push_back("view entered"); }),
    m_Window->SignalMapEntered.connect([&] { seen.push_back("map entered"); }),
    m_Window->SignalMapLeft.connect([&] { seen.push_back("map left"); }),
    m_Window->SignalViewLeft.connect([&] { seen.push_back("view left"); }),
  };
  const PixelRect map = WorldRectToPixelRect(m_Window->GetWorldRect(), View().GetConversion());
  Mouse(wxEVT_MOTION, map.left + 2, map.top + 2);
  // A second move within the map must not report the entry again; the list below holds each signal
  // once.
  Mouse(wxEVT_MOTION, map.left + 3, map.top + 3);
  // Leaving the window ends both stays, the map's before the view's, although the pointer was last
  // seen inside the map.
  Mouse(wxEVT_LEAVE_WINDOW, 0, 0);
  // A sigc::connection is a handle to the slot, so disconnecting a copy ends the real connection.
  for (sigc::connection connection : connections)
    connection.disconnect();
  EXPECT_EQ(seen, (std::vector<std::string>{"view entered", "map entered", "map left", "view left"}));
}

TEST_F(LayerView, CopyPutsTheVisibleMapOnTheClipboard)
{
  Add(NewGridLayer(kCells, 10));
  Picture();
  Key('C', wxMOD_CONTROL);
  ASSERT_TRUE(wxTheClipboard->Open());
  wxBitmapDataObject data;
  const bool got = wxTheClipboard->GetData(data);
  // Closed before the result is asserted, since a failing ASSERT returns at once and would leave
  // the clipboard open.
  wxTheClipboard->Close();
  ASSERT_TRUE(got);
  const PixelRect map = WorldRectToPixelRect(View().GetVisibleMapRect(), View().GetConversion());
  const wxImage copied = data.GetBitmap().ConvertToImage();
  EXPECT_EQ(copied.GetWidth(), map.Width());
  EXPECT_EQ(copied.GetHeight(), map.Height());
  // Sampled just inside the corners: the top left cell is of class 0 and the bottom right one of
  // class 2.
  EXPECT_EQ(PixelOf(copied, 1, 1), Colour(kClassColours[0]));
  EXPECT_EQ(PixelOf(copied, copied.GetWidth() - 2, copied.GetHeight() - 2), Colour(kClassColours[2]));
}

TEST_F(LayerView, PrintingPutsTheViewOnOnePage)
{
  Add(NewGridLayer(kCells, 10));
  // A page twice the client's size: the map, scaled, lies in its middle.
  const wxSize client = View().GetClientSize();
  wxBitmap page = FilledBitmap(client.x * 2, client.y * 2, wxColour(1, 2, 3));
  {
    wxMemoryDC dc(page);
    View().DrawPage(dc, page.GetSize());
  }
  const wxImage printed = page.ConvertToImage();
  EXPECT_EQ(PixelOf(printed, 2, 2), wxColour(1, 2, 3)) << "the margin";
  const Pixel2WorldConv& conv = View().GetConversion();
  // The page is twice the client's size and the map fills nine tenths of it, so a client pixel
  // becomes 1.8 page pixels.
  const double scale = 0.9 * 2;
  // Half of what the map leaves free is the margin. For a client 400 pixels wide the page has 800
  // and the map 720, so the margin is 40 and client pixel p lands at 40 + 1.8 * p.
  const int x = static_cast<int>((page.GetWidth() - client.x * scale) / 2 + conv.WorldToPixelX(5) * scale);
  const int y = static_cast<int>((page.GetHeight() - client.y * scale) / 2 + conv.WorldToPixelY(25) * scale);
  EXPECT_EQ(PixelOf(printed, x, y), Colour(kClassColours[0]));

  TempFolder folder;
  ASSERT_TRUE(View().PrintToPdf(folder / "map.pdf"));
  std::ifstream in(folder / "map.pdf", std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), {});
  // A search backwards from position 0 can match at the very start only, so this tests how the
  // document begins.
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_NE(pdf.find("/Image"), std::string::npos) << "the map went in as a picture";
  // The folder "missing" does not exist, and the failure has to come back as false.
  EXPECT_FALSE(View().PrintToPdf(folder / "missing/map.pdf"));
}

TEST_F(LayerView, APrintedLineIsNoThinnerThanAPixelOfTheScreenAndGrowsWithTheMap)
{
  // A window larger than the page, whose map shrinks to fit, and a smaller
  // one, whose map grows; the page an A4 sheet at 72 pixels an inch, where
  // a pixel of the screen is one of the page.
  auto* lines = Add(new LinesLayer);
  const wxSize pageSize(595, 842);
  for (const wxSize frame : {wxSize(1600, 1000), wxSize(420, 360)})
  {
    SCOPED_TRACE(std::to_string(frame.x) + " x " + std::to_string(frame.y));
    // The new size reaches the view through events, so the wait below ends when the size differs
    // from this one.
    const wxSize before = View().GetClientSize();
    m_Parent->SetSize(frame);
    ASSERT_TRUE(TulmorTesting::PumpEventsUntil([this, before] { return View().GetClientSize() != before; }));
    View().Zoom(4, 0, 0);
    const wxSize client = View().GetClientSize();
    // Draws either the page or the window into a white bitmap, so that both can be measured in the
    // same way.
    auto picture = [this](const wxSize& size, bool onPage) {
      wxBitmap bitmap = FilledBitmap(size.x, size.y, kWhite);
      {
        wxMemoryDC dc(bitmap);
        if (onPage)
          View().DrawPage(dc, size, 1);
        else
          View().OnDraw(dc);
      }
      return bitmap.ConvertToImage();
    };
    const wxImage window = picture(client, false);
    const wxImage page = picture(pageSize, true);
    // The same two pictures without the lines show what else is drawn, so that just the lines are
    // counted as ink. The layer is made visible again for the next size.
    lines->SetProperty("visible", "false");
    const wxImage blankWindow = picture(client, false);
    const wxImage blankPage = picture(pageSize, true);
    lines->SetProperty("visible", "true");

    // The smaller ratio decides, so that the whole view fits. A client of 1000 by 700 gives 0.9 *
    // min(0.595, 1.203), about 0.54, and so a map that shrinks.
    const double scale = 0.9 * std::min(double(pageSize.x) / client.x, double(pageSize.y) / client.y);
    const PrintedInk ink = MeasurePrintedInk(window, blankWindow, page, blankPage, (pageSize.x - client.x * scale) / 2,
                                             (pageSize.y - client.y * scale) / 2, scale);
    // Enough ink in the window is needed for the comparison to mean anything; with none, an empty
    // page would match as well.
    ASSERT_GT(ink.window, 1000) << "the window shows the lines";
    const double widening = std::max(scale, 1.0);
    // Ink is length times width. Dividing by the scale takes out the length and leaves the factor
    // of the width: 1 where the map shrinks to 0.54, as a line keeps at least one pixel, but 1.5
    // where it grows 1.5 times. A fifth either way allows for rounding to pixels.
    EXPECT_NEAR(ink.page / (ink.window * scale), widening, 0.2 * widening)
      << "each line as long as the map shrinks or grows it (" << scale
      << " times), and at least as wide as a pixel of the screen";
    // The amount alone could be right with the lines in the wrong place, so 95 percent of the
    // page's ink must also lie where the window's lines fall.
    EXPECT_GT(ink.pageInPlace, 0.95 * ink.page) << "where the window shows the lines";
  }
}

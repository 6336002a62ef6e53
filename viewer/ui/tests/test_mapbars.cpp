// The bars of a map window: the legend bar's lists and tabs, the overview
// map's frame and clicks, the layer list's selection and drag-and-drop
// reordering, the layer manager, and the info tip's place.

#include "mapwindowfixture.h"
#include "screenpixels.h"

#include "viewer/ui/gvlegendbar.h"
#include "viewer/ui/gvlegendlistbox.h"
#include "viewer/ui/gvmaplistbar.h"
#include "viewer/ui/gvoverviewbar.h"
#include "viewer/ui/gvoverviewctrl.h"
#include "viewer/ui/gvtitletip.h"
#include "viewer/ui/layermanagerdlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/settings.h>

using namespace PixelTesting;

namespace
{
using MapBars = MapWindowTest;

// A square drawn at screen resolution with legends of the given names, two
// classes each.
class LegendsLayer : public ScreenLayer
{
public:
  // Without names the layer has no legends, which the layer list tests use. The name goes into
  // "mapname", which those tests read back.
  LegendsLayer(const std::string& name, const WorldRect& square, const std::vector<std::string>& legendNames,
               const wxColour& colour = *wxBLUE)
      : ScreenLayer(square, colour)
  {
    SetProperty("mapname", name);
    for (const std::string& legendName : legendNames)
    {
      m_Owned.push_back(std::make_unique<GvMapLegend>());
      m_Owned.back()->SetName(legendName);
      m_Owned.back()->CreateLegend({legendName + " a", legendName + " b"}, {RGB(1, 1, 1), RGB(2, 2, 2)});
      // The base class list gets plain pointers while m_Owned keeps ownership. The legends live on
      // the heap, so the pointers stay valid when m_Owned grows.
      m_Legends.push_back(m_Owned.back().get());
    }
  }
  // Announced in this destructor's body, while the members still exist: the legends in m_Owned are
  // destroyed after it.
  ~LegendsLayer() override { AnnounceDeletion(); }

private:
  std::vector<std::unique_ptr<GvMapLegend>> m_Owned;
};

std::vector<std::string> TabLabels(wxNotebook& tabs)
{
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < tabs.GetPageCount(); ++i)
    labels.push_back(tabs.GetPageText(i).utf8_string());
  return labels;
}

// Calls the handler directly, so the effect is there on return and the real pointer plays no part.
void SendMouse(wxWindow& window, wxEventType type, int x, int y)
{
  wxMouseEvent event(type);
  event.SetPosition(wxPoint(x, y));
  event.SetEventObject(&window);
  // A motion event counts as a drag only with the button held, so press and motion report it as
  // down and the release does not.
  event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
  window.GetEventHandler()->ProcessEvent(event);
}
} // namespace

// ---- legend bar -----------------------------------------------------------------

TEST_F(MapBars, OneLegendFillsTheBarAndTwoGetTabsLabelledWithTheirNames)
{
  GvLegendBar& bar = *m_Window->GetLegendBar();
  EXPECT_FALSE(bar.GetSingleList()->IsShown()) << "no layer, no legend";
  EXPECT_FALSE(bar.GetTabs()->IsShown());

  // A layer becomes the selected one when it is added, and the bar shows the legends of the
  // selected layer.
  auto* soil = Add(new LegendsLayer("soil", WorldRect{0, 100, 200, 0}, {"Soil"}));
  EXPECT_TRUE(bar.GetSingleList()->IsShown());
  EXPECT_FALSE(bar.GetTabs()->IsShown());
  EXPECT_EQ(bar.GetSingleList()->GetLegend(), soil->GetLegends()[0]);
  EXPECT_EQ(bar.GetSingleList()->GetItemCount(), 2u);
  EXPECT_EQ(bar.GetSingleList()->GetSize(), bar.GetClientSize());

  // Now this layer is selected. The tabs hold its two legends and not a third one for the soil.
  auto* roads = Add(new LegendsLayer("roads", WorldRect{0, 100, 200, 0}, {"Colour", "Width"}));
  EXPECT_FALSE(bar.GetSingleList()->IsShown());
  ASSERT_TRUE(bar.GetTabs()->IsShown());
  EXPECT_EQ(TabLabels(*bar.GetTabs()), (std::vector<std::string>{"Colour", "Width"}));
  EXPECT_EQ(bar.GetTabs()->GetSelection(), 0);
  EXPECT_EQ(bar.GetTabList()->GetLegend(), roads->GetLegends()[0]);
  EXPECT_TRUE(bar.GetTabList()->IsShownOnScreen());

  // SetSelection sends the page change events, which ChangeSelection would not. The bar needs them
  // to move its list to the second legend.
  bar.GetTabs()->SetSelection(1); // as a click on the tab
  EXPECT_EQ(bar.GetTabList()->GetLegend(), roads->GetLegends()[1]);
  EXPECT_EQ(bar.GetTabList()->GetLegendIndex(), 1);
  EXPECT_TRUE(bar.GetTabList()->IsShownOnScreen());

  // A refresh keeps the chosen tab while there are enough entries.
  bar.RefreshBar();
  EXPECT_EQ(bar.GetTabs()->GetSelection(), 1);
  EXPECT_EQ(bar.GetTabList()->GetLegend(), roads->GetLegends()[1]);
}

TEST_F(MapBars, EveryVisibleLayersLegendsWhenTheWindowSaysSoAndAFewerTabsStartAtTheFirst)
{
  GvLegendBar& bar = *m_Window->GetLegendBar();
  auto* a = Add(new LegendsLayer("a", WorldRect{0, 100, 200, 0}, {"A1", "A2"}));
  auto* b = Add(new LegendsLayer("b", WorldRect{0, 100, 200, 0}, {"B1", "B2", "B3"}));
  auto* hidden = Add(new LegendsLayer("hidden", WorldRect{0, 100, 200, 0}, {"H"}));
  // Two ways to leave a legend out: the whole layer is invisible here, and in the next line only
  // the second legend of b is.
  hidden->SetProperty("visible", "false");
  b->SetLegendVisible(1, false);

  m_Window->SetLegendOfSelectedLayerOnly(false);
  m_Window->RefreshBars();
  EXPECT_EQ(TabLabels(*bar.GetTabs()), (std::vector<std::string>{"A1", "A2", "B1", "B3"}));
  // The tab position is not the legend index. Tab 3 is "B3", the legend with index 2 in its layer,
  // because A1 and A2 come first and B2 is missing.
  bar.GetTabs()->SetSelection(3);
  EXPECT_EQ(bar.GetTabList()->GetLegend(), b->GetLegends()[2]);

  m_Window->ShowSelectedLegendOnly();
  m_Window->SelectLayer(a);
  EXPECT_EQ(TabLabels(*bar.GetTabs()), (std::vector<std::string>{"A1", "A2"}));
  EXPECT_EQ(bar.GetTabs()->GetSelection(), 0) << "tab 3 is gone: the first";
  EXPECT_EQ(bar.GetTabList()->GetLegend(), a->GetLegends()[0]);
}

TEST_F(MapBars, ALegendBarOutlivesTheLegendsOfADeletedLayer)
{
  GvLegendBar& bar = *m_Window->GetLegendBar();
  auto* layer = Add(new LegendsLayer("gone", WorldRect{0, 100, 200, 0}, {"G"}));
  // Our own reference keeps the layer alive through its removal, so the test decides when its
  // legends are destroyed.
  layer->AddRef();
  m_Window->RemoveLayer(layer);
  layer->Release(); // the window's reference
  layer->Release(); // ours: deleted
  // The bar has not been refreshed since the deletion, so the list must have dropped the legend by
  // itself. The Update after it would otherwise paint from freed memory.
  EXPECT_EQ(bar.GetSingleList()->GetLegend(), nullptr);
  bar.GetSingleList()->Update();
  m_Window->RefreshBars();
  EXPECT_FALSE(bar.GetSingleList()->IsShown());
}

// ---- overview -------------------------------------------------------------------

TEST_F(MapBars, TheOverviewFramesWhatTheViewShowsAndFollowsZoomAndPan)
{
  Add(new ScreenLayer(WorldRect{0, 100, 200, 0}, *wxBLUE));
  GvOverViewCtrl& overview = *m_Window->GetOverViewBar()->GetOverviewControl();
  ASSERT_EQ(overview.GetView(), &View());
  EXPECT_EQ(View().GetOverviewControl(), &overview);

  const wxSize size = overview.GetClientSize();
  ASSERT_GT(size.x, 50);
  auto draw = [&] {
    // Filled with a colour that is neither black nor white, so a pixel the overview leaves
    // unpainted cannot pass for frame or background.
    wxBitmap bitmap = FilledBitmap(size.x, size.y, wxColour(1, 2, 3));
    {
      // The DC ends with this block, which releases the bitmap before it is converted to an image.
      wxMemoryDC dc(bitmap);
      overview.DrawOverview(dc);
    }
    return bitmap.ConvertToImage();
  };
  const wxColour black(0, 0, 0);
  const wxColour white(255, 255, 255);

  // The whole map is in sight: one frame, the map's, centred.
  wxImage image = draw();
  const PixelRect map = overview.GetTracker().GetMapRect();
  EXPECT_EQ(overview.GetTracker().ToPixels(View().GetVisibleMapRect()), map);
  EXPECT_NEAR(map.left, size.x - map.right, 1) << "centred";
  EXPECT_EQ(PixelOf(image, map.left, (map.top + map.bottom) / 2), black);
  // Three pixels inside the frame it is white already, so the view's frame coincides with the
  // map's and no second one lies within.
  EXPECT_EQ(PixelOf(image, map.left + 3, (map.top + map.bottom) / 2), white);

  // Zoomed in: a smaller frame inside the map's.
  const Pixel2WorldConv& conv = View().GetConversion();
  // Zooms in on (100, 50), the middle of the map. The pixel position is computed anew in each
  // round because zooming changes the conversion.
  for (int i = 0; i < 2; ++i)
    View().Zoom(0, static_cast<int>(conv.WorldToPixelX(100)), static_cast<int>(conv.WorldToPixelY(50)));
  image = draw();
  const PixelRect zoomed = overview.GetTracker().ToPixels(View().GetVisibleMapRect());
  // More than 2 pixels of distance on each side. The white check at zoomed.left - 2 further down
  // therefore cannot hit the map's own frame.
  EXPECT_GT(zoomed.left, map.left + 2);
  EXPECT_LT(zoomed.right, map.right - 2);
  const int middle = (zoomed.top + zoomed.bottom) / 2;
  EXPECT_EQ(PixelOf(image, zoomed.left, middle), black);
  // The right edge of a PixelRect lies just outside it, so the last column of the frame is right -
  // 1.
  EXPECT_EQ(PixelOf(image, zoomed.right - 1, middle), black);
  EXPECT_EQ(PixelOf(image, zoomed.left - 2, middle), white);

  // Panned to the right: the frame moves with the view.
  WorldRect world = View().GetVisibleWorldRect();
  // Moves the visible part 20 world units to the right without changing its size.
  OffsetWorldRect(world, 20, 0);
  View().SetWorldRect(world);
  image = draw();
  const PixelRect panned = overview.GetTracker().ToPixels(View().GetVisibleMapRect());
  EXPECT_GT(panned.left, zoomed.left);
  EXPECT_EQ(PixelOf(image, panned.left, middle), black);
  EXPECT_EQ(PixelOf(image, zoomed.left, middle), white) << "the old frame is gone";

  // And so on the screen.
  const auto turn = ScreenTesting::ShowAside(*m_Parent);
  // Looks at the new place of the frame and at its old one, so a frame left over from before the
  // pan would not count as success.
  auto framedOnScreen = [&](const wxImage& shown) {
    return PixelOf(shown, panned.left, middle) == black && PixelOf(shown, zoomed.left, middle) == white;
  };
  EXPECT_TRUE(framedOnScreen(ScreenTesting::ClientPixelsWhen(overview, framedOnScreen)));
}

TEST_F(MapBars, TheOverviewShowsTheRasterWhereTheGridsLieAndWhiteForAMessage)
{
  // Each of the four cells has class 2, so the middle of the overview has that colour whichever
  // cell it falls on.
  Add(NewGridLayer({{2, 2}, {2, 2}}, 10));
  GvOverViewCtrl& overview = *m_Window->GetOverViewBar()->GetOverviewControl();
  // The overview takes its raster from the cell picture the view has composed, so the view has to
  // draw first.
  Picture(); // the view composes its cell picture
  const wxSize size = overview.GetClientSize();
  auto draw = [&] {
    wxBitmap bitmap = FilledBitmap(size.x, size.y, wxColour(1, 2, 3));
    {
      wxMemoryDC dc(bitmap);
      overview.DrawOverview(dc);
    }
    return bitmap.ConvertToImage();
  };
  wxImage image = draw();
  const PixelRect map = overview.GetTracker().GetMapRect();
  ASSERT_TRUE(View().HasCellImage());
  EXPECT_EQ(PixelOf(image, (map.left + map.right) / 2, (map.top + map.bottom) / 2), Colour(kClassColours[2]));
  EXPECT_EQ(PixelOf(image, 1, 1), wxColour(255, 255, 255));

  View().SetMessageText("No data");
  image = draw();
  // Not one pixel may differ from white: with a message the raster and the frames are both left
  // out.
  EXPECT_EQ(CountOther(image, wxRect(size), wxColour(255, 255, 255)), 0);
}

TEST_F(MapBars, AClickInTheOverviewCentresTheViewThereAsFarAsTheMapAllows)
{
  Add(new ScreenLayer(WorldRect{0, 1000, 2000, 0}, *wxBLUE));
  const wxSize client = View().GetClientSize();
  // After twenty steps the view shows a small part of the map, which leaves its frame room to move
  // inside the overview.
  for (int i = 0; i < 20; ++i)
    View().Zoom(0, client.x / 2, client.y / 2);
  GvOverViewCtrl& overview = *m_Window->GetOverViewBar()->GetOverviewControl();
  {
    wxBitmap scratch = FilledBitmap(10, 10, *wxWHITE);
    wxMemoryDC dc(scratch);
    overview.DrawOverview(dc); // lays the overview out
  }
  const GvOverviewTracker& tracker = overview.GetTracker();
  const PixelRect map = tracker.GetMapRect();
  // The world distance covered by one overview pixel. The checks allow 1.5 times as much, since
  // the positions are rounded to whole pixels.
  const double unitsPerPixel = tracker.GetConversion().pixelToWorldX;

  auto centre = [&] {
    const WorldRect shown = View().GetVisibleMapRect();
    return std::make_pair((shown.xMin + shown.xMax) / 2, (shown.yMin + shown.yMax) / 2);
  };
  // Three quarters of the way across: edges at 0 and 200 give 150. This is far enough from the
  // middle to show a move, and not so near the edge that the view is held back.
  const int x = (map.left + 3 * map.right) / 4;
  const int y = (map.top + map.bottom) / 2;
  SendMouse(overview, wxEVT_LEFT_DOWN, x, y);
  // The press starts the drag, even if no motion follows. The release has to end it and give up
  // the mouse capture.
  EXPECT_TRUE(tracker.IsDragging());
  SendMouse(overview, wxEVT_LEFT_UP, x, y);
  EXPECT_FALSE(overview.HasCapture());
  auto [cx, cy] = centre();
  EXPECT_NEAR(cx, tracker.GetConversion().PixelToWorldX(x), 1.5 * unitsPerPixel);
  EXPECT_NEAR(cy, tracker.GetConversion().PixelToWorldY(y), 1.5 * unitsPerPixel);

  // Near the map's corner the frame stops at the map's edges.
  SendMouse(overview, wxEVT_LEFT_DOWN, map.left + 1, map.top + 1);
  SendMouse(overview, wxEVT_LEFT_UP, map.left + 1, map.top + 1);
  const WorldRect shown = View().GetVisibleWorldRect();
  // World y grows upwards, so the upper left corner is at xMin = 0 and yMax = 1000. The view stops
  // there instead of centring on the click and showing area outside the map.
  EXPECT_NEAR(shown.xMin, 0, 1.5 * unitsPerPixel);
  EXPECT_NEAR(shown.yMax, 1000, 1.5 * unitsPerPixel);

  // A drag moves the frame by as far as the pointer went.
  const auto [startX, startY] = centre();
  // The drag starts in the middle of the frame, so the press does not shift the view and the whole
  // change comes from the motion.
  const PixelRect frame = tracker.ToPixels(View().GetVisibleMapRect());
  const int fx = (frame.left + frame.right) / 2;
  const int fy = (frame.top + frame.bottom) / 2;
  SendMouse(overview, wxEVT_LEFT_DOWN, fx, fy);
  SendMouse(overview, wxEVT_MOTION, fx + 10, fy + 5);
  SendMouse(overview, wxEVT_LEFT_UP, fx + 10, fy + 5);
  auto [endX, endY] = centre();
  EXPECT_NEAR(endX - startX, 10 * unitsPerPixel, 1.5 * unitsPerPixel);
  // Negative because pixel y grows downwards and world y upwards: 5 pixels down lower the centre
  // by 5 times the units per pixel.
  EXPECT_NEAR(endY - startY, -5 * unitsPerPixel, 1.5 * unitsPerPixel);
}

// ---- layer list -----------------------------------------------------------------

class MapListBarTest : public MapWindowTest
{
protected:
  void SetUp() override
  {
    MapWindowTest::SetUp();
    // A failed assertion in SetUp keeps the test body from running, so the tests can use the
    // window without checking it again.
    ASSERT_NE(m_Window, nullptr);
    const char* names[] = {"a", "b", "c", "d", "e"};
    // Five layers on the same square, each in its own colour and without legends. They cover each
    // other, so the colour seen in the view tells which layer is on top.
    for (int i = 0; i < 5; ++i)
      m_Layers.push_back(Add(new LegendsLayer(names[i], WorldRect{0, 100, 200, 0}, {}, kColours[i])));
    // Show the bar, as the host would.
    wxAuiManager* aui = wxAuiManager::GetManager(m_Window->GetMapListBar());
    aui->GetPane(m_Window->GetMapListBar()).Show();
    aui->Update();
    // Waits until the layout has made the list higher than five rows. Otherwise the lower rows
    // would be out of sight and clicks at their positions would miss them.
    TulmorTesting::PumpEventsUntil([this] { return List().GetClientSize().y > 5 * List().GetItemHeight(); });
    m_Window->RefreshBars();
  }

  GvMapListBox& List() { return *m_Window->GetMapListBar()->GetListBox(); }
  // A point in the upper or lower half of row i.
  int RowY(int i, bool lower = false)
  {
    // A quarter or three quarters down the row: with rows 20 high, row 1 gives 25 or 35. The half
    // decides whether a dragged row lands before or after this one.
    return i * List().GetItemHeight() + (lower ? 3 : 1) * List().GetItemHeight() / 4;
  }

  // The whole gesture in one call. Tests that look at the state during a drag send the three
  // events themselves.
  void Drag(int from, int toY)
  {
    SendMouse(List(), wxEVT_LEFT_DOWN, 20, RowY(from));
    SendMouse(List(), wxEVT_MOTION, 20, toY);
    SendMouse(List(), wxEVT_LEFT_UP, 20, toY);
  }

  // The names in the window's own order, as one string. It is read from the layer collection and
  // not from the list, so it shows whether a drag really moved the layer.
  std::string Order()
  {
    std::string order;
    for (GvLayer* layer : m_Window->GetLayerCollection().GetLayers())
      order += layer->GetProperty("mapname");
    return order;
  }

  // The layers' colours: the view shows the first layer's on top.
  const wxColour kColours[5] = {wxColour(10, 0, 0), wxColour(20, 0, 0), wxColour(30, 0, 0), wxColour(40, 0, 0),
                                wxColour(50, 0, 0)};
  // In the order of adding, which dragging does not change: m_Layers[2] is "c" wherever its row
  // is. The pointers hold no references of their own.
  std::vector<GvLayer*> m_Layers;
};

TEST_F(MapListBarTest, AClickSelectsTheLayerInTheWindow)
{
  EXPECT_EQ(List().GetItemCount(), 5u);
  EXPECT_EQ(List().GetSelection(), 4) << "the last added is selected";
  int signalled = 0;
  // The connection is kept so that it can be cut before the counter it refers to goes out of
  // scope.
  sigc::connection selected = m_Window->GetMapListBar()->SignalLayerSelected.connect([&] { ++signalled; });
  SendMouse(List(), wxEVT_LEFT_DOWN, 20, RowY(1));
  SendMouse(List(), wxEVT_LEFT_UP, 20, RowY(1));
  EXPECT_EQ(m_Window->GetSelectedLayer(), m_Layers[1]);
  EXPECT_EQ(List().GetSelection(), 1);
  selected.disconnect();
  EXPECT_EQ(signalled, 1);
  EXPECT_EQ(Order(), "abcde") << "a click is no drag";

  m_Window->SelectLayer(m_Layers[3]);
  EXPECT_EQ(List().GetSelection(), 3) << "the list follows the window";
}

TEST_F(MapListBarTest, ALayerThatIsNotSelectableKeepsThePreviousSelectionAndStartsNoDrag)
{
  m_Layers[2]->SetProperty("selectable", "false");
  m_Window->SelectLayer(m_Layers[0]);
  // The press falls on "c", which cannot be selected. Neither the selection nor the order may
  // change, although the motion goes on to the last row.
  Drag(2, RowY(4, true));
  EXPECT_EQ(m_Window->GetSelectedLayer(), m_Layers[0]);
  EXPECT_EQ(List().GetSelection(), 0);
  EXPECT_EQ(Order(), "abcde");
}

TEST_F(MapListBarTest, DraggingARowMovesTheLayerAndRedrawsTheView)
{
  EXPECT_EQ(At(Picture(), 100, 50), kColours[0]);
  // The third onto the lower half of the first: second place.
  Drag(2, RowY(0, true));
  // "c" is taken from row 2 and goes behind "a", into the gap between rows 0 and 1.
  EXPECT_EQ(Order(), "acbde");
  EXPECT_EQ(List().GetSelection(), 1) << "the moved layer stays selected";
  EXPECT_EQ(m_Window->GetSelectedLayer(), m_Layers[2]);
  // After the release no drop place is pending, which the list shows by -1.
  EXPECT_EQ(List().GetDropIndex(), -1);

  // Onto the last row: last; onto the upper half of the first: first.
  Drag(1, RowY(4));
  // Row 1 is "c" by now. The pointer is in the upper half of the last row, yet that row stands for
  // the end, so "c" goes behind "e" and not in front of it.
  EXPECT_EQ(Order(), "abdec");
  Drag(3, RowY(0));
  // Row 3 of "abdec" is "e", which goes in front of "a".
  EXPECT_EQ(Order(), "eabdc");

  // A move of a few pixels is no drag.
  SendMouse(List(), wxEVT_LEFT_DOWN, 20, RowY(2));
  SendMouse(List(), wxEVT_MOTION, 24, RowY(2) + 5);
  // The drop place is the row's own, so the release leaves the order as it was.
  EXPECT_EQ(List().GetDropIndex(), 2);
  SendMouse(List(), wxEVT_LEFT_UP, 24, RowY(2) + 5);
  EXPECT_EQ(Order(), "eabdc");

  // The view draws the new order: the first layer on top.
  EXPECT_EQ(At(Picture(), 100, 50), kColours[4]);
}

TEST_F(MapListBarTest, TheDropLineShowsWhereTheRowWillLand)
{
  const auto turn = ScreenTesting::ShowAside(*m_Parent);
  // The button stays down until the screen has been read, because the line is there only during
  // the drag.
  SendMouse(List(), wxEVT_LEFT_DOWN, 20, RowY(4));
  SendMouse(List(), wxEVT_MOTION, 20, RowY(1, true));
  // The lower half of row 1 means the gap after it, which is number 2 when counted from the top
  // edge as 0.
  ASSERT_EQ(List().GetDropIndex(), 2);
  // Gap 2 starts at the top of row 2, and one pixel below that lies within the line. With rows 20
  // high this is y = 41.
  const int lineY = 2 * List().GetItemHeight() + 1;
  const wxImage shown = ScreenTesting::ClientPixelsWhen(
    List(), [&](const wxImage& image) { return PixelOf(image, List().GetClientSize().x / 2, lineY) == *wxBLACK; });
  EXPECT_EQ(PixelOf(shown, List().GetClientSize().x / 2, lineY), *wxBLACK);
  SendMouse(List(), wxEVT_LEFT_UP, 20, RowY(1, true));
  EXPECT_EQ(Order(), "abecd");
}

TEST_F(MapListBarTest, ALayerThatLeftTheWindowDrawsNothingUntilTheListIsRefilled)
{
  GvLayer* last = m_Layers[4];
  // Our reference keeps the layer valid after its removal, so that both references can be given
  // back at the end.
  last->AddRef();
  m_Window->RemoveLayer(last);
  // Refresh marks the list and Update paints it at once, while it still counts five rows for four
  // layers.
  List().Refresh();
  List().Update(); // row 4 has no layer any more
  m_Window->RefreshBars();
  EXPECT_EQ(List().GetItemCount(), 4u);
  last->Release(); // the window's reference, which removing leaves
  last->Release();
}

TEST_F(MapListBarTest, TheLayerManagerButtonNeedsALayerLibrary)
{
  wxButton& button = *m_Window->GetMapListBar()->GetLayerManagerButton();
  EXPECT_FALSE(button.IsEnabled());
  // An empty library is enough: the button depends on there being a library, not on its content.
  std::vector<GvLayer*> library;
  m_Window->SetLayerLibrary(&library);
  m_Window->RefreshBars();
  EXPECT_TRUE(button.IsEnabled());
  // The library is a local variable, so the window must forget its address before the test ends.
  m_Window->SetLayerLibrary(nullptr);
}

TEST_F(MapListBarTest, TheLayerManagerMovesLayersBetweenTheLibraryAndTheWindow)
{
  // The library holds a reference on each of its layers, as a host would.
  auto* extra = new LegendsLayer("f", WorldRect{0, 100, 200, 0}, {});
  // Two layers that the window shows and one that it does not. The new layer's first reference is
  // the library's, while the other two need an AddRef each because the loop at the end releases
  // all three.
  std::vector<GvLayer*> library = {m_Layers[1], extra, m_Layers[3]};
  m_Layers[1]->AddRef();
  m_Layers[3]->AddRef();
  {
    CLayerManagerDlg dialog(library, *m_Window);
    // Only layers of the library are offered: "a", "c" and "e" are in the window but appear in
    // neither list.
    ASSERT_EQ(dialog.GetShownList()->GetCount(), 2u);
    EXPECT_EQ(dialog.GetShownList()->GetString(0), "b");
    EXPECT_EQ(dialog.GetShownList()->GetString(1), "d");
    ASSERT_EQ(dialog.GetAvailableList()->GetCount(), 1u);
    EXPECT_EQ(dialog.GetAvailableList()->GetString(0), "f");

    dialog.GetAvailableList()->SetSelection(0);
    dialog.AddSelected();
    EXPECT_EQ(Order(), "abcdef");
    // One reference of the library and one that the window gained by the addition.
    EXPECT_EQ(extra->GetRefCount(), 2);
    EXPECT_EQ(List().GetItemCount(), 6u);

    dialog.GetShownList()->SetSelection(0);
    dialog.AddSelected(); // nothing selected on the left
    // Removes "b", the first shown layer, from the window and puts it back among the available
    // ones.
    dialog.RemoveSelected();
    EXPECT_EQ(Order(), "acdef");
    EXPECT_EQ(dialog.GetAvailableList()->GetString(0), "b");
  }
  EXPECT_EQ(FindLayerByMapName(library, "f"), extra);
  EXPECT_EQ(FindLayerByMapName(library, "x"), nullptr);
  // Just the library's reference is left. Removing through the dialog also gives back the window's
  // reference, which RemoveLayer alone would leave.
  EXPECT_EQ(m_Layers[1]->GetRefCount(), 1) << "the window let go of it";
  for (GvLayer* layer : library)
    layer->Release();
}

// ---- info tip -------------------------------------------------------------------

TEST_F(MapBars, TheInfoTipShowsItsLinesInsideTheView)
{
  const auto turn = ScreenTesting::ShowAside(*m_Parent);
  GvTitleTip& tip = *View().GetTitleTip();
  // The tip is placed in screen coordinates, so the view's corner is converted before the
  // positions are compared.
  const wxPoint origin = View().ClientToScreen(wxPoint(0, 0));
  const wxSize client = View().GetClientSize();

  tip.Show("one line", origin.x + 10, origin.y + 10);
  const int oneLine = tip.GetSize().y;
  // The tip sits 3 pixels left of and above the point it was given: 10 becomes 7.
  EXPECT_EQ(tip.GetPosition(), wxPoint(origin.x + 7, origin.y + 7));

  // Two pixels from the lower right corner the tip would reach far outside the view, so it has to
  // be shifted on both axes.
  tip.Show("first line\nsecond, longer line", origin.x + client.x - 2, origin.y + client.y - 2);
  EXPECT_EQ(tip.GetText(), "first line\nsecond, longer line");
  const wxRect placed(tip.GetPosition(), tip.GetSize());
  EXPECT_GT(placed.height, oneLine + oneLine / 2) << "two lines";
  // GetRight is the last column inside the rectangle, so the tip ends exactly on the view's last
  // column.
  EXPECT_EQ(placed.GetRight(), origin.x + client.x - 1) << "moved back inside";
  EXPECT_EQ(placed.GetBottom(), origin.y + client.y - 1);
  tip.Hide();
}

// ---- all together ---------------------------------------------------------------

TEST_F(MapBars, AMapWindowShowsItsLegendOverviewAndLayerListOnScreen)
{
  // Four cells with the classes 0 to 3, so that each class has one place in the overview and one
  // row in the legend.
  Add(NewGridLayer({{0, 1}, {2, 3}}, 10, 0, 0, "Land use"));
  wxAuiManager* aui = wxAuiManager::GetManager(m_Window->GetMapListBar());
  aui->GetPane(m_Window->GetMapListBar()).Show();
  aui->Update();
  const auto turn = ScreenTesting::ShowAside(*m_Parent);

  // The legend: one box per class in its colour.
  GvLegendListBox& legend = *m_Window->GetLegendBar()->GetSingleList();
  ASSERT_TRUE(legend.IsShownOnScreen());
  const int h = legend.GetTextHeight();
  const int item = legend.GetItemHeight();
  // Tests the middle of each box, 4 pixels in from the left and from the top of its row. There is
  // no radio column here to shift the boxes.
  auto legendShown = [&](const wxImage& image) {
    for (int i = 0; i < 4; ++i)
      if (PixelOf(image, 4 + h / 2, i * item + 4 + h / 2) != Colour(kClassColours[i]))
        return false;
    return true;
  };
  EXPECT_TRUE(legendShown(ScreenTesting::ClientPixelsWhen(legend, legendShown)));

  // The overview: the raster's four cells inside the map's frame.
  GvOverViewCtrl& overview = *m_Window->GetOverViewBar()->GetOverviewControl();
  auto overviewShown = [&](const wxImage& image) {
    // Read at each attempt, as the map's place in the overview is known only once it has been laid
    // out. The empty case is ruled out before any pixel is looked up.
    const PixelRect m = overview.GetTracker().GetMapRect();
    // A quarter in from each edge is the middle of a cell in a grid of two by two: with a width of
    // 80 these are 20 and 60.
    const int qx = m.Width() / 4;
    const int qy = m.Height() / 4;
    return !m.IsEmpty() && PixelOf(image, m.left + qx, m.top + qy) == Colour(kClassColours[0]) &&
           PixelOf(image, m.right - qx, m.top + qy) == Colour(kClassColours[1]) &&
           PixelOf(image, m.left + qx, m.bottom - qy) == Colour(kClassColours[2]) &&
           PixelOf(image, m.right - qx, m.bottom - qy) == Colour(kClassColours[3]);
  };
  EXPECT_TRUE(overviewShown(ScreenTesting::ClientPixelsWhen(overview, overviewShown)));

  // The layer list: the layer's row, selected.
  GvMapListBox& list = *m_Window->GetMapListBar()->GetListBox();
  const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  auto listShown = [&](const wxImage& image) {
    // Close to the right edge the row shows its plain background, which is the highlight colour
    // when selected. The count over the left part then shows that something is written on it.
    return PixelOf(image, list.GetClientSize().x - 5, list.GetItemHeight() / 2) == highlight &&
           CountOther(image, wxRect(4, 4, 60, list.GetItemHeight() - 8), highlight) > 10;
  };
  EXPECT_TRUE(listShown(ScreenTesting::ClientPixelsWhen(list, listShown)));
}

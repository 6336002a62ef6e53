// The map window: its bars and tools pages, adding, selecting and removing
// layers with their references, the title, named extents, making a window
// through a template and the animation capture.

#include "mapwindowfixture.h"

#include "platform/messageservice.h"
#include "testsupport/tempfolder.h"
#include "viewer/tests/throwntext.h"
#include "viewer/ui/gvlegendbar.h"
#include "viewer/ui/gvoverviewbar.h"
#include "viewer/animatedgif.h"

#include <gif_lib.h>

#include <wx/weakref.h>

using TulmorTesting::PumpEventsUntil;

namespace
{
using MapWindow = MapWindowTest;

// Counts the deletions of a layer.
struct Deletions
{
  // The slot counts into this very object, so a copy would never see a deletion.
  explicit Deletions(GvLayer& layer)
  {
    layer.Deleted.connect([this](GvLayer*) { ++count; });
  }
  int count = 0;
};
} // namespace

TEST_F(MapWindow, AFreshWindowDocksLegendAndOverviewAndHoldsSixToolsPages)
{
  EXPECT_TRUE(m_Window->IsBarShown(GvLayerWindow::BAR_LEGEND));
  EXPECT_TRUE(m_Window->IsBarShown(GvLayerWindow::BAR_OVERVIEW));
  EXPECT_FALSE(m_Window->IsBarShown(GvLayerWindow::BAR_LAYER_LIST));
  EXPECT_FALSE(m_Window->IsBarShown(GvLayerWindow::BAR_TOOLS));
  // Legend above overview, both 200 pixels wide, left of the view.
  const wxRect legend = static_cast<wxWindow*>(m_Window->GetLegendBar())->GetScreenRect();
  // Both rectangles are in screen coordinates, because the bars and the view may have different
  // parents and their client positions could not be compared.
  const wxRect overview = static_cast<wxWindow*>(m_Window->GetOverViewBar())->GetScreenRect();
  EXPECT_EQ(legend.width, 200);
  EXPECT_EQ(overview.x, legend.x);
  EXPECT_GT(overview.y, legend.GetBottom());
  EXPECT_LT(legend.GetRight(), View().GetScreenRect().x);
  const GvToolBar& tools = *m_Window->GetToolsBar();
  EXPECT_EQ(tools.GetPageCount(), 6);
  for (int section : {0, 1, 2, 3, 4, 5})
    EXPECT_TRUE(tools.GetPage(section).present) << section;
  EXPECT_EQ(m_Window->GetToolMode(), 5);
  EXPECT_TRUE(m_Window->GetLegendOfSelectedLayerOnly());
  EXPECT_EQ(m_Window->GetWorldRect(), WorldRect{});
  EXPECT_EQ(m_Window->GetName(), "");

  m_Window->HideBar(GvLayerWindow::BAR_LEGEND);
  EXPECT_FALSE(m_Window->IsBarShown(GvLayerWindow::BAR_LEGEND));
  // An unknown bar or section number is an error with its own text, not a silent no-op.
  EXPECT_EQ(ThrownText([&] { m_Window->HideBar(4); }), "No bar found with that name");
  EXPECT_EQ(ThrownText([&] { m_Window->RemoveToolbarSection(9); }), "No toolbar section found with that index");
  // Removing a section keeps its page reachable by index and only clears the present flag, so the
  // later pages keep their numbers.
  m_Window->RemoveToolbarSection(0);
  EXPECT_FALSE(tools.GetPage(0).present);
}

TEST_F(MapWindow, AddingSelectsTheLayerFitsTheViewAndTakesOneReference)
{
  // The arguments after the values are the cell size and the lower left corner, x before y.
  GvGridLayer* layer = NewGridLayer({{0, 1, 2}, {3, 0, 1}}, 10, 100, 200, "Rivers");
  ASSERT_TRUE(m_Window->AddLayer(layer));
  // One reference belongs to this test since creation, the second was taken by the window.
  EXPECT_EQ(layer->GetRefCount(), 2);
  EXPECT_FALSE(m_Window->AddLayer(layer)) << "a layer is added once";
  // The refused second add must not count again, or the layer would outlive its last real holder.
  EXPECT_EQ(layer->GetRefCount(), 2);
  EXPECT_EQ(m_Window->GetSelectedLayer(), layer);
  EXPECT_EQ(m_Window->GetTitle(), "Rivers");
  EXPECT_TRUE(m_Window->GetToolsBar()->GetPage(GvToolBar::SECTION_GRID_LAYER).enabled);
  EXPECT_FALSE(m_Window->GetToolsBar()->GetPage(GvToolBar::SECTION_NETWORK_LAYER).enabled);
  // The order is xMin, yMax, xMax, yMin. Three columns of 10 from x 100 end at 130, and two rows
  // of 10 from y 200 end at 220.
  EXPECT_EQ(m_Window->GetWorldRect(), (WorldRect{100, 220, 130, 200}));
  EXPECT_NEAR(m_Window->GetCommonCellSize(), 10, 1e-12);
  // The whole map is in sight.
  const WorldRect visible = View().GetVisibleWorldRect();
  EXPECT_LE(visible.xMin, 100);
  EXPECT_GE(visible.xMax, 130);
  EXPECT_GE(visible.yMax, 220);
  EXPECT_LE(visible.yMin, 200);
  // Gives back only the test's own reference; the window's keeps the layer alive until it lets go.
  layer->Release();
}

TEST_F(MapWindow, ALayerOfAnUnregisteredTypeIsRefusedAndTheWindowClosesLater)
{
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);
  auto* polygons = new FakeLayer(PolygonInfo(), kPolygonLayerDefaults);
  // The weak reference turns null when the window is destroyed, which a plain pointer could not
  // show.
  wxWeakRef<GvLayerWindow> window(m_Window);
  EXPECT_FALSE(m_Window->AddLayer(polygons));
  EXPECT_EQ(messages.Last().text, "You tried to add a layer of a type that was not registerd yet.\nDon't do that!.\n");
  // The caller can still use the window in this call.
  EXPECT_EQ(m_Window->GetLayerCollection().GetLayers().size(), 0u);
  ASSERT_TRUE(window);
  // The destruction is deferred to the event loop, so it has to be pumped. After this line
  // m_Window must not be used in this test.
  EXPECT_TRUE(PumpEventsUntil([&] { return !window; }));
  // A refused layer stays with its creator, who still has to release it.
  polygons->Release();
}

TEST_F(MapWindow, TitleComesFromTheSelectedLayer)
{
  GvGridLayer* layer = Add(NewGridLayer({{0}}, 1, 0, 0, "Soil"));
  layer->SetProperty("mapdatafilename", "soil.asc");
  // The file name property reaches the title through this refresh, which appends it in parentheses
  // after the layer name.
  m_Window->RefreshBars();
  EXPECT_EQ(m_Window->GetTitle(), "Soil (soil.asc)");
  m_Window->SetTitleText("My map");
  m_Window->OnUpdateFrameTitle();
  EXPECT_EQ(m_Window->GetTitle(), "My map");

  // Without a selection the title and the tools pages stay as they are.
  EXPECT_TRUE(m_Window->RemoveLayer(layer));
  EXPECT_EQ(m_Window->GetSelectedLayer(), nullptr);
  m_Window->SetTitleText("");
  m_Window->RefreshBars();
  EXPECT_EQ(m_Window->GetTitle(), "My map");
  EXPECT_TRUE(m_Window->GetToolsBar()->GetPage(GvToolBar::SECTION_GRID_LAYER).enabled);
  EXPECT_FALSE(m_Window->RemoveLayer(layer)) << "not held any more";
  EXPECT_EQ(layer->GetRefCount(), 1) << "the window's reference stays";
  // RemoveLayer takes the layer out of the list without releasing it, so the one reference left
  // has to be dropped here or the layer leaks.
  layer->Release();
}

TEST_F(MapWindow, SelectingByIndexPastTheListThrows)
{
  Add(NewGridLayer({{0}}));
  // With one layer held, 0 is the sole valid index and 1 is the first past the end.
  EXPECT_THROW(m_Window->SelectLayerByIndex(1), std::out_of_range);
  m_Window->SelectLayerByIndex(0);
  EXPECT_NE(m_Window->GetSelectedLayer(), nullptr);
}

TEST_F(MapWindow, ClosingAWindowDeletesTheLayersNoOtherWindowShows)
{
  GvGridLayer* own = Add(NewGridLayer({{0, 1}}));
  GvGridLayer* shared = Add(NewGridLayer({{2, 3}}));
  TestLayerWindow* other = NewWindow();
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(other->AddLayer(shared));
  Deletions ownDeleted(*own);
  Deletions sharedDeleted(*shared);
  bool destroyed = false;
  m_Window->SignalDestroyed.connect([&](GvLayerWindow* window) {
    // Runs while the window is going away, so it compares the pointer and does not call into the
    // window.
    destroyed = window == m_Window;
    EXPECT_EQ(ownDeleted.count, 1) << "layers are released before";
  });
  wxWeakRef<GvLayerWindow> window(m_Window);
  m_Window->Destroy();
  // Destruction may finish only in the event loop, so the counts are read after the weak reference
  // has cleared.
  ASSERT_TRUE(PumpEventsUntil([&] { return !window; }));
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(ownDeleted.count, 1);
  EXPECT_EQ(sharedDeleted.count, 0);
  // Two windows held the layer; the closed one gave up its reference and the other's remains.
  EXPECT_EQ(shared->GetRefCount(), 1);
  EXPECT_EQ(other->GetLayerCollection().GetLayers().size(), 1u);
}

TEST_F(MapWindow, ALayerDeletedElsewhereLeavesTheWindow)
{
  GvGridLayer* layer = NewGridLayer({{0, 1}});
  ASSERT_TRUE(m_Window->AddLayer(layer));
  // Deletes the object outright although the window still counts a reference. The window has to
  // forget the pointer in both its list and its selection, and no Release may follow.
  delete layer;
  EXPECT_TRUE(m_Window->GetLayerCollection().GetLayers().empty());
  EXPECT_EQ(m_Window->GetSelectedLayer(), nullptr);
}

TEST_F(MapWindow, NamedExtentsZoomByTheLastOfThatName)
{
  // Four columns and two rows of 100 make a map 400 wide and 200 high.
  Add(NewGridLayer({{0, 1, 2, 3}, {3, 2, 1, 0}}, 100));
  const WorldRect before = View().GetVisibleWorldRect();
  // Each extent is a name followed by xMin, yMax, xMax, yMin. The two called West differ in their
  // top edge, 200 against 100, which tells below which one was used.
  m_Window->GetNamedExtents() = {{"West", 0, 200, 100, 100}, {"East", 200, 200, 400, 0}, {"West", 0, 100, 50, 50}};
  m_Window->ZoomToNamedExtent("Nowhere");
  EXPECT_EQ(View().GetVisibleWorldRect(), before);
  m_Window->ZoomToNamedExtent("West");
  const WorldRect shown = View().GetVisibleWorldRect();
  EXPECT_DOUBLE_EQ(shown.xMin, 0);
  EXPECT_DOUBLE_EQ(shown.yMax, 100);
  // The view keeps its own proportions, so it may show more than the extent's width of 50; only
  // the top left corner is exact.
  EXPECT_GE(shown.xMax, 50);
  EXPECT_LT(shown.xMax, 400) << "the later extent of that name, not the first";
}

TEST_F(MapWindow, CreateLayerForFileAsksTheRegisteredTypesInOrder)
{
  GvLayer* grid = m_Window->CreateLayerForFile("/data/soil.asc");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetTypeName(), "GvGridLayer");
  // The returned layer carries a reference owned by the caller.
  grid->Release();
  GvLayer* network = m_Window->CreateLayerForFile("/data/rivers.shp");
  ASSERT_NE(network, nullptr);
  network->Release();
  EXPECT_EQ(m_Window->CreateLayerForFile("/data/notes.txt"), nullptr);
  EXPECT_TRUE(m_Window->IsTypeRegistered(GvGridLayer::GvGridLayerInfo()));
  EXPECT_FALSE(m_Window->IsTypeRegistered(PolygonInfo()));
}

TEST_F(MapWindow, CreateLayerWindowNamesTheTemplatesNewFrame)
{
  // CreateLayerWindow accepts any class with these two methods, so a local struct will do. The int
  // pointer takes the place of the document and is null throughout.
  struct Template
  {
    wxAuiMDIParentFrame* parent;
    int updates = 0;
    GvLayerWindow* CreateNewFrame(int*, wxWindow*)
    {
      auto* window = new TestLayerWindow;
      window->Create(parent);
      return window;
    }
    void InitialUpdateFrame(GvLayerWindow* window, int*)
    {
      ++updates;
      // Checked inside the call, since a look at the name afterwards could not prove the order.
      EXPECT_EQ(window->GetName(), "Population") << "named before its initial update";
    }
  } docTemplate{m_Parent};
  GvLayerWindow* window = CreateLayerWindow("Population", docTemplate, static_cast<int*>(nullptr), m_Parent);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetName(), "Population");
  EXPECT_EQ(docTemplate.updates, 1);

  struct NoFrames
  {
    GvLayerWindow* CreateNewFrame(int*, wxWindow*) { return nullptr; }
    // Without a frame there is nothing to update, so reaching this fails the test.
    void InitialUpdateFrame(GvLayerWindow*, int*) { ADD_FAILURE(); }
  } none;
  EXPECT_EQ(CreateLayerWindow("x", none, static_cast<int*>(nullptr), m_Parent), nullptr);
}

TEST_F(MapWindow, EachAnimationCaptureAppendsTheCellPictureAsAFrame)
{
  TempFolder folder;
  m_Window->SetAnimationFile(folder / "anim.gif");
  EXPECT_FALSE(m_Window->SaveAnimationFrame()) << "no grid layer, no picture";
  GvGridLayer* layer = Add(NewGridLayer({{0, 1, 2}, {3, 0, 1}}));
  for (int value : {1, 2, 3})
  {
    // Changes just the top left cell, so that the frames differ in a single pixel.
    layer->GetGrid()->SetValue({0, 0}, value);
    ASSERT_TRUE(m_Window->SaveAnimationFrame());
  }
  int error = 0;
  GifFileType* gif = DGifOpenFileName((folder / "anim.gif").c_str(), &error);
  ASSERT_NE(gif, nullptr);
  // Reads the whole file into memory; the image count and the saved images are filled by this
  // call. The window is still open, so the file has to be complete after the last capture without
  // being closed by it.
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_EQ(gif->ImageCount, 3);
  for (int i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(i);
    const SavedImage& image = gif->SavedImages[i];
    // One pixel per cell: three columns by two rows.
    EXPECT_EQ(image.ImageDesc.Width, 3);
    EXPECT_EQ(image.ImageDesc.Height, 2);
    // Raster bytes are indices into the frame's own colour table, so colours are compared, not
    // indices.
    const GifColorType corner = image.ImageDesc.ColorMap->Colors[image.RasterBits[0]];
    // Frame i was taken with value i + 1 in the corner, for example frame 0 with value 1 and so
    // class colour 1.
    EXPECT_EQ(wxColour(corner.Red, corner.Green, corner.Blue), Colour(kClassColours[std::size_t(i + 1)]))
      << "frames in capture order";
    // Index 5 is the last of the 3 x 2 pixels, the lower right cell, which holds 1 in each frame.
    const GifColorType last = image.ImageDesc.ColorMap->Colors[image.RasterBits[5]];
    EXPECT_EQ(wxColour(last.Red, last.Green, last.Blue), Colour(kClassColours[1]));
    GraphicsControlBlock control;
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    // GIF delays count hundredths of a second, so 100 shows each frame for one second.
    EXPECT_EQ(control.DelayTime, 100);
    EXPECT_EQ(control.DisposalMode, DISPOSE_BACKGROUND);
  }
  DGifCloseFile(gif, &error);
}

TEST_F(MapWindow, ActivationIsSignalled)
{
  std::vector<std::string> seen;
  // The window is also deactivated for real when it closes, after the body.
  sigc::connection activated = m_Window->SignalActivated.connect([&](GvLayerWindow*) { seen.push_back("activated"); });
  sigc::connection deactivated =
    m_Window->SignalDeactivated.connect([&](GvLayerWindow*) { seen.push_back("deactivated"); });
  for (bool active : {true, false})
  {
    wxActivateEvent event(wxEVT_ACTIVATE, active, m_Window->GetId());
    event.SetEventObject(m_Window);
    // ProcessEvent runs the handlers before it returns, so no event pumping is needed.
    m_Window->GetEventHandler()->ProcessEvent(event);
  }
  // Both slots refer to the local vector, which is gone once the body ends; a later deactivation
  // would write into it.
  activated.disconnect();
  deactivated.disconnect();
  EXPECT_EQ(seen, (std::vector<std::string>{"activated", "deactivated"}));
}

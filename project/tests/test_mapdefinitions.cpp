/*
 * Checks the life of the grids and layers that region and overlay map definitions own while the
 * definitions are edited. Most tests copy a definition, change the copy and assign it back, then
 * compare the calls recorded by the main frame with the user and reference counts. A map in use
 * must tell the main frame about the edit, and a layer must leave the map windows before a new one
 * replaces it. The remaining checks cover borders traced from the region grid and an overlay whose
 * file is absent.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/base/paths.h"
#include "project/mapdefinitions.h"
#include "recordingmainframe.h"
#include "testsupport/recordingscopes.h"
#include "testsupport/tempfolder.h"
#include "viewer/gvnetworklayer.h"

namespace
{
// A 2 x 2 region grid with one cell of region 2 at the bottom right: two
// border links.
const char* const kRegions = "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -1\n1 1\n1 2\n";

// Members are destroyed in reverse order, so the frame and the message service outlive the two
// lists and the scope that refer to them.
struct MapDefinitionsTest : ::testing::Test
{
  TempFolder temp;
  RecordingReporter reporter;
  ArdentaLib::RecordingMessageService boxes;
  ArdentaLib::ScopedMessageService scope{boxes};
  RecordingMainFrame frame;
  QuaskoRegionMapList regions;
  QuaskoOverlayMapList overlays;

  // Adds a map that has a grid file but no shape file, so its borders have to be traced from the
  // grid. The list owns the map, and the pointer is good until the list drops it.
  QuaskoRegionMapDefinition* Region()
  {
    regions.SetMainFrame(&frame);
    return regions.Add(std::make_unique<QuaskoRegionMapDefinition>("Cantons", temp.Write("r.asc", kRegions), "", "", "",
                                                                   RGB(96, 96, 96), 3, 0, ""));
  }
};

GvNetworkLayer* NetworkLayer(GvLayer* layer)
{
  // Gives null for a null layer as well as for one of another type, so callers assert on the
  // result before using it.
  return dynamic_cast<GvNetworkLayer*>(layer);
}
} // namespace

TEST_F(MapDefinitionsTest, AnEditLeavesTheOldGridToItsUsersAndNoOldReleaseCountsAgainstTheNew)
{
  QuaskoRegionMapDefinition& map = *Region();
  const quasko::Grid<int>* old = map.AcquireGrid();
  ASSERT_NE(old, nullptr);
  // A second acquire shares the loaded grid, which now has two users and needs two releases.
  ASSERT_EQ(map.AcquireGrid(), old);

  QuaskoRegionMapDefinition edited(map);
  edited.SetName("Cantons 2");
  edited.lineColour = RGB(1, 2, 3);
  map.Assign(edited);
  EXPECT_EQ(map.GetName(), "Cantons 2");
  EXPECT_EQ(map.lineColour, RGB(1, 2, 3));
  // The count belongs to the new grid, which has not been loaded yet; the two users of the old one
  // are not carried over.
  EXPECT_EQ(map.GetGridUsers(), 0);
  EXPECT_TRUE(map.GetRegionNames().empty());
  EXPECT_EQ(frame.calls, std::vector<std::string>{"OnRegionMapChanged"});
  EXPECT_EQ(old->Rows(), 2) << "its users still read the old grid";

  const quasko::Grid<int>* fresh = map.AcquireGrid();
  ASSERT_NE(fresh, nullptr);
  // The first two releases match the two acquires above. A release is matched to its grid by the
  // pointer, so none of the three lowers the count of the fresh grid.
  map.ReleaseGrid(old);
  map.ReleaseGrid(old);
  map.ReleaseGrid(old); // one release too many, of a grid already gone
  EXPECT_EQ(map.GetGridUsers(), 1) << "the old grid's releases leave the new one's count";
  // The names are back because acquiring the grid loaded it again: regions 1 and 2.
  EXPECT_EQ(map.GetRegionNames().size(), 2u);
  map.ReleaseGrid(fresh);
  EXPECT_EQ(map.GetGridUsers(), 0);
}

TEST_F(MapDefinitionsTest, EditingAMapNobodyUsesCopiesTheFieldsAndEmitsNothing)
{
  // Neither a grid nor a layer is taken from this map, so the edit has nobody to tell.
  QuaskoRegionMapDefinition& map = *Region();
  QuaskoRegionMapDefinition edited(map);
  edited.lineWidth = 4;
  edited.SetShape("borders.shp");
  map.Assign(edited);
  EXPECT_EQ(map.lineWidth, 4);
  EXPECT_EQ(map.GetShape(), "borders.shp");
  EXPECT_TRUE(frame.calls.empty());
}

TEST_F(MapDefinitionsTest, BordersTracedFromTheGridHoldNoUserAndDrawInTheLineStyle)
{
  QuaskoRegionMapDefinition& map = *Region();
  map.CreateOverlayLayer();
  GvNetworkLayer* layer = NetworkLayer(map.GetOverlayLayer());
  ASSERT_NE(layer, nullptr);
  // Tracing needs the grid only for a moment and gives it back, so the layer does not keep it in
  // use.
  EXPECT_EQ(map.GetGridUsers(), 0);
  ASSERT_NE(layer->GetNetwork(), nullptr);
  EXPECT_EQ(layer->GetNetwork()->GetLinks().size(), 2u);
  EXPECT_EQ(layer->GetProperty("mapname"), "Cantons");
  EXPECT_EQ(layer->GetProperty("shownodes"), "false");
  EXPECT_EQ(layer->GetDefaultLinkPen().colour, RGB(96, 96, 96));
  EXPECT_EQ(layer->GetDefaultLinkPen().width, 3);
  for (int legend = 0; legend < 4; ++legend)
    EXPECT_FALSE(layer->IsLegendVisible(legend)) << legend;
  EXPECT_EQ(layer->GetRefCount(), 1) << "the definition's reference";
}

TEST_F(MapDefinitionsTest, AnEditTakesTheOldLayerOutOfTheWindowsBeforeMakingItAnew)
{
  QuaskoRegionMapDefinition& map = *Region();
  map.CreateOverlayLayer();
  GvLayer* old = map.GetOverlayLayer();
  // The count is now 2, the definition's and this one. The extra reference keeps the old layer
  // alive through the edit, so it can still be examined afterwards.
  old->AddRef(); // a map window's
  QuaskoRegionMapDefinition edited(map);
  edited.lineColour = RGB(200, 0, 0);
  map.Assign(edited);
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"RemoveLayerFromMapWindows", "OnRegionMapChanged"}));
  EXPECT_EQ(frame.removedLayers, std::vector<GvLayer*>{old});
  EXPECT_EQ(old->GetRefCount(), 1) << "only the window's reference is left";
  ASSERT_NE(map.GetOverlayLayer(), nullptr);
  EXPECT_NE(map.GetOverlayLayer(), old);
  EXPECT_EQ(NetworkLayer(map.GetOverlayLayer())->GetDefaultLinkPen().colour, RGB(200, 0, 0));
  old->Release();

  // Forget the calls of the edit, so that the next comparison sees only those of Clear.
  frame.calls.clear();
  regions.Clear();
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"OnRegionMapChanged", "RemoveLayerFromMapWindows"}))
    << "a map that goes tells its windows, then takes its layer out of them";
}

TEST_F(MapDefinitionsTest, AnOverlayMapShowsItsPolylinesOrNothingWithoutItsFile)
{
  overlays.SetMainFrame(&frame);
  QuaskoOverlayMapDefinition& missing =
    *overlays.Add(std::make_unique<QuaskoOverlayMapDefinition>("Rivers", temp / "gone.shp", 0, 1, 0));
  // An absent file leaves the definition without a layer and shows no message box.
  missing.CreateLayer();
  EXPECT_FALSE(missing.HasLayer());
  EXPECT_EQ(boxes.Count(), 0u);

  const std::string shape = std::string(TULMOR_SOURCE_DIR) + "/examples/demo/maps/borders.shp";
  // Skipping ends the test here, with the absent file already checked; what follows needs the
  // demo's shape file.
  if (!ArdentaLib::FileExists(shape))
    GTEST_SKIP() << "the demo project is not made";
  QuaskoOverlayMapDefinition& borders =
    *overlays.Add(std::make_unique<QuaskoOverlayMapDefinition>("Borders", shape, RGB(64, 64, 64), 1, 0));
  borders.CreateLayer();
  GvNetworkLayer* layer = NetworkLayer(borders.GetLayer());
  ASSERT_NE(layer, nullptr);
  EXPECT_GT(layer->GetNetwork()->GetLinks().size(), 0u);
  EXPECT_EQ(layer->GetDefaultLinkPen().colour, RGB(64, 64, 64));

  QuaskoOverlayMapDefinition edited(borders);
  // Only the name changes, yet the layer is replaced, because it carries the map's name as a
  // property.
  edited.name = "Canton borders";
  borders.Assign(edited);
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"RemoveLayerFromMapWindows", "OnOverlayMapChanged"}));
  EXPECT_EQ(borders.GetLayer()->GetProperty("mapname"), "Canton borders");
}

/*
 * Checks the button and list rules of the tools pages as plain functions, with no window or layer.
 * The toggle tests feed each result into the next call, because the mode and tool left by one
 * press decide what the next press does. The others compare single results, chosen at the edges:
 * names with misleading dots, properties in the wrong case, empty lists and unknown states. Only
 * the file list test touches the disk, in a temporary folder.
 */
#include "viewer/toolspagerules.h"

#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using namespace GvToolsPages;

TEST(ToolsPages, ZoomAndGridButtonsToggleTheirModes)
{
  // Zoom in twice gives the mouse back to the layer; pan after zoom in is pan.
  int mode = kToolModeNone;
  mode = ZoomButtonMode(mode, 1);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(ZoomButtonMode(mode, 1), 5);
  EXPECT_EQ(ZoomButtonMode(mode, 3), 3);

  // The pen twice leaves the grid tool at 2; the pen takes the mouse (mode
  // 5), so the info button shows unchecked; info ends the pen.
  int tool = kGridToolNone;
  mode = 0;
  // The sequence runs on one pair of variables: tool 2 and mode 0 become 0 and 5, then 2 and 5,
  // then 1 and 5 with the other tool. Info then gives 2 and 0, and info again gives mode 5.
  GridToolButton(0, tool, mode);
  EXPECT_EQ(tool, 0);
  EXPECT_EQ(mode, 5);
  GridToolButton(0, tool, mode);
  EXPECT_EQ(tool, 2);
  GridToolButton(1, tool, mode);
  GridInfoButton(tool, mode);
  EXPECT_EQ(tool, 2);
  EXPECT_EQ(mode, 0);
  GridInfoButton(tool, mode);
  EXPECT_EQ(mode, 5);
}

TEST(ToolsPages, ASavedGridGetsTheExtensionOfTheFilterWhenItHasNone)
{
  struct Case
  {
    const char* typed;
    int filter;
    const char* saved;
  };
  // A dot counts only inside the last path part and not as its first character. So "/maps.v2/dem"
  // and "/maps/.dem" have no extension and get one, while ".img" is kept although the filter says
  // ".asc".
  for (const Case& c : {Case{"/maps/dem", 0, "/maps/dem.rst"}, Case{"/maps/dem", 1, "/maps/dem.asc"},
                        Case{"/maps/dem", 2, "/maps/dem.rst"}, Case{"/maps/dem.img", 1, "/maps/dem.img"},
                        Case{"/maps.v2/dem", 1, "/maps.v2/dem.asc"}, Case{"/maps/.dem", 0, "/maps/.dem.rst"}})
    EXPECT_EQ(GridSaveName(c.typed, c.filter), c.saved) << c.typed;
}

TEST(ToolsPages, NetworkButtonsFollowTheLayersPermissions)
{
  EXPECT_EQ(NetworkModeButton(0, 1), 1);
  EXPECT_EQ(NetworkModeButton(1, 1), 0);
  EXPECT_EQ(NetworkModeButton(1, 2), 2);
  // The empty text for links is not "false" and therefore allows them.
  const NetworkAddButtons noNodes = NetworkAddButtonsFor("true", "false", "");
  EXPECT_FALSE(noNodes.addNodes);
  EXPECT_TRUE(noNodes.addLinks);
  // "TRUE" is not the exact text "true", so the layer counts as read-only and both permissions are
  // overruled.
  const NetworkAddButtons readOnly = NetworkAddButtonsFor("TRUE", "true", "true");
  EXPECT_FALSE(readOnly.addNodes || readOnly.addLinks);
}

TEST(ToolsPages, MasterFieldListsLeaveOutLegendFields)
{
  const std::vector<std::string> names = {"NAME", "Width", "kind", "width2"};
  // "WID" begins both "Width" and "width2" when case is ignored; the first of them, entry 1, is
  // selected.
  MasterFieldList list = NetworkMasterFields(names, {"kind"}, "WID");
  EXPECT_EQ(list.entries, (std::vector<std::string>{"NAME", "Width", "width2"}));
  EXPECT_EQ(list.selected, 1);
  EXPECT_EQ(NetworkMasterFields(names, {}, "depth").selected, 0);
  EXPECT_EQ(NetworkMasterFields({}, {}, "").selected, -1);

  // The polygon page compares whole names and case; an empty legend field
  // set (a new layer) leaves the list empty.
  EXPECT_EQ(PolygonMasterFields(names, {"kind"}, "width").selected, -1);
  // The index counts the entries and not the names: "width2" is name 3 but entry 2 once "kind" is
  // left out.
  EXPECT_EQ(PolygonMasterFields(names, {"kind"}, "width2").selected, 2);
  EXPECT_TRUE(PolygonMasterFields(names, {}, "NAME").entries.empty());
  EXPECT_EQ(LayerPageOfType("GvNetworkLayer"), 2);
  EXPECT_EQ(LayerPageOfType("gvgridlayer"), -1);
}
TEST(ToolsPages, RecordingLocksTheGroups)
{
  const CommandsButtons idle = CommandsButtonsFor(0);
  EXPECT_TRUE(idle.record && idle.groupList && idle.groupEdits && !idle.stopAndCancel);
  const CommandsButtons recording = CommandsButtonsFor(1);
  EXPECT_TRUE(recording.stopAndCancel);
  EXPECT_FALSE(recording.record || recording.groupList || recording.groupEdits);
  const CommandsButtons stopped = CommandsButtonsFor(2);
  EXPECT_TRUE(stopped.record && stopped.groupEdits && stopped.groupList && !stopped.stopAndCancel);
  EXPECT_FALSE(CommandsButtonsFor(3).valid);
}

TEST(ToolsPages, TheFileExplorerListsFilesByExtensionIgnoringCase)
{
  TempFolder folder;
  for (const char* name : {"b.SHP", "a.shp", "dem.asc", "notes.txt", "x.shp.bak"})
    folder.Write(name, "");
  // A folder whose name matches the pattern must not be listed as a file.
  std::filesystem::create_directory(folder.Path() / "sub.shp");
  // The order follows the extensions first: "asc" gives dem.asc, "shp" gives a.shp and b.SHP, and
  // "ASC" gives dem.asc a second time. "x.shp.bak" matches none, since the extension must end the
  // name.
  EXPECT_EQ(FilesWithExtensions(folder.Path().string(), {"asc", "shp", "ASC"}),
            (std::vector<std::string>{"dem.asc", "a.shp", "b.SHP", "dem.asc"}));
  EXPECT_TRUE(FilesWithExtensions((folder.Path() / "missing").string(), {"asc"}).empty());
  EXPECT_EQ(FileExplorerPath("/maps", "dem.asc"), "/maps/dem.asc");
}
} // namespace

#pragma once
// The rules of a map window's tools pages that need no window: how the
// zoom, grid and network buttons toggle the window's tool mode, a grid
// layer's edit tool and a network layer's edit mode; which network buttons
// may be used; the master-field lists of the network and polygon pages; the
// name a saved grid gets.
//
// Tool modes are those of the map window: 0 info, 1 zoom in, 2 zoom out,
// 3 pan, 4 area zoom, 5 none (the selected layer gets the mouse).
//
// @warning No wxWidgets here: the rules are used and tested without a
// display.

#include <set>
#include <string>
#include <vector>

namespace GvToolsPages
{
constexpr int kToolModeInfo = 0;
constexpr int kToolModeNone = 5;
// A grid layer's edit tool that edits nothing.
constexpr int kGridToolNone = 2;

// A zoom button of mode `button` (1 to 4) pressed while the window is in
// `mode`: the same button again gives the mouse back to the layer (5).
int ZoomButtonMode(int mode, int button);

// A grid edit button (tools 0, 1, 3, 4) pressed: the same tool again ends
// editing (tool 2, the mode stays); another tool is taken up and the mouse
// goes to the layer (mode 5).
void GridToolButton(int button, int& editTool, int& toolMode);
// The info button of the grid page: pressed in info mode gives the mouse to
// the layer; else info mode, and the grid edit tool ends.
void GridInfoButton(int& editTool, int& toolMode);

// The name a grid is saved under: a name typed without extension gets
// ".rst" with the first or third filter (filterIndex 0 or 2) and ".asc"
// with the second (1); a name with an extension is kept as typed.
std::string GridSaveName(const std::string& path, int filterIndex);

// A network mode button (1 add nodes, 2 add links) pressed in `editMode`:
// the same mode again goes back to select and move (0).
int NetworkModeButton(int editMode, int button);

// What the network page lets the user press, from the layer's properties:
// adding needs "editable" "true" and the matching "add...allowed" not
// "false".
struct NetworkAddButtons
{
  bool addNodes = false;
  bool addLinks = false;
};
NetworkAddButtons NetworkAddButtonsFor(const std::string& editable, const std::string& addNodesAllowed,
                                       const std::string& addLinksAllowed);

// A master-field list: the attribute names that are not legend fields of
// the kind, in definition order, and the entry to select (-1 for none).
struct MasterFieldList
{
  std::vector<std::string> entries;
  int selected = -1;
};
// The network page: the first entry that begins with the current field,
// ignoring case; entry 0 when none does (and there are entries).
MasterFieldList NetworkMasterFields(const std::vector<std::string>& names, const std::set<std::string>& legendFields,
                                    const std::string& current);
// The polygon page: with an empty legend field set the list stays empty
// (the combo is disabled); else the entry equal to the current field,
// whole text and case, or none.
MasterFieldList PolygonMasterFields(const std::vector<std::string>& names, const std::set<std::string>& legendFields,
                                    const std::string& current);

// The commands page's buttons by the history's recording state (0 not
// recording, 1 recording into the open group, 2 stopped): record, stop and
// cancel, the group list, and new, remove and load of groups. Only a
// recording locks the list and the group edits, which would change the
// group recorded into. valid is false for other states, which change
// nothing.
struct CommandsButtons
{
  bool valid = false;
  bool record = false;
  bool stopAndCancel = false;
  bool groupList = false;
  bool groupEdits = false;
};
CommandsButtons CommandsButtonsFor(int recordingState);

// The file explorer's list: for each extension in list order, the files of
// the folder (not its subfolders) that match "*." and the extension,
// ignoring case, in the folder listing's order; a file that two extensions
// match is listed twice. Names without their folder.
std::vector<std::string> FilesWithExtensions(const std::string& folder, const std::vector<std::string>& extensions);
// The selected folder, a slash and the selected file (either may be empty).
std::string FileExplorerPath(const std::string& folder, const std::string& file);
// An extension that names nothing: empty or blanks only. The extension
// dialog refuses it; any other text is taken as typed.
bool IsBlankExtension(const std::string& extension);

// The layer page a layer type selects: 1 grid, 2 network, 3 TIN,
// 4 polygon, -1 for any other type (whole text, case-sensitive).
int LayerPageOfType(const std::string& typeName);
} // namespace GvToolsPages

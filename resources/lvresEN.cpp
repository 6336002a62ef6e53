// The layer viewer's texts in English. Texts that a caller joins with
// others keep their blanks and parentheses where the joins need them.
#include "resources/lvresource.h"

namespace
{
// Texts ending in "(" are beginnings to which the caller adds the rest, and " commands" starts
// with the blank that parts it from what precedes it. In the cell-size messages a number stands
// for a meaning, not a position: %4 is the common cell size and %5 x %6 its picture, so the memory
// message can name %5 and %6 before %4. Long messages are adjacent literals that the compiler
// joins, so each piece needs its own blank at the seam. Some texts occur under two numbers, such
// as "Add node (", and are best changed together.
const ArdentaStringResource kStrings[] = {
  {IDS_LV_TOOLS_ZOOM_TITLE, "Zoom"},
  {IDS_LV_TOOLS_GRID_LAYER_TITLE, "Grid layer"},
  {IDS_LV_TOOLS_NETWORK_LAYER_TITLE, "Network layer"},
  {IDS_LV_TOOLS_TIN_LAYER_TITLE, "TIN layer"},
  {IDS_LV_TOOLS_POLYGON_LAYER_TITLE, "Polygon layer"},
  {IDS_LV_TOOLS_COMMANDS_TITLE, "Commands"},
  {IDS_LV_TOOLS_FILE_EXPLORER_TITLE, "File explorer"},
  {IDS_LV_TOOLS_PRINT_TITLE, "Print"},
  {IDS_LV_LINK_COLOUR_LEGEND, "Link colour"},
  {IDS_LV_LINK_WIDTH_LEGEND, "Link width"},
  {IDS_LV_NODE_COLOUR_LEGEND, "Node colour"},
  {IDS_LV_NODE_WIDTH_LEGEND, "Node size"},
  {IDS_LV_MENU_PROPERTIES, "Properties..."},
  {IDS_LV_MENU_DELETE, "Delete"},
  {IDS_LV_NEW_GROUP_NAME, "Group"},
  {IDS_LV_TOOLS_ANIMATION_TITLE, "Animation"},
  {IDS_LV_GROUP_DESCRIPTION_END, " commands"},
  {IDS_LV_PEN_COMMAND, "Pen on cell ("},
  {IDS_LV_FLOOD_FILL_COMMAND, "Flood fill"},
  {IDS_LV_NO_DATA_TIP, "No data"},
  {IDS_LV_OVERVIEW_BAR, "Overview"},
  {IDS_LV_LEGEND_BAR, "Legend"},
  {IDS_LV_LAYER_LIST_BAR, "Layers"},
  {IDS_LV_TOOL_BAR, "Tools"},
  {IDS_LV_EDIT_NODE_PROPERTIES, "edit of node properties"},
  {IDS_LV_EDIT_LINK_PROPERTIES, "edit of link properties"},
  {IDS_LV_ADD_LINK, "Add link ("},
  {IDS_LV_ADD_NODE, "Add node ("},
  {IDS_LV_MOVE_NODE, "Move node from ("},
  {IDS_LV_EDIT_NODE_PROPERTIES_2, "edit of node properties"},
  {IDS_LV_EDIT_LINK_PROPERTIES_2, "edit of link properties"},
  {IDS_LV_GROUP_DESCRIPTION_START, "Group of"},
  {IDS_LV_ADD_NODE_2, "Add node ("},
  {IDS_LV_LINE_LEGEND, "Line legend"},
  {IDS_LV_FILL_LEGEND, "Fill legend"},
  {IDS_LV_LEGEND_READ_ERROR, "Cannot read the legend file"},
  {IDS_LV_LEGEND_NOT_USED, "The legend is not used."},
  {IDS_LV_MENU_COPY, "Copy to clipboard"},
  {IDS_LV_MENU_INFO, "Info"},
  {IDS_LV_CELLS_COARSER_TOO_LARGE,
   "The map's cells are drawn at a cell size of %1 (%2 x %3 pixels): at the grids' common cell size of %4 "
   "their picture would have %5 x %6 pixels, more than one picture can hold."},
  {IDS_LV_CELLS_COARSER_NO_MEMORY,
   "The map's cells are drawn at a cell size of %1 (%2 x %3 pixels): there is not enough memory for their "
   "picture of %5 x %6 pixels at the grids' common cell size of %4."},
  {IDS_LV_CELLS_NO_COMMON_SIZE,
   "The map's cells are drawn at a cell size of %1 (%2 x %3 pixels): the grids' cell sizes have no common size "
   "whose picture a map can hold."},
};
} // namespace

// Both lines stand outside the unnamed namespace, at file scope, while the table itself stays
// private to this file.
ARDENTA_RESOURCE_LIBRARY()
ARDENTA_EXPORT_TABLE(ArdentaStringTable, ArdentaStrings, kStrings)

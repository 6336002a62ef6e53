// The layer viewer's texts in Dutch. Texts that a caller joins with
// others keep their blanks and parentheses where the joins need them.
#include "resources/lvresource.h"

namespace
{
// The numbers match those of the English table, and each text keeps the shape of its counterpart:
// "Knoop verplaatsen van (" ends in the same open parenthesis, and " opdrachten" begins with the
// same blank, since the caller joins both languages alike. The cell-size messages must use the
// same placeholders with the same meaning; word order is free, as %4 can stand before or after %5
// x %6. "Kopiëren" has a letter outside ASCII, so saving this file in another encoding would
// change the bytes of that text.
const ArdentaStringResource kStrings[] = {
  {IDS_LV_TOOLS_ZOOM_TITLE, "Zoomen"},
  {IDS_LV_TOOLS_GRID_LAYER_TITLE, "Rasterlaag"},
  {IDS_LV_TOOLS_NETWORK_LAYER_TITLE, "Netwerklaag"},
  {IDS_LV_TOOLS_TIN_LAYER_TITLE, "TIN-laag"},
  {IDS_LV_TOOLS_POLYGON_LAYER_TITLE, "Polygoonlaag"},
  {IDS_LV_TOOLS_COMMANDS_TITLE, "Opdrachten"},
  {IDS_LV_TOOLS_FILE_EXPLORER_TITLE, "Verkenner"},
  {IDS_LV_TOOLS_PRINT_TITLE, "Afdrukken"},
  {IDS_LV_LINK_COLOUR_LEGEND, "Kleur verbinding"},
  {IDS_LV_LINK_WIDTH_LEGEND, "Dikte verbinding"},
  {IDS_LV_NODE_COLOUR_LEGEND, "Kleur knoop"},
  {IDS_LV_NODE_WIDTH_LEGEND, "Grootte knoop"},
  {IDS_LV_MENU_PROPERTIES, "Eigenschappen..."},
  {IDS_LV_MENU_DELETE, "Verwijderen"},
  {IDS_LV_NEW_GROUP_NAME, "Groep"},
  {IDS_LV_TOOLS_ANIMATION_TITLE, "Animatie"},
  {IDS_LV_GROUP_DESCRIPTION_END, " opdrachten"},
  {IDS_LV_PEN_COMMAND, "Pen op cel ("},
  {IDS_LV_FLOOD_FILL_COMMAND, "Vlak vullen"},
  {IDS_LV_NO_DATA_TIP, "Geen gegevens"},
  {IDS_LV_OVERVIEW_BAR, "Overzicht"},
  {IDS_LV_LEGEND_BAR, "Legenda"},
  {IDS_LV_LAYER_LIST_BAR, "Lagen"},
  {IDS_LV_TOOL_BAR, "Gereedschap"},
  {IDS_LV_EDIT_NODE_PROPERTIES, "wijziging van knoopeigenschappen"},
  {IDS_LV_EDIT_LINK_PROPERTIES, "wijziging van verbindingseigenschappen"},
  {IDS_LV_ADD_LINK, "Verbinding toevoegen ("},
  {IDS_LV_ADD_NODE, "Knoop toevoegen ("},
  {IDS_LV_MOVE_NODE, "Knoop verplaatsen van ("},
  {IDS_LV_EDIT_NODE_PROPERTIES_2, "wijziging van knoopeigenschappen"},
  {IDS_LV_EDIT_LINK_PROPERTIES_2, "wijziging van verbindingseigenschappen"},
  {IDS_LV_GROUP_DESCRIPTION_START, "Groep met"},
  {IDS_LV_ADD_NODE_2, "Knoop toevoegen ("},
  {IDS_LV_LINE_LEGEND, "Lijnlegenda"},
  {IDS_LV_FILL_LEGEND, "Vullegenda"},
  {IDS_LV_LEGEND_READ_ERROR, "Kan het legendabestand niet lezen"},
  {IDS_LV_LEGEND_NOT_USED, "De legenda wordt niet gebruikt."},
  {IDS_LV_MENU_COPY, "Kopiëren naar klembord"},
  {IDS_LV_MENU_INFO, "Info"},
  {IDS_LV_CELLS_COARSER_TOO_LARGE,
   "De cellen van de kaart worden getekend met een celgrootte van %1 (%2 x %3 pixels): bij de gemeenschappelijke "
   "celgrootte van de grids, %4, zou hun beeld %5 x %6 pixels hebben, meer dan een beeld kan bevatten."},
  {IDS_LV_CELLS_COARSER_NO_MEMORY,
   "De cellen van de kaart worden getekend met een celgrootte van %1 (%2 x %3 pixels): er is niet genoeg "
   "geheugen voor hun beeld van %5 x %6 pixels bij de gemeenschappelijke celgrootte van de grids, %4."},
  {IDS_LV_CELLS_NO_COMMON_SIZE,
   "De cellen van de kaart worden getekend met een celgrootte van %1 (%2 x %3 pixels): de celgroottes van de grids "
   "hebben geen gemeenschappelijke grootte waarvan een kaart het beeld kan bevatten."},
};
} // namespace

// The exported names equal those of the English file, so the viewer's two languages also need a
// library each. A number missing from this table is not filled in from the English one here: the
// export covers just the rows of kStrings above.
ARDENTA_RESOURCE_LIBRARY()
ARDENTA_EXPORT_TABLE(ArdentaStringTable, ArdentaStrings, kStrings)

// The program's texts in English.
#include "resources/tulmorresource.h"

namespace
{
// Each row pairs a text's number with the text, and the Dutch table has the same numbers, so a new
// row belongs in both. Text 134 is split by its line breaks: the filter description and the
// extension are its fourth and fifth lines, and dropping one of the repeated "Tulmor" lines would
// move them up. A %1 has to stay in the text for the file or document name to appear. The names of
// the two languages read the same in both tables, so users find their own whichever is active.
const ArdentaStringResource kStrings[] = {
    {IDS_MAINFRAME_TITLE, "Tulmor"},
    {131, "Emission flow diagram"},
    {132, "Model run"},
    {133, "Map"},
    {134, "Sources\nTulmor\nTulmor\nTulmor projects (*.ini)\n.ini"},
    {135, "Substances"},
    {136, "Explanatory variables"},
    {137, "Runoff"},
    {138, "Sewage system"},
    {140, "Top ten"},
    {141, "Summary"},
    {142, "Detailed table"},
    {153, "Single output"},
    {154, "Gross emission diagram"},
    {155, "Treatment plants"},
    {20605, "The file '%1' cannot be found or cannot be read."},
    // The suffixes of the source names that the table imports make, the
    // English and the Dutch one of each kind, alike in both libraries: a
    // source made under either language is found again under the other.
    {20608, " (point source)"},
    {20609, " (puntbron)"},
    {20619, " (diffuse source)"},
    {20620, " (diffuse bron)"},
    {IDS_ABOUT_TEXT, "Tulmor\nInventory of emissions to surface water"},
    {IDS_LANGUAGE_CHANGED, "The new language is used the next time Tulmor starts."},
    {IDS_MENU_FILE, "&File"},
    {IDS_MENU_VIEW, "&View"},
    {IDS_MENU_PROJECT, "&Project"},
    {IDS_MENU_HELP, "&Help"},
    {IDS_MENU_LANGUAGE, "&Language"},
    {IDS_MENU_RECENT_FILES, "Recent &files"},
    {IDS_MENU_FILE_NEW, "&New"},
    {IDS_MENU_FILE_OPEN, "&Open..."},
    {IDS_MENU_FILE_CLOSE, "&Close"},
    {IDS_MENU_FILE_SAVE, "&Save"},
    {IDS_MENU_FILE_SAVE_AS, "Save &As..."},
    {IDS_MENU_APP_EXIT, "E&xit"},
    {IDS_MENU_VIEW_MAIN_TOOLBAR, "&Main tool bar"},
    {IDS_MENU_VIEW_RESULTS_TOOLBAR, "&Results tool bar"},
    {IDS_MENU_VIEW_OVERLAY_TOOLBAR, "&Overlay tool bar"},
    {IDS_MENU_CLOSE_ALL_WINDOWS, "Close &all windows"},
    {IDS_MENU_VERSION_MANAGEMENT, "&Data versions..."},
    {IDS_MENU_MAP_CATALOGUE, "&Map catalogue..."},
    {IDS_MENU_EXPORT_FOLDER, "Export &grids..."},
    {IDS_MENU_EXPORT_LOADS, "Export emission &loads..."},
    {IDS_MENU_LANGUAGE_ENGLISH, "&English"},
    {IDS_MENU_LANGUAGE_DUTCH, "&Nederlands"},
    {IDS_MENU_APP_ABOUT, "&About Tulmor..."},
    {IDS_ABOUT_TITLE, "About Tulmor"},
    {IDS_ASK_TO_SAVE, "Save changes to %1?"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
};
} // namespace

// kStrings has internal linkage, so it is made available to the outside here, in the file that
// defines it. The Dutch file passes the same names, which spares the loading code a name per
// language.
ARDENTA_RESOURCE_LIBRARY()
ARDENTA_EXPORT_TABLE(ArdentaStringTable, ArdentaStrings, kStrings)

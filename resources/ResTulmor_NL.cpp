// The program's texts in Dutch.
#include "resources/tulmorresource.h"

namespace
{
// The rows follow the English table number for number; a text added or removed here needs the same
// change there. The access keys are chosen anew for the Dutch words: "Beel&d" marks its last
// letter, as B is already the key of "&Bestand". The four source suffixes stay untranslated and
// keep their leading blank, because they become part of stored names: changing one would stop a
// source made earlier from being matched. Text 134 needs its four line breaks, as in English.
const ArdentaStringResource kStrings[] = {
    {IDS_MAINFRAME_TITLE, "Tulmor"},
    {131, "Emissiestroomdiagram"},
    {132, "Modelberekening"},
    {133, "Kaart"},
    {134, "Bronnen\nTulmor\nTulmor\nTulmor-projecten (*.ini)\n.ini"},
    {135, "Stoffen"},
    {136, "Verklarende variabelen"},
    {137, "Afstroming"},
    {138, "Rioolstelsel"},
    {140, "Top tien"},
    {141, "Samenvatting"},
    {142, "Gedetailleerde tabel"},
    {153, "Enkele uitvoer"},
    {154, "Diagram bruto-emissie"},
    {155, "Zuiveringsinstallaties"},
    {20605, "Het bestand '%1' is niet gevonden of kan niet worden gelezen."},
    // The suffixes of the source names that the table imports make, the
    // English and the Dutch one of each kind, alike in both libraries: a
    // source made under either language is found again under the other.
    {20608, " (point source)"},
    {20609, " (puntbron)"},
    {20619, " (diffuse source)"},
    {20620, " (diffuse bron)"},
    {IDS_ABOUT_TEXT, "Tulmor\nEmissieregistratie naar oppervlaktewater"},
    {IDS_LANGUAGE_CHANGED, "De nieuwe taal wordt gebruikt wanneer Tulmor opnieuw start."},
    {IDS_MENU_FILE, "&Bestand"},
    {IDS_MENU_VIEW, "Beel&d"},
    {IDS_MENU_PROJECT, "&Project"},
    {IDS_MENU_HELP, "&Help"},
    {IDS_MENU_LANGUAGE, "&Taal"},
    {IDS_MENU_RECENT_FILES, "&Recente bestanden"},
    {IDS_MENU_FILE_NEW, "&Nieuw"},
    {IDS_MENU_FILE_OPEN, "&Openen..."},
    {IDS_MENU_FILE_CLOSE, "&Sluiten"},
    {IDS_MENU_FILE_SAVE, "Op&slaan"},
    {IDS_MENU_FILE_SAVE_AS, "Opslaan &als..."},
    {IDS_MENU_APP_EXIT, "A&fsluiten"},
    {IDS_MENU_VIEW_MAIN_TOOLBAR, "&Hoofdwerkbalk"},
    {IDS_MENU_VIEW_RESULTS_TOOLBAR, "&Resultatenwerkbalk"},
    {IDS_MENU_VIEW_OVERLAY_TOOLBAR, "&Overlaywerkbalk"},
    {IDS_MENU_CLOSE_ALL_WINDOWS, "&Alle vensters sluiten"},
    {IDS_MENU_VERSION_MANAGEMENT, "&Dataversies..."},
    {IDS_MENU_MAP_CATALOGUE, "&Kaartencatalogus..."},
    {IDS_MENU_EXPORT_FOLDER, "&Grids exporteren..."},
    {IDS_MENU_EXPORT_LOADS, "Emissie&vrachten exporteren..."},
    {IDS_MENU_LANGUAGE_ENGLISH, "&English"},
    {IDS_MENU_LANGUAGE_DUTCH, "&Nederlands"},
    {IDS_MENU_APP_ABOUT, "&Over Tulmor..."},
    {IDS_ABOUT_TITLE, "Over Tulmor"},
    {IDS_ASK_TO_SAVE, "Wijzigingen in %1 opslaan?"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
};
} // namespace

// Uses the same exported names as the English file. The two tables therefore belong in separate
// libraries, of which the current resource module decides the language; linking both files into
// one would define the names twice.
ARDENTA_RESOURCE_LIBRARY()
ARDENTA_EXPORT_TABLE(ArdentaStringTable, ArdentaStrings, kStrings)

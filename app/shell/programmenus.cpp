#include "app/shell/programmenus.h"

#include <wx/menu.h>

#include "app/core/commandids.h"
#include "app/core/viewkinds.h"
#include "framework/resourcetext.h"
#include "resources/tulmorresource.h"

namespace
{
wxString Text(unsigned id)
{
  return wxString::FromUTF8(LoadResourceString(id));
}

wxMenu* FileMenu(bool project, wxMenu*& recentFiles)
{
  auto* menu = new wxMenu;
  menu->Append(kCommandFileNew, Text(IDS_MENU_FILE_NEW));
  menu->Append(kCommandFileOpen, Text(IDS_MENU_FILE_OPEN));
  menu->Append(kCommandFileClose, Text(IDS_MENU_FILE_CLOSE));
  if (project)
  {
    menu->Append(kCommandFileSave, Text(IDS_MENU_FILE_SAVE));
    menu->Append(kCommandFileSaveAs, Text(IDS_MENU_FILE_SAVE_AS));
  }
  menu->AppendSeparator();
  recentFiles = new wxMenu;
  menu->AppendSubMenu(recentFiles, Text(IDS_MENU_RECENT_FILES));
  menu->AppendSeparator();
  menu->Append(kCommandAppExit, Text(IDS_MENU_APP_EXIT));
  return menu;
}

wxMenu* ViewMenu()
{
  auto* menu = new wxMenu;
  menu->AppendCheckItem(kCommandViewMainToolBar, Text(IDS_MENU_VIEW_MAIN_TOOLBAR));
  menu->AppendCheckItem(kCommandViewResultsToolBar, Text(IDS_MENU_VIEW_RESULTS_TOOLBAR));
  menu->AppendCheckItem(kCommandViewOverlayToolBar, Text(IDS_MENU_VIEW_OVERLAY_TOOLBAR));
  menu->AppendSeparator();
  menu->Append(kCommandCloseAllWindows, Text(IDS_MENU_CLOSE_ALL_WINDOWS));
  return menu;
}

wxMenu* ProjectMenu(bool waterModel)
{
  auto* menu = new wxMenu;
  if (waterModel)
    menu->Append(kCommandVersionManagement, Text(IDS_MENU_VERSION_MANAGEMENT));
  menu->Append(kCommandMapCatalogue, Text(IDS_MENU_MAP_CATALOGUE));
  if (waterModel)
  {
    menu->AppendSeparator();
    menu->Append(kCommandExportFolder, Text(IDS_MENU_EXPORT_FOLDER));
    menu->Append(kCommandExportLoads, Text(IDS_MENU_EXPORT_LOADS));
  }
  return menu;
}

wxMenu* HelpMenu()
{
  auto* languages = new wxMenu;
  languages->AppendCheckItem(kCommandLanguageEnglish, Text(IDS_MENU_LANGUAGE_ENGLISH));
  languages->AppendCheckItem(kCommandLanguageDutch, Text(IDS_MENU_LANGUAGE_DUTCH));
  auto* menu = new wxMenu;
  menu->AppendSubMenu(languages, Text(IDS_MENU_LANGUAGE));
  menu->AppendSeparator();
  menu->Append(kCommandAppAbout, Text(IDS_MENU_APP_ABOUT));
  return menu;
}
} // namespace

ProgramMenuBar BuildMenuBar(int menuId)
{
  const bool project = menuId == kMenuWaterModel || menuId == kMenuGrossEmission;
  ProgramMenuBar result;
  result.bar = new wxMenuBar;
  result.bar->Append(FileMenu(project, result.recentFiles), Text(IDS_MENU_FILE));
  result.bar->Append(ViewMenu(), Text(IDS_MENU_VIEW));
  if (project)
    result.bar->Append(ProjectMenu(menuId == kMenuWaterModel), Text(IDS_MENU_PROJECT));
  result.bar->Append(HelpMenu(), Text(IDS_MENU_HELP));
  return result;
}

wxAcceleratorTable BuildAcceleratorTable()
{
  const wxAcceleratorEntry entries[] = {
      {wxACCEL_CTRL, 'N', kCommandFileNew},
      {wxACCEL_CTRL, 'O', kCommandFileOpen},
      {wxACCEL_CTRL, 'S', kCommandFileSave},
      {wxACCEL_CTRL, 'P', kCommandFilePrint},
      {wxACCEL_CTRL, 'Z', kCommandEditUndo},
      {wxACCEL_ALT, WXK_BACK, kCommandEditUndo},
      {wxACCEL_CTRL, 'X', kCommandEditCut},
      {wxACCEL_SHIFT, WXK_DELETE, kCommandEditCut},
      {wxACCEL_CTRL, 'C', kCommandEditCopy},
      {wxACCEL_CTRL, WXK_INSERT, kCommandEditCopy},
      {wxACCEL_CTRL, 'V', kCommandEditPaste},
      {wxACCEL_SHIFT, WXK_INSERT, kCommandEditPaste},
      {wxACCEL_NORMAL, WXK_F6, kCommandNextPane},
      {wxACCEL_SHIFT, WXK_F6, kCommandPrevPane},
  };
  return wxAcceleratorTable(static_cast<int>(sizeof entries / sizeof entries[0]), entries);
}

/*
 * Builds the menu bars and the accelerator table from command numbers and resource texts.
 * BuildMenuBar turns the menu id into two questions, whether a project is open and whether it is a
 * water model, and the helpers add or leave out items accordingly. Menu items and accelerators
 * both pass their command through ToolkitId, so a key and its menu item send the same id.
 */
#include "app/shell/programmenus.h"

#include <wx/menu.h>

#include "app/core/commandids.h"
#include "app/core/viewkinds.h"
#include "app/shell/dialoglayout.h"
#include "resources/tulmorresource.h"

namespace
{
// Returns the menu and hands the still empty recent-file submenu back through recentFiles.
// Appending gives the submenu to the File menu, so the caller must not delete it and may use the
// pointer only while that menu lives.
wxMenu* FileMenu(bool project, wxMenu*& recentFiles)
{
  auto* menu = new wxMenu;
  menu->Append(ToolkitId(kCommandFileNew), ResourceText(IDS_MENU_FILE_NEW));
  menu->Append(ToolkitId(kCommandFileOpen), ResourceText(IDS_MENU_FILE_OPEN));
  menu->Append(ToolkitId(kCommandFileClose), ResourceText(IDS_MENU_FILE_CLOSE));
  if (project)
  {
    menu->Append(ToolkitId(kCommandFileSave), ResourceText(IDS_MENU_FILE_SAVE));
    menu->Append(ToolkitId(kCommandFileSaveAs), ResourceText(IDS_MENU_FILE_SAVE_AS));
    menu->AppendSeparator();
    menu->Append(ToolkitId(kCommandSaveGridLayer), ResourceText(IDS_MENU_SAVE_GRID));
  }
  menu->AppendSeparator();
  recentFiles = new wxMenu;
  menu->AppendSubMenu(recentFiles, ResourceText(IDS_MENU_RECENT_FILES));
  menu->AppendSeparator();
  menu->Append(ToolkitId(kCommandAppExit), ResourceText(IDS_MENU_APP_EXIT));
  return menu;
}

wxMenu* EditMenu()
{
  auto* menu = new wxMenu;
  menu->Append(ToolkitId(kCommandEditUndo), ResourceText(IDS_MENU_EDIT_UNDO));
  menu->Append(ToolkitId(kCommandEditRedo), ResourceText(IDS_MENU_EDIT_REDO));
  menu->AppendSeparator();
  menu->Append(ToolkitId(kCommandEditCopy), ResourceText(IDS_MENU_EDIT_COPY));
  return menu;
}

wxMenu* ViewMenu(bool project)
{
  auto* menu = new wxMenu;
  if (project)
  {
    menu->Append(ToolkitId(kCommandGoto), ResourceText(IDS_MENU_GOTO));
    menu->AppendSeparator();
  }
  // Check items start unticked and no tick is set here; whoever shows the bars has to keep the
  // ticks in step.
  menu->AppendCheckItem(ToolkitId(kCommandViewMainToolBar), ResourceText(IDS_MENU_VIEW_MAIN_TOOLBAR));
  menu->AppendCheckItem(ToolkitId(kCommandViewResultsToolBar), ResourceText(IDS_MENU_VIEW_RESULTS_TOOLBAR));
  menu->AppendCheckItem(ToolkitId(kCommandViewOverlayToolBar), ResourceText(IDS_MENU_VIEW_OVERLAY_TOOLBAR));
  menu->AppendSeparator();
  menu->Append(ToolkitId(kCommandCloseAllWindows), ResourceText(IDS_MENU_CLOSE_ALL_WINDOWS));
  return menu;
}

// A water model gets version management, the map catalogue, two imports and two exports. Otherwise
// only the map catalogue and the point-source import remain, the latter with another text but the
// same command, so one handler has to serve both kinds of project.
wxMenu* ProjectMenu(bool waterModel)
{
  auto* menu = new wxMenu;
  if (waterModel)
    menu->Append(ToolkitId(kCommandVersionManagement), ResourceText(IDS_MENU_VERSION_MANAGEMENT));
  menu->Append(ToolkitId(kCommandMapCatalogue), ResourceText(IDS_MENU_MAP_CATALOGUE));
  // The imports belong to the sources window: they are available while it
  // is the active window.
  menu->AppendSeparator();
  if (waterModel)
  {
    menu->Append(ToolkitId(kCommandImportData), ResourceText(IDS_MENU_IMPORT_DATA));
    menu->Append(ToolkitId(kCommandImportPointSources), ResourceText(IDS_MENU_IMPORT_POINT_SOURCES));
  }
  else
    menu->Append(ToolkitId(kCommandImportPointSources), ResourceText(IDS_MENU_IMPORT_PER_VERSION));
  if (waterModel)
  {
    menu->AppendSeparator();
    menu->Append(ToolkitId(kCommandExportFolder), ResourceText(IDS_MENU_EXPORT_FOLDER));
    menu->Append(ToolkitId(kCommandExportLoads), ResourceText(IDS_MENU_EXPORT_LOADS));
  }
  return menu;
}

wxMenu* HelpMenu()
{
  // These are check items and not radio items, so the toolkit does not untick one language when
  // the other is ticked.
  auto* languages = new wxMenu;
  languages->AppendCheckItem(ToolkitId(kCommandLanguageEnglish), ResourceText(IDS_MENU_LANGUAGE_ENGLISH));
  languages->AppendCheckItem(ToolkitId(kCommandLanguageDutch), ResourceText(IDS_MENU_LANGUAGE_DUTCH));
  auto* menu = new wxMenu;
  menu->AppendSubMenu(languages, ResourceText(IDS_MENU_LANGUAGE));
  menu->AppendSeparator();
  menu->Append(ToolkitId(kCommandAppAbout), ResourceText(IDS_MENU_APP_ABOUT));
  return menu;
}
} // namespace

// The menus run File, View, Help without a project, and File, Edit, View, Project, Help with one.
// Code that finds a menu by its position must allow for this: View is at index 1 in the first case
// and at 2 in the second. The bar owns its menus, so recentFiles becomes invalid when the bar is
// deleted.
ProgramMenuBar BuildMenuBar(int menuId)
{
  const bool project = menuId == kMenuWaterModel || menuId == kMenuGrossEmission;
  ProgramMenuBar result;
  result.bar = new wxMenuBar;
  result.bar->Append(FileMenu(project, result.recentFiles), ResourceText(IDS_MENU_FILE));
  if (project)
    result.bar->Append(EditMenu(), ResourceText(IDS_MENU_EDIT));
  result.bar->Append(ViewMenu(project), ResourceText(IDS_MENU_VIEW));
  if (project)
    result.bar->Append(ProjectMenu(menuId == kMenuWaterModel), ResourceText(IDS_MENU_PROJECT));
  result.bar->Append(HelpMenu(), ResourceText(IDS_MENU_HELP));
  return result;
}

wxAcceleratorTable BuildAcceleratorTable()
{
  // Print, cut, paste and the two pane commands have no item in the menus built above; here they
  // are reached by key only. The table copies the entries, so a local array is enough.
  const wxAcceleratorEntry entries[] = {
    {wxACCEL_CTRL, 'N', ToolkitId(kCommandFileNew)},       {wxACCEL_CTRL, 'O', ToolkitId(kCommandFileOpen)},
    {wxACCEL_CTRL, 'S', ToolkitId(kCommandFileSave)},      {wxACCEL_CTRL, 'P', ToolkitId(kCommandFilePrint)},
    {wxACCEL_CTRL, 'Z', ToolkitId(kCommandEditUndo)},      {wxACCEL_ALT, WXK_BACK, ToolkitId(kCommandEditUndo)},
    {wxACCEL_CTRL, 'X', ToolkitId(kCommandEditCut)},       {wxACCEL_SHIFT, WXK_DELETE, ToolkitId(kCommandEditCut)},
    {wxACCEL_CTRL, 'C', ToolkitId(kCommandEditCopy)},      {wxACCEL_CTRL, WXK_INSERT, ToolkitId(kCommandEditCopy)},
    {wxACCEL_CTRL, 'V', ToolkitId(kCommandEditPaste)},     {wxACCEL_SHIFT, WXK_INSERT, ToolkitId(kCommandEditPaste)},
    {wxACCEL_NORMAL, WXK_F6, ToolkitId(kCommandNextPane)}, {wxACCEL_SHIFT, WXK_F6, ToolkitId(kCommandPrevPane)},
  };
  return wxAcceleratorTable(static_cast<int>(sizeof entries / sizeof entries[0]), entries);
}

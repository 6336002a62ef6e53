#pragma once
// The program's main window: an AUI MDI frame whose tabs are the child
// frames of the open project, with the menu of the open project kind, the
// status bar, and the operations through which the project document asks
// for windows (QuaskoMainFrameRequests).
//
// Command routing: a command goes to the active child window first, then to
// this frame, then to the application object (the open document's commands
// and the application's own).

#include <wx/aui/aui.h>

#include "project/mainframerequests.h"

class CQuasko_MDIApp;
class CQuaskoMultiDocTemplate;
class QuaskoStatusBar;
class TulmorFrame;

class CMainFrame : public wxAuiMDIParentFrame, public QuaskoMainFrameRequests
{
public:
  explicit CMainFrame(CQuasko_MDIApp& app);
  ~CMainFrame() override;

  // Makes the window with the main frame's menu, the accelerators and the
  // status bar (whose message pane the program's status-bar controller then
  // writes, cleared). False when the window could not be made.
  bool LoadFrame();

  // The caption: the program's title, followed by the open document's
  // title when a project is open.
  void OnUpdateFrameTitle();

  // Shows the menu of the active child window's kind, or the main frame's
  // own menu when no child window is open; nothing when it shows already.
  void UpdateMenuBar();
  // The menu shown now.
  int GetShownMenu() const { return m_ShownMenu; }

  // The task pane: refills it for the application's open project kind, and
  // shows the task of a view kind (-1: none). The pane itself is the task
  // pane's; until it exists the frame only keeps the selection.
  void RefreshTasks();
  void SelectTask(int viewKind);
  int GetSelectedTask() const { return m_SelectedTask; }

  // Activates the open document's child frame of the template's kind, or
  // makes one; null without a project or when the template made none.
  TulmorFrame* ShowViewKind(CQuaskoMultiDocTemplate* docTemplate);

  QuaskoStatusBar* GetQuaskoStatusBar() const { return m_StatusBar; }

  // ---- QuaskoMainFrameRequests ---------------------------------------------
  // The tool-bar combo boxes come with the tool bars: until then the fills
  // answer 0 and no version is selected.
  int FillVersionCombo(const std::vector<QuaskoVersion*>& versions, const QuaskoVersion* current) override;
  int FillRegionMapCombo(const QuaskoRegionMapList& regionMaps) override;
  int FillUnitCombo(const QuaskoUnitTable& units) override;
  int FillLevelCombo() override;
  int FillOutputMapCombo() override;
  QuaskoVersion* GetSelectedVersion() override;
  void CloseAllWindows() override;
  int GetActiveViewKind() override;
  void ShowViewKind(int viewKind) override;
  int AskToSaveChanges(const std::string& documentTitle) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  // The version and map dialogs come with the shell's dialogs: until then
  // they show nothing.
  void RunVersionManagement(QuaskoBaseDoc& document) override;
  void RunMapCatalogue(QuaskoRegionMapList& regionMaps, QuaskoOverlayMapList& overlayMaps) override;
  void OnRegionMapChanged(QuaskoRegionMapDefinition* definition) override;
  void OnOverlayMapChanged(QuaskoOverlayMapDefinition* definition) override;

  // Menus and tools carry toolkit ids (commandids.h): their commands and
  // updates are routed under the command's own number.
  bool ProcessEvent(wxEvent& event) override;

protected:
  // After this frame, the application object handles the command.
  bool TryAfter(wxEvent& event) override;

private:
  // The recent files stop filling the menus of this frame.
  void ForgetRecentFileMenus();
  void OnClose(wxCloseEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnCloseAllWindows(wxCommandEvent& event);
  void OnUpdateCloseAllWindows(wxUpdateUIEvent& event);

  CQuasko_MDIApp& m_App;
  QuaskoStatusBar* m_StatusBar = nullptr;
  int m_ShownMenu = 0;
  int m_SelectedTask = -1;
};

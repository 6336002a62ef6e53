#pragma once
// The program's main window: an AUI MDI frame whose tabs are the child
// frames of the open project, with the menu of the open project kind, three
// dockable tool bars (main, results, overlay) carrying the shared combo
// boxes, the status bar, the task pane, and the operations through which
// the project document asks for windows (QuaskoMainFrameRequests).
//
// Command routing (app/docview/commandroute.h): a command of the program -
// a menu item, a tool-bar button or a choice in a tool-bar combo box - goes
// to the active child window's active view, that view's document, the
// child frame, this frame and the application object, in that order, each
// offered the event on its own handlers only. Its update travels the same
// way; a tool-bar button or combo box whose command nothing on the route
// answers is disabled, so a window that handles a tool-bar command answers
// its update as well.

#include <cstddef>
#include <memory>

#include <wx/aui/aui.h>

#include "app/shell/overflowtoolbar.h"
#include "app/shell/toolbardockmanager.h"
#include "project/mainframerequests.h"

class CQuasko_MDIApp;
class GvLayer;
class CQuaskoMultiDocTemplate;
class CMyToolBarComboBoxButton;
class wxMenu;
class QuaskoStatusBar;
class QuaskoTasksBar2;
class TulmorCmdUI;
class TulmorFrame;

class CMainFrame : public wxAuiMDIParentFrame, public QuaskoMainFrameRequests
{
public:
  // Window ids of the tool bars: their resource numbers.
  static constexpr int kMainToolBarId = 317;
  static constexpr int kLowColourMainToolBarId = 128;
  static constexpr int kResultsToolBarId = 338;
  static constexpr int kOverlayToolBarId = 339;

  explicit CMainFrame(CQuasko_MDIApp& app);
  ~CMainFrame() override;

  // Makes the window with the main frame's menu, the accelerators, the
  // three tool bars with their combo boxes (empty), the status bar (whose
  // message pane the program's status-bar controller then writes, cleared)
  // and the task pane with the tasks of the open project kind, docked as
  // the saved layout says, else the tool bars in one row at the top and
  // the task pane at the left. False when the window could not be made.
  bool LoadFrame();

  // The caption: the program's title, followed by the open document's
  // title when a project is open.
  void OnUpdateFrameTitle();

  // Shows the menu of the active child window's kind, or the main frame's
  // own menu when no child window is open; nothing when it shows already.
  void UpdateMenuBar();
  // The menu shown now.
  int GetShownMenu() const { return m_ShownMenu; }

  // ---- the task pane ------------------------------------------------------
  // Shows the tasks of the application's open project kind (nothing for an
  // unknown kind).
  void RefreshTasks();
  // Shows the task of a view kind (-1: none).
  void SelectTask(int viewKind);
  // The view kind of the selected task, -1 when none is selected.
  int GetSelectedTask() const;
  QuaskoTasksBar2* GetTaskPane() const { return m_TaskPane; }
  // A task was clicked: shows its view kind while a project is open.
  void OnTaskClicked(std::size_t group, int item);
  // A group was opened: nothing more to do.
  int OnTaskGroupExpanded(std::size_t /*group*/) { return 0; }

  // Activates the open document's child frame of the template's kind, or
  // makes one; null without a project or when the template made none.
  TulmorFrame* ShowViewKind(CQuaskoMultiDocTemplate* docTemplate);

  QuaskoStatusBar* GetQuaskoStatusBar() const { return m_StatusBar; }
  ToolBarDockManager& GetAuiManager() { return m_Manager; }
  // The tool bar of that window id (one of the ids above); null when none.
  OverflowToolBar* GetToolBar(int toolBarId) const;
  // The combo box of a command on one of the frame's tool bars; null when
  // the tool bar does not hold it.
  CMyToolBarComboBoxButton* FindToolBarCombo(int command) const;

  // The answer of the command route to a command's update (see above).
  TulmorCmdUI UpdateCommand(int command);

  // The project has closed: the task pane shows the tasks of no project and
  // the combo boxes of the project's data (versions, region maps, units) are
  // emptied, since their items point into the closed document.
  void ForgetProject();

  // ---- QuaskoMainFrameRequests ---------------------------------------------
  // Each fill answers the number of items of its combo box, 0 when its tool
  // bar does not hold it.
  int FillVersionCombo(const std::vector<QuaskoVersion*>& versions, const QuaskoVersion* current) override;
  int FillRegionMapCombo(const QuaskoRegionMapList& regionMaps) override;
  int FillUnitCombo(const QuaskoUnitTable& units) override;
  int FillLevelCombo() override;
  int FillOutputMapCombo() override;
  QuaskoVersion* GetSelectedVersion() override;
  void CloseAllWindows() override;
  std::vector<int> GetOpenViewKinds() override;
  // The view kind of the active child frame; 0 when none or a map window.
  int GetActiveViewKind();
  void ShowViewKind(int viewKind) override;
  int AskToSaveChanges(const std::string& documentTitle) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void RunVersionManagement(QuaskoBaseDoc& document) override;
  // The map catalogue (mapcataloguedialog.h), modally.
  void RunMapCatalogue(QuaskoRegionMapList& regionMaps, QuaskoOverlayMapList& overlayMaps, bool editable) override;
  // A definition that holds its layer gives it to every map window lacking
  // it (AddLayerToMapWindows); nothing otherwise.
  void OnRegionMapChanged(QuaskoRegionMapDefinition* definition) override;
  void OnOverlayMapChanged(QuaskoOverlayMapDefinition* definition) override;

  // ---- map windows ----------------------------------------------------------
  // Adds the layer to every map window that lacks it; each window keeps what
  // its view shows and its selected layer (whose extent the view then fits).
  void AddLayerToMapWindows(GvLayer* layer);
  // Takes the layer out of every map window that holds it, each dropping its
  // reference, and draws the windows anew; nothing without an active child
  // window.
  void RemoveLayerFromMapWindows(GvLayer* layer) override;
  // Centres the active map window's view on a point of the study area that
  // the user enters (the go-to dialog) and moves the mouse pointer onto it,
  // where the display lets a program move the pointer. Nothing unless the
  // active child window is a map window with its view.
  void OnGoto(wxCommandEvent& event);
  // ---- the overlay menu ---------------------------------------------------
  // The menu of the overlay tool bar's button as it is when it opens: the
  // open project's overlay maps and region maps, each checked while its
  // layer exists (OverlayMenuItems); empty without a project.
  std::unique_ptr<wxMenu> BuildOverlayMenu() const;
  // Opens that menu under the button.
  void ShowOverlayMenu();
  // Turns the overlay of a menu item on or off in every map window: a
  // definition with its layer takes it out of each window and drops it,
  // one without makes it and puts it into each. Only while the active child
  // window is a map window.
  void OnToggleOverlay(wxCommandEvent& event);
  // Enabled while the active child window is a map window; checked when the
  // definition has its layer.
  void OnUpdateToggleOverlay(wxUpdateUIEvent& event);
  // Enabled while the active child window is a map window.
  void OnUpdateGoto(wxUpdateUIEvent& event);
  // ---- the tool bars' overflow --------------------------------------------
  // The menu of a tool bar's overflow button as it is when it opens: each
  // tool that the bar has no room to show, in order, under the tool's own
  // id: a button or mouse tool as the item of its command (checked as the
  // tool is), the overlay button as a submenu of the overlay menu, a combo
  // box as a submenu of its items (the selected one checked) whose choice
  // selects that item in the box, as a choice in the box does.
  std::unique_ptr<wxMenu> BuildToolBarOverflowMenu(wxAuiToolBar& bar);
  // Opens that menu under the bar's overflow button.
  void ShowToolBarOverflowMenu(OverflowToolBar& bar);

  // Routes the program's commands and their updates (see above); any other
  // event as the MDI frame does.
  bool ProcessEvent(wxEvent& event) override;

protected:
  // After this frame, the application object handles the command.
  bool TryAfter(wxEvent& event) override;

private:
  void CreateToolBars();
  void CreateTaskPane();
  void DockPanes();
  // Gives the panes their captions in the program's language.
  void SetPaneCaptions();
  // The route's answer for the command of an event (routed: the event under
  // the command's number) or its execution.
  bool RouteCommand(wxEvent& routed, TulmorCmdUI* update);
  // Enables each combo box whose command the route answers.
  void UpdateComboBoxes();
  // Gives each tab the text that tells it from the others (TabLabels) and
  // its window's full title as its tool tip; when a text, the number of tabs
  // or the selected tab changed, the selected tab is scrolled into view.
  void UpdateTabTexts();
  // The recent files stop filling the menus of this frame.
  void ForgetRecentFileMenus();
  void OnClose(wxCloseEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnUpdateExit(wxUpdateUIEvent& event);
  void OnCloseAllWindows(wxCommandEvent& event);
  void OnUpdateCloseAllWindows(wxUpdateUIEvent& event);
  // The menu of the panes, on a right click on a tool bar.
  void OnToolBarRightClick(wxAuiToolBarEvent& event);
  void OnViewToolbar(wxCommandEvent& event);
  void OnUpdateViewToolbar(wxUpdateUIEvent& event);
  // The AUI pane of a tool bar command (32916 to 32918).
  wxAuiPaneInfo* ToolBarPaneOfCommand(int command);

  CQuasko_MDIApp& m_App;
  // Keeps the docked tool bars within the frame as it is sized.
  ToolBarDockManager m_Manager;
  OverflowToolBar* m_MainToolBar = nullptr;
  OverflowToolBar* m_ResultsToolBar = nullptr;
  OverflowToolBar* m_OverlayToolBar = nullptr;
  QuaskoStatusBar* m_StatusBar = nullptr;
  QuaskoTasksBar2* m_TaskPane = nullptr;
  int m_ShownMenu = 0;
  // The number of tabs and the selected one when UpdateTabTexts last ran.
  std::size_t m_TabCount = 0;
  int m_SelectedTab = -1;
};

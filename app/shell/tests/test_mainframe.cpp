// The main frame under a virtual display: the combo boxes filled from the
// demo project, the task pane switching view kinds, the command route to
// the active window and its document, refills that keep their selection,
// and the docking layout kept between runs.

#include <set>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "app/core/commandids.h"
#include "app/docview/commandroute.h"
#include "app/docview/tulmordocument.h"
#include "app/shell/taskpane.h"
#include "app/shell/toolbarcombobox.h"
#include "project/version.h"
#include "project/tests/demoproject.h"
#include "shelltesting.h"

namespace
{
// Labels come back in box order, so comparing the result with a literal list checks texts, count
// and order at once.
std::vector<std::string> Items(const CMyToolBarComboBoxButton* box)
{
  std::vector<std::string> items;
  for (unsigned i = 0; i < box->GetCount(); ++i)
    items.push_back(box->GetString(i).utf8_string());
  return items;
}

// Clicks the task of a view kind as the task list reports a click.
void ClickTask(CMainFrame* frame, int viewKind)
{
  QuaskoTasksBar2* pane = frame->GetTaskPane();
  const QuaskoTaskList& tasks = pane->GetTaskList();
  for (size_t g = 0; g < tasks.GroupCount(); ++g)
    for (size_t t = 0; t < tasks.Group(g).TaskCount(); ++t)
      if (tasks.Group(g).tasks[t].viewKind == viewKind)
      {
        // The list of group g takes the event. The row is the task's position t within that group,
        // which holds only while the list shows the tasks in table order.
        wxListCtrl* list = pane->GetGroupList(g);
        wxListEvent click(wxEVT_LIST_ITEM_SELECTED, QuaskoTasksBar2::kTaskListId);
        click.SetEventObject(list);
        click.m_itemIndex = static_cast<long>(t);
        // ProcessEvent runs the handlers before it returns, so a caller can check the active view
        // kind right after the click.
        list->GetEventHandler()->ProcessEvent(click);
        return;
      }
  // Reached when no group holds the kind. The failure is not fatal: the calling test goes on, and
  // its later expectations run against the view that was active before.
  ADD_FAILURE() << "no task shows " << viewKind;
}

// Asks the frame for the state of a command directly, so the answer does not depend on whether a
// menu or tool bar has been refreshed since the last change.
bool Available(CMainFrame* frame, int command)
{
  return frame->UpdateCommand(command).IsAvailable();
}

// The caller owns the version. The combos are handed plain pointers to it, so it has to stay alive
// for as long as a filled box is asked for its selection.
std::unique_ptr<QuaskoVersion> Version(int id, const std::string& name)
{
  auto version = std::make_unique<QuaskoVersion>();
  version->SetId(id);
  version->SetName(name);
  return version;
}
} // namespace

TEST_F(ShellTest, TheDemoProjectFillsTheCombosAndItsTasksShowItsViewKinds)
{
  const std::string demo = CopyDemoProject(m_Folder);
  ASSERT_FALSE(demo.empty());
  ASSERT_TRUE(m_App->InitInstance());
  CMainFrame* frame = m_App->GetMainFrame();
  QuaskoTasksBar2* pane = frame->GetTaskPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetTaskList().GroupCount(), 3u) << "no project: three groups";
  EXPECT_EQ(pane->GetGroupList(0)->GetItemCount(), 0);
  EXPECT_EQ(pane->GetGroupHeader(0)->GetLabel(), "Project");
  // wxWidgets sends its update events in idle time; the enabled state of a box is read only after
  // such a round.
  PumpIdle();
  CMyToolBarComboBoxButton* versions = frame->FindToolBarCombo(kCommandVersionCombo);
  ASSERT_NE(versions, nullptr);
  EXPECT_FALSE(versions->IsEnabled()) << "no project";

  QuaskoBaseDoc* document = m_App->OpenDocumentFile(demo);
  ASSERT_NE(document, nullptr) << m_Messages.Last().text;
  EXPECT_EQ(Items(versions), (std::vector<std::string>{"Inventory 2021", "Scenario plant upgrade"}));
  EXPECT_EQ(versions->GetCurSel(), 0);
  // Both sides are pointers: the combo hands out the very version object the document holds, not
  // an equal copy.
  EXPECT_EQ(frame->GetSelectedVersion(), document->GetCurrentVersion());
  CMyToolBarComboBoxButton* regionMaps = frame->FindToolBarCombo(kCommandRegionMapCombo);
  EXPECT_EQ(Items(regionMaps), (std::vector<std::string>{"Whole area", "Cantons", "Districts"}));
  EXPECT_EQ(regionMaps->GetCurSel(), -1) << "cleared again when the sources window became active";
  EXPECT_EQ(Items(frame->FindToolBarCombo(kCommandUnitCombo)), (std::vector<std::string>{"mg", "g", "kg", "t"}));
  EXPECT_EQ(frame->FindToolBarCombo(kCommandOutputMapCombo)->GetCount(), 12u);
  EXPECT_EQ(Items(frame->FindToolBarCombo(kCommandLevelCombo)),
            (std::vector<std::string>{"Sector", "Subsector", "Sub-subsector", "Source"}));

  // The sources window is active: the document's commands are reached, the
  // result combos and the map tools are read by no window.
  PumpIdle();
  EXPECT_TRUE(versions->IsEnabled());
  EXPECT_FALSE(regionMaps->IsEnabled());
  EXPECT_TRUE(Available(frame, kCommandFileSave));
  EXPECT_TRUE(Available(frame, kCommandVersionManagement));
  EXPECT_FALSE(Available(frame, kCommandExportLoads));
  EXPECT_FALSE(Available(frame, kCommandZoomIn));
  EXPECT_TRUE(Available(frame, kCommandFileOpen));

  // Clicking tasks switches the view kinds; the selection follows.
  EXPECT_EQ(frame->GetSelectedTask(), kViewKindSources);
  EXPECT_EQ(pane->GetGroupList(0)->GetItemCount(), 3);
  for (int kind :
       {kViewKindSubstances, kViewKindRunoff, kViewKindTop10Table, kViewKindTreatmentPlantTable, kViewKindSources})
  {
    SCOPED_TRACE(kind);
    ClickTask(frame, kind);
    EXPECT_EQ(frame->GetActiveViewKind(), kind);
    EXPECT_EQ(frame->GetSelectedTask(), kind);
  }
  // The sources window was open already and the loop adds four new kinds, 1 + 4 = 5. The last
  // click, on the sources again, activates the existing window instead of opening a sixth.
  EXPECT_EQ(frame->GetClientWindow()->GetPageCount(), 5u);
  EXPECT_EQ(pane->GetTaskList().GetExpandedGroup(), 0);

  // Choosing a version in its combo reaches the document through the active
  // window: every window closes, the version loads, and the windows that
  // were open show again, the active one active.
  versions->SelectItem(1, true);
  PumpIdle();
  // A fatal check, because the next line dereferences the version.
  ASSERT_NE(document->GetCurrentVersion(), nullptr);
  EXPECT_EQ(document->GetCurrentVersion()->GetName(), "Scenario plant upgrade");
  EXPECT_EQ(frame->GetClientWindow()->GetPageCount(), 5u);
  EXPECT_EQ(frame->GetActiveViewKind(), kViewKindSources);
  EXPECT_EQ(versions->GetCurSel(), 1);

  // With every window closed the document is out of reach.
  frame->CloseAllWindows();
  PumpIdle();
  EXPECT_FALSE(versions->IsEnabled());
  EXPECT_FALSE(Available(frame, kCommandFileSave));
  // With no window active no task is marked, which the pane reports as -1.
  EXPECT_EQ(frame->GetSelectedTask(), -1);
  EXPECT_TRUE(CloseAndWait(frame));
  // Opening, switching the version and closing must all pass without a message to the user; if
  // there was one, the last text is printed.
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
}

TEST(TaskPane, AGroupOpensWithItsTasksUnderItsHeaderAndTheOthersClose)
{
  // This test does without the shell fixture: a plain frame holds the pane. The frame is not
  // deleted directly but through Destroy at the end, and takes its child windows with it.
  auto* frame = new wxFrame(nullptr, wxID_ANY, "tasks", wxDefaultPosition, wxSize(300, 600));
  auto* pane = new QuaskoTasksBar2(nullptr, frame);
  pane->SetTasks(TaskTableOfProjectKind(kProjectKindWaterModel));
  frame->Show();
  // Forces a layout now, since the rectangles compared below mean something only once the pane has
  // its size.
  frame->SendSizeEvent();
  // Opening one group after another, the first group open again last.
  for (size_t open : {size_t{1}, size_t{2}, size_t{0}})
  {
    SCOPED_TRACE(open);
    // The event carries the header's own id and object, as a real button click does, so the pane
    // can tell which of its headers was pressed.
    wxCommandEvent click(wxEVT_BUTTON, pane->GetGroupHeader(open)->GetId());
    click.SetEventObject(pane->GetGroupHeader(open));
    pane->GetGroupHeader(open)->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(pane->GetTaskList().GetExpandedGroup(), static_cast<int>(open));
    for (size_t g = 0; g < 3; ++g)
    {
      wxListCtrl* list = pane->GetGroupList(g);
      // True for exactly one g in each round, so this checks both that the group opens and that
      // the one before it closes.
      EXPECT_EQ(list->IsShown(), g == open) << g;
      // Hidden lists are checked too: closing a group hides its list but keeps the items in it.
      EXPECT_EQ(list->GetItemCount(), static_cast<int>(pane->GetTaskList().Group(g).TaskCount())) << g;
    }
    // GetRect is relative to the parent window, so list and headers can be compared only because
    // they lie in the same one.
    const wxRect list = pane->GetGroupList(open)->GetRect();
    EXPECT_GE(list.GetTop(), pane->GetGroupHeader(open)->GetRect().GetBottom());
    // The last group has no header below it: for open = 2, 2 + 1 < 3 is false and the check is
    // left out.
    if (open + 1 < 3)
    {
      EXPECT_LE(list.GetBottom(), pane->GetGroupHeader(open + 1)->GetRect().GetTop());
    }
  }
  // Destroy only marks a top level window for deletion; the event and idle rounds after it carry
  // the deletion out here instead of during a later test.
  frame->Destroy();
  wxTheApp->Yield(true);
  wxTheApp->ProcessIdle();
}

TEST_F(ShellTest, WithoutAProjectTasksShowNothingAndTheGrossEmissionTasksOpenTheirOwnKinds)
{
  ASSERT_TRUE(Start());
  CMainFrame* frame = m_App->GetMainFrame();
  ASSERT_NE(m_App->OpenDocumentFile(Settings("gross.ini", "TulmorA")), nullptr);
  // Two groups against the three shown without a project: the count tells which task table the
  // pane holds, and it goes back to three after closing.
  EXPECT_EQ(frame->GetTaskPane()->GetTaskList().GroupCount(), 2u);
  ClickTask(frame, kViewKindDorvikDiagram);
  EXPECT_EQ(frame->GetActiveViewKind(), kViewKindDorvikDiagram);

  // Closed: the pane shows the tasks of no project, which open nothing.
  ASSERT_TRUE(m_App->CloseOpenProject());
  PumpIdle();
  EXPECT_EQ(frame->GetTaskPane()->GetTaskList().GroupCount(), 3u);
  EXPECT_EQ(frame->GetClientWindow()->GetPageCount(), 0u);
  EXPECT_EQ(frame->GetSelectedTask(), -1);
}

namespace
{
// Starts each test with the sources window of a project and keeps its active view as a plain
// window. Tests bind handlers to that view or to the frame around it, m_Sources, and so decide
// which station of the command route answers.
class RoutedCommands : public ProjectShellTest
{
protected:
  void SetUp() override
  {
    ProjectShellTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so m_Sources may still be
    // null here.
    if (m_Sources)
      m_View = dynamic_cast<wxWindow*>(m_Sources->GetActiveView());
    // Covers both a missing sources window and a view that is no window. A fatal failure in SetUp
    // keeps the test body from running, so the tests use m_View unchecked.
    ASSERT_NE(m_View, nullptr);
  }

  CMyToolBarComboBoxButton* Box(int command) { return m_Frame->FindToolBarCombo(command); }

  // Not owned: it belongs to the sources window and is valid only while that window is open.
  wxWindow* m_View = nullptr;
};
} // namespace

TEST_F(RoutedCommands, AComboReadByTheActiveViewIsEnabledAndItsChoiceReachesThatView)
{
  // Each handler notes who received the choice, so the order and the number of entries show the
  // path the events took.
  std::vector<std::string> reached;
  m_View->Bind(
    wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, kCommandUnitCombo);
  m_View->Bind(
    wxEVT_COMBOBOX, [&reached](wxCommandEvent&) { reached.push_back("view"); }, kCommandUnitCombo);
  // Must stay silent: the view's handler for the same command does not skip the event, so it ends
  // there.
  m_Sources->Bind(
    wxEVT_COMBOBOX, [&reached](wxCommandEvent&) { reached.push_back("frame"); }, kCommandUnitCombo);
  // Only the frame handles the level, so this choice has to pass the view and go on to the frame.
  m_Sources->Bind(
    wxEVT_COMBOBOX, [&reached](wxCommandEvent&) { reached.push_back("frame"); }, kCommandLevelCombo);
  CMyToolBarComboBoxButton* units = Box(kCommandUnitCombo);
  PumpIdle();
  EXPECT_TRUE(units->IsEnabled());
  EXPECT_FALSE(Box(kCommandLevelCombo)->IsEnabled()) << "the frame handles the choice but answers no update";

  units->AddItem("kg", nullptr, "kg");
  // The second argument announces the selection as a user's choice. This one adds "view"; the
  // next, which clears the level box with -1 and is announced all the same, adds "frame".
  units->SelectItem(0, true);
  Box(kCommandLevelCombo)->SelectItem(-1, true);
  EXPECT_EQ(reached, (std::vector<std::string>{"view", "frame"})) << "the view first; the frame for the other";

  // Another window takes over: the combo is read by no one.
  ASSERT_NE(Show(kViewKindSubstances), nullptr);
  PumpIdle();
  EXPECT_FALSE(units->IsEnabled());
  // Activating the first window is enough to enable the box again; its handlers were bound all
  // along and only came back onto the route.
  m_Sources->ActivateFrame();
  PumpIdle();
  EXPECT_TRUE(units->IsEnabled());
}

TEST_F(RoutedCommands, AMenuCommandThatNoWindowOnTheRouteAnswersIsDisabled)
{
  // The sources view saves no grid: only a map or variable window does.
  m_Frame->DoMenuUpdates();
  wxMenuBar* bar = m_Frame->GetMenuBar();
  // The menu bar is asked by toolkit id, while the view further down binds the plain command id;
  // the frame's update has to lead from one to the other.
  ASSERT_NE(bar->FindItem(ToolkitId(kCommandSaveGridLayer)), nullptr);
  EXPECT_FALSE(bar->IsEnabled(ToolkitId(kCommandSaveGridLayer)));
  EXPECT_TRUE(bar->IsEnabled(ToolkitId(kCommandFileSave))) << "the document answers it";
  EXPECT_TRUE(bar->IsEnabled(ToolkitId(kCommandFileOpen))) << "the application answers it";

  // A window that answers it enables it again.
  m_View->Bind(
    wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, kCommandSaveGridLayer);
  // The menu item stores its enabled state, so the new handler shows only after another update.
  m_Frame->DoMenuUpdates();
  EXPECT_TRUE(bar->IsEnabled(ToolkitId(kCommandSaveGridLayer)));
}

TEST_F(RoutedCommands, TheMapCatalogueIsOfferedWithTheProject)
{
  EXPECT_TRUE(Available(m_Frame, kCommandMapCatalogue));
  // The line above asked the route itself; the update brings that answer into the menu item.
  m_Frame->DoMenuUpdates();
  EXPECT_TRUE(m_Frame->GetMenuBar()->IsEnabled(ToolkitId(kCommandMapCatalogue)));
  EXPECT_TRUE(Available(m_Frame, kCommandVersionCombo)) << "the document's other commands stay";
}

TEST_F(RoutedCommands, RefillsSelectAgainByKeyAndAnnounceTheWholeArea)
{
  // Holds the index carried by each announced choice; its size tells a quiet refill from one that
  // announces.
  std::vector<int> announced;
  m_View->Bind(
    wxEVT_COMBOBOX, [&announced](wxCommandEvent& event) { announced.push_back(event.GetInt()); },
    kCommandRegionMapCombo);
  QuaskoRegionMapList maps;
  for (const char* name : {"Cantons", "Districts"})
    maps.Add(std::make_unique<QuaskoRegionMapDefinition>(name, "", "", "", "", 0, 1, 0, ""));
  CMyToolBarComboBoxButton* regionMaps = Box(kCommandRegionMapCombo);
  // The whole area comes first and the two maps follow, 1 + 2 = 3 items, so map i of the list
  // stands at index i + 1.
  EXPECT_EQ(m_Frame->FillRegionMapCombo(maps), 3);
  EXPECT_EQ(regionMaps->GetCurSel(), 0);
  EXPECT_EQ(announced, std::vector<int>{0}) << "the whole area, as a choice";

  // The catalogue made the definitions anew: the same name stays chosen,
  // quietly.
  regionMaps->SelectItem(2);
  // The list owns its definitions, so the refill has to recognise the selected map by its name and
  // not through the pointer kept from the last fill.
  maps.Clear();
  maps.Add(std::make_unique<QuaskoRegionMapDefinition>("Districts", "", "", "", "", 0, 1, 0, ""));
  m_Frame->FillRegionMapCombo(maps);
  // Districts moved from index 2 to 1 because Cantons is gone. Keeping the index instead of the
  // name would point past the two items left.
  EXPECT_EQ(regionMaps->GetCurSel(), 1);
  // The item carries the new definition, not the one it was filled with before.
  EXPECT_EQ(regionMaps->GetItemData(1), maps.At(0));
  // Still the one entry from the first fill: neither SelectItem without its second argument nor a
  // refill that finds the name again announces anything.
  EXPECT_EQ(announced.size(), 1u);
  maps.Clear();
  m_Frame->FillRegionMapCombo(maps);
  // Districts no longer exists, so the selection falls back to the whole area. That is a real
  // change for the views and is announced, the second entry.
  EXPECT_EQ(regionMaps->GetCurSel(), 0);
  EXPECT_EQ(announced.size(), 2u);

  // A version reload: the version chosen before is found by its id.
  auto first = Version(1, "Base");
  auto second = Version(2, "Work");
  // The second argument names the version to select, here the one at index 1 rather than the
  // first.
  EXPECT_EQ(m_Frame->FillVersionCombo({first.get(), second.get()}, second.get()), 2);
  EXPECT_EQ(m_Frame->GetSelectedVersion(), second.get());
  auto reloaded = Version(2, "Work");
  // The old object is gone before the refill, so only the id 2 can link the selection to the
  // reloaded version. The null passed next asks for no particular version and leaves the earlier
  // choice to decide.
  second.reset();
  m_Frame->FillVersionCombo({first.get(), reloaded.get()}, nullptr);
  EXPECT_EQ(m_Frame->GetSelectedVersion(), reloaded.get());

  // The level of the sources is not kept; the others are.
  m_Frame->FillLevelCombo();
  CMyToolBarComboBoxButton* levels = Box(kCommandLevelCombo);
  levels->SelectItem(3);
  m_Frame->FillLevelCombo();
  // Index 3, the sources, is dropped to no selection at all, not replaced by another level; index
  // 1 below survives the same refill.
  EXPECT_EQ(levels->GetCurSel(), -1);
  levels->SelectItem(1);
  m_Frame->FillLevelCombo();
  EXPECT_EQ(levels->GetCurSel(), 1);
}

TEST_F(ShellTest, EveryToolBarBoxHasTheColoursAndHeightOfANativeReadOnlyComboBoxAlsoAfterTheSystemColoursChange)
{
  ASSERT_TRUE(Start());
  CMainFrame* frame = m_App->GetMainFrame();
  const int boxes[] = {kCommandVersionCombo, kCommandRegionMapCombo, kCommandUnitCombo, kCommandLevelCombo,
                       kCommandOutputMapCombo};
  // Run before and after the colour event, with the native values measured afresh each time. It
  // returns nothing, as the fatal check inside requires, and that check leaves only the lambda.
  auto expectNativeColours = [&] {
    const wxVisualAttributes native = wxChoice::GetClassDefaultAttributes();
    // Made only to measure the height a native box asks for, and destroyed at once so that it does
    // not stay behind in the frame.
    auto* choice = new wxChoice(frame, wxID_ANY);
    const int nativeHeight = choice->GetBestSize().y;
    choice->Destroy();
    for (int command : boxes)
    {
      CMyToolBarComboBoxButton* box = frame->FindToolBarCombo(command);
      ASSERT_NE(box, nullptr) << command;
      EXPECT_EQ(box->GetForegroundColour(), native.colFg) << command;
      // The background is compared with the bar the box stands on, not with the native attributes,
      // unlike the text colour.
      EXPECT_EQ(box->GetBackgroundColour(), box->GetParent()->GetBackgroundColour()) << command;
      EXPECT_EQ(box->GetSize().y, nativeHeight) << command;
    }
  };
  expectNativeColours();
  // The boxes read the colours once; a change of the system colours has
  // them read again.
  for (int command : boxes)
  {
    CMyToolBarComboBoxButton* box = frame->FindToolBarCombo(command);
    // The system colours do not really change here; each box gets the event directly, and reading
    // again must lead to the same native look.
    wxSysColourChangedEvent changed;
    changed.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(changed);
  }
  expectNativeColours();
}

TEST_F(ShellTest, ToolBarsShowInOneRowAndTheirLayoutIsKeptForTheNextRun)
{
  ASSERT_TRUE(Start());
  CMainFrame* frame = m_App->GetMainFrame();
  wxAuiManager& manager = frame->GetAuiManager();
  const int ids[] = {CMainFrame::kMainToolBarId, CMainFrame::kResultsToolBarId, CMainFrame::kOverlayToolBarId};
  // Below every valid position, so a first bar at position 0 passes the comparison.
  int left = -1;
  for (int id : ids)
  {
    wxAuiPaneInfo& pane = manager.GetPane(frame->GetToolBar(id));
    EXPECT_TRUE(pane.IsShown()) << id;
    EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_TOP);
    EXPECT_EQ(pane.dock_row, 0);
    EXPECT_GT(pane.dock_pos, left) << id << " stands right of the one before";
    left = pane.dock_pos;
  }
  wxAuiPaneInfo& taskPane = manager.GetPane(frame->GetTaskPane());
  EXPECT_EQ(taskPane.dock_direction, wxAUI_DOCK_LEFT);
  EXPECT_EQ(taskPane.caption, "Task bar");

  // View > Overlay tool bar hides it, and the menu item shows that.
  auto checked = [frame](int command) {
    wxUpdateUIEvent update(ToolkitId(command));
    frame->ProcessWindowEvent(update);
    return update.GetChecked();
  };
  EXPECT_TRUE(checked(kCommandViewOverlayToolBar));
  wxCommandEvent hide(wxEVT_MENU, ToolkitId(kCommandViewOverlayToolBar));
  frame->ProcessWindowEvent(hide);
  EXPECT_FALSE(manager.GetPane(frame->GetToolBar(CMainFrame::kOverlayToolBarId)).IsShown());
  EXPECT_FALSE(checked(kCommandViewOverlayToolBar));
  // The tick belongs to each bar separately: hiding the overlay bar leaves the main one marked.
  EXPECT_TRUE(checked(kCommandViewMainToolBar));
  EXPECT_TRUE(CloseAndWait(frame));
  Exit();

  // The second run is a new application object. The frame and the manager reference taken above
  // belong to the first one and are not used after this point; the frame is fetched again after
  // the start.
  m_App = std::make_unique<CQuasko_MDIApp>();
  // Set before Start, so that the stored layout can be found when the new frame is built.
  m_App->SetProfileFile(m_Folder / "profile.ini");
  m_Exited = false;
  ASSERT_TRUE(Start());
  frame = m_App->GetMainFrame();
  EXPECT_FALSE(frame->GetAuiManager().GetPane(frame->GetToolBar(CMainFrame::kOverlayToolBarId)).IsShown());
  // Together with the line above this shows a layout read back: by default all three bars are
  // shown, so a hidden overlay bar can come only from the first run.
  EXPECT_TRUE(frame->GetAuiManager().GetPane(frame->GetToolBar(CMainFrame::kResultsToolBarId)).IsShown());
}

TEST_F(ShellTest, ClosingTheProjectLeavesNoneOfItsTasksOrDataInTheBars)
{
  const std::string demo = CopyDemoProject(m_Folder);
  ASSERT_FALSE(demo.empty());
  ASSERT_TRUE(m_App->InitInstance());
  CMainFrame* frame = m_App->GetMainFrame();
  ASSERT_NE(m_App->OpenDocumentFile(demo), nullptr);
  QuaskoTasksBar2* pane = frame->GetTaskPane();
  EXPECT_EQ(pane->GetGroupList(0)->GetItemCount(), 3);

  wxCommandEvent close(wxEVT_MENU, kCommandFileClose);
  frame->ProcessWindowEvent(close);
  PumpIdle();
  EXPECT_EQ(m_App->GetOpenDocument(), nullptr);
  EXPECT_EQ(m_App->GetOpenKind(), kProjectKindNone);
  EXPECT_EQ(pane->GetGroupList(0)->GetItemCount(), 0) << "the tasks of no project";
  for (int command : {kCommandVersionCombo, kCommandRegionMapCombo, kCommandUnitCombo})
  {
    SCOPED_TRACE(command);
    CMyToolBarComboBoxButton* box = frame->FindToolBarCombo(command);
    EXPECT_EQ(box->GetCount(), 0u);
    // The text shown in a box is separate from its items, so an empty list alone would not prove
    // that the old choice has disappeared.
    EXPECT_TRUE(box->GetValue().empty()) << box->GetValue();
  }
  EXPECT_FALSE(frame->FindToolBarCombo(kCommandVersionCombo)->IsEnabled());
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
}

TEST_F(ShellTest, AVersionSwitchReopensTheKindsThatWereOpenWithTheProjectsMenu)
{
  const std::string demo = CopyDemoProject(m_Folder);
  ASSERT_FALSE(demo.empty());
  ASSERT_TRUE(m_App->InitInstance());
  CMainFrame* frame = m_App->GetMainFrame();
  QuaskoBaseDoc* document = m_App->OpenDocumentFile(demo);
  ASSERT_NE(document, nullptr);
  // Substances is clicked twice: the second click only activates its window. That leaves 1 + 3 = 4
  // windows, and the active one is not the last opened, so the check after the switch can tell the
  // two apart.
  for (int kind : {kViewKindSubstances, kViewKindRunoff, kViewKindTop10Table, kViewKindSubstances})
    ClickTask(frame, kind);
  PumpIdle();
  ASSERT_EQ(frame->GetClientWindow()->GetPageCount(), 4u);

  CMyToolBarComboBoxButton* versions = frame->FindToolBarCombo(kCommandVersionCombo);
  versions->SelectItem(1, true);
  PumpIdle();
  ASSERT_NE(document->GetCurrentVersion(), nullptr);
  EXPECT_EQ(document->GetCurrentVersion()->GetName(), "Scenario plant upgrade");
  // A set, because the order in which the windows are opened again is not part of what is checked
  // here.
  std::set<int> kinds;
  for (size_t i = 0; i < frame->GetClientWindow()->GetPageCount(); ++i)
    if (auto* child = dynamic_cast<CChildFrame*>(frame->GetClientWindow()->GetPage(i)))
      kinds.insert(child->GetViewKind());
  EXPECT_EQ(kinds, (std::set<int>{kViewKindSources, kViewKindSubstances, kViewKindRunoff, kViewKindTop10Table}));
  EXPECT_EQ(frame->GetActiveViewKind(), kViewKindSubstances);
  // The windows were all closed in between, so the project's menu has to be back as well, not the
  // one shown without a window.
  EXPECT_EQ(frame->GetShownMenu(), kMenuWaterModel);
  EXPECT_TRUE(versions->IsEnabled());
  EXPECT_TRUE(Available(frame, kCommandFileSave));
  EXPECT_EQ(versions->GetCurSel(), 1);
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
}

// The older task bar under a virtual display: made in a frame with a
// docking manager, it shows the tasks of a table and sends a clicked task
// (and the list's own selections, marked by its selecting flag) to the
// frame, which reads the view kind from the bar's list.

#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include "app/core/viewkinds.h"
#include "app/shell/tasksbar.h"
#include "project/tests/exportproject.h"

namespace
{
// A frame that makes the bar and records the clicks that reach it.
struct TasksBarFixture
{
  struct Click
  {
    int id;
    long group;
    int item;
    bool selecting;
    int viewKind;
  };

  TasksBarFixture()
  {
    frame = new wxFrame(nullptr, wxID_ANY, "tasks", wxDefaultPosition, wxSize(600, 500));
    manager.SetManagedWindow(frame);
    frame->Bind(QUASKO_EVT_TASK_CLICKED, [this](wxCommandEvent& event) {
      // As the main frame does: a click while the list selects is nothing.
      const bool selecting = bar->GetTaskList().IsSelecting();
      const int viewKind =
        selecting ? 0 : bar->GetTaskList().OnTaskClicked(static_cast<size_t>(event.GetExtraLong()), event.GetInt());
      clicks.push_back({event.GetId(), event.GetExtraLong(), event.GetInt(), selecting, viewKind});
    });
    bar = new QuaskoTasksBar;
    created = bar->Create(frame, manager, "Tasks", wxSize(160, 400));
    frame->Show();
  }
  ~TasksBarFixture()
  {
    manager.UnInit();
    frame->Destroy();
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
  }

  // A task clicked as its group's list reports it.
  void ClickTask(size_t group, long item)
  {
    wxListCtrl* list = bar->GetTaskListCtrl()->GetGroupList(group);
    wxListEvent click(wxEVT_LIST_ITEM_SELECTED, list->GetId());
    click.SetEventObject(list);
    click.m_itemIndex = item;
    list->GetEventHandler()->ProcessEvent(click);
  }

  wxFrame* frame;
  wxAuiManager manager;
  QuaskoTasksBar* bar;
  bool created;
  std::vector<Click> clicks;
};
} // namespace

TEST(QuaskoTasksBar, ADockedSizingBarShowsTheTasksOfItsTable)
{
  exporttest::EnglishTexts texts;
  TasksBarFixture fixture;
  ASSERT_TRUE(fixture.created);
  const wxAuiPaneInfo& pane = fixture.manager.GetPane(fixture.bar);
  ASSERT_TRUE(pane.IsOk());
  EXPECT_EQ(pane.caption, "Tasks");
  EXPECT_TRUE(pane.IsShown());
  EXPECT_TRUE(pane.IsDocked());
  EXPECT_TRUE(pane.IsResizable());
  EXPECT_TRUE(pane.IsFloatable());
  EXPECT_TRUE(pane.HasGripper());
  EXPECT_EQ(fixture.bar->GetTaskListCtrl()->GetId(), QuaskoTaskListCtrl::kTaskListId);
  EXPECT_FALSE(QuaskoTasksBar().Create(fixture.frame, fixture.manager, "Again", wxSize(100, 100)))
    << "one bar of that name per manager";

  fixture.bar->SetTasks(TaskTableOfProjectKind(kProjectKindWaterModel));
  wxYield();
  QuaskoTaskListCtrl* list = fixture.bar->GetTaskListCtrl();
  EXPECT_EQ(list->GetSize(), fixture.bar->GetClientSize()) << "the list fills the bar";
  ASSERT_EQ(fixture.bar->GetTaskList().GroupCount(), 3u);
  EXPECT_EQ(list->GetGroupHeader(0)->GetLabel(), "Project");
  EXPECT_EQ(list->GetGroupHeader(2)->GetLabel(), "Results");
  EXPECT_EQ(fixture.bar->GetTaskList().GetExpandedGroup(), 0);
  wxListCtrl* first = list->GetGroupList(0);
  ASSERT_EQ(first->GetItemCount(), 3);
  EXPECT_TRUE(first->IsShown());
  EXPECT_EQ(first->GetItemText(0), "Substances");
  EXPECT_EQ(first->GetItemData(1), kViewKindSources);
  EXPECT_EQ(list->GetGroupList(2)->GetItemCount(), 6);
  EXPECT_FALSE(list->GetGroupList(2)->IsShown());
  EXPECT_TRUE(fixture.clicks.empty());
}

TEST(QuaskoTasksBar, AClickedTaskReachesTheFrameAndTheBarsOwnSelectionIsMarked)
{
  TasksBarFixture fixture;
  ASSERT_TRUE(fixture.created);
  fixture.bar->SetTasks(TaskTableOfProjectKind(kProjectKindGrossEmission));

  // The diagram task of a gross-emission project: group 1, task 1.
  fixture.ClickTask(1, 1);
  ASSERT_EQ(fixture.clicks.size(), 1u);
  EXPECT_EQ(fixture.clicks[0].id, QuaskoTaskListCtrl::kTaskListId);
  EXPECT_EQ(fixture.clicks[0].group, 1);
  EXPECT_EQ(fixture.clicks[0].item, 1);
  EXPECT_FALSE(fixture.clicks[0].selecting);
  EXPECT_EQ(fixture.clicks[0].viewKind, kViewKindDorvikDiagram);
  EXPECT_EQ(fixture.bar->GetTaskList().GetSelectedViewKind(), kViewKindDorvikDiagram);

  // The bar's own selection: the task's notification reaches the frame
  // while the list selects, so the frame takes it for no click, and the
  // task is shown selected with its group open.
  fixture.clicks.clear();
  fixture.bar->SelectTask(kViewKindSubstances);
  ASSERT_EQ(fixture.clicks.size(), 1u) << "the selection is notified once";
  EXPECT_EQ(fixture.clicks[0].group, 0);
  EXPECT_EQ(fixture.clicks[0].item, 0);
  EXPECT_TRUE(fixture.clicks[0].selecting);
  EXPECT_EQ(fixture.clicks[0].viewKind, 0);
  EXPECT_EQ(fixture.bar->GetTaskList().GetExpandedGroup(), 0);
  wxListCtrl* first = fixture.bar->GetTaskListCtrl()->GetGroupList(0);
  EXPECT_EQ(first->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
  EXPECT_EQ(fixture.bar->GetTaskListCtrl()->GetGroupList(1)->GetSelectedItemCount(), 0);

  // No task for a view kind: nothing selected.
  fixture.bar->SelectTask(-1);
  EXPECT_EQ(first->GetSelectedItemCount(), 0);
  EXPECT_EQ(fixture.bar->GetTaskList().GetSelectedViewKind(), -1);
}

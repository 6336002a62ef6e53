#pragma once
// The task pane: the docking pane "Task bar" at the left of the main frame,
// filled by the grouped task list (app/shell/tasklistctrl.h). Clicking a
// task shows its view kind through the main frame, and activating a child
// window selects the task of its kind.

#include <wx/panel.h>

#include "app/shell/tasklistctrl.h"

class CMainFrame;

class QuaskoTasksBar2 : public wxPanel
{
public:
  // Control id of the task list (each group's list carries it).
  static constexpr int kTaskListId = QuaskoTaskListCtrl::kTaskListId;

  // Clicks go to the frame; a null frame takes none.
  QuaskoTasksBar2(CMainFrame* frame, wxWindow* parent);

  // Rebuilds the groups from a table: captions from the language library,
  // icons of the program, the first group open, no task selected.
  void SetTasks(const QuaskoTaskTable& table) { m_List->SetTasks(table); }
  // Shows the task of a view kind (-1: none).
  void SelectTask(int viewKind) { m_List->SelectTask(viewKind); }

  QuaskoTaskList& GetTaskList() { return m_List->GetTaskList(); }
  const QuaskoTaskList& GetTaskList() const { return m_List->GetTaskList(); }
  QuaskoTaskListCtrl* GetTaskListCtrl() const { return m_List; }

  // The windows of a group, for the main frame's tests.
  wxButton* GetGroupHeader(size_t group) const { return m_List->GetGroupHeader(group); }
  wxListCtrl* GetGroupList(size_t group) { return m_List->GetGroupList(group); }
  // The width that shows the widest task caption and group header of any
  // project kind.
  int GetBestWidth() const { return m_List->GetBestWidth(); }

private:
  void OnTaskClicked(wxCommandEvent& event);
  void OnGroupOpened(wxCommandEvent& event);

  CMainFrame* m_Frame;
  QuaskoTaskListCtrl* m_List;
};

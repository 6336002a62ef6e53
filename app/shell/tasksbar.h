#pragma once
// The older task bar: a sizing bar of a frame's docking manager (docked at
// the left at first, dockable on every side, floating, resized by dragging
// its border) that holds the same grouped task list as the task pane
// (app/shell/tasklistctrl.h). No window of the program makes one. A task
// clicked in it sends QUASKO_EVT_TASK_CLICKED (id 312, the group and the
// task) on to the frame, which reads the view kind from the bar's list;
// the list's own selections (SelectTask) send it too, while the list's
// selecting flag is set, so the frame can ignore them.

#include <wx/panel.h>

#include "app/shell/tasklistctrl.h"

class wxAuiManager;

class QuaskoTasksBar : public wxPanel
{
public:
  // The docking manager knows the bar by this name.
  static constexpr const char* kPaneName = "QuaskoTasksBar";

  // Two-step creation: the window is made by Create.
  QuaskoTasksBar() = default;

  // Makes the bar as a child of the frame that the manager manages, with the
  // task list filling it, and hands it to the manager as a pane with that
  // caption and size. False when the bar could not be made or handed over,
  // or the manager already has a bar of this name; the caller then deletes
  // the bar (with whatever window it made).
  bool Create(wxWindow* frame, wxAuiManager& manager, const wxString& caption, const wxSize& size,
              wxWindowID id = wxID_ANY);

  // See QuaskoTaskListCtrl. Only after a successful Create.
  void SetTasks(const QuaskoTaskTable& table) { m_List->SetTasks(table); }
  void SelectTask(int viewKind) { m_List->SelectTask(viewKind); }
  QuaskoTaskList& GetTaskList() { return m_List->GetTaskList(); }
  QuaskoTaskListCtrl* GetTaskListCtrl() const { return m_List; }

private:
  QuaskoTaskListCtrl* m_List = nullptr;
};

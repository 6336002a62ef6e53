#pragma once
// The task pane: the docking pane "Task bar" at the left of the main frame,
// a grouped list of large-icon tasks, one group open at a time. Each group
// is a header button and a list in icon mode; clicking a header opens its
// group, clicking a task shows its view kind (through the main frame), and
// activating a child window selects the task of its kind. A group's list is
// made when the group first opens or a task of it is selected: closed
// groups cost the program's start nothing but their headers.
//
// The list's contents and decisions are QuaskoTaskList's (app/core/
// tasktables.h); this window shows what it decides.

#include <vector>

#include <wx/imaglist.h>
#include <wx/panel.h>

#include "app/core/tasktables.h"

class CMainFrame;
class wxButton;
class wxListCtrl;
class wxListEvent;

class QuaskoTasksBar2 : public wxPanel, public QuaskoTaskListDisplay
{
public:
  // Control id of the task list (each group's list carries it).
  static constexpr int kTaskListId = 312;

  QuaskoTasksBar2(CMainFrame* frame, wxWindow* parent);
  ~QuaskoTasksBar2() override;

  // Rebuilds the groups from a table: captions from the language library,
  // icons of the program, the first group open, no task selected.
  void SetTasks(const QuaskoTaskTable& table);
  // Shows the task of a view kind (-1: none).
  void SelectTask(int viewKind) { m_Tasks.SelectTask(viewKind); }

  QuaskoTaskList& GetTaskList() { return m_Tasks; }
  const QuaskoTaskList& GetTaskList() const { return m_Tasks; }

  // The windows of a group, for the main frame's tests.
  wxButton* GetGroupHeader(size_t group) const { return m_Groups.at(group).header; }
  wxListCtrl* GetGroupList(size_t group) { return List(m_Groups.at(group), group); }
  // The width that shows the widest task caption and group header of any
  // project kind.
  int GetBestWidth() const;

  // ---- QuaskoTaskListDisplay ----------------------------------------------
  void ShowGroups() override;
  void ExpandGroup(size_t group) override;
  void ClearSelection(size_t group) override;
  void SelectItem(size_t group, size_t item) override;

private:
  struct Group
  {
    wxButton* header = nullptr;
    wxListCtrl* list = nullptr;
  };

  // The group's list, made and filled on the first call.
  wxListCtrl* List(Group& group, size_t index);
  void OnHeaderClicked(size_t group);
  void OnItemSelected(wxListEvent& event);

  CMainFrame* m_Frame;
  QuaskoTaskList m_Tasks;
  std::vector<Group> m_Groups;
  wxImageList m_Icons;
};

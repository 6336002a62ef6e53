#pragma once
// The grouped task list that both task bars show: one header button per
// group and under it a list of large-icon tasks, one group open at a time.
// Clicking a header opens its group; clicking a task sends
// QUASKO_EVT_TASK_CLICKED to the bar around the list (and, unless the bar
// handles it, on to the frame above). A group's list is made when the
// group first opens or a task of it is selected: closed groups cost
// nothing but their headers.
//
// The list's contents and decisions are QuaskoTaskList's (app/core/
// tasktables.h); this window shows what it decides.

#include <vector>

#include <wx/imaglist.h>
#include <wx/panel.h>

#include "app/core/tasktables.h"

class wxButton;
class wxListCtrl;
class wxListEvent;

// A task was clicked: a command event of the list's id whose GetExtraLong()
// is the group and GetInt() the task within it (-1: no task).
wxDECLARE_EVENT(QUASKO_EVT_TASK_CLICKED, wxCommandEvent);
// A group's header was clicked and the group opened: GetExtraLong() is the
// group.
wxDECLARE_EVENT(QUASKO_EVT_TASK_GROUP_OPENED, wxCommandEvent);

class QuaskoTaskListCtrl : public wxPanel, public QuaskoTaskListDisplay
{
public:
  // Control id of the task list (each group's list carries it too).
  static constexpr int kTaskListId = 312;

  explicit QuaskoTaskListCtrl(wxWindow* parent);
  ~QuaskoTaskListCtrl() override;

  // Rebuilds the groups from a table: captions from the language library,
  // icons of the program, the first group open, no task selected.
  void SetTasks(const QuaskoTaskTable& table) { m_Tasks.SetTasks(table); }
  // Shows the task of a view kind (-1: none).
  void SelectTask(int viewKind) { m_Tasks.SelectTask(viewKind); }

  QuaskoTaskList& GetTaskList() { return m_Tasks; }
  const QuaskoTaskList& GetTaskList() const { return m_Tasks; }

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

  QuaskoTaskList m_Tasks;
  std::vector<Group> m_Groups;
  wxImageList m_Icons;
};

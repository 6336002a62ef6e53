#pragma once
// The task pane's contents and behaviour without a window: the three fixed
// task tables (no project, a water-model project, a gross-emission
// project), and the grouped task list that shows one of them, with its
// expanded group, its selected task and the flag that keeps a selection
// made by the program from being taken for a click.
//
// @warning No wx header here: the pane's window (QuaskoTasksBar2) only
// mirrors what this list decides.

#include <array>
#include <cstddef>
#include <vector>

// One task: a caption (string resource), an icon (the program's 32 by 32
// icon of that number) and the view kind it shows (0: none).
struct QuaskoTask
{
  unsigned caption = 0;
  unsigned icon = 0;
  int reserved = 0;
  int viewKind = 0;
};

// A group: its caption and room for 15 task records; a task caption of 0
// ends the group's tasks, so a group holds at most 14.
struct QuaskoTaskGroup
{
  static constexpr std::size_t kTaskRecords = 15;
  unsigned caption = 0;
  std::array<QuaskoTask, kTaskRecords> tasks{};

  // The tasks before the first caption of 0.
  std::size_t TaskCount() const;
};

// A task table: its groups in order.
struct QuaskoTaskTable
{
  const QuaskoTaskGroup* groups = nullptr;
  std::size_t groupCount = 0;
};

// The table of a project kind (0 none, 1 water model, 2 gross emission);
// an empty table (no groups) for any other kind.
QuaskoTaskTable TaskTableOfProjectKind(int projectKind);

// What the pane's window does when the list changes; every call comes from
// the list, which holds its selecting flag meanwhile (see SelectTask).
class QuaskoTaskListDisplay
{
public:
  virtual ~QuaskoTaskListDisplay() = default;
  // The groups were replaced: show the list's groups and their tasks.
  virtual void ShowGroups() = 0;
  // Show the group expanded and every other one collapsed.
  virtual void ExpandGroup(std::size_t group) = 0;
  // Show no task selected in the group.
  virtual void ClearSelection(std::size_t group) = 0;
  // Show the task selected.
  virtual void SelectItem(std::size_t group, std::size_t item) = 0;
};

class QuaskoTaskList
{
public:
  QuaskoTaskList() = default;
  QuaskoTaskList(const QuaskoTaskList&) = delete;
  QuaskoTaskList& operator=(const QuaskoTaskList&) = delete;

  // The window that shows the list; null (the default) for none. Not owned.
  void SetDisplay(QuaskoTaskListDisplay* display) { m_Display = display; }

  // Shows a table: its groups with their tasks, nothing selected, the first
  // group expanded.
  void SetTasks(const QuaskoTaskTable& table);
  const QuaskoTaskTable& GetTable() const { return m_Table; }
  std::size_t GroupCount() const { return m_Table.groupCount; }
  const QuaskoTaskGroup& Group(std::size_t group) const { return m_Table.groups[group]; }

  // Shows the task of a view kind (-1: none): every group's selection is
  // cleared, then the first task in group order whose view kind matches is
  // selected and its group expanded. Ignored while a selection is under
  // way: the display's selection may report itself as a click, which must
  // not select again.
  void SelectTask(int viewKind);
  // A task was clicked (item -1: no task). Answers the view kind to show,
  // 0 for none: while the list itself selects, for no item, or for a task
  // that shows no view. The clicked task becomes its group's selection.
  int OnTaskClicked(std::size_t group, int item);

  // Opens a group (as a click on its header does) and closes the others;
  // nothing for a group the table lacks.
  void OpenGroup(std::size_t group);

  // True while SelectTask runs.
  bool IsSelecting() const { return m_Selecting; }
  // The expanded group, or -1 before a table with groups is shown.
  int GetExpandedGroup() const { return m_Expanded; }
  // The selected task of a group, or -1.
  int GetSelectedItem(std::size_t group) const;
  // The view kind of the selected task in group order, or -1 when none is
  // selected.
  int GetSelectedViewKind() const;

private:
  QuaskoTaskListDisplay* m_Display = nullptr;
  QuaskoTaskTable m_Table;
  std::vector<int> m_Selected;
  int m_Expanded = -1;
  bool m_Selecting = false;
};

/*
 * Holds the task pane's fixed tables and decides which group is open and which task is selected.
 * TaskTableOfProjectKind hands out one constant table, SetTasks adopts it and sizes the selection
 * to its groups, and the other calls work on group and item indexes into it. SetTasks must
 * therefore come first: without a table no group index is in range. The list stores each change
 * before it tells the display, so a display that asks back gets the new state.
 */
#include "app/core/tasktables.h"

#include "app/core/viewkinds.h"

namespace
{
// Captions of the groups and tasks (language library).
enum : unsigned
{
  kGroupProject = 20480,
  kTaskSubstances = 20481,
  kTaskSources = 20482,
  kTaskEEVariables = 20483,
  kGroupModelInput = 20484,
  kTaskRunoff = 20485,
  kTaskSewageSystem = 20486,
  kTaskModelRun = 20488,
  kGroupResults = 20489,
  kTaskFlowDiagram = 20490,
  kTaskTop10Table = 20493,
  kTaskSummaryTable = 20494,
  kTaskDetailedTable = 20497,
  kTaskSingleTable = 20531,
  kTaskDorvikDiagram = 20532,
  kTaskTreatmentPlantTable = 20538,
};

// A task whose icon has the number of its view kind.
constexpr QuaskoTask Task(unsigned caption, int viewKind)
{
  // Filled by position, so the order must stay that of QuaskoTask's members; the 0 goes to the
  // reserved one.
  return {caption, static_cast<unsigned>(viewKind), 0, viewKind};
}

// Keeps icon and view kind apart: the Dorvik diagram task takes kViewKindFlowDiagram as its icon
// number but still opens kViewKindDorvikDiagram.
constexpr QuaskoTask TaskWithIcon(unsigned caption, unsigned icon, int viewKind)
{
  return {caption, icon, 0, viewKind};
}

// The empty braces leave the task records zero, so TaskCount gives 0 for these groups.
const QuaskoTaskGroup kNoProjectTasks[] = {
  {kGroupProject, {}},
  {kGroupModelInput, {}},
  {kGroupResults, {}},
};

const QuaskoTaskGroup kWaterModelTasks[] = {
  {kGroupProject,
   {Task(kTaskSubstances, kViewKindSubstances), Task(kTaskSources, kViewKindSources),
    Task(kTaskEEVariables, kViewKindEEVariables)}},
  {kGroupModelInput, {Task(kTaskRunoff, kViewKindRunoff), Task(kTaskSewageSystem, kViewKindSewageSystem)}},
  {kGroupResults,
   {Task(kTaskModelRun, kViewKindComputeModel), Task(kTaskFlowDiagram, kViewKindFlowDiagram),
    Task(kTaskTop10Table, kViewKindTop10Table), Task(kTaskSummaryTable, kViewKindSummaryTable),
    Task(kTaskDetailedTable, kViewKindDetailedTable), Task(kTaskTreatmentPlantTable, kViewKindTreatmentPlantTable)}},
};

// The gross-emission project has no model inputs of its own; its diagram
// and single-output table go under the icons of the flow diagram and the
// detailed table.
const QuaskoTaskGroup kGrossEmissionTasks[] = {
  {kGroupProject,
   {Task(kTaskSubstances, kViewKindSubstances), Task(kTaskSources, kViewKindSources),
    Task(kTaskEEVariables, kViewKindEEVariables)}},
  {kGroupResults,
   {Task(kTaskModelRun, kViewKindComputeModel),
    TaskWithIcon(kTaskDorvikDiagram, kViewKindFlowDiagram, kViewKindDorvikDiagram),
    Task(kTaskTop10Table, kViewKindTop10Table),
    TaskWithIcon(kTaskSingleTable, kViewKindDetailedTable, kViewKindSingleTable)}},
};

// N is deduced from the array, so the group count follows the table when groups are added. The
// result only points at the groups, which is enough because the tables live as long as the
// program.
template <std::size_t N>
QuaskoTaskTable Table(const QuaskoTaskGroup (&groups)[N])
{
  return {groups, N};
}
} // namespace

std::size_t QuaskoTaskGroup::TaskCount() const
{
  std::size_t count = 0;
  // The size is tested before the record is read, so a group with all 15 records filled ends the
  // loop too.
  while (count < tasks.size() && tasks[count].caption != 0)
    ++count;
  return count;
}

QuaskoTaskTable TaskTableOfProjectKind(int projectKind)
{
  switch (projectKind)
  {
  case kProjectKindNone:
    return Table(kNoProjectTasks);
  case kProjectKindWaterModel:
    return Table(kWaterModelTasks);
  case kProjectKindGrossEmission:
    return Table(kGrossEmissionTasks);
  default:
    return {};
  }
}

// ---- the task list ------------------------------------------------------------------

void QuaskoTaskList::SetTasks(const QuaskoTaskTable& table)
{
  m_Table = table;
  // SelectTask indexes this by the table's group count, so both must change together.
  m_Selected.assign(table.groupCount, -1);
  m_Expanded = -1;
  if (m_Display)
    m_Display->ShowGroups();
  // Comes after ShowGroups, because the display needs the new groups before it can expand one.
  if (table.groupCount > 0)
    OpenGroup(0);
}

void QuaskoTaskList::OpenGroup(std::size_t group)
{
  if (group >= m_Table.groupCount)
    return;
  m_Expanded = static_cast<int>(group);
  if (m_Display)
    m_Display->ExpandGroup(group);
}

void QuaskoTaskList::SelectTask(int viewKind)
{
  if (m_Selecting)
    return;
  m_Selecting = true;
  for (std::size_t group = 0; group < m_Table.groupCount; ++group)
  {
    m_Selected[group] = -1;
    if (m_Display)
      m_Display->ClearSelection(group);
  }
  for (std::size_t group = 0; group < m_Table.groupCount; ++group)
  {
    const QuaskoTaskGroup& tasks = m_Table.groups[group];
    for (std::size_t item = 0; item < tasks.TaskCount(); ++item)
      if (tasks.tasks[item].viewKind == viewKind)
      {
        OpenGroup(group);
        m_Selected[group] = static_cast<int>(item);
        if (m_Display)
          m_Display->SelectItem(group, item);
        // Lowered only after SelectItem has returned, so a click reported from inside that call
        // still meets the early return in OnTaskClicked.
        m_Selecting = false;
        return;
      }
  }
  // No task matched: the selections stay cleared and the expanded group is left as it was.
  m_Selecting = false;
}

int QuaskoTaskList::OnTaskClicked(std::size_t group, int item)
{
  if (m_Selecting || item < 0 || group >= m_Table.groupCount)
    return 0;
  const QuaskoTaskGroup& tasks = m_Table.groups[group];
  if (static_cast<std::size_t>(item) >= tasks.TaskCount())
    return 0;
  // Touches this group's entry alone and does not call the display.
  m_Selected[group] = item;
  return tasks.tasks[static_cast<std::size_t>(item)].viewKind;
}

int QuaskoTaskList::GetSelectedItem(std::size_t group) const
{
  return group < m_Selected.size() ? m_Selected[group] : -1;
}

int QuaskoTaskList::GetSelectedViewKind() const
{
  for (std::size_t group = 0; group < m_Selected.size(); ++group)
    if (m_Selected[group] >= 0)
      return m_Table.groups[group].tasks[static_cast<std::size_t>(m_Selected[group])].viewKind;
  return -1;
}

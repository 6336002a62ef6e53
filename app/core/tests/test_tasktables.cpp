// The task tables of the three project kinds and the task list's
// selection: which task a view kind selects, clicks while the list selects
// itself, and clicks on tasks that show nothing.

#include "app/core/tasktables.h"

#include "app/core/viewkinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The view kinds of a table, group by group.
std::vector<std::vector<int>> Kinds(const QuaskoTaskTable& table)
{
  std::vector<std::vector<int>> kinds;
  for (std::size_t g = 0; g < table.groupCount; ++g)
  {
    kinds.emplace_back();
    for (std::size_t t = 0; t < table.groups[g].TaskCount(); ++t)
      kinds.back().push_back(table.groups[g].tasks[t].viewKind);
  }
  return kinds;
}

// Records what the list asks of its window, and clicks the task it is told
// to select, as a list control reports a selection made by the program.
class ClickingDisplay : public QuaskoTaskListDisplay
{
public:
  explicit ClickingDisplay(QuaskoTaskList& list) : m_List(list) { list.SetDisplay(this); }
  void ShowGroups() override { calls.push_back("show"); }
  void ExpandGroup(std::size_t group) override { calls.push_back("expand " + std::to_string(group)); }
  void ClearSelection(std::size_t) override {}
  void SelectItem(std::size_t group, std::size_t item) override
  {
    calls.push_back("select " + std::to_string(group) + " " + std::to_string(item));
    clickAnswers.push_back(m_List.OnTaskClicked(group, static_cast<int>(item)));
    m_List.SelectTask(kViewKindSources); // re-entered: ignored
  }
  std::vector<std::string> calls;
  std::vector<int> clickAnswers;

private:
  QuaskoTaskList& m_List;
};
} // namespace

TEST(TaskTables, EachProjectKindHasItsGroupsAndViewKinds)
{
  using K = std::vector<std::vector<int>>;
  EXPECT_EQ(Kinds(TaskTableOfProjectKind(kProjectKindNone)), (K{{}, {}, {}}));
  EXPECT_EQ(Kinds(TaskTableOfProjectKind(kProjectKindWaterModel)),
            (K{{135, 134, 136}, {137, 138}, {132, 131, 140, 141, 142, 155}}));
  EXPECT_EQ(Kinds(TaskTableOfProjectKind(kProjectKindGrossEmission)), (K{{135, 134, 136}, {132, 154, 140, 153}}));
  EXPECT_EQ(TaskTableOfProjectKind(3).groupCount, 0u);
  EXPECT_EQ(TaskTableOfProjectKind(-1).groupCount, 0u);

  // The gross-emission project's diagram and single table borrow icons.
  const QuaskoTaskGroup& results = TaskTableOfProjectKind(kProjectKindGrossEmission).groups[1];
  EXPECT_EQ(results.caption, 20489u);
  EXPECT_EQ(results.tasks[1].caption, 20532u);
  EXPECT_EQ(results.tasks[1].icon, 131u);
  EXPECT_EQ(results.tasks[3].caption, 20531u);
  EXPECT_EQ(results.tasks[3].icon, 142u);
  const QuaskoTaskGroup& inputs = TaskTableOfProjectKind(kProjectKindWaterModel).groups[1];
  EXPECT_EQ(inputs.caption, 20484u);
  EXPECT_EQ(inputs.tasks[0].icon, 137u);
}

TEST(TaskList, SelectingAViewKindSelectsItsFirstTaskAndExpandsItsGroup)
{
  QuaskoTaskList list;
  ClickingDisplay display(list);
  list.SetTasks(TaskTableOfProjectKind(kProjectKindWaterModel));
  EXPECT_EQ(display.calls, (std::vector<std::string>{"show", "expand 0"}));
  EXPECT_EQ(list.GetSelectedViewKind(), -1);

  display.calls.clear();
  list.SelectTask(kViewKindComputeModel);
  EXPECT_EQ(display.calls, (std::vector<std::string>{"expand 2", "select 2 0"}));
  EXPECT_EQ(list.GetExpandedGroup(), 2);
  EXPECT_EQ(list.GetSelectedItem(2), 0);
  EXPECT_EQ(list.GetSelectedViewKind(), kViewKindComputeModel);
  // The display's own report of the selection is no click, and the
  // selection it started is not redone.
  EXPECT_EQ(display.clickAnswers, std::vector<int>{0});
  EXPECT_FALSE(list.IsSelecting());

  // No task of that kind (a map window, none): nothing stays selected.
  for (int kind : {-1, static_cast<int>(kViewKindMapWindow)})
  {
    list.SelectTask(kViewKindSources);
    list.SelectTask(kind);
    EXPECT_EQ(list.GetSelectedViewKind(), -1) << kind;
    EXPECT_EQ(list.GetSelectedItem(0), -1);
  }
  EXPECT_EQ(list.GetExpandedGroup(), 0) << "the group of the last selection stays open";
}

TEST(TaskList, AClickAnswersTheViewKindOfItsTask)
{
  QuaskoTaskList list;
  list.SetTasks(TaskTableOfProjectKind(kProjectKindGrossEmission));
  EXPECT_EQ(list.OnTaskClicked(1, 1), kViewKindDorvikDiagram) << "not the flow diagram of its icon";
  EXPECT_EQ(list.GetSelectedItem(1), 1);
  EXPECT_EQ(list.OnTaskClicked(1, -1), 0);
  EXPECT_EQ(list.OnTaskClicked(1, 4), 0) << "past the group's tasks";
  EXPECT_EQ(list.OnTaskClicked(2, 0), 0) << "no such group";

  list.SetTasks(TaskTableOfProjectKind(kProjectKindNone));
  EXPECT_EQ(list.GroupCount(), 3u);
  EXPECT_EQ(list.OnTaskClicked(0, 0), 0) << "no project: no tasks";
}

// Every task of the pane over a copy of the demo project and of its
// gross-emission twin, after a model run of the first substance: each opens
// the window of its kind in front, without a message box (a toolkit
// complaint fails the test by itself).

#include <filesystem>
#include <string>

#include "app/core/tasktables.h"
#include "app/core/commandids.h"
#include "app/docview/resultchoice.h"
#include "app/shell/mylayerwindow.h"
#include "app/shell/taskpane.h"
#include "app/shell/toolbarcombobox.h"
#include "project/rootsector.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "shelltesting.h"

namespace
{
class DemoTasksTest : public ShellTest, public ::testing::WithParamInterface<const char*>
{
protected:
  ScopedStudyArea m_Area{StudyArea};
  ScopedProjectPath m_Project{ProjectPath};
};
} // namespace

TEST_P(DemoTasksTest, EveryTaskOpensItsWindowAfterARunWithoutAMessage)
{
  const std::string water = CopyDemoProject(m_Folder);
  ASSERT_FALSE(water.empty());
  ASSERT_TRUE(m_App->InitInstance());
  CMainFrame* frame = m_App->GetMainFrame();
  QuaskoBaseDoc* doc = m_App->OpenDocumentFile((std::filesystem::path(water).parent_path() / GetParam()).string());
  ASSERT_NE(doc, nullptr) << m_Messages.Last().text;
  QuaskoSubstance* substance = doc->GetSubstances().GetGroups().at(0)->GetSubstances().at(0);
  ASSERT_TRUE(RunOverTheTree(*doc, substance));
  ASSERT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  RememberChoice(0, 0);

  const QuaskoTaskList& tasks = frame->GetTaskPane()->GetTaskList();
  ASSERT_GT(tasks.GroupCount(), 1u);
  for (size_t g = 0; g < tasks.GroupCount(); ++g)
    for (size_t t = 0; t < tasks.Group(g).TaskCount(); ++t)
    {
      const int kind = tasks.Group(g).tasks[t].viewKind;
      frame->OnTaskClicked(g, static_cast<int>(t));
      PumpIdle();
      CChildFrame* shown = nullptr;
      for (size_t page = 0; page < frame->GetClientWindow()->GetPageCount(); ++page)
        if (auto* child = dynamic_cast<CChildFrame*>(frame->GetClientWindow()->GetPage(page)))
          if (child->GetViewKind() == kind)
            shown = child;
      ASSERT_NE(shown, nullptr) << "task " << g << "." << t << " opened no window of kind " << kind;
      // A new selection pane starts with no node: even the gross-emission
      // diagram, whose complete choice opens a map, stays in front.
      EXPECT_EQ(frame->GetActiveViewKind(), kind);
      EXPECT_EQ(dynamic_cast<MyLayerWindow*>(frame->GetActiveChild()), nullptr) << "a map opened by itself";
      EXPECT_EQ(m_Messages.Count(), 0u) << kind << ": " << m_Messages.Last().text;
    }
}

INSTANTIATE_TEST_SUITE_P(BothProjectKinds, DemoTasksTest, ::testing::Values("demo.ini", "demo-gross.ini"));

namespace
{
class DemoToolBarTest : public DemoShellTest
{
};
} // namespace

TEST_F(DemoToolBarTest, TheVersionComboShowsTheWholeNameOfEveryDemoVersion)
{
  CMyToolBarComboBoxButton* box = CMyToolBarComboBoxButton::FindByCommand(kCommandVersionCombo);
  ASSERT_NE(box, nullptr);
  ASSERT_GT(box->GetCount(), 1u);
  PumpIdle();
  for (unsigned i = 0; i < box->GetCount(); ++i)
    EXPECT_LE(box->GetTextExtent(box->GetString(i)).GetWidth(), box->GetTextRect().GetWidth()) << box->GetString(i);
}

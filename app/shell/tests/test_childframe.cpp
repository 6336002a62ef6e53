// Child frames and the tool-bar combo boxes in the main frame: the view
// kinds of the open project, the task selection and the shared combos on
// activation, and closing every window.

#include "app/core/commandids.h"
#include "app/docview/tulmordocument.h"
#include "app/shell/toolbarcombobox.h"
#include "shelltesting.h"

namespace
{
// Starts with the water-model project open and its sources window active, as ProjectShellTest
// leaves it.
class ChildFrames : public ProjectShellTest
{
protected:
  // The main frame's combo of the command, with three items and the second
  // selected.
  CMyToolBarComboBoxButton* AddCombo(int command)
  {
    CMyToolBarComboBoxButton* box = m_Frame->FindToolBarCombo(command);
    EXPECT_NE(box, nullptr) << command;
    // ASSERT needs a void function, so a missing combo is recorded by EXPECT and null goes back to
    // the caller.
    if (!box)
      return nullptr;
    box->RemoveAllItems();
    // The data is i + 1, so the items carry 1, 2 and 3 and none of them carries null, which the
    // combo gives for an item that does not exist.
    for (int i = 0; i < 3; ++i)
      box->AddItem("item " + std::to_string(i), reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)));
    // With the second item selected, a later -1 can only come from clearing the combo.
    box->SelectItem(1);
    return box;
  }
};
} // namespace

TEST_F(ChildFrames, TheTemplatesAreTheFifteenViewKindsInTheirOrder)
{
  const auto& templates = m_App->GetTemplates().GetTemplates();
  ASSERT_EQ(templates.size(), kViewKindRegistrationOrder.size());
  // Compares position by position, so a swapped pair fails as well as a missing kind.
  for (size_t i = 0; i < templates.size(); ++i)
    EXPECT_EQ(templates[i]->GetResourceId(), kViewKindRegistrationOrder[i]);
  EXPECT_EQ(m_App->GetFirstTemplate(), templates[0].get());
  EXPECT_TRUE(templates[0]->HasDocumentClass());
  EXPECT_FALSE(templates[1]->HasDocumentClass()) << "only the first template makes documents";
  for (const auto& t : templates)
    EXPECT_EQ(t->GetSharedMenu(), kMenuWaterModel);
  // The last template makes nothing; unknown kinds are no templates.
  EXPECT_EQ(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindMainFrame)), nullptr);
  EXPECT_EQ(CQuaskoMultiDocTemplate::FindByKind(139), nullptr);
}

TEST_F(ChildFrames, ShowingAKindActivatesItsFrameAndSelectsItsTask)
{
  // Opening the project in SetUp has already shown the sources window and selected its task.
  EXPECT_EQ(m_Frame->GetSelectedTask(), kViewKindSources);
  CChildFrame* substances = Show(kViewKindSubstances);
  ASSERT_NE(substances, nullptr);
  EXPECT_EQ(m_Frame->GetActiveChild(), substances);
  EXPECT_EQ(substances->GetTitle(), "Substances");
  EXPECT_EQ(m_Frame->GetSelectedTask(), kViewKindSubstances);
  EXPECT_EQ(m_Frame->GetActiveViewKind(), kViewKindSubstances);

  EXPECT_EQ(Show(kViewKindSources), m_Sources) << "the open frame of a kind is reused";
  EXPECT_EQ(m_Frame->GetActiveChild(), m_Sources);
  EXPECT_EQ(m_Frame->GetSelectedTask(), kViewKindSources);
  // Two pages are the sources and the substances window: showing the sources again added no third.
  EXPECT_EQ(m_Frame->GetClientWindow()->GetPageCount(), 2u);

  // The model run is a plain child frame too: its task follows it.
  CChildFrame* modelRun = Show(kViewKindComputeModel);
  ASSERT_NE(modelRun, nullptr);
  EXPECT_EQ(m_Frame->GetSelectedTask(), kViewKindComputeModel);
}

TEST_F(ChildFrames, ActivationClearsTheSharedCombosButNotTheVersions)
{
  CMyToolBarComboBoxButton* version = AddCombo(kCommandVersionCombo);
  std::vector<CMyToolBarComboBoxButton*> shared = {AddCombo(kCommandUnitCombo), AddCombo(kCommandRegionMapCombo),
                                                   AddCombo(kCommandLevelCombo), AddCombo(kCommandOutputMapCombo)};
  // The notification of each cleared combo reaches the active window.
  std::vector<int> notified;
  auto record = [&notified](wxCommandEvent& event) { notified.push_back(event.GetId()); };

  CChildFrame* substances = Show(kViewKindSubstances);
  ASSERT_NE(substances, nullptr);
  for (CMyToolBarComboBoxButton* box : shared)
  {
    // The first activation has cleared the combo; selecting its third item gives the second
    // activation something to clear again.
    EXPECT_EQ(box->GetCurSel(), -1) << box->GetCommand();
    box->SelectItem(2);
  }
  EXPECT_EQ(version->GetCurSel(), 1);

  // Bound after the first activation and the selections above, so only what follows is recorded.
  // No id is given, so a notification from the version combo would land in the list too and break
  // the comparison.
  m_Sources->Bind(wxEVT_COMBOBOX, record);
  m_Sources->Activate();
  for (CMyToolBarComboBoxButton* box : shared)
    EXPECT_EQ(box->GetCurSel(), -1) << box->GetCommand();
  EXPECT_EQ(notified,
            (std::vector<int>{kCommandUnitCombo, kCommandRegionMapCombo, kCommandLevelCombo, kCommandOutputMapCombo}));
  EXPECT_EQ(version->GetCurSel(), 1);
}

TEST_F(ChildFrames, ComboBoxesCarryDataAndFitTheirListToTheWidestItem)
{
  CMyToolBarComboBoxButton* box = AddCombo(kCommandUnitCombo);
  EXPECT_EQ(CMyToolBarComboBoxButton::FindByCommand(kCommandUnitCombo), box);
  EXPECT_EQ(CMyToolBarComboBoxButton::FindByCommand(kCommandMapCatalogue), nullptr) << "a button, no combo";
  // AddCombo stored i + 1, so item 2 holds 3; index 3 is past the end and gives null.
  EXPECT_EQ(box->GetItemData(2), reinterpret_cast<void*>(3));
  EXPECT_EQ(box->GetItemData(3), nullptr);
  // The data 2 belongs to item 1. No item holds null here, so looking for null finds nothing.
  EXPECT_EQ(box->FindItemByData(reinterpret_cast<void*>(2)), 1);
  EXPECT_EQ(box->FindItemByData(nullptr), -1);

  // Measured before the long item is added, as the base for both comparisons: longer than this
  // with the long item, shorter with no items.
  const int threeItems = box->DropDownWidthForItems();
  box->AddItem("a much longer item than the others", nullptr);
  EXPECT_GT(box->DropDownWidthForItems(), threeItems);
  box->RemoveAllItems();
  const int empty = box->DropDownWidthForItems();
  EXPECT_LT(empty, threeItems);
  EXPECT_GE(empty, 0) << "two edges and a scroll bar";

  // A choice sends the selection under the command into the frame's
  // routing, which offers it to the active window first.
  int seen = 0;
  m_Sources->Bind(
    wxEVT_COMBOBOX, [&seen](wxCommandEvent&) { ++seen; }, kCommandUnitCombo);
  box->AddItem("g", nullptr);
  box->SelectItem(0, true);
  // Both calls select the same item, but only the one with true notifies, hence a count of 1.
  box->SelectItem(0, false);
  EXPECT_EQ(seen, 1);
}

TEST_F(ChildFrames, ClosingEveryWindowKeepsTheProjectOpen)
{
  Show(kViewKindSubstances);
  Show(kViewKindRunoff);
  m_Frame->CloseAllWindows();
  // Closed windows are destroyed at idle time, so the page count and the document's views are read
  // after pumping.
  PumpIdle();
  EXPECT_EQ(m_Frame->GetClientWindow()->GetPageCount(), 0u);
  EXPECT_EQ(m_Frame->GetActiveViewKind(), 0);
  ASSERT_NE(m_App->GetOpenTulmorDocument(), nullptr);
  EXPECT_TRUE(m_App->GetOpenTulmorDocument()->GetViews().empty());
  EXPECT_EQ(m_Frame->GetSelectedTask(), -1) << "no child frame took over";
  EXPECT_EQ(m_Frame->GetShownMenu(), kMenuMainFrame) << "no window: the main frame's own menu";

  // The version switch shows the kind again.
  m_Frame->ShowViewKind(kViewKindSources);
  // The project stayed open without a window, so its sources window can be made anew.
  EXPECT_EQ(m_Frame->GetActiveViewKind(), kViewKindSources);
}

TEST_F(ChildFrames, ClosingTheProjectClosesItsWindows)
{
  Show(kViewKindSubstances);
  // Closes the project itself, unlike CloseAllWindows in the test above, so afterwards no kind can
  // be shown.
  EXPECT_TRUE(m_App->CloseOpenProject());
  PumpIdle();
  EXPECT_EQ(m_Frame->GetClientWindow()->GetPageCount(), 0u);
  EXPECT_EQ(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindSources)), nullptr)
    << "no project: nothing to show";
}

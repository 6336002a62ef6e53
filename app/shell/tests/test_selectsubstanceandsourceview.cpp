// The substance-and-source selection pane over a copy of the demo project:
// what a group, a substance entry and a node send, the "Sum" entry, the
// choice a new pane starts with, and what it drops when the project's
// substances or sector tree lose what it chose.

#include <wx/choice.h>
#include <wx/frame.h>

#include "app/shell/sectortreectrl.h"
#include "app/shell/selectsubstanceandsourceview.h"
#include "project/diffusesource.h"
#include "project/rootsector.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "shelltesting.h"

namespace
{
using Pane = QuaskoSelectSubstanceAndSourceView;

// One emission of either pane signal, with the three pointers in the order the handlers receive
// them. A null pointer means that part is not chosen, except that a null substance beside a group
// can also mean the "Sum" entry.
struct Sent
{
  QuaskoSubstanceGroup* group;
  QuaskoSubstance* substance;
  QuaskoNode* node;
};

class SelectionPaneTest : public DemoShellTest
{
protected:
  void SetUp() override
  {
    DemoShellTest::SetUp();
    // The remembered indexes outlive a pane, so without this reset a test would start with what
    // the one before it chose. -1 is wxNOT_FOUND: no group and no substance.
    RememberChoice(-1, -1);
    m_Host = new wxFrame(m_Frame, wxID_ANY, "panes");
  }
  void TearDown() override { m_Host->Destroy(); }

  // Every pane of a test reports into the same two lists, so a test with several panes clears
  // m_Sent before it checks the next one.
  Pane* NewPane()
  {
    TulmorCreateContext context;
    context.document = m_App->GetOpenTulmorDocument();
    auto* pane = new Pane(m_Host, context, wxSize(300, 400));
    pane->OnInitialUpdate();
    pane->SelectionChanged().connect([this](QuaskoSubstanceGroup* g, QuaskoSubstance* s, QuaskoNode* n) {
      m_Sent.push_back({g, s, n});
    });
    pane->ChoiceDropped().connect([this](QuaskoSubstanceGroup* g, QuaskoSubstance* s, QuaskoNode* n) {
      m_Dropped.push_back({g, s, n});
    });
    return pane;
  }

  // SetSelection sends no event in wx, so the choice event is built by hand. It is processed
  // before this returns, and a test can look at m_Sent right after the call.
  static void Choose(wxChoice* combo, int index)
  {
    combo->SetSelection(index);
    wxCommandEvent chosen(wxEVT_CHOICE, combo->GetId());
    chosen.SetInt(index);
    chosen.SetEventObject(combo);
    combo->ProcessWindowEvent(chosen);
  }

  // Unlike the combo, the tree control raises its own selection event when an item is selected
  // from code.
  static void ChooseNode(Pane* pane, QuaskoNode* node)
  {
    QuaskoSectorTreeCtrl* tree = pane->GetTree();
    tree->SelectItem(tree->FindItem(node, tree->GetRootItem()));
  }

  QuaskoSubstanceGroup* FirstGroup() { return m_Doc->GetSubstances().GetGroups().at(0); }
  // The first diffuse source of the tree, depth first.
  QuaskoNode* FirstSource(QuaskoNode* node = nullptr)
  {
    // Null means the start at the root; the recursion below passes a child each time.
    if (!node)
      node = &m_Doc->GetRootSector();
    if (dynamic_cast<QuaskoDiffuseSource*>(node))
      return node;
    // Sectors are the nodes searched further. A branch without a source returns null, and the loop
    // goes on with the next sibling.
    if (auto* sector = dynamic_cast<QuaskoSector*>(node))
      for (QuaskoNode* child : sector->GetChildren())
        if (QuaskoNode* found = FirstSource(child))
          return found;
    return nullptr;
  }

  wxFrame* m_Host = nullptr;
  std::vector<Sent> m_Sent;
  std::vector<Sent> m_Dropped;
};
} // namespace

TEST_F(SelectionPaneTest, AGroupRefillsTheSubstancesAndASubstanceOrANodeSendsTheChoice)
{
  Pane* pane = NewPane();
  QuaskoSubstanceGroup* group = FirstGroup();
  ASSERT_GE(group->GetSubstances().size(), 1u);
  ASSERT_EQ(pane->GetGroupCombo()->GetCount(), m_Doc->GetSubstances().GetGroups().size());

  Choose(pane->GetGroupCombo(), 0);
  EXPECT_TRUE(m_Sent.empty()) << "a group alone sends nothing";
  EXPECT_EQ(pane->GetSubstanceCombo()->GetSelection(), wxNOT_FOUND);
  // The expected count comes from SubstanceComboEntries, so the check holds whether or not the
  // demo's first group has a "Sum" entry.
  ASSERT_EQ(pane->GetSubstanceCombo()->GetCount(), SubstanceComboEntries(*group).size());
  EXPECT_EQ(pane->GetSubstanceCombo()->GetString(0).utf8_string(), group->GetSubstances().at(0)->GetLongName());

  QuaskoNode* source = FirstSource();
  ASSERT_NE(source, nullptr);
  ChooseNode(pane, source);
  EXPECT_TRUE(m_Sent.empty()) << "a node without a substance entry sends nothing";

  // The node selected earlier was kept though it sent nothing: this single choice now sends group,
  // substance and node together.
  Choose(pane->GetSubstanceCombo(), 0);
  ASSERT_EQ(m_Sent.size(), 1u);
  EXPECT_EQ(m_Sent[0].group, group);
  EXPECT_EQ(m_Sent[0].substance, group->GetSubstances().at(0));
  EXPECT_EQ(m_Sent[0].node, source);

  // With a substance entry chosen, a new node alone is enough to send again, and the root counts
  // as a node like the others.
  ChooseNode(pane, &m_Doc->GetRootSector());
  ASSERT_EQ(m_Sent.size(), 2u);
  EXPECT_EQ(m_Sent[1].node, &m_Doc->GetRootSector());
}

TEST_F(SelectionPaneTest, SumIsTheLastEntryOfASummingGroupAndSendsNoSubstance)
{
  QuaskoSubstanceGroup* group = FirstGroup();
  group->SetSum(false);
  Pane* pane = NewPane();
  Choose(pane->GetGroupCombo(), 0);
  EXPECT_EQ(pane->GetSubstanceCombo()->GetCount(), group->GetSubstances().size()) << "no Sum";

  group->SetSum(true);
  // Choosing the same group once more refills the substance list, which now has to include the
  // entry for the sum.
  Choose(pane->GetGroupCombo(), 0);
  // With n substances the list holds n + 1 entries, so the sum sits at index n: three substances
  // give a count of 4 and index 3.
  const int sum = static_cast<int>(pane->GetSubstanceCombo()->GetCount()) - 1;
  EXPECT_EQ(pane->GetSubstanceCombo()->GetString(sum), "Sum");
  Choose(pane->GetSubstanceCombo(), sum);
  ASSERT_EQ(m_Sent.size(), 1u);
  EXPECT_EQ(m_Sent[0].group, group);
  EXPECT_EQ(m_Sent[0].substance, nullptr);
  EXPECT_EQ(m_Sent[0].node, nullptr) << "no node yet";
}

TEST_F(SelectionPaneTest, ANewPaneStartsWithTheLastGroupAndSubstanceEntryButNoNode)
{
  Pane* first = NewPane();
  Choose(first->GetGroupCombo(), 0);
  Choose(first->GetSubstanceCombo(), 0);
  ChooseNode(first, FirstSource());
  m_Sent.clear();

  Pane* second = NewPane();
  EXPECT_EQ(second->GetGroupCombo()->GetSelection(), 0);
  EXPECT_EQ(second->GetSubstanceCombo()->GetSelection(), 0);
  EXPECT_EQ(second->GetChoice().substance, FirstGroup()->GetSubstances().at(0));
  EXPECT_EQ(second->GetChoice().node, nullptr);
  EXPECT_TRUE(m_Sent.empty()) << "nothing is sent on the start";

  // The function returns a reference, which lets the test plant an index no group has, as a
  // smaller project would leave behind.
  RememberedGroupIndex() = 99;
  Pane* third = NewPane();
  EXPECT_EQ(third->GetGroupCombo()->GetSelection(), wxNOT_FOUND) << "an index out of range selects nothing";
  EXPECT_EQ(third->GetSubstanceCombo()->GetCount(), 0u);
}

TEST_F(SelectionPaneTest, ARemovedSubstanceOrNodeIsDroppedAndTheCombosRefilled)
{
  Pane* pane = NewPane();
  QuaskoSubstanceGroup* group = FirstGroup();
  const std::size_t count = group->GetSubstances().size();
  Choose(pane->GetGroupCombo(), 0);
  Choose(pane->GetSubstanceCombo(), 0);
  QuaskoNode* source = FirstSource();
  ChooseNode(pane, source);

  m_Doc->RemoveSubstance(group->GetSubstances().at(0));
  // The removal is announced by hand; the pane compares its choice with the project when this
  // signal comes.
  m_Doc->GetSubstances().SignalSubstanceListChanged().emit();
  ASSERT_EQ(m_Dropped.size(), 1u);
  EXPECT_EQ(m_Dropped[0].group, group);
  EXPECT_EQ(m_Dropped[0].substance, nullptr);
  // Only the lost part becomes null. The group and the node still exist and stay chosen.
  EXPECT_EQ(m_Dropped[0].node, source);
  EXPECT_EQ(pane->GetSubstanceCombo()->GetCount(), SubstanceComboEntries(*group).size());
  EXPECT_EQ(group->GetSubstances().size(), count - 1);
  EXPECT_EQ(pane->GetGroupCombo()->GetSelection(), 0);

  // The parent is read first, since the source must not be asked for it once it is removed and the
  // signal needs it.
  QuaskoSector* parent = source->GetParent();
  m_Doc->RemoveDiffuseSource(static_cast<QuaskoDiffuseSource*>(source));
  m_Doc->GetRootSector().SignalTreeChanged().emit(parent);
  ASSERT_EQ(m_Dropped.size(), 2u);
  EXPECT_EQ(m_Dropped[1].node, nullptr);
  EXPECT_EQ(pane->GetChoice().node, nullptr);

  m_Doc->GetSubstances().SignalSubstanceListChanged().emit();
  EXPECT_EQ(m_Dropped.size(), 2u) << "nothing more to drop";
}

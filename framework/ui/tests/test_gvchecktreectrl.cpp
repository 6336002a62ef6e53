// The check-tree controls on the test display: the pictures, the space key,
// a click on an item's box and double clicks.

#include "framework/ui/gvchecktreectrl.h"

#include <array>

#include <wx/frame.h>
#include <wx/imaglist.h>

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
// Gives both controls the same tree: root holds a and b, and a holds a1 and a2. Items start
// unchecked, expanded and shown, because hit tests and label rectangles need items that are laid
// out and visible. Tests work through events passed to the tree's handler, so handlers that a test
// binds later take part as well.
template <class Tree>
class CheckTree : public testing::Test
{
protected:
  void SetUp() override
  {
    m_Frame = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(300, 300));
    m_Tree = new Tree(m_Frame, wxID_ANY);
    m_Root = m_Tree->AddRoot("root");
    m_A = m_Tree->AppendItem(m_Root, "a");
    m_A1 = m_Tree->AppendItem(m_A, "a1");
    m_A2 = m_Tree->AppendItem(m_A, "a2");
    m_B = m_Tree->AppendItem(m_Root, "b");
    for (const wxTreeItemId& item : {m_Root, m_A, m_A1, m_A2, m_B})
      m_Tree->SetItemCheckState(item, eUnchecked);
    m_Tree->ExpandAll();
    m_Frame->Show();
    m_Frame->Update();
  }
  void TearDown() override { m_Frame->Destroy(); }

  // A point on the item's box, found by the tree's own hit test.
  wxPoint OnBox(const wxTreeItemId& item)
  {
    // Walks from the left edge to the label at half the label's height and takes the first pixel
    // that the tree reports as this item's state icon, so no indent or picture size is assumed.
    // When there is none, the failure is recorded and the caller goes on with (0, 0).
    wxRect label;
    EXPECT_TRUE(m_Tree->GetBoundingRect(item, label, true));
    const int y = label.y + label.height / 2;
    for (int x = 0; x < label.x; ++x)
    {
      int flags = 0;
      if (m_Tree->HitTest(wxPoint(x, y), flags) == item && (flags & wxTREE_HITTEST_ONITEMSTATEICON))
        return wxPoint(x, y);
    }
    ADD_FAILURE() << "no box for " << m_Tree->GetItemText(item);
    return wxPoint();
  }

  wxPoint OnLabel(const wxTreeItemId& item)
  {
    wxRect label;
    // The last argument asks for the rectangle of the text alone, so two pixels in from its left
    // is on the label and not on the box.
    EXPECT_TRUE(m_Tree->GetBoundingRect(item, label, true));
    return wxPoint(label.x + 2, label.y + label.height / 2);
  }

  // The handlers run at once, without the event queue, so a test can check the effect on its next
  // line.
  void Mouse(wxEventType type, const wxPoint& at)
  {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.SetEventObject(m_Tree);
    m_Tree->GetEventHandler()->ProcessEvent(event);
  }

  // The space key on the item, selected first.
  void Space(const wxTreeItemId& item)
  {
    // The key event names no item, so the selection decides which one is toggled.
    m_Tree->SelectItem(item);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_SPACE;
    key.SetEventObject(m_Tree);
    m_Tree->GetEventHandler()->ProcessEvent(key);
  }

  wxFrame* m_Frame = nullptr;
  Tree* m_Tree = nullptr;
  wxTreeItemId m_Root, m_A, m_A1, m_A2, m_B;
};

using TriStateCheckTree = CheckTree<GvTriStateCheckTreeCtrl>;
using TwoStateCheckTree = CheckTree<GvCheckTreeCtrl>;
} // namespace

TEST_F(TriStateCheckTree, AClickOnABoxTogglesTheSubtreeAndTheAncestorsFollow)
{
  Mouse(wxEVT_LEFT_DOWN, OnBox(m_A1));
  Mouse(wxEVT_LEFT_UP, OnBox(m_A1));
  // Press and release together toggle once; if both did, a1 would be unchecked again.
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A1), eChecked);
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A), ePartlyChecked);
  EXPECT_EQ(m_Tree->GetItemCheckState(m_Root), ePartlyChecked);
  EXPECT_FALSE(m_Tree->IsChecked(m_A)) << "partly checked is not checked";
  // A partly checked item is not checkable by this answer, yet toggling it does check it with its
  // subtree, as the space key shows below.
  EXPECT_FALSE(m_Tree->IsCheckable(m_A));

  Mouse(wxEVT_LEFT_DOWN, OnLabel(m_A1));
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A1), eChecked) << "a click on the label leaves the box";

  Space(m_A);
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A), eChecked);
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A2), eChecked);

  // The space key on a has checked a2, so this toggle unchecks it and leaves a partly checked
  // through a1.
  Mouse(wxEVT_LEFT_DCLICK, OnLabel(m_A2));
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A2), eUnchecked) << "a double click on a leaf's label";
  ASSERT_TRUE(m_Tree->IsExpanded(m_A));
  Mouse(wxEVT_LEFT_DCLICK, OnLabel(m_A));
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A), ePartlyChecked) << "not on an item with children";
  EXPECT_FALSE(m_Tree->IsExpanded(m_A)) << "which the double click collapses, as always";
}

TEST_F(TriStateCheckTree, ToggleChangesTheCheckStatesOfTheItemItsSubtreeAndItsAncestors)
{
  // States of root, a, a1, a2, b before and after toggling one item.
  using States = std::array<GvCheckState, 5>;
  struct Case
  {
    const char* what;
    States before;
    int toggled; // index into the items
    States after;
  };
  const GvCheckState U = eUnchecked, C = eChecked, P = ePartlyChecked, X = eNotCheckable, N = eNoCheckBox;
  // In the first case a1 becomes checked beside the unchecked a2, so a turns partly checked and
  // root with it. In the second, a is partly checked and becomes checked along with a1 and a2,
  // while the unchecked b keeps root partly checked. In the last two, b does not change, and
  // neither does root.
  const Case cases[] = {
    {"checking a leaf", {U, U, U, U, U}, 2, {P, P, C, U, U}},
    {"a partly checked item becomes checked with its subtree", {P, P, C, U, U}, 1, {P, C, C, C, U}},
    {"unchecking one child of checked parents", {C, C, C, C, C}, 3, {P, P, C, U, C}},
    {"unchecking the last checked child", {P, P, C, U, U}, 2, {U, U, U, U, U}},
    {"checking the last unchecked item", {P, C, C, C, U}, 4, {C, C, C, C, C}},
    {"the whole tree from its root", {U, U, U, U, U}, 0, {C, C, C, C, C}},
    {"a not checkable child is overwritten", {U, U, U, X, U}, 1, {P, C, C, C, U}},
    {"a not checkable item stays", {U, U, U, U, X}, 4, {U, U, U, U, X}},
    {"an item without a box stays", {U, U, U, U, N}, 4, {U, U, U, U, N}},
  };
  const wxTreeItemId items[] = {m_Root, m_A, m_A1, m_A2, m_B};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Sets each state directly, so that a case starts from its own row and not from the result of
    // the one before.
    for (std::size_t i = 0; i < 5; ++i)
      m_Tree->SetItemCheckState(items[i], c.before[i]);
    m_Tree->Toggle(items[c.toggled]);
    States after;
    for (std::size_t i = 0; i < 5; ++i)
      after[i] = m_Tree->GetItemCheckState(items[i]);
    EXPECT_EQ(after, c.after);
    EXPECT_TRUE(m_Tree->IsExpanded(m_A)) << "toggling never folds";
  }
  // Called through the toolkit's class, the name still means the check.
  wxTreeCtrl& tree = *m_Tree;
  // The call goes through a base reference and reaches the check only by virtual dispatch; a
  // function that merely hid the base's would not be found. The last case left a1 unchecked, so
  // this checks it.
  tree.Toggle(m_A1);
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A1), eChecked);
  EXPECT_TRUE(m_Tree->IsExpanded(m_A));
  // The toolkit's own expand-or-collapse under its class's name.
  m_Tree->wxTreeCtrl::Toggle(m_A);
  // Naming the class in the call switches virtual dispatch off, so the check is bypassed and a
  // folds.
  EXPECT_FALSE(m_Tree->IsExpanded(m_A));
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A1), eChecked);
}

TEST_F(TriStateCheckTree, TheButtonOfAnItemStillFoldsItAndLeavesTheChecks)
{
  wxRect label;
  ASSERT_TRUE(m_Tree->GetBoundingRect(m_A, label, true));
  const int y = label.y + label.height / 2;
  // An x of -1 means not found yet. It ends the loop at the first hit and lets the assertion tell
  // a miss from a button at column 0.
  wxPoint button(-1, -1);
  for (int x = 0; x < label.x && button.x < 0; ++x)
  {
    int flags = 0;
    if (m_Tree->HitTest(wxPoint(x, y), flags) == m_A && (flags & wxTREE_HITTEST_ONITEMBUTTON))
      button = wxPoint(x, y);
  }
  ASSERT_GE(button.x, 0) << "no button for a";
  Mouse(wxEVT_LEFT_DOWN, button);
  Mouse(wxEVT_LEFT_UP, button);
  EXPECT_FALSE(m_Tree->IsExpanded(m_A));
  // The second click must unfold what the first folded, which shows that press and release count
  // as one click.
  Mouse(wxEVT_LEFT_DOWN, button);
  Mouse(wxEVT_LEFT_UP, button);
  EXPECT_TRUE(m_Tree->IsExpanded(m_A));
  for (const wxTreeItemId& item : {m_Root, m_A, m_A1, m_A2, m_B})
    EXPECT_EQ(m_Tree->GetItemCheckState(item), eUnchecked) << m_Tree->GetItemText(item);

  // A host that takes the double click's activation and toggles the item
  // there gets the check, and the tree does not fold it.
  m_Tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& event) { m_Tree->Toggle(event.GetItem()); });
  // The handler bound above does not call Skip, so wxWidgets takes the activation as handled. That
  // keeps a expanded, where a double click without such a handler collapses it.
  Mouse(wxEVT_LEFT_DCLICK, OnLabel(m_A));
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A), eChecked);
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A2), eChecked);
  EXPECT_TRUE(m_Tree->IsExpanded(m_A));
}

TEST_F(TwoStateCheckTree, TogglesSingleCheckableItems)
{
  // The press alone toggles; no release follows here.
  Mouse(wxEVT_LEFT_DOWN, OnBox(m_A1));
  EXPECT_TRUE(m_Tree->IsChecked(m_A1));
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A), eUnchecked) << "the parents stay";
  Space(m_A1);
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A1), eUnchecked);
  Mouse(wxEVT_LEFT_DCLICK, OnLabel(m_B));
  EXPECT_TRUE(m_Tree->IsChecked(m_B));

  // A not checkable item resists the double click and the space key, and CheckItem and UncheckItem
  // answer false for it.
  m_Tree->SetItemCheckState(m_A2, eNotCheckable);
  Mouse(wxEVT_LEFT_DCLICK, OnLabel(m_A2));
  Space(m_A2);
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A2), eNotCheckable);
  EXPECT_FALSE(m_Tree->CheckItem(m_A2));
  EXPECT_FALSE(m_Tree->UncheckItem(m_A2));

  m_Tree->SetItemCheckState(m_A2, eNoCheckBox);
  EXPECT_EQ(m_Tree->GetItemState(m_A2), wxTREE_ITEMSTATE_NONE) << "no picture at all";
}

TEST_F(TwoStateCheckTree, AllTreesShareThePicturesAndItemsKeepTheirNumbers)
{
  // The frame is its parent, so destroying the frame in TearDown takes this tree along.
  auto* other = new GvTriStateCheckTreeCtrl(m_Frame, wxID_ANY);
  ASSERT_TRUE(m_Tree->GetStateImageList());
  // The pointers are compared, not the contents: one list serves trees of both classes, so a
  // single tree must not delete it.
  EXPECT_EQ(m_Tree->GetStateImageList(), other->GetStateImageList());
  EXPECT_EQ(m_Tree->GetStateImageList()->GetImageCount(), 5);
  EXPECT_EQ(m_Tree->GetStateImageList()->GetSize(), wxSize(9, 14));

  m_Tree->SetLParam(m_B, 42);
  EXPECT_EQ(m_Tree->GetLParam(m_B), 42);
  // An item whose number was never set answers 0.
  EXPECT_EQ(m_Tree->GetLParam(m_A), 0);
}

// The check-tree controls on the test display: the pictures, the space key,
// a click on an item's box and double clicks.

#include "framework/ui/gvchecktreectrl.h"

#include <wx/frame.h>
#include <wx/imaglist.h>

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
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
    EXPECT_TRUE(m_Tree->GetBoundingRect(item, label, true));
    return wxPoint(label.x + 2, label.y + label.height / 2);
  }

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
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A1), eChecked);
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A), ePartlyChecked);
  EXPECT_EQ(m_Tree->GetItemCheckState(m_Root), ePartlyChecked);
  EXPECT_FALSE(m_Tree->IsChecked(m_A)) << "partly checked is not checked";
  EXPECT_FALSE(m_Tree->IsCheckable(m_A));

  Mouse(wxEVT_LEFT_DOWN, OnLabel(m_A1));
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A1), eChecked) << "a click on the label leaves the box";

  Space(m_A);
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A), eChecked);
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A2), eChecked);

  Mouse(wxEVT_LEFT_DCLICK, OnLabel(m_A2));
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A2), eUnchecked) << "a double click on a leaf's label";
  ASSERT_TRUE(m_Tree->IsExpanded(m_A));
  Mouse(wxEVT_LEFT_DCLICK, OnLabel(m_A));
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A), ePartlyChecked) << "not on an item with children";
  EXPECT_FALSE(m_Tree->IsExpanded(m_A)) << "which the double click collapses, as always";
}

TEST_F(TwoStateCheckTree, TogglesSingleCheckableItems)
{
  Mouse(wxEVT_LEFT_DOWN, OnBox(m_A1));
  EXPECT_TRUE(m_Tree->IsChecked(m_A1));
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A), eUnchecked) << "the parents stay";
  Space(m_A1);
  EXPECT_EQ(m_Tree->GetItemCheckState(m_A1), eUnchecked);
  Mouse(wxEVT_LEFT_DCLICK, OnLabel(m_B));
  EXPECT_TRUE(m_Tree->IsChecked(m_B));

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
  auto* other = new GvTriStateCheckTreeCtrl(m_Frame, wxID_ANY);
  ASSERT_TRUE(m_Tree->GetStateImageList());
  EXPECT_EQ(m_Tree->GetStateImageList(), other->GetStateImageList());
  EXPECT_EQ(m_Tree->GetStateImageList()->GetImageCount(), 5);
  EXPECT_EQ(m_Tree->GetStateImageList()->GetSize(), wxSize(9, 14));

  m_Tree->SetLParam(m_B, 42);
  EXPECT_EQ(m_Tree->GetLParam(m_B), 42);
  EXPECT_EQ(m_Tree->GetLParam(m_A), 0);
}

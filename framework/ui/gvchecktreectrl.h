#pragma once
// Tree controls whose items carry check boxes, drawn as the items' state
// images (the check states of framework/services/checktreerules.h: none, a
// black cross for not checkable, an empty box, a green check mark, a box
// filled green for partly checked).
//
// GvBaseCheckTreeCtrl holds the pictures and the operations on an item's
// check state; GvCheckTreeCtrl toggles single items between checked and
// unchecked (the space key on the selected item, a click on the box, a
// double click anywhere on the item); GvTriStateCheckTreeCtrl keeps the
// whole tree consistent: toggling an item sets its subtree and makes each
// ancestor checked, unchecked or partly checked from its children (the
// space key, a click on the box, a double click on the label of an item
// without children).
//
// All check trees share one list of the pictures, made by the first tree
// and freed with the last.

#include "framework/services/checktreerules.h"

#include <memory>

#include <wx/treectrl.h>

class WXDLLIMPEXP_FWD_CORE wxImageList;

class GvBaseCheckTreeCtrl : public wxTreeCtrl
{
public:
  using GvCheckState = ArdentaLib::GvCheckState;

  GvBaseCheckTreeCtrl() = default;

  // Creates the window and gives it the check pictures.
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxTR_DEFAULT_STYLE,
              const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTreeCtrlNameStr);

  bool SetItemCheckState(const wxTreeItemId& item, GvCheckState state);
  GvCheckState GetItemCheckState(const wxTreeItemId& item) const;
  // Unchecked or checked.
  bool IsCheckable(const wxTreeItemId& item) const;
  // Checked only; a partly checked item is not.
  bool IsChecked(const wxTreeItemId& item) const;
  // Check or uncheck a checkable item; false and nothing changed for any
  // other.
  bool CheckItem(const wxTreeItemId& item);
  bool UncheckItem(const wxTreeItemId& item);

  // A number the host keeps with the item (0 until set). It is the item's
  // data: SetItemData replaces it.
  void SetLParam(const wxTreeItemId& item, long value);
  long GetLParam(const wxTreeItemId& item) const;

  // The shared check pictures: five of 9 by 14 pixels, the first empty.
  static std::shared_ptr<wxImageList> CheckImages();

protected:
  ~GvBaseCheckTreeCtrl() override;

  // The tree as the check rules see it.
  class Items : public ArdentaLib::CheckTreeItems
  {
  public:
    explicit Items(GvBaseCheckTreeCtrl& tree) : m_Tree(tree) {}
    Item Parent(Item item) const override;
    Item FirstChild(Item item) const override;
    Item NextSibling(Item item) const override;
    int State(Item item) const override;
    void SetState(Item item, int state) override;

  private:
    GvBaseCheckTreeCtrl& m_Tree;
  };

  // The item that the space key acts on.
  wxTreeItemId KeyItem() const;

private:
  std::shared_ptr<wxImageList> m_CheckImages;

  wxDECLARE_DYNAMIC_CLASS(GvBaseCheckTreeCtrl);
};

class GvCheckTreeCtrl : public GvBaseCheckTreeCtrl
{
public:
  GvCheckTreeCtrl() = default;
  GvCheckTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxTR_DEFAULT_STYLE);

  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxTR_DEFAULT_STYLE,
              const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTreeCtrlNameStr);

protected:
  void OnKeyDown(wxKeyEvent& event);
  void OnClick(wxMouseEvent& event);
  void OnDblclk(wxMouseEvent& event);

private:
  // Unchecks a checked item, checks any other checkable one.
  void ToggleItem(const wxTreeItemId& item);

  wxDECLARE_DYNAMIC_CLASS(GvCheckTreeCtrl);
};

class GvTriStateCheckTreeCtrl : public GvBaseCheckTreeCtrl
{
public:
  GvTriStateCheckTreeCtrl() = default;
  GvTriStateCheckTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = wxTR_DEFAULT_STYLE);

  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxTR_DEFAULT_STYLE,
              const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTreeCtrlNameStr);

  // Unchecked or partly checked becomes checked, checked becomes unchecked,
  // for the item and its whole subtree; the ancestors follow. Items without
  // a box or not checkable stay. This replaces the toolkit's Toggle, also
  // when called through wxTreeCtrl; its expand-or-collapse stays
  // wxTreeCtrl::Toggle, which the tree's own button and double click still
  // use.
  void Toggle(const wxTreeItemId& item) override;

  // A tree activation (a double click) runs its handlers with Toggle
  // meaning the check, while the tree's own folding around it keeps the
  // toolkit's.
  bool ProcessEvent(wxEvent& event) override;

protected:
  void SetStatesInSubTree(const wxTreeItemId& item, GvCheckState state);
  void UpdateParent(const wxTreeItemId& item);
  void OnKeyDown(wxKeyEvent& event);
  void OnClick(wxMouseEvent& event);
  void OnDblclk(wxMouseEvent& event);

private:
  // Runs the toolkit's handling of a mouse event, in which Toggle folds.
  void FoldingMouse(wxMouseEvent& event);

  // Set while the toolkit's own code may call Toggle to fold an item.
  bool m_Folding = false;

  wxDECLARE_DYNAMIC_CLASS(GvTriStateCheckTreeCtrl);
};

/*
 * Keeps check marks as the tree's own item states, where the state number also selects the picture
 * in the shared image list, so there is no second model to keep in step. Create binds the mouse
 * and key handlers, which hand an item to CheckTreeRules; the rules walk and change the tree
 * through the Items adapter. The tri-state tree also overrides the toolkit's Toggle, and m_Folding
 * decides at each call whether that means folding or checking.
 */
#include "framework/ui/gvchecktreectrl.h"

#include <wx/bitmap.h>
#include <wx/imaglist.h>

namespace
{
// Sets a flag for a scope and puts its value back after.
class FlagScope
{
public:
  // The old value is read in the initialiser list, before the body overwrites the flag. Scopes can
  // therefore nest: a flag set to true outside and false inside goes back to true, then to its
  // first value.
  FlagScope(bool& flag, bool value) : m_Flag(flag), m_Old(flag) { m_Flag = value; }
  ~FlagScope() { m_Flag = m_Old; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  bool& m_Flag;
  const bool m_Old;
};

// The five check pictures side by side; magenta is transparent.
const char* const kCheckImagesXpm[] = {
  "45 14 5 1",
  "m c #FF00FF",
  "k c #000000",
  "w c #FFFFFF",
  "g c #008000",
  "G c #00C000",
  "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
  "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
  "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
  "mmmmmmmmmkmmmmmmmkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
  "mmmmmmmmmmkmmmmmkmkwwwwwwwkkwwwwwwgkkGGGGGGGk",
  "mmmmmmmmmmmkmmmkmmkwwwwwwwkkwwwwwggkkGGGGGGGk",
  "mmmmmmmmmmmmkmkmmmkwwwwwwwkkwgwwggwkkGGGGGGGk",
  "mmmmmmmmmmmmmkmmmmkwwwwwwwkkwggwgwwkkGGGGGGGk",
  "mmmmmmmmmmmmkmkmmmkwwwwwwwkkwwgggwwkkGGGGGGGk",
  "mmmmmmmmmmmkmmmkmmkwwwwwwwkkwwggwwwkkGGGGGGGk",
  "mmmmmmmmmmkmmmmmkmkwwwwwwwkkwwwwwwwkkGGGGGGGk",
  "mmmmmmmmmkmmmmmmmkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
  "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
  "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
};
// The strip is 45 pixels wide, so this width cuts it into five pictures when it is added to the
// image list.
constexpr int kImageWidth = 9;
constexpr int kImageHeight = 14;

// The host's number kept as the item's data.
class LParamData : public wxTreeItemData
{
public:
  explicit LParamData(long value) : value(value) {}
  long value;
};

// The rules see an item as an opaque handle, the one that GetID gives; a null handle becomes an
// invalid id.
wxTreeItemId ItemOf(ArdentaLib::CheckTreeItems::Item item)
{
  return wxTreeItemId(item);
}
} // namespace

// Dynamic creation by class name uses the default constructors, so Create must be called on such
// an object before use.
wxIMPLEMENT_DYNAMIC_CLASS(GvBaseCheckTreeCtrl, wxTreeCtrl);
wxIMPLEMENT_DYNAMIC_CLASS(GvCheckTreeCtrl, GvBaseCheckTreeCtrl);
wxIMPLEMENT_DYNAMIC_CLASS(GvTriStateCheckTreeCtrl, GvBaseCheckTreeCtrl);

// ---- GvBaseCheckTreeCtrl ----------------------------------------------------

std::shared_ptr<wxImageList> GvBaseCheckTreeCtrl::CheckImages()
{
  // A weak pointer does not keep the list alive: the trees hold the owning pointers, and the first
  // tree made after the last one has gone builds a new list.
  static std::weak_ptr<wxImageList> shared;
  std::shared_ptr<wxImageList> images = shared.lock();
  if (images)
    return images;
  images = std::make_shared<wxImageList>(kImageWidth, kImageHeight, true, 5);
  images->Add(wxBitmap(kCheckImagesXpm), wxColour(255, 0, 255));
  if (images->GetImageCount() != 5)
    return nullptr; // the next tree tries again
  shared = images;
  return images;
}

// The body runs before m_CheckImages is released and before the wxTreeCtrl destructor, so the
// toolkit is detached while the list still exists.
GvBaseCheckTreeCtrl::~GvBaseCheckTreeCtrl()
{
  // The list may go with this tree; the tree must not point at it then.
  SetStateImageList(nullptr);
}

bool GvBaseCheckTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                 const wxValidator& validator, const wxString& name)
{
  if (!wxTreeCtrl::Create(parent, id, pos, size, style, validator, name))
    return false;
  // Missing pictures do not make creation fail; the tree then works without boxes, as
  // SetItemCheckState refuses any state but eNoCheckBox.
  m_CheckImages = CheckImages();
  if (m_CheckImages)
    SetStateImageList(m_CheckImages.get());
  return true;
}

// The range is tested because Items::SetState casts a plain int to the enumeration. Removing a box
// needs no pictures, so that is allowed without an image list.
bool GvBaseCheckTreeCtrl::SetItemCheckState(const wxTreeItemId& item, GvCheckState state)
{
  if (!item.IsOk() || state < ArdentaLib::eNoCheckBox || state > ArdentaLib::ePartlyChecked ||
      (state != ArdentaLib::eNoCheckBox && !GetStateImageList()))
    return false;
  SetItemState(item, state == ArdentaLib::eNoCheckBox ? wxTREE_ITEMSTATE_NONE : static_cast<int>(state));
  return true;
}

// An invalid item, an item without a state and a state outside the known range all read as
// eNoCheckBox.
GvBaseCheckTreeCtrl::GvCheckState GvBaseCheckTreeCtrl::GetItemCheckState(const wxTreeItemId& item) const
{
  const int state = item.IsOk() ? GetItemState(item) : wxTREE_ITEMSTATE_NONE;
  if (state < ArdentaLib::eNoCheckBox || state > ArdentaLib::ePartlyChecked)
    return ArdentaLib::eNoCheckBox;
  return static_cast<GvCheckState>(state);
}

bool GvBaseCheckTreeCtrl::IsCheckable(const wxTreeItemId& item) const
{
  return ArdentaLib::IsCheckableState(GetItemCheckState(item));
}

bool GvBaseCheckTreeCtrl::IsChecked(const wxTreeItemId& item) const
{
  return GetItemCheckState(item) == ArdentaLib::eChecked;
}

bool GvBaseCheckTreeCtrl::CheckItem(const wxTreeItemId& item)
{
  return IsCheckable(item) && SetItemCheckState(item, ArdentaLib::eChecked);
}

bool GvBaseCheckTreeCtrl::UncheckItem(const wxTreeItemId& item)
{
  return IsCheckable(item) && SetItemCheckState(item, ArdentaLib::eUnchecked);
}

void GvBaseCheckTreeCtrl::SetLParam(const wxTreeItemId& item, long value)
{
  SetItemData(item, new LParamData(value));
}

// The cast gives null for an item without data and for data of another class that the host has
// set, so both answer 0, the same as a stored 0.
long GvBaseCheckTreeCtrl::GetLParam(const wxTreeItemId& item) const
{
  const auto* data = dynamic_cast<const LParamData*>(GetItemData(item));
  return data ? data->value : 0;
}

// GetSelection is meant for single-selection trees only; with multiple selection the focused item
// stands for the one the user is on.
wxTreeItemId GvBaseCheckTreeCtrl::KeyItem() const
{
  return HasFlag(wxTR_MULTIPLE) ? GetFocusedItem() : GetSelection();
}

ArdentaLib::CheckTreeItems::Item GvBaseCheckTreeCtrl::Items::Parent(Item item) const
{
  return m_Tree.GetItemParent(ItemOf(item)).GetID();
}

// The cookie can be dropped because the rules go on from the first child with NextSibling.
ArdentaLib::CheckTreeItems::Item GvBaseCheckTreeCtrl::Items::FirstChild(Item item) const
{
  wxTreeItemIdValue cookie;
  return m_Tree.GetFirstChild(ItemOf(item), cookie).GetID();
}

ArdentaLib::CheckTreeItems::Item GvBaseCheckTreeCtrl::Items::NextSibling(Item item) const
{
  return m_Tree.GetNextSibling(ItemOf(item)).GetID();
}

int GvBaseCheckTreeCtrl::Items::State(Item item) const
{
  return m_Tree.GetItemCheckState(ItemOf(item));
}

void GvBaseCheckTreeCtrl::Items::SetState(Item item, int state)
{
  m_Tree.SetItemCheckState(ItemOf(item), static_cast<GvCheckState>(state));
}

// ---- GvCheckTreeCtrl --------------------------------------------------------

GvCheckTreeCtrl::GvCheckTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
  Create(parent, id, pos, size, style);
}

bool GvCheckTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             const wxValidator& validator, const wxString& name)
{
  if (!GvBaseCheckTreeCtrl::Create(parent, id, pos, size, style, validator, name))
    return false;
  // Bound only once the window exists, so a tree made with the default constructor does not react
  // until Create has been called.
  Bind(wxEVT_KEY_DOWN, &GvCheckTreeCtrl::OnKeyDown, this);
  Bind(wxEVT_LEFT_DOWN, &GvCheckTreeCtrl::OnClick, this);
  Bind(wxEVT_LEFT_DCLICK, &GvCheckTreeCtrl::OnDblclk, this);
  return true;
}

void GvCheckTreeCtrl::ToggleItem(const wxTreeItemId& item)
{
  Items items(*this);
  ArdentaLib::CheckTreeRules::ToggleSingle(items, item.GetID());
}

void GvCheckTreeCtrl::OnKeyDown(wxKeyEvent& event)
{
  // The tree never sees the space key, also not on an item without a box.
  if (event.GetKeyCode() != WXK_SPACE)
  {
    event.Skip();
    return;
  }
  const wxTreeItemId item = KeyItem();
  if (item.IsOk())
    ToggleItem(item);
}

void GvCheckTreeCtrl::OnClick(wxMouseEvent& event)
{
  // Skipped first so that the toolkit still selects the item and handles its fold button after
  // this handler.
  event.Skip();
  int flags = 0;
  const wxTreeItemId item = HitTest(event.GetPosition(), flags);
  if (item.IsOk() && (flags & wxTREE_HITTEST_ONITEMSTATEICON) && IsCheckable(item))
    ToggleItem(item);
}

// A double click on the box itself toggles twice, once in OnClick for the first press and once
// here: unchecked, checked, unchecked. On the label only this handler toggles.
void GvCheckTreeCtrl::OnDblclk(wxMouseEvent& event)
{
  event.Skip();
  int flags = 0;
  const wxTreeItemId item = HitTest(event.GetPosition(), flags);
  if (item.IsOk() && IsCheckable(item))
    ToggleItem(item);
}

// ---- GvTriStateCheckTreeCtrl ------------------------------------------------

GvTriStateCheckTreeCtrl::GvTriStateCheckTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                 const wxSize& size, long style)
{
  Create(parent, id, pos, size, style);
}

bool GvTriStateCheckTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style, const wxValidator& validator, const wxString& name)
{
  if (!GvBaseCheckTreeCtrl::Create(parent, id, pos, size, style, validator, name))
    return false;
  Bind(wxEVT_KEY_DOWN, &GvTriStateCheckTreeCtrl::OnKeyDown, this);
  Bind(wxEVT_LEFT_DOWN, &GvTriStateCheckTreeCtrl::OnClick, this);
  Bind(wxEVT_LEFT_DCLICK, &GvTriStateCheckTreeCtrl::OnDblclk, this);
  return true;
}

void GvTriStateCheckTreeCtrl::Toggle(const wxTreeItemId& item)
{
  if (m_Folding)
  {
    // Named with its class because an unqualified call would come back to this override without
    // end.
    wxTreeCtrl::Toggle(item);
    return;
  }
  if (!item.IsOk())
    return;
  Items items(*this);
  ArdentaLib::CheckTreeRules::Toggle(items, item.GetID());
}

// During a double click m_Folding goes from true to false for the host's activation handlers, then
// back to true, so the toolkit can still fold the item once they return.
bool GvTriStateCheckTreeCtrl::ProcessEvent(wxEvent& event)
{
  if (event.GetEventType() != wxEVT_TREE_ITEM_ACTIVATED || !m_Folding)
    return wxTreeCtrl::ProcessEvent(event);
  // The handlers of the activation are the host's: Toggle is the check there.
  const FlagScope checking(m_Folding, false);
  return wxTreeCtrl::ProcessEvent(event);
}

void GvTriStateCheckTreeCtrl::FoldingMouse(wxMouseEvent& event)
{
  // The toolkit's tree calls Toggle from its mouse handler to fold an item
  // (a click on its button, a double click that no handler took). It runs
  // here, with Toggle folding, rather than after this handler; the event
  // ends here, so it does not run twice.
  if (event.LeftDown() && !HasFocus())
    SetFocus();
  // Covers just the toolkit's handler below; calls to Toggle from elsewhere keep the checking
  // meaning.
  const FlagScope folding(m_Folding, true);
  wxTreeCtrl::OnMouse(event);
  // Clears any skip mark that the toolkit's handler has left on the event.
  event.Skip(false);
}

void GvTriStateCheckTreeCtrl::SetStatesInSubTree(const wxTreeItemId& item, GvCheckState state)
{
  if (!item.IsOk())
    return;
  Items items(*this);
  ArdentaLib::CheckTreeRules::SetStatesInSubTree(items, item.GetID(), state);
}

void GvTriStateCheckTreeCtrl::UpdateParent(const wxTreeItemId& item)
{
  if (!item.IsOk())
    return;
  Items items(*this);
  ArdentaLib::CheckTreeRules::UpdateParent(items, item.GetID());
}

void GvTriStateCheckTreeCtrl::OnKeyDown(wxKeyEvent& event)
{
  if (event.GetKeyCode() != WXK_SPACE)
  {
    event.Skip();
    return;
  }
  // No test is needed here, since Toggle ignores an invalid item. The space key is used up even
  // then.
  Toggle(KeyItem());
}

// The item is looked up and checked before the toolkit runs, because folding can move the rows
// under the mouse. IsCheckable is not asked; the rules leave an item without a usable box alone.
void GvTriStateCheckTreeCtrl::OnClick(wxMouseEvent& event)
{
  int flags = 0;
  const wxTreeItemId item = HitTest(event.GetPosition(), flags);
  if (item.IsOk() && (flags & wxTREE_HITTEST_ONITEMSTATEICON))
    Toggle(item);
  FoldingMouse(event);
}

// An item with children is left to the toolkit, which folds it. A double click on the box changes
// the state once, through OnClick, as only the label counts here.
void GvTriStateCheckTreeCtrl::OnDblclk(wxMouseEvent& event)
{
  int flags = 0;
  const wxTreeItemId item = HitTest(event.GetPosition(), flags);
  if (item.IsOk() && (flags & wxTREE_HITTEST_ONITEMLABEL) && !ItemHasChildren(item))
    Toggle(item);
  FoldingMouse(event);
}

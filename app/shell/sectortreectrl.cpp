#include "app/shell/sectortreectrl.h"

#include <wx/imaglist.h>
#include <wx/utils.h>

#include "app/shell/programpictures.h"
#include "project/diffusesource.h"
#include "project/pointsource.h"
#include "project/rootsector.h"
#include "project/sector.h"

namespace
{
class NodeItemData : public wxTreeItemData
{
public:
  explicit NodeItemData(QuaskoNode* node) : node(node) {}
  QuaskoNode* node;
};

// The pictures of every sector tree of the program, made once. The controls
// only borrow the list, so it is never freed.
wxImageList* SharedPictures()
{
  static wxImageList* pictures = [] {
    auto* list = new wxImageList(16, 16, true, 4);
    for (int picture = QuaskoSectorTreeCtrl::kSectorPicture;
         picture <= QuaskoSectorTreeCtrl::kDiffuseSourceWithoutVariablePicture; ++picture)
      list->Add(SectorTreeBitmap(picture));
    return list;
  }();
  return pictures;
}

// The image of a picture in the shared list; -1 for none.
int ImageOf(int picture)
{
  return picture == QuaskoSectorTreeCtrl::kNoPicture ? -1 : picture - 1;
}

wxString NameOf(const QuaskoNode* node)
{
  return wxString::FromUTF8(node->GetName());
}
} // namespace

QuaskoSectorTreeCtrl::QuaskoSectorTreeCtrl(wxWindow* parent, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN)
{
  SetImageList(SharedPictures());
  Bind(wxEVT_TREE_SEL_CHANGING, &QuaskoSectorTreeCtrl::OnSelChanging, this);
}

void QuaskoSectorTreeCtrl::SetRootSector(QuaskoRootSector& root)
{
  const wxTreeItemId rootItem = AddRoot(NameOf(&root), -1, -1, new NodeItemData(&root));
  for (QuaskoNode* child : root.GetChildren())
    InsertSubtree(child, rootItem, nullptr, nullptr);
  Expand(rootItem);
  // The toolkit's tree selects a new root by itself, unheard: a fresh tree
  // has nothing selected.
  Unselect();
  root.SignalNodeChanged().connect(sigc::mem_fun(*this, &QuaskoSectorTreeCtrl::OnNodeChanged));
  root.SignalTreeChanged().connect(sigc::mem_fun(*this, &QuaskoSectorTreeCtrl::OnTreeChanged));
  // Through the control's own slot, which goes with the control: the
  // project outlives a closed view.
  root.SignalNodeRemoved().connect(sigc::mem_fun(*this, &QuaskoSectorTreeCtrl::OnNodeRemoved));
}

QuaskoNode* QuaskoSectorTreeCtrl::GetNode(const wxTreeItemId& item) const
{
  if (!item.IsOk())
    return nullptr;
  auto* data = static_cast<NodeItemData*>(GetItemData(item));
  return data ? data->node : nullptr;
}

QuaskoNode* QuaskoSectorTreeCtrl::GetSelectedNode() const
{
  return GetNode(GetSelection());
}

wxTreeItemId QuaskoSectorTreeCtrl::FindItem(const QuaskoNode* node, const wxTreeItemId& start) const
{
  if (!start.IsOk())
    return wxTreeItemId();
  if (GetNode(start) == node)
    return start;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = GetFirstChild(start, cookie); child.IsOk(); child = GetNextChild(start, cookie))
  {
    const wxTreeItemId found = FindItem(node, child);
    if (found.IsOk())
      return found;
  }
  return wxTreeItemId();
}

int QuaskoSectorTreeCtrl::PictureOf(const QuaskoNode* node)
{
  if (dynamic_cast<const QuaskoPointSource*>(node))
    return kPointSourcePicture;
  if (auto* diffuse = dynamic_cast<const QuaskoDiffuseSource*>(node))
    return diffuse->GetVariable() ? kDiffuseSourcePicture : kDiffuseSourceWithoutVariablePicture;
  if (dynamic_cast<const QuaskoRootSector*>(node))
    return kNoPicture;
  return kSectorPicture;
}

void QuaskoSectorTreeCtrl::InsertSubtree(QuaskoNode* node, const wxTreeItemId& parent, const SavedStates* saved,
                                         wxTreeItemId* selected)
{
  ItemState state;
  state.picture = PictureOf(node);
  if (saved)
  {
    const auto found = saved->find(node);
    if (found != saved->end())
    {
      state.expanded = found->second.expanded;
      state.selected = found->second.selected;
      // A diffuse source's picture follows its variable as it is now.
      if (!dynamic_cast<const QuaskoDiffuseSource*>(node))
        state.picture = found->second.picture;
    }
  }
  const int image = ImageOf(state.picture);
  const wxTreeItemId item = AppendItem(parent, NameOf(node), image, image, new NodeItemData(node));
  if (state.selected && selected)
    *selected = item;
  if (auto* sector = dynamic_cast<QuaskoSector*>(node); sector && sector->GetParent())
    for (QuaskoNode* child : sector->GetChildren())
      InsertSubtree(child, item, saved, selected);
  if (state.expanded)
    Expand(item);
}

void QuaskoSectorTreeCtrl::SaveItemStates(const wxTreeItemId& item, SavedStates& saved) const
{
  if (!item.IsOk())
    return;
  if (const QuaskoNode* node = GetNode(item))
  {
    const int image = GetItemImage(item);
    saved[node] = {image < 0 ? kNoPicture : image + 1, IsExpanded(item), IsSelected(item)};
  }
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
    SaveItemStates(child, saved);
}

void QuaskoSectorTreeCtrl::OnNodeChanged(QuaskoNode* node)
{
  const wxTreeItemId item = FindItem(node, GetRootItem());
  if (item.IsOk())
    RefreshTexts(item);
  else
    RefreshTexts(GetRootItem());
}

void QuaskoSectorTreeCtrl::OnNodeRemoved(QuaskoNode* node)
{
  // The node is about to leave the tree and may be freed: its item and the
  // items below it go now, so that none is left holding it.
  const wxTreeItemId item = FindItem(node, GetRootItem());
  if (item.IsOk() && item != GetRootItem())
    Delete(item);
}

void QuaskoSectorTreeCtrl::RefreshTexts(const wxTreeItemId& item)
{
  if (!item.IsOk())
    return;
  if (const QuaskoNode* node = GetNode(item))
    SetItemText(item, NameOf(node));
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
    RefreshTexts(child);
}

void QuaskoSectorTreeCtrl::OnTreeChanged(QuaskoNode* node)
{
  const wxTreeItemId item = FindItem(node, GetRootItem());
  if (!item.IsOk())
    return;
  m_NoSelectionChange = true;
  SavedStates saved;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
    SaveItemStates(child, saved);
  // A selection inside the branch goes quietly: the host hears only of the
  // item selected again at the end.
  const wxTreeItemId selection = GetSelection();
  if (selection.IsOk() && selection != item && FindItem(GetNode(selection), item).IsOk())
    Unselect();
  DeleteChildren(item);
  wxTreeItemId selected;
  if (auto* sector = dynamic_cast<QuaskoSector*>(node))
    for (QuaskoNode* child : sector->GetChildren())
      InsertSubtree(child, item, &saved, &selected);
  Refresh(false);
  m_NoSelectionChange = false;
  if (selected.IsOk())
    SelectItem(selected);
}

void QuaskoSectorTreeCtrl::OnInternalIdle()
{
  m_InIdle = true;
  wxTreeCtrl::OnInternalIdle();
  m_InIdle = false;
}

void QuaskoSectorTreeCtrl::OnSelChanging(wxTreeEvent& event)
{
  if (m_NoSelectionChange || m_InIdle)
  {
    event.Veto();
    return;
  }
  // A click on an expand button while nothing is selected only expands.
  if (!GetSelection().IsOk())
  {
    int flags = 0;
    const wxTreeItemId hit = HitTest(ScreenToClient(wxGetMousePosition()), flags);
    if (hit.IsOk() && (flags & wxTREE_HITTEST_ONITEMBUTTON))
    {
      event.Veto();
      return;
    }
  }
  event.Skip();
}

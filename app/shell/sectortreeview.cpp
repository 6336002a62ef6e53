/*
 * Shows the project's sector tree and keeps m_Node in step with the selected item, sending changes
 * out through m_NodeSelected. A selection travels from the tree control's event to m_Node and on
 * to the listeners. The commands work from m_Node: they change the project, whose root sector
 * signals let the tree rebuild itself, and a new node is then selected in the rebuilt tree. Nodes
 * belong to the project and can disappear, so two slots on the root sector clear m_Node when its
 * node goes.
 */
#include "app/shell/sectortreeview.h"

#include <wx/sizer.h>

#include "app/docview/computemodelchoice.h"
#include "app/docview/sourceediting.h"
#include "app/shell/sectortreectrl.h"
#include "framework/base/errorreporting.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/diffusesource.h"
#include "project/node.h"
#include "project/rootsector.h"
#include "project/sector.h"

namespace
{
// The tree form: 120 by 200 dialog units, the tree covering it.
const wxSize kFormSize(120, 200);
} // namespace

QuaskoSectorTreeView::QuaskoSectorTreeView(wxWindow* parent, const TulmorCreateContext& context, const wxSize& size)
    : QuaskoFormView(parent, context, wxDefaultPosition, size)
{
  SetWindowStyleFlag(GetWindowStyleFlag() | wxCLIP_CHILDREN);
  m_Tree = new QuaskoSectorTreeCtrl(this, kTreeId);
  m_Tree->SetMinSize(ConvertDialogToPixels(kFormSize));
  m_Tree->Bind(wxEVT_TREE_SEL_CHANGED, &QuaskoSectorTreeView::OnTreeSelChanged, this);
  auto* layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(m_Tree, 1, wxEXPAND);
  SetFormLayout(layout);

  for (int command : {kCommandNewSector, kCommandNewSource, kCommandDelete})
  {
    Bind(wxEVT_MENU, &QuaskoSectorTreeView::OnCommand, this, command);
    Bind(wxEVT_UPDATE_UI, &QuaskoSectorTreeView::OnUpdateCommand, this, command);
  }
}

void QuaskoSectorTreeView::OnInitialUpdate()
{
  QuaskoBaseDoc* project = GetProject();
  if (!project)
    return;
  QuaskoRootSector& root = project->GetRootSector();
  m_Tree->SetRootSector(root);
  // After the tree's own slots: a branch rebuilt selects its item again.
  root.SignalNodeRemoved().connect(sigc::mem_fun(*this, &QuaskoSectorTreeView::OnNodeRemoved));
  root.SignalTreeChanged().connect(sigc::mem_fun(*this, &QuaskoSectorTreeView::OnTreeChanged));
}

void QuaskoSectorTreeView::OnNodeRemoved(QuaskoNode* node)
{
  // The whole chain of parents is checked, since removing a sector takes everything below it
  // along. If a source two levels below the removed sector is selected, the match comes after two
  // steps up. The walk needs the parent links, so it has to run while the node is still in the
  // tree.
  for (const QuaskoNode* n = m_Node; n; n = n->GetParent())
    if (n == node)
    {
      m_Node = nullptr;
      m_NodeSelected.emit(nullptr);
      return;
    }
}

void QuaskoSectorTreeView::OnTreeChanged(QuaskoNode*)
{
  // An import may have swept the selected node away; it is compared by
  // address only.
  QuaskoBaseDoc* project = GetProject();
  if (m_Node && project && !IsNodeInTree(project->GetRootSector(), m_Node))
  {
    m_Node = nullptr;
    m_NodeSelected.emit(nullptr);
  }
}

void QuaskoSectorTreeView::OnUpdate(TulmorView*, TulmorUpdate)
{
  // The tree control follows the root sector's signals by itself, so an update of whatever kind
  // needs just a repaint.
  Refresh(false);
}

void QuaskoSectorTreeView::StretchControls()
{
  StretchControl(kTreeId, 0, GetHorizontalStretch(), GetVerticalStretch());
}

void QuaskoSectorTreeView::OnTreeSelChanged(wxTreeEvent& event)
{
  // When the selection is cleared the event's item is invalid, GetNode returns null and the
  // listeners are told that no node is selected.
  m_Node = m_Tree->GetNode(event.GetItem());
  m_NodeSelected.emit(m_Node);
}

bool QuaskoSectorTreeView::SelectionIsCurrent() const
{
  // m_Node is set by events while GetSelectedNode asks the control directly, so the two can differ
  // for a time. The first test keeps two nulls from counting as agreement.
  return m_Node && m_Tree->GetSelectedNode() == m_Node;
}

void QuaskoSectorTreeView::SelectNew(QuaskoNode* node, QuaskoSector* sector)
{
  // The search for the node is limited to its sector's branch. If the sector has no item, the
  // invalid start makes the second search fail too, and the selection stays as it is.
  const wxTreeItemId sectorItem = m_Tree->FindItem(sector, m_Tree->GetRootItem());
  const wxTreeItemId item = m_Tree->FindItem(node, sectorItem);
  if (!item.IsOk())
    return;
  m_Tree->EnsureVisible(item);
  // Selecting the item raises the tree's selection event, through which m_Node and the listeners
  // receive the new node.
  m_Tree->SelectItem(item);
}

void QuaskoSectorTreeView::OnNewSector()
{
  QuaskoBaseDoc* project = GetProject();
  if (!project || !SelectionIsCurrent())
    return;
  // Taken before the sector is added, as the rebuild that follows may change m_Node.
  auto* sector = dynamic_cast<QuaskoSector*>(m_Node);
  if (QuaskoSector* added = AddNewSector(*project, m_Node))
    SelectNew(added, sector);
}

void QuaskoSectorTreeView::OnNewSource()
{
  QuaskoBaseDoc* project = GetProject();
  if (!project || !SelectionIsCurrent())
    return;
  // The search starts from the sector: a selected source beside the new
  // one was rebuilt with its branch.
  if (QuaskoNode* added = AddNewSource(*project, m_Node))
    SelectNew(added, added->GetParent());
}

void QuaskoSectorTreeView::OnDelete()
{
  QuaskoBaseDoc* project = GetProject();
  // The same rule enables the command in OnUpdateCommand; it is asked again here because OnDelete
  // is public and can be called without the menu.
  if (!project || !CanDeleteNode(*project, m_Node))
    return;
  if (ArdentaLib::ShowMessage(DeleteNodeQuestion(*m_Node), ArdentaLib::ApplicationCaption(),
                              ArdentaLib::MB_YESNO | ArdentaLib::MB_ICONQUESTION) != ArdentaLib::IDYES)
    return;
  // The local copy keeps the node for DeleteNode, while m_Node and the listeners let go of it
  // before it is deleted.
  QuaskoNode* node = m_Node;
  m_Node = nullptr;
  m_NodeSelected.emit(nullptr);
  // Every tree, this one included, drops the node's item before it goes.
  DeleteNode(*project, node);
}

void QuaskoSectorTreeView::OnCommand(wxCommandEvent& event)
{
  switch (event.GetId())
  {
  case kCommandNewSector:
    OnNewSector();
    break;
  case kCommandNewSource:
    OnNewSource();
    break;
  case kCommandDelete:
    OnDelete();
    break;
  default:
    event.Skip();
  }
}

void QuaskoSectorTreeView::OnUpdateCommand(wxUpdateUIEvent& event)
{
  QuaskoBaseDoc* project = GetProject();
  if (!project)
  {
    event.Enable(false);
    return;
  }
  switch (event.GetId())
  {
  case kCommandNewSector:
    event.Enable(CanAddSector(*project, m_Node));
    break;
  case kCommandNewSource:
    event.Enable(CanAddSource(*project, m_Node));
    break;
  default:
    // Three commands are bound to this handler, so what remains here is the delete command.
    event.Enable(CanDeleteNode(*project, m_Node));
  }
}

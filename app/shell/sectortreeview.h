#pragma once
// The left pane of the sources window: the project's sector tree over the
// whole form, with the tree's commands new sector, new source and delete.
// Every selection in the tree is announced (NodeSelected) to the source
// view on the right; a deletion announces no node before the node goes.
//
// Which commands are available and what they do to the project are the
// rules of app/docview/sourceediting.h.

#include <sigc++/sigc++.h>

#include "app/shell/formview.h"

class QuaskoNode;
class QuaskoSector;
class QuaskoSectorTreeCtrl;
class wxTreeEvent;

class QuaskoSectorTreeView : public QuaskoFormView
{
public:
  static constexpr int kTreeId = 1005;
  // The tree's commands; the sources frame hands them to this view first.
  static constexpr int kCommandNewSector = 32771;
  static constexpr int kCommandNewSource = 32772;
  static constexpr int kCommandDelete = 32773;

  using NodeSignal = sigc::signal<void, QuaskoNode*>;

  QuaskoSectorTreeView(wxWindow* parent, const TulmorCreateContext& context, const wxSize& size = wxDefaultSize);

  // The node of the selected item; null after a deletion or for none.
  NodeSignal& NodeSelected() { return m_NodeSelected; }
  QuaskoNode* GetNode() const { return m_Node; }
  QuaskoSectorTreeCtrl* GetTree() const { return m_Tree; }

  // Fills the tree from the document's root sector.
  void OnInitialUpdate() override;
  void OnUpdate(TulmorView* sender, TulmorUpdate what) override;

  // The commands: a new sector below the selected sector, a new source
  // beside the selected source or below the selected sector (each then
  // selected), and the selected node deleted after the user's Yes.
  void OnNewSector();
  void OnNewSource();
  void OnDelete();

protected:
  void StretchControls() override;

private:
  void OnTreeSelChanged(wxTreeEvent& event);
  // The selected node goes, or went, with a branch: none is selected.
  void OnNodeRemoved(QuaskoNode* node);
  void OnTreeChanged(QuaskoNode* node);
  void OnCommand(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);
  // The command may go on: the view's node is the node of the tree's
  // selected item.
  bool SelectionIsCurrent() const;
  // Selects the node's item below its sector's item.
  void SelectNew(QuaskoNode* node, QuaskoSector* sector);

  QuaskoSectorTreeCtrl* m_Tree = nullptr;
  QuaskoNode* m_Node = nullptr;
  NodeSignal m_NodeSelected;
};

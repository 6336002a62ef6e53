#pragma once
// The sector tree of the document as a tree control: the root sector, its
// sectors and subsectors and the diffuse and point sources below them, each
// with a picture of its kind (none for the root). Each item carries its
// node. The control follows the root sector's signals: a node's own change
// refreshes the item texts; a change of the structure below a node rebuilds
// only that branch, keeping which items were expanded and which was
// selected; a node about to be removed loses its item at once.
//
// The model-run view, the sector tree view and the result panes' selection
// all show the tree through this control.

#include <map>

#include <sigc++/sigc++.h>

#include <wx/treectrl.h>

class QuaskoNode;
class QuaskoRootSector;

class QuaskoSectorTreeCtrl : public wxTreeCtrl, public sigc::trackable
{
public:
  // The pictures of the node kinds.
  enum Picture : int
  {
    kNoPicture = 0,
    kSectorPicture = 1,
    kDiffuseSourcePicture = 2, // with an explanatory variable
    kPointSourcePicture = 3,
    kDiffuseSourceWithoutVariablePicture = 4,
  };

  // What a rebuild keeps of an item.
  struct ItemState
  {
    int picture = kNoPicture;
    bool expanded = false;
    bool selected = false;
  };
  using SavedStates = std::map<const QuaskoNode*, ItemState>;

  QuaskoSectorTreeCtrl(wxWindow* parent, wxWindowID id);

  // Fills the control with the root (expanded, no picture) and its subtree
  // and follows the root's signals. Once per control.
  void SetRootSector(QuaskoRootSector& root);

  // The node of an item; null for none.
  QuaskoNode* GetNode(const wxTreeItemId& item) const;
  // The node of the selected item; null when none is selected.
  QuaskoNode* GetSelectedNode() const;
  // The item of the node: start itself, or the first match below it depth
  // first; invalid when there is none.
  wxTreeItemId FindItem(const QuaskoNode* node, const wxTreeItemId& start) const;
  // The picture of a node's kind.
  static int PictureOf(const QuaskoNode* node);

  // Inserts the node as the last child of parent, and below it the subtree
  // of a sector. A node with a saved state gets it back (a diffuse source
  // only its picture, by its variable as it is now); without one, its
  // kind's picture, collapsed and not selected. The item that comes back
  // selected is written to selected.
  void InsertSubtree(QuaskoNode* node, const wxTreeItemId& parent, const SavedStates* saved, wxTreeItemId* selected);
  // Records the state of the item and of every item below it.
  void SaveItemStates(const wxTreeItemId& item, SavedStates& saved) const;

  // The root sector's signals.
  void OnNodeChanged(QuaskoNode* node);
  void OnTreeChanged(QuaskoNode* node);
  // The node is about to leave the tree: its item goes with its branch.
  void OnNodeRemoved(QuaskoNode* node);

  // The toolkit's tree selects the root, or the parent of a deleted
  // selected item, by itself when idle; a selection here is the user's or
  // the program's own, never the toolkit's.
  void OnInternalIdle() override;

private:
  void OnSelChanging(wxTreeEvent& event);
  void RefreshTexts(const wxTreeItemId& item);

  // While a branch is rebuilt, the selection may not change.
  bool m_NoSelectionChange = false;
  // While the toolkit's idle work runs, no selection is made.
  bool m_InIdle = false;
};

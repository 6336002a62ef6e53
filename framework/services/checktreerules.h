#pragma once
// The check states of a tree's items and how toggling one keeps a whole
// tree consistent, without a window: the check-tree controls
// (framework/ui/gvchecktreectrl.h) keep the states in their items and apply
// these rules through CheckTreeItems.
//
// @warning No wx here.

namespace ArdentaLib
{

enum GvCheckState : int
{
  eNoCheckBox = 0,
  eNotCheckable = 1, // a black cross
  eUnchecked = 2,    // an empty box
  eChecked = 3,      // a green check mark
  ePartlyChecked = 4 // a box filled green: some children checked
};

// Checkable: unchecked or checked; checked only with state 3 (a partly
// checked item is not checked).
inline bool IsCheckableState(int state)
{
  return state == eUnchecked || state == eChecked;
}

// The tree the rules walk: items by opaque handle, null for none.
class CheckTreeItems
{
public:
  using Item = void*;

  virtual ~CheckTreeItems() = default;
  virtual Item Parent(Item item) const = 0;
  virtual Item FirstChild(Item item) const = 0;
  virtual Item NextSibling(Item item) const = 0;
  virtual int State(Item item) const = 0;
  virtual void SetState(Item item, int state) = 0;
};

namespace CheckTreeRules
{

// The two-state toggle: a checked item becomes unchecked, an unchecked one
// checked; others stay. True when the item changed.
bool ToggleSingle(CheckTreeItems& tree, CheckTreeItems::Item item);

// The three-state toggle: an unchecked or partly checked item becomes
// checked and a checked one unchecked, with its whole subtree; then its
// ancestors follow (UpdateParent). Items without a box or not checkable
// change nothing.
void Toggle(CheckTreeItems& tree, CheckTreeItems::Item item);

// Writes state to the item and every descendant, whatever they held.
void SetStatesInSubTree(CheckTreeItems& tree, CheckTreeItems::Item item, int state);

// Each ancestor in turn becomes checked when its checkable children are
// all checked, unchecked when they are all unchecked, partly checked when
// they are mixed or one is partly checked; the walk stops at an ancestor
// that keeps its state, or whose children have no checkable one.
void UpdateParent(CheckTreeItems& tree, CheckTreeItems::Item item);

} // namespace CheckTreeRules
} // namespace ArdentaLib

/*
 * Toggles items of a tree that is reached only through CheckTreeItems. Toggle picks the new state,
 * has SetStatesInSubTree write it downwards, and then UpdateParent derives the ancestors from
 * their children, which is why the subtree must be written first.
 */
#include "framework/services/checktreerules.h"

namespace ArdentaLib
{
namespace CheckTreeRules
{

bool ToggleSingle(CheckTreeItems& tree, CheckTreeItems::Item item)
{
  const int state = tree.State(item);
  if (!IsCheckableState(state))
    return false;
  tree.SetState(item, state == eChecked ? eUnchecked : eChecked);
  return true;
}

void Toggle(CheckTreeItems& tree, CheckTreeItems::Item item)
{
  const int state = tree.State(item);
  int toggled = 0;
  if (state == eUnchecked || state == ePartlyChecked)
    toggled = eChecked;
  else if (state == eChecked)
    toggled = eUnchecked;
  else
    return;
  SetStatesInSubTree(tree, item, toggled);
  UpdateParent(tree, item);
}

void SetStatesInSubTree(CheckTreeItems& tree, CheckTreeItems::Item item, int state)
{
  tree.SetState(item, state);
  for (CheckTreeItems::Item child = tree.FirstChild(item); child; child = tree.NextSibling(child))
    SetStatesInSubTree(tree, child, state);
}

void UpdateParent(CheckTreeItems& tree, CheckTreeItems::Item item)
{
  for (CheckTreeItems::Item parent = tree.Parent(item); parent; parent = tree.Parent(parent))
  {
    bool checked = false;
    bool unchecked = false;
    bool mixed = false;
    // One checked and one unchecked child are enough to settle mixed, so the loop ends early;
    // children in states 0 and 1 have no say. For example, states 3, 1, 3 give checked, and 3, 2
    // give partly checked.
    for (CheckTreeItems::Item child = tree.FirstChild(parent); child && !mixed; child = tree.NextSibling(child))
    {
      const int state = tree.State(child);
      if (state == ePartlyChecked || (state == eChecked && unchecked) || (state == eUnchecked && checked))
        mixed = true;
      checked = checked || state == eChecked;
      unchecked = unchecked || state == eUnchecked;
    }
    int updated = 0;
    if (mixed)
      updated = ePartlyChecked;
    else if (checked)
      updated = eChecked;
    else if (unchecked)
      updated = eUnchecked;
    else
      return;
    // Ancestors above depend on this one only through its state, so an unchanged state ends the
    // climb.
    if (tree.State(parent) == updated)
      return;
    tree.SetState(parent, updated);
  }
}

} // namespace CheckTreeRules
} // namespace ArdentaLib

/*
 * Checks how CheckTreeRules passes a check mark up to the parents and down to the children, using
 * a small tree in memory instead of a control. The rules see only the CheckTreeItems interface
 * that Tree implements; the tests set and read node states by name. The fixture builds a fresh
 * tree for each test, with every state unchecked.
 */
#include "framework/services/checktreerules.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
// A tree of named items in memory: "root" > "a" (> "a1", "a2"), "b".
class Tree : public CheckTreeItems
{
public:
  struct Node
  {
    std::string name;
    Node* parent = nullptr;
    std::vector<Node*> children;
    int state = eUnchecked;
  };

  Node* Make(const std::string& name, Node* parent)
  {
    // A std::map never moves its elements, so the Node pointers kept in parent and children stay
    // valid while more nodes are made.
    Node& node = m_Nodes[name];
    node.name = name;
    node.parent = parent;
    if (parent)
      parent->children.push_back(&node);
    return &node;
  }
  Node* operator[](const std::string& name) { return &m_Nodes.at(name); }
  int StateOf(const std::string& name) { return m_Nodes.at(name).state; }

  Item Parent(Item item) const override { return static_cast<Node*>(item)->parent; }
  Item FirstChild(Item item) const override
  {
    const Node* node = static_cast<Node*>(item);
    return node->children.empty() ? nullptr : node->children.front();
  }
  Item NextSibling(Item item) const override
  {
    const Node* node = static_cast<Node*>(item);
    // The root has no parent to list its siblings.
    if (!node->parent)
      return nullptr;
    const auto& siblings = node->parent->children;
    // The bound i + 1 leaves out the last child, which has no next sibling and falls through to
    // nullptr.
    for (size_t i = 0; i + 1 < siblings.size(); ++i)
      if (siblings[i] == node)
        return siblings[i + 1];
    return nullptr;
  }
  int State(Item item) const override { return static_cast<Node*>(item)->state; }
  void SetState(Item item, int state) override { static_cast<Node*>(item)->state = state; }

private:
  std::map<std::string, Node> m_Nodes;
};

struct CheckTreeRulesTest : testing::Test
{
  CheckTreeRulesTest()
  {
    Tree::Node* root = tree.Make("root", nullptr);
    Tree::Node* a = tree.Make("a", root);
    tree.Make("a1", a);
    tree.Make("a2", a);
    tree.Make("b", root);
  }
  Tree tree;
};
} // namespace

TEST_F(CheckTreeRulesTest, CheckingOneOfTwoUncheckedChildrenMakesParentAndGrandparentPartlyChecked)
{
  CheckTreeRules::Toggle(tree, tree["a1"]);
  EXPECT_EQ(tree.StateOf("a1"), eChecked);
  EXPECT_EQ(tree.StateOf("a"), ePartlyChecked);
  EXPECT_EQ(tree.StateOf("root"), ePartlyChecked);
  EXPECT_EQ(tree.StateOf("b"), eUnchecked);

  // With a1 and a2 both checked, "a" is full, but the unchecked "b" still holds the root at partly
  // checked.
  CheckTreeRules::Toggle(tree, tree["a2"]);
  EXPECT_EQ(tree.StateOf("a"), eChecked);
  EXPECT_EQ(tree.StateOf("root"), ePartlyChecked);

  CheckTreeRules::Toggle(tree, tree["a1"]);
  CheckTreeRules::Toggle(tree, tree["a2"]);
  EXPECT_EQ(tree.StateOf("a"), eUnchecked) << "unchecking the last checked child unchecks the parent";
  EXPECT_EQ(tree.StateOf("root"), eUnchecked);
}

TEST_F(CheckTreeRulesTest, TogglingAPartlyCheckedItemChecksItsWholeSubtree)
{
  tree["a2"]->state = eNotCheckable;
  CheckTreeRules::Toggle(tree, tree["a1"]);
  EXPECT_EQ(tree.StateOf("a"), eChecked) << "a child that is not checkable does not count";
  EXPECT_EQ(tree.StateOf("root"), ePartlyChecked);

  CheckTreeRules::Toggle(tree, tree["root"]);
  for (const char* name : {"root", "a", "a1", "a2", "b"})
    EXPECT_EQ(tree.StateOf(name), eChecked) << name << ": even one that was not checkable";

  // The root is now fully checked, so this toggle clears the subtree; a2 follows because the
  // toggle before made it an ordinary checked item.
  CheckTreeRules::Toggle(tree, tree["root"]);
  EXPECT_EQ(tree.StateOf("a2"), eUnchecked);
}

TEST_F(CheckTreeRulesTest, ItemsWithoutACheckableBoxDoNotToggle)
{
  for (int state : {eNoCheckBox, eNotCheckable})
  {
    tree["b"]->state = state;
    CheckTreeRules::Toggle(tree, tree["b"]);
    EXPECT_FALSE(CheckTreeRules::ToggleSingle(tree, tree["b"]));
    EXPECT_EQ(tree.StateOf("b"), state);
    EXPECT_EQ(tree.StateOf("root"), eUnchecked);
  }
  EXPECT_TRUE(CheckTreeRules::ToggleSingle(tree, tree["a1"]));
  EXPECT_EQ(tree.StateOf("a1"), eChecked);
  EXPECT_EQ(tree.StateOf("a"), eUnchecked) << "the two-state toggle leaves the parents alone";
}

TEST_F(CheckTreeRulesTest, TheWalkStopsAtAParentWithoutCheckableChildren)
{
  // Neither child counts, so "a" keeps the state set by hand. Had the walk gone on, the root would
  // have seen "a" checked and "b" unchecked and become partly checked.
  tree["a1"]->state = eNotCheckable;
  tree["a2"]->state = eNoCheckBox;
  tree["a"]->state = eChecked;
  CheckTreeRules::UpdateParent(tree, tree["a1"]);
  EXPECT_EQ(tree.StateOf("a"), eChecked);
  EXPECT_EQ(tree.StateOf("root"), eUnchecked) << "nothing above it changes";
}

#pragma once
// A sector of the sector tree. A sector owns its children (subsectors and
// sources) in insertion order; destroying it destroys its whole subtree.

#include <memory>
#include <string>
#include <vector>

#include "project/node.h"
#include "project/pointerview.h"

class QuaskoDiffuseSource;
class QuaskoPointSource;

class QuaskoSector : public QuaskoNode
{
public:
  explicit QuaskoSector(const std::string& name = std::string());
  ~QuaskoSector() override;

  // 0 for the root sector, parent level + 1 for every other sector.
  int GetLevel() const { return m_Level; }

  // The PARENT_ID of the row the sector was read from; 0 for a sector created
  // in the program (the store then takes the parent from the parent link).
  int GetParentId() const { return m_ParentId; }
  void SetParentId(int id) { m_ParentId = id; }

  using ChildList = QuaskoPointerView<QuaskoNode>;

  // The children in order; the sector keeps them.
  ChildList GetChildren() const { return ChildList(m_Children); }

  // New children, appended, with their parent link (and level) set. The
  // caller gives the id and the bookkeeping; the tree keeps ownership.
  QuaskoSector* AddSector(const std::string& name);
  QuaskoDiffuseSource* AddDiffuseSource(const std::string& name);
  QuaskoPointSource* AddPointSource(const std::string& name);

  // Appends a node made elsewhere (loaders, undoing a removal); it must not
  // be in a tree. A sector gets its level set, and the levels of its
  // subtree follow. Answers the node, now the sector's (null for null).
  QuaskoNode* AppendChild(std::unique_ptr<QuaskoNode> child);

  // The first child whose name equals the text exactly; null when none.
  QuaskoNode* FindChildByName(const std::string& name) const;

  // Deletes every child with its subtree and empties the list.
  void ClearChildren();

private:
  void SetLevel(int level);
  template <class Node>
  Node* Append(std::unique_ptr<Node> child);
  friend std::unique_ptr<QuaskoNode> RemoveFromList(QuaskoNode* node, QuaskoSector* parent);

  int m_Level = 0;
  int m_ParentId = 0;
  std::vector<std::unique_ptr<QuaskoNode>> m_Children;
};

// Takes the node out of the parent's children without deleting it and hands
// it to the caller. The node keeps its subtree and its parent link (the store
// of a removed node still needs it). Null, and nothing happens, when the node
// is not a child.
std::unique_ptr<QuaskoNode> RemoveFromList(QuaskoNode* node, QuaskoSector* parent);

// Takes the first occurrence of the node out of the parent's children and
// deletes it; nothing happens (and nothing is deleted) when it is not a child.
void RemoveAndDeleteFromList(QuaskoSector* parent, QuaskoNode* node);

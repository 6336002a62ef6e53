/*
 * Keeps the ownership tree of sectors and sources. The Add methods make a child and pass it to
 * AppendChild, which sets the parent link and the levels before the list takes ownership;
 * RemoveFromList hands that ownership back to the caller.
 */
#include "project/sector.h"

#include "project/diffusesource.h"
#include "project/pointsource.h"

QuaskoSector::QuaskoSector(const std::string& name) : QuaskoNode(name) {}

QuaskoSector::~QuaskoSector()
{
  ClearChildren();
}

template <class Node>
Node* QuaskoSector::Append(std::unique_ptr<Node> child)
{
  // Taken before the move, which leaves child null; AppendChild itself answers only the base type.
  Node* node = child.get();
  AppendChild(std::move(child));
  return node;
}

QuaskoSector* QuaskoSector::AddSector(const std::string& name)
{
  return Append(std::make_unique<QuaskoSector>(name));
}

QuaskoDiffuseSource* QuaskoSector::AddDiffuseSource(const std::string& name)
{
  return Append(std::make_unique<QuaskoDiffuseSource>(name));
}

QuaskoPointSource* QuaskoSector::AddPointSource(const std::string& name)
{
  return Append(std::make_unique<QuaskoPointSource>(name));
}

QuaskoNode* QuaskoSector::AppendChild(std::unique_ptr<QuaskoNode> child)
{
  if (child == nullptr)
    return nullptr;
  child->m_Parent = this;
  // A sector brings its subtree along: appended to a sector of level 2 it gets 3, its own
  // subsectors 4.
  if (auto* sector = dynamic_cast<QuaskoSector*>(child.get()))
    sector->SetLevel(m_Level + 1);
  m_Children.push_back(std::move(child));
  return m_Children.back().get();
}

void QuaskoSector::SetLevel(int level)
{
  m_Level = level;
  for (QuaskoNode* child : GetChildren())
    if (auto* sector = dynamic_cast<QuaskoSector*>(child))
      sector->SetLevel(level + 1);
}

QuaskoNode* QuaskoSector::FindChildByName(const std::string& name) const
{
  for (QuaskoNode* child : GetChildren())
    if (child->GetName() == name)
      return child;
  return nullptr;
}

void QuaskoSector::ClearChildren()
{
  // Detach first so that a child's destructor never sees a half-emptied list.
  std::vector<std::unique_ptr<QuaskoNode>> children;
  children.swap(m_Children);
}

std::unique_ptr<QuaskoNode> RemoveFromList(QuaskoNode* node, QuaskoSector* parent)
{
  if (node == nullptr || parent == nullptr)
    return nullptr;
  return DetachOwned(parent->m_Children, node);
}

void RemoveAndDeleteFromList(QuaskoSector* parent, QuaskoNode* node)
{
  // The returned owner is an unnamed temporary, so the node is deleted as this statement ends.
  RemoveFromList(node, parent);
}

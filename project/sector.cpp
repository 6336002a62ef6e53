#include "project/sector.h"

#include <algorithm>

#include "project/diffusesource.h"
#include "project/pointsource.h"

QuaskoSector::QuaskoSector(const std::string& name) : QuaskoNode(name) {}

QuaskoSector::~QuaskoSector() { ClearChildren(); }

QuaskoSector* QuaskoSector::AddSector(const std::string& name) {
  auto* sector = new QuaskoSector(name);
  AppendChild(sector);
  return sector;
}

QuaskoDiffuseSource* QuaskoSector::AddDiffuseSource(const std::string& name) {
  auto* source = new QuaskoDiffuseSource(name);
  AppendChild(source);
  return source;
}

QuaskoPointSource* QuaskoSector::AddPointSource(const std::string& name) {
  auto* source = new QuaskoPointSource(name);
  AppendChild(source);
  return source;
}

void QuaskoSector::AppendChild(QuaskoNode* child) {
  if (child == nullptr) return;
  child->m_Parent = this;
  if (auto* sector = dynamic_cast<QuaskoSector*>(child)) sector->SetLevel(m_Level + 1);
  m_Children.push_back(child);
}

void QuaskoSector::SetLevel(int level) {
  m_Level = level;
  for (QuaskoNode* child : m_Children)
    if (auto* sector = dynamic_cast<QuaskoSector*>(child)) sector->SetLevel(level + 1);
}

QuaskoNode* QuaskoSector::FindChildByName(const std::string& name) const {
  for (QuaskoNode* child : m_Children)
    if (child->GetName() == name) return child;
  return nullptr;
}

void QuaskoSector::ClearChildren() {
  // Detach first so that a child's destructor never sees a half-emptied list.
  std::vector<QuaskoNode*> children;
  children.swap(m_Children);
  for (QuaskoNode* child : children) delete child;
}

void RemoveFromList(QuaskoNode* node, QuaskoSector* parent) {
  if (node == nullptr || parent == nullptr) return;
  auto& children = parent->m_Children;
  auto it = std::find(children.begin(), children.end(), node);
  if (it == children.end()) return;
  children.erase(it);
}

void RemoveAndDeleteFromList(QuaskoSector* parent, QuaskoNode* node) {
  if (node == nullptr || parent == nullptr) return;
  const auto& children = parent->GetChildren();
  if (std::find(children.begin(), children.end(), node) == children.end()) return;
  RemoveFromList(node, parent);
  delete node;
}

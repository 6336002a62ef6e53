#pragma once
// A node of the sector tree: a sector, the root sector, a diffuse source or a
// point source. Sectors own their children; a node knows its parent sector.

#include "project/dbobject.h"

class QuaskoSector;

class QuaskoNode : public QuaskoDBObject
{
public:
  ~QuaskoNode() override = default;
  QuaskoNode(const QuaskoNode&) = delete;
  QuaskoNode& operator=(const QuaskoNode&) = delete;

  // The ID of the node's row in its own table (SECTOR, SOURCE or
  // POINTSOURCE); ids are unique per table only.
  int GetId() const { return m_Id; }
  void SetId(int id) { m_Id = id; }

  // The parent sector; null for the root sector. A removed node keeps the
  // link to the sector it was taken from.
  virtual QuaskoSector* GetParent() const { return m_Parent; }

protected:
  explicit QuaskoNode(const std::string& name) : QuaskoDBObject(name) {}

private:
  friend class QuaskoSector;
  int m_Id = 0;
  QuaskoSector* m_Parent = nullptr;
};

#pragma once
// The single root of the sector tree, owned by the project document. Views
// follow its signals to redraw or rebuild the tree they show. The root is never
// stored and never removed; its bookkeeping keeps its initial values.

#include <sigc++/sigc++.h>

#include "project/sector.h"

class QuaskoRootSector : public QuaskoSector, public sigc::trackable
{
public:
  using NodeSignal = sigc::signal<void, QuaskoNode*>;

  QuaskoRootSector() = default;

  // A node's own properties were edited; observers redraw it.
  NodeSignal& SignalNodeChanged() { return m_NodeChanged; }
  // The structure below the node changed; observers rebuild below it.
  NodeSignal& SignalTreeChanged() { return m_TreeChanged; }
  // A node is about to be taken out of the tree (and freed, when it was
  // never stored): observers let go of it and of every node below it. A
  // tree-changed signal for its sector follows once it is out.
  NodeSignal& SignalNodeRemoved() { return m_NodeRemoved; }

private:
  NodeSignal m_NodeChanged;
  NodeSignal m_TreeChanged;
  NodeSignal m_NodeRemoved;
};

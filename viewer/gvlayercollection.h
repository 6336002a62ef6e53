#pragma once
// The layers of one map window in display order, with the window's command
// history. The window holds the layers' references; the collection only
// lists them.

#include "viewer/gvcommandhistory.h"

#include <vector>

class GvLayer;

class GvLayerCollection
{
public:
  GvLayerCollection() = default;
  // Layers still listed forget it as their owner, so that a layer that
  // another window still shows never reaches a history that is gone.
  virtual ~GvLayerCollection();
  GvLayerCollection(const GvLayerCollection&) = delete;
  GvLayerCollection& operator=(const GvLayerCollection&) = delete;

  // Becomes the layer's owner and appends it; neither tests for duplicates
  // nor touches the reference count (the window does both).
  void AddLayer(GvLayer* layer);

  std::vector<GvLayer*>& GetLayers() { return m_Layers; }
  const std::vector<GvLayer*>& GetLayers() const { return m_Layers; }
  GvCommandHistory& GetCommandHistory() { return m_History; }

private:
  std::vector<GvLayer*> m_Layers;
  GvCommandHistory m_History;
};

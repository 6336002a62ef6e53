/*
 * Ties layers to the collection that lists them, and unties only those still naming it.
 */
#include "viewer/gvlayercollection.h"

#include "viewer/gvlayer.h"

GvLayerCollection::~GvLayerCollection()
{
  for (GvLayer* layer : m_Layers)
    if (layer->GetOwner() == this)
      layer->SetOwner(nullptr);
}

void GvLayerCollection::AddLayer(GvLayer* layer)
{
  layer->SetOwner(this);
  m_Layers.push_back(layer);
}

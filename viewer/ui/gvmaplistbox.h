#pragma once
// The owner-drawn list of a map window's layers in the layer-list bar: each
// row drawn by its layer's item drawer, a click selects a layer (unless its
// "selectable" is "false"), and dragging a row onto another moves the layer
// there in the window's list, a black line showing where it will land.
//
// The list tells its owner (the bar) what the user did; the owner acts on
// the window.

#include "viewer/gvlayer.h"

#include <wx/vlbox.h>

class GvLayerCollection;

class GvMapListBox : public wxVListBox, public GvLayer::GvMapListItemDrawer::GvMapListItemDrawerObserver
{
public:
  // What the list tells its owner.
  class Owner
  {
  public:
    virtual ~Owner() = default;
    // The user selected the layer at the list's selection.
    virtual void OnLayerSelected() = 0;
    // An item drawer changed what a layer shows.
    virtual void OnLayerDisplayChanged() = 0;
    // The user moved a layer in the window's list.
    virtual void OnLayerOrderChanged() = 0;
  };

  GvMapListBox(wxWindow* parent, wxWindowID id, Owner* owner, long style = 0);

  // The window's layers (not owned); null shows nothing.
  void SetLayers(GvLayerCollection* layers) { m_Layers = layers; }
  GvLayerCollection* GetLayers() const { return m_Layers; }
  // One row per layer, the selection kept by index (none when the index is
  // past the rows).
  void Refill();

  // A row: the font height plus 8, at least 29 pixels.
  int GetItemHeight() const;
  // Where a dragged row would land (DropTargetIndex); -1 while none is
  // dragged.
  int GetDropIndex() const { return m_DropTarget; }

  // Item drawer observer.
  void OnItemChanged() override;
  void OnItemRedraw() override;

protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;

private:
  GvLayer* LayerAt(int index) const;
  int ItemUnder(int y) const;
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void EndPress();

  Owner* m_Owner;
  GvLayerCollection* m_Layers = nullptr;
  int m_TextHeight = 0;
  wxPoint m_PressPoint;
  bool m_Pressed = false;
  int m_DragSource = -1;
  int m_DropTarget = -1;
};

/*
 * Shows map layers as owner-drawn rows and turns mouse presses into a selection, a click for the
 * row's drawer or a move of the layer. OnLeftDown selects, offers the press to the drawer and, if
 * it is not taken there, arms a drag; OnMotion updates the drop target, OnLeftUp carries out the
 * move and EndPress clears up. OnDrawItem reads m_DropTarget to paint the landing line. Rows match
 * the collection only after Refill, so layers are fetched through LayerAt, which returns null for
 * an index out of range.
 */
#include "viewer/ui/gvmaplistbox.h"

#include "viewer/gvlayercollection.h"
#include "viewer/maplistorder.h"
#include "viewer/ui/mouseflags.h"

#include <wx/dc.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// How far the pointer must move, in either direction, before a press
// becomes a drag.
constexpr int kDragThreshold = 5;
} // namespace

GvMapListBox::GvMapListBox(wxWindow* parent, wxWindowID id, Owner* owner, long style)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, style),
      m_Owner(owner)
{
  m_TextHeight = GetCharHeight();
  SetBackgroundColour(*wxWHITE);
  Bind(wxEVT_LEFT_DOWN, &GvMapListBox::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click; sent to the same handler, it still
  // reaches the drawer and can start a drag.
  Bind(wxEVT_LEFT_DCLICK, &GvMapListBox::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &GvMapListBox::OnLeftUp, this);
  Bind(wxEVT_MOTION, &GvMapListBox::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &GvMapListBox::OnCaptureLost, this);
}

int GvMapListBox::GetItemHeight() const
{
  // A text height of 16 gives 24 and is raised to 29; a height of 24 gives 32.
  return std::max(m_TextHeight + 8, 29);
}

wxCoord GvMapListBox::OnMeasureItem(size_t) const
{
  return GetItemHeight();
}

GvLayer* GvMapListBox::LayerAt(int index) const
{
  if (!m_Layers || index < 0 || index >= static_cast<int>(m_Layers->GetLayers().size()))
    return nullptr;
  return m_Layers->GetLayers()[index];
}

void GvMapListBox::Refill()
{
  if (!m_Layers)
    return;
  // The selection is kept by row and not by layer: row 4 stays selected while five or more layers
  // remain, and with three layers nothing is selected.
  const int kept = GetSelection();
  const std::size_t count = m_Layers->GetLayers().size();
  SetItemCount(count);
  SetSelection(kept >= 0 && static_cast<std::size_t>(kept) < count ? kept : wxNOT_FOUND);
  Refresh();
}

void GvMapListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t) const
{
  // The item drawer paints the row, selected or not.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(rect);
}

void GvMapListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
  // A row past the layers (a layer left the window's list before the list
  // was refilled) stays blank.
  GvLayer* layer = LayerAt(static_cast<int>(n));
  if (!layer)
    return;
  if (GvLayer::GvMapListItemDrawer* drawer = layer->GetMapListItemDrawer())
    drawer->Draw(GvOwnerDrawItem{&dc, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, IsSelected(n)});

  const int item = static_cast<int>(n);
  const int count = static_cast<int>(GetItemCount());
  // Where a dragged row would land: a 3-pixel black line along the top of
  // this row, or along the bottom of the last row.
  int lineTop = -1;
  // A target equal to the row count means below the last row. With three rows, target 3 has no row
  // of its own, so row 2 draws the line at its bottom.
  if (item == m_DropTarget)
    lineTop = rect.y;
  else if (item == count - 1 && m_DropTarget == count)
    lineTop = rect.y + rect.height - 3;
  if (lineTop >= 0)
  {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(rect.x, lineTop, rect.width, 3);
  }
}

int GvMapListBox::ItemUnder(int y) const
{
  const int item = VirtualHitTest(y);
  // A point below the last row counts as the last row, so a drag into the empty area still has a
  // target. Without rows the result is -1.
  return item == wxNOT_FOUND ? static_cast<int>(GetItemCount()) - 1 : item;
}

void GvMapListBox::OnLeftDown(wxMouseEvent& event)
{
  m_DragSource = -1;
  if (!m_Layers || m_Layers->GetLayers().empty())
    return;
  // Read before the base handler changes the selection. It is needed to notify the owner only of a
  // real change and to put the selection back for an unselectable layer.
  const int before = GetSelection();
  wxVListBox::OnLeftDown(event);
  const int now = GetSelection();
  if (now == wxNOT_FOUND)
  {
    if (before != wxNOT_FOUND)
      Refresh();
    return;
  }
  GvLayer* layer = LayerAt(now);
  if (!layer)
    return;
  const bool selectable = layer->GetProperty("selectable") != "false";
  if (selectable && now != before)
  {
    if (before != wxNOT_FOUND)
      Refresh();
    if (m_Owner)
      m_Owner->OnLayerSelected();
  }

  bool handled = false;
  if (GvLayer::GvMapListItemDrawer* drawer = layer->GetMapListItemDrawer())
  {
    // The observer is set before the press is passed on, so the drawer can report a change from
    // inside the call. An unselectable layer's drawer gets the press too.
    drawer->SetObserver(this);
    handled = drawer->OnLButtonDown(GvMouseFlagsOf(event), event.GetX(), event.GetY());
  }
  if (!selectable)
  {
    // The click leaves the selection as it was and starts no drag.
    SetSelection(before);
    return;
  }
  if (handled)
    return;
  m_PressPoint = event.GetPosition();
  m_Pressed = true;
  m_DragSource = ItemUnder(event.GetY());
  // Starting with the target on the source makes a plain click move nothing, since OnLeftUp acts
  // only when the two differ.
  m_DropTarget = m_DragSource;
  // With the mouse captured, motion and release still arrive when the pointer has left the list.
  if (!HasCapture())
    CaptureMouse();
}

void GvMapListBox::OnMotion(wxMouseEvent& event)
{
  event.Skip();
  if (!m_Pressed)
    return;
  // A move of 5 pixels is still a click, 6 in either direction is a drag. Coming back within the
  // threshold keeps the last target.
  if (std::abs(event.GetX() - m_PressPoint.x) <= kDragThreshold &&
      std::abs(event.GetY() - m_PressPoint.y) <= kDragThreshold)
    return;
  const int target =
    DropTargetIndex(ItemUnder(event.GetY()), event.GetY(), GetItemHeight(), static_cast<int>(GetItemCount()));
  if (target != m_DropTarget)
  {
    m_DropTarget = target;
    Refresh();
  }
}

void GvMapListBox::OnLeftUp(wxMouseEvent& event)
{
  const int selection = GetSelection();
  GvLayer* layer = LayerAt(selection);
  bool handled = false;
  if (layer)
    if (GvLayer::GvMapListItemDrawer* drawer = layer->GetMapListItemDrawer())
    {
      drawer->SetObserver(this);
      handled = drawer->OnLButtonUp(GvMouseFlagsOf(event), event.GetX(), event.GetY());
    }
  if (layer && !handled && m_Pressed && m_DragSource != -1 && m_DropTarget != -1 && m_DragSource != m_DropTarget)
  {
    const int moved = MoveLayer(m_Layers->GetLayers(), m_DragSource, m_DropTarget);
    if (m_Owner)
      m_Owner->OnLayerOrderChanged();
    // The selection is an index, so it has to follow the layer to its new row.
    SetSelection(moved);
  }
  EndPress();
}

void GvMapListBox::OnCaptureLost(wxMouseCaptureLostEvent&)
{
  // wxWidgets requires a window that captures the mouse to handle the loss of capture. The drag is
  // dropped without moving a layer.
  EndPress();
}

void GvMapListBox::EndPress()
{
  // After a lost capture there is nothing to release, and ReleaseMouse may be called only by the
  // window holding the capture.
  if (HasCapture())
    ReleaseMouse();
  m_Pressed = false;
  m_DropTarget = -1;
  Refresh();
}

void GvMapListBox::OnItemChanged()
{
  if (m_Owner)
    m_Owner->OnLayerDisplayChanged();
  Refresh(false);
}

void GvMapListBox::OnItemRedraw()
{
  Refresh();
}

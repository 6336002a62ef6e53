/*
 * Fits docked tool bars into their docks in two passes. The first measures each row and collects
 * the panes whose place or size would differ; the second writes these to the panes and lays the
 * frame out once. FitToolBarRow decides the places, in lengths that include the frame around a
 * bar.
 */
#include "app/shell/toolbardockmanager.h"

#include <vector>

#include <wx/aui/dockart.h>

#include "app/core/toolbarrow.h"
#include "app/shell/overflowtoolbar.h"

bool ToolBarDockManager::FitToolBarRows()
{
  if (m_action != actionNone)
    return false;
  struct Change
  {
    wxAuiPaneInfo* pane;
    int position;
    wxSize bestSize;
  };
  std::vector<Change> changes;
  const int border = m_art->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE);
  const int gripper = m_art->GetMetric(wxAUI_DOCKART_GRIPPER_SIZE);
  for (std::size_t d = 0; d < m_docks.GetCount(); ++d)
  {
    wxAuiDockInfo& dock = m_docks[d];
    const bool horizontal = dock.IsHorizontal();
    // Zero until the dock has been laid out; such a dock is skipped.
    const int room = horizontal ? dock.rect.width : dock.rect.height;
    if (!dock.toolbar || dock.panes.IsEmpty() || room <= 0)
      continue;
    std::vector<ToolBarInRow> bars;
    std::vector<wxSize> fullSizes;
    std::vector<int> frames;
    for (std::size_t p = 0; p < dock.panes.GetCount(); ++p)
    {
      wxAuiPaneInfo* pane = dock.panes[p];
      // The dock puts the pane's border and its own grip (which a toolkit
      // tool bar draws itself instead) around the bar.
      int frame = pane->HasBorder() ? 2 * border : 0;
      // A grip takes length only when it lies along the row: at the side in a horizontal dock, on
      // top in a vertical one.
      if (pane->HasGripper() && pane->HasGripperTop() != horizontal)
        frame += gripper;
      auto* bar = dynamic_cast<wxAuiToolBar*>(pane->window);
      // The full length, not the shortened one set earlier, so that a bar can grow back.
      const wxSize full = bar ? bar->GetHintSize(dock.dock_direction) : pane->best_size;
      const int length = frame + (horizontal ? full.x : full.y);
      auto* overflowing = dynamic_cast<OverflowToolBar*>(pane->window);
      // Other bars cannot be shortened, so their least length is their full one.
      const int least = overflowing ? frame + overflowing->GetLeastLength(dock.dock_direction) : length;
      bars.push_back({pane->dock_pos, length, least});
      fullSizes.push_back(full);
      frames.push_back(frame);
    }
    const std::vector<ToolBarPlace> places = FitToolBarRow(bars, room);
    for (std::size_t i = 0; i < places.size(); ++i)
    {
      // The frame comes off again: a place of 200 with a frame of 10 gives a best size of 190.
      wxSize best = fullSizes[i];
      (horizontal ? best.x : best.y) = places[i].length - frames[i];
      wxAuiPaneInfo* pane = dock.panes[i];
      if (pane->dock_pos != places[i].position || pane->best_size != best)
        changes.push_back({pane, places[i].position, best});
    }
  }
  for (const Change& change : changes)
  {
    change.pane->dock_pos = change.position;
    change.pane->best_size = change.bestSize;
  }
  if (changes.empty())
    return false;
  Update();
  return true;
}

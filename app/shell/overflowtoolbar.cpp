#include "app/shell/overflowtoolbar.h"

#include <algorithm>

#include <wx/aui/framemanager.h>

OverflowToolBar::OverflowToolBar(wxWindow* parent, int id)
    : wxAuiToolBar(parent, id, wxDefaultPosition, wxDefaultSize,
                   wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER | wxAUI_TB_HORIZONTAL | wxAUI_TB_OVERFLOW)
{
  // Before the toolkit's own handler, which it calls.
  Bind(wxEVT_SIZE, &OverflowToolBar::OnSize, this);
}

wxRect OverflowToolBar::GetOverflowButtonRect() const
{
  if (!GetOverflowVisible() || !m_overflowSizerItem)
    return wxRect();
  return GetOverflowRect();
}

int OverflowToolBar::GetLeastLength(int dockDirection) const
{
  const bool horizontal = dockDirection == wxAUI_DOCK_TOP || dockDirection == wxAUI_DOCK_BOTTOM;
  int length = horizontal ? std::max(0, m_leftPadding) + std::max(0, m_rightPadding)
                          : std::max(0, m_topPadding) + std::max(0, m_bottomPadding);
  if (GetGripperVisible())
    length += m_art->GetElementSize(wxAUI_TBART_GRIPPER_SIZE);
  if (GetOverflowVisible())
    length += m_art->GetElementSize(wxAUI_TBART_OVERFLOW_SIZE);
  return length;
}

void OverflowToolBar::OnSize(wxSizeEvent& event)
{
  wxAuiToolBar::OnSize(event);
  HideControlsThatDoNotFit();
}

void OverflowToolBar::HideControlsThatDoNotFit()
{
  const wxSize client = GetClientSize();
  for (int i = 0; i < static_cast<int>(GetToolCount()); ++i)
  {
    wxWindow* control = FindToolByIndex(i)->GetWindow();
    if (!control || GetToolFitsByIndex(i))
      continue;
    // Past the bar's far edge, where the bar clips it. Its place in the
    // bar's layout stays where the full length puts it, so that the next
    // layout tells again whether it fits.
    if (m_orientation == wxVERTICAL)
      control->Move(control->GetPosition().x, client.y);
    else
      control->Move(client.x, control->GetPosition().y);
  }
}

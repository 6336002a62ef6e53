#include "app/shell/tasksbar.h"

#include <wx/aui/framemanager.h>
#include <wx/sizer.h>

bool QuaskoTasksBar::Create(wxWindow* frame, wxAuiManager& manager, const wxString& caption, const wxSize& size,
                            wxWindowID id)
{
  if (!frame || m_List || manager.GetPane(kPaneName).IsOk())
    return false;
  if (!wxPanel::Create(frame, id, wxDefaultPosition, size, wxBORDER_NONE | wxTAB_TRAVERSAL))
    return false;
  m_List = new QuaskoTaskListCtrl(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_List, 1, wxEXPAND);
  SetSizer(sizer);
  // A sizing bar: a gripper to drag it by, its border to size it, and any
  // side of the frame to dock on.
  if (!manager.AddPane(this, wxAuiPaneInfo()
                               .Name(kPaneName)
                               .Caption(caption)
                               .Left()
                               .BestSize(size)
                               .MinSize(size.GetWidth() / 2, size.GetHeight() / 2)
                               .Gripper(true)
                               .Dockable(true)
                               .Floatable(true)
                               .Resizable(true)
                               .CloseButton(true)))
    return false;
  manager.Update();
  return true;
}

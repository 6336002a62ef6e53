#include "framework/ui/mdiframes.h"

#include <wx/aui/tabmdi.h>

namespace ArdentaLib
{

void DeleteChildFrames(wxAuiMDIParentFrame& frame)
{
  wxAuiMDIClientWindow* client = frame.GetClientWindow();
  if (!client)
    return;
  while (client->GetPageCount() > 0)
    client->RemovePage(0);
  const wxWindowList children = client->GetChildren();
  for (wxWindow* child : children)
    if (dynamic_cast<wxAuiMDIChildFrame*>(child))
      delete child;
}

} // namespace ArdentaLib

#ifdef __WXGTK__
namespace ArdentaLib
{

void AuiMDIChildFrame::GTKHandleRealized()
{
  // What a child window does when realised; the top-level window's part
  // (decorations, icons, resize grip, modality) is not for a tab.
  wxWindow::GTKHandleRealized();
}

} // namespace ArdentaLib
#endif

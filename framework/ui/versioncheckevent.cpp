/*
 * Turns the version check's notifier callback into a queued wx event for one handler.
 */
#include "framework/ui/versioncheckevent.h"

#include "framework/services/gvcheckversiononline.h"

#include <wx/event.h>

namespace ArdentaLib
{
namespace UI
{

void SetWindowToNotify(GvCheckVersionOnline& check, wxEvtHandler* handler)
{
  if (!handler)
  {
    check.SetNotifier({});
    return;
  }
  check.SetNotifier([handler](const GvVersionCheckResult& result) {
    auto* event = new wxThreadEvent(wxEVT_THREAD, GvCheckVersionOnline::NotificationMessage);
    event->SetPayload(result);
    // wxQueueEvent takes ownership of the heap event, which must not be deleted here.
    wxQueueEvent(handler, event);
  });
}

} // namespace UI
} // namespace ArdentaLib

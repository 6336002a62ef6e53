#pragma once
// Delivers the online version check's result (framework/services/gvcheckversiononline.h)
// to a wx event handler, as the window to notify.

#include <wx/defs.h>

class GvCheckVersionOnline;
class WXDLLIMPEXP_FWD_BASE wxEvtHandler;

namespace ArdentaLib
{
namespace UI
{

// Makes handler the receiver of check's result: a wxThreadEvent of type
// wxEVT_THREAD with the id GvCheckVersionOnline::NotificationMessage whose
// payload is a copy of the result (GetPayload<GvVersionCheckResult>()),
// queued to the handler, so it is handled on the UI thread. A window that
// must not be disturbed now (disabled behind a modal dialog) keeps the
// result and acts on it later. Null: nobody is told.
//
// The check must go before the handler: its destructor waits for the
// check's thread, after which nothing more is queued.
void SetWindowToNotify(GvCheckVersionOnline& check, wxEvtHandler* handler);

} // namespace UI
} // namespace ArdentaLib

#pragma once
// The toolkit's AUI MDI frame deletes its child frames only after its own
// parts are gone, and a child frame going then asks the half-made frame for
// its active child (a crash). An MDI frame's destructor calls this first.

#include <wx/defs.h>

class WXDLLIMPEXP_FWD_AUI wxAuiMDIParentFrame;

namespace ArdentaLib
{

// Takes every tab off the frame's client window and deletes its child
// frames now, also those whose deferred deletion is still pending.
void DeleteChildFrames(wxAuiMDIParentFrame& frame);

} // namespace ArdentaLib

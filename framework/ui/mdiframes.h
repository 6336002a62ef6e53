#pragma once
// The program's MDI frames over the toolkit's AUI MDI frames.
//
// - DeleteChildFrames: the toolkit's AUI MDI frame deletes its child frames
//   only after its own parts are gone, and a child frame going then asks the
//   half-made frame for its active child (a crash). An MDI frame's
//   destructor calls it first.
// - AuiMDIChildFrame: the base of every child frame. The toolkit's AUI child
//   frame is a frame class but a plain child window on screen; on GTK, once
//   realised, it runs the top-level window's set-up on a widget that is no
//   GtkWindow, which prints a GTK critical for every child frame made. This
//   base realises it as the child window it is.

#include <wx/aui/aui.h>

namespace ArdentaLib
{

// Takes every tab off the frame's client window and deletes its child
// frames now, also those whose deferred deletion is still pending.
void DeleteChildFrames(wxAuiMDIParentFrame& frame);

class AuiMDIChildFrame : public wxAuiMDIChildFrame
{
public:
#ifdef __WXGTK__
  void GTKHandleRealized() override;
#endif
};

} // namespace ArdentaLib

#pragma once
// The key-state flags (GvMouseFlags) that layers and their list rows take
// with a mouse event.

#include "viewer/gvlayer.h"

#include <wx/event.h>

inline unsigned GvMouseFlagsOf(const wxMouseEvent& event)
{
  unsigned flags = 0;
  if (event.LeftIsDown())
    flags |= GV_MK_LBUTTON;
  if (event.RightIsDown())
    flags |= GV_MK_RBUTTON;
  if (event.ShiftDown())
    flags |= GV_MK_SHIFT;
  if (event.ControlDown())
    flags |= GV_MK_CONTROL;
  return flags;
}

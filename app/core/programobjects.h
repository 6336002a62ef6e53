#pragma once
// The objects of the shell that exist for the whole run, made in one place.
// Each is made on first use (before any window can need it) and destroyed
// after the application object's shut-down, when the program's libraries
// are unloaded; they live in this shared library, so the program, the map
// windows and the views all reach the same ones.
//
// The other program-wide values belong to their own subsystems and are
// defined once there: the texts NODATA and NOLEGEND (framework/
// textconstants.h), the list of the output file names (project/), the
// layer-type names and registries (viewer/), and the process-wide hooks
// and values listed in platform/processhooks.h.
//
// @warning No wx header here.

class QuaskoStatusbarController;
class QuaskoStatusbarController2;

// Built with no window and not used further.
QuaskoStatusbarController& ProgramStatusbarController();

// The controller that the map windows connect their grid layers' cell
// signals to; the main frame gives it the status bar when it is created.
// It outlives every map window (grid layers hold connections to it).
QuaskoStatusbarController2& ProgramStatusbarController2();

// The point last accepted in the go-to dialog; (0, 0) until one was. It
// lives for the whole run and is not saved.
struct GotoPoint
{
  int x = 0;
  int y = 0;
};
GotoPoint& RememberedGotoPoint();

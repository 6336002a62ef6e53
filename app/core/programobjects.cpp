/*
 * Keeps each shared object as a static inside its function, so the first call constructs it and
 * later calls return the same one.
 */
#include "app/core/programobjects.h"

#include "app/core/statusbarcontroller.h"

QuaskoStatusbarController& ProgramStatusbarController()
{
  static QuaskoStatusbarController controller;
  return controller;
}

QuaskoStatusbarController2& ProgramStatusbarController2()
{
  static QuaskoStatusbarController2 controller;
  return controller;
}

GotoPoint& RememberedGotoPoint()
{
  static GotoPoint point;
  return point;
}

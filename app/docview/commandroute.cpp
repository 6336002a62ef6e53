/*
 * The constructor fixes the order of the targets, and Execute and Update both walk that list until
 * one returns true. The route holds plain pointers and owns none, so it must not be used after a
 * target is gone.
 */
#include "app/docview/commandroute.h"

TulmorCommandRoute::TulmorCommandRoute(TulmorCommandTarget* activeView, TulmorCommandTarget* document,
                                       TulmorCommandTarget* activeChild, TulmorCommandTarget* mainFrame,
                                       TulmorCommandTarget* application)
{
  // A view and its document are reached through the active child window
  // only.
  TulmorCommandTarget* const order[] = {activeChild ? activeView : nullptr, activeChild ? document : nullptr,
                                        activeChild, mainFrame, application};
  for (TulmorCommandTarget* target : order)
    if (target)
      m_Targets.push_back(target);
}

bool TulmorCommandRoute::Execute(int command) const
{
  for (TulmorCommandTarget* target : m_Targets)
    if (target->OnCmdMsg(command, nullptr))
      return true;
  return false;
}

TulmorCmdUI TulmorCommandRoute::Update(int command) const
{
  for (TulmorCommandTarget* target : m_Targets)
  {
    // Each target gets a fresh answer, so settings made by one that then declines don't reach the
    // next.
    TulmorCmdUI update;
    if (target->OnCmdMsg(command, &update))
    {
      update.SetHandled();
      return update;
    }
  }
  return TulmorCmdUI();
}

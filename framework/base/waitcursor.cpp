#include "framework/base/waitcursor.h"

namespace ArdentaLib
{

namespace
{
WaitCursorHandler& Handler()
{
  static WaitCursorHandler handler;
  return handler;
}
} // namespace

WaitCursorHandler SetWaitCursorHandler(WaitCursorHandler handler)
{
  WaitCursorHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

// The handler is kept, so that a handler changed meanwhile does not get a
// hide without its show.
CWaitCursor::CWaitCursor() : m_Handler(Handler())
{
  if (m_Handler)
    m_Handler(true);
}

CWaitCursor::~CWaitCursor()
{
  if (m_Handler)
    m_Handler(false);
}

} // namespace ArdentaLib

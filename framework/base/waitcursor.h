#pragma once
// The wait cursor of the program while long work runs on the user-interface
// thread. The library only tells a handler when to show and to hide it; the
// library's drawing part (ArdentaLibUI) installs the display's when it
// loads. Without a handler nothing is shown.
//
// @warning No wxWidgets here: UI-free code shows the wait cursor through it.

#include <functional>

namespace ArdentaLib
{

// Called with true to show the wait cursor and false to hide it again;
// calls pair and may nest.
using WaitCursorHandler = std::function<void(bool show)>;

// Installs a handler and answers the previous one (empty: none).
WaitCursorHandler SetWaitCursorHandler(WaitCursorHandler handler);

// Shows the wait cursor for its lifetime, also when an exception leaves
// the scope.
class CWaitCursor
{
public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
  WaitCursorHandler m_Handler;
};

} // namespace ArdentaLib

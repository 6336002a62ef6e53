#pragma once
// The message service of the program: a real dialog, always on the UI thread.

#include "platform/messageservice.h"

#include <functional>

namespace ArdentaLib
{

// Shows each box as a modal wx dialog. Called on the UI thread it shows the
// box at once; called from another thread it hands the box to the UI thread
// and the caller waits for the answer. With no running wx application it
// falls back to StderrMessageService.
//
// A worker's box can only be shown while the UI thread dispatches events and
// does not itself wait for a worker. The program runs its main loop inside an
// AnsweringScope, and the UI thread waits for (joins) a worker inside a
// WaitingScope. At any other time (before the main loop starts, once it has
// ended, while the UI thread waits) a worker's box gets DeclinedAnswer(flags)
// at once, and boxes still waiting get it when such a time begins, so no
// worker waits for ever.
//
// Closing a box (its close button, Escape) answers DeclinedAnswer(flags):
// for an Abort/Retry/Ignore box that is Abort, not the Ignore button.
class WxMessageService : public MessageService
{
public:
  int Show(const std::string& text, const std::string& caption, unsigned flags) override;

  // Shows the box on the calling (UI) thread.
  static int ShowOnUiThread(const std::string& text, const std::string& caption, unsigned flags);

  // Runs call on the UI thread and waits until it has returned: at once
  // when called on the UI thread; from another thread only while the UI
  // thread answers workers (as for boxes, see above), else not at all. True
  // when call ran; an exception that leaves call reaches the caller.
  static bool CallOnUiThread(const std::function<void()>& call);

  // The UI thread dispatches events for its lifetime (the program's main
  // loop; a GUI test program that pumps events). Scopes nest.
  class AnsweringScope
  {
  public:
    AnsweringScope();
    ~AnsweringScope();
    AnsweringScope(const AnsweringScope&) = delete;
    AnsweringScope& operator=(const AnsweringScope&) = delete;
  };

  // The UI thread waits for a worker for its lifetime; workers' boxes are
  // declined meanwhile. Scopes nest.
  class WaitingScope
  {
  public:
    WaitingScope();
    ~WaitingScope();
    WaitingScope(const WaitingScope&) = delete;
    WaitingScope& operator=(const WaitingScope&) = delete;
  };
};

} // namespace ArdentaLib

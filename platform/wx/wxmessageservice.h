#pragma once
// The message service of the program: a real dialog, always on the UI thread.

#include "platform/messageservice.h"

namespace ArdentaLib
{

// Shows each box as a modal wx dialog. Called on the UI thread it shows the
// box at once; called from another thread it hands the box to the UI thread
// and the caller waits for the answer. With no running wx application it
// falls back to StderrMessageService.
class WxMessageService : public MessageService
{
public:
  int Show(const std::string& text, const std::string& caption, unsigned flags) override;

  // Shows the box on the calling (UI) thread.
  static int ShowOnUiThread(const std::string& text, const std::string& caption, unsigned flags);
};

} // namespace ArdentaLib

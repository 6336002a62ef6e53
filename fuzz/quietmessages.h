#pragma once
// Message boxes of harnesses of the framework library and above: each gets
// its declined answer at once, and nothing is printed.

#include "platform/messageservice.h"

namespace fuzzing
{

class QuietMessageService : public ArdentaLib::MessageService
{
public:
  int Show(const std::string&, const std::string&, unsigned flags) override
  {
    return ArdentaLib::DeclinedAnswer(flags);
  }
};

// Installs the quiet service once; call it at the start of every input.
inline void QuietMessages()
{
  static QuietMessageService service;
  static const bool installed = (ArdentaLib::SetMessageService(&service), true);
  (void)installed;
}

} // namespace fuzzing

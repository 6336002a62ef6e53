/*
 * Keeps file and reason in one constant block that copies of an exception share, while the message
 * lives in std::runtime_error.
 */
#include "platform/exception.h"

namespace ArdentaLib
{

struct Exception::Details
{
  std::string file;
  std::string reason;
};

Exception::Exception(const std::string& message, const std::string& file, const std::string& reason)
    : std::runtime_error(message),
      m_Details(std::make_shared<const Details>(Details{file, reason.empty() ? message : reason}))
{
}

const std::string& Exception::File() const noexcept
{
  return m_Details->file;
}

const std::string& Exception::Reason() const noexcept
{
  return m_Details->reason;
}

// Passes no reason, so Reason() gives the same text as what().
CancelledException::CancelledException() : Exception(kCancelledText) {}

} // namespace ArdentaLib

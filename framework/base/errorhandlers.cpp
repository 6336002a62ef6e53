/*
 * Reports a collected message without emptying it, so a handler reused for another file needs
 * Clear in between or the old text is shown again. The trace and store handlers end the text with
 * a line feed, which keeps successive reports apart, while the box handler shows it unchanged and
 * installs its own question as the retry hook.
 */
#include "framework/base/errorhandlers.h"

#include "framework/base/errorreporting.h"

#include <iostream>

namespace ArdentaLib
{
namespace ErrorUtil
{

void GvErrorHandlerBase::Clear()
{
  // EndPrefix has to run before Flush: it moves text set aside back into the stream, where Flush
  // drops it. In the other order that text would survive.
  m_ErrorCount = 0;
  m_Stream.EndPrefix();
  m_Stream.Flush();
}

bool GvErrorHandlerBase::CannotOpenFile(const std::string& file, std::string& text)
{
  if (!m_CannotOpenFile)
    return false;
  return m_CannotOpenFile(m_Stream.str(), file, text);
}

std::string GvErrorHandlerBase::MessageWithLineEnd() const
{
  std::string message = m_Stream.str();
  if (message.empty() || message.back() != '\n')
    message += '\n';
  return message;
}

void GvErrorHandlerTrace::ReportMessage()
{
  std::cerr << MessageWithLineEnd() << std::flush;
}

void GvErrorHandlerStoreMessage::ReportMessage()
{
  m_Store << MessageWithLineEnd();
}

GvErrorHandlerMessageBox::GvErrorHandlerMessageBox()
{
  SetCannotOpenFile(&GvErrorHandlerMessageBox::AskToRetryOpenFile);
}

void GvErrorHandlerMessageBox::ReportMessage()
{
  const int count = GetErrorCount();
  std::string caption = std::to_string(count) + " error";
  if (count != 1)
    caption += "s";
  ShowMessage(GetMessageStream().str(), caption, MB_OK | MB_ICONWARNING);
}

bool GvErrorHandlerMessageBox::AskToRetryOpenFile(const std::string& message, const std::string& file,
                                                  std::string& /*text*/)
{
  const std::string shown = message.empty() ? "Cannot open file '" + file + "'" : message;
  return ShowMessage(shown, ApplicationCaption(), MB_RETRYCANCEL | MB_ICONINFORMATION) == IDRETRY;
}

} // namespace ErrorUtil
} // namespace ArdentaLib

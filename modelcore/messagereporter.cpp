#include "modelcore/messagereporter.h"

#include <iostream>
#include <mutex>
#include <utility>

#include "platform/processhooks.h"

namespace quasko
{

namespace
{

// Process-wide, and therefore only in this shared library; the reporter
// itself is a hook of the platform library (platform/processhooks.h).
std::mutex& FileMessageMutex()
{
  static std::mutex mutex;
  return mutex;
}
std::string& FileMessageText()
{
  static std::string text = "Cannot open the file %1";
  return text;
}

} // namespace

MessageReporter SetMessageReporter(MessageReporter reporter)
{
  return ArdentaLib::MessageReporterHook().Exchange(std::move(reporter));
}

std::string SetFileMessageText(std::string text)
{
  std::lock_guard<std::mutex> lock(FileMessageMutex());
  std::swap(FileMessageText(), text);
  return text;
}

std::string FormatFileMessage(const std::string& path)
{
  std::string text;
  {
    std::lock_guard<std::mutex> lock(FileMessageMutex());
    text = FileMessageText();
  }
  std::string result;
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '1')
    {
      result += path;
      ++i;
    }
    else
    {
      result += text[i];
    }
  }
  return result;
}

void ReportMessage(const std::string& text)
{
  // Called outside the hook's lock: a reporter may wait for the user.
  const MessageReporter reporter = ArdentaLib::MessageReporterHook().Get();
  if (reporter)
  {
    reporter(text);
  }
  else
  {
    std::cerr << text << std::endl;
  }
}

void ReportFileMessage(const std::string& path)
{
  ReportMessage(FormatFileMessage(path));
}

} // namespace quasko

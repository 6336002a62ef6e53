#pragma once
// Error handlers that collect messages while files are read and report them:
// to the debugging output, into a string, or in a message box. A handler
// counts errors and can ask whether opening a file should be tried again.

#include "framework/base/errormessagestream.h"

#include <functional>
#include <sstream>
#include <string>

namespace ArdentaLib
{
namespace ErrorUtil
{

class GvErrorHandlerBase
{
public:
  // Called with the current message and the file that cannot be opened; may
  // fill text. Answers whether opening should be tried again.
  using CannotOpenFileHook =
    std::function<bool(const std::string& message, const std::string& file, std::string& text)>;

  virtual ~GvErrorHandlerBase() = default;

  GvErrorMessageStream& GetMessageStream() { return m_Stream; }
  int GetErrorCount() const { return m_ErrorCount; }
  // Readers call this for every problem they write into the message.
  void IncrementErrorCount() { ++m_ErrorCount; }

  // Count 0, a pending prefix closed and dropped, the message emptied.
  void Clear();

  // The hook's answer; false without a hook.
  bool CannotOpenFile(const std::string& file, std::string& text);

  // Reports the current message; does not empty it.
  virtual void ReportMessage() = 0;

protected:
  void SetErrorCount(int count) { m_ErrorCount = count; }
  void SetCannotOpenFile(CannotOpenFileHook hook) { m_CannotOpenFile = std::move(hook); }

  // The current message ending with a line feed.
  std::string MessageWithLineEnd() const;

private:
  GvErrorMessageStream m_Stream;
  int m_ErrorCount = 0;
  CannotOpenFileHook m_CannotOpenFile;
};

// Writes each report to the debugging output (standard error).
class GvErrorHandlerTrace : public GvErrorHandlerBase
{
public:
  void ReportMessage() override;
};

// Keeps every report.
class GvErrorHandlerStoreMessage : public GvErrorHandlerBase
{
public:
  void ReportMessage() override;
  // Everything reported so far.
  std::string GetErrorMessage() const { return m_Store.str(); }

private:
  std::ostringstream m_Store;
};

// Shows each report in a warning box captioned with the error count
// ("1 error", "2 errors"), and asks the user whether to retry a file that
// cannot be opened.
class GvErrorHandlerMessageBox : public GvErrorHandlerBase
{
public:
  GvErrorHandlerMessageBox();
  void ReportMessage() override;

protected:
  // Shows message, or a default text naming file when message is empty, with
  // Retry and Cancel; true for Retry. text is left unchanged.
  static bool AskToRetryOpenFile(const std::string& message, const std::string& file, std::string& text);
};

} // namespace ErrorUtil
} // namespace ArdentaLib

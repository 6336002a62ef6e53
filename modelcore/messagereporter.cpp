#include "modelcore/messagereporter.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace quasko {

namespace {

// Process-wide, and therefore only in this shared library.
std::mutex& ReporterMutex() {
  static std::mutex mutex;
  return mutex;
}
MessageReporter& CurrentReporter() {
  static MessageReporter reporter;
  return reporter;
}
std::string& FileMessageText() {
  static std::string text = "Cannot open the file %1";
  return text;
}

}  // namespace

MessageReporter SetMessageReporter(MessageReporter reporter) {
  std::lock_guard<std::mutex> lock(ReporterMutex());
  std::swap(CurrentReporter(), reporter);
  return reporter;
}

std::string SetFileMessageText(std::string text) {
  std::lock_guard<std::mutex> lock(ReporterMutex());
  std::swap(FileMessageText(), text);
  return text;
}

std::string FormatFileMessage(const std::string& path) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(ReporterMutex());
    text = FileMessageText();
  }
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '1') {
      result += path;
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

void ReportMessage(const std::string& text) {
  MessageReporter reporter;
  {
    std::lock_guard<std::mutex> lock(ReporterMutex());
    reporter = CurrentReporter();
  }
  // Called outside the lock: a reporter may wait for the user.
  if (reporter) {
    reporter(text);
  } else {
    std::cerr << text << std::endl;
  }
}

void ReportFileMessage(const std::string& path) { ReportMessage(FormatFileMessage(path)); }

}  // namespace quasko

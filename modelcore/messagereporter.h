#pragma once
// How the model core tells the user something. The core has no user
// interface: the program sets a reporter that shows the text (a message box
// with an OK button); until it does, texts go to standard error.
//
// @warning Keep this free of any UI header: the model core must build and run
// without one.

#include <functional>
#include <string>

namespace quasko
{

using MessageReporter = std::function<void(const std::string& text)>;

// Installs the reporter and returns the one it replaces. An empty function
// restores the default, which writes to standard error. Thread-safe.
MessageReporter SetMessageReporter(MessageReporter reporter);

// The text shown when a file cannot be opened or read; "%1" stands for the
// path. The program sets its language's text; returns the previous text.
std::string SetFileMessageText(std::string text);

// The file message with the path inserted.
std::string FormatFileMessage(const std::string& path);

// Shows FormatFileMessage(path) through the reporter.
void ReportFileMessage(const std::string& path);

// Sends a text to the current reporter.
void ReportMessage(const std::string& text);

} // namespace quasko

#pragma once
// Debug output: lines for developers, never for users. Without a sink they
// go to standard error, but only when the environment variable
// ARDENTA_DEBUG_OUTPUT is set to something other than "" or "0"; a program
// or a test may install a sink of its own.

#include <functional>
#include <string>

namespace ArdentaLib
{

using DebugOutputSink = std::function<void(const std::string&)>;

void OutputDebugText(const std::string& text);

// Installs a sink (empty: back to the default) and answers the previous one.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

// Reports a broken precondition of a caller (a programming error): the
// line "<source>: Assertion failed: <expression>\n" goes to the installed
// sink, and without one to standard error always, whatever
// ARDENTA_DEBUG_OUTPUT says. The program goes on.
void ReportAssertionFailure(const std::string& source, const std::string& expression);

// The line the library writes when it is loaded: its file name followed by
// " was compiled with the preprocessor definitions (flags): " and the build's
// flags, each followed by a blank, then a line feed. Another library of the
// build names itself by passing the address of something it holds.
std::string LibraryLoadLine(const void* addressInLibrary = nullptr);

} // namespace ArdentaLib

#pragma once
// The system's text for an error code (errno values) and the Internet
// library's text for a transfer error (libcurl CURLcode values), shown in a
// box through the message service.

#include <string>

namespace ArdentaLib
{

// The system's text for an errno code, in the user's language where the C
// library has one. True and the text in out when the code is known; false
// and out unchanged otherwise.
bool FormatSystemError(std::string& out, int code);

// Shows the system text of code in a box with caption and box type and
// answers the box's result; answers 0 without a box when the code has no
// text. The text argument is not shown (kept for callers that pass one).
int DisplaySystemError(int code, const std::string& text, const std::string& caption, unsigned boxType);

// The box text for an Internet error: "<text> error code: <code>\nMessage:
// <libcurl's text for code>\n", cut to 355 characters, followed by the
// server's own answer when one is given (for example the text libcurl left
// in its error buffer).
std::string FormatInternetError(int code, const std::string& text, const std::string& serverResponse = {});

// Shows FormatInternetError(...) in a box with caption and box type and
// answers the box's result.
int DisplayInternetError(int code, const std::string& text, const std::string& caption, unsigned boxType,
                         const std::string& serverResponse = {});

} // namespace ArdentaLib

/*
 * Turns errno values and libcurl codes into text and passes it to the message service. The two
 * display calls differ for unknown codes: the system one shows nothing and answers 0, while the
 * Internet one shows a box in every case.
 */
#include "framework/base/systemerror.h"

#include "platform/messageservice.h"

#include <cstdio>
#include <cstring>

#include <curl/curl.h>

namespace ArdentaLib
{

bool FormatSystemError(std::string& out, int code)
{
  // strerror answers "Unknown error N" for codes it does not know; the
  // description table tells known codes apart.
  if (strerrordesc_np(code) == nullptr)
    return false;
  char buffer[512];
  // This strerror_r answers a pointer that need not be buffer, so its result is what gets copied.
  out = strerror_r(code, buffer, sizeof buffer);
  return true;
}

int DisplaySystemError(int code, const std::string& /*text*/, const std::string& caption, unsigned boxType)
{
  std::string message;
  if (!FormatSystemError(message, code))
    return 0;
  return ShowMessage(message, caption, boxType);
}

std::string FormatInternetError(int code, const std::string& text, const std::string& serverResponse)
{
  std::string message = curl_easy_strerror(static_cast<CURLcode>(code));
  if (message.size() > 255)
    message.resize(255);
  char composed[356];
  // A long text uses up the room and cuts the message after it; the server's answer is appended
  // afterwards and stays whole.
  std::snprintf(composed, sizeof composed, "%s error code: %d\nMessage: %s\n", text.c_str(), code, message.c_str());
  return composed + serverResponse;
}

int DisplayInternetError(int code, const std::string& text, const std::string& caption, unsigned boxType,
                         const std::string& serverResponse)
{
  return ShowMessage(FormatInternetError(code, text, serverResponse), caption, boxType);
}

} // namespace ArdentaLib

/*
 * Fetches one line of text over HTTP, parses it as a version and reports how it compares with the
 * application's own. Run drives the check: GetVersionString makes the transfer, whose callbacks
 * collect the line and watch for a stop request, and the notifier then receives the result. An
 * empty string stands for any failed fetch, and when either version does not parse the run ends
 * without a notification.
 */
#include "framework/services/gvcheckversiononline.h"

#include "framework/services/curlhandle.h"

#include <strings.h>

namespace
{
struct Answer
{
  std::string text;
  bool complete = false; // a line end arrived
};

// Called once per received block, so a line may arrive in pieces: "1.2" and then ".3\n" add up to
// "1.2.3". The block has no terminating NUL, hence the explicit length.
size_t CollectFirstLine(char* data, size_t size, size_t count, void* target)
{
  Answer& answer = *static_cast<Answer*>(target);
  const size_t length = size * count;
  const std::string part(data, length);
  const size_t end = part.find_first_of("\r\n");
  answer.text += part.substr(0, end);
  if (end != std::string::npos)
    answer.complete = true;
  // Returning less than given ends the transfer: once the line is there,
  // or when it would grow beyond the limit.
  if (answer.complete || answer.text.size() > GvCheckVersionOnline::MaximumAnswer)
    return 0;
  return length;
}

// A nonzero answer makes curl abort the transfer, so a stop need not wait for the timeout.
int CancelOnStop(void* check, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
  return static_cast<const GvCheckVersionOnline*>(check)->ShouldStop() ? 1 : 0;
}

bool IsHttpUrl(const std::string& url)
{
  return ::strncasecmp(url.c_str(), "http://", 7) == 0 || ::strncasecmp(url.c_str(), "https://", 8) == 0;
}
} // namespace

GvCheckVersionOnline::~GvCheckVersionOnline()
{
  // Run reads this object's members: stop before they go.
  Stop();
}

int GvCheckVersionOnline::Run()
{
  GvVersionCheckResult result;
  if (!result.m_MostRecentVersion.ParseString(GetVersionString()))
    return 0;
  if (!result.m_ApplicationVersion.ParseString(m_ApplicationVersion))
    return 0;
  result.m_Equal = result.m_MostRecentVersion == result.m_ApplicationVersion;
  result.m_Message = std::string(result.m_Equal ? "Versions are equal." : "Versions are different.") + "\n" +
                     "Version of application: " + result.m_ApplicationVersion.AsFull() + "\n" +
                     "Most recent version: " + result.m_MostRecentVersion.AsFull() + "\n";
  // Asked again here because a stop may have come after the transfer ended; the notifier is then
  // not called.
  if (m_Notifier && !ShouldStop())
    m_Notifier(result);
  return 0;
}

std::string GvCheckVersionOnline::GetVersionString()
{
  if (!IsHttpUrl(m_Url))
    return std::string();
  ArdentaLib::CurlHandle curl(curl_easy_init());
  if (!curl)
    return std::string();
  // The extra query is the host's text: encoded, it stays one value and
  // cannot add parameters, a fragment or another path.
  char* query = curl_easy_escape(curl.get(), m_ExtraQuery.c_str(), static_cast<int>(m_ExtraQuery.size()));
  if (!query)
    return std::string();
  const std::string url = m_Url + "?query=" + query;
  curl_free(query);

  Answer answer;
  // The same limit serves for connecting and for the whole transfer, which includes connecting.
  const long timeout = static_cast<long>(m_Timeout.count());
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
  // Without this the body of an error page (status 400 and up) would be read as a version.
  curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
  // Keeps curl from using signals for its timeouts, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, timeout);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, timeout);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, CollectFirstLine);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, CancelOnStop);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, this);
  // Curl calls the progress function only when this is switched off.
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = curl_easy_perform(curl.get());
  // A transfer we ended ourselves after the first line is a success.
  const bool ok = code == CURLE_OK || (code == CURLE_WRITE_ERROR && answer.complete);
  // The length is tested again because a line can be complete and still exceed the limit.
  if (!ok || answer.text.size() > MaximumAnswer)
    return std::string();
  return answer.text;
}

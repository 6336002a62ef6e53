#pragma once
// The online version check: on a thread of its own, asks a web address for
// the newest version of an application (the first line of the answer),
// compares it with the application's version and hands the outcome to the
// host. No address is built in: the host sets it.
//
// The request is an HTTP(S) GET of the URL with "?query=" and the extra
// query, percent-encoded, appended; other schemes are not asked. TLS
// certificates and host names are verified; the proxy comes from the
// environment (http_proxy, https_proxy, no_proxy). The answer is read up
// to its first line end and at most MaximumAnswer bytes, and only parsed
// as a version. A failed request, an HTTP error status, an answer or an
// application version that does not parse: no notification.
//
// The notifier is called on the check's thread, at once: the host's
// receiver decides when to act on it (framework/ui/versioncheckevent.h
// queues it to a wx event handler, whose window may wait until it is
// enabled). The check never waits for a window.
//
// Stop (and the destructor) cut a running request short and wait for the
// thread.

#include "framework/base/cthreadimpl.h"
#include "framework/services/gvversion.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

struct GvVersionCheckResult
{
  GvVersion m_MostRecentVersion;
  GvVersion m_ApplicationVersion;
  // The four numbers of both are equal (suffixes ignored).
  bool m_Equal = false;
  // "Versions are equal." or "Versions are different.", then
  // "Version of application: <AsFull>" and "Most recent version: <AsFull>",
  // each of the three lines ending with a line feed.
  std::string m_Message;
};

class GvCheckVersionOnline : public CThreadImpl<GvCheckVersionOnline>
{
public:
  // The message number hosts know the notification by (the application
  // message base 0x8000 plus 3000).
  static constexpr int NotificationMessage = 35768;
  static constexpr size_t MaximumAnswer = 64 * 1024;

  using Notifier = std::function<void(const GvVersionCheckResult&)>;

  GvCheckVersionOnline() = default;
  ~GvCheckVersionOnline() override;

  // Set before Start.
  void SetUrl(const std::string& url) { m_Url = url; }
  void SetApplicationVersion(const std::string& version) { m_ApplicationVersion = version; }
  void SetExtraQueryString(const std::string& query) { m_ExtraQuery = query; }
  // Receives a copy of the result; empty: nobody is told.
  void SetNotifier(Notifier notifier) { m_Notifier = std::move(notifier); }
  // The longest a request may take, connecting included (30 s unless set).
  void SetTimeout(std::chrono::milliseconds timeout) { m_Timeout = timeout; }

  // The check; the thread's exit code, always 0.
  int Run();

private:
  // The first line of the answer, or "" when there is none.
  std::string GetVersionString();

  std::string m_Url;
  std::string m_ApplicationVersion;
  std::string m_ExtraQuery;
  Notifier m_Notifier;
  std::chrono::milliseconds m_Timeout{30000};
};

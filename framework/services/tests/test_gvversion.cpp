/*
 * Covers the parsing, ordering and printing of GvVersion, then the online check that fetches a
 * version and compares it with the application's own. The online tests run against a local HTTP
 * server whose handler plays a good, broken, oversized or silent answer. Check starts one request,
 * waits for its thread and returns what the notifier received, so an empty optional means that
 * nothing was reported.
 */
#include "framework/services/gvcheckversiononline.h"
#include "framework/services/gvversion.h"

#include "loopbackhttpserver.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

TEST(GvVersion, ParseString)
{
  const int U = GvVersion::Unknown;
  // Three numbers are required and a fourth is optional; what follows becomes the suffix, which
  // AsFull leaves out. A dot after the fourth number is dropped, so "1.2.3.4.5" gives suffix "5",
  // but a space or hyphen is kept.
  const struct
  {
    const char* text;
    int major, minor, revision, build;
    const char* suffix;
    const char* full;
  } parsed[] = {
    {"1.2.3", 1, 2, 3, U, "", "1.2.3"},
    {"1.2.3.4", 1, 2, 3, 4, "", "1.2.3.4"},
    {"1.2.3beta", 1, 2, 3, U, "beta", "1.2.3"},
    {"1.2.3.4.5", 1, 2, 3, 4, "5", "1.2.3.4"},
    {"1.2.3.4 rc1", 1, 2, 3, 4, " rc1", "1.2.3.4"},
    {"1.2.3.4-x.y", 1, 2, 3, 4, "-x.y", "1.2.3.4"},
    {"10.0.2147483647", 10, 0, 2147483647, U, "", "10.0.2147483647"},
  };
  for (const auto& c : parsed)
  {
    SCOPED_TRACE(c.text);
    GvVersion version;
    ASSERT_TRUE(version.ParseString(c.text));
    EXPECT_EQ(version, GvVersion(c.major, c.minor, c.revision, c.build));
    EXPECT_EQ(version.m_Suffix, c.suffix);
    EXPECT_EQ(version.AsFull(), c.full);
  }

  // 2147483648 is one more than a 32-bit int can hold and is refused rather than wrapped. A dot
  // must be followed by a number, which rules out "1.2.3." as well.
  for (const char* text : {"1.2", "1..2.3", "v1.2.3", "1.2.3.", "", "1.x.3", "1.2.2147483648", "1.2.99999999999"})
  {
    SCOPED_TRACE(text);
    // Distinct values in every part would reveal a parse that stores some numbers before it fails.
    GvVersion version(9, 8, 7, 6);
    version.m_Suffix = "kept";
    EXPECT_FALSE(version.ParseString(text));
    EXPECT_EQ(version, GvVersion(9, 8, 7, 6)) << "unchanged";
    EXPECT_EQ(version.m_Suffix, "kept");
  }
}

TEST(GvVersion, OrderAndTexts)
{
  // Unknown is -1, so a version without a build sorts just before the same version with build 0.
  const GvVersion unsetBuild(1, 2, 3, GvVersion::Unknown), zeroBuild(1, 2, 3, 0);
  EXPECT_LT(unsetBuild, zeroBuild);
  EXPECT_NE(unsetBuild, zeroBuild);
  EXPECT_LE(unsetBuild, zeroBuild);
  EXPECT_GT(GvVersion(2, 0, 0, 0), GvVersion(1, 99, 99, 99));
  // The revision decides, 4 against 3, before the builds -1 and 9 are looked at.
  EXPECT_GE(GvVersion(1, 2, 4, -1), GvVersion(1, 2, 3, 9));

  GvVersion a(2, 0, 0, 1), b(2, 0, 0, 1);
  a.m_Suffix = "a";
  b.m_Suffix = "b";
  EXPECT_EQ(a, b) << "the suffix takes no part";
  EXPECT_FALSE(a < b || b < a);

  GvVersion unknown;
  EXPECT_FALSE(unknown.IsValid());
  // The constant is bound by reference here: it must be defined, not only
  // declared.
  EXPECT_EQ(unknown.m_Major, GvVersion::Unknown);
  EXPECT_EQ(*&GvVersion::Unknown, -1);
  EXPECT_EQ(unknown.AsShort(), "Unknown");
  EXPECT_EQ(unknown.AsFull(), "Unknown");
  // The build is appended whenever it is known, even if the main numbers are not.
  unknown.m_Build = 5;
  EXPECT_EQ(unknown.AsFull(), "Unknown.5");
  EXPECT_EQ(GvVersion(1, 2, 3, 4).AsShort(), "1.2.3");
}

namespace
{
// Runs a check against url and answers the result it hands over, if any.
std::optional<GvVersionCheckResult> Check(const std::string& url, const std::string& applicationVersion,
                                          const std::string& extraQuery = {},
                                          std::chrono::milliseconds timeout = std::chrono::milliseconds(10000))
{
  // The notifier may run on the thread of the check, so received is written and read under this
  // lock.
  std::mutex lock;
  std::optional<GvVersionCheckResult> received;
  // Declared after lock and received, so it is destroyed before them; the notifier holds
  // references to both.
  GvCheckVersionOnline check;
  check.SetUrl(url);
  check.SetApplicationVersion(applicationVersion);
  check.SetExtraQueryString(extraQuery);
  check.SetTimeout(timeout);
  check.SetNotifier([&](const GvVersionCheckResult& result) {
    std::lock_guard<std::mutex> guard(lock);
    received = result;
  });
  // Start reports 1 even for an address or application version that yields no result. Such
  // failures show only in the missing notification.
  EXPECT_EQ(check.Start(), 1);
  // The wait is longer than the default time-out of 10 seconds, so a stalled request ends by its
  // own limit first.
  EXPECT_EQ(check.WaitForThread(30000), 1);
  std::lock_guard<std::mutex> guard(lock);
  return received;
}

// Sends body as a complete answer. Handlers that need another status or a length of their own call
// Send directly.
void AnswerWith(const std::string& body, int socket)
{
  LoopbackHttpServer::Send(socket, LoopbackHttpServer::Answer(body));
}
} // namespace

TEST(GvCheckVersionOnline, ComparesTheFirstLineOfTheAnswer)
{
  // The first line ends in a carriage return and line feed, neither of which may end up in the
  // version or its suffix.
  LoopbackHttpServer server(
    [](int socket, const std::string&, const std::atomic<bool>&) { AnswerWith("2.1.0.5\r\nrest of page\n", socket); });

  // The characters =, &, space, # and / would each change the meaning of the address if sent bare,
  // so the request line below must show them all percent-encoded.
  std::optional<GvVersionCheckResult> result = Check(server.Url() + "/latest", "2.1.0.5", "app=x&y #1/2");
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->m_Equal);
  EXPECT_EQ(result->m_Message, "Versions are equal.\nVersion of application: 2.1.0.5\nMost recent version: 2.1.0.5\n");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].substr(0, server.Requests()[0].find("\r\n")),
            "GET /latest?query=app%3Dx%26y%20%231%2F2 HTTP/1.1")
    << "the extra query stays one encoded value";

  // The application has no build and the server answers build 5, which makes them differ; the
  // suffix plays no part and is absent from the message.
  result = Check(server.Url(), "2.1.0beta");
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->m_Equal);
  EXPECT_EQ(result->m_ApplicationVersion.m_Suffix, "beta");
  EXPECT_EQ(result->m_Message,
            "Versions are different.\nVersion of application: 2.1.0\nMost recent version: 2.1.0.5\n");

  EXPECT_FALSE(Check(server.Url(), "not a version")) << "an application version that does not parse";
}

TEST(GvCheckVersionOnline, NothingIsToldWithoutAUsableAnswer)
{
  LoopbackHttpServer server([](int socket, const std::string& request, const std::atomic<bool>& stopping) {
    // Skips the four characters of "GET " and stops at the next space: in "GET /missing HTTP/1.1"
    // that space is at 12, which leaves 8 characters.
    const std::string target = request.substr(4, request.find(' ', 4) - 4);
    const std::string path = target.substr(0, target.find('?'));
    // The body of the 404 answer is a valid version, so only the status can be the reason for
    // telling nothing.
    if (path == "/missing")
      LoopbackHttpServer::Send(socket, "HTTP/1.1 404 Not Found\r\nContent-Length: 8\r\n\r\n2.0.0.0\n");
    else if (path == "/garbage")
      AnswerWith("<html>2.0.0.0</html>\n", socket);
    else if (path == "/huge")
    {
      // Far more than the check keeps, with no line end: it must stop
      // reading and give up, not collect it all.
      const std::string chunk(1 << 16, '7');
      // The announced length equals the 16384 chunks of 65536 bytes sent below, so the answer is
      // well formed and merely huge.
      LoopbackHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n");
      // Send fails once the client hangs up, which ends the loop early; stopping ends it when the
      // server shuts down.
      for (int i = 0; i < (1 << 14) && !stopping; ++i)
        if (!LoopbackHttpServer::Send(socket, chunk))
          break;
    }
    else if (path == "/hugeline")
      AnswerWith("3.0.0\n" + std::string(10 << 20, 'x'), socket);
  });

  EXPECT_FALSE(Check(server.Url() + "/missing", "1.0.0")) << "an HTTP error status";
  EXPECT_FALSE(Check(server.Url() + "/garbage", "1.0.0")) << "a first line that is no version";
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(Check(server.Url() + "/huge", "1.0.0"));
  // The default time-out is 10 seconds too, so finishing sooner shows that the amount of data
  // ended the read and not the clock.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  // Here the first line is complete before the bulk begins, so cutting off the remaining 10 MiB
  // loses nothing that matters.
  const std::optional<GvVersionCheckResult> first = Check(server.Url() + "/hugeline", "1.0.0");
  ASSERT_TRUE(first) << "a huge answer whose first line is a version";
  EXPECT_EQ(first->m_MostRecentVersion, GvVersion(3, 0, 0, GvVersion::Unknown));
  EXPECT_FALSE(Check("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()), "1.0.0"))
    << "a refused connection";
  const size_t requests = server.Requests().size();
  for (const char* url : {"ftp://127.0.0.1/", "file:///etc/hostname", "127.0.0.1/x"})
    EXPECT_FALSE(Check(url, "1.0.0")) << url;
  EXPECT_EQ(server.Requests().size(), requests);
}

TEST(GvCheckVersionOnline, ASlowServerEndsByTheTimeOutOrByStop)
{
  // Never answers, but polls stopping so that the server can still shut down.
  LoopbackHttpServer server([](int, const std::string&, const std::atomic<bool>& stopping) {
    while (!stopping)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  auto started = std::chrono::steady_clock::now();
  // The limit checked next is far above the 300 milliseconds allowed here, to leave room for a
  // slow machine.
  EXPECT_FALSE(Check(server.Url(), "1.0.0", {}, std::chrono::milliseconds(300)));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

  // Lives outside the block because the notifier refers to it and it is read after the check is
  // gone.
  bool told = false;
  {
    GvCheckVersionOnline check;
    check.SetUrl(server.Url());
    check.SetApplicationVersion("1.0.0");
    check.SetNotifier([&](const GvVersionCheckResult&) { told = true; });
    ASSERT_EQ(check.Start(), 1);
    // Gives the request time to reach the server, so that the destructor has to break off an
    // exchange in progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Taken as the last step of the block, so the measured time is that of the destructor alone.
    started = std::chrono::steady_clock::now();
  } // the destructor stops the check
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_FALSE(told);
}

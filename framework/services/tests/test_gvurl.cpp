/*
 * Checks how GvUrl splits an address into scheme, host, port and path, and what a refused address
 * leaves behind. Parsing starts from a cleared object each time, so success and failure alike drop
 * the earlier address. The static helpers for standard ports and encoding need no parsed address.
 */
#include "framework/services/gvurl.h"

#include <gtest/gtest.h>

TEST(GvUrl, ParsesSchemeAuthorityAndPath)
{
  // A port of 0 means that the address names none; the standard port is not filled in. The path
  // keeps its leading slash and is empty without one, and a user name stays part of the host.
  const struct
  {
    const char* address;
    GvUrl::EScheme scheme;
    const char* host;
    int port;
    const char* path;
  } cases[] = {
    {"http://server:8080/a/b", GvUrl::eSchemeHttp, "server", 8080, "/a/b"},
    {"sftp://files.example.org", GvUrl::eSchemeSftp, "files.example.org", 0, ""},
    {"http://host/", GvUrl::eSchemeHttp, "host", 0, "/"},
    {"http://user@host:21/x", GvUrl::eSchemeHttp, "user@host", 21, "/x"},
    {"http:///path", GvUrl::eSchemeHttp, "", 0, "/path"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.address);
    GvUrl url;
    EXPECT_TRUE(url.ParseUrl(c.address));
    EXPECT_EQ(url.GetScheme(), c.scheme);
    EXPECT_EQ(url.GetHost(), c.host);
    EXPECT_EQ(url.GetPort(), c.port);
    EXPECT_EQ(url.GetPath(), c.path);
    EXPECT_EQ(url.GetFullUrl(), "");
  }
}

TEST(GvUrl, RefusedAddressesLeaveAFreshObject)
{
  // Schemes match in lower case only, the two slashes are required, and a colon after the host
  // must be followed by digits alone.
  for (const char* address :
       {"HTTP://server/a", "Sftp://server", "ftp://server/a", "file:///tmp/x", "http:server/a", "http://server:/a",
        "http://server:80x/a", "http://server: 80/a", "http://user:pw@server/a", "no scheme", ""})
  {
    SCOPED_TRACE(address);
    // Every part starts out filled, so the checks below show that a refusal resets them.
    GvUrl url("http://old:1/old");
    EXPECT_FALSE(url.ParseUrl(address));
    EXPECT_EQ(url.GetScheme(), GvUrl::eSchemeNone);
    EXPECT_EQ(url.GetHost(), "");
    EXPECT_EQ(url.GetPort(), 0);
    EXPECT_EQ(url.GetPath(), "");
  }

  GvUrl url("http://old:1/old/path");
  ASSERT_TRUE(url.ParseUrl("sftp://new"));
  EXPECT_EQ(url.GetPath(), "") << "nothing of the earlier address stays";
  EXPECT_EQ(url.GetPort(), 0);
  EXPECT_EQ(GvUrl("ftp://x").GetScheme(), GvUrl::eSchemeNone);
}

TEST(GvUrl, StandardPortsAndEncoding)
{
  EXPECT_EQ(GvUrl::GetStandardPort(GvUrl::eSchemeSftp), 22);
  EXPECT_EQ(GvUrl::GetStandardPort(GvUrl::eSchemeHttp), 80);
  EXPECT_EQ(GvUrl::GetStandardPort(GvUrl::eSchemeNone), 0);
  EXPECT_EQ(GvUrl::GetStandardPort(static_cast<GvUrl::EScheme>(7)), 0);
  // Only the spaces change, one %20 for each; & and % pass through as they are.
  EXPECT_EQ(GvUrl::UrlEncode("a b  c&d%e"), "a%20b%20%20c&d%e");
}

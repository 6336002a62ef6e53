#include "framework/services/ftplisting.h"
#include "framework/services/ftpurl.h"

#include <ctime>

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
std::int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return static_cast<std::int64_t>(::timegm(&time));
}

struct Case
{
  const char* line;
  bool entry;
  std::string name = {};
  bool folder = false;
  std::uint64_t size = 0;
  std::int64_t modified = -1; // -1: no time
};

void Check(const Case& c, bool parsed, const FtpEntry& entry)
{
  SCOPED_TRACE(c.line);
  ASSERT_EQ(parsed, c.entry);
  if (!parsed)
    return;
  EXPECT_EQ(entry.name, c.name);
  EXPECT_EQ(entry.isFolder, c.folder);
  EXPECT_EQ(entry.size, c.size);
  EXPECT_EQ(entry.timeKnown, c.modified != -1);
  if (c.modified != -1)
  {
    EXPECT_EQ(entry.modified, c.modified);
  }
}
} // namespace

TEST(FtpListing, MlsdLinesOfCommonServers)
{
  const Case cases[] = {
    // pyftpdlib
    {"modify=20200101120000;perm=r;size=156;type=file;unique=8012; music.mp3", true, "music.mp3", false, 156,
     Utc(2020, 1, 1, 12)},
    {"type=dir;size=0;perm=el;modify=20071127230206;unique=801e33; ebooks", true, "ebooks", true, 0,
     Utc(2007, 11, 27, 23, 2, 6)},
    // ProFTPD, with Unix facts and fact names in capitals
    {"modify=20231005103000;perm=adfr;size=1234;type=file;unique=FD01U2;UNIX.group=1000;UNIX.mode=0644; report.csv",
     true, "report.csv", false, 1234, Utc(2023, 10, 5, 10, 30)},
    {"Type=DIR;Modify=20231005103000; Data", true, "Data", true, 0, Utc(2023, 10, 5, 10, 30)},
    // Blanks and semicolons belong to the name; fractions of a second are dropped.
    {"type=file;size=3;modify=20200101120000.123; a  b;c.txt ", true, "a  b;c.txt ", false, 3, Utc(2020, 1, 1, 12)},
    {"type=file;size=5000000000; big.bin", true, "big.bin", false, 5000000000ull},
    {"type=OS.unix=slink:/target;size=1; link", true, "link", false, 1},
    {"size=7; untyped", true, "untyped", false, 7},
    {"type=file;size=x;modify=20210230120000; odd", true, "odd", false, 0},
    {"type=file;size=1;modify=2021; short", true, "short", false, 1},
    // The folder itself and its parent are not entries.
    {"type=cdir;modify=20200101000000; .", false},
    {"type=PDIR;modify=20200101000000; ..", false},
    {"type=file;size=1;name", false},
    {"type=file;size=1; ", false},
    {"", false},
  };
  for (const Case& c : cases)
  {
    FtpEntry entry;
    Check(c, ParseMlsdLine(c.line, entry), entry);
    if (c.entry)
    {
      EXPECT_EQ(entry.timeExact, entry.timeKnown) << c.line;
    }
  }
}

TEST(FtpListing, UnixListLinesOfCommonServers)
{
  const std::int64_t now = Utc(2024, 6, 15, 12);
  const Case cases[] = {
    // vsftpd, numeric owners
    {"-rw-r--r--    1 1000     1000         4096 Mar 03 14:05 notes.txt", true, "notes.txt", false, 4096,
     Utc(2024, 3, 3, 14, 5)},
    {"drwxr-xr-x    2 ftp      ftp          4096 Dec 24  2019 archive", true, "archive", true, 4096, Utc(2019, 12, 24)},
    // pyftpdlib and ProFTPD
    {"-rw-r--r--   1 root     root            3 Jun 15 11:58 a.txt", true, "a.txt", false, 3, Utc(2024, 6, 15, 11, 58)},
    // A date that would lie ahead is of last year; a leap day of the last one.
    {"-rw-r--r-- 1 owner group 10 Dec 31 23:00 late.txt", true, "late.txt", false, 10, Utc(2023, 12, 31, 23)},
    {"-rw-r--r-- 1 owner group 10 Jun 16 09:00 tomorrow", true, "tomorrow", false, 10, Utc(2024, 6, 16, 9)},
    {"-rw-r--r-- 1 owner group 10 Feb 29 10:00 leap", true, "leap", false, 10, Utc(2024, 2, 29, 10)},
    // Blanks inside a name stay; a link is named without its target.
    {"-rw-r--r-- 1 owner group 10 Jan 02  2020 a  b .txt", true, "a  b .txt", false, 10, Utc(2020, 1, 2)},
    {"lrwxrwxrwx 1 owner group 7 Jan 02 2020 latest -> v1.2", true, "latest", false, 7, Utc(2020, 1, 2)},
    // No group (some servers), an ACL mark, sizes beyond 32 bits
    {"-rw-r--r-- 1 owner 512 Feb 29 2020 leap.txt", true, "leap.txt", false, 512, Utc(2020, 2, 29)},
    {"-rw-r--r--+ 1 owner group 1 jan 01 2021 acl", true, "acl", false, 1, Utc(2021, 1, 1)},
    {"-rw-r--r-- 1 o g 5000000000 Jan 01 2020 big", true, "big", false, 5000000000ull, Utc(2020, 1, 1)},
    {"total 12", false},
    {"brw-rw---- 1 root disk 8, 0 Jan 01 2020 sda", false},
    {"-rw-r--r-- 1 o g x Jan 01 2020 n", false},
    {"-rw-r--r-- 1 o g 1 Foo 01 2020 n", false},
    {"-rw-r--r-- 1 o g 1 Feb 30 2020 n", false},
    {"-rw-r--r-- 1 o g 1 Jan 01 2020", false},
    {"hello world", false},
  };
  for (const Case& c : cases)
  {
    FtpEntry entry;
    Check(c, ParseListLine(c.line, now, entry), entry);
    EXPECT_FALSE(entry.timeExact) << c.line;
  }
  FtpEntry entry;
  ASSERT_TRUE(ParseListLine("-rw-r--r-- 1 o g 1 Feb 29 10:00 leap", Utc(2025, 6, 15), entry));
  EXPECT_EQ(entry.modified, Utc(2024, 2, 29, 10)) << "the last year that has the day";
}

TEST(FtpListing, AWholeAnswerWithEveryLineEnd)
{
  const auto names = [](const std::vector<FtpEntry>& entries) {
    std::vector<std::string> result;
    for (const FtpEntry& entry : entries)
      result.push_back(entry.name);
    return result;
  };
  EXPECT_EQ(names(ParseFtpListing("type=file; b\r\ntype=cdir; .\ntype=dir; a\rtype=file; c", true, 0)),
            (std::vector<std::string>{"b", "a", "c"}))
    << "the server's order";
  EXPECT_EQ(names(ParseFtpListing("total 2\r\n-rw-r--r-- 1 o g 1 Jan 01 2020 x\r\n\r\ngarbage\n", false, 0)),
            std::vector<std::string>{"x"});
}

TEST(FtpUrl, SplitsAndMakesAddresses)
{
  struct UrlCase
  {
    const char* text;
    FtpUrlParse result;
    const char* host = "";
    int port = 21;
    const char* path = "/";
  };
  const UrlCase cases[] = {
    {"ftp://ftp.example.org", FtpUrlParse::Ok, "ftp.example.org"},
    {"FTP://user:secret@127.0.0.1:2121/pub/a%20b.txt", FtpUrlParse::Ok, "127.0.0.1", 2121, "/pub/a b.txt"},
    {"ftp://[::1]:21/x;type=i", FtpUrlParse::Ok, "::1", 21, "/x"},
    {"ftp://host/dir/?query#part", FtpUrlParse::Ok, "host", 21, "/dir/"},
    {"http://host/x", FtpUrlParse::NotFtp},
    {"sftp://host:22/x", FtpUrlParse::NotFtp},
    {"ftp.example.org/pub", FtpUrlParse::NotAUrl},
    {"ftp:///pub", FtpUrlParse::NotAUrl},
    {"ftp://host:0/", FtpUrlParse::NotAUrl},
    {"ftp://host:70000/", FtpUrlParse::NotAUrl},
    {"ftp://host:2x/", FtpUrlParse::NotAUrl},
    {"ftp://host/a%00b", FtpUrlParse::NotAUrl},
    {"1ftp://host/", FtpUrlParse::NotAUrl},
  };
  for (const UrlCase& c : cases)
  {
    SCOPED_TRACE(c.text);
    FtpUrl url;
    ASSERT_EQ(SplitFtpUrl(c.text, url), c.result);
    if (c.result != FtpUrlParse::Ok)
      continue;
    EXPECT_EQ(url.host, c.host);
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.path, c.path);
  }

  EXPECT_EQ(MakeFtpUrl("host", 21, "/pub/a b#1;type=a?.txt"), "ftp://host/pub/a%20b%231%3Btype=a%3F.txt");
  EXPECT_EQ(MakeFtpUrl("::1", 2121, "/"), "ftp://[::1]:2121/");
  for (const std::string path : {"/", "/pub/a b%20c/\xC3\xA9t\xC3\xA9", "/x;type=i", "/100%", "/q?#"})
  {
    FtpUrl url;
    ASSERT_EQ(SplitFtpUrl(MakeFtpUrl("h", 2121, path), url), FtpUrlParse::Ok) << path;
    EXPECT_EQ(url.path, path) << "a made address splits back";
  }
}

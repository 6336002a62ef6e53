/*
 * Drives one FTP connection after another against a local server process and compares the client's
 * answers with the files in the served folder. A session hands out the connection after login; the
 * connection then keeps a current remote folder, against which relative names are resolved, and
 * the details of its last failure. The server's options choose the login, the listing command and
 * TLS, so the same calls are seen under different servers. The tree must be in place before a test
 * lists or fetches it.
 */
#include "framework/services/ftpconnection.h"
#include "framework/services/ftpsession.h"

#include "testsupport/filecontent.h"
#include "testsupport/folderlisting.h"
#include "testsupport/tempfolder.h"

#include "localftpserver.h"

#include <filesystem>

#include <curl/curl.h>
#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
const std::int64_t kRemoteTime = 1577880000; // 2020-01-01 12:00:00 UTC

std::vector<std::string> Names(const std::vector<FtpEntry>& entries)
{
  std::vector<std::string> names;
  // The slash marks a folder, so one comparison covers names, kinds and sequence.
  for (const FtpEntry& entry : entries)
    names.push_back(entry.name + (entry.isFolder ? "/" : ""));
  return names;
}

// pub/a.txt, pub/sub/b.txt and top.txt, all with the same time.
void MakeTree(const TempFolder& served)
{
  // The content repeats the path, so fetching the wrong file shows up in the comparison.
  for (const char* file : {"pub/a.txt", "pub/sub/b.txt", "top.txt"})
    EXPECT_TRUE(SetFileTime(served.Write(file, std::string("content of ") + file), kRemoteTime));
}

std::unique_ptr<FtpConnection> Connect(const LocalFtpServer& server, const std::string& user = "tulmor",
                                       const std::string& password = "secret")
{
  // The session ends with this function while the connection goes on being used, so a connection
  // must not depend on the session that made it.
  FtpSession session;
  FtpFailure failure;
  std::unique_ptr<FtpConnection> connection =
    session.GetFtpConnection("127.0.0.1", server.Port(), user, password, failure);
  // This only reports the failure; the pointer may still be null, so callers assert it before use.
  EXPECT_TRUE(connection) << failure.code << " " << failure.serverResponse;
  return connection;
}
} // namespace

TEST(FtpConnection, BrowsesMakesAndRemoves)
{
  TempFolder served;
  MakeTree(served);
  // The login matches the default user and password of Connect().
  LocalFtpServer server(served.Path(), {"--user", "tulmor:secret"});
  ASSERT_GT(server.Port(), 0) << "the FTP test server did not start (python3-pyftpdlib)";
  std::unique_ptr<FtpConnection> ftp = Connect(server);
  ASSERT_TRUE(ftp);
  EXPECT_EQ(ftp->GetCurrentDirectory(), "/");

  std::vector<FtpEntry> entries;
  ASSERT_TRUE(ftp->List("", entries));
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"pub/", "top.txt"}));
  ASSERT_TRUE(ftp->SetCurrentDirectory("pub"));
  EXPECT_EQ(ftp->GetCurrentDirectory(), "/pub");
  EXPECT_EQ(ftp->GetUrl("a.txt"), server.Url("pub/a.txt"));
  ASSERT_TRUE(ftp->List("", entries));
  // An assertion that stops the test, because the first entry is indexed next.
  ASSERT_EQ(Names(entries), (std::vector<std::string>{"a.txt", "sub/"}));
  EXPECT_EQ(entries[0].size, std::string("content of pub/a.txt").size());
  EXPECT_TRUE(entries[0].timeExact);
  // MLSD gives times to the second, hence the exact flag and the full comparison.
  EXPECT_EQ(entries[0].modified, kRemoteTime);

  EXPECT_FALSE(ftp->SetCurrentDirectory("missing"));
  EXPECT_EQ(ftp->GetLastFailure().code, CURLE_REMOTE_ACCESS_DENIED);
  EXPECT_EQ(ftp->GetLastFailure().serverResponse.substr(0, 3), "550");
  EXPECT_EQ(ftp->GetCurrentDirectory(), "/pub") << "a refused change keeps the folder";
  EXPECT_FALSE(ftp->List("/missing", entries));

  EXPECT_TRUE(ftp->CreateDirectory("new folder"));
  EXPECT_TRUE(std::filesystem::is_directory(served / "pub/new folder"));
  EXPECT_FALSE(ftp->CreateDirectory("new folder"));
  EXPECT_EQ(ftp->GetLastFailure().code, CURLE_QUOTE_ERROR);
  // A line break would end the MKD command and let the server read DELE as the next one. The name
  // is refused with an argument error, and top.txt is still there.
  EXPECT_FALSE(ftp->CreateDirectory("x\r\nDELE /top.txt")) << "no second command in a name";
  EXPECT_EQ(ftp->GetLastFailure().code, CURLE_BAD_FUNCTION_ARGUMENT);
  EXPECT_TRUE(std::filesystem::exists(served / "top.txt"));

  // The folder still holds b.txt; it can go only after that file is removed.
  EXPECT_FALSE(ftp->RemoveDirectory("sub")) << "not empty";
  EXPECT_TRUE(ftp->Remove("sub/b.txt"));
  EXPECT_TRUE(ftp->RemoveDirectory("/pub/sub"));
  EXPECT_TRUE(ftp->RemoveDirectory("new folder"));
  EXPECT_FALSE(ftp->Remove("missing.txt"));
  EXPECT_EQ(SortedListing(served / "pub"), std::vector<std::string>{"a.txt"});

  // Resolved from /pub: "../x/./y/" steps up to the root and gives /x/y without the closing slash.
  // Steps above the root stay at the root.
  EXPECT_EQ(ftp->GetFullPath("../x/./y/"), "/x/y");
  EXPECT_EQ(ftp->GetFullPath("../../.."), "/");
  ASSERT_TRUE(ftp->SetCurrentDirectory(".."));
  EXPECT_EQ(ftp->GetCurrentDirectory(), "/");

  // A closed connection answers false and does not log in again by itself.
  ftp->Close();
  EXPECT_FALSE(ftp->List("", entries));
}

TEST(FtpConnection, ListsByLinesWhereTheServerHasNoMlsd)
{
  TempFolder served;
  MakeTree(served);
  // Without MLSD the client has to read the lines of a LIST reply.
  LocalFtpServer server(served.Path(), {"--user", "tulmor:secret", "--no-mlsd"});
  std::unique_ptr<FtpConnection> ftp = Connect(server);
  ASSERT_TRUE(ftp);
  std::vector<FtpEntry> entries;
  ASSERT_TRUE(ftp->List("/pub", entries));
  ASSERT_EQ(Names(entries), (std::vector<std::string>{"a.txt", "sub/"}));
  EXPECT_EQ(entries[0].size, std::string("content of pub/a.txt").size());
  EXPECT_TRUE(entries[0].timeKnown);
  // A listing line carries a coarser time, so it is known but not exact; GetFileTime() asks the
  // server for the exact one.
  EXPECT_FALSE(entries[0].timeExact);
  std::int64_t seconds = 0;
  ASSERT_TRUE(ftp->GetFileTime("/pub/a.txt", seconds));
  EXPECT_EQ(seconds, kRemoteTime);
  ASSERT_TRUE(ftp->List("/pub", entries)) << "and again, now without asking for MLSD";
  EXPECT_EQ(entries.size(), 2u);
}

TEST(FtpConnection, RefusedAndAnonymousLogins)
{
  TempFolder served;
  MakeTree(served);
  // The named user sees the whole folder, the anonymous one has pub as root, so a listing of "/"
  // tells which login was used.
  LocalFtpServer server(served.Path(), {"--user", "tulmor:secret", "--anonymous", served / "pub"});
  FtpSession session;
  FtpFailure failure;
  EXPECT_FALSE(session.GetFtpConnection("127.0.0.1", server.Port(), "tulmor", "not the password", failure));
  EXPECT_EQ(failure.code, CURLE_LOGIN_DENIED);
  EXPECT_EQ(failure.serverResponse.substr(0, 3), "530");
  // The failure text may be shown to a user, so the password must not appear in it.
  EXPECT_EQ(failure.serverResponse.find("not the password"), std::string::npos);

  // Either field empty: the anonymous login, which sees only pub/.
  for (const auto& [user, password] : {std::pair<std::string, std::string>{"tulmor", ""}, {"", "secret"}})
  {
    std::unique_ptr<FtpConnection> ftp = Connect(server, user, password);
    ASSERT_TRUE(ftp);
    std::vector<FtpEntry> entries;
    ASSERT_TRUE(ftp->List("/", entries));
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"a.txt", "sub/"})) << user;
  }

  // With no server listening the failure has to be one of connecting, distinct from the refused
  // login above.
  server.Stop();
  EXPECT_FALSE(session.GetFtpConnection("127.0.0.1", server.Port(), "tulmor", "secret", failure));
  EXPECT_EQ(failure.code, CURLE_COULDNT_CONNECT);
}

TEST(FtpConnection, FetchesWithTheRemoteTimeAndReplacesALinkOnly)
{
  TempFolder served, local;
  MakeTree(served);
  LocalFtpServer server(served.Path(), {"--user", "tulmor:secret"});
  std::unique_ptr<FtpConnection> ftp = Connect(server);
  ASSERT_TRUE(ftp);

  ASSERT_TRUE(ftp->GetFile("/pub/a.txt", local / "a.txt"));
  EXPECT_EQ(ReadFileContent(local / "a.txt"), "content of pub/a.txt");
  EXPECT_EQ(FileTime(local / "a.txt"), kRemoteTime);

  const std::string outside = local.Write("outside.txt", "kept");
  // The link points at outside.txt. Writing through it would change that file, so the fetch has to
  // put a new file in the link's place.
  std::filesystem::create_symlink(outside, local / "link.txt");
  ASSERT_TRUE(ftp->GetFile("/top.txt", local / "link.txt"));
  EXPECT_FALSE(std::filesystem::is_symlink(local / "link.txt"));
  EXPECT_EQ(ReadFileContent(local / "link.txt"), "content of top.txt");
  EXPECT_EQ(ReadFileContent(outside), "kept");

  EXPECT_FALSE(ftp->GetFile("/pub/missing.txt", local / "a.txt"));
  EXPECT_EQ(ftp->GetLastFailure().code, CURLE_REMOTE_FILE_NOT_FOUND);
  EXPECT_EQ(ReadFileContent(local / "a.txt"), "content of pub/a.txt") << "a failed fetch leaves the file";
  EXPECT_FALSE(ftp->GetFile("/pub/a.txt", local / "no/such/folder/a.txt"));
  // The local folder does not exist, so the reason is in the system error and not in a reply of
  // the server.
  EXPECT_EQ(ftp->GetLastFailure().systemError, ENOENT);
  // Both failed fetches are behind us; a temporary file left by either would be an extra name.
  EXPECT_EQ(SortedListing(local.Path()), (std::vector<std::string>{"a.txt", "link.txt", "outside.txt"}))
    << "no partial file is left";
}

TEST(FtpSession, LogsInOnlyOverTlsWithAValidCertificateWhenTheServerOffersIt)
{
  TempFolder served, certificate;
  MakeTree(served);
  LocalFtpServer server(served.Path(), {"--user", "tulmor:secret", "--tls", certificate / "server.pem"});
  ASSERT_GT(server.Port(), 0);
  FtpSession session;
  FtpFailure failure;
  // The server offers TLS with a certificate that no authority signed: the
  // login is not sent, neither encrypted to an unknown server nor in the clear.
  EXPECT_FALSE(session.GetFtpConnection("127.0.0.1", server.Port(), "tulmor", "secret", failure));
  // This code, and not a denied login, shows that the attempt ended at the certificate check.
  EXPECT_EQ(failure.code, CURLE_PEER_FAILED_VERIFICATION);
}

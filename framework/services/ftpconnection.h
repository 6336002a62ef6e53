#pragma once
// One logged-in connection to an FTP server over libcurl, made by
// FtpSession::GetFtpConnection: a remote current folder, listings, remote
// folder creation and removal, file removal and binary downloads.
//
// The connection keeps its control channel open between operations and
// opens it again (logging in with the same user) when the server closed it.
// Remote paths are absolute ("/pub/data") or relative to the current folder.
// The password is handed to libcurl and kept nowhere else; it is never part
// of a URL, an error text or a log.
//
// A failed operation answers false and leaves GetLastFailure() set.

#include "framework/services/curlhandle.h"
#include "framework/services/ftplisting.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ArdentaLib
{

class FtpSession;

// What made an operation fail: libcurl's code and the server's last reply
// (or libcurl's own text when the server gave none), for
// DisplayInternetError; or, when a local file could not be written, the
// errno code in systemError (code is then 0).
struct FtpFailure
{
  int code = 0;
  std::string serverResponse;
  int systemError = 0;
};

// The failure as a sentence for the user: the system's text for the errno
// code, or libcurl's text for its code and the server's reply on a line of
// its own.
std::string FtpFailureText(const FtpFailure& failure);

class FtpConnection
{
public:
  ~FtpConnection();
  FtpConnection(const FtpConnection&) = delete;
  FtpConnection& operator=(const FtpConnection&) = delete;

  const std::string& GetServerName() const { return m_Host; }
  int GetPort() const { return m_Port; }

  // The remote current folder: "/" for the root, else without a trailing
  // slash. At first the folder the server logged the user into.
  const std::string& GetCurrentDirectory() const { return m_CurrentFolder; }
  // Makes folder the current folder once the server has changed into it.
  bool SetCurrentDirectory(const std::string& folder);

  // The absolute form of a remote path, "." and ".." resolved.
  std::string GetFullPath(const std::string& path) const;
  // "ftp://host[:port]/path" of a remote path, with no login in it.
  std::string GetUrl(const std::string& path) const;

  // The entries of a remote folder ("" for the current one), sorted by name,
  // without the folder itself and its parent. Listed with MLSD, or with LIST
  // once the server has refused MLSD as an unknown command.
  bool List(const std::string& folder, std::vector<FtpEntry>& entries);

  bool CreateDirectory(const std::string& path);
  // A folder must be empty: the server refuses otherwise.
  bool RemoveDirectory(const std::string& path);
  bool Remove(const std::string& path);

  // The remote file's last-write time as the server reports it (MDTM), in
  // seconds since 1970 UTC.
  bool GetFileTime(const std::string& path, std::int64_t& seconds);

  // Fetches a remote file in binary mode to localPath, replacing what is
  // there (a link there is replaced, not followed) only once the whole file
  // has arrived; the copy gets the remote last-write time when the server
  // reports one.
  bool GetFile(const std::string& path, const std::string& localPath);

  const FtpFailure& GetLastFailure() const { return m_LastFailure; }

  // Ends the session with the server; every later operation fails.
  void Close();

private:
  friend class FtpSession;
  // The timeouts are the session's (FtpSession::SetTimeouts).
  FtpConnection(long connectSeconds, long replySeconds, std::string host, int port, const std::string& user,
                const std::string& password);
  bool Login();

  struct Request;
  bool Perform(const Request& request);
  std::string CurlUrl(const std::string& fullPath, bool folder) const;
  bool ListWith(const std::string& fullPath, bool mlsd, std::vector<FtpEntry>& entries);
  bool SendCommand(const std::string& command, const std::string& path);
  bool LocalFailure(int error);
  void OnReplyLine(const char* text, size_t size);
  static size_t ReplyLine(char* data, size_t size, size_t count, void* connection);

  CurlHandle m_Curl;
  std::string m_Host;
  int m_Port = 21;
  std::string m_CurrentFolder = "/";
  bool m_ListWithoutMlsd = false;
  FtpFailure m_LastFailure;
  // The server's last complete reply, and whether the next reply line
  // starts a new reply.
  std::string m_LastReply;
  bool m_ReplyEnded = true;
  char m_ErrorText[CURL_ERROR_SIZE] = "";
};

} // namespace ArdentaLib

#pragma once
// The settings that FTP connections are opened with, and their opening.
//
// Logins ask for TLS: when the server offers it, user name, password and
// data travel encrypted, and the server's certificate must be valid for its
// name by the system's certificate authorities (else no login is made); a
// server that offers no TLS gets them in the clear, as FTP has them.

#include "framework/services/ftpconnection.h"

#include <memory>
#include <string>

namespace ArdentaLib
{

class FtpSession
{
public:
  // Seconds to reach a server, and to wait for each of its replies.
  void SetTimeouts(long connectSeconds, long replySeconds);
  long GetConnectTimeout() const { return m_ConnectTimeout; }
  long GetReplyTimeout() const { return m_ReplyTimeout; }

  // Connects to host on port and logs in as user with password; with an
  // empty user or an empty password, anonymously, whatever the other holds.
  // Null, with failure set, when the server cannot be reached or refuses
  // the login.
  std::unique_ptr<FtpConnection> GetFtpConnection(const std::string& host, int port, const std::string& user,
                                                  const std::string& password, FtpFailure& failure) const;

private:
  long m_ConnectTimeout = 30;
  long m_ReplyTimeout = 60;
};

} // namespace ArdentaLib

/*
 * Keeps the two timeouts and hands them to each new connection, which a caller receives only once
 * its login has succeeded.
 */
#include "framework/services/ftpsession.h"

namespace ArdentaLib
{

void FtpSession::SetTimeouts(long connectSeconds, long replySeconds)
{
  m_ConnectTimeout = connectSeconds;
  m_ReplyTimeout = replySeconds;
}

std::unique_ptr<FtpConnection> FtpSession::GetFtpConnection(const std::string& host, int port, const std::string& user,
                                                            const std::string& password, FtpFailure& failure) const
{
  std::unique_ptr<FtpConnection> connection(
    new FtpConnection(m_ConnectTimeout, m_ReplyTimeout, host, port, user, password));
  if (connection->Login())
    return connection;
  // Copied out before the return destroys the connection that holds it.
  failure = connection->GetLastFailure();
  return nullptr;
}

} // namespace ArdentaLib

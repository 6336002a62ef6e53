#pragma once
// ftp:// addresses split into server, port and remote path, and made back
// from them. The remote path is absolute ("/" for the root) and decoded.

#include <string>

namespace ArdentaLib
{

struct FtpUrl
{
  std::string host;
  int port = 21;
  std::string path = "/";
};

enum class FtpUrlParse
{
  Ok,
  NotAUrl, // not of the form service://server[...]
  NotFtp,  // a well-formed address of another service
};

// Splits "ftp://[user[:password]@]host[:port][/path]"; the service name is
// matched without regard to case. User information is passed over (the
// caller gives the login separately); a query or fragment and a ";type="
// suffix end the path; "%xx" escapes are decoded. A path that decodes to a
// NUL, a port out of 1 to 65535 or an empty server make the text NotAUrl.
FtpUrlParse SplitFtpUrl(const std::string& text, FtpUrl& url);

// "ftp://host[:port]/path" (the port only when it is not 21, an IPv6 host in
// brackets), with the characters of the path that SplitFtpUrl would read
// otherwise escaped, so that the address splits back into the same parts.
std::string MakeFtpUrl(const std::string& host, int port, const std::string& path);

} // namespace ArdentaLib

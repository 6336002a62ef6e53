#pragma once
// An sftp or http address split into scheme, host, port and path: the
// hierarchical part as in RFC 2396 and the authority as in RFC 3986, in a
// reduced form (no user information, query or fragment of their own).
// Scheme names are matched with their case ("HTTP:" is not http).
//
// Every parse starts from a fresh object: a failed parse leaves scheme none,
// empty host and path and port 0, and nothing of an earlier address stays.

#include <string>

class GvUrl
{
public:
  enum EScheme : int
  {
    eSchemeNone = 0,
    eSchemeSftp = 1,
    eSchemeHttp = 2,
  };

  GvUrl() = default;
  // Parses address; an address that does not parse leaves the scheme none.
  explicit GvUrl(const std::string& address) { Parse(address); }

  bool ParseUrl(const std::string& address) { return Parse(address); }

  EScheme GetScheme() const { return m_Scheme; }
  const std::string& GetHost() const { return m_Host; }
  // The port the address names; 0 when it names none.
  int GetPort() const { return m_Port; }
  // From the first '/' after the authority to the end, that slash included.
  const std::string& GetPath() const { return m_Path; }
  // Composing the address back is not offered: always "".
  std::string GetFullUrl() const { return std::string(); }

  // 22 for sftp, 80 for http, else 0.
  static int GetStandardPort(EScheme scheme);
  // Every blank becomes "%20"; nothing else changes.
  static std::string UrlEncode(std::string text);

protected:
  bool Parse(const std::string& address);
  bool ParseRFC2396HierPart(const std::string& part);
  bool ParseHttpHierPart(const std::string& part) { return ParseRFC2396HierPart(part); }
  bool ParseSftpHierPart(const std::string& part) { return ParseRFC2396HierPart(part); }
  bool ParseRfc3986Authority(const std::string& authority);

private:
  EScheme m_Scheme = eSchemeNone;
  std::string m_Host;
  int m_Port = 0;
  std::string m_Path;
};

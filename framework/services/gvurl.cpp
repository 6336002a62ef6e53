#include "framework/services/gvurl.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int GvUrl::GetStandardPort(EScheme scheme)
{
  switch (scheme)
  {
  case eSchemeSftp:
    return 22;
  case eSchemeHttp:
    return 80;
  default:
    return 0;
  }
}

std::string GvUrl::UrlEncode(std::string text)
{
  std::string encoded;
  for (const char c : text)
  {
    if (c == ' ')
      encoded += "%20";
    else
      encoded += c;
  }
  return encoded;
}

bool GvUrl::Parse(const std::string& address)
{
  *this = GvUrl();
  const size_t colon = address.find(':');
  const std::string scheme = colon == std::string::npos ? std::string() : address.substr(0, colon + 1);
  const std::string rest = colon == std::string::npos ? address : address.substr(colon + 1);
  bool parsed = false;
  EScheme kind = eSchemeNone;
  if (scheme == "sftp:")
  {
    parsed = ParseSftpHierPart(rest);
    kind = eSchemeSftp;
  }
  else if (scheme == "http:")
  {
    parsed = ParseHttpHierPart(rest);
    kind = eSchemeHttp;
  }
  if (!parsed)
  {
    *this = GvUrl();
    return false;
  }
  // Set last, so a scheme other than none means that the whole address parsed.
  m_Scheme = kind;
  return true;
}

bool GvUrl::ParseRFC2396HierPart(const std::string& part)
{
  if (part.compare(0, 2, "//") != 0)
    return false;
  const std::string text = part.substr(2);
  const size_t slash = text.find('/');
  if (slash == std::string::npos)
    return ParseRfc3986Authority(text);
  if (!ParseRfc3986Authority(text.substr(0, slash)))
    return false;
  m_Path = text.substr(slash);
  return true;
}

bool GvUrl::ParseRfc3986Authority(const std::string& authority)
{
  const size_t colon = authority.find(':');
  if (colon == std::string::npos)
  {
    m_Host = authority;
    return true;
  }
  // The whole text after the colon must be one decimal int.
  const std::string port = authority.substr(colon + 1);
  const char first = port.empty() ? '\0' : port[0];
  // strtol would skip leading blanks and read an empty text as 0, so "host: 80" and "host:" are
  // turned away here.
  if (!((first >= '0' && first <= '9') || first == '+' || first == '-'))
    return false;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(port.c_str(), &end, 10);
  // *end catches text after the digits, as in "80x"; the int limits matter where long is wider
  // than int.
  if (*end || errno == ERANGE || value < INT_MIN || value > INT_MAX)
    return false;
  m_Port = static_cast<int>(value);
  m_Host = authority.substr(0, colon);
  return true;
}

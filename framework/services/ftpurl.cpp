/*
 * Splits an address into server, port and decoded path, and builds an address from those parts.
 * Splitting cuts the raw text at its delimiters first and decodes only the path that remains, so
 * an escaped delimiter counts as part of a name. Building escapes those same delimiters, which
 * lets the result split back into what went in.
 */
#include "framework/services/ftpurl.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace ArdentaLib
{

namespace
{
int HexValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Decodes "%xx"; a '%' without two hex digits stays as it is. False when the
// text decodes to a NUL.
bool Decode(const std::string& text, std::string& decoded)
{
  // The output is cleared first, so text and decoded must be different strings.
  decoded.clear();
  for (size_t i = 0; i < text.size(); ++i)
  {
    // Both digits must lie inside the text: "%41" gives 4 * 16 + 1 = 65, 'A', while a trailing
    // "%4" is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0)
    {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    }
    else
      decoded += text[i];
  }
  return decoded.find('\0') == std::string::npos;
}

bool IsSchemeCharacter(char c, bool first)
{
  const unsigned char u = static_cast<unsigned char>(c);
  return std::isalpha(u) || (!first && (std::isdigit(u) || c == '+' || c == '-' || c == '.'));
}

bool IsFtp(const std::string& scheme)
{
  return scheme.size() == 3 && std::tolower(static_cast<unsigned char>(scheme[0])) == 'f' &&
         std::tolower(static_cast<unsigned char>(scheme[1])) == 't' &&
         std::tolower(static_cast<unsigned char>(scheme[2])) == 'p';
}

// Server and port of "host[:port]" or "[v6]:port".
bool SplitHostAndPort(const std::string& authority, FtpUrl& url)
{
  std::string portText;
  if (!authority.empty() && authority[0] == '[')
  {
    const size_t close = authority.find(']');
    if (close == std::string::npos)
      return false;
    // For "[::1]:2121" the bracket closes at index 4, so the host is the 3 characters from index 1
    // and the port text starts at index 6.
    url.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size())
    {
      if (authority[close + 1] != ':')
        return false;
      portText = authority.substr(close + 2);
    }
  }
  else
  {
    const size_t colon = authority.find(':');
    url.host = authority.substr(0, colon);
    if (colon != std::string::npos)
      portText = authority.substr(colon + 1);
  }
  if (url.host.empty())
    return false;
  // With no port, or nothing after the colon, url.port keeps the value it came with, 21 for a
  // fresh FtpUrl.
  if (portText.empty())
    return true;
  int port = 0;
  const auto result = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // The end pointer must reach the end of the text, so "21x" is refused although its digits parse.
  if (result.ec != std::errc() || result.ptr != portText.data() + portText.size() || port < 1 || port > 65535)
    return false;
  url.port = port;
  return true;
}
} // namespace

FtpUrlParse SplitFtpUrl(const std::string& text, FtpUrl& url)
{
  const size_t separator = text.find("://");
  if (separator == std::string::npos || separator == 0)
    return FtpUrlParse::NotAUrl;
  const std::string scheme = text.substr(0, separator);
  for (size_t i = 0; i < scheme.size(); ++i)
    if (!IsSchemeCharacter(scheme[i], i == 0))
      return FtpUrlParse::NotAUrl;

  const size_t authorityStart = separator + 3;
  const size_t pathStart = std::min(text.find_first_of("/?#", authorityStart), text.size());
  std::string authority = text.substr(authorityStart, pathStart - authorityStart);
  // The last '@' ends the user information, so a password may itself hold an '@'.
  const size_t at = authority.rfind('@');
  if (at != std::string::npos)
    authority.erase(0, at + 1);
  FtpUrl parsed;
  if (!SplitHostAndPort(authority, parsed))
    return FtpUrlParse::NotAUrl;
  // Tested only after the server part, so a malformed address of another service is NotAUrl rather
  // than NotFtp.
  if (!IsFtp(scheme))
    return FtpUrlParse::NotFtp;

  std::string path = text.substr(pathStart, std::min(text.find_first_of("?#", pathStart), text.size()) - pathStart);
  // Cut before decoding: a name holding "%3Btype=" is kept whole.
  const size_t type = path.find(";type=");
  if (type != std::string::npos)
    path.resize(type);
  if (!Decode(path, parsed.path))
    return FtpUrlParse::NotAUrl;
  if (parsed.path.empty() || parsed.path[0] != '/')
    parsed.path.insert(0, 1, '/');
  // Assigned only here, so the caller's url is unchanged on every failure.
  url = parsed;
  return FtpUrlParse::Ok;
}

std::string MakeFtpUrl(const std::string& host, int port, const std::string& path)
{
  std::string url = "ftp://";
  url += host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (port != 21)
    url += ":" + std::to_string(port);
  if (path.empty() || path[0] != '/')
    url += '/';
  static const char kHex[] = "0123456789ABCDEF";
  for (const char c : path)
  {
    const unsigned char u = static_cast<unsigned char>(c);
    // The control test comes first because strchr would also find a NUL, at the list's terminator.
    // A '#' (0x23) becomes "%23"; bytes from 0x80 up pass unchanged.
    if (u < 0x20 || u == 0x7F || std::strchr(" \"#%;<>?[\\]^`{|}", c))
    {
      url += '%';
      url += kHex[u >> 4];
      url += kHex[u & 0xF];
    }
    else
      url += c;
  }
  return url;
}

} // namespace ArdentaLib

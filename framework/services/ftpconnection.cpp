/*
 * Runs an FTP session over one reused libcurl handle. Each remote operation fills a Request, which
 * Perform turns into options on that handle and runs; the caller then reads its result from the
 * handle or from the sink it named. While a request runs, the reply callback gathers the server's
 * answers, so that a failure can carry the server's own words. Login has to come first, because it
 * sets the folder that relative paths are joined to. Local file errors take a separate way into
 * the same failure record, as errno codes.
 */
#include "framework/services/ftpconnection.h"

#include "framework/base/systemerror.h"
#include "framework/services/ftpurl.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ArdentaLib
{

// One operation for Perform. The pointers are borrowed and must stay valid until Perform returns.
struct FtpConnection::Request
{
  std::string url;
  // A listing command sent in place of LIST.
  const char* command = nullptr;
  // Commands sent after the login, before changing to the URL's folder.
  std::vector<std::string> quote;
  // Log in, send the quoted commands and change folder, but transfer no data.
  bool noBody = false;
  bool fileTime = false;
  // Where the transferred bytes go; nowhere when both are null.
  std::string* text = nullptr;
  FILE* file = nullptr;
};

namespace
{
// A libcurl write callback: a result other than size * count makes libcurl end the transfer with a
// write error.
size_t AppendToString(char* data, size_t size, size_t count, void* text)
{
  static_cast<std::string*>(text)->append(data, size * count);
  return size * count;
}

// fwrite counts whole items, hence the multiplication back to bytes. A short write, as on a full
// disk, gives a smaller number and so fails the transfer.
size_t WriteToFile(char* data, size_t size, size_t count, void* file)
{
  return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

// Without a callback of its own libcurl would write to stdout. This one also ignores the write
// target an earlier request left on the handle, which may no longer exist.
size_t Discard(char*, size_t size, size_t count, void*)
{
  return size * count;
}

// An IPv6 address needs brackets so that its colons are not read as the start of the port: "::1"
// becomes "[::1]".
std::string HostInUrl(const std::string& host)
{
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// A remote path must not carry a line end or a NUL into an FTP command.
bool IsSafeInCommand(const std::string& path)
{
  // The length 3 is needed: without it the string would end at the NUL and the search would miss
  // that character.
  return path.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// The permissions a new file gets from the process's file-creation mask.
mode_t NewFileMode()
{
  // umask can only be read by setting it, so the old mask is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a mask of 022 this gives 0644.
  return 0666 & ~mask;
}
} // namespace

std::string FtpFailureText(const FtpFailure& failure)
{
  std::string text;
  // A set errno code decides alone; the libcurl code is 0 in that case and would read as success.
  if (failure.systemError != 0)
  {
    FormatSystemError(text, failure.systemError);
    return text;
  }
  text = curl_easy_strerror(static_cast<CURLcode>(failure.code));
  if (!failure.serverResponse.empty())
    text += "\n" + failure.serverResponse;
  return text;
}

FtpConnection::FtpConnection(long connectSeconds, long replySeconds, std::string host, int port,
                             const std::string& user, const std::string& password)
    : m_Curl(curl_easy_init()),
      m_Host(std::move(host)),
      m_Port(port)
{
  // Without a handle the object still exists; Perform then reports the failure.
  CURL* curl = m_Curl.get();
  if (!curl)
    return;
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  // TLS when the server offers it, with its certificate checked.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Without a user or password libcurl logs in anonymously.
  if (!user.empty() && !password.empty())
  {
    // libcurl copies both strings, so the caller's need not outlive the constructor.
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
  }
  // Timeouts must not rely on signals, which would affect the whole process and its other threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectSeconds);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, replySeconds);
  // A data transfer that stalls ends as a reply that does not come would.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, replySeconds);
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &FtpConnection::ReplyLine);
  // The handle keeps this address and that of m_ErrorText, so the object must stay where it is in
  // memory.
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_ErrorText);
}

FtpConnection::~FtpConnection() = default;

// The URL names no folder, so the session stays where the server put the user, and libcurl
// remembers that path. A missing or relative answer falls back to "/"; GetFullPath drops a
// trailing slash.
bool FtpConnection::Login()
{
  Request request;
  request.url = "ftp://" + HostInUrl(m_Host) + ":" + std::to_string(m_Port) + "/";
  request.noBody = true;
  if (!Perform(request))
    return false;
  const char* entryPath = nullptr;
  curl_easy_getinfo(m_Curl.get(), CURLINFO_FTP_ENTRY_PATH, &entryPath);
  m_CurrentFolder = GetFullPath(entryPath && entryPath[0] == '/' ? entryPath : "/");
  return true;
}

void FtpConnection::Close()
{
  m_Curl.reset();
}

// Passes libcurl's C callback on to the object given as CURLOPT_HEADERDATA, and reports all bytes
// as taken so that the transfer goes on.
size_t FtpConnection::ReplyLine(char* data, size_t size, size_t count, void* connection)
{
  static_cast<FtpConnection*>(connection)->OnReplyLine(data, size * count);
  return size * count;
}

// Builds m_LastReply line by line. For "230-Welcome" and then "230 Done" the first line leaves the
// reply open and the second ends it, giving both lines joined by a line end. Lines without a
// three-digit code are dropped, even inside a longer reply.
void FtpConnection::OnReplyLine(const char* text, size_t size)
{
  std::string line(text, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.pop_back();
  // libcurl also hands over header lines of its own making
  // ("Last-Modified: ..."): a server reply line starts with its code.
  if (line.size() < 3 || !std::all_of(line.begin(), line.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }))
    return;
  // The finished reply is cleared only when the next one begins, so it can still be read after the
  // transfer.
  if (m_ReplyEnded)
    m_LastReply.clear();
  else
    m_LastReply += '\n';
  m_LastReply += line;
  m_ReplyEnded = line.size() == 3 || line[3] == ' ';
}

// Sets every option that depends on the request on each call, because the handle keeps its options
// and would otherwise carry them into the next operation. Keeping the handle is also what lets
// libcurl reuse the open control connection.
bool FtpConnection::Perform(const Request& request)
{
  CURL* curl = m_Curl.get();
  if (!curl)
  {
    m_LastFailure = FtpFailure{CURLE_FAILED_INIT, "Not connected", 0};
    return false;
  }
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // Null takes back an earlier MLSD, so that libcurl sends its usual command again.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.command);
  curl_slist* quote = nullptr;
  for (const std::string& command : request.quote)
    quote = curl_slist_append(quote, command.c_str());
  curl_easy_setopt(curl, CURLOPT_QUOTE, quote);
  curl_easy_setopt(curl, CURLOPT_NOBODY, request.noBody ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_FILETIME, request.fileTime ? 1L : 0L);
  if (request.text)
  {
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, request.text);
  }
  else if (request.file)
  {
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, request.file);
  }
  else
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  // Texts of the previous operation must not turn up in this one's failure.
  m_ErrorText[0] = '\0';
  m_LastReply.clear();
  m_ReplyEnded = true;
  const CURLcode code = curl_easy_perform(curl);
  // The handle only points to the list, so it has to let go of it before the list is freed.
  curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
  curl_slist_free_all(quote);
  if (code == CURLE_OK)
    return true;
  m_LastFailure = FtpFailure{code, m_LastReply.empty() ? std::string(m_ErrorText) : m_LastReply, 0};
  return false;
}

// Answers false so that callers can return it directly.
bool FtpConnection::LocalFailure(int error)
{
  m_LastFailure = FtpFailure{0, std::string(), error};
  return false;
}

// Joins a relative path to the current folder, then rebuilds it part by part: with "/pub" current,
// "../a//b/." becomes "/a/b". ".." at the root stays at the root, and an empty path gives the
// current folder.
std::string FtpConnection::GetFullPath(const std::string& path) const
{
  const std::string joined = !path.empty() && path[0] == '/' ? path : m_CurrentFolder + "/" + path;
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= joined.size())
  {
    const size_t end = std::min(joined.find('/', at), joined.size());
    const std::string part = joined.substr(at, end - at);
    if (part == "..")
    {
      if (!parts.empty())
        parts.pop_back();
    }
    else if (!part.empty() && part != ".")
      parts.push_back(part);
    at = end + 1;
  }
  std::string full;
  for (const std::string& part : parts)
    full += "/" + part;
  return full.empty() ? "/" : full;
}

std::string FtpConnection::GetUrl(const std::string& path) const
{
  return MakeFtpUrl(m_Host, m_Port, GetFullPath(path));
}

// Expects a path from GetFullPath. "/pub/a b" ends as "/%2Fpub/a%20b"; with folder true a slash
// follows, which makes libcurl change into the last part instead of fetching it as a file.
std::string FtpConnection::CurlUrl(const std::string& fullPath, bool folder) const
{
  // "%2F" starts the path at the server's root rather than at the folder the
  // user was logged into.
  std::string url = "ftp://" + HostInUrl(m_Host) + ":" + std::to_string(m_Port) + "/%2F";
  size_t at = 1;
  while (at < fullPath.size())
  {
    const size_t end = std::min(fullPath.find('/', at), fullPath.size());
    // Parts are escaped one at a time so that the slashes between them stay separators.
    // GetFullPath leaves no empty part, which matters because a length of 0 would make libcurl
    // measure the rest of the string itself.
    char* escaped = curl_easy_escape(m_Curl.get(), fullPath.c_str() + at, static_cast<int>(end - at));
    if (escaped)
    {
      url += escaped;
      curl_free(escaped);
    }
    if (end < fullPath.size())
      url += '/';
    at = end + 1;
  }
  if (folder)
    url += '/';
  return url;
}

// The current folder changes only after success, so a refusal leaves relative paths meaning what
// they did.
bool FtpConnection::SetCurrentDirectory(const std::string& folder)
{
  const std::string full = GetFullPath(folder);
  Request request;
  request.url = CurlUrl(full, true);
  request.noBody = true;
  if (!Perform(request))
    return false;
  m_CurrentFolder = full;
  return true;
}

bool FtpConnection::ListWith(const std::string& fullPath, bool mlsd, std::vector<FtpEntry>& entries)
{
  std::string text;
  Request request;
  request.url = CurlUrl(fullPath, true);
  request.command = mlsd ? "MLSD" : nullptr;
  request.text = &text;
  if (!Perform(request))
    return false;
  // The current time lets the parser find the year of LIST dates that show only a time of day.
  entries = ParseFtpListing(text, mlsd, static_cast<std::int64_t>(std::time(nullptr)));
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [](const FtpEntry& entry) { return entry.name == "." || entry.name == ".."; }),
                entries.end());
  std::sort(entries.begin(), entries.end(), [](const FtpEntry& a, const FtpEntry& b) { return a.name < b.name; });
  return true;
}

// Tries MLSD first. Only a reply of 500 or 502 leads to LIST, and the choice then holds for this
// object's later listings; another failure, such as 550, is returned as it is.
bool FtpConnection::List(const std::string& folder, std::vector<FtpEntry>& entries)
{
  const std::string full = GetFullPath(folder);
  if (!m_ListWithoutMlsd)
  {
    if (ListWith(full, true, entries))
      return true;
    long reply = 0;
    if (m_Curl)
      curl_easy_getinfo(m_Curl.get(), CURLINFO_RESPONSE_CODE, &reply);
    // 500 and 502: the server does not know the command.
    if (reply != 500 && reply != 502)
      return false;
    m_ListWithoutMlsd = true;
  }
  return ListWith(full, false, entries);
}

// Sends the command as a quoted one, for example "MKD /pub/new". The path goes out unescaped,
// hence the check, and absolute, so the server's current folder does not matter.
bool FtpConnection::SendCommand(const std::string& command, const std::string& path)
{
  const std::string full = GetFullPath(path);
  if (!IsSafeInCommand(full))
  {
    m_LastFailure = FtpFailure{CURLE_BAD_FUNCTION_ARGUMENT, "Not a valid remote name", 0};
    return false;
  }
  Request request;
  request.url = CurlUrl("/", true);
  request.quote.push_back(command + " " + full);
  request.noBody = true;
  return Perform(request);
}

bool FtpConnection::CreateDirectory(const std::string& path)
{
  return SendCommand("MKD", path);
}

bool FtpConnection::RemoveDirectory(const std::string& path)
{
  return SendCommand("RMD", path);
}

bool FtpConnection::Remove(const std::string& path)
{
  return SendCommand("DELE", path);
}

bool FtpConnection::GetFileTime(const std::string& path, std::int64_t& seconds)
{
  Request request;
  request.url = CurlUrl(GetFullPath(path), false);
  request.noBody = true;
  request.fileTime = true;
  if (!Perform(request))
    return false;
  // Stays -1 when the server gave no time; seconds is then left unchanged.
  curl_off_t time = -1;
  curl_easy_getinfo(m_Curl.get(), CURLINFO_FILETIME_T, &time);
  if (time < 0)
  {
    m_LastFailure = FtpFailure{CURLE_FTP_COULDNT_RETR_FILE, "The server tells no time for " + path, 0};
    return false;
  }
  seconds = static_cast<std::int64_t>(time);
  return true;
}

bool FtpConnection::GetFile(const std::string& path, const std::string& localPath)
{
  // Written into the target's folder under a name of its own, then moved
  // over the target: a failed transfer leaves the target as it was, and a
  // link of that name is replaced rather than written through.
  const size_t slash = localPath.rfind('/');
  // The same folder keeps the later rename within one file system. "dir/a.txt" gives
  // "dir/.partXXXXXX", whose X's mkstemp overwrites in place.
  std::string partial = (slash == std::string::npos ? std::string(".") : localPath.substr(0, slash)) + "/.partXXXXXX";
  const int descriptor = ::mkstemp(&partial[0]);
  if (descriptor < 0)
    return LocalFailure(errno);
  FILE* out = ::fdopen(descriptor, "wb");
  if (!out)
  {
    // close and unlink may change errno, so it is saved first.
    const int error = errno;
    ::close(descriptor);
    ::unlink(partial.c_str());
    return LocalFailure(error);
  }
  Request request;
  request.url = CurlUrl(GetFullPath(path), false);
  request.fileTime = true;
  request.file = out;
  bool ok = Perform(request);
  int error = 0;
  // Buffered bytes must be out before the time is set below, since a later write would change it
  // again.
  if (ok && std::fflush(out) != 0)
    error = errno;
  // mkstemp opens the file to its owner alone, so it gets the usual permissions of a new file
  // here.
  if (ok && !error)
  {
    ::fchmod(descriptor, NewFileMode());
    curl_off_t time = -1;
    curl_easy_getinfo(m_Curl.get(), CURLINFO_FILETIME_T, &time);
    if (time >= 0)
    {
      const timespec times[2] = {{static_cast<time_t>(time), 0}, {static_cast<time_t>(time), 0}};
      ::futimens(descriptor, times);
    }
  }
  // Closes the descriptor too, and may be the first call to report a failed write, so it comes
  // before the rename.
  if (std::fclose(out) != 0 && ok && !error)
    error = errno;
  if (ok && !error && ::rename(partial.c_str(), localPath.c_str()) != 0)
    error = errno;
  if (ok && !error)
    return true;
  ::unlink(partial.c_str());
  // When the transfer itself failed, Perform has already recorded why.
  return ok ? LocalFailure(error) : false;
}

} // namespace ArdentaLib

/*
 * Copies a remote folder tree into a local one, depth first. The entry function resolves the local
 * root once and starts a recursive walk that lists a folder, checks each name and its local
 * target, makes subfolders and fetches files that are missing or out of date. A false result
 * passes up through all levels, so the first failure ends the walk; the levels above add no box of
 * their own. Remote paths are built as absolute ones, so the connection's current folder is only
 * read.
 */
#include "framework/services/ftpdirectorycopy.h"

#include "framework/base/errorreporting.h"
#include "framework/base/paths.h"
#include "framework/base/frameworktexts.h"
#include "framework/base/systemerror.h"
#include "framework/base/waitcursor.h"
#include "framework/services/ftpconnection.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace ArdentaLib
{

namespace
{
constexpr const char* kFtpError = "FTP error";
constexpr const char* kSystemError = "System error";
constexpr unsigned kErrorBox = MB_OK | MB_ICONERROR;
constexpr unsigned kInvalidConnection = 35005;

// A name as the user can read it in a box: control characters as "\xNN".
std::string Printable(const std::string& name)
{
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : name)
  {
    // As a plain char, a byte from 0x80 up could be negative and be taken for a control character.
    const unsigned char u = static_cast<unsigned char>(c);
    // A line end, 0x0A, becomes "\x0A".
    if (u < 0x20 || u == 0x7F)
      text += std::string("\\x") + kHex[u >> 4] + kHex[u & 0xF];
    else
      text += c;
  }
  return text;
}

// Compares whole path elements, not characters: "/a/bc" is not below "/a/b", and neither is "/a/b"
// itself.
bool IsBelow(const std::filesystem::path& root, const std::filesystem::path& path)
{
  const auto mismatch = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return mismatch.first == root.end() && mismatch.second != path.end();
}

// The state shared by all levels of one copy. It holds references to the connection and the
// question, so both must outlive it.
class TreeCopy
{
public:
  TreeCopy(FtpConnection& connection, std::filesystem::path root, const OverwriteQuestion& question)
      : m_Connection(connection),
        m_Root(std::move(root)),
        m_Question(question)
  {
  }

  bool Folder(const std::string& remote, const std::string& local, bool ask);

private:
  bool IsBelowRoot(const std::string& path) const;
  bool UnsafeName(const std::string& name) const;
  bool RemoteTime(const FtpEntry& entry, const std::string& remotePath, std::int64_t& seconds);
  bool FetchFailed(const std::string& operation);

  FtpConnection& m_Connection;
  // Must be canonical, because IsBelowRoot compares it with resolved paths.
  const std::filesystem::path m_Root;
  const OverwriteQuestion& m_Question;
};

// Whether the path lies below the root once every link on the way is
// resolved.
bool TreeCopy::IsBelowRoot(const std::string& path) const
{
  std::error_code error;
  // The target may not exist yet, so only the existing part is resolved. An error counts as not
  // below.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return !error && IsBelow(m_Root, resolved);
}

// Tests nothing itself: it shows the box and answers false for Folder to return.
bool TreeCopy::UnsafeName(const std::string& name) const
{
  ShowMessage("The server names an entry that cannot be copied safely:\n" + Printable(name), kFtpError, kErrorBox);
  return false;
}

// Answers false when no time is known at all. A server that refuses the time request does not fail
// the copy; the listing's time is used instead.
bool TreeCopy::RemoteTime(const FtpEntry& entry, const std::string& remotePath, std::int64_t& seconds)
{
  if (entry.timeExact)
  {
    seconds = entry.modified;
    return true;
  }
  // An "ls -l" time is to the minute at best: the server's own answer is
  // exact when it gives one.
  if (m_Connection.GetFileTime(remotePath, seconds))
    return true;
  seconds = entry.modified;
  return entry.timeKnown;
}

// Reads the connection's last failure, so it must run before another operation replaces it.
bool TreeCopy::FetchFailed(const std::string& operation)
{
  const FtpFailure& failure = m_Connection.GetLastFailure();
  if (failure.systemError != 0)
    DisplaySystemError(failure.systemError, operation, kSystemError, kErrorBox);
  else
    DisplayInternetError(failure.code, operation, kFtpError, kErrorBox, failure.serverResponse);
  return false;
}

// ask is passed by value: after YesToAll the rest of this folder and the subfolders entered from
// it go without questions, but the parent folder keeps its own setting.
bool TreeCopy::Folder(const std::string& remote, const std::string& local, bool ask)
{
  std::vector<FtpEntry> entries;
  bool listed = false;
  {
    // The inner scope ends the wait cursor before a box can appear.
    CWaitCursor wait;
    listed = m_Connection.List(remote, entries);
  }
  if (!listed)
    return FetchFailed("FindFile()");
  for (const FtpEntry& entry : entries)
  {
    if (entry.name == "." || entry.name == "..")
      continue;
    // Has to come before the name becomes part of a local path.
    if (!IsSafePathComponent(entry.name))
      return UnsafeName(entry.name);
    const std::string target = local + "/" + entry.name;
    struct stat status;
    // lstat looks at the link itself; stat would follow it and hide it from the next check.
    const bool exists = ::lstat(target.c_str(), &status) == 0;
    if (exists && S_ISLNK(status.st_mode))
    {
      ShowMessage("A link stands where the copy would write; it is left as it is:\n" + target, kSystemError, kErrorBox);
      return false;
    }
    if (!IsBelowRoot(target))
      return UnsafeName(entry.name);
    // Avoids a double slash at the root: "/" and "a" give "/a", "/pub" and "a" give "/pub/a".
    const std::string remotePath = (remote == "/" ? remote : remote + "/") + entry.name;
    if (entry.isFolder)
    {
      int error = 0;
      // An existing folder is reused; anything else of that name counts as EEXIST.
      if (!exists && ::mkdir(target.c_str(), 0777) != 0)
        error = errno;
      else if (exists && !S_ISDIR(status.st_mode))
        error = EEXIST;
      if (error != 0)
      {
        DisplaySystemError(error, "CreateDirectory()", kSystemError, kErrorBox);
        return false;
      }
      if (!Folder(remotePath, target, ask))
        return false;
      continue;
    }
    if (exists && S_ISDIR(status.st_mode))
      return false;
    if (exists)
    {
      std::int64_t remoteTime = 0;
      // Equal times keep the local file. When the remote time is unknown the file goes on to the
      // question, or is fetched at once if ask is false.
      if (RemoteTime(entry, remotePath, remoteTime) && status.st_mtim.tv_sec >= remoteTime)
        continue;
      if (ask)
      {
        // An empty question counts as No, since calling it would throw.
        const OverwriteAnswer answer = m_Question ? m_Question(entry.name) : OverwriteAnswer::No;
        if (answer == OverwriteAnswer::No)
          continue;
        if (answer == OverwriteAnswer::YesToAll)
          ask = false;
      }
    }
    bool fetched = false;
    {
      CWaitCursor wait;
      // GetFile gives the copy the remote time when it is known, so a second run finds equal times
      // and skips the file.
      fetched = m_Connection.GetFile(remotePath, target);
    }
    if (!fetched)
      return FetchFailed("GetFile()");
  }
  return true;
}
} // namespace

bool CopyFtpDirectory(FtpConnection* connection, const std::string& localFolder, bool ask,
                      const OverwriteQuestion& question)
{
  if (!connection)
  {
    ShowMessage(FrameworkString(kInvalidConnection), ApplicationCaption(), kErrorBox);
    return false;
  }
  std::error_code error;
  // Fails when the folder does not exist, and resolves links in its path so that later checks
  // compare like with like.
  const std::filesystem::path root = std::filesystem::canonical(localFolder, error);
  if (error || !std::filesystem::is_directory(root))
  {
    // canonical accepts a plain file without an error, so ENOTDIR stands in for that case.
    DisplaySystemError(error ? error.value() : ENOTDIR, "SetCurrentDirectory()", kSystemError, kErrorBox);
    return false;
  }
  TreeCopy copy(*connection, root, question);
  return copy.Folder(connection->GetCurrentDirectory(), root.string(), ask);
}

} // namespace ArdentaLib

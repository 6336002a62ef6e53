/*
 * Replaces a file by writing a temporary file beside it, syncing that and renaming it over the
 * target, so the old content stays in place until the new one is complete. Write must succeed
 * before Commit. In between, m_Temporary names the file this object owns; another Write, a failed
 * one or the destructor deletes it, and KeepTemporaryFile hands it to the caller. Failures are
 * told through errno, which the cleanup steps therefore preserve.
 */
#include "framework/base/filereplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ArdentaLib
{
namespace
{

bool WriteAll(int fd, const std::string& content)
{
  std::size_t done = 0;
  // write may take only part of the data, so the loop goes on from what is done. An interrupted
  // call is repeated, and a result of 0 counts as a full disk, since repeating it might never end.
  while (done < content.size())
  {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0)
    {
      if (errno == EINTR)
        continue;
      return false;
    }
    if (n == 0)
    {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path)
{
  // "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d".
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a link at path leads to; path itself when it is no link or is
// missing.
std::string ResolvedTarget(const std::string& path)
{
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
    return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved))
    return resolved;
  return path;
}

constexpr char kTemporarySuffix[] = ".tmp-";
constexpr std::size_t kTemporaryLetters = 6; // mkostemp's XXXXXX

void SyncFolderOf(const std::string& path)
{
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0)
  {
    ::fsync(folder);
    ::close(folder);
  }
}

} // namespace

PendingFileReplacement::PendingFileReplacement(const std::string& path) : m_Path(ResolvedTarget(path)) {}

PendingFileReplacement::~PendingFileReplacement()
{
  Discard();
}

void PendingFileReplacement::Discard()
{
  if (!m_Temporary.empty())
  {
    // unlink may change errno, and callers read the reason of an earlier failure after this has
    // run, for instance from the destructor.
    const int error = errno;
    ::unlink(m_Temporary.c_str());
    errno = error;
  }
  m_Temporary.clear();
}

bool PendingFileReplacement::Write(const std::string& content)
{
  return Write([&content](const ContentWriter& write) { return write(content); });
}

bool PendingFileReplacement::Write(const ContentProducer& produce)
{
  Discard();
  // Only a regular file is replaced: renaming over a device or a pipe
  // (/dev/full) would put a plain file in its place.
  struct stat target;
  if (::stat(m_Path.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
  {
    errno = EINVAL;
    return false;
  }
  // mkostemp overwrites the X letters in place, so it needs a writable, null-terminated buffer.
  // "/d/a.txt" becomes "/d/a.txt.tmp-XXXXXX": the same folder, because rename cannot cross file
  // systems.
  std::vector<char> temporary(m_Path.begin(), m_Path.end());
  const std::string suffix = std::string(kTemporarySuffix) + std::string(kTemporaryLetters, 'X');
  temporary.insert(temporary.end(), suffix.begin(), suffix.end());
  temporary.push_back('\0');
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0)
    return false;
  m_Temporary = temporary.data();

  // mkostemp makes the file readable by its owner only.
  mode_t mode;
  if (::stat(m_Path.c_str(), &target) == 0)
    mode = target.st_mode & 07777;
  else
  {
    // The mask can only be read by setting it, hence the pair of calls. A mask of 022 gives a new
    // file 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  // Zeroed so that a producer answering false without a failed system call can be told apart
  // below.
  errno = 0;
  bool ok = produce([fd](const std::string& piece) { return WriteAll(fd, piece); });
  if (!ok && errno == 0)
    errno = ECANCELED; // the producer gave up
  // The content is synced before any rename; otherwise a crash could leave the target's name on
  // incomplete data.
  ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  int error = errno;
  // A close error counts only when all went well before, so the first failure is the one reported.
  if (::close(fd) != 0 && ok)
  {
    ok = false;
    error = errno;
  }
  if (!ok)
  {
    Discard();
    errno = error;
  }
  return ok;
}

std::string PendingFileReplacement::KeepTemporaryFile()
{
  // Emptying the member keeps the destructor from deleting the file the caller now owns.
  return std::exchange(m_Temporary, std::string());
}

bool PendingFileReplacement::Commit()
{
  if (m_Temporary.empty())
  {
    errno = ENOENT;
    return false;
  }
  // After a failed rename the name is kept, so Commit can be tried again and the destructor still
  // cleans up.
  if (!RenameDurably(m_Temporary, m_Path))
    return false;
  m_Temporary.clear();
  return true;
}

bool ReplaceFileContent(const std::string& path, const std::string& content)
{
  PendingFileReplacement replacement(path);
  return replacement.Write(content) && replacement.Commit();
}

bool ReplaceFileContent(const std::string& path, const ContentProducer& produce)
{
  PendingFileReplacement replacement(path);
  return replacement.Write(produce) && replacement.Commit();
}

std::vector<std::string> FindReplacementLeftovers(const std::string& requested)
{
  const std::string path = ResolvedTarget(requested);
  const std::string folder = FolderOf(path);
  const std::string prefix = path.substr(path.find_last_of('/') + 1) + kTemporarySuffix;
  std::vector<std::string> found;
  DIR* listing = ::opendir(folder.c_str());
  if (!listing)
    return found;
  while (const dirent* entry = ::readdir(listing))
  {
    const std::string name = entry->d_name;
    // For "a.txt" the prefix is "a.txt.tmp-", 10 characters, so only names of exactly 16 go on;
    // "a.txt.tmp-old" has 13 and is passed over.
    if (name.size() != prefix.size() + kTemporaryLetters || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    bool letters = true;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
      letters = letters && std::isalnum(static_cast<unsigned char>(name[i])) != 0;
    const std::string leftover = (folder == "/" ? "" : folder) + "/" + name;
    struct stat info;
    if (letters && ::lstat(leftover.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      found.push_back(leftover);
  }
  ::closedir(listing);
  // readdir promises no order, so sorting makes the answer repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

bool RenameDurably(const std::string& from, const std::string& to)
{
  if (::rename(from.c_str(), to.c_str()) != 0)
    return false;
  // The rename itself is made durable by syncing the folder.
  SyncFolderOf(to);
  return true;
}

} // namespace ArdentaLib

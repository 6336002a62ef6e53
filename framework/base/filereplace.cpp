#include "framework/base/filereplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace ArdentaLib
{
namespace
{

bool WriteAll(int fd, const std::string& content)
{
  std::size_t done = 0;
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

} // namespace

bool ReplaceFileContent(const std::string& requested, const std::string& content)
{
  const std::string path = ResolvedTarget(requested);
  // Only a regular file is replaced: renaming over a device or a pipe
  // (/dev/full) would put a plain file in its place.
  struct stat target;
  if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
  {
    errno = EINVAL;
    return false;
  }
  std::vector<char> temporary(path.begin(), path.end());
  const std::string suffix = ".tmp-XXXXXX";
  temporary.insert(temporary.end(), suffix.begin(), suffix.end());
  temporary.push_back('\0');
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0)
    return false;
  const std::string temporaryPath(temporary.data());

  // mkostemp makes the file readable by its owner only.
  struct stat old;
  mode_t mode;
  if (::stat(path.c_str(), &old) == 0)
    mode = old.st_mode & 07777;
  else
  {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  bool ok = WriteAll(fd, content) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok)
  {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporaryPath.c_str(), path.c_str()) != 0)
  {
    ok = false;
    error = errno;
  }
  if (!ok)
  {
    ::unlink(temporaryPath.c_str());
    errno = error;
    return false;
  }
  // The rename itself is made durable by syncing the folder.
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0)
  {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

} // namespace ArdentaLib

/*
 * Opens a path without waiting, checks the open descriptor rather than the path, and only then
 * wraps it in a stdio stream whose reads may wait again.
 */
#include "platform/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ArdentaLib
{

std::FILE* OpenRegularFile(const std::string& path, const char* mode)
{
  // Without O_NONBLOCK the open of a pipe waits for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
  {
    ::close(fd);
    errno = EINVAL;
    return nullptr;
  }
  std::FILE* file = ClearNonBlocking(fd) ? ::fdopen(fd, mode) : nullptr;
  if (!file)
  {
    // close may overwrite errno, so the reason of the failed step is kept across it.
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

bool ClearNonBlocking(int fd)
{
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

} // namespace ArdentaLib

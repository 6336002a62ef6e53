#include "project/projectlock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

QuaskoProjectLock::Result QuaskoProjectLock::Take(const std::string& databasePath)
{
  Release();
  const std::string path = LockFilePath(databasePath);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0)
    return Result::Unavailable;
  // A record lock belongs to the process: another program is refused,
  // while documents of this program (a version switch, the tests) are not.
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(fd, F_SETLK, &whole) != 0)
  {
    const int error = errno;
    ::close(fd);
    return error == EACCES || error == EAGAIN ? Result::HeldElsewhere : Result::Unavailable;
  }
  m_Fd = fd;
  return Result::Taken;
}

void QuaskoProjectLock::Release()
{
  if (m_Fd < 0)
    return;
  ::close(m_Fd); // drops the lock
  m_Fd = -1;
}

#include "framework/services/gvbigfile.h"

#include "platform/regularfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::uint32_t kDefaultSectorSize = 4096;

bool IsPowerOfTwo(std::uint32_t value)
{
  return value != 0 && (value & (value - 1)) == 0;
}

// An aligned buffer of whole sectors, zeroed, freed on every way out.
class SectorBuffer
{
public:
  SectorBuffer(std::size_t alignment, std::size_t size)
  {
    if (::posix_memalign(&m_Data, alignment, size) != 0)
      m_Data = nullptr;
    else
      std::memset(m_Data, 0, size);
  }
  ~SectorBuffer() { std::free(m_Data); }
  SectorBuffer(const SectorBuffer&) = delete;
  SectorBuffer& operator=(const SectorBuffer&) = delete;

  unsigned char* Data() const { return static_cast<unsigned char*>(m_Data); }

private:
  void* m_Data = nullptr;
};

// The whole sectors that cover a range: they start at position and hold
// size bytes; the range starts head bytes into them.
struct SectorSpan
{
  long long position = 0;
  std::size_t head = 0;
  std::size_t size = 0;
};

// False when the range is negative or its end does not fit.
bool SpanOf(long long offset, int length, std::uint32_t sector, SectorSpan& span)
{
  if (offset < 0 || length < 0 || offset > std::numeric_limits<long long>::max() - length - sector)
    return false;
  const long long end = offset + length;
  span.head = static_cast<std::size_t>(offset % sector);
  span.position = offset - static_cast<long long>(span.head);
  const std::size_t tail = static_cast<std::size_t>(end % sector);
  span.size = span.head + static_cast<std::size_t>(length) + (tail > 0 ? sector - tail : 0);
  return true;
}

} // namespace

GvBigFile::~GvBigFile()
{
  Close();
}

bool GvBigFile::Fail(int error) const
{
  m_LastError = static_cast<std::uint32_t>(error);
  return false;
}

bool GvBigFile::GetSectorSize(const std::string& path)
{
  struct statx info = {};
  unsigned mask = STATX_BASIC_STATS;
#ifdef STATX_DIOALIGN
  mask |= STATX_DIOALIGN;
#endif
  if (::statx(AT_FDCWD, path.c_str(), 0, mask, &info) != 0)
    return Fail(errno);
  std::uint32_t sector = 0;
  bool alignmentReported = false;
  std::uint32_t directAlignment = 0;
#ifdef STATX_DIOALIGN
  // A reported alignment of 0 means no direct transfers at all.
  alignmentReported = (info.stx_mask & STATX_DIOALIGN) != 0;
  if (alignmentReported)
    directAlignment = std::max(info.stx_dio_mem_align, info.stx_dio_offset_align);
#endif
  if (IsPowerOfTwo(directAlignment))
    sector = directAlignment;
  else if (IsPowerOfTwo(info.stx_blksize))
    sector = info.stx_blksize;
  else
    sector = kDefaultSectorSize;
  if (IsPowerOfTwo(m_ForcedSectorSize) && m_ForcedSectorSize >= sizeof(void*))
    sector = m_ForcedSectorSize;
  m_SectorSize = sector;
  // Without a reported alignment direct transfers are still tried: a file
  // system that cannot do them with these sectors refuses, and the file
  // falls back.
  if (m_ForceBuffered)
    m_DirectPossible = false;
  else if (alignmentReported)
    m_DirectPossible = directAlignment != 0 && sector % directAlignment == 0;
  else
    m_DirectPossible = true;
  return true;
}

bool GvBigFile::Create(const std::string& path, bool read, bool write, bool temporary)
{
  Close();
  if (!OpenWith(path, O_CREAT | O_EXCL, read, write))
    return false;
  if (temporary)
    m_TemporaryPath = path;
  return true;
}

bool GvBigFile::Open(const std::string& path, bool read, bool write)
{
  Close();
  return OpenWith(path, 0, read, write);
}

bool GvBigFile::OpenWith(const std::string& path, int createFlags, bool read, bool write)
{
  // A write reads the partial sectors at its ends back first, so write
  // access always comes with read access.
  const int access = write ? O_RDWR : O_RDONLY;
  // Without O_NONBLOCK the open of a named pipe would wait for its other end.
  const int handle = ::open(path.c_str(), access | createFlags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (handle < 0)
    return Fail(errno);
  // Only a regular file holds byte ranges: a folder opened for reading
  // would answer every read with a failure.
  struct stat info;
  int error = 0;
  if (::fstat(handle, &info) != 0)
    error = errno;
  else if (!S_ISREG(info.st_mode))
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  else if (!ArdentaLib::ClearNonBlocking(handle))
    error = errno;
  // The sectors are asked of the file itself: a folder does not report the
  // alignment of direct transfers.
  else if (::flock(handle, LOCK_EX | LOCK_NB) != 0)
    error = errno;
  else if (!GetSectorSize(path))
    error = static_cast<int>(m_LastError);
  if (error != 0)
  {
    if (createFlags & O_CREAT)
      ::unlink(path.c_str());
    ::close(handle);
    m_SectorSize = 0;
    return Fail(error);
  }
  // O_DIRECT is switched on after the open: a file system that refuses it
  // at the open may have made the file already, and a second O_EXCL open
  // would then fail.
  bool direct = false;
  if (m_DirectPossible)
  {
    const int flags = ::fcntl(handle, F_GETFL);
    direct = flags >= 0 && ::fcntl(handle, F_SETFL, flags | O_DIRECT) == 0;
  }
  m_Handle = handle;
  m_Direct = direct;
  m_Readable = read;
  m_Writable = write;
  return true;
}

bool GvBigFile::Close()
{
  if (m_Handle < 0)
    return true;
  bool closed = true;
  if (!m_TemporaryPath.empty() && ::unlink(m_TemporaryPath.c_str()) != 0)
    closed = Fail(errno);
  // The lock goes with the descriptor.
  if (::close(m_Handle) != 0)
    closed = Fail(errno);
  m_Handle = -1;
  m_SectorSize = 0;
  m_Direct = false;
  m_Readable = false;
  m_Writable = false;
  m_TemporaryPath.clear();
  return closed;
}

bool GvBigFile::FallBackToBuffered() const
{
  if (!m_Direct)
    return false;
  const int flags = ::fcntl(m_Handle, F_GETFL);
  if (flags < 0 || ::fcntl(m_Handle, F_SETFL, flags & ~O_DIRECT) != 0)
    return false;
  m_Direct = false;
  return true;
}

void GvBigFile::DropCachedRange(long long position, std::size_t size) const
{
  if (!m_Direct)
    ::posix_fadvise(m_Handle, position, static_cast<off_t>(size), POSIX_FADV_DONTNEED);
}

long long GvBigFile::ReadSectors(void* buffer, long long position, std::size_t size) const
{
  unsigned char* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size)
  {
    const ssize_t got = ::pread(m_Handle, bytes + done, size - done, position + static_cast<long long>(done));
    if (got < 0)
    {
      if (errno == EINTR || (errno == EINVAL && FallBackToBuffered()))
        continue;
      Fail(errno);
      return -1;
    }
    if (got == 0)
      break;
    done += static_cast<std::size_t>(got);
  }
  DropCachedRange(position, size);
  return static_cast<long long>(done);
}

bool GvBigFile::WriteSectors(const void* buffer, long long position, std::size_t size)
{
  const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size)
  {
    const ssize_t put = ::pwrite(m_Handle, bytes + done, size - done, position + static_cast<long long>(done));
    if (put < 0)
    {
      if (errno == EINTR || (errno == EINVAL && FallBackToBuffered()))
        continue;
      return Fail(errno);
    }
    if (put == 0)
      return Fail(EIO);
    done += static_cast<std::size_t>(put);
  }
  DropCachedRange(position, size);
  return true;
}

bool GvBigFile::ReadData(void* target, long long offset, int length) const
{
  if (!IsOpen() || !m_Readable)
    return Fail(EBADF);
  SectorSpan span;
  if (!target || !SpanOf(offset, length, m_SectorSize, span))
    return Fail(EINVAL);
  if (length == 0)
    return true;
  SectorBuffer buffer(m_SectorSize, span.size);
  if (!buffer.Data())
    return Fail(ENOMEM);
  const long long got = ReadSectors(buffer.Data(), span.position, span.size);
  if (got < 0)
    return false;
  // A range that runs past the end of the file is not read in part.
  if (static_cast<std::size_t>(got) < span.head + static_cast<std::size_t>(length))
    return Fail(ENODATA);
  std::memcpy(target, buffer.Data() + span.head, static_cast<std::size_t>(length));
  return true;
}

bool GvBigFile::WriteData(const void* source, long long offset, int length)
{
  if (!IsOpen() || !m_Writable)
    return Fail(EBADF);
  SectorSpan span;
  if (!source || !SpanOf(offset, length, m_SectorSize, span))
    return Fail(EINVAL);
  if (length == 0)
    return true;
  // Zeroed, so what lies past the end of the file is written as zeros.
  SectorBuffer buffer(m_SectorSize, span.size);
  if (!buffer.Data())
    return Fail(ENOMEM);
  const std::size_t sector = m_SectorSize;
  const long long end = offset + length;
  const bool partialTail = end % sector != 0;
  if (partialTail)
  {
    const long long lastSector = span.position + static_cast<long long>(span.size - sector);
    if (ReadSectors(buffer.Data() + span.size - sector, lastSector, sector) < 0)
      return false;
  }
  // Within one sector the tail's read brought it in already.
  if (span.head > 0 && !(partialTail && span.size == sector))
  {
    if (ReadSectors(buffer.Data(), span.position, sector) < 0)
      return false;
  }
  std::memcpy(buffer.Data() + span.head, source, static_cast<std::size_t>(length));
  return WriteSectors(buffer.Data(), span.position, span.size);
}

bool GvBigFile::ResizeFile(long long size)
{
  if (!IsOpen() || !m_Writable)
    return Fail(EBADF);
  const long long sector = m_SectorSize;
  if (size < 0 || size > std::numeric_limits<long long>::max() - sector)
    return Fail(EINVAL);
  const long long rounded = (size + sector - 1) / sector * sector;
  if (::ftruncate(m_Handle, rounded) != 0)
    return Fail(errno);
  return true;
}

long long GvBigFile::GetFileSize() const
{
  if (!IsOpen())
    return 0;
  struct stat info;
  if (::fstat(m_Handle, &info) != 0)
  {
    Fail(errno);
    return 0;
  }
  return info.st_size;
}

/*
 * Wraps a C stream so that a file is opened by path and flags, read, written and closed through
 * one object, with line reading built on top one character at a time. Open first closes the
 * earlier stream and stores the new path, so the path can still be reported when the open fails.
 * The calls that read, write or move the position test the same stream pointer and answer zero,
 * false or EOF when it is null.
 */
#include "framework/base/stdiofile.h"

#include "platform/regularfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ArdentaLib
{

CFile::~CFile()
{
  Close();
}

bool CFile::Open(const std::string& path, unsigned flags)
{
  Close();
  m_Path = path;
  // The flag counts only for plain reading: together with a write, read-write or create flag it is
  // passed over and the ordinary open below runs.
  if ((flags & regularOnly) && !(flags & (modeWrite | modeReadWrite | modeCreate)))
  {
    m_Stream = OpenRegularFile(path, "rb");
    if (m_Stream && (flags & osSequentialScan))
      posix_fadvise(fileno(m_Stream), 0, 0, POSIX_FADV_SEQUENTIAL);
    return m_Stream != nullptr;
  }

  int openFlags = O_CLOEXEC;
  const char* mode = "rb";
  // Tested before modeWrite, so read-write wins when both bits are set; modeRead is zero and is
  // simply what remains.
  if (flags & modeReadWrite)
  {
    openFlags |= O_RDWR;
    mode = "r+b";
  }
  else if (flags & modeWrite)
  {
    openFlags |= O_WRONLY;
    mode = "wb"; // fdopen does not truncate; O_TRUNC below does
  }
  else
    openFlags |= O_RDONLY;
  if (flags & modeCreate)
  {
    openFlags |= O_CREAT;
    if (!(flags & modeNoTruncate))
      openFlags |= O_TRUNC;
  }

  const int fd = ::open(path.c_str(), openFlags, 0666);
  if (fd < 0)
    return false;
  // A folder opens for reading here, but no read of it succeeds: refuse it
  // as the open of a file, so that callers report it as a file that does
  // not open.
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
  {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  if (flags & osSequentialScan)
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  m_Stream = ::fdopen(fd, mode);
  if (!m_Stream)
  {
    // close may change errno, so the reason fdopen failed is kept across it for the caller.
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  return true;
}

void CFile::Close()
{
  if (m_Stream)
  {
    std::fclose(m_Stream);
    // A null pointer makes a second Close harmless, such as the destructor's after an explicit
    // one.
    m_Stream = nullptr;
  }
}

std::string CFile::GetFileName() const
{
  // Both separators count: "/data/a.txt" gives "a.txt", and a path ending in a separator gives an
  // empty name.
  const size_t slash = m_Path.find_last_of("/\\");
  return slash == std::string::npos ? m_Path : m_Path.substr(slash + 1);
}

uint64_t CFile::GetPosition() const
{
  if (!m_Stream)
    return 0;
  const off_t position = ftello(m_Stream);
  return position < 0 ? 0 : static_cast<uint64_t>(position);
}

uint64_t CFile::Seek(int64_t offset, SeekPosition from)
{
  if (m_Stream)
    fseeko(m_Stream, static_cast<off_t>(offset), from);
  return GetPosition();
}

uint64_t CFile::GetLength() const
{
  if (!m_Stream)
    return 0;
  // The length is found by moving to the end and back, so the position is the same afterwards.
  const off_t position = ftello(m_Stream);
  fseeko(m_Stream, 0, SEEK_END);
  const off_t length = ftello(m_Stream);
  fseeko(m_Stream, position, SEEK_SET);
  return length < 0 ? 0 : static_cast<uint64_t>(length);
}

size_t CFile::Read(void* buffer, size_t count)
{
  return m_Stream ? std::fread(buffer, 1, count, m_Stream) : 0;
}

bool CFile::Write(const void* buffer, size_t count)
{
  return m_Stream && std::fwrite(buffer, 1, count, m_Stream) == count;
}

bool CFile::Flush()
{
  return m_Stream && std::fflush(m_Stream) == 0;
}

int CStdioFile::GetChar()
{
  return Stream() ? std::getc(Stream()) : EOF;
}

void CStdioFile::UngetChar(int c)
{
  // EOF is ignored, so a caller can hand back whatever GetChar answered.
  if (Stream() && c != EOF)
    std::ungetc(c, Stream());
}

bool CStdioFile::ReadString(std::string& line)
{
  line.clear();
  int c = GetChar();
  // Only EOF as the very first character means no line; an empty line answers true with empty
  // text.
  if (c == EOF)
    return false;
  while (c != EOF && c != '\n' && c != '\r')
  {
    line += static_cast<char>(c);
    c = GetChar();
  }
  if (c == '\r')
  {
    // In "two\r\nthree" the LF is swallowed with the CR; in "three\rfour" the 'f' goes back for
    // the next line.
    const int next = GetChar();
    if (next != '\n')
      UngetChar(next);
  }
  return true;
}

bool CStdioFile::WriteString(const std::string& text)
{
  return Write(text.data(), text.size());
}

} // namespace ArdentaLib

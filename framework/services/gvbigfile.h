#pragma once
// Byte ranges of large files (64-bit offsets) read and written past the
// system's file cache (O_DIRECT).
//
// Direct transfers must start at a multiple of the file system's alignment
// (the "sector size"), cover whole sectors and use a buffer aligned to it;
// this class hides that: a range is moved through an aligned buffer holding
// the whole sectors that cover it, and before a write the partial sectors at
// both ends are read back so the bytes around the range keep their content.
// Bytes past the end of the file read as zeros, so a write past the end
// extends the file to the end of its last sector with zeros.
//
// Where the file system refuses direct transfers (the open or a transfer
// fails with EINVAL), the file is read and written through the cache
// instead, with the same sector logic, and the cached pages of each transfer
// are dropped again (posix_fadvise).
//
// The file is held exclusively (flock) while open: a second open of it
// through this class fails with EWOULDBLOCK.
//
// Failures return false (0 for GetFileSize) and keep errno in GetLastError.
// One object serves one thread at a time.

#include <cstdint>
#include <string>

class GvBigFile
{
public:
  GvBigFile() = default;
  // Closes the file.
  ~GvBigFile();
  GvBigFile(const GvBigFile&) = delete;
  GvBigFile& operator=(const GvBigFile&) = delete;

  // Makes a new file, failing when something exists at path. A temporary
  // file is removed again at Close. Write access also lets the file be read,
  // as a write needs its partial sectors.
  bool Create(const std::string& path, bool read, bool write, bool temporary);
  // Opens an existing regular file: a folder fails with EISDIR, a pipe or
  // device with EINVAL (the open never waits).
  bool Open(const std::string& path, bool read, bool write);
  // Closes an open file (harmless when none is open); false when closing or
  // removing the temporary file failed.
  bool Close();

  // Reads length bytes at offset into target; false, with target unchanged,
  // unless the whole range lies inside the file.
  bool ReadData(void* target, long long offset, int length) const;
  // Writes length bytes of source at offset.
  bool WriteData(const void* source, long long offset, int length);
  // Sets the end of the file at the first sector boundary at or after size.
  bool ResizeFile(long long size);
  // The size in bytes; 0 when closed or when it cannot be read.
  long long GetFileSize() const;

  bool IsOpen() const { return m_Handle >= 0; }
  // The errno of the last failed operation (0 when none failed yet).
  std::uint32_t GetLastError() const { return m_LastError; }
  // The sector size of the open file; 0 when closed.
  std::uint32_t GetSectorSizeOfFile() const { return m_SectorSize; }
  // True while transfers bypass the cache.
  bool IsUnbuffered() const { return m_Direct; }

  // Test hooks for the next Open or Create: a sector size in place of the
  // file system's (0: the file system's), and transfers through the cache
  // even where direct ones would work.
  void ForceSectorSize(std::uint32_t size) { m_ForcedSectorSize = size; }
  void ForceBuffered(bool buffered) { m_ForceBuffered = buffered; }

protected:
  // Sets the sector size for the file at path: the direct-I/O alignment the
  // file system reports for it, else its block size, else 4096. False when
  // the file system cannot be asked. Also sets whether direct transfers are
  // worth trying.
  bool GetSectorSize(const std::string& path);

private:
  bool OpenWith(const std::string& path, int createFlags, bool read, bool write);
  bool Fail(int error) const;
  // Reads up to size bytes at the sector-aligned position; answers the bytes
  // read (short at the end of the file) or -1.
  long long ReadSectors(void* buffer, long long position, std::size_t size) const;
  bool WriteSectors(const void* buffer, long long position, std::size_t size);
  // After a direct transfer failed with EINVAL: turns direct transfers off
  // for this file and answers true when a retry through the cache may work.
  bool FallBackToBuffered() const;
  void DropCachedRange(long long position, std::size_t size) const;

  int m_Handle = -1;
  std::uint32_t m_SectorSize = 0;
  mutable std::uint32_t m_LastError = 0;
  mutable bool m_Direct = false;
  bool m_Readable = false;
  bool m_Writable = false;
  bool m_DirectPossible = false;
  // Removed at Close when the file was made temporary.
  std::string m_TemporaryPath;
  std::uint32_t m_ForcedSectorSize = 0;
  bool m_ForceBuffered = false;
};

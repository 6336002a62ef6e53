#pragma once
// Our own small file classes where the system had MFC's CFile and
// CStdioFile: a file opened by path with open flags, its position, and (in
// CStdioFile) reading and writing text lines. Lines end at LF, CR LF or a
// lone CR; lines are written with LF. There is no text-mode translation.
//
// Failures do not throw: Open answers false and leaves errno set, so the
// caller can report the system's text (see errorreporting.h).

#include <cstdint>
#include <cstdio>
#include <string>

namespace ArdentaLib
{

class CFile
{
public:
  // Open flags in the MFC manner, combined with '|'.
  enum OpenFlags : unsigned
  {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareDenyNone = 0x0040, // accepted and ignored: no share modes here
    modeCreate = 0x1000,    // create, or truncate unless modeNoTruncate
    modeNoTruncate = 0x2000,
    typeText = 0x4000, // accepted: text and binary read alike here
    typeBinary = 0x8000,
    osSequentialScan = 0x10000, // a hint, passed to the kernel
    // Reading only: what is not a regular file is refused (errno EINVAL)
    // without waiting, as a file from outside may be a named pipe that
    // blocks the open or a device that never ends.
    regularOnly = 0x20000,
  };

  enum SeekPosition
  {
    begin = SEEK_SET,
    current = SEEK_CUR,
    end = SEEK_END
  };

  CFile() = default;
  CFile(const std::string& path, unsigned flags) { Open(path, flags); }
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens path; a file already open is closed first. False (errno set) when
  // the file cannot be opened.
  bool Open(const std::string& path, unsigned flags);
  void Close();
  bool IsOpen() const { return m_Stream != nullptr; }

  // The path given to Open (kept after Close).
  const std::string& GetFilePath() const { return m_Path; }
  // The name and extension of that path.
  std::string GetFileName() const;

  uint64_t GetPosition() const;
  // Moves the position; answers the new position from the start.
  uint64_t Seek(int64_t offset, SeekPosition from);
  void SeekToBegin() { Seek(0, begin); }
  uint64_t SeekToEnd() { return Seek(0, end); }
  uint64_t GetLength() const;

  // Reads up to count bytes; answers how many were read (0 at the end).
  size_t Read(void* buffer, size_t count);
  // Writes count bytes; false when not all were written.
  bool Write(const void* buffer, size_t count);
  bool Flush();

  // The C stream under the file (null when closed), for the readers that
  // work on C streams.
  FILE* Stream() const { return m_Stream; }

private:
  FILE* m_Stream = nullptr;
  std::string m_Path;
};

class CStdioFile : public CFile
{
public:
  using CFile::CFile;

  // Reads one line without its line end into line. False at the end of the
  // file when nothing was read; an unterminated last line answers true.
  bool ReadString(std::string& line);
  // Writes the text as it is (no line end added).
  bool WriteString(const std::string& text);

  // One character, or EOF.
  int GetChar();
  // Puts back the character just read (the position moves back by one).
  void UngetChar(int c);
};

} // namespace ArdentaLib

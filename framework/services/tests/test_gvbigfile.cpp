#include "framework/services/gvbigfile.h"
#include "platform/regularfile.h"
#include "testsupport/filecontent.h"
#include "testsupport/tempfolder.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <gtest/gtest.h>

namespace
{

// The file whose descriptors' flags cannot be read (by its inode), as if
// the descriptor were closed under its reader; 0 for none.
std::atomic<ino_t> g_FlagsUnreadable{0};

} // namespace

// Stands in for the C library's fcntl in this program and in the libraries
// it loads, so that reading the flags of one file can be made to fail.
extern "C" int fcntl(int fd, int command, ...)
{
  std::va_list arguments;
  va_start(arguments, command);
  void* const argument = va_arg(arguments, void*);
  va_end(arguments);
  struct stat info;
  const ino_t unreadable = g_FlagsUnreadable;
  if (command == F_GETFL && unreadable != 0 && ::fstat(fd, &info) == 0 && info.st_ino == unreadable)
  {
    errno = EBADF;
    return -1;
  }
  using Fcntl = int (*)(int, int, ...);
  static const Fcntl real = reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, "fcntl"));
  return real(fd, command, argument);
}

namespace
{

constexpr long TmpfsMagic = 0x01021994;

// A folder on a disk file system or on tmpfs (where direct transfers are
// refused or their alignment is not reported), removed at the end.
class FileSystemFolder
{
public:
  explicit FileSystemFolder(bool tmpfs)
  {
    if (!tmpfs)
    {
      m_Disk = std::make_unique<TempFolder>();
      m_Path = m_Disk->Path().string();
      return;
    }
    struct statfs info;
    if (::statfs("/dev/shm", &info) != 0 || info.f_type != TmpfsMagic)
      return;
    std::string pattern = "/dev/shm/tulmor-test-XXXXXX";
    if (::mkdtemp(pattern.data()))
      m_Path = pattern;
  }
  ~FileSystemFolder()
  {
    std::error_code ignored;
    if (!m_Disk && !m_Path.empty())
      std::filesystem::remove_all(m_Path, ignored);
  }
  bool Exists() const { return !m_Path.empty(); }
  std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
  std::unique_ptr<TempFolder> m_Disk;
  std::string m_Path;
};

struct Setting
{
  bool tmpfs;
  bool buffered;
};

// Every case runs on disk and on tmpfs, direct where the file system allows
// it and through the cache.
class BigFile : public ::testing::TestWithParam<Setting>
{
protected:
  void SetUp() override
  {
    if (!m_Folder.Exists())
      GTEST_SKIP() << "no tmpfs at /dev/shm";
  }

  // A file object with 512-byte sectors as the cases assume.
  std::unique_ptr<GvBigFile> NewFile() const
  {
    auto file = std::make_unique<GvBigFile>();
    file->ForceSectorSize(512);
    file->ForceBuffered(GetParam().buffered);
    return file;
  }

  std::string Pattern(std::size_t size) const
  {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
  }

  std::string WriteFile(const std::string& name, const std::string& content) const
  {
    const std::string path = m_Folder / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  FileSystemFolder m_Folder{GetParam().tmpfs};
};

TEST_P(BigFile, AWriteTransfersTheSectorsAroundItsRangeAndKeepsTheirOtherBytes)
{
  struct Case
  {
    long long offset;
    long long sizeOfEmptyFile; // the end of the last sector written
  };
  const Case cases[] = {{1020, 1536}, {1000, 1024}, {1024, 1536}, {0, 512}};
  const std::string data = "0123456789";
  const std::string pattern = Pattern(2048);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.offset);
    // Into an empty file: only the covering sectors come to exist, zeros
    // around the data.
    const std::string emptyPath = m_Folder / ("empty" + std::to_string(c.offset));
    auto file = NewFile();
    ASSERT_TRUE(file->Create(emptyPath, true, true, false)) << file->GetLastError();
    EXPECT_EQ(file->GetSectorSizeOfFile(), 512u);
    if (GetParam().buffered)
    {
      EXPECT_FALSE(file->IsUnbuffered());
    }
    ASSERT_TRUE(file->WriteData(data.data(), c.offset, static_cast<int>(data.size()))) << file->GetLastError();
    EXPECT_EQ(file->GetFileSize(), c.sizeOfEmptyFile);
    std::string back(data.size(), '?');
    EXPECT_TRUE(file->ReadData(back.data(), c.offset, static_cast<int>(back.size())));
    EXPECT_EQ(back, data);
    ASSERT_TRUE(file->Close());
    std::string expected(static_cast<std::size_t>(c.sizeOfEmptyFile), '\0');
    expected.replace(static_cast<std::size_t>(c.offset), data.size(), data);
    EXPECT_EQ(ReadFileContent(emptyPath), expected) << "no stale memory past the end";

    // Into a full file: every byte outside the range keeps its content.
    const std::string fullPath = WriteFile("full" + std::to_string(c.offset), pattern);
    file = NewFile();
    ASSERT_TRUE(file->Open(fullPath, true, true)) << file->GetLastError();
    ASSERT_TRUE(file->WriteData(data.data(), c.offset, static_cast<int>(data.size())));
    file->Close();
    expected = pattern;
    expected.replace(static_cast<std::size_t>(c.offset), data.size(), data);
    EXPECT_EQ(ReadFileContent(fullPath), expected);
  }
}

TEST_P(BigFile, AReadGivesItsRangeOnlyWhenTheWholeRangeIsInTheFile)
{
  const std::string pattern = Pattern(2000);
  const std::string path = WriteFile("read", pattern);
  auto file = NewFile();
  ASSERT_TRUE(file->Open(path, true, false));
  std::string sector(512, '?');
  EXPECT_TRUE(file->ReadData(sector.data(), 1024, 512));
  EXPECT_EQ(sector, pattern.substr(1024, 512));
  std::string last(5, '?');
  EXPECT_TRUE(file->ReadData(last.data(), 1995, 5));
  EXPECT_EQ(last, pattern.substr(1995));

  std::string beyond(10, '?');
  EXPECT_FALSE(file->ReadData(beyond.data(), 1995, 10));
  EXPECT_EQ(file->GetLastError(), static_cast<std::uint32_t>(ENODATA));
  EXPECT_EQ(beyond, std::string(10, '?')) << "nothing copied from a short read";
  EXPECT_FALSE(file->ReadData(beyond.data(), 4096, 10));
  EXPECT_FALSE(file->ReadData(beyond.data(), -1, 10));
  EXPECT_EQ(file->GetLastError(), static_cast<std::uint32_t>(EINVAL));
  EXPECT_FALSE(file->WriteData(beyond.data(), 0, 10)) << "opened for reading only";
  EXPECT_EQ(file->GetLastError(), static_cast<std::uint32_t>(EBADF));
}

TEST_P(BigFile, OffsetsBeyondFourGigabytesAndResizingToWholeSectors)
{
  auto file = NewFile();
  ASSERT_TRUE(file->Create(m_Folder / "big", true, true, false));
  ASSERT_TRUE(file->ResizeFile(1000));
  EXPECT_EQ(file->GetFileSize(), 1024);

  const long long far = (5LL << 30) + 3;
  const std::string data = "far away";
  ASSERT_TRUE(file->WriteData(data.data(), far, static_cast<int>(data.size()))) << file->GetLastError();
  EXPECT_EQ(file->GetFileSize(), (5LL << 30) + 512);
  std::string back(data.size(), '?');
  EXPECT_TRUE(file->ReadData(back.data(), far, static_cast<int>(back.size())));
  EXPECT_EQ(back, data);
  ASSERT_TRUE(file->ResizeFile(0));
  EXPECT_EQ(file->GetFileSize(), 0);
}

TEST_P(BigFile, CreateRefusesAnExistingPathAndATemporaryFileGoesAtClose)
{
  const std::string existing = WriteFile("existing", "keep");
  auto file = NewFile();
  EXPECT_FALSE(file->Create(existing, true, true, false));
  EXPECT_EQ(file->GetLastError(), static_cast<std::uint32_t>(EEXIST));
  EXPECT_EQ(ReadFileContent(existing), "keep");
  EXPECT_FALSE(file->Open(m_Folder / "missing", true, true));
  EXPECT_EQ(file->GetLastError(), static_cast<std::uint32_t>(ENOENT));
  // Only a regular file opens: a folder (for reading or writing) fails with
  // its error, and a named pipe neither blocks the open nor opens.
  std::filesystem::create_directory(m_Folder / "folder");
  ASSERT_EQ(::mkfifo((m_Folder / "pipe").c_str(), 0600), 0);
  for (const bool write : {false, true})
  {
    EXPECT_FALSE(file->Open(m_Folder / "folder", true, write));
    EXPECT_EQ(file->GetLastError(), static_cast<std::uint32_t>(EISDIR));
    EXPECT_FALSE(file->IsOpen());
    EXPECT_FALSE(file->Open(m_Folder / "pipe", true, write));
    EXPECT_EQ(file->GetLastError(), static_cast<std::uint32_t>(EINVAL));
    EXPECT_FALSE(file->IsOpen());
  }

  const std::string temporary = m_Folder / "temporary";
  ASSERT_TRUE(file->Create(temporary, true, true, true));
  EXPECT_TRUE(std::filesystem::exists(temporary));
  // Held exclusively while open.
  auto second = NewFile();
  EXPECT_FALSE(second->Open(temporary, true, false));
  EXPECT_EQ(second->GetLastError(), static_cast<std::uint32_t>(EWOULDBLOCK));
  EXPECT_TRUE(file->Close());
  EXPECT_FALSE(std::filesystem::exists(temporary));

  // A closed object.
  char byte = 0;
  EXPECT_EQ(file->GetFileSize(), 0);
  EXPECT_FALSE(file->ReadData(&byte, 0, 1));
  EXPECT_FALSE(file->WriteData(&byte, 0, 1));
  EXPECT_FALSE(file->ResizeFile(10));
  EXPECT_EQ(file->GetSectorSizeOfFile(), 0u);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, BigFile,
                         ::testing::Values(Setting{false, false}, Setting{false, true}, Setting{true, false},
                                           Setting{true, true}),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                           return std::string(info.param.tmpfs ? "Tmpfs" : "Disk") +
                                  (info.param.buffered ? "Buffered" : "Direct");
                         });

TEST(BigFileFlags, AFileWhoseFlagsCannotBeReadIsNotOpened)
{
  // Read as all bits set, the flags would be written back with appending
  // and asynchronous transfers on.
  TempFolder folder;
  const std::string path = folder / "file";
  std::ofstream(path) << "kept";
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  GvBigFile file;
  g_FlagsUnreadable = info.st_ino;
  const bool opened = file.Open(path, true, true);
  std::FILE* const stream = ArdentaLib::OpenRegularFile(path);
  const int streamError = errno;
  g_FlagsUnreadable = 0;
  EXPECT_FALSE(opened);
  EXPECT_EQ(file.GetLastError(), static_cast<std::uint32_t>(EBADF));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(streamError, EBADF);
  if (stream)
    std::fclose(stream);

  // Nothing is left held, and the file opens as before.
  EXPECT_TRUE(file.Open(path, true, true)) << file.GetLastError();
  EXPECT_EQ(ReadFileContent(path), "kept");
}

TEST(BigFileSectors, TheFileSystemsAlignmentIsAPowerOfTwo)
{
  TempFolder folder;
  GvBigFile file;
  ASSERT_TRUE(file.Create(folder / "file", true, true, true));
  const std::uint32_t sector = file.GetSectorSizeOfFile();
  EXPECT_GE(sector, 512u);
  EXPECT_EQ(sector & (sector - 1), 0u) << sector;
}

} // namespace

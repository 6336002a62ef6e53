/*
 * Runs whole-file replacement against real files in a temporary folder of each test's own. A test
 * puts old content at a path, lets a replacement succeed, fail or be dropped, and then reads the
 * path back. Counting the folder's entries afterwards shows whether a temporary file stayed
 * behind, so those counts depend on what the test itself has created up to that point.
 */
#include "framework/base/filereplace.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/filecontent.h"
#include "testsupport/tempfolder.h"

using namespace ArdentaLib;
namespace fs = std::filesystem;

TEST(FileReplace, TheFileIsReplacedWholeWithItsPermissionsAndNothingIsLeftBeside)
{
  TempFolder folder;
  const std::string path = folder.Write("settings.ini", std::string(10000, 'o'));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(ReplaceFileContent(path, "new\n"));
  EXPECT_EQ(ReadFileContent(path), "new\n");
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // This count has to come before fresh.txt is made, which would be a second entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

  const std::string fresh = folder / "fresh.txt";
  ASSERT_TRUE(ReplaceFileContent(fresh, "x"));
  EXPECT_EQ(ReadFileContent(fresh), "x");
}

TEST(FileReplace, ALinkKeepsPointingAtItsReplacedTarget)
{
  TempFolder folder;
  const std::string target = folder.Write("real.ini", "old");
  const std::string link = folder / "link.ini";
  fs::create_symlink(target, link);
  ASSERT_TRUE(ReplaceFileContent(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileContent(target), "new");
}

TEST(FileReplace, AFailureLeavesTheOldFileAndNoTemporaryFile)
{
  TempFolder folder;
  // Something that is not a regular file is never replaced by one.
  const std::string pipe = folder / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(ReplaceFileContent(pipe, "text"));
  // errno is read straight after the call, before another library call can change it.
  EXPECT_EQ(errno, EINVAL);
  EXPECT_TRUE(fs::is_fifo(pipe));
  // A folder that does not exist.
  EXPECT_FALSE(ReplaceFileContent(folder / "no/such/file.txt", "text"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(FileReplace, AContentMadeInPiecesIsWrittenInOrderAndAProducerThatGivesUpReplacesNothing)
{
  TempFolder folder;
  const std::string path = folder.Write("legend.txt", "old");
  int pieces = 0;
  ASSERT_TRUE(ReplaceFileContent(path, [&pieces](const ContentWriter& write) {
    // The empty piece in the middle checks that writing zero bytes counts as success and does not
    // stop the producer.
    for (const char* piece : {"Version 2\n", "", "NClasses 1\n"})
      if (!write(piece))
        return false;
    pieces = 3;
    return true;
  }));
  EXPECT_EQ(pieces, 3);
  EXPECT_EQ(ReadFileContent(path), "Version 2\nNClasses 1\n");

  // The write comes first and the refusal after it, so the producer gives up when content has
  // already been handed over.
  EXPECT_FALSE(ReplaceFileContent(path, [](const ContentWriter& write) { return write("half") && false; }));
  EXPECT_EQ(errno, ECANCELED);
  EXPECT_EQ(ReadFileContent(path), "Version 2\nNClasses 1\n") << "the old file stays";
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1) << "and nothing beside";
}

TEST(FileReplace, AFullDiskLeavesTheOldFileWhole)
{
  TempFolder folder;
  const std::string old(3000, 'o');
  const std::string path = folder.Write("settings.ini", old);
  // A file-size limit stands in for a disk that fills after 4096 bytes.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The limit is set in a child because it holds for a whole process. With SIGXFSZ ignored, a
  // write past the limit returns an error instead of killing the child. _exit skips destructors,
  // so the child does not clean up the folder that the parent still inspects, and its status is 0
  // when the replacement was refused.
  if (child == 0)
  {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(ReplaceFileContent(path, std::string(10000, 'n')) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write past the limit was taken as done";
  EXPECT_EQ(ReadFileContent(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(FileReplace, APendingReplacementKeepsTheOldFileUntilItsCommitAndLeavesNothingWhenDropped)
{
  TempFolder folder;
  const std::string path = folder.Write("settings.ini", "old");
  {
    PendingFileReplacement dropped(path);
    ASSERT_TRUE(dropped.Write("never"));
    EXPECT_EQ(ReadFileContent(path), "old");
    EXPECT_EQ(FindReplacementLeftovers(path), std::vector<std::string>{dropped.TemporaryPath()});
  }
  EXPECT_TRUE(FindReplacementLeftovers(path).empty());

  // This object is still alive at the last count, so Commit itself must have used up the temporary
  // file.
  PendingFileReplacement replacement(path);
  ASSERT_TRUE(replacement.Write("new"));
  ASSERT_TRUE(replacement.Commit());
  EXPECT_EQ(ReadFileContent(path), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(FileReplace, OnlyTheTemporaryFilesOfTheFileItselfAreFoundAsLeftovers)
{
  TempFolder folder;
  const std::string path = folder.Write("demo.ini", "x");
  const std::string ours = folder.Write("demo.ini.tmp-aZ09bY", "x");
  // Near misses of the six letters or digits after ".tmp-": five, seven, a dash among them, a
  // further suffix, a prefix, and another file's name.
  for (const char* other : {"demo.ini.tmp-aZ09b", "demo.ini.tmp-aZ09bYc", "demo.ini.tmp-aZ-9bY", "demo.ini.tmp-aZ09bY.bak",
                            "xdemo.ini.tmp-aZ09bY", "demo.db.tmp-aZ09bY"})
    folder.Write(other, "x");
  // "Folder" and "Linked" also have six letters, so only the kind of entry rules these two out.
  fs::create_directory(folder / "demo.ini.tmp-Folder");
  fs::create_symlink(path, folder / "demo.ini.tmp-Linked");
  EXPECT_EQ(FindReplacementLeftovers(path), std::vector<std::string>{ours});
}

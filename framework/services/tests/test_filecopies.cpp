/*
 * Runs the folder browser, the local and remote file copies and the temporary-file list against
 * real folders on disk. Scoped objects put a planned folder chooser and a recording message
 * service in place for one test, so the code under test asks and reports through them without a
 * screen. The remote copy also needs the local FTP server, which serves a folder filled before it
 * starts. The tests check both the answer of a call and what is left on disk, since a failed copy
 * must leave an existing target as it was.
 */
#include "framework/base/browseforfolder.h"
#include "framework/services/filecopies.h"
#include "framework/base/tempfiles.h"
#include "platform/folderchooser.h"
#include "platform/messageservice.h"
#include "testsupport/tempfolder.h"

#include "localftpserver.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <curl/curl.h>
#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
std::string Read(const std::string& path)
{
  // Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string,
  // so a missing copy fails a comparison with non-empty content.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Cwd()
{
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer);
}

// Records where the browser starts and answers a planned folder.
class PlannedChooser : public FolderChooser
{
public:
  std::string start;
  std::string answer;
  bool ChooseFolder(const std::string& initialFolder, const std::string&, unsigned, void*, std::string& chosen) override
  {
    start = initialFolder;
    // An empty answer plays a cancelled dialog: false, with the chosen path untouched.
    if (answer.empty())
      return false;
    chosen = answer;
    return true;
  }
};
} // namespace

TEST(BrowseForFolder, StartsInTheDeepestExistingFolder)
{
  TempFolder folder;
  std::filesystem::create_directories(folder / "a/b");
  PlannedChooser chooser;
  ScopedFolderChooser scope(chooser);

  // Two levels are missing, so the start is cut back from a/b/missing/deeper to a/b/, with its
  // closing slash.
  std::string path = folder / "a/b/missing/deeper";
  EXPECT_FALSE(BrowseForFolder(path, "Choose"));
  EXPECT_EQ(chooser.start, folder / "a/b/");
  EXPECT_EQ(path, folder / "a/b/missing/deeper") << "unchanged when nothing was chosen";

  // An empty path has no folder to begin from, so the browser starts in the working directory.
  path.clear();
  chooser.answer = folder / "a";
  EXPECT_TRUE(BrowseForFolder(path, "Choose"));
  EXPECT_EQ(chooser.start, Cwd());
  EXPECT_EQ(path, folder / "a");

  char buffer[kBrowsePathSize] = "";
  // The overload for a character buffer resolves the dots first: a/./b/../b/x becomes a/b/x, and
  // as x does not exist the start is a/b/.
  std::strcpy(buffer, (folder / "a/./b/../b/x").c_str());
  EXPECT_TRUE(BrowseForFolder(buffer, "Choose"));
  EXPECT_EQ(chooser.start, folder / "a/b/");
  EXPECT_STREQ(buffer, (folder / "a").c_str());
  EXPECT_FALSE(BrowseForFolder(static_cast<char*>(nullptr), "Choose"));
}

TEST(CopyFileInDir, BareNamesPathsAndTheSameFile)
{
  TempFolder folder;
  std::filesystem::create_directories(folder / "from");
  std::filesystem::create_directories(folder / "to");
  folder.Write("from/legend.lgd", "new");
  folder.Write("to/legend.lgd", "old");
  RecordingMessageService recording;
  ScopedMessageService scope(recording);

  std::string name;
  EXPECT_TRUE(CopyFileInDir(folder / "from", "legend.lgd", folder / "to", name));
  EXPECT_EQ(name, "legend.lgd");
  EXPECT_EQ(Read(folder / "to/legend.lgd"), "new") << "an existing target is replaced";

  folder.Write("from/Other.lgd", "other");
  // A name that is a full path wins over the source folder, so "/unused" plays no part; the name
  // handed back is the last component alone.
  EXPECT_TRUE(CopyFileInDir("/unused", folder / "from/Other.lgd", folder / "to", name));
  EXPECT_EQ(name, "Other.lgd");
  EXPECT_EQ(Read(folder / "to/Other.lgd"), "other");

  // Source and target are one file here, first spelled alike and then through from/../to. Opening
  // that target for writing would empty the source, so the content "new" must survive both calls.
  EXPECT_TRUE(CopyFileInDir(folder / "to", "legend.lgd", folder / "to", name));
  EXPECT_TRUE(CopyFileInDir(folder / "to", "legend.lgd", folder / "from/../to", name));
  EXPECT_EQ(Read(folder / "to/legend.lgd"), "new") << "the same file, however spelled, is not copied";

  // Checked before the failing call, so that the box read below can only come from that call.
  EXPECT_EQ(recording.Count(), 0u);
  EXPECT_FALSE(CopyFileInDir(folder / "from", "LEGEND.lgd", folder / "to", name)) << "names are case-sensitive";
  EXPECT_EQ(recording.Last().caption, "Cannot copy file");
  EXPECT_NE(recording.Last().text.find(folder / "from/LEGEND.lgd"), std::string::npos);
}

TEST(CopyRemoteFile, FtpAndFileUrls)
{
  TempFolder served, local;
  std::string bytes;
  // 256 * 40 gives 10240 bytes with each byte value 40 times, so a transfer that converts line
  // ends or stops at a zero byte cannot pass.
  for (int i = 0; i < 256 * 40; ++i)
    bytes += static_cast<char>(i % 256);
  std::filesystem::create_directories(served / "maps");
  served.Write("maps/area.bin", bytes);
  served.Write("maps/a b.txt", "spaced");

  LocalFtpServer server(served.Path());
  ASSERT_GT(server.Port(), 0) << "the FTP test server did not start (python3-pyftpdlib)";
  RecordingMessageService recording;
  ScopedMessageService scope(recording);

  EXPECT_TRUE(CopyRemoteFileToLocalFile(server.Url("maps/area.bin"), local / "copy.bin", true));
  EXPECT_EQ(Read(local / "copy.bin"), bytes);
  EXPECT_TRUE(CopyRemoteFileToLocalFile(server.Url("maps/a%20b.txt"), local.Path(), false));
  EXPECT_EQ(Read(local / "a b.txt"), "spaced") << "into a folder under the URL's file name";
  EXPECT_EQ(recording.Count(), 0u);

  local.Write("keep.bin", "kept");
  EXPECT_FALSE(CopyRemoteFileToLocalFile(server.Url("maps/missing.bin"), local / "keep.bin", true));
  EXPECT_EQ(Read(local / "keep.bin"), "kept") << "a failed transfer leaves the target";
  ASSERT_EQ(recording.Count(), 1u);
  EXPECT_EQ(recording.Last().caption, "Error: Cannot open file");
  // rfind() with position 0 tries only the start of the text, which makes this a prefix test; what
  // follows the error code is left open.
  EXPECT_EQ(recording.Last().text.rfind(
              server.Url("maps/missing.bin") + " error code: " + std::to_string(CURLE_REMOTE_FILE_NOT_FOUND), 0),
            0u)
    << recording.Last().text;
  // The three are copy.bin, "a b.txt" and keep.bin; a leftover from the failed transfer would be a
  // fourth.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(local.Path()), {}), 3) << "no partial file is left";

  // Decoding %2F turns the last part of the URL into ../../escape, so the name has to be judged
  // after decoding.
  EXPECT_FALSE(CopyRemoteFileToLocalFile(server.Url("maps/..%2F..%2Fescape"), local.Path(), true))
    << "a remote name never leads out of the target folder";
  // A URL that ends in a slash gives no file name to use inside the target folder.
  EXPECT_FALSE(CopyRemoteFileToLocalFile(server.Url("maps/"), local.Path(), true));

  EXPECT_TRUE(CopyRemoteFileToLocalFile("file://" + (served / "maps/area.bin"), local / "file.bin", true));
  EXPECT_EQ(Read(local / "file.bin"), bytes);
  EXPECT_FALSE(CopyRemoteFileToLocalFile("http://127.0.0.1:1/x", local / "h.bin", true));
  EXPECT_FALSE(CopyRemoteFileToLocalFile(server.Url("maps/area.bin"), local / "no/such/folder/x.bin", true));
  EXPECT_EQ(recording.Count(), 1u) << "other schemes and unwritable targets answer false without a box";
}

TEST(TempFiles, UnpredictableNamesRemovedOnDestruction)
{
  TempFolder folder;
  const char* previous = std::getenv("TMPDIR");
  // Copied before setenv(), which may invalidate the pointer from getenv(). Afterwards the pointer
  // is only tested for null.
  const std::string saved = previous ? previous : "";
  setenv("TMPDIR", folder.Path().c_str(), 1);
  // Declared outside the block because the names are needed after the destructor of CTempFiles has
  // removed the files.
  std::string first, second;
  {
    CTempFiles files;
    first = files.GetTempFileNameA();
    second = files.GetTempFileNameA();
    EXPECT_EQ(first.rfind(folder / "geo", 0), 0u) << first;
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(std::filesystem::file_size(first), 0u);
    files.Add(folder / "never-created");
    const std::string mine = folder.Write("mine.txt", "x");
    files.Add(mine);
    // Two generated names and two added ones; a path counts even when no file exists there.
    EXPECT_EQ(files.Files().size(), 4u);
  }
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_FALSE(std::filesystem::exists(folder / "mine.txt")) << "the one never created did not stop the rest";
  // The environment is shared by the whole process, so later tests would otherwise inherit this
  // folder. A variable that was unset is removed again, not set to an empty text.
  if (previous)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

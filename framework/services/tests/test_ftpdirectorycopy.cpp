/*
 * Copies a served folder tree into a local one and checks which files are replaced, which
 * questions are asked and which boxes appear. The fixture holds both trees, the server, the
 * connection and the recorded boxes; a test fills the served tree, calls Serve() and then copies
 * from the connection's current remote folder. File times steer the result, so the helpers that
 * write files also set their times. The later tests cover entry names, local links and local
 * obstacles that must stop a copy, and a server that goes away during one.
 */
#include "framework/services/ftpconnection.h"
#include "framework/services/ftpdirectorycopy.h"
#include "framework/services/ftpsession.h"
#include "platform/messageservice.h"

#include "testsupport/filecontent.h"
#include "testsupport/folderlisting.h"
#include "testsupport/tempfolder.h"

#include "localftpserver.h"

#include <filesystem>

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
const std::int64_t kRemoteTime = 1577880000; // 2020-01-01 12:00:00 UTC

// Answers planned answers in turn and records the names asked about.
struct PlannedAnswers
{
  // Answers are used up in sequence, one for each question; asked grows by one name at the same
  // time and so serves as the index.
  std::vector<OverwriteAnswer> answers;
  std::vector<std::string> asked;
  // Runs while the copy is waiting for its answer, which lets a test change the surroundings in
  // the middle of a copy.
  std::function<void()> onQuestion;

  OverwriteQuestion Question()
  {
    // The function keeps a pointer to this object, so the object must stay alive and in place for
    // as long as the copy may ask.
    return [this](const std::string& name) {
      asked.push_back(name);
      if (onQuestion)
        onQuestion();
      // The name is already recorded, so question n takes answers[n - 1]. Once the answers run out
      // the reply is No, and a surplus question shows up in asked.
      if (asked.size() > answers.size())
        return OverwriteAnswer::No;
      return answers[asked.size() - 1];
    };
  }
};

// Keeps both trees, the server and the connection for one test. Members are destroyed in reverse
// sequence: the scope goes before the recorder it refers to, and the connection before the server
// and the folders. Serve() may be called again and then replaces server and connection.
class FtpCopy : public testing::Test
{
protected:
  void SetUp() override { m_Scope = std::make_unique<ScopedMessageService>(m_Boxes); }

  // Serves m_Served (with the options) and connects to its root.
  void Serve(const std::vector<std::string>& options = {})
  {
    m_Server = std::make_unique<LocalFtpServer>(m_Served.Path(), options);
    // A failed assertion leaves only this helper, so callers wrap Serve() in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_GT(m_Server->Port(), 0) << "the FTP test server did not start (python3-pyftpdlib)";
    FtpFailure failure;
    // Empty user and password mean the anonymous login. The session is a temporary that is gone
    // after this statement.
    m_Ftp = FtpSession().GetFtpConnection("127.0.0.1", m_Server->Port(), "", "", failure);
    ASSERT_TRUE(m_Ftp) << failure.serverResponse;
  }

  std::string Remote(const std::string& file, const std::string& content)
  {
    const std::string path = m_Served.Write(file, content);
    EXPECT_TRUE(SetFileTime(path, kRemoteTime)) << path;
    return path;
  }
  std::string Local(const std::string& file, const std::string& content, std::int64_t time)
  {
    const std::string path = m_Local.Write(file, content);
    EXPECT_TRUE(SetFileTime(path, time));
    return path;
  }

  TempFolder m_Served, m_Local;
  std::unique_ptr<LocalFtpServer> m_Server;
  std::unique_ptr<FtpConnection> m_Ftp;
  RecordingMessageService m_Boxes;
  std::unique_ptr<ScopedMessageService> m_Scope;
};
} // namespace

TEST_F(FtpCopy, AsksOnlyAboutOlderLocalFilesAndYesToAllHoldsBelow)
{
  // Each local file below stands for one case: 100 seconds newer, 100 seconds older, or the same
  // time as the remote one.
  for (const char* file : {"a.txt", "b.txt", "c.txt", "sub/d.txt", "sub/deeper/e.txt", "sub/f.txt", "z.txt"})
    Remote(file, std::string("remote ") + file);
  std::filesystem::create_directories(m_Served / "empty");
  Local("a.txt", "newer", kRemoteTime + 100);
  Local("b.txt", "older", kRemoteTime - 100);
  Local("c.txt", "older", kRemoteTime - 100);
  Local("sub/d.txt", "older", kRemoteTime - 100);
  Local("sub/deeper/e.txt", "older", kRemoteTime - 100);
  Local("sub/f.txt", "same", kRemoteTime);
  Local("z.txt", "older", kRemoteTime - 100);
  ASSERT_NO_FATAL_FAILURE(Serve());

  PlannedAnswers planned;
  // In sequence for b.txt, c.txt, sub/d.txt and z.txt. The newer a.txt and the equally old
  // sub/f.txt raise no question, and sub/deeper/e.txt falls under the third answer.
  planned.answers = {OverwriteAnswer::Yes, OverwriteAnswer::No, OverwriteAnswer::YesToAll, OverwriteAnswer::No};
  EXPECT_TRUE(CopyFtpDirectory(m_Ftp.get(), m_Local.Path(), true, planned.Question()));
  // Yes to all in sub/ holds for sub/deeper/, not for the folder above.
  EXPECT_EQ(planned.asked, (std::vector<std::string>{"b.txt", "c.txt", "d.txt", "z.txt"}));
  EXPECT_EQ(ReadFileContent(m_Local / "a.txt"), "newer");
  EXPECT_EQ(ReadFileContent(m_Local / "b.txt"), "remote b.txt");
  EXPECT_EQ(ReadFileContent(m_Local / "c.txt"), "older");
  EXPECT_EQ(ReadFileContent(m_Local / "sub/d.txt"), "remote sub/d.txt");
  EXPECT_EQ(ReadFileContent(m_Local / "sub/deeper/e.txt"), "remote sub/deeper/e.txt");
  EXPECT_EQ(ReadFileContent(m_Local / "sub/f.txt"), "same") << "as new as the remote file";
  EXPECT_EQ(ReadFileContent(m_Local / "z.txt"), "older");
  EXPECT_TRUE(std::filesystem::is_directory(m_Local / "empty"));
  // A copied file takes over the remote time, so the next copy finds it as new as its source and
  // leaves it alone.
  EXPECT_EQ(FileTime(m_Local / "b.txt"), kRemoteTime);
  EXPECT_EQ(m_Boxes.Count(), 0u);
  // The copy walked into subfolders, but the connection ends up in the folder where it began.
  EXPECT_EQ(m_Ftp->GetCurrentDirectory(), "/");

  // Without asking, every older file is replaced and nothing else.
  PlannedAnswers none;
  // c.txt and z.txt are still older, having been declined above, so they are what this pass
  // replaces.
  EXPECT_TRUE(CopyFtpDirectory(m_Ftp.get(), m_Local.Path(), false, none.Question()));
  EXPECT_TRUE(none.asked.empty());
  EXPECT_EQ(ReadFileContent(m_Local / "c.txt"), "remote c.txt");
  EXPECT_EQ(ReadFileContent(m_Local / "z.txt"), "remote z.txt");
  EXPECT_EQ(ReadFileContent(m_Local / "a.txt"), "newer");
  EXPECT_EQ(ReadFileContent(m_Local / "sub/f.txt"), "same");
}

TEST_F(FtpCopy, TheNewerTestUsesTheServersExactTimeBehindLineListings)
{
  Remote("a.txt", "remote");
  // Within the minute that the listing line gives.
  Local("a.txt", "local", kRemoteTime - 20);
  ASSERT_NO_FATAL_FAILURE(Serve({"--no-mlsd"}));
  PlannedAnswers planned;
  // 11:59:40 is older than 12:00:00 by 20 seconds, so the question must come. With no answers
  // planned the reply is No, and a declined file still counts as a successful copy.
  EXPECT_TRUE(CopyFtpDirectory(m_Ftp.get(), m_Local.Path(), true, planned.Question()));
  EXPECT_EQ(planned.asked, std::vector<std::string>{"a.txt"});
}

TEST_F(FtpCopy, RemoteNamesNeverLeadOutOfTheTarget)
{
  struct Hostile
  {
    const char* entry;
    // True when the entry must fail the copy. The entries ".." and "." are left out without an
    // error instead.
    bool refused;
  };
  const Hostile names[] = {{"file:../x", true},     {"file:a/b", true},  {"file:/abs", true},
                           {"file:..\\back", true}, {"dir:../up", true}, {"file:bad\x01name", true},
                           {"dir:..", false},       {"dir:.", false}};
  // Folder hostileN lists the Nth name beside ok.txt.
  std::vector<std::string> options;
  for (size_t i = 0; i < std::size(names); ++i)
  {
    Remote("hostile" + std::to_string(i) + "/ok.txt", "fine");
    // Options and folders are built in the same loop, so the Nth entry belongs to the folder with
    // number N.
    options.insert(options.end(), {"--hostile", names[i].entry});
  }
  const TempFolder outside;
  // Two levels below the temporary folder, so a file that escapes by one step lands in inner and
  // is still seen by the listings below.
  const std::string target = outside / "inner/target";
  // MLSD comes first because the option that turns it off is added to the list and stays there.
  for (const bool mlsd : {true, false})
  {
    if (!mlsd)
      options.push_back("--no-mlsd");
    ASSERT_NO_FATAL_FAILURE(Serve(options));
    for (size_t i = 0; i < std::size(names); ++i)
    {
      SCOPED_TRACE(std::string(names[i].entry) + (mlsd ? " in MLSD" : " in LIST"));
      // Starts each name with an empty target, so nothing left from the one before can pass for
      // its result.
      std::filesystem::remove_all(outside.Path() / "inner");
      std::filesystem::create_directories(target);
      ASSERT_TRUE(m_Ftp->SetCurrentDirectory("/hostile" + std::to_string(i)));
      m_Boxes.Clear();
      // No question function is given: the target is empty, so there is no older file to ask
      // about.
      EXPECT_EQ(CopyFtpDirectory(m_Ftp.get(), target, true, {}), !names[i].refused);
      // One listing above the target and one above that; an entry written by a climbing name would
      // add to either.
      EXPECT_EQ(SortedListing(outside / "inner"), std::vector<std::string>{"target"});
      EXPECT_EQ(SortedListing(outside.Path()), std::vector<std::string>{"inner"});
      if (names[i].refused)
      {
        ASSERT_EQ(m_Boxes.Count(), 1u);
        EXPECT_EQ(m_Boxes.Last().caption, "FTP error");
        EXPECT_EQ(m_Boxes.Last().text.rfind("The server names an entry that cannot be copied safely:\n", 0), 0u);
      }
      else
      {
        EXPECT_EQ(m_Boxes.Count(), 0u);
        EXPECT_EQ(ReadFileContent(target + "/ok.txt"), "fine");
      }
    }
  }
}

TEST_F(FtpCopy, NeverWritesThroughOrEntersALocalLink)
{
  Remote("sub/x.txt", "remote");
  Remote("a.txt", "remote");
  const TempFolder outside;
  ASSERT_NO_FATAL_FAILURE(Serve());
  const std::string kept = outside.Write("kept.txt", "kept");
  // Older than the remote file, so a copy that judged the link by its target would go on to
  // overwrite it.
  EXPECT_TRUE(SetFileTime(kept, kRemoteTime - 100));

  std::filesystem::create_symlink(kept, m_Local / "a.txt");
  // The link itself stops the copy, with a box that names the local path.
  EXPECT_FALSE(CopyFtpDirectory(m_Ftp.get(), m_Local.Path(), false, {}));
  ASSERT_EQ(m_Boxes.Count(), 1u);
  EXPECT_EQ(m_Boxes.Last().caption, "System error");
  EXPECT_NE(m_Boxes.Last().text.find(m_Local / "a.txt"), std::string::npos);

  // This removes the link and not the file behind it, which is still checked at the end.
  std::filesystem::remove(m_Local / "a.txt");
  std::filesystem::create_directory_symlink(outside.Path(), m_Local / "sub");
  // Entering the linked folder would put x.txt next to kept.txt, outside the target.
  EXPECT_FALSE(CopyFtpDirectory(m_Ftp.get(), m_Local.Path(), false, {}));
  EXPECT_EQ(SortedListing(outside.Path()), std::vector<std::string>{"kept.txt"});
  EXPECT_EQ(ReadFileContent(kept), "kept");
}

TEST_F(FtpCopy, StopsWhereTheLocalTreeDisagrees)
{
  Remote("a.txt", "remote");
  Remote("sub/b.txt", "remote");
  ASSERT_NO_FATAL_FAILURE(Serve());

  // A local folder where a remote file goes: false, without a box.
  std::filesystem::create_directories(m_Local / "a.txt");
  EXPECT_FALSE(CopyFtpDirectory(m_Ftp.get(), m_Local.Path(), false, {}));
  EXPECT_EQ(m_Boxes.Count(), 0u);
  // remove() takes only an empty folder and throws otherwise, so this also shows that nothing was
  // put into it.
  std::filesystem::remove(m_Local / "a.txt");

  // A local file where a remote folder goes.
  m_Local.Write("sub", "a file");
  EXPECT_FALSE(CopyFtpDirectory(m_Ftp.get(), m_Local.Path(), false, {}));
  ASSERT_EQ(m_Boxes.Count(), 1u);
  EXPECT_EQ(m_Boxes.Last().caption, "System error");

  // The target folder has to exist already; a missing one gives a second box.
  EXPECT_FALSE(CopyFtpDirectory(m_Ftp.get(), m_Local / "missing", false, {}));
  EXPECT_EQ(m_Boxes.Count(), 2u);

  EXPECT_FALSE(CopyFtpDirectory(nullptr, m_Local.Path(), false, {}));
  EXPECT_EQ(m_Boxes.Last().text, "CopyFtpDirectory() called with invalid connection object.");
  EXPECT_EQ(m_Boxes.Last().flags, MB_OK | MB_ICONERROR);
}

TEST_F(FtpCopy, AServerGoneMidCopyFailsWithOneBox)
{
  for (const char* file : {"a.txt", "b.txt", "c.txt", "sub/d.txt"})
    Remote(file, "remote");
  Local("a.txt", "older", kRemoteTime - 100);
  ASSERT_NO_FATAL_FAILURE(Serve());
  PlannedAnswers planned;
  planned.answers = {OverwriteAnswer::Yes};
  // The question about a.txt comes after the folder was listed and before the file is fetched, so
  // the server disappears exactly between the two.
  planned.onQuestion = [&] { m_Server->Stop(); };
  EXPECT_FALSE(CopyFtpDirectory(m_Ftp.get(), m_Local.Path(), true, planned.Question()));
  // b.txt, c.txt and sub are still to come, but the first failed fetch ends the copy, so there is
  // no box for each of them.
  ASSERT_EQ(m_Boxes.Count(), 1u);
  EXPECT_EQ(m_Boxes.Last().caption, "FTP error");
  EXPECT_EQ(m_Boxes.Last().text.rfind("GetFile() error code: ", 0), 0u) << m_Boxes.Last().text;
  // Yes was answered, yet the old file may be replaced only once the new one has arrived in full.
  EXPECT_EQ(ReadFileContent(m_Local / "a.txt"), "older");
  EXPECT_EQ(SortedListing(m_Local.Path()), std::vector<std::string>{"a.txt"}) << "nothing half-written";
}

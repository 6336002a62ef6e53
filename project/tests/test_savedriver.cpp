// A project survives a kill at any moment of a save and a disk that fills
// up at any point of it: after either, the project opens, and the database
// holds one whole save, the last one or the one before, never parts of two.
//
// The saves run in a child process that the test kills or starves; a limit
// on the size of the files the child writes stands in for a small file
// system that fills up, since mounting one is not allowed everywhere. The
// number of kills is TULMOR_SAVE_KILLS (default 12, enough for CI; the
// figures of a release are taken with 100 or more).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "demoproject.h"
#include "platform/messageservice.h"
#include "project/quaskodoc.h"
#include "savegenerations.h"

namespace
{

class SaveDriver : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_Settings = CopyDemoProject(m_Folder);
    ASSERT_FALSE(m_Settings.empty());
    // Every record carries one number before the trials start.
    auto doc = std::make_unique<QuaskoDoc>();
    ASSERT_TRUE(doc->OnOpenDocument(m_Settings));
    StampGeneration(*doc, 1, 20);
    ASSERT_TRUE(doc->OnSaveDocument(m_Settings));
  }

  // In a child process: opens the project, says so through the pipe, and
  // saves new generations from first on, each with a few new sample points,
  // until it is killed or a save fails (exit 3).
  [[noreturn]] void SaveForever(int first, int opened)
  {
    auto doc = std::make_unique<QuaskoDoc>();
    if (!doc->OnOpenDocument(m_Settings))
      ::_exit(2);
    (void)!::write(opened, "o", 1);
    for (int generation = first;; ++generation)
    {
      StampGeneration(*doc, generation, 5);
      if (!doc->OnSaveDocument(m_Settings))
        ::_exit(3);
    }
  }

  // Whether the project opens and every record holds the same number; the
  // number in generation.
  bool OpensWhole(std::string& problem, int& generation)
  {
    m_Messages.Clear();
    auto doc = std::make_unique<QuaskoDoc>();
    if (!doc->OnOpenDocument(m_Settings))
    {
      problem = "does not open: " + m_Messages.Last().text;
      return false;
    }
    const std::map<int, int> counts = GenerationsOf(*doc);
    if (counts.size() != 1)
    {
      problem = "holds parts of " + std::to_string(counts.size()) + " saves";
      return false;
    }
    generation = counts.begin()->first;
    return true;
  }

  TempFolder m_Folder;
  std::string m_Settings;
  ArdentaLib::RecordingMessageService m_Messages;
  ArdentaLib::ScopedMessageService m_Scope{m_Messages};
};

int Setting(const char* name, int fallback)
{
  const char* text = std::getenv(name);
  return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

} // namespace

TEST_F(SaveDriver, AKillAtAnyMomentOfASaveLeavesOneWholeSave)
{
  const int kills = Setting("TULMOR_SAVE_KILLS", 12);
  std::mt19937 random(4711);
  // From the end of the open: the first saves take some tens of
  // milliseconds each, so the kills fall into the first few saves.
  std::uniform_int_distribution<int> delayUs(0, 150000);
  int generation = 1;
  int broken = 0;
  int advanced = 0;
  for (int trial = 0; trial < kills; ++trial)
  {
    int opened[2];
    ASSERT_EQ(::pipe(opened), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
      SaveForever(generation + 1, opened[1]);
    ::close(opened[1]); // a child that dies before it opened ends the read
    char byte = 0;
    const bool open = ::read(opened[0], &byte, 1) == 1;
    ::close(opened[0]);
    if (open)
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string problem;
    int now = 0;
    if (!OpensWhole(problem, now))
    {
      ADD_FAILURE() << "after kill " << trial << " the project " << problem;
      ++broken;
      continue;
    }
    advanced += now > generation ? 1 : 0;
    generation = now;
  }
  std::cout << "kills: " << kills << ", projects that fail to open or hold half a save: " << broken
            << ", saves completed between kills: " << generation - 1 << " (" << advanced << " kills after a save)"
            << std::endl;
  EXPECT_EQ(broken, 0);
}

TEST_F(SaveDriver, ADiskThatFillsAtAnyPointOfASaveLeavesOneWholeSave)
{
  struct stat database;
  ASSERT_EQ(::stat((m_Folder / "demo/demo.db").c_str(), &database), 0);
  const long long size = database.st_size;
  // The largest file the child may write: from less than the settings file
  // to more than the database with its whole save.
  const long long levels[] = {600, 4096, size / 4, size / 2, size - 8192, size, size + 4096, size + 262144};
  int generation = 1;
  int broken = 0;
  for (long long level : levels)
  {
    SCOPED_TRACE("file size limit " + std::to_string(level));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
      ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
      struct rlimit limit = {static_cast<rlim_t>(level), static_cast<rlim_t>(level)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      auto doc = std::make_unique<QuaskoDoc>();
      if (!doc->OnOpenDocument(m_Settings))
        ::_exit(2);
      StampGeneration(*doc, generation + 1, 50);
      ::_exit(doc->OnSaveDocument(m_Settings) ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the save did not end by itself: " << status;
    std::string problem;
    int now = 0;
    if (!OpensWhole(problem, now))
    {
      ADD_FAILURE() << "the project " << problem;
      ++broken;
      continue;
    }
    EXPECT_EQ(now, WEXITSTATUS(status) == 0 ? generation + 1 : generation)
      << "a save that " << (WEXITSTATUS(status) == 0 ? "succeeded" : "failed") << " left generation " << now;
    generation = now;
  }
  std::cout << "fill levels: " << std::size(levels) << ", projects that fail to open or hold half a save: " << broken
            << std::endl;
  EXPECT_EQ(broken, 0);
}

// A project survives a kill at any moment of a save and a disk that fills
// up at any point of it: after either, the project opens, and the database
// and the settings file hold one whole save, the last one or the one
// before, never parts of two. Nor does a kill in a model run lose results.
//
// The saves run in a child process that the test kills or starves; a limit
// on the size of the files the child writes stands in for a small file
// system that fills up, since mounting one is not allowed everywhere. The
// number of kills is TULMOR_SAVE_KILLS (default 12, enough for CI; the
// figures of a release are taken with 100 or more). Besides the kills at
// random moments, a child is killed exactly at the renames that end a save
// (after the database commit, before the settings file is replaced) and
// that replace a node's results (between moving the old folder aside and
// moving the new one in): this program's own rename below stands in for
// the system's and kills the child there.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "computefixture.h"
#include "demoproject.h"
#include "platform/messageservice.h"
#include "project/mapdefinitions.h"
#include "project/modelruncontroller.h"
#include "project/quaskodoc.h"
#include "project/sector.h"
#include "savegenerations.h"
#include "testsupport/filecontent.h"

namespace
{

// The rename at which the process kills itself: the nth one whose source
// path the test takes; none without a test.
bool (*g_KillAtRenameOf)(const char* from) = nullptr;
int g_KillAtRenameCount = 0;

bool IsSettingsReplacement(const char* from)
{
  return std::strstr(from, "/demo.ini.tmp-") != nullptr;
}

// A node's new results (not a file written into them).
bool IsNewResultsFolder(const char* from)
{
  const std::size_t length = std::strlen(from);
  return length > 6 && std::strcmp(from + length - 6, "%7Enew") == 0;
}

} // namespace

// Every rename of this program, the libraries' included, comes here first.
extern "C" int rename(const char* from, const char* to) noexcept
{
  using Rename = int (*)(const char*, const char*);
  static const Rename system = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
  if (g_KillAtRenameOf && g_KillAtRenameOf(from) && --g_KillAtRenameCount == 0)
    ::kill(::getpid(), SIGKILL);
  return system(from, to);
}

namespace
{

namespace fs = std::filesystem;

// Kills this process at the count-th rename whose source path the test
// takes.
void KillAtRename(bool (*test)(const char* from), int count)
{
  g_KillAtRenameCount = count;
  g_KillAtRenameOf = test;
}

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
    StampSave(*doc, 1, 20);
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
      StampSave(*doc, generation, 5);
      if (!doc->OnSaveDocument(m_Settings))
        ::_exit(3);
    }
  }

  // Whether the project opens, every record holds the same number and the
  // settings file the same save (the name of its first region map); the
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
    const std::string map = doc->GetRegionMaps().At(0)->GetName();
    if (map != MapNameOf(generation))
    {
      problem = "holds the database of save " + std::to_string(generation) + " with the settings file of '" + map + "'";
      return false;
    }
    if (const std::vector<std::string> leftovers = SettingsLeftovers(m_Settings); !leftovers.empty())
    {
      problem = "keeps " + leftovers.front() + " beside its settings file";
      return false;
    }
    return true;
  }

  // The name a save gives the first region map, which only the settings
  // file keeps.
  static std::string MapNameOf(int generation) { return "Cantons of save " + std::to_string(generation); }

  static void StampSave(QuaskoDoc& doc, int generation, int newSamplePoints)
  {
    StampGeneration(doc, generation, newSamplePoints);
    doc.GetRegionMaps().At(0)->SetName(MapNameOf(generation));
  }

  // Runs the child to its end; whether SIGKILL ended it.
  static bool KilledChild(pid_t child)
  {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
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
      StampSave(*doc, generation + 1, 50);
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

TEST_F(SaveDriver, AKillBetweenTheDatabaseCommitAndTheSettingsRenameLosesNothingOfTheSave)
{
  // The settings file of the save, with the map names, the current version
  // and the folders, used to be lost there while the database kept the
  // save; the open now completes it.
  int generation = 1;
  for (int trial = 0; trial < 4; ++trial)
  {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const int saves = 1 + trial % 2;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
      KillAtRename(IsSettingsReplacement, saves);
      SaveForever(generation + 1, ::open("/dev/null", O_WRONLY));
    }
    ASSERT_TRUE(KilledChild(child)) << "the child did not reach the rename of its settings file";
    std::string problem;
    int now = 0;
    ASSERT_TRUE(OpensWhole(problem, now)) << "the project " << problem;
    EXPECT_EQ(now, generation + saves) << "the killed save is the one the project holds";
    ASSERT_GE(m_Messages.Count(), 1u);
    EXPECT_NE(m_Messages.Boxes().front().text.find("completed"), std::string::npos) << m_Messages.Boxes().front().text;
    generation = now;
  }
}

TEST_F(SaveDriver, AKillBetweenTheTwoRenamesOfANodesResultsLosesNoResults)
{
  // The results of every substance of the households, then a second run
  // killed once the old results of one substance are moved aside and
  // before the new ones take their place.
  std::map<std::string, std::string> files;
  std::string place;
  {
    auto doc = std::make_unique<QuaskoDoc>();
    ASSERT_TRUE(doc->OnOpenDocument(m_Settings));
    QuaskoNode* households = doc->GetRootSector().GetChildren().at(0);
    QuaskoModelRunController run(*doc);
    run.SetSubstances(computetest::AllSubstances(*doc));
    run.SetNodes({households});
    ASSERT_TRUE(run.Start());
    computetest::SilentProgress progress;
    run.ComputeAll(progress);
    ASSERT_EQ(run.GetReport().GetFailures().size(), 0u) << run.GetReport().FailureText();
    doc->MakeNodeDataPath(nullptr, place, households, computetest::AllSubstances(*doc).at(1));
    place.pop_back();
    files = FilesBelow(doc->emissionsFolder);
    ASSERT_GE(files.size(), 27u);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    auto doc = std::make_unique<QuaskoDoc>();
    if (!doc->OnOpenDocument(m_Settings))
      ::_exit(2);
    QuaskoModelRunController run(*doc);
    run.SetSubstances(computetest::AllSubstances(*doc));
    run.SetNodes({doc->GetRootSector().GetChildren().at(0)});
    run.Start();
    computetest::SilentProgress progress;
    KillAtRename(IsNewResultsFolder, 2); // the second substance's new results
    run.ComputeAll(progress);
    ::_exit(3);
  }
  ASSERT_TRUE(KilledChild(child)) << "the run did not reach the rename of its second node";
  ASSERT_FALSE(fs::exists(place)) << "the kill fell elsewhere";
  ASSERT_TRUE(fs::is_directory(place + "%7Eold"));

  m_Messages.Clear();
  auto doc = std::make_unique<QuaskoDoc>();
  ASSERT_TRUE(doc->OnOpenDocument(m_Settings)) << m_Messages.Last().text;
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  EXPECT_FALSE(fs::exists(place + "%7Eold"));
  for (const auto& file : files)
  {
    ASSERT_TRUE(fs::exists(file.first)) << file.first << " is lost";
    if (file.first.compare(0, place.size() + 1, place + "/") == 0)
    {
      EXPECT_EQ(ReadFileContent(file.first), file.second) << file.first;
    }
  }
}

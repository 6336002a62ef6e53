/*
 * Tests how GvMapLegend finds, asks for and remembers its Legends and Palettes folders, and when
 * legend files are written. The fixture gives each test a temporary folder as the top of the
 * search, a recorder in place of message boxes and a PlannedChooser in place of the folder dialog,
 * so that boxes and questions can be counted. The folders, the help file path and the current
 * folder belong to the whole process, so SetUp, TearDown and InFolder clear or restore them around
 * each test.
 */
#include "framework/maps/gvmaplegend.h"

#include "framework/base/paths.h"
#include "platform/folderchooser.h"
#include "platform/exception.h"
#include "platform/messageservice.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// Forgets the process-wide folders, so each test searches afresh, and
// keeps the searches below a folder of the test's own.
struct FolderReset : GvMapLegend
{
  // Works on the static members inherited from GvMapLegend, so no legend object is needed. With
  // both strings empty, the next request for a folder has to search again.
  static void Forget()
  {
    s_LegendsDir.clear();
    s_PalettesDir.clear();
  }
  static void SetSearchTop(const std::string& top) { s_SearchTop = top; }
};

// Answers planned folders (an empty one cancels), then cancels; keeps what
// it was asked.
class PlannedChooser : public ArdentaLib::FolderChooser
{
public:
  struct Question
  {
    std::string initialFolder, title;
  };

  // Each question is recorded before the answer is looked up, so cancelled ones count too. An
  // empty planned answer is used up like the others but returns false.
  bool ChooseFolder(const std::string& initialFolder, const std::string& title, unsigned, void*,
                    std::string& chosen) override
  {
    questions.push_back({initialFolder, title});
    if (answers.empty())
      return false;
    chosen = answers.front();
    answers.erase(answers.begin());
    return !chosen.empty();
  }

  std::vector<Question> questions;
  std::vector<std::string> answers;
};

// Runs a test from inside a folder and puts the current folder back.
class InFolder
{
public:
  // The old folder is stored before the change, and the destructor also runs when a test leaves
  // early through ASSERT or an exception. A local InFolder ends before the fixture's m_Root does.
  explicit InFolder(const std::string& folder) : m_Previous(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(m_Previous); }

private:
  fs::path m_Previous;
};

class LegendFoldersTest : public testing::Test
{
protected:
  void SetUp() override
  {
    FolderReset::Forget();
    FolderReset::SetSearchTop(m_Root.Path());
  }
  void TearDown() override
  {
    FolderReset::Forget();
    FolderReset::SetSearchTop(std::string());
    ArdentaLib::SetAppHelpFilePath(std::string());
  }

  // The order of these members matters: each scope refers to the recorder or chooser declared
  // above it, and since members are destroyed in reverse order, the scope goes first.
  TempFolder m_Root;
  ArdentaLib::RecordingMessageService m_Boxes;
  ArdentaLib::ScopedMessageService m_BoxScope{m_Boxes};
  PlannedChooser m_Browser;
  ArdentaLib::ScopedFolderChooser m_BrowserScope{m_Browser};
};
} // namespace

// The search climbs from a/b through a to the top, where Legends is; the current folder must read
// the same before and after.
TEST_F(LegendFoldersTest, LegendsTwoLevelsUpAreFoundWithoutMovingTheCurrentFolder)
{
  fs::create_directories(m_Root / "Legends");
  fs::create_directories(m_Root / "a/b");
  InFolder inside(m_Root / "a/b");
  std::string before = fs::current_path().string();
  EXPECT_EQ(GvMapLegend::GetLegendsDir(), fs::path(m_Root / "Legends").string());
  EXPECT_EQ(fs::current_path().string(), before);
  EXPECT_EQ(m_Boxes.Count(), 0u);
  EXPECT_TRUE(m_Browser.questions.empty());
}

TEST_F(LegendFoldersTest, NoLegendsAnywhereListsTheFoldersAndAsks)
{
  fs::create_directories(m_Root / "work");
  fs::create_directories(m_Root / "help");
  ArdentaLib::SetAppHelpFilePath(m_Root / "help/tulmor.chm");
  InFolder inside(m_Root / "work");

  // EXPECT_THROW checks only the type, so the inner catch checks the message and rethrows for the
  // macro to see.
  EXPECT_THROW(
    {
      try
      {
        GvMapLegend::GetLegendsDir();
      }
      catch (const ArdentaLib::CancelledException& cancelled)
      {
        EXPECT_STREQ(cancelled.what(), "Action cancelled by the user");
        throw;
      }
    },
    ArdentaLib::CancelledException);
  ASSERT_EQ(m_Boxes.Count(), 1u);
  // The root is listed twice because it lies above both work and help; the climb ends there, as
  // SetUp made it the search top.
  const std::string root = m_Root.Path();
  EXPECT_EQ(m_Boxes.Last().text, "No subdirectory 'Legends' in:\n" + m_Root / "work" + "\n" + root + "\n" +
                                   m_Root / "help" + "\n" + root + "\n" +
                                   "\nPlease locate (or create) the Legends directory\n")
    << "the folders above the current one, then those above the help file, an empty line, the request";
  ASSERT_EQ(m_Browser.questions.size(), 1u);
  EXPECT_EQ(m_Browser.questions[0].title, "\nPlease locate (or create) the Legends directory");

  // The next call searches again; this time the user picks a folder.
  m_Browser.answers.push_back(m_Root / "work");
  EXPECT_EQ(GvMapLegend::GetLegendsDir(), m_Root / "work");
  EXPECT_EQ(GvMapLegend::GetLegendsDir(), m_Root / "work");
  // One cancelled question and one answered: the second call with the folder known asks nothing.
  EXPECT_EQ(m_Browser.questions.size(), 2u);
}

TEST_F(LegendFoldersTest, PalettesAreMadeBesideTheHelpFileWithoutAsking)
{
  fs::create_directories(m_Root / "program");
  ArdentaLib::SetAppHelpFilePath(m_Root / "program/tulmor.chm");
  EXPECT_EQ(GvMapLegend::GetPalettesDir(), m_Root / "program/Palettes");
  EXPECT_TRUE(fs::is_directory(m_Root / "program/Palettes"));
  EXPECT_EQ(m_Boxes.Count(), 0u);
  EXPECT_TRUE(m_Browser.questions.empty());

  // The folder found first would be remembered, so it is forgotten here, and fs::remove can delete
  // it because it is still empty. The climb from program then reaches Palettes in the root.
  FolderReset::Forget();
  fs::create_directories(m_Root / "Palettes");
  fs::remove(m_Root / "program/Palettes");
  EXPECT_EQ(GvMapLegend::GetPalettesDir(), m_Root / "Palettes") << "one found above the help file is used";
}

TEST_F(LegendFoldersTest, SettingFolders)
{
  fs::create_directories(m_Root / "mine");
  GvMapLegend::SetLegendsDir(m_Root / "mine");
  EXPECT_EQ(GvMapLegend::GetLegendsDir(), m_Root / "mine");
  EXPECT_TRUE(m_Browser.questions.empty());

  // A folder that does not exist: the user is asked, starting in the
  // deepest folder of it that exists.
  m_Browser.answers.push_back(m_Root / "mine");
  GvMapLegend::SetPalettesDir(m_Root / "mine/not/there");
  EXPECT_EQ(GvMapLegend::GetPalettesDir(), m_Root / "mine");
  ASSERT_EQ(m_Browser.questions.size(), 1u);
  EXPECT_EQ(m_Browser.questions[0].initialFolder, m_Root / "mine/") << "the deepest part that exists";
  EXPECT_EQ(m_Browser.questions[0].title, m_Root / "mine/not/there" +
                                            "\nis not a valid palette-files folder\n"
                                            "Please locate (or create) some palettes directory\n");

  // The one planned answer was used up above, so the chooser now cancels.
  EXPECT_THROW(GvMapLegend::SetLegendsDir(m_Root / "nowhere"), ArdentaLib::CancelledException);
  EXPECT_EQ(GvMapLegend::GetLegendsDir(), m_Root / "mine") << "cancelling keeps the folder";
  EXPECT_EQ(m_Browser.questions.back().title, m_Root / "nowhere" +
                                                "\nis not a valid legend-files folder\n"
                                                "Please locate (or create) some legends directory\n");
}

TEST_F(LegendFoldersTest, PaletteFileOfALegendIsReadFromThePalettesFolder)
{
  GvMapLegend::SetPalettesDir(m_Root.Path());
  ASSERT_TRUE(WriteIdrisiPalette(m_Root / "blues.pal", {RGB(0, 0, 10), RGB(0, 0, 20), RGB(0, 0, 30)}));
  GvMapLegend legend;
  legend.SetNClasses(3);
  legend.SetPaletteFile("blues.pal");
  EXPECT_FALSE(legend.IsCustomPalette());
  EXPECT_EQ(legend.GetColorItems(), (std::vector<COLORREF>{RGB(0, 0, 10), RGB(0, 0, 20), RGB(0, 0, 30)}));

  // A palette file that is gone: the built-in palette, after the file box.
  legend.SetPaletteFile("gone.pal");
  EXPECT_EQ(legend.GetColorItems()[0], RGB(0, 255, 0));
  EXPECT_EQ(m_Boxes.Count(), 1u);
}

TEST_F(LegendFoldersTest, AReadOnlyLegendsFolderGetsNoFileWhileOtherFoldersDo)
{
  // The name mine-too starts with the same letters as mine but does not lie below it, so comparing
  // plain text prefixes would wrongly hold back the export.
  const fs::path root = m_Root.Path();
  fs::create_directories(root / "mine" / "below");
  fs::create_directories(root / "mine-too");
  GvMapLegend::SetLegendsDir((root / "mine").string());
  GvMapLegend::SetLegendsDirReadOnly(true);
  GvMapLegend legend;
  // A missing legend reads as the default one without its file, and keeps
  // its changes while the program runs.
  EXPECT_FALSE(legend.Read("first.txt"));
  legend.SetNClasses(3);
  // Write answers true although no file appears; the exists checks at the end show the difference.
  EXPECT_TRUE(legend.Write());
  EXPECT_TRUE(legend.Write((root / "mine" / "below" / "deeper.txt").string()));
  EXPECT_EQ(legend.GetNClasses(), 3);
  // Elsewhere, such as a file the user exports to, it is written.
  EXPECT_TRUE(legend.Write((root / "mine-too" / "export.txt").string()));
  // TearDown does not reset this flag, so the test must switch it off itself.
  GvMapLegend::SetLegendsDirReadOnly(false);
  EXPECT_TRUE(legend.Write("second.txt"));

  EXPECT_FALSE(fs::exists(root / "mine" / "first.txt"));
  EXPECT_FALSE(fs::exists(root / "mine" / "below" / "deeper.txt"));
  EXPECT_TRUE(fs::exists(root / "mine-too" / "export.txt"));
  EXPECT_TRUE(fs::exists(root / "mine" / "second.txt"));
  // The streamed text is evaluated only when the check fails, so Last is not called while no box
  // is recorded.
  EXPECT_EQ(m_Boxes.Count(), 0u) << m_Boxes.Last().text;
}

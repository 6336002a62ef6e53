// The application object under a virtual display: start-up with the
// profile and the language library, the open road of a project, the
// commands that close the open project first, the language choice and
// shut-down.

#include <dlfcn.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/menu.h>

#include "app/core/commandids.h"
#include "app/docview/tulmordocument.h"
#include "app/shell/childframe.h"
#include "app/shell/taskpane.h"
#include "app/ui/quaskostatusbar.h"
#include "app/core/programobjects.h"
#include "app/core/statusbarcontroller.h"
#include "framework/base/dynamiclibrary.h"
#include "framework/base/paths.h"
#include "framework/base/resourcetext.h"
#include "project/dorvikdoc.h"
#include "project/quaskodoc.h"
#include "resources/tulmorresource.h"
#include "project/tests/demoproject.h"
#include "shelltesting.h"

using namespace ArdentaLib;

// One whole session in the order a user meets it: start, open a project, close the frame, exit.
// The profile is read back after Exit(), so those checks see what the run left on disk rather than
// what the application holds in memory.
TEST_F(ShellTest, StartsOpensAProjectAndClosesWithoutPrompts)
{
  ASSERT_TRUE(Start());
  CMainFrame* frame = m_App->GetMainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(GetMainFrame(), frame);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(frame->GetTitle(), "Tulmor");
  EXPECT_EQ(m_App->GetLanguageIndex(), 0);
  EXPECT_EQ(m_App->GetOpenKind(), kProjectKindNone);
  EXPECT_EQ(frame->GetShownMenu(), kMenuMainFrame);
  EXPECT_EQ(frame->GetMenuBar()->GetMenuLabelText(0), "File");
  EXPECT_EQ(ProgramStatusbarController2().GetWindow(), frame->GetQuaskoStatusBar());
  // The text comes back as stored, with %1 still in place. Filling in the file name is a later
  // step, which the test of a missing file checks.
  EXPECT_EQ(LoadResourceString(kCannotReadFileMessageId), "The file '%1' cannot be found or cannot be read.");
  EXPECT_EQ(ArdentaLib::AppHelpFileDir(), ArdentaLib::StdAppExecutableDir())
    << "the palettes folder is sought from the program's folder, not from the current one";

  const std::string path = Settings("demo.ini", "Quasko");
  QuaskoBaseDoc* document = m_App->OpenDocumentFile(path);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(m_App->GetOpenDocument(), document);
  EXPECT_EQ(m_App->GetOpenKind(), kProjectKindWaterModel);
  EXPECT_EQ(document->GetPathName(), path);
  EXPECT_EQ(document->GetMainFrame(), frame);
  EXPECT_EQ(frame->GetTitle(), "Tulmor - demo.ini");

  // The sources window shows, active, with the project's menu.
  auto* sources = dynamic_cast<CChildFrame*>(frame->GetActiveChild());
  ASSERT_NE(sources, nullptr);
  EXPECT_EQ(sources->GetViewKind(), kViewKindSources);
  EXPECT_EQ(sources->GetTitle(), "Sources");
  EXPECT_EQ(m_App->GetOpenTulmorDocument()->GetViews().size(), 2u) << "the sector tree and the source view";
  // The title is already right when the open call returns, but the menu is compared after the idle
  // events have run, so a check placed before this call could still meet the menu of the empty
  // frame.
  PumpIdle();
  EXPECT_EQ(frame->GetShownMenu(), kMenuWaterModel);
  EXPECT_NE(frame->GetMenuBar()->FindMenu("Project"), wxNOT_FOUND);
  EXPECT_EQ(m_App->GetRecentFiles().GetCount(), 1u);

  // Closing the frame closes the project too, without a prompt since nothing was modified. Both
  // getters must give null before Exit() is called.
  EXPECT_TRUE(CloseAndWait(frame));
  EXPECT_EQ(m_App->GetOpenDocument(), nullptr);
  EXPECT_EQ(m_App->GetMainFrame(), nullptr);
  EXPECT_EQ(Exit(), 0);
  // The text after << is evaluated when the check fails, so Last() is not asked for a message
  // while the list is empty.
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  // The profile keeps the name with the .dll ending, although the libraries loaded here are .so
  // files.
  EXPECT_EQ(ProfileValue("ResourceDLL"), "ResTulmor_EN.dll");
  EXPECT_EQ(ProfileValue("Version"), m_App->GetVersionText());
  EXPECT_EQ(ProfileValue("workingDir"), m_Folder.Path().string() + "/");
  EXPECT_EQ(ProfileValue("Recent File List/file1"), path);
}

TEST_F(ShellTest, TheProfileChoosesTheLanguageLibraryAndOnlyTheTwoKnownOnes)
{
  // Each row is a profile text with the language it must lead to. Capitals in the extension do not
  // keep the Dutch name from being recognised; a path to a library and an unlisted name both end
  // at index 0, just as an empty profile does.
  const struct
  {
    const char* profile;
    int languageIndex;
    const char* fileMenu;
    const char* taskPane;
  } cases[] = {
    {"", 0, "File", "Task bar"},
    {"ResourceDLL=ResTulmor_NL.DLL\n", 1, "Bestand", "Takenbalk"},
    {"ResourceDLL=restulmor_en.dll\n", 0, "File", "Task bar"},
    {"ResourceDLL=/tmp/ResTulmor_NL.so\n", 0, "File", "Task bar"},
    {"ResourceDLL=lvresNL.so\n", 0, "File", "Task bar"},
  };
  // The suffixes of imported source names must be alike in both libraries,
  // or a source made in one language is made again in the other.
  std::set<std::vector<std::string>> suffixes;
  // Every round goes through a complete start and exit with a new application, because the library
  // is chosen at start-up.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.profile);
    m_Exited = false;
    // The old application is destroyed before the new one is built. Assigning the result of
    // make_unique directly would construct the second while the first still existed.
    m_App.reset();
    m_App = std::make_unique<CQuasko_MDIApp>();
    m_App->SetProfileFile(m_Folder / "profile.ini");
    // The profile must be in place before Start(), or the round would run with the language of the
    // round before.
    WriteProfile(c.profile);
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_App->GetLanguageIndex(), c.languageIndex);
    EXPECT_EQ(m_App->GetMainFrame()->GetMenuBar()->GetMenuLabelText(0), c.fileMenu);
    EXPECT_EQ(m_App->GetMainFrame()->GetAuiManager().GetPane(m_App->GetMainFrame()->GetTaskPane()).caption,
              c.taskPane);
    EXPECT_EQ(UserInterfaceLanguageIndex(), c.languageIndex) << "what the imports read";
    // The four texts go in as one vector, and the set drops vectors that are equal. Five rounds
    // with the same suffixes therefore leave one element; a single differing text in either
    // language makes it two.
    suffixes.insert({LoadResourceString(kPointSourceSuffixIds[0]), LoadResourceString(kPointSourceSuffixIds[1]),
                     LoadResourceString(kDiffuseSourceSuffixIds[0]), LoadResourceString(kDiffuseSourceSuffixIds[1])});
    // Destroy() on a top-level window puts off the deletion until idle time. The idle events must
    // run before Exit(), so that the frame is gone when the application shuts down.
    m_App->GetMainFrame()->Destroy();
    PumpIdle();
    Exit();
  }
  // This has to stop the test on failure, since the next line dereferences the first element of
  // the set.
  ASSERT_EQ(suffixes.size(), 1u);
  const std::vector<std::string>& texts = *suffixes.begin();
  // Places 0 and 1 hold the two point source suffixes, 2 and 3 the two diffuse ones. Within a pair
  // they must differ, or two imported sources would get the same name.
  EXPECT_NE(texts[0], texts[1]);
  EXPECT_NE(texts[2], texts[3]);
  for (const std::string& text : texts)
    EXPECT_FALSE(text.empty());
}

// A text's number appears once in a library, since the loader keeps the
// first of two (the second would never show), and both libraries carry the
// same numbers.
TEST(LanguageLibraries, CarryEachTextOnceAndTheSameTexts)
{
  // One sorted list of numbers for each library, in the order of the names below: English at 0,
  // Dutch at 1.
  std::vector<std::vector<unsigned>> numbers;
  for (const char* name : {"ResTulmor_EN.so", "ResTulmor_NL.so"})
  {
    SCOPED_TRACE(name);
    // RTLD_LOCAL keeps the symbols of one library out of the lookups of others, which matters as
    // both export their table under the same name. RTLD_NOW resolves everything at once, so an
    // unresolved function shows up here and not at a later call.
    void* library = ::dlopen(LibraryPath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    const auto* table = static_cast<const ArdentaStringTable*>(::dlsym(library, ARDENTA_STRING_TABLE_SYMBOL));
    ASSERT_NE(table, nullptr);
    // The numbers are copied out because the table lies in the library's own memory, which may be
    // unmapped by dlclose().
    std::vector<unsigned> ids;
    for (unsigned i = 0; i < table->count; ++i)
      ids.push_back(table->entries[i].id);
    ::dlclose(library);
    // Sorting serves two ends. Equal numbers become neighbours, which is all adjacent_find looks
    // at: 7, 3, 7 becomes 3, 7, 7 and the 7 is found. And the comparison of the two libraries no
    // longer depends on the order of their tables.
    std::sort(ids.begin(), ids.end());
    const auto twice = std::adjacent_find(ids.begin(), ids.end());
    // When the check passes, twice is the end iterator and must not be dereferenced. The message
    // does so safely, being built on failure, when it points at the first of the pair.
    EXPECT_EQ(twice, ids.end()) << "text " << *twice << " twice";
    numbers.push_back(ids);
  }
  // Both entries exist here, since a failed ASSERT in the loop leaves the test at once.
  EXPECT_EQ(numbers[0], numbers[1]);
}

TEST_F(ShellTest, LanguageCommandsTakeEffectAtTheNextStart)
{
  ASSERT_TRUE(Start());
  // GetSetChecked() tells whether a handler set the check mark at all. Without that half, a
  // command that no handler answers could not be told from one that was answered with "not
  // checked"; here both count as unchecked.
  auto checked = [this](int command) {
    wxUpdateUIEvent update(command);
    m_App->ProcessEvent(update);
    return update.GetSetChecked() && update.GetChecked();
  };
  EXPECT_TRUE(checked(kCommandLanguageEnglish));
  EXPECT_FALSE(checked(kCommandLanguageDutch));

  // Two choices that must stay silent: the language already in use, and a command number that
  // stands for no language.
  m_App->OnLanguage(kCommandLanguageEnglish);
  m_App->OnLanguage(32925);
  EXPECT_EQ(m_Messages.Count(), 0u) << "the current language and the commands that do not act";

  m_App->OnLanguage(kCommandLanguageDutch);
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_EQ(m_Messages.Last().text, LoadResourceString(IDS_LANGUAGE_CHANGED));
  // The check mark moves at once while the menu texts stay English, so the mark shows the language
  // chosen for the next start and not the one on the screen.
  EXPECT_TRUE(checked(kCommandLanguageDutch));
  EXPECT_EQ(m_App->GetMainFrame()->GetMenuBar()->GetMenuLabelText(0), "File") << "nothing is reloaded";
  Exit();
  EXPECT_EQ(ProfileValue("ResourceDLL"), "ResTulmor_NL.dll");
}

TEST_F(ShellTest, AnUpgradeDiscardsTheSavedWindowLayout)
{
  // The version is one the program does not have, so the saved layout counts as coming from
  // another version and its group must be gone after the start.
  WriteProfile("Version=0.0.0.1\n[Workspace]\nPerspective=saved\n");
  ASSERT_TRUE(Start());
  EXPECT_FALSE(m_App->GetProfile()->HasGroup("Workspace"));
  m_App->GetMainFrame()->Destroy();
  PumpIdle();
  // The first run has to be over before the profile is written again, so that nothing it saves on
  // its way out can replace the new text.
  Exit();

  // The same version keeps it.
  WriteProfile("Version=" + m_App->GetVersionText() + "\n[Workspace]\nPerspective=saved\n");
  m_App = std::make_unique<CQuasko_MDIApp>();
  m_App->SetProfileFile(m_Folder / "profile.ini");
  m_Exited = false;
  ASSERT_TRUE(Start());
  EXPECT_TRUE(m_App->GetProfile()->HasGroup("Workspace"));
}

TEST_F(ShellTest, OpenRoadRefusesMissingFilesAndUnknownVersions)
{
  ASSERT_TRUE(Start());
  // The %s in the name shows that the file name is put into the message as plain text. Were it
  // passed on as a format, the name would come out changed.
  const std::string missing = m_Folder / "gone %s.ini";
  EXPECT_EQ(m_App->OpenDocumentFile(missing), nullptr);
  EXPECT_EQ(m_Messages.Last().text, "The file '" + missing + "' cannot be found or cannot be read.");

  // The version name is compared with its capitals: "Quasko" opens elsewhere in these tests,
  // "quasko" must not.
  const std::string lower = Settings("lower.ini", "quasko");
  EXPECT_EQ(m_App->OpenDocumentFile(lower), nullptr);
  // rfind with position 0 can match at the very start only, so a result of 0 means "begins with".
  // The rest of the message, after the colon, is left open.
  EXPECT_EQ(m_Messages.Last().text.rfind("Unknown file version.\nFile '" + lower + "' has version:", 0), 0u)
    << m_Messages.Last().text;
  // Both refusals come before any window is made, so the page count is checked without waiting for
  // idle time.
  EXPECT_EQ(m_App->GetOpenKind(), kProjectKindNone);
  EXPECT_EQ(m_App->GetMainFrame()->GetClientWindow()->GetPageCount(), 0u);

  // The document's own failure: no project, and no window left.
  m_Messages.Clear();
  EXPECT_EQ(m_App->OpenDocumentFile(Settings("broken.ini", "TulmorA", false)), nullptr);
  EXPECT_EQ(m_App->GetOpenKind(), kProjectKindNone);
  // Here a window may already have been made when the document failed. It can disappear as late as
  // idle time, so the pages are counted after that.
  PumpIdle();
  EXPECT_EQ(m_App->GetMainFrame()->GetClientWindow()->GetPageCount(), 0u);
  // Three attempts have failed by now, and none of them may have entered the list of recent files.
  EXPECT_EQ(m_App->GetRecentFiles().GetCount(), 0u);

  // A gross-emission project opens as kind 2 with its own menu.
  ASSERT_NE(m_App->OpenDocumentFile(Settings("dorvik.ini", "TulmorA")), nullptr);
  EXPECT_EQ(m_App->GetOpenKind(), kProjectKindGrossEmission);
  PumpIdle();
  EXPECT_EQ(m_App->GetMainFrame()->GetShownMenu(), kMenuGrossEmission);
}

TEST_F(ShellTest, FileOpenClosesTheProjectOnlyOnceAFileWasChosen)
{
  ASSERT_TRUE(Start());
  QuaskoBaseDoc* document = m_App->OpenDocumentFile(Settings("demo.ini", "Quasko"));
  ASSERT_NE(document, nullptr);
  // The flag is what makes closing the project ask. The cancelled file prompt below could not be
  // shown to come first without it, as there would be no save question to miss.
  document->SetModifiedFlag();

  // A cancelled file prompt leaves the project open, unasked.
  m_App->OnFileOpen();
  // One entry shows that the file prompt did appear; no answer was set for it, which counts as
  // cancelling.
  ASSERT_EQ(m_Files.choices.size(), 1u);
  EXPECT_EQ(m_Files.choices[0].wildcard, "Tulmor projects (*.ini)|*.ini");
  EXPECT_EQ(m_App->GetOpenDocument(), document);
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;

  // A file chosen, then the save prompt cancelled: the project stays.
  const std::string other = Settings("other.ini", "Quasko");
  m_Files.answers = {other};
  // The answer belongs to the save question, which comes after the file prompt. Cancelling it must
  // drop the chosen file as well.
  m_Messages.QueueAnswer(IDCANCEL);
  m_App->OnFileOpen();
  EXPECT_EQ(m_Messages.Last().text, "Save changes to demo.ini?");
  EXPECT_EQ(m_App->GetOpenDocument(), document);

  // Dropping the changes closes the project and opens the chosen one.
  m_Files.answers = {other};
  m_Messages.QueueAnswer(IDNO);
  m_App->OnFileOpen();
  // The project title is read through this pointer next, so a null has to end the test here.
  ASSERT_NE(m_App->GetOpenDocument(), nullptr);
  EXPECT_EQ(m_App->GetOpenDocument()->GetTitle(), "other.ini");
  EXPECT_EQ(m_App->GetMainFrame()->GetTitle(), "Tulmor - other.ini");
}

TEST_F(ShellTest, ARecentFileThatFailsToOpenLeavesTheList)
{
  const std::string good = Settings("good.ini", "Quasko");
  const std::string bad = Settings("bad.ini", "Nonsense");
  // The list is read at start-up, so it is written before Start(). The file that cannot be opened
  // stands first and the good one second.
  WriteProfile("[Recent File List]\nfile1=" + bad + "\nfile2=" + good + "\n");
  ASSERT_TRUE(Start());
  ASSERT_EQ(m_App->GetRecentFiles().GetCount(), 2u);

  // The index counts from 0, so 1 means file2, the good project. Opening it turns the list from
  // bad, good into good, bad.
  m_App->OnOpenRecentFile(1);
  ASSERT_NE(m_App->GetOpenDocument(), nullptr);
  EXPECT_EQ(m_App->GetRecentFiles().GetHistoryFile(0).utf8_string(), good) << "moves to the top";

  // The same index now names the bad file, because the good one moved up. The open fails and the
  // entry is removed, which takes the list from two to one.
  m_App->OnOpenRecentFile(1);
  EXPECT_EQ(m_App->GetOpenDocument(), nullptr) << "the open project was closed first";
  ASSERT_EQ(m_App->GetRecentFiles().GetCount(), 1u);
  EXPECT_EQ(m_App->GetRecentFiles().GetHistoryFile(0).utf8_string(), good);
}

TEST_F(ShellTest, AProjectOpenedByARelativePathIsListedByItsFullPath)
{
  const std::string settings = Settings("demo.ini", "Quasko");
  ASSERT_TRUE(Start());
  // The current folder belongs to the whole process. It is put back right after the open and
  // before the ASSERT, which could otherwise leave the test with the folder still changed for the
  // tests that follow.
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(m_Folder.Path());
  QuaskoBaseDoc* opened = m_App->OpenDocumentFile("./demo.ini");
  std::filesystem::current_path(started);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(m_App->GetRecentFiles().GetHistoryFile(0).utf8_string(), settings);
  EXPECT_EQ(opened->GetPathName(), settings);
}

TEST_F(ShellTest, MenuCommandsReachTheApplicationThroughTheMainFrame)
{
  ASSERT_TRUE(Start());
  CMainFrame* frame = m_App->GetMainFrame();
  // A handler that does not touch the enabled state leaves the item as it is, which counts as
  // enabled here. An answer of false therefore proves that some handler switched the command off.
  auto enabled = [frame](int command) {
    wxUpdateUIEvent update(command);
    frame->ProcessWindowEvent(update);
    return !update.GetSetEnabled() || update.GetEnabled();
  };
  EXPECT_FALSE(enabled(kCommandFileNew));
  EXPECT_FALSE(enabled(kCommandFileSaveAs));
  EXPECT_FALSE(enabled(kCommandFileClose));
  ASSERT_NE(m_App->OpenDocumentFile(Settings("demo.ini", "Quasko")), nullptr);
  EXPECT_TRUE(enabled(kCommandFileClose));
  EXPECT_FALSE(enabled(kCommandFileSaveAs));

  // The event goes to the frame and not to the application. That the project is closed afterwards
  // shows that the frame passed it on.
  wxCommandEvent close(wxEVT_MENU, kCommandFileClose);
  frame->ProcessWindowEvent(close);
  EXPECT_EQ(m_App->GetOpenDocument(), nullptr);
  EXPECT_FALSE(enabled(kCommandFileClose));
}

TEST_F(ShellTest, OpensTheDemoProjectWithTheProgramsOwnDocument)
{
  const std::string demo = CopyDemoProject(m_Folder);
  ASSERT_FALSE(demo.empty());

  ASSERT_TRUE(m_App->InitInstance());
  QuaskoBaseDoc* document = m_App->OpenDocumentFile(demo);
  ASSERT_NE(document, nullptr) << m_Messages.Last().text;
  EXPECT_EQ(m_App->GetOpenKind(), kProjectKindWaterModel);
  EXPECT_NE(document->GetCurrentVersion(), nullptr);
  EXPECT_NE(m_App->GetMainFrame()->GetActiveChild(), nullptr);
  EXPECT_TRUE(CloseAndWait(m_App->GetMainFrame()));
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
}

TEST_F(ShellTest, OpensAGrossEmissionProjectWithItsOwnDocument)
{
  // Checked first because copy_file would throw on a missing source, which says less than this
  // message.
  ASSERT_TRUE(std::filesystem::exists(kDemoFolder + "/demo.db")) << "the build makes the demo project";
  // The demo project's data as a gross-emission project.
  std::filesystem::copy_file(kDemoFolder + "/demo.db", m_Folder / "demo.db");
  // The database is given by its bare name and lies beside the settings file. The grid of 120
  // columns and 168 rows of 500 spans 60000 by 84000, from (48000, 56000) to (108000, 140000).
  const std::string settings =
    m_Folder.Write("gross.ini", "[Quasko]\nMajorVersion=TulmorA\nMinorVersion=2\nRows=168\nColumns=120\n"
                                "Xll=48000\nYll=56000\nCellSize=500\nDatabase=demo.db\n");

  ASSERT_TRUE(m_App->InitInstance());
  QuaskoBaseDoc* document = m_App->OpenDocumentFile(settings);
  ASSERT_NE(document, nullptr) << m_Messages.Last().text;
  // The settings differ from a water model in MajorVersion, and that value must select another
  // document class, not merely another kind number.
  EXPECT_NE(dynamic_cast<DorvikDoc*>(document), nullptr);
  EXPECT_EQ(m_App->GetOpenKind(), kProjectKindGrossEmission);
  ASSERT_NE(document->GetCurrentVersion(), nullptr);
  EXPECT_FALSE(document->GetRootSector().GetChildren().empty());
  EXPECT_TRUE(CloseAndWait(m_App->GetMainFrame()));
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
}

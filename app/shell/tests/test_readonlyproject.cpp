// A copy of the demo project that another program holds open, opened
// read-only after the question: the caption says so, nothing of it can be
// edited, as on a locked version, since nothing of it would be saved, and
// nothing is written into the project's folder, whose results the other
// program writes. What only reads the project and keeps its result in memory
// (a variable computed and shown as a map) stays offered.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/core/commandids.h"
#include "app/core/modelgridreaders.h"
#include "app/docview/commandroute.h"
#include "app/shell/computemodelview.h"
#include "app/shell/eevariablelistview.h"
#include "app/shell/eevariablesframe.h"
#include "app/shell/gridbutton.h"
#include "app/shell/layerwindowutil.h"
#include "app/shell/mapcataloguedialog.h"
#include "app/shell/modelinputviews.h"
#include "app/shell/mylayerwindow.h"
#include "app/shell/propertygrid.h"
#include "app/shell/sectortreectrl.h"
#include "app/shell/sectortreeview.h"
#include "app/shell/sourcesframe.h"
#include "app/shell/sourceview.h"
#include "app/shell/substancesgrid.h"
#include "app/shell/substancesview.h"
#include "app/shell/versiondialogs.h"
#include "app/ui/editbrowsectrl.h"
#include "dialogtesting.h"
#include "framework/maps/gvmaplegend.h"
#include "modelcore/densegrid.h"
#include "project/eevariable.h"
#include "project/mapdefinitions.h"
#include "project/projectlock.h"
#include "project/sector.h"
#include "shelltesting.h"
#include "testsupport/filecontent.h"
#include "viewer/gvgridlayer.h"
#include "viewer/ui/gvlegendbar.h"
#include "viewer/ui/gvlegendlistbox.h"

namespace fs = std::filesystem;

namespace
{
// Every file below the folder with a hash of its bytes and its time of
// change.
std::map<fs::path, std::pair<size_t, fs::file_time_type>> FilesBelow(const fs::path& folder)
{
  // Two such maps are equal when no file was added, removed or changed. The time of change also
  // catches a file rewritten with the same bytes, which the hash alone would miss. Folders are not
  // recorded.
  std::map<fs::path, std::pair<size_t, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[entry.path()] = {std::hash<std::string>()(ReadFileContent(entry.path().string())),
                             entry.last_write_time()};
  return files;
}

// Another program that keeps the project's lock until it is destroyed.
class OtherProgram
{
public:
  // Starts a child process that takes the lock and then waits. The m_Ready pipe carries its result
  // to the test, the m_Release pipe carries the order to stop. If a pipe or the fork fails,
  // Holds() stays false and SetUp stops the test.
  explicit OtherProgram(const std::string& databasePath)
  {
    if (::pipe(m_Ready) != 0 || ::pipe(m_Release) != 0)
      return;
    m_Child = ::fork();
    if (m_Child == 0)
    {
      // The lock is a local of the child and is kept for as long as the child is blocked in the
      // read below.
      QuaskoProjectLock lock;
      const char taken = lock.Take(databasePath) == QuaskoProjectLock::Result::Taken ? '1' : '0';
      (void)!::write(m_Ready[1], &taken, 1);
      // Waits for the byte from the destructor. The child then leaves through _exit, which skips
      // the exit handlers and static destructors it inherited from the test program.
      char done = 0;
      (void)!::read(m_Release[0], &done, 1);
      ::_exit(0);
    }
    char taken = 0;
    // The read blocks until the child has tried the lock, so the project is not opened too early.
    // The test on m_Child comes first: without a child nobody would write, and the read would wait
    // forever, as this process holds a write end itself.
    m_Holds = m_Child > 0 && ::read(m_Ready[0], &taken, 1) == 1 && taken == '1';
  }
  ~OtherProgram()
  {
    // Without a child there is nothing to release or to wait for. Otherwise waitpid makes sure
    // that the child, and its hold on the lock, is gone before the destructor returns.
    if (m_Child > 0)
    {
      (void)!::write(m_Release[1], "x", 1);
      int status = 0;
      ::waitpid(m_Child, &status, 0);
    }
    // A descriptor is still -1 when its pipe was not made.
    for (int fd : {m_Ready[0], m_Ready[1], m_Release[0], m_Release[1]})
      if (fd >= 0)
        ::close(fd);
  }
  bool Holds() const { return m_Holds; }

private:
  // As pipe() fills them, index 0 is the end to read from and index 1 the end to write to.
  int m_Ready[2] = {-1, -1};
  int m_Release[2] = {-1, -1};
  pid_t m_Child = -1;
  bool m_Holds = false;
};

class ReadOnlyProjectTest : public ShellTest
{
protected:
  // The order matters: the copy must exist before its database can be locked, the lock must be
  // held before the project is opened, and the answer must be queued before OpenDocumentFile asks
  // its question. That question stays in m_Messages, so later tests expect a count of 1 and not 0.
  void SetUp() override
  {
    m_Settings = CopyDemoProject(m_Folder);
    ASSERT_FALSE(m_Settings.empty());
    m_Other = std::make_unique<OtherProgram>((m_Folder.Path() / "demo" / "demo.db").string());
    ASSERT_TRUE(m_Other->Holds());
    ASSERT_TRUE(m_App->InitInstance());
    m_Frame = m_App->GetMainFrame();
    m_Messages.QueueAnswer(ArdentaLib::IDYES);
    m_Doc = m_App->OpenDocumentFile(m_Settings);
    ASSERT_NE(m_Doc, nullptr) << m_Messages.Last().text;
    ASSERT_TRUE(m_Doc->IsReadOnly()) << "the question answered Yes";
    PumpIdle();
  }

  // Asks along the frame's command route, so the answer depends on the window and the selection
  // that are active at that moment.
  bool Available(int command) { return m_Frame->UpdateCommand(command).IsAvailable(); }

  fs::path ProjectFolder() const { return fs::path(m_Settings).parent_path(); }

  std::string m_Settings;
  ScopedStudyArea m_Area{StudyArea};
  ScopedProjectPath m_Project{ProjectPath};
  // Lives as long as the fixture, so the project stays locked throughout the test.
  std::unique_ptr<OtherProgram> m_Other;
  QuaskoBaseDoc* m_Doc = nullptr;
  CMainFrame* m_Frame = nullptr;
};
} // namespace

TEST_F(ReadOnlyProjectTest, TheCaptionSaysSoAndTheSourcesWindowEditsNothing)
{
  EXPECT_NE(m_Frame->GetTitle().utf8_string().find("demo.ini [read-only]"), std::string::npos)
    << m_Frame->GetTitle();

  auto* window =
    dynamic_cast<QuaskoSourcesFrame*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindSources)));
  ASSERT_NE(window, nullptr);
  QuaskoSectorTreeCtrl* tree = window->GetTreeView()->GetTree();
  auto* households = dynamic_cast<QuaskoSector*>(m_Doc->GetRootSector().FindChildByName("Households"));
  ASSERT_NE(households, nullptr);
  QuaskoNode* source = households->FindChildByName("Domestic waste water");
  ASSERT_NE(source, nullptr);
  // A sector is selected first, so that a command that is off cannot be put down to there being no
  // selection.
  tree->SelectItem(tree->FindItem(households, tree->GetRootItem()));
  PumpIdle();
  for (int command : {QuaskoSectorTreeView::kCommandNewSector, QuaskoSectorTreeView::kCommandNewSource,
                      QuaskoSectorTreeView::kCommandDelete, QuaskoSourcesFrame::kCommandImportData,
                      QuaskoSourcesFrame::kCommandImportPointSources})
    EXPECT_FALSE(Available(command)) << command;

  tree->SelectItem(tree->FindItem(source, tree->GetRootItem()));
  PumpIdle();
  wxPropertyGrid* grid = window->GetSourceView()->GetGrid()->GetGrid();
  // Counts the rows visited. With an empty grid the loop would check nothing and still pass, which
  // the check after it rules out.
  int rows = 0;
  for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it, ++rows)
    EXPECT_FALSE((*it)->IsEnabled()) << (*it)->GetLabel();
  EXPECT_GT(rows, 0);
}

TEST_F(ReadOnlyProjectTest, NeitherSubstancesNorVersionsAreEdited)
{
  auto* window =
    dynamic_cast<QuaskoSubstancesFrame*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(135)));
  ASSERT_NE(window, nullptr);
  auto* view = dynamic_cast<QuaskoSubstancesView*>(window->GetActiveView());
  ASSERT_NE(view, nullptr);
  PumpIdle();
  EXPECT_FALSE(view->GetGrid()->IsGridEditable());
  EXPECT_FALSE(Available(QuaskoSubstancesView::kCommandNewGroup));

  ModalGuard guard;
  // The handler is set up before the command is sent, because the modal dialog holds up
  // SendMenuCommand until it is closed. The handler does its checks inside that time and closes
  // the dialog itself.
  OnModal<QuaskoVersionManagementDialog> look([](QuaskoVersionManagementDialog& dialog) {
    auto* list = Find<wxListBox>(dialog, QuaskoVersionManagementDialog::kVersionListId);
    list->SetSelection(0);
    // SetSelection on a wxListBox sends no event, so the dialog would not notice the choice. The
    // event a user's click would cause is sent by hand, with the row in SetInt.
    wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
    selected.SetEventObject(list);
    selected.SetInt(0);
    list->GetEventHandler()->ProcessEvent(selected);
    EXPECT_FALSE(Find<wxButton>(dialog, QuaskoVersionManagementDialog::kNewVersionButtonId)->IsEnabled());
    EXPECT_FALSE(Find<wxButton>(dialog, QuaskoVersionManagementDialog::kLockButtonId)->IsEnabled());
    EXPECT_FALSE(Find<wxTextCtrl>(dialog, QuaskoVersionManagementDialog::kTextEditId)->IsEditable());
    Click(dialog, wxID_CLOSE);
  });
  SendMenuCommand(m_Frame, kCommandVersionManagement);
  // Had the dialog not appeared, none of the checks in the handler would have run and the test
  // would pass without them.
  EXPECT_TRUE(look.Acted());
  EXPECT_FALSE(m_Doc->IsModified());
}

TEST_F(ReadOnlyProjectTest, TheMapCatalogueShowsTheMapsAndChangesNone)
{
  EXPECT_TRUE(Available(kCommandMapCatalogue)) << "it may be opened to look";
  ModalGuard guard;
  // Set if the editor for a map opens after all. Its handler also cancels it, so that a wrong
  // result shows as a failure and not as a dialog that waits for a user.
  bool editorShown = false;
  OnModal<QuaskoEditRegionMap2Dialog> editor([&](QuaskoEditRegionMap2Dialog& dialog) {
    editorShown = true;
    dialog.EndModal(wxID_CANCEL);
  });
  OnModal<QuaskoMapCatalogueDialog> look([this](QuaskoMapCatalogueDialog& dialog) {
    for (int tab : {QuaskoMapCatalogueDialog::TAB_OVERLAY_MAPS, QuaskoMapCatalogueDialog::TAB_REGION_MAPS})
    {
      SCOPED_TRACE(tab);
      dialog.SelectTab(tab);
      ASSERT_GT(dialog.GetList()->GetCount(), 0u) << "the maps are shown";
      // A map is selected on each tab, so the buttons cannot be off merely because nothing is
      // chosen.
      dialog.GetList()->SetSelection(0);
      for (int id : {ID_MAP_ADD, ID_MAP_EDIT, ID_MAP_REMOVE})
      {
        auto* button = Find<wxButton>(dialog, id);
        EXPECT_FALSE(button->IsEnabled()) << id;
        // A disabled button must give its reason in its tooltip.
        EXPECT_NE(button->GetToolTipText().Find("read-only"), wxNOT_FOUND) << button->GetToolTipText();
      }
    }
    // Nor does a double click edit, nor a button's action reached another way.
    wxListBox* list = dialog.GetList();
    list->SetSelection(1);
    wxCommandEvent twice(wxEVT_LISTBOX_DCLICK, ID_MAP_LIST);
    twice.SetEventObject(list);
    twice.SetInt(1);
    list->GetEventHandler()->ProcessEvent(twice);
    // Should Remove() ask for confirmation, it would be told Yes. The map can therefore stay for
    // no other reason than the refusal itself, not because a question went unanswered.
    m_Messages.QueueAnswer(ArdentaLib::IDYES);
    dialog.Remove();
    // The region maps were the tab selected last, so the list must still agree with the two region
    // maps counted in the document below.
    EXPECT_EQ(list->GetCount(), 2u);
    dialog.EndModal(wxID_OK);
  });
  SendMenuCommand(m_Frame, kCommandMapCatalogue);
  ASSERT_TRUE(look.Acted());
  EXPECT_FALSE(editorShown);
  EXPECT_EQ(m_Doc->GetRegionMaps().Size(), 2u);
  EXPECT_FALSE(m_Doc->GetRegionMaps().IsChanged());
  EXPECT_FALSE(m_Doc->GetOverlayMaps().IsChanged());
  EXPECT_FALSE(m_Doc->IsModified());
}

TEST_F(ReadOnlyProjectTest, TheSewageSystemFormTakesNoInputAndItsSewerDataButtonSaysWhy)
{
  TulmorFrame* frame = m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindSewageSystem));
  // The frame arrives as a TulmorFrame, while ActiveViewOf takes a window; dynamic_cast crosses
  // from one base to the other. A wrong view ends as null and stops at the ASSERT.
  auto* view = dynamic_cast<QuaskoSewageSystemView*>(CChildFrame::ActiveViewOf(dynamic_cast<wxWindow*>(frame)));
  ASSERT_NE(view, nullptr);
  PumpIdle();
  for (int control : {1073, 1071, 1074, 1072, 1070, 1082, 1083, 1067, 1068, 1069})
    EXPECT_FALSE(view->GetPathField(control)->IsEnabled()) << control;
  for (int control : {1075, 1076, 1080})
    EXPECT_FALSE(view->GetEdit(control)->IsEnabled()) << control;
  auto* sewerData = Find<wxButton>(*view, QuaskoSewageSystemView::kSewerDataId);
  ASSERT_NE(sewerData, nullptr);
  EXPECT_EQ(sewerData->GetLabel(), "From sewer data...");
  EXPECT_FALSE(sewerData->IsEnabled());
  EXPECT_NE(sewerData->GetToolTipText().Find("read-only"), wxNOT_FOUND) << sewerData->GetToolTipText();
  // The grids are only looked at.
  EXPECT_TRUE(view->GetGridButton(1045)->IsEnabled());
  EXPECT_FALSE(m_Doc->IsModified());
}

TEST_F(ReadOnlyProjectTest, TheModelRunIsNotOfferedAndWritesNoResults)
{
  // Taken after the project was opened, so the comparison covers what is done here and not what
  // opening did.
  const auto before = FilesBelow(ProjectFolder());
  TulmorFrame* frame = m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindComputeModel));
  auto* view = dynamic_cast<QuaskoComputeModelView*>(CChildFrame::ActiveViewOf(dynamic_cast<wxWindow*>(frame)));
  ASSERT_NE(view, nullptr);
  PumpIdle();
  auto* compute = Find<wxButton>(*view, QuaskoComputeModelView::kComputeButtonId);
  EXPECT_FALSE(compute->IsEnabled());
  EXPECT_NE(compute->GetToolTipText().Find("read-only"), wxNOT_FOUND) << compute->GetToolTipText();

  // Everything chosen for a run, which is asked for by other means than the
  // button.
  auto* groups = Find<wxChoice>(*view, QuaskoComputeModelView::kGroupComboId);
  // As with the list box, selecting by code sends no event, so the choice is announced to the view
  // by hand.
  groups->SetSelection(0);
  wxCommandEvent group(wxEVT_CHOICE, groups->GetId());
  group.SetInt(0);
  groups->GetEventHandler()->ProcessEvent(group);
  auto* tree = Find<QuaskoSectorTreeCtrl>(*view, QuaskoComputeModelView::kSectorTreeId);
  tree->SelectItem(tree->GetRootItem());
  // Substances and a node must really be chosen. Otherwise OnCompute() could stop for want of
  // input, and the test would say nothing about the read-only project.
  ASSERT_FALSE(view->GetChosenSubstances().empty());
  ASSERT_EQ(view->GetChosenNodes().size(), 1u);
  {
    ModalGuard guard(120000);
    // Called directly, past the disabled button, to show that the run itself refuses as well.
    view->OnCompute();
  }
  // Three traces of a run are ruled out: a computed result in the report, a change in the
  // project's folder and a further message.
  EXPECT_EQ(view->GetRun().GetReport().GetComputed(), 0);
  EXPECT_EQ(FilesBelow(ProjectFolder()), before);
  EXPECT_EQ(m_Messages.Count(), 1u) << "only the question: " << m_Messages.Last().text;
}

TEST_F(ReadOnlyProjectTest, AVariableIsComputedAndShownAsAMapWithoutWritingTheProject)
{
  const auto before = FilesBelow(ProjectFolder());
  auto* window =
    dynamic_cast<CEEVariablesFrame*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindEEVariables)));
  ASSERT_NE(window, nullptr);
  QuaskoEEVariableListView* view = window->GetListView();
  // The second argument asks for a match that respects capitals.
  const int elevation = view->GetList()->FindString("Land elevation", true);
  ASSERT_NE(elevation, wxNOT_FOUND);
  view->GetList()->SetSelection(elevation);
  wxCommandEvent selected(wxEVT_LISTBOX, QuaskoEEVariableListView::kListId);
  selected.SetInt(elevation);
  view->GetList()->GetEventHandler()->ProcessEvent(selected);
  QuaskoEEVariable* variable = view->GetCurrentVariable();
  ASSERT_NE(variable, nullptr);
  PumpIdle();

  wxToolBar* bar = window->GetToolBar();
  // Presses a tool as the toolbar would report it, with the number translated by ToolkitId. The
  // idle events run afterwards, so the next check sees the state that follows from the press.
  auto press = [bar](int command) {
    wxCommandEvent click(wxEVT_TOOL, ToolkitId(command));
    click.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(click);
    PumpIdle();
  };
  const int compute = ToolkitId(QuaskoEEVariableListView::kCommandCompute);
  // Asked in two places, since the command's own state and the state of its button are kept apart:
  // the route must offer it and the tool must be enabled.
  EXPECT_TRUE(Available(QuaskoEEVariableListView::kCommandCompute));
  EXPECT_TRUE(bar->GetToolEnabled(compute));
  EXPECT_EQ(bar->GetToolShortHelp(compute).Find("read-only"), wxNOT_FOUND) << bar->GetToolShortHelp(compute);
  press(QuaskoEEVariableListView::kCommandCompute);
  // The result is looked for in the variable itself, which is where the map takes it from, as no
  // file may hold it.
  ASSERT_NE(variable->GetGridIfComputed(), nullptr);

  // Showing the map comes after computing, when there is a grid to show.
  EXPECT_TRUE(Available(QuaskoEEVariableListView::kCommandShowMap));
  press(QuaskoEEVariableListView::kCommandShowMap);
  auto* map = dynamic_cast<MyLayerWindow*>(m_Frame->GetActiveChild());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetName(), "Land elevation");
  EXPECT_NE(dynamic_cast<GvGridLayer*>(map->GetSelectedLayer()), nullptr);

  EXPECT_FALSE(m_Doc->IsModified());
  // Covers both commands at once, since the picture was taken before the window was opened.
  EXPECT_EQ(FilesBelow(ProjectFolder()), before) << "no file changed, and none was added";
  EXPECT_EQ(m_Messages.Count(), 1u) << "only the question: " << m_Messages.Last().text;
  EXPECT_TRUE(CloseAndWait(map));
}

TEST_F(ReadOnlyProjectTest, AMapShowsItsFirstLegendWithoutWritingItOrTheResultsFolder)
{
  EXPECT_FALSE(fs::exists(m_Doc->emissionsFolder)) << "the program that runs the model makes it";
  const fs::path legends = GvMapLegend::GetLegendsDir();
  // lexically_relative works on the text of the two paths alone, so this holds whether or not the
  // folder exists.
  ASSERT_EQ(legends.lexically_relative(ProjectFolder()), "Legends") << "the project's own legends folder";
  // A legend file already there would make the test pointless: there would be no first legend to
  // make, and so nothing that might be written.
  ASSERT_FALSE(fs::exists(legends / "Rising.txt"));
  const auto before = FilesBelow(ProjectFolder());

  // Filled with -1 first, after which the loop gives every cell row plus column: cell (2, 3)
  // becomes 5. The values run from 0 to rows + columns - 2, a range from which a legend can be
  // made.
  quasko::DenseGrid<float> cells(StudyArea.rows, StudyArea.columns, -1.0f);
  for (int r = 0; r < StudyArea.rows; ++r)
    for (int c = 0; c < StudyArea.columns; ++c)
      cells.Set({r, c}, static_cast<float>(r + c));
  auto* window = dynamic_cast<MyLayerWindow*>(
    OpenLayerWindow(m_App->GetOpenTulmorDocument(), "Rising", CQuaskoMultiDocTemplate::FindByKind(kViewKindMapWindow)));
  ASSERT_NE(window, nullptr);
  // The reader is given the address of cells, which therefore has to outlive the layer. It does,
  // being a local of the test, while the window is closed before the end.
  ASSERT_TRUE(CreateGridLayer("Rising", "Rising", window, std::make_unique<DataReaderFromQuaskoGrid<float>>(&cells)))
    << m_Messages.Last().text;
  PumpIdle();
  GvLegendListBox* list = window->GetLegendBar()->GetSingleList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->GetLegend(), nullptr);
  EXPECT_EQ(list->GetItemCount(), 7u) << "the first legend of the data, as a writable program makes it";
  // Equal maps mean that no legend file was added and that the results folder did not gain a file
  // either.
  EXPECT_EQ(FilesBelow(ProjectFolder()), before);
  EXPECT_TRUE(CloseAndWait(window));
  EXPECT_EQ(m_Messages.Count(), 1u) << "only the question: " << m_Messages.Last().text;
}

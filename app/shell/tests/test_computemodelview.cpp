// The model-run view under a virtual display over a copy of the demo
// project: a whole run from the view with its progress to the end, a
// cancelled run, a run that ends before its dialog is shown, the refusals of
// a run, an open result table read again at the end of a cancelled or failed
// run, and the sector tree that follows the document.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "app/core/viewkinds.h"
#include "app/shell/computemodelview.h"
#include "app/shell/exportdialogs.h"
#include "app/shell/progressdialog.h"
#include "app/shell/resulttableframe.h"
#include "app/shell/resulttableview.h"
#include "app/shell/sectortreectrl.h"
#include "app/shell/selectsubstanceandsourceview.h"
#include "app/ui/quaskostatusbar.h"
#include "app/ui/editbrowsectrl.h"
#include "dialogtesting.h"
#include "framework/base/resourcetext.h"
#include "platform/wx/wxmessageservice.h"
#include "project/diffusesource.h"
#include "project/quaskodoc.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/tests/demoproject.h"
#include "project/treewalk.h"
#include "shelltesting.h"
#include "testsupport/studyareascopes.h"

namespace fs = std::filesystem;

namespace
{
// Holds the run's first source computation until the test opens it, so that
// the test acts while the run is surely under way.
class Gate
{
public:
  // Called by the computing thread. It raises reached before it blocks, so the test can tell that
  // the run is being held; once the gate is open, later computations pass without waiting.
  void Wait()
  {
    reached = true;
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The condition lets a thread through that arrives after Open, and sends it back to sleep if
    // it wakes without cause.
    m_Opened.wait(lock, [this] { return m_Open; });
  }
  void Open()
  {
    {
      // Set under the mutex, so that a waiter cannot read false and then miss the notification
      // before it sleeps.
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Open = true;
    }
    m_Opened.notify_all();
  }
  // Waits on the calling thread (without events) until the run has reached it.
  bool AwaitReached() const
  {
    // Gives up after 30 seconds and returns false, so a run that computes nothing fails the test
    // instead of blocking it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!reached && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return reached;
  }

  // Atomic because the computing thread writes it and the test's thread reads it without the
  // mutex.
  std::atomic<bool> reached{false};

private:
  std::mutex m_Mutex;
  std::condition_variable m_Opened;
  bool m_Open = false;
};

// The water-model document with every source computation passing the gate
// and counted.
class GatedQuaskoDoc : public QuaskoDoc
{
public:
  GatedQuaskoDoc(Gate& gate, std::atomic<int>& computed) : m_Gate(gate), m_Computed(computed) {}

  bool ComputeDiffuseSource(QuaskoDiffuseSource* source, QuaskoSubstance* substance) override
  {
    // The count goes up after the gate, so a source held there is not counted yet.
    m_Gate.Wait();
    ++m_Computed;
    // Thrown after counting: a run ended by its first failure leaves a count of 1, not 0.
    if (failure)
      throw std::runtime_error(failure);
    return QuaskoDoc::ComputeDiffuseSource(source, substance);
  }
  bool ComputePointSource(QuaskoPointSource* source, QuaskoSubstance* substance) override
  {
    // Point sources pass the gate and are counted too, but the failure text does not affect them.
    m_Gate.Wait();
    ++m_Computed;
    return QuaskoDoc::ComputePointSource(source, substance);
  }

  // Not null: a diffuse source's computation throws this text.
  const char* failure = nullptr;

private:
  Gate& m_Gate;
  std::atomic<int>& m_Computed;
};

// Answers every modal dialog but the progress dialog (the message boxes)
// with OK, noting each box's text and whether the progress dialog was gone.
class BoxAnswerer : public wxTimer
{
public:
  // The timer ticks every 20 ms, also inside the event loop of a modal box, which is how a box can
  // be answered while the code that opened it still waits.
  BoxAnswerer() { Start(20); }
  ~BoxAnswerer() override { Stop(); }

  void Notify() override
  {
    for (wxWindow* window : wxTopLevelWindows)
    {
      auto* box = dynamic_cast<wxDialog*>(window);
      // The progress dialog is left alone, since it has to be closed by the run itself for the
      // tests to mean anything.
      if (!box || !box->IsModal() || dynamic_cast<QuaskoProgressDialog*>(box))
        continue;
      std::string text;
      // The labels directly inside the box are joined without a separator, so the tests look for a
      // part of the text and not for the whole.
      for (wxWindow* child : box->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child))
          text += label->GetLabel().utf8_string();
      texts.push_back(text);
      box->EndModal(wxID_OK);
      // One box per tick: ending a dialog can change the list of top-level windows being walked.
      return;
    }
  }

  std::vector<std::string> texts;
};

int CountFiles(const fs::path& folder, const std::string& extension)
{
  // The extension includes its dot, as in ".bin". A missing folder counts as 0; the directory
  // iterator would throw on it.
  int count = 0;
  if (fs::exists(folder))
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      count += entry.path().extension() == extension ? 1 : 0;
  return count;
}

// The node a pre-order walk from the node visits last.
QuaskoNode* LastInPreOrder(QuaskoNode* node)
{
  // A pre-order walk ends in the subtree of the last child, so this follows last children down to
  // a source or an empty sector. For a root with children A and B, where B holds C and D, the
  // result is D.
  auto* sector = dynamic_cast<QuaskoSector*>(node);
  if (!sector || sector->GetChildren().size() == 0)
    return node;
  return LastInPreOrder(sector->GetChildren()[sector->GetChildren().size() - 1]);
}

class ComputeViewTest : public ShellTest
{
protected:
  void SetUp() override
  {
    const std::string settings = CopyDemoProject(m_Folder);
    ASSERT_FALSE(settings.empty());
    // Registered before the project is opened, so that opening it makes the gated document; the
    // cast below would give null for another class.
    m_App->SetDocumentClass(kProjectKindWaterModel,
                            [this] { return std::make_unique<GatedQuaskoDoc>(m_Gate, m_Computed); });
    ASSERT_TRUE(m_App->InitInstance());
    m_Doc = dynamic_cast<GatedQuaskoDoc*>(m_App->OpenDocumentFile(settings));
    ASSERT_NE(m_Doc, nullptr) << m_Messages.Last().text;
    TulmorFrame* frame =
      m_App->GetMainFrame()->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindComputeModel));
    // The frame shown for the kind is only the window around the view, so the view is taken from
    // it before its controls are looked up.
    m_View = dynamic_cast<QuaskoComputeModelView*>(CChildFrame::ActiveViewOf(dynamic_cast<wxWindow*>(frame)));
    ASSERT_NE(m_View, nullptr);
    m_Tree = Find<QuaskoSectorTreeCtrl>(*m_View, QuaskoComputeModelView::kSectorTreeId);
    ASSERT_NE(m_Tree, nullptr);
  }

  void Choose(int comboId, int index)
  {
    auto* box = Find<wxChoice>(*m_View, comboId);
    // SetSelection sends no event, so the choice event a user would cause is built and sent by
    // hand.
    box->SetSelection(index);
    wxCommandEvent chosen(wxEVT_CHOICE, comboId);
    chosen.SetEventObject(box);
    chosen.SetInt(index);
    box->GetEventHandler()->ProcessEvent(chosen);
  }

  // "All" of all groups and "All" of it.
  void ChooseEverySubstance()
  {
    // "All" stands after the groups, so its index equals their number: with 5 groups, at 0 to 4,
    // it is 5. The group must be chosen first, because the substance combo is empty until then.
    const int all = static_cast<int>(m_Doc->GetSubstances().GetGroups().size());
    Choose(QuaskoComputeModelView::kGroupComboId, all);
    Choose(QuaskoComputeModelView::kSubstanceComboId, 0);
  }

  void ChooseNode(QuaskoNode* node) { m_Tree->SelectItem(m_Tree->FindItem(node, m_Tree->GetRootItem())); }

  std::vector<QuaskoSubstance*> EverySubstance() const
  {
    // Group by group, in the order within each group; the tests rely on it for the first substance
    // and for the last one a run reaches.
    std::vector<QuaskoSubstance*> all;
    for (QuaskoSubstanceGroup* group : m_Doc->GetSubstances().GetGroups())
      for (QuaskoSubstance* substance : group->GetSubstances())
        all.push_back(substance);
    return all;
  }

  // The summary table, opened on the first substance and the root sector:
  // the state of its rows, which counts the times they were read.
  const QuaskoResultTableState* OpenSummaryTable()
  {
    auto* window = dynamic_cast<QuaskoResultTableFrame*>(
      m_App->GetMainFrame()->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindSummaryTable)));
    if (!window)
      return nullptr;
    QuaskoSubstance* substance = EverySubstance().at(0);
    // Emits the pane's signal directly, in place of a user's choice in its controls, so that the
    // table reads its rows.
    window->GetSelectionPane()->SelectionChanged().emit(substance->GetGroup(), substance, &m_Doc->GetRootSector());
    return &window->GetTableView()->GetState();
  }

  ScopedStudyArea m_Area{StudyArea};
  Gate m_Gate;
  std::atomic<int> m_Computed{0};
  GatedQuaskoDoc* m_Doc = nullptr;
  QuaskoComputeModelView* m_View = nullptr;
  QuaskoSectorTreeCtrl* m_Tree = nullptr;
};
} // namespace

TEST_F(ComputeViewTest, AWholeRunOfTheDemoShowsItsProgressToTheEndAndWritesEveryOutput)
{
  auto* groups = Find<wxChoice>(*m_View, QuaskoComputeModelView::kGroupComboId);
  auto* substances = Find<wxChoice>(*m_View, QuaskoComputeModelView::kSubstanceComboId);
  auto* ascii = Find<wxCheckBox>(*m_View, QuaskoComputeModelView::kAsciiCheckBoxId);
  ASSERT_EQ(groups->GetCount(), m_Doc->GetSubstances().GetGroups().size() + 1);
  EXPECT_EQ(groups->GetString(groups->GetCount() - 1), "All");
  EXPECT_EQ(groups->GetSelection(), wxNOT_FOUND) << "a fresh view has chosen nothing";
  EXPECT_EQ(substances->GetCount(), 0u);
  EXPECT_FALSE(ascii->GetValue()) << "the document's flag";
  EXPECT_EQ(m_Tree->GetItemText(m_Tree->GetRootItem()).utf8_string(), m_Doc->GetRootSector().GetName());

  ChooseEverySubstance();
  EXPECT_EQ(substances->GetString(0), "All");
  ChooseNode(&m_Doc->GetRootSector());
  ascii->SetValue(true);
  // One step for each pair of substance and node, plus one: 2 substances over 10 nodes give a
  // range of 21, and the bar is expected to end at 20.
  const int range = static_cast<int>(EverySubstance().size()) * CountSubtreeNodes(&m_Doc->GetRootSector()) + 1;

  struct
  {
    // -1 is no position of the bar, so values that were not read show up in the comparisons.
    int range = -1;
    int position = -1;
    std::string substance;
    std::string node;
  } atEnd;
  ModalGuard guard(120000);
  OnModal<QuaskoProgressDialog> watch([&](QuaskoProgressDialog& dialog) {
    // Handlers bound later run first: this one sees the dialog as the run
    // left it, just before it closes.
    dialog.Bind(
      wxEVT_BUTTON,
      [&](wxCommandEvent& event) {
        auto* bar = Find<wxGauge>(dialog, QuaskoProgressDialog::kProgressBarId);
        atEnd.range = bar->GetRange();
        atEnd.position = bar->GetValue();
        atEnd.substance = Find<wxStaticText>(dialog, QuaskoProgressDialog::kSubstanceTextId)->GetLabel().utf8_string();
        atEnd.node = Find<wxStaticText>(dialog, QuaskoProgressDialog::kNodeTextId)->GetLabel().utf8_string();
        // Passes the event on to the dialog's own handler; without it the button would be
        // swallowed here and the dialog would stay open.
        event.Skip();
      },
      wxID_OK);
    // Opened only after the handler is bound, so the run cannot finish before there is something
    // to read its last state.
    m_Gate.Open();
  });
  // Returns once the modal dialog has closed, so what the handlers stored can be checked below.
  m_View->OnCompute();

  ASSERT_TRUE(watch.Acted());
  EXPECT_EQ(atEnd.range, range);
  EXPECT_EQ(atEnd.position, range - 1) << "the bar stops one step short of full";
  EXPECT_EQ(atEnd.substance, EverySubstance().back()->GetLongName());
  EXPECT_EQ(atEnd.node, LastInPreOrder(&m_Doc->GetRootSector())->GetName());
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  EXPECT_FALSE(m_View->GetRun().IsBusy());
  EXPECT_EQ(m_View->GetProgressDialog(), nullptr);
  EXPECT_EQ(m_Doc->writeAsciiCopies, 1);
  // The status bar says that the run ended, what it did and how long it took.
  wxStatusBar* status = m_App->GetMainFrame()->GetQuaskoStatusBar();
  // The text may be set by an event still waiting in the queue, so events are pumped until it
  // appears.
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([&] { return status->GetStatusText(0).StartsWith("Model run ended: "); }))
    << status->GetStatusText(0);
  EXPECT_NE(status->GetStatusText(0).Find(" sources computed, 0 failed, "), wxNOT_FOUND) << status->GetStatusText(0);
  const fs::path emissions = m_Doc->emissionsFolder;
  // A lower bound of 135 grids, not an exact count.
  EXPECT_GE(CountFiles(emissions, ".bin"), 5 * 27) << "the demo's sources compute most substances";
  EXPECT_EQ(CountFiles(emissions, ".asc"), CountFiles(emissions, ".bin")) << "an ASCII copy of every grid";

  // The run's loads, exported through the dialog to a bare name.
  OnModal<QuaskoExportLoadsDialog> exportTo([this](QuaskoExportLoadsDialog& dialog) {
    auto* file = Find<QuaskoEditBrowseCtrl>(dialog, QuaskoExportLoadsDialog::kFileEditId);
    EXPECT_EQ(fs::path(file->GetPath()).filename(), "emissionloads.csv");
    // The name is given without an extension; the table is then read back from loads.csv.
    file->SetPath(m_Folder / "loads");
    Click(dialog, wxID_OK);
  });
  EXPECT_TRUE(RunExportLoads(m_App->GetMainFrame(), *m_Doc)) << m_Messages.Last().text;
  std::ifstream table(m_Folder / "loads.csv");
  int lines = 0;
  for (std::string line; std::getline(table, line);)
    ++lines;
  EXPECT_GT(lines, 5) << "a title line and the sources' loads";
}

TEST_F(ComputeViewTest, ACancelledRunStopsBeforeItsNextNodeAndThenClosesTheDialog)
{
  ChooseEverySubstance();
  ChooseNode(&m_Doc->GetRootSector());
  bool openAfterCancel = false;
  ModalGuard guard(120000);
  OnModal<QuaskoProgressDialog> cancel([&](QuaskoProgressDialog& dialog) {
    // The dialog's thread waits here without handling events, so the first source is surely under
    // way when Cancel is clicked. A failing ASSERT leaves only this lambda, not the test.
    ASSERT_TRUE(m_Gate.AwaitReached());
    Click(dialog, wxID_CANCEL);
    // Read while the gate still holds the run, so the dialog cannot have closed because the run
    // ended.
    openAfterCancel = dialog.IsModal();
    // Opened after the click: the held source finishes and the run then finds the request to stop.
    // Opened earlier, it could go on to further sources.
    m_Gate.Open();
  });
  m_View->OnCompute();

  ASSERT_TRUE(cancel.Acted());
  EXPECT_TRUE(openAfterCancel) << "Cancel only asks the run to stop";
  EXPECT_TRUE(m_View->GetRun().IsCancelled());
  EXPECT_FALSE(m_View->GetRun().IsBusy());
  EXPECT_EQ(m_Computed, 1) << "the source under way was finished, no other was begun";
  EXPECT_EQ(m_View->GetProgressDialog(), nullptr);
}

TEST_F(ComputeViewTest, ARunThatEndsBeforeItsDialogIsShownClosesTheDialogAsItComesUp)
{
  // Open from the start, so nothing holds the run back before the dialog is shown.
  m_Gate.Open();
  Choose(QuaskoComputeModelView::kGroupComboId, 0);
  Choose(QuaskoComputeModelView::kSubstanceComboId, 0);
  ChooseNode(&m_Doc->GetRootSector());
  // BeginRun and ShowProgress are called one by one, where OnCompute would show the dialog at
  // once, so that the whole run fits between them.
  ASSERT_TRUE(m_View->BeginRun());
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Sleeps without handling events, so what the run posts for the dialog stays queued until
  // ShowProgress is called.
  while (m_View->GetRun().IsBusy() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_FALSE(m_View->GetRun().IsBusy());

  ModalGuard guard(10000);
  // wxID_OK tells the dialog's own closing from the guard's, which would end it with wxID_ABORT.
  EXPECT_EQ(m_View->ShowProgress(), wxID_OK);
  EXPECT_EQ(m_View->GetProgressDialog(), nullptr);
  EXPECT_GT(m_Computed, 0);
  PumpIdle(); // the worker's last events find no dialog
}

TEST_F(ComputeViewTest, ARunThatFailsClosesItsDialogAndShowsTheReasonOnceThroughTheProgramsBoxes)
{
  // The program's own boxes: a worker's box is shown by this thread, which
  // must not wait for the worker meanwhile.
  ArdentaLib::WxMessageService boxes;
  // Replaces the fixture's recording service until the end of the test, so real boxes come up and
  // BoxAnswerer has to close them.
  ArdentaLib::ScopedMessageService scope(boxes);
  m_Doc->failure = "The disk is full";
  m_Gate.Open();
  ChooseEverySubstance();
  ChooseNode(&m_Doc->GetRootSector());
  ModalGuard guard(60000);
  BoxAnswerer answerer;
  m_View->OnCompute();
  // The box may come up only after OnCompute has returned, so events are pumped for up to 20
  // seconds.
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([&] { return !answerer.texts.empty(); }, std::chrono::seconds(20)));
  // Gives a second box the chance to appear before exactly one is demanded.
  PumpIdle();
  ASSERT_EQ(answerer.texts.size(), 1u);
  EXPECT_NE(answerer.texts[0].find("The disk is full"), std::string::npos) << answerer.texts[0];
  EXPECT_EQ(m_Computed, 1) << "the failure ended the run";
  EXPECT_FALSE(m_View->GetRun().IsBusy());
  EXPECT_EQ(m_View->GetProgressDialog(), nullptr);
}

TEST_F(ComputeViewTest, ARunThatAnUnreadableInputStopsBeforeItsFirstSourceSaysInTheStatusBarThatItDidNotStart)
{
  const std::string garbage = m_Folder / "demo/mask.asc";
  // Overwrites the mask in the copied project. The unnamed stream closes at the end of the
  // statement, so the text is on disk before the document reads it.
  std::ofstream(garbage) << "\x01\x02\x03 no grid at all\n";
  ASSERT_TRUE(m_Doc->SetParameterText("SewerMaskWaste", garbage, true));
  // Makes sure that the document refuses the file, on which the rest of the test depends.
  EXPECT_FALSE(m_Doc->BuildSewerMaskWasteGrid());
  // An open table, which a run that wrote nothing leaves as it read it.
  const QuaskoResultTableState* summary = OpenSummaryTable();
  ASSERT_NE(summary, nullptr);
  const QuaskoResultTableState& table = *summary;
  const int rebuilds = table.GetRebuildCount();
  ASSERT_GT(rebuilds, 0);
  // Drops messages from the steps above, so that the count of 1 below is the run's own.
  m_Messages.Clear();
  // No source should get as far as the gate. If one does, the open gate lets the run go on and the
  // count of 0 fails, instead of the run hanging.
  m_Gate.Open();
  ChooseEverySubstance();
  ChooseNode(&m_Doc->GetRootSector());
  ModalGuard guard(60000);
  m_View->OnCompute();

  wxStatusBar* status = m_App->GetMainFrame()->GetQuaskoStatusBar();
  // Waits for the beginning that both outcomes share, so a wrong ending is caught by the exact
  // comparison and not by a timeout.
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([&] { return status->GetStatusText(0).StartsWith("Model run"); }))
    << status->GetStatusText(0);
  EXPECT_EQ(status->GetStatusText(0).utf8_string(), "Model run did not start.")
    << "not that it ended, with nothing computed";
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("The model run did not start."), std::string::npos) << m_Messages.Last().text;
  EXPECT_EQ(m_Computed, 0);
  EXPECT_FALSE(m_View->GetRun().IsBusy());
  // A late reading would come with queued events, so they are handled before the count is
  // compared.
  PumpIdle();
  EXPECT_EQ(table.GetRebuildCount(), rebuilds) << "the table's files were read again though nothing was written";
}

TEST_F(ComputeViewTest, ACancelledOrFailedRunHasTheOpenTableReadItsFilesAgainOnce)
{
  // Sources computed before the run stopped have new outputs, as after any
  // run's end.
  const QuaskoResultTableState* summary = OpenSummaryTable();
  ASSERT_NE(summary, nullptr);
  const QuaskoResultTableState& table = *summary;
  const int rebuilds = table.GetRebuildCount();
  ASSERT_GT(rebuilds, 0);
  ChooseEverySubstance();
  ChooseNode(&m_Doc->GetRootSector());
  ModalGuard guard(120000);

  OnModal<QuaskoProgressDialog> cancel([&](QuaskoProgressDialog& dialog) {
    ASSERT_TRUE(m_Gate.AwaitReached());
    Click(dialog, wxID_CANCEL);
    // The gate stays open from here on, so the second run needs nobody to let it through.
    m_Gate.Open();
  });
  m_View->OnCompute();
  ASSERT_TRUE(cancel.Acted());
  EXPECT_TRUE(m_View->GetRun().IsCancelled());
  // Waits for the first run's reading before the second run starts, so that the two cannot be
  // taken for one.
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([&] { return table.GetRebuildCount() > rebuilds; })) << "cancelled";

  m_Doc->failure = "The disk is full";
  // The cancelling timer stopped when it acted, so this run ends by the failure at its first
  // diffuse source and not by a click.
  m_View->OnCompute();
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([&] { return table.GetRebuildCount() > rebuilds + 1; })) << "failed";
  EXPECT_NE(m_Messages.Last().text.find("The disk is full"), std::string::npos) << m_Messages.Last().text;
  PumpIdle();
  // Pumped first, so an extra reading would show: a table read once before must now stand at 3.
  EXPECT_EQ(table.GetRebuildCount(), rebuilds + 2) << "once per run";
}

TEST_F(ComputeViewTest, ARunNeedsANodeFirstThenASubstance)
{
  ModalGuard guard(10000);
  // Node and substance are both missing here, so the message shows which one is asked for first.
  m_View->OnCompute();
  EXPECT_EQ(m_Messages.Last().text, LoadResourceString(kNoNodeChosenMessageId)) << "even without a substance";
  ChooseNode(&m_Doc->GetRootSector());
  m_View->OnCompute();
  EXPECT_EQ(m_Messages.Last().text, LoadResourceString(kNoSubstanceChosenMessageId));
  EXPECT_EQ(m_Messages.Count(), 2u);
  EXPECT_EQ(m_Computed, 0);
  // Not even a source held at the gate: the refusal comes before anything is computed.
  EXPECT_FALSE(m_Gate.reached);
}

TEST_F(ComputeViewTest, TheSectorTreeRebuildsAChangedBranchKeepingWhatWasExpandedAndSelected)
{
  QuaskoRootSector& root = m_Doc->GetRootSector();
  auto* first = dynamic_cast<QuaskoSector*>(root.GetChildren()[0]);
  ASSERT_NE(first, nullptr);
  const wxTreeItemId firstItem = m_Tree->FindItem(first, m_Tree->GetRootItem());
  // Expanded and selected before the change, so that there is a state for the rebuilt branch to
  // keep.
  m_Tree->Expand(firstItem);
  ChooseNode(first);
  ASSERT_EQ(m_View->GetChosenNodes(), std::vector<QuaskoNode*>{first});

  QuaskoSector* added = m_Doc->AddSector("Added sector", &root);
  QuaskoDiffuseSource* source = m_Doc->NewDiffuseSource("Added source", added);
  ASSERT_NE(source, nullptr);
  // The test emits the signal itself; naming the root makes the whole tree the changed branch.
  root.SignalTreeChanged().emit(&root);

  // Looked up again by its node, because rebuilding can replace the items and leave the earlier id
  // pointing at nothing.
  const wxTreeItemId rebuilt = m_Tree->FindItem(first, m_Tree->GetRootItem());
  ASSERT_TRUE(rebuilt.IsOk());
  EXPECT_TRUE(m_Tree->IsExpanded(rebuilt));
  EXPECT_EQ(m_Tree->GetSelectedNode(), first) << "selected again";
  EXPECT_EQ(m_View->GetChosenNodes(), std::vector<QuaskoNode*>{first});
  const wxTreeItemId addedItem = m_Tree->FindItem(added, m_Tree->GetRootItem());
  ASSERT_TRUE(addedItem.IsOk());
  // The picture constants count from 1 and the tree's images from 0, hence the - 1.
  EXPECT_EQ(m_Tree->GetItemImage(addedItem), QuaskoSectorTreeCtrl::kSectorPicture - 1);
  EXPECT_FALSE(m_Tree->IsExpanded(addedItem)) << "a new node starts collapsed";
  // Searched from the new sector's item, so finding it also shows that the source hangs under its
  // own sector.
  const wxTreeItemId sourceItem = m_Tree->FindItem(source, addedItem);
  ASSERT_TRUE(sourceItem.IsOk());
  EXPECT_EQ(m_Tree->GetItemImage(sourceItem), QuaskoSectorTreeCtrl::kDiffuseSourceWithoutVariablePicture - 1);

  source->SetName("Renamed source");
  // A changed node gets a new text in place: the item id found before the renaming still serves
  // below.
  root.SignalNodeChanged().emit(source);
  EXPECT_EQ(m_Tree->GetItemText(sourceItem), "Renamed source");
}

TEST_F(ComputeViewTest, AClosedViewsSectorTreeNoLongerFollowsTheProjectsTree)
{
  QuaskoRootSector& root = m_Doc->GetRootSector();
  // Without a follower at the start, the zeros below would prove nothing.
  ASSERT_GT(root.SignalNodeRemoved().size(), 0u);

  // The sources window follows the tree too: with every window closed
  // nothing does.
  m_App->GetMainFrame()->CloseAllWindows();
  PumpIdle();
  // The view and its tree went with their windows, so the fixture's pointers are cleared and
  // cannot be used by mistake.
  m_View = nullptr;
  m_Tree = nullptr;
  EXPECT_EQ(root.SignalNodeChanged().size(), 0u);
  EXPECT_EQ(root.SignalTreeChanged().size(), 0u);
  EXPECT_EQ(root.SignalNodeRemoved().size(), 0u);
  // What the project still tells reaches no freed control.
  root.SignalNodeRemoved().emit(root.GetChildren()[0]);
  // Both signals go out after the controls are gone; a connection left behind would call into
  // freed memory here.
  root.SignalTreeChanged().emit(&root);
}

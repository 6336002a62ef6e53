// The tools pages of a map window as the user meets them: the pages in the
// roll-up container, the zoom buttons, the network page, recording edits
// on the commands page and the file explorer.

#include "mapwindowfixture.h"

#include "platform/messageservice.h"
#include "testsupport/recordingfilechooser.h"
#include "testsupport/tempfolder.h"
#include "viewer/gvcommandhistory.h"
#include "viewer/gvnetwork2commands.h"
#include "viewer/gvnetworklayer.h"
#include "viewer/tests/networklayerfixture.h"
#include "viewer/ui/gvnewextensiondlg.h"
#include "viewer/ui/gvrollupctrl.h"
#include "viewer/ui/gvtoolspages.h"

#include <wx/anybutton.h>
#include <wx/button.h>
#include <chrono>
#include <limits>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <gif_lib.h>

namespace
{
using ToolsPages = MapWindowTest;

// A click on a toggle button: its value flips and its handler runs.
void Toggle(wxWindow* page, int id)
{
  auto* button = dynamic_cast<wxToggleButtonBase*>(page->FindWindow(id));
  ASSERT_NE(button, nullptr) << id;
  button->SetValue(!button->GetValue());
  wxCommandEvent event(wxEVT_TOGGLEBUTTON, id);
  event.SetEventObject(button);
  event.SetInt(button->GetValue());
  button->ProcessWindowEvent(event);
}

bool Checked(wxWindow* page, int id)
{
  return dynamic_cast<wxToggleButtonBase*>(page->FindWindow(id))->GetValue();
}

bool Enabled(wxWindow* page, int id)
{
  return page->FindWindow(id)->IsThisEnabled();
}

// Shows the window's tools bar with all nine pages (the window makes the
// file explorer, print and animation pages only when asked), collapsed;
// false when the bar does not show.
bool ShowEveryPage(GvLayerWindow& window)
{
  GvToolBar& bar = *window.GetToolsBar();
  window.ShowBar(GvLayerWindow::BAR_TOOLS);
  if (!TulmorTesting::PumpEventsUntil([&] { return bar.IsShownOnScreen(); }))
    return false;
  for (int section : {GvToolBar::SECTION_FILE_EXPLORER, GvToolBar::SECTION_PRINT, GvToolBar::SECTION_ANIMATION})
    (bar.*GvToolBar::GetStateFunction(section, 2))();
  return true;
}

// A click on the title of the page at the index.
void ClickTitle(GvRollupCtrl& rollup, int index)
{
  wxButton* title = rollup.GetTitleButton(index);
  wxCommandEvent click(wxEVT_BUTTON, title->GetId());
  click.SetEventObject(title);
  title->ProcessWindowEvent(click);
}

TEST_F(ToolsPages, AFreshWindowHoldsSixCollapsedPagesInSectionOrder)
{
  GvToolBar& bar = *m_Window->GetToolsBar();
  GvRollupCtrl& rollup = *bar.GetRollupCtrl();
  std::vector<std::string> titles;
  for (int i = 0; i < rollup.GetPageCount(); ++i)
  {
    titles.push_back(rollup.GetTitleButton(i)->GetLabel().utf8_string());
    EXPECT_FALSE(rollup.IsPageExpanded(i)) << i;
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Zoom", "Grid layer", "Network layer", "TIN layer", "Polygon layer",
                                              "Commands"}));
  // State 1 expands, state 3 collapses and disables; a disabled page's
  // title does not open it.
  (bar.*GvToolBar::GetStateFunction(GvToolBar::SECTION_ZOOM, 1))();
  EXPECT_TRUE(bar.GetPage(GvToolBar::SECTION_ZOOM).expanded);
  (bar.*GvToolBar::GetStateFunction(GvToolBar::SECTION_ZOOM, 3))();
  EXPECT_FALSE(bar.GetPage(GvToolBar::SECTION_ZOOM).expanded);
  EXPECT_FALSE(bar.GetPage(GvToolBar::SECTION_ZOOM).enabled);
  (bar.*GvToolBar::GetStateFunction(GvToolBar::SECTION_FILE_EXPLORER, 2))();
  EXPECT_EQ(rollup.GetPageCount(), 7);
  EXPECT_EQ(rollup.GetTitleButton(6)->GetLabel(), "File explorer");
}

TEST_F(ToolsPages, ZoomInTwiceGivesTheMouseBackAndPanChecksOnlyPan)
{
  wxWindow* zoom = m_Window->GetToolsBar()->GetPageWindow(GvToolBar::SECTION_ZOOM);
  Toggle(zoom, GvToolsZoomDlg::ID_ZOOM_IN);
  EXPECT_EQ(m_Window->GetToolMode(), 1);
  Toggle(zoom, GvToolsZoomDlg::ID_PAN);
  EXPECT_EQ(m_Window->GetToolMode(), 3);
  EXPECT_FALSE(Checked(zoom, GvToolsZoomDlg::ID_ZOOM_IN));
  EXPECT_TRUE(Checked(zoom, GvToolsZoomDlg::ID_PAN));
  Toggle(zoom, GvToolsZoomDlg::ID_PAN);
  EXPECT_EQ(m_Window->GetToolMode(), 5);
  EXPECT_FALSE(Checked(zoom, GvToolsZoomDlg::ID_PAN));
  // No named extents: the list is empty and disabled.
  EXPECT_FALSE(Enabled(zoom, GvToolsZoomDlg::ID_EXTENTS));
}

NetworkSpec Square()
{
  NetworkSpec spec;
  spec.properties = {"name", "width"};
  spec.links = {{{{0, 0}, {100, 0}}, {GvAttributeValue::Text("a"), GvAttributeValue::Number(1)}},
                {{{100, 0}, {100, 100}}, {GvAttributeValue::Text("b"), GvAttributeValue::Number(2)}}};
  return spec;
}

TEST_F(ToolsPages, TheNetworkPageFollowsTheLayerAndRecordedEditsReplay)
{
  auto* layer = new GvNetworkLayer;
  layer->SetReader(std::make_unique<FunctionNetworkReader>([](GvNetwork2& n) { FillNetwork(n, Square()); }));
  layer->SetProperty("editable", "true");
  layer->SetProperty("addnodesallowed", "false");
  layer->SetProperty("colormasterfield", "WID");
  ASSERT_TRUE(layer->Attach());
  Add(layer);
  GvToolBar& bar = *m_Window->GetToolsBar();
  EXPECT_TRUE(bar.GetPage(GvToolBar::SECTION_NETWORK_LAYER).enabled);
  EXPECT_FALSE(bar.GetPage(GvToolBar::SECTION_GRID_LAYER).enabled);
  wxWindow* page = bar.GetPageWindow(GvToolBar::SECTION_NETWORK_LAYER);
  EXPECT_FALSE(Enabled(page, GvToolsNetworkLayerDlg::ID_ADD_NODES));
  EXPECT_TRUE(Enabled(page, GvToolsNetworkLayerDlg::ID_ADD_LINKS));
  auto* colour = static_cast<wxChoice*>(page->FindWindow(GvToolsNetworkLayerDlg::ID_COLOUR_FIELD));
  EXPECT_EQ(colour->GetCount(), 2u);
  EXPECT_EQ(colour->GetStringSelection(), "width");

  // Add links, recorded into a new group.
  Toggle(page, GvToolsNetworkLayerDlg::ID_ADD_LINKS);
  EXPECT_EQ(layer->EditMode, 2);
  EXPECT_EQ(m_Window->GetToolMode(), 5);
  auto* commands = static_cast<GvToolsCommandsDlg*>(bar.GetPageWindow(GvToolBar::SECTION_COMMANDS));
  commands->NewGroup();
  commands->Record();
  EXPECT_FALSE(Enabled(commands, GvToolsCommandsDlg::ID_NEW_GROUP));
  EXPECT_FALSE(Enabled(commands, GvToolsCommandsDlg::ID_LOAD));
  EXPECT_TRUE(Enabled(commands, GvToolsCommandsDlg::ID_STOP));
  const Pixel2WorldConv& conv = View().GetConversion();
  const int x = static_cast<int>(conv.WorldToPixelX(30));
  const int y = static_cast<int>(conv.WorldToPixelY(60));
  layer->OnLButtonDown(0, x, y);
  layer->OnLButtonUp(0, x, y);
  auto* list = static_cast<wxListBox*>(commands->FindWindow(GvToolsCommandsDlg::ID_COMMANDS));
  ASSERT_EQ(list->GetCount(), 1u);
  EXPECT_EQ(list->GetString(0).substr(0, 15), "add link from (");
  commands->Stop();
  EXPECT_TRUE(Enabled(commands, GvToolsCommandsDlg::ID_NEW_GROUP));
  EXPECT_EQ(layer->GetNetwork()->GetLinks().size(), 3u);

  // Cancelling a recording undoes it; running the group does it again.
  commands->Record();
  commands->Cancel();
  EXPECT_EQ(layer->GetNetwork()->GetLinks().size(), 2u);
  commands->RunGroup();
  EXPECT_EQ(layer->GetNetwork()->GetLinks().size(), 3u);
}

// A click on a page's button, which the user can give only while it is
// enabled.
void ClickButton(wxWindow* page, int id)
{
  auto* button = dynamic_cast<wxButton*>(page->FindWindow(id));
  ASSERT_NE(button, nullptr) << id;
  ASSERT_TRUE(button->IsEnabled()) << button->GetLabel();
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

// The user picks the entry of a list box, which only an enabled one lets
// him.
void Choose(wxWindow* page, int id, int index)
{
  auto* choice = dynamic_cast<wxChoice*>(page->FindWindow(id));
  ASSERT_NE(choice, nullptr) << id;
  ASSERT_TRUE(choice->IsEnabled()) << "the list may be chosen from";
  choice->SetSelection(index);
  wxCommandEvent event(wxEVT_CHOICE, id);
  event.SetEventObject(choice);
  event.SetInt(index);
  choice->ProcessWindowEvent(event);
}

TEST_F(ToolsPages, AfterStoppingOrCancellingARecordingAnyGroupCanBeChosenAndRun)
{
  auto* layer = new GvNetworkLayer;
  layer->SetReader(std::make_unique<FunctionNetworkReader>([](GvNetwork2& n) { FillNetwork(n, Square()); }));
  layer->SetProperty("editable", "true");
  ASSERT_TRUE(layer->Attach());
  Add(layer);
  GvToolBar& bar = *m_Window->GetToolsBar();
  Toggle(bar.GetPageWindow(GvToolBar::SECTION_NETWORK_LAYER), GvToolsNetworkLayerDlg::ID_ADD_LINKS);
  wxWindow* commands = bar.GetPageWindow(GvToolBar::SECTION_COMMANDS);
  auto* groups = static_cast<wxChoice*>(commands->FindWindow(GvToolsCommandsDlg::ID_GROUPS));
  auto* list = static_cast<wxListBox*>(commands->FindWindow(GvToolsCommandsDlg::ID_COMMANDS));
  ClickButton(commands, GvToolsCommandsDlg::ID_NEW_GROUP);
  ClickButton(commands, GvToolsCommandsDlg::ID_NEW_GROUP);
  ASSERT_EQ(groups->GetCount(), 2u);
  const Pixel2WorldConv& conv = View().GetConversion();
  const auto addLink = [&](double x, double y) {
    const int px = static_cast<int>(conv.WorldToPixelX(x));
    const int py = static_cast<int>(conv.WorldToPixelY(y));
    layer->OnLButtonDown(0, px, py);
    layer->OnLButtonUp(0, px, py);
  };
  const auto links = [&] { return layer->GetNetwork()->GetLinks().size(); };

  // A link recorded into the first group and cancelled: the group keeps it,
  // the network does not.
  Choose(commands, GvToolsCommandsDlg::ID_GROUPS, 0);
  ClickButton(commands, GvToolsCommandsDlg::ID_RECORD);
  EXPECT_FALSE(groups->IsEnabled()) << "the group recorded into stays chosen";
  addLink(30, 60);
  ASSERT_EQ(links(), 3u);
  ClickButton(commands, GvToolsCommandsDlg::ID_CANCEL);
  ASSERT_EQ(links(), 2u);
  EXPECT_TRUE(groups->IsEnabled());

  // Another link recorded into the second group and stopped: it stays.
  Choose(commands, GvToolsCommandsDlg::ID_GROUPS, 1);
  ClickButton(commands, GvToolsCommandsDlg::ID_RECORD);
  addLink(70, 20);
  ClickButton(commands, GvToolsCommandsDlg::ID_STOP);
  ASSERT_EQ(links(), 3u);
  EXPECT_FALSE(Enabled(commands, GvToolsCommandsDlg::ID_STOP));
  EXPECT_FALSE(Enabled(commands, GvToolsCommandsDlg::ID_CANCEL));
  EXPECT_EQ(m_Window->GetLayerCollection().GetCommandHistory().GetOpenGroup(), nullptr);

  // The first group is chosen again, shows its link, and runs it.
  Choose(commands, GvToolsCommandsDlg::ID_GROUPS, 0);
  ASSERT_EQ(list->GetCount(), 1u);
  ClickButton(commands, GvToolsCommandsDlg::ID_RUN);
  EXPECT_EQ(links(), 4u) << "the cancelled link added again";
  Choose(commands, GvToolsCommandsDlg::ID_GROUPS, 1);
  EXPECT_EQ(list->GetCount(), 1u);
  EXPECT_TRUE(Enabled(commands, GvToolsCommandsDlg::ID_RECORD));
}

// The frames of the animated GIF at path; -1 when it is no GIF.
int GifFrames(const std::string& path)
{
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif)
    return -1;
  const int frames = DGifSlurp(gif) == GIF_OK ? gif->ImageCount : -1;
  DGifCloseFile(gif, &error);
  return frames;
}

TEST_F(ToolsPages, TheAnimationFileIsANewNameThatStartsAnAnimationOrAnExistingOneThatGrows)
{
  Add(NewGridLayer({{0, 1, 2}, {3, 0, 1}}));
  GvToolBar& bar = *m_Window->GetToolsBar();
  (bar.*GvToolBar::GetStateFunction(GvToolBar::SECTION_ANIMATION, 2))();
  wxWindow* page = bar.GetPageWindow(GvToolBar::SECTION_ANIMATION);
  ASSERT_NE(page, nullptr);
  auto* shown = static_cast<wxTextCtrl*>(page->FindWindow(GvToolsAnimationDlg::ID_PATH));
  TempFolder folder;
  const std::string fresh = folder / "new.gif";
  const std::string grown = folder / "grown.gif";
  // An animation made before, of one frame.
  m_Window->SetAnimationFile(grown);
  ASSERT_TRUE(m_Window->SaveAnimationFrame());
  ASSERT_EQ(GifFrames(grown), 1);
  RecordingFileChooser chooser;
  chooser.answers = {fresh, grown};
  ArdentaLib::ScopedFileChooser scope(chooser);

  // A name that is no file yet: the dialog must let it be typed, and must
  // not ask to replace a file the frames are added to.
  ClickButton(page, GvToolsAnimationDlg::ID_CHOOSE);
  ASSERT_EQ(chooser.choices.size(), 1u) << "the file is chosen through the file chooser";
  EXPECT_TRUE(chooser.choices[0].save) << "a name that does not exist yet is taken";
  EXPECT_FALSE(chooser.choices[0].confirmOverwrite) << "an existing file is added to, not replaced";
  EXPECT_EQ(shown->GetValue().utf8_string(), fresh);
  EXPECT_EQ(m_Window->GetAnimationFile(), fresh);
  ClickButton(page, GvToolsAnimationDlg::ID_SAVE_FRAME);
  EXPECT_EQ(GifFrames(fresh), 1) << "a new animation of one frame";
  ClickButton(page, GvToolsAnimationDlg::ID_SAVE_FRAME);
  EXPECT_EQ(GifFrames(fresh), 2);

  // An existing animation chosen gets the next frame after its own.
  ClickButton(page, GvToolsAnimationDlg::ID_CHOOSE);
  ClickButton(page, GvToolsAnimationDlg::ID_SAVE_FRAME);
  EXPECT_EQ(GifFrames(grown), 2);
  EXPECT_EQ(GifFrames(fresh), 2);

  // A file that holds no animation is taken only when the user agrees,
  // since the first frame would replace it; a cancelled choice keeps the
  // file too.
  const std::string notes = folder.Write("notes.txt", "not a picture");
  chooser.answers = {notes, notes};
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService messageScope(messages);
  messages.QueueAnswer(ArdentaLib::IDNO);
  messages.QueueAnswer(ArdentaLib::IDYES);
  for (const std::string& expected : {grown, notes, notes})
  {
    ClickButton(page, GvToolsAnimationDlg::ID_CHOOSE);
    EXPECT_EQ(m_Window->GetAnimationFile(), expected);
    EXPECT_EQ(shown->GetValue().utf8_string(), expected);
  }
  EXPECT_EQ(chooser.choices.size(), 5u);
  ASSERT_EQ(messages.Count(), 2u) << "asked for that file only";
  EXPECT_NE(messages.Last().text.find(notes + "\" holds no animation"), std::string::npos) << messages.Last().text;
  EXPECT_EQ(GifFrames(notes), -1) << "choosing it wrote nothing";
}

TEST_F(ToolsPages, TheNetworkPagesShowChecksFollowAChangeMadeInAnotherWindow)
{
  auto* layer = new GvNetworkLayer;
  layer->SetReader(std::make_unique<FunctionNetworkReader>([](GvNetwork2& n) { FillNetwork(n, Square()); }));
  ASSERT_TRUE(layer->Attach());
  Add(layer);
  TestLayerWindow* second = NewWindow();
  ASSERT_TRUE(second->AddLayer(layer));
  const auto check = [](GvLayerWindow* window, int id) {
    return static_cast<wxCheckBox*>(
      window->GetToolsBar()->GetPageWindow(GvToolBar::SECTION_NETWORK_LAYER)->FindWindow(id));
  };
  ASSERT_TRUE(check(second, GvToolsNetworkLayerDlg::ID_SHOW_NODES)->GetValue());

  // The user clears "show nodes" in the first window.
  wxCheckBox* nodes = check(m_Window, GvToolsNetworkLayerDlg::ID_SHOW_NODES);
  nodes->SetValue(false);
  wxCommandEvent click(wxEVT_CHECKBOX, GvToolsNetworkLayerDlg::ID_SHOW_NODES);
  click.SetEventObject(nodes);
  nodes->ProcessWindowEvent(click);
  EXPECT_EQ(layer->GetProperty("shownodes"), "false");
  EXPECT_FALSE(check(second, GvToolsNetworkLayerDlg::ID_SHOW_NODES)->GetValue());
  EXPECT_TRUE(check(second, GvToolsNetworkLayerDlg::ID_SHOW_LINKS)->GetValue());

  // A closed window's page no longer listens; the open one still does.
  second->Destroy();
  wxTheApp->Yield(true);
  layer->SetProperty("shownodes", "true");
  EXPECT_TRUE(nodes->GetValue());
}

TEST_F(ToolsPages, ACommandFileIsReadFromItsFullPathOrRefusedWithItsReason)
{
  auto* layer = new GvNetworkLayer;
  layer->SetReader(std::make_unique<FunctionNetworkReader>([](GvNetwork2& n) { FillNetwork(n, Square()); }));
  ASSERT_TRUE(layer->Attach());
  Add(layer);
  auto* commands =
    static_cast<GvToolsCommandsDlg*>(m_Window->GetToolsBar()->GetPageWindow(GvToolBar::SECTION_COMMANDS));
  TempFolder folder;
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);
  commands->LoadCommandFile(folder.Write(
    "edits.xml", "<c><command class=\"networkcommand\" type=\"addnode\"><newnode X=\"5\" Y=\"5\"/></command></c>"));
  GvCommandHistory& history = m_Window->GetLayerCollection().GetCommandHistory();
  ASSERT_EQ(history.GetCommandGroupCount(), 1);
  commands->LoadCommandFile(folder.Write("bad.xml", "<c><command class=\"networkcommand\" type=\"addnode\"/></c>"));
  EXPECT_EQ(history.GetCommandGroupCount(), 1);
  ASSERT_EQ(messages.Boxes().size(), 1u);
  EXPECT_NE(messages.Boxes()[0].text.find("bad.xml"), std::string::npos);
  commands->RunGroup();
  EXPECT_EQ(layer->GetNetwork()->GetNodes().size(), 5u);
}

// A command whose run or undo needs more memory than there is.
class OutOfMemoryCommand : public GvCommand
{
public:
  void Do() override { throw std::bad_alloc(); }
  void Undo() override { throw std::bad_alloc(); }
  void Read(const xercesc::DOMElement*) override {}
  void Write(xercesc::DOMElement*) const override {}
  std::string GetDescription() const override { return "too large"; }
};

// A group that runs, or a recording that is cancelled, out of memory is
// refused with a message, and what its commands did before is taken back.
TEST_F(ToolsPages, AGroupThatRunsOutOfMemoryIsReportedAndTakenBack)
{
  auto* layer = new GvNetworkLayer;
  layer->SetReader(std::make_unique<FunctionNetworkReader>([](GvNetwork2& n) { FillNetwork(n, Square()); }));
  ASSERT_TRUE(layer->Attach());
  Add(layer);
  GvNetwork2& network = *layer->GetNetwork();
  auto* commands =
    static_cast<GvToolsCommandsDlg*>(m_Window->GetToolsBar()->GetPageWindow(GvToolBar::SECTION_COMMANDS));
  GvCommandHistory& history = m_Window->GetLayerCollection().GetCommandHistory();
  TempFolder folder;
  commands->LoadCommandFile(folder.Write(
    "add.xml", "<c><command class=\"networkcommand\" type=\"addnode\"><newnode X=\"5\" Y=\"5\"/></command></c>"));
  ASSERT_EQ(history.GetCommandGroupCount(), 1);
  GvCommandGroup& group = history.GetCommandGroup(0);
  OutOfMemoryCommand tooLarge;
  group.AddCommand(&tooLarge);
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);

  commands->RunGroup();
  ASSERT_EQ(messages.Boxes().size(), 1u);
  EXPECT_EQ(messages.Boxes()[0].text, "There is not enough memory to run the commands of \"" + group.GetName() +
                                        "\": the map is left as it was.");
  EXPECT_EQ(network.GetNodes().size(), 4u);

  // Recorded into: cancelling undoes the group, which runs out of memory
  // at once, at its last command, and keeps the node of its first.
  group.RemoveCommandsIf([&tooLarge](const GvCommand* c) { return c == &tooLarge; });
  commands->RunGroup();
  ASSERT_EQ(network.GetNodes().size(), 5u);
  group.AddCommand(&tooLarge);
  commands->Record();
  commands->Cancel();
  ASSERT_EQ(messages.Boxes().size(), 2u);
  EXPECT_EQ(messages.Boxes()[1].text, "There is not enough memory to undo the commands of \"" + group.GetName() +
                                        "\": the map is left as it was.");
  EXPECT_EQ(network.GetNodes().size(), 5u);
  EXPECT_EQ(history.GetOpenGroup(), nullptr);
  group.RemoveCommandsIf([&tooLarge](const GvCommand* c) { return c == &tooLarge; });
}

TEST_F(ToolsPages, TheFileExplorerListsByExtensionAndRefusesUnknownFiles)
{
  GvToolBar& bar = *m_Window->GetToolsBar();
  (bar.*GvToolBar::GetStateFunction(GvToolBar::SECTION_FILE_EXPLORER, 2))();
  auto* explorer = static_cast<GvToolsFileExplorerDlg*>(bar.GetPageWindow(GvToolBar::SECTION_FILE_EXPLORER));
  TempFolder folder;
  folder.Write("notes.TXT", "");
  folder.Write("dem.asc", "");
  explorer->AddFolder(folder.Path().string());
  static_cast<wxChoice*>(explorer->FindWindow(GvToolsFileExplorerDlg::ID_FOLDERS))->SetSelection(0);
  explorer->AddExtension("txt");
  explorer->AddExtension("asc");
  EXPECT_EQ(explorer->GetFileNames(), (std::vector<std::string>{"notes.TXT", "dem.asc"}));
  static_cast<wxListBox*>(explorer->FindWindow(GvToolsFileExplorerDlg::ID_FILES))->SetSelection(0);
  EXPECT_EQ(explorer->GetSelectedPath(), folder.Path().string() + "/notes.TXT");
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);
  explorer->OpenSelectedFile();
  ASSERT_EQ(messages.Boxes().size(), 1u);
  EXPECT_EQ(messages.Boxes()[0].text, "Unrecognized file type\n");
  EXPECT_TRUE(m_Window->GetLayerCollection().GetLayers().empty());
}

TEST_F(ToolsPages, EveryPageShowsEachOfItsButtonsWholeAtThePanesDefaultWidth)
{
  ASSERT_TRUE(ShowEveryPage(*m_Window));
  GvRollupCtrl& rollup = *m_Window->GetToolsBar()->GetRollupCtrl();
  ASSERT_EQ(rollup.GetPageCount(), GvToolBar::kSectionCount);

  // The user opens every page by its title, one after the other, at the
  // width the pane has when it is first shown; the later ones scroll the
  // pane.
  TulmorTesting::ToolkitMessageRecorder toolkit;
  for (int i = 0; i < rollup.GetPageCount(); ++i)
    ClickTitle(rollup, i);
  ASSERT_TRUE(TulmorTesting::PumpEventsUntil([&] { return rollup.GetPage(rollup.GetPageCount() - 1)->IsShown(); }));
  TulmorTesting::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(100));

  const int paneWidth = rollup.GetClientSize().x;
  EXPECT_GE(paneWidth, 190) << "the pane's default width";
  EXPECT_LE(paneWidth, 210) << "the pane's default width";
  int buttons = 0;
  for (int i = 0; i < rollup.GetPageCount(); ++i)
  {
    wxWindow* page = rollup.GetPage(i);
    SCOPED_TRACE(rollup.GetTitleButton(i)->GetLabel().utf8_string());
    EXPECT_TRUE(rollup.IsPageExpanded(i));
    EXPECT_LE(page->GetRect().GetRight(), paneWidth - 1) << "the page is no wider than its pane";
    const int pageWidth = page->GetClientSize().x;
    for (wxWindow* child : page->GetChildren())
    {
      if (!dynamic_cast<wxAnyButton*>(child) || !child->IsShown())
        continue;
      ++buttons;
      SCOPED_TRACE(child->GetLabel().utf8_string() + " (" + std::to_string(child->GetId()) + ")");
      const wxRect rect = child->GetRect();
      EXPECT_GE(rect.GetLeft(), 0);
      EXPECT_LE(rect.GetRight(), pageWidth - 1) << "inside the page";
      EXPECT_GE(rect.GetWidth(), child->GetBestSize().x) << "the label or picture whole";
    }
  }
  // Zoom 6, grid 6, network 3, polygon 1, commands 8, explorer 5, animation 2.
  EXPECT_EQ(buttons, 31);
  EXPECT_EQ(toolkit.Containing("Negative content width"), std::vector<std::string>{});
}

TEST_F(ToolsPages, TheNewExtensionDialogOpensOnItsFieldAndRefusesABlankExtension)
{
  GvToolBar& bar = *m_Window->GetToolsBar();
  (bar.*GvToolBar::GetStateFunction(GvToolBar::SECTION_FILE_EXPLORER, 1))();
  auto* explorer = static_cast<GvToolsFileExplorerDlg*>(bar.GetPageWindow(GvToolBar::SECTION_FILE_EXPLORER));
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);
  // The user clicks "Extension...", types and presses Enter: the field
  // takes no Enter itself, so the toolkit presses the default button, OK.
  const auto addExtension = [explorer](const std::string& typed, bool cancelAfter) {
    TulmorTesting::ActOnNextModal([typed, cancelAfter](wxDialog& shown) {
      auto* edit = dynamic_cast<wxTextCtrl*>(shown.FindWindow(GvNewExtensionDlg::kExtensionEditId));
      ASSERT_NE(edit, nullptr);
      EXPECT_TRUE(TulmorTesting::PumpEventsUntil([edit] { return wxWindow::FindFocus() == edit; }))
        << "the field has the focus";
      edit->SetValue(typed);
      wxWindow* ok = shown.FindWindow(wxID_OK);
      EXPECT_EQ(shown.GetDefaultItem(), ok);
      EXPECT_FALSE(edit->HasFlag(wxTE_PROCESS_ENTER));
      wxCommandEvent enter(wxEVT_BUTTON, wxID_OK);
      enter.SetEventObject(ok);
      ok->ProcessWindowEvent(enter);
      if (!cancelAfter)
        return;
      EXPECT_TRUE(shown.IsModal()) << "the dialog stays open";
      EXPECT_EQ(wxWindow::FindFocus(), edit) << "on the field, to type again";
      shown.EndModal(wxID_CANCEL);
    });
    wxWindow* button = explorer->FindWindow(GvToolsFileExplorerDlg::ID_ADD_EXTENSION);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
  };
  for (const char* blank : {"", "   ", "\t "})
  {
    SCOPED_TRACE(std::string("'") + blank + "'");
    const std::size_t before = messages.Boxes().size();
    addExtension(blank, true);
    ASSERT_EQ(messages.Boxes().size(), before + 1);
    EXPECT_EQ(messages.Last().text, GvNewExtensionDlg::kBlankExtensionMessage);
    EXPECT_EQ(explorer->GetExtensions(), std::vector<std::string>{}) << "nothing added";
  }
  addExtension("asc", false);
  EXPECT_EQ(explorer->GetExtensions(), std::vector<std::string>{"asc"});
}

TEST_F(ToolsPages, TheFileExplorerFitsThePanesWidthAndShowsEveryExtension)
{
  GvToolBar& bar = *m_Window->GetToolsBar();
  m_Window->ShowBar(GvLayerWindow::BAR_TOOLS);
  TulmorTesting::PumpEventsUntil([&] { return bar.IsShownOnScreen(); });
  (bar.*GvToolBar::GetStateFunction(GvToolBar::SECTION_FILE_EXPLORER, 2))();
  (bar.*GvToolBar::GetStateFunction(GvToolBar::SECTION_FILE_EXPLORER, 1))();
  auto* explorer = static_cast<GvToolsFileExplorerDlg*>(bar.GetPageWindow(GvToolBar::SECTION_FILE_EXPLORER));
  for (const char* extension : {"asc", "shp", "txt", "csv"})
    explorer->AddExtension(extension);
  GvRollupCtrl& rollup = *bar.GetRollupCtrl();
  ASSERT_TRUE(TulmorTesting::PumpEventsUntil([&] { return explorer->IsShown() && rollup.GetClientSize().x > 50; }));
  TulmorTesting::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(100));

  // At the pane's width every button shows whole, inside the page and above
  // the folder box.
  const int width = rollup.GetClientSize().x;
  EXPECT_LE(explorer->GetRect().GetRight(), width) << "the page is no wider than its pane";
  const int folderTop = explorer->FindWindow(GvToolsFileExplorerDlg::ID_FOLDERS)->GetPosition().y;
  for (int id : {GvToolsFileExplorerDlg::ID_ADD_FOLDER, GvToolsFileExplorerDlg::ID_REMOVE_FOLDER,
                 GvToolsFileExplorerDlg::ID_ADD_EXTENSION, GvToolsFileExplorerDlg::ID_REMOVE_EXTENSION,
                 GvToolsFileExplorerDlg::ID_OPEN})
  {
    wxWindow* button = explorer->FindWindow(id);
    SCOPED_TRACE(button->GetLabel().utf8_string());
    const wxRect rect = button->GetRect();
    EXPECT_GE(rect.GetLeft(), 0);
    EXPECT_LE(rect.GetRight(), explorer->GetClientSize().x - 1);
    EXPECT_GE(rect.GetWidth(), button->GetBestSize().x) << "the label whole";
    EXPECT_LE(rect.GetBottom(), folderTop) << "nothing drawn over it";
  }
  // The extension list shows its four entries without scrolling.
  auto* extensions = static_cast<wxListBox*>(explorer->FindWindow(GvToolsFileExplorerDlg::ID_EXTENSIONS));
  const auto rowTop = [extensions](int row) {
    for (int y = 0; y < extensions->GetClientSize().y; ++y)
      if (extensions->HitTest(wxPoint(2, y)) == row)
        return y;
    return -1;
  };
  const int last = rowTop(3);
  ASSERT_GE(last, 0) << "the last row shows";
  EXPECT_LE(last + rowTop(1) - rowTop(0), extensions->GetClientSize().y) << "whole";
  EXPECT_EQ(extensions->HitTest(wxPoint(2, 2)), 0);
}

// What is out of place in the pane now: a title or page that the toolkit
// shows away from where the layout put it, that is cut short or lies over
// the one before it, and the page just opened (-1: none) out of sight.
std::vector<std::string> PlacementFaults(GvRollupCtrl& rollup, int opened)
{
  std::vector<std::string> faults;
  wxWindow* canvas = rollup.GetPageParent();
  const wxRect pane(rollup.ClientToScreen(wxPoint(0, 0)), rollup.GetClientSize());
  int previousBottom = std::numeric_limits<int>::min();
  std::string previous = "the pane's top";
  for (int i = 0; i < rollup.GetPageCount(); ++i)
  {
    wxWindow* title = rollup.GetTitleButton(i);
    wxWindow* page = rollup.GetPage(i);
    for (wxWindow* window : {title, page})
    {
      if (!window->IsShown())
        continue;
      const std::string what = title->GetLabel().utf8_string() + (window == page ? " page" : " title");
      const wxRect real = window->GetScreenRect();
      if (real.GetPosition() != canvas->ClientToScreen(window->GetPosition()))
        faults.push_back(what + " is shown away from its place");
      if (real.GetTop() <= previousBottom)
        faults.push_back(what + " lies over " + previous);
      if (window == title && real.GetHeight() < title->GetBestSize().y)
        faults.push_back(what + " is cut short");
      if (window == page)
        for (wxWindow* control : page->GetChildren())
          if (control->IsShown() && !wxRect(page->GetClientSize()).Contains(control->GetRect()))
            faults.push_back(what + " cuts off " + control->GetLabel().utf8_string() + " (" +
                             std::to_string(control->GetId()) + ")");
      if (i == opened)
      {
        // A page taller than the pane shows from its top.
        const bool tall = window == page && title->GetSize().y + real.GetHeight() > pane.GetHeight();
        if (!(tall ? pane.Contains(real.GetTopLeft()) : pane.Contains(real)))
          faults.push_back(what + " is out of sight");
      }
      previousBottom = real.GetBottom();
      previous = what;
    }
  }
  return faults;
}

TEST_F(ToolsPages, EveryTitleAndPageKeepsItsPlaceAsPagesOpenAndClose)
{
  using Bar = GvToolBar;
  // Zoom, grid and commands open, then the rest; then some close again
  // while others stay open, and one opens again.
  const int clicks[] = {Bar::SECTION_ZOOM,          Bar::SECTION_GRID_LAYER, Bar::SECTION_COMMANDS,
                        Bar::SECTION_FILE_EXPLORER, Bar::SECTION_PRINT,      Bar::SECTION_ANIMATION,
                        Bar::SECTION_GRID_LAYER,    Bar::SECTION_COMMANDS,   Bar::SECTION_COMMANDS,
                        Bar::SECTION_FILE_EXPLORER, Bar::SECTION_ZOOM,       Bar::SECTION_ANIMATION};
  TulmorTesting::ToolkitMessageRecorder toolkit;
  // A pane that scrolls as soon as a page opens, and one that holds three
  // pages before it scrolls (its scroll bar then narrows the pages), each
  // in a new window.
  for (int frameHeight : {380, 700})
  {
    m_Parent->SetSize(900, frameHeight);
    TestLayerWindow* window = NewWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ShowEveryPage(*window));
    Bar& bar = *window->GetToolsBar();
    GvRollupCtrl& rollup = *bar.GetRollupCtrl();
    TulmorTesting::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(100));
    for (int section : clicks)
    {
      const int index = rollup.FindPage(bar.GetPageWindow(section));
      const bool opens = !rollup.IsPageExpanded(index);
      SCOPED_TRACE(std::to_string(rollup.GetClientSize().y) + " pixels high, " + (opens ? "opening " : "closing ") +
                   rollup.GetTitleButton(index)->GetLabel().utf8_string());
      ClickTitle(rollup, index);
      ASSERT_EQ(rollup.IsPageExpanded(index), opens);
      TulmorTesting::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(100));
      TulmorTesting::PumpEventsUntil([&] { return PlacementFaults(rollup, opens ? index : -1).empty(); },
                                     std::chrono::milliseconds(1000));
      EXPECT_EQ(PlacementFaults(rollup, opens ? index : -1), std::vector<std::string>{});
    }
  }
  EXPECT_EQ(toolkit.Containing("Negative content"), std::vector<std::string>{});
}
} // namespace

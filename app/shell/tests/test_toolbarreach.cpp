// The main frame's three tool bars at frame widths from 800 to 1024 pixels,
// and in a docking layout kept from an earlier run: each bar lies within the
// frame, each of its tools is shown or lies behind the bar's overflow button,
// and a click on that button opens a menu of exactly those tools, whose items
// do what the tools do.

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/menu.h>

#include "algorithms/studyarea.h"
#include "app/core/commandids.h"
#include "app/core/modelgridreaders.h"
#include "app/shell/layerwindowutil.h"
#include "app/shell/mylayerwindow.h"
#include "modelcore/densegrid.h"
#include "project/mapdefinitions.h"
#include "shelltesting.h"
#include "viewer/ui/gvlayerview.h"
#include "viewer/ui/tests/screenpixels.h"

namespace
{
const int kToolBarIds[] = {CMainFrame::kMainToolBarId, CMainFrame::kResultsToolBarId, CMainFrame::kOverlayToolBarId};

wxRect ScreenRect(const wxWindow& window, const wxRect& client)
{
  return {window.ClientToScreen(client.GetPosition()), client.GetSize()};
}

wxRect ClientOnScreen(const wxWindow& window)
{
  return ScreenRect(window, wxRect(window.GetClientSize()));
}

// The overflow button where the toolkit draws and hits it: the end of the
// bar, as long as the bar's art makes it.
wxRect OverflowButton(const wxAuiToolBar& bar)
{
  const int length = bar.GetArtProvider()->GetElementSize(wxAUI_TBART_OVERFLOW_SIZE);
  const wxSize client = bar.GetClientSize();
  return {client.x - length, 0, length, client.y};
}

// Each tool of the bar as its user finds it at the frame's size now: the bar
// lies within the frame's client area; a tool is shown there, short of the
// overflow button, or else hidden, and then a control of it is out of the
// bar's sight; where tools are hidden, the overflow button lies within the
// frame with no control over it. Answers the ids of the hidden tools, in
// order, and counts the tools seen.
std::vector<int> ExpectShownOrHidden(CMainFrame& frame, wxAuiToolBar& bar, int& toolsSeen)
{
  std::vector<int> hidden;
  const wxRect inside = ClientOnScreen(frame);
  const bool barShown = frame.GetAuiManager().GetPane(&bar).IsShown() && bar.IsShownOnScreen();
  EXPECT_TRUE(barShown) << "tool bar " << bar.GetId();
  EXPECT_TRUE(inside.Contains(ClientOnScreen(bar)))
    << "tool bar " << bar.GetId() << " at " << ClientOnScreen(bar).GetLeft() << ".." << ClientOnScreen(bar).GetRight()
    << ", the frame " << inside.GetLeft() << ".." << inside.GetRight();
  const wxRect overflow = OverflowButton(bar);
  const wxRect showable(0, 0, overflow.GetLeft(), bar.GetClientSize().y);
  std::vector<wxRect> shownControls;
  for (int i = 0; i < static_cast<int>(bar.GetToolCount()); ++i)
  {
    wxAuiToolBarItem* tool = bar.FindToolByIndex(i);
    // Separators, spacers and labels do nothing.
    if (tool->GetKind() == wxITEM_SEPARATOR || (tool->GetKind() >= wxITEM_MAX && !tool->GetWindow()))
      continue;
    ++toolsSeen;
    wxRect place = bar.GetToolRect(tool->GetId());
    if (const wxWindow* control = tool->GetWindow())
      place = control->IsShown() ? control->GetRect() : wxRect();
    if (barShown && bar.GetToolFitsByIndex(i) && showable.Contains(place))
    {
      if (tool->GetWindow())
        shownControls.push_back(place);
      continue;
    }
    hidden.push_back(tool->GetId());
    if (tool->GetWindow())
    {
      EXPECT_FALSE(place.Intersects(wxRect(bar.GetClientSize())))
        << "control " << tool->GetId() << " of tool bar " << bar.GetId() << " hidden, but partly in sight";
    }
  }
  if (!hidden.empty())
  {
    EXPECT_TRUE(bar.GetOverflowVisible()) << "tool bar " << bar.GetId();
    EXPECT_TRUE(inside.Contains(ScreenRect(bar, overflow))) << "the overflow button of tool bar " << bar.GetId();
    for (const wxRect& control : shownControls)
      EXPECT_FALSE(control.Intersects(overflow)) << "a control over the overflow button of " << bar.GetId();
  }
  return hidden;
}

// A menu as it opened.
struct ShownMenu
{
  bool opened = false;
  // The ids of its items other than separators, in order.
  std::vector<int> ids;
  // The item texts of each submenu, by the id of its item.
  std::map<int, std::vector<std::string>> submenus;
};

std::vector<std::string> Texts(const wxMenu& menu)
{
  std::vector<std::string> texts;
  for (const wxMenuItem* item : menu.GetMenuItems())
    texts.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().utf8_string());
  return texts;
}

// Clicks the bar's overflow button as the pointer does and answers the menu
// that opens; choose (when given) picks the item chosen in it (null: none).
// The menu takes the pointer while it is open, which another program on the
// display may hold for a moment: the click is then made again.
ShownMenu ClickOverflowButton(CMainFrame& frame, wxAuiToolBar& bar,
                              const std::function<wxMenuItem*(wxMenu&)>& choose = {})
{
  ShownMenu shown;
  // Without the button the click would land on a tool.
  if (!bar.GetOverflowVisible())
  {
    ADD_FAILURE() << "tool bar " << bar.GetId() << " has no overflow button";
    return shown;
  }
  const TulmorTesting::NextPopupMenu popup(frame, [&](wxMenu& menu) {
    for (wxMenuItem* item : menu.GetMenuItems())
    {
      if (item->IsSeparator())
        continue;
      shown.ids.push_back(item->GetId());
      if (item->IsSubMenu())
        shown.submenus[item->GetId()] = Texts(*item->GetSubMenu());
    }
    return choose ? choose(menu) : nullptr;
  });
  // Taking turns with the tests that read the screen, which the menu would
  // cover.
  const ScreenTesting::ScreenTurn turn;
  const wxPoint centre = OverflowButton(bar).GetPosition() + OverflowButton(bar).GetSize() / 2;
  for (int attempt = 0; attempt < 10 && !popup.Opened(); ++attempt)
  {
    if (attempt > 0)
      TulmorTesting::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(200));
    for (wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
    {
      wxMouseEvent mouse(type);
      mouse.SetPosition(centre);
      mouse.SetEventObject(&bar);
      bar.GetEventHandler()->ProcessEvent(mouse);
    }
  }
  shown.opened = popup.Opened();
  return shown;
}

// The bar of the main frame that holds a tool.
wxAuiToolBar* BarOfTool(CMainFrame& frame, int toolId)
{
  for (int id : kToolBarIds)
    if (wxAuiToolBar* bar = frame.GetToolBar(id); bar && bar->FindTool(toolId))
      return bar;
  return nullptr;
}

std::vector<std::string> Items(const CMyToolBarComboBoxButton& box)
{
  std::vector<std::string> items;
  for (unsigned i = 0; i < box.GetCount(); ++i)
    items.push_back(box.GetString(i).utf8_string());
  return items;
}

// At the frame's size now, each tool of the three bars is shown within the
// frame or lies behind its bar's overflow button, whose click opens a menu of
// exactly the hidden tools: a combo box as a submenu of its items, the
// overlay button as one of the overlay maps. Answers the number of hidden
// tools.
int ExpectEveryToolWithinReach(CMainFrame& frame)
{
  int toolsSeen = 0;
  int hiddenCount = 0;
  for (int id : kToolBarIds)
  {
    SCOPED_TRACE("tool bar " + std::to_string(id));
    wxAuiToolBar* bar = frame.GetToolBar(id);
    if (!bar)
    {
      ADD_FAILURE() << "no tool bar " << id;
      continue;
    }
    const std::vector<int> hidden = ExpectShownOrHidden(frame, *bar, toolsSeen);
    hiddenCount += static_cast<int>(hidden.size());
    if (hidden.empty())
      continue;
    const ShownMenu menu = ClickOverflowButton(frame, *bar);
    EXPECT_TRUE(menu.opened);
    EXPECT_EQ(menu.ids, hidden);
    for (int tool : hidden)
    {
      const std::vector<std::string> submenu =
        menu.submenus.count(tool) ? menu.submenus.at(tool) : std::vector<std::string>{"<no submenu>"};
      if (auto* box = dynamic_cast<CMyToolBarComboBoxButton*>(bar->FindTool(tool)->GetWindow()))
      {
        EXPECT_EQ(submenu, Items(*box)) << "combo box " << box->GetCommand();
      }
      if (tool == ToolkitId(kCommandOverlayMenu))
      {
        EXPECT_EQ(submenu, Texts(*frame.BuildOverlayMenu()));
      }
    }
  }
  EXPECT_EQ(toolsSeen, 18) << "the tools of the three bars";
  return hiddenCount;
}

// The item of a menu shown with that id, also in a submenu; null when none.
wxMenuItem* ItemOf(wxMenu& menu, int id)
{
  wxMenu* holder = nullptr;
  return menu.FindItem(id, &holder);
}

// The demo project with a map window of the study area active: the window
// that answers the map tools and reads the results bar's boxes.
class ToolBarReachTest : public DemoShellTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(DemoShellTest::SetUp());
    m_Cells = std::make_unique<quasko::DenseGrid<float>>(StudyArea.rows, StudyArea.columns, -1.0f);
    for (int r = 0; r < StudyArea.rows; ++r)
      for (int c = 0; c < StudyArea.columns; ++c)
        m_Cells->Set({r, c}, static_cast<float>(r + c));
    m_Window = dynamic_cast<MyLayerWindow*>(OpenLayerWindow(m_App->GetOpenTulmorDocument(), "Rising",
                                                            CQuaskoMultiDocTemplate::FindByKind(kViewKindMapWindow)));
    ASSERT_NE(m_Window, nullptr);
    ASSERT_TRUE(
      CreateGridLayer("Rising", "Rising", m_Window, std::make_unique<DataReaderFromQuaskoGrid<float>>(m_Cells.get())))
      << m_Messages.Last().text;
    PumpIdle();
    ASSERT_EQ(m_Frame->GetActiveChild(), m_Window);
  }

  void SizeFrame(int width)
  {
    m_Frame->SetSize(width, 720);
    PumpIdle();
  }

  // The map's cells, known once the project has set the study area.
  std::unique_ptr<quasko::DenseGrid<float>> m_Cells;
  MyLayerWindow* m_Window = nullptr;
};
} // namespace

TEST_F(ToolBarReachTest, AtEveryFrameWidthFrom800To1024EachToolBarShowsItsToolsOrOffersTheRestBehindItsOverflowButton)
{
  for (int width : {1024, 960, 900, 860, 820, 800, 1024})
  {
    SCOPED_TRACE("frame " + std::to_string(width) + " pixels wide");
    SizeFrame(width);
    EXPECT_FALSE(m_Frame->GetAuiManager().FitToolBarRows()) << "the bars settled at that size";
    const int hidden = ExpectEveryToolWithinReach(*m_Frame);
    // Together the three bars are longer than 800 pixels.
    if (width == 800)
    {
      EXPECT_GT(hidden, 0);
    }
  }
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
}

TEST_F(ToolBarReachTest, AToolChosenBehindTheOverflowButtonDoesWhatTheToolDoes)
{
  SizeFrame(800);
  GvLayerView* view = dynamic_cast<GvLayerView*>(m_Window->GetLayerView());
  ASSERT_NE(view, nullptr);
  // Clicks the overflow button of the bar that holds the tool, which must be
  // hidden there, and chooses the item that pick finds in the menu.
  auto choose = [this](int toolId, const std::function<wxMenuItem*(wxMenu&)>& pick) {
    wxAuiToolBar* bar = BarOfTool(*m_Frame, toolId);
    ASSERT_NE(bar, nullptr) << toolId;
    int seen = 0;
    const std::vector<int> hidden = ExpectShownOrHidden(*m_Frame, *bar, seen);
    ASSERT_NE(std::find(hidden.begin(), hidden.end(), toolId), hidden.end()) << toolId << " is shown at 800 pixels";
    bool enabled = false;
    const ShownMenu shown = ClickOverflowButton(*m_Frame, *bar, [&](wxMenu& menu) {
      wxMenuItem* chosen = pick(menu);
      enabled = chosen && chosen->IsEnabled();
      return chosen;
    });
    ASSERT_TRUE(shown.opened) << toolId;
    EXPECT_TRUE(enabled) << toolId;
  };
  auto item = [](int id) { return [id](wxMenu& menu) { return ItemOf(menu, id); }; };

  const double fitted = view->GetVisibleWorldRect().xMax - view->GetVisibleWorldRect().xMin;
  choose(ToolkitId(kCommandZoomIn), item(ToolkitId(kCommandZoomIn)));
  EXPECT_LT(view->GetVisibleWorldRect().xMax - view->GetVisibleWorldRect().xMin, fitted * 0.9);

  choose(ToolkitId(kCommandPan), item(ToolkitId(kCommandPan)));
  EXPECT_EQ(m_Window->GetToolMode(), GvLayerWindow::TOOL_PAN);
  bool panChecked = false;
  ClickOverflowButton(*m_Frame, *BarOfTool(*m_Frame, ToolkitId(kCommandPan)), [&](wxMenu& menu) {
    wxMenuItem* pan = ItemOf(menu, ToolkitId(kCommandPan));
    panChecked = pan && pan->IsChecked();
    return nullptr;
  });
  EXPECT_TRUE(panChecked) << "the pan tool in use";

  CMyToolBarComboBoxButton* outputs = m_Frame->FindToolBarCombo(kCommandOutputMapCombo);
  ASSERT_NE(outputs, nullptr);
  choose(outputs->GetId(), [&](wxMenu& menu) {
    wxMenuItem* box = ItemOf(menu, outputs->GetId());
    return box && box->IsSubMenu() ? box->GetSubMenu()->FindItemByPosition(2) : nullptr;
  });
  EXPECT_EQ(outputs->GetCurSel(), 2);

  // The demo's canton borders lie over its maps; chosen, they go.
  ASSERT_EQ(m_Window->GetLayerCollection().GetLayers().size(), 2u) << "the map and the canton borders";
  choose(ToolkitId(kCommandOverlayMenu), item(ToolkitId(kCommandToggleOverlayFirst)));
  EXPECT_EQ(m_Window->GetLayerCollection().GetLayers().size(), 1u);
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
}

TEST_F(ShellTest, AtAFrame1024PixelsWideEveryToolBarCommandShowsOrIsInItsBarsOverflowMenu)
{
  ASSERT_TRUE(Start());
  CMainFrame* frame = m_App->GetMainFrame();
  frame->SetSize(1024, 720);
  PumpIdle();
  ExpectEveryToolWithinReach(*frame);
}

TEST_F(ShellTest, ALayoutOfAnEarlierRunWithOtherSizesKeepsEveryToolWithinReachAndTheOverflowChoosesInTheBoxes)
{
  const std::string bar = "state=2106096;dir=1;layer=10;row=0;prop=100000;minw=-1;minh=-1;maxw=-1;maxh=-1;"
                          "floatx=-1;floaty=-1;floatw=-1;floath=-1";
  const struct
  {
    const char* what;
    std::string layout;
    int width;
    // The bars that the row has room for at their own sizes.
    std::vector<int> whole;
  } layouts[] = {
    {"the results tool bar last, every tool bar narrower than it is now",
     "|name=MainToolBar;caption=Main tool bar;pos=0;bestw=300;besth=38;" + bar +
       "|name=OverlayToolBar;caption=Overlay tool bar;pos=302;bestw=200;besth=25;" + bar +
       "|name=ResultsToolBar;caption=Results tool bar;pos=504;bestw=450;besth=38;" + bar,
     1024,
     {CMainFrame::kMainToolBarId, CMainFrame::kOverlayToolBarId}},
    {"the bars spread over a frame 1600 pixels wide, opened in one 800 wide",
     "|name=MainToolBar;caption=Main tool bar;pos=0;bestw=380;besth=38;" + bar +
       "|name=ResultsToolBar;caption=Results tool bar;pos=600;bestw=480;besth=38;" + bar +
       "|name=OverlayToolBar;caption=Overlay tool bar;pos=1300;bestw=230;besth=25;" + bar,
     800,
     {CMainFrame::kMainToolBarId}},
  };
  const std::string demo = CopyDemoProject(m_Folder);
  ASSERT_FALSE(demo.empty());
  for (const auto& kept : layouts)
  {
    SCOPED_TRACE(kept.what);
    if (&kept != &layouts[0])
    {
      ASSERT_TRUE(CloseAndWait(m_App->GetMainFrame()));
      Exit();
      m_App = std::make_unique<CQuasko_MDIApp>();
      m_App->SetProfileFile(m_Folder / "profile.ini");
      m_Exited = false;
    }
    WriteProfile("Version=" + m_App->GetVersionText() + "\n[Workspace]\nPerspective=layout2" + kept.layout +
                 "|dock_size(1,10,0)=40|\n");
    ASSERT_TRUE(m_App->InitInstance());
    ASSERT_NE(m_App->OpenDocumentFile(demo), nullptr) << m_Messages.Last().text;
    CMainFrame* frame = m_App->GetMainFrame();
    frame->SetSize(kept.width, 720);
    PumpIdle();
    EXPECT_GT(ExpectEveryToolWithinReach(*frame), 0);
    for (int id : kept.whole)
      EXPECT_TRUE(frame->GetToolBar(id)->GetToolBarFits()) << id;

    // The last box of the results tool bar is chosen in from the overflow,
    // once the active window reads it.
    CMyToolBarComboBoxButton* outputs = frame->FindToolBarCombo(kCommandOutputMapCombo);
    wxAuiToolBar* results = frame->GetToolBar(CMainFrame::kResultsToolBarId);
    auto offered = [&](const std::function<wxMenuItem*(wxMenuItem*)>& choose) {
      return ClickOverflowButton(*frame, *results,
                                 [&](wxMenu& menu) { return choose(ItemOf(menu, outputs->GetId())); });
    };
    bool enabled = true;
    EXPECT_TRUE(offered([&](wxMenuItem* box) {
                  enabled = box && box->IsEnabled();
                  return nullptr;
                }).opened);
    EXPECT_FALSE(enabled) << "no window reads the box";
    auto* view = dynamic_cast<wxWindow*>(dynamic_cast<CChildFrame*>(frame->GetActiveChild())->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->Bind(
      wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, kCommandOutputMapCombo);
    PumpIdle();
    offered([&](wxMenuItem* box) {
      enabled = box && box->IsEnabled();
      return box && box->IsSubMenu() ? box->GetSubMenu()->FindItemByPosition(2) : nullptr;
    });
    EXPECT_TRUE(enabled);
    EXPECT_EQ(outputs->GetCurSel(), 2);
    bool checked = false;
    offered([&](wxMenuItem* box) {
      checked = box && box->IsSubMenu() && box->GetSubMenu()->FindItemByPosition(2)->IsChecked();
      return nullptr;
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
  }
}

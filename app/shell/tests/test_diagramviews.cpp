// The emission flow diagram on the demo project after a run: the values of
// its boxes, the live box under the mouse drawn inverted, a click that opens
// one map window, brings it forward on a second click and opens a new one
// once it was closed, and the picture whole in a wide window and scrolling
// in a narrow one; and the gross-emission diagram, whose selections open
// their maps, or find them, in front.

#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/uiaction.h>

#include <chrono>

#include "app/docview/diagramrules.h"
#include "app/docview/resultchoice.h"
#include "app/core/commandids.h"
#include "app/shell/diagrampictures.h"
#include "app/shell/dorvikdiagram.h"
#include "app/shell/flowdiagramframe.h"
#include "app/shell/flowdiagramview.h"
#include "app/shell/sectortreectrl.h"
#include "app/shell/selectsubstanceandsourceview.h"
#include "app/shell/toolbarcombobox.h"
#include "app/shell/mylayerwindow.h"
#include "project/mapdefinitions.h"
#include "viewer/gvgridlayer.h"
#include "viewer/ui/gvmaplistbar.h"
#include "viewer/ui/gvmaplistbox.h"
#include "project/quaskodoc.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/tests/programtexts.h"
#include "project/unit.h"
#include "shelltesting.h"
#include "viewer/ui/tests/screenpixels.h"

namespace
{
// Handles events for the whole of the given time: the condition never holds, so nothing ends the
// wait early. It is for effects of the real pointer and of showing windows, which have no single
// state to wait for.
void Pump(std::chrono::milliseconds time)
{
  TulmorTesting::PumpEventsUntil([] { return false; }, time);
}

// A click of the real pointer at that point of the screen: the toolkit
// moves the focus as it does for the user.
void PointerClickAt(const wxPoint& screen)
{
  // The pointer's events arrive through the display, not by a direct call, so each step is
  // followed by a pause: the move is handled before the press, and whatever the click opens has
  // time to appear and take the focus before the caller checks.
  wxUIActionSimulator pointer;
  pointer.MouseMove(screen);
  Pump(std::chrono::milliseconds(200));
  pointer.MouseClick();
  Pump(std::chrono::milliseconds(600));
}

// Whether the window or one inside it has the keyboard focus.
bool HasFocusWithin(const wxWindow* window)
{
  // Climbs from the focused window through its parents, so a focused child at any depth counts for
  // the window. With no focus at all the loop does not start and the answer is false.
  for (const wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
    if (focus == window)
      return true;
  return false;
}

// The tab in front of the main frame's client area.
wxWindow* FrontTabOf(CMainFrame& frame)
{
  wxAuiNotebook* tabs = frame.GetClientWindow();
  const int page = tabs->GetSelection();
  // GetSelection gives -1 when there is no page; cast to size_t that would be a huge index, so it
  // is turned into null first.
  return page < 0 ? nullptr : tabs->GetPage(static_cast<size_t>(page));
}

// Each test starts with a finished run of the first substance, no message shown and the flow
// diagram open. Tests select either by calling the view directly or through the pane, and send
// mouse events either to the view's handler (Mouse) or through the real pointer (PointerClick).
class FlowDiagramTest : public DemoShellTest
{
protected:
  void SetUp() override
  {
    DemoShellTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure must be
    // asked for here before m_Doc is used.
    if (HasFatalFailure())
      return;
    m_Group = *m_Doc->GetSubstances().GetGroups().begin();
    m_Substance = *m_Group->GetSubstances().begin();
    m_Node = &m_Doc->GetRootSector();
    // The run of the first substance over the whole tree.
    ASSERT_TRUE(RunOverTheTree(*m_Doc, m_Substance));
    ASSERT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;

    // Taken before the diagram opens, because the diagram then becomes the active child. It may be
    // null; the test that needs it asserts it.
    m_Sources = dynamic_cast<CChildFrame*>(m_Frame->GetActiveChild());
    // The pane starts from the choice remembered for the whole process: an
    // earlier test's choice would be taken for the user's.
    RememberChoice(-1, -1);
    // The cast gives null both when no window was made and when it is of another kind, so the
    // assertion below covers both.
    m_Diagram = dynamic_cast<QuaskoFlowDiagramFrame*>(
      m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindFlowDiagram)));
    ASSERT_NE(m_Diagram, nullptr);
    PumpIdle();
    m_View = m_Diagram->GetDiagramView();
    ASSERT_NE(m_View, nullptr);
  }

  // Chooses in the selection pane as the user does.
  void ChooseInPane(int group, int substanceEntry, QuaskoNode* node)
  {
    QuaskoSelectSubstanceAndSourceView* pane = m_Diagram->GetSelectionView();
    // Group first, then substance, then node: the substance entry is an index into the list as it
    // stands once the group's event has been handled. SetSelection on a choice sends no event of
    // its own, so the event a user's choice would cause is built and sent here.
    for (auto [combo, index] : {std::pair{pane->GetGroupCombo(), group}, {pane->GetSubstanceCombo(), substanceEntry}})
    {
      combo->SetSelection(index);
      wxCommandEvent chosen(wxEVT_CHOICE, combo->GetId());
      chosen.SetInt(index);
      chosen.SetEventObject(combo);
      combo->ProcessWindowEvent(chosen);
    }
    QuaskoSectorTreeCtrl* tree = pane->GetTree();
    tree->SelectItem(tree->FindItem(node, tree->GetRootItem()));
  }

  // Draws the diagram off screen at the picture's full size, so window size and scroll position
  // play no part and a box's rectangle can be used directly as pixel coordinates of the image.
  wxImage Picture()
  {
    wxBitmap bitmap(m_View->GetPicture()->GetSize(), 24);
    {
      // The inner block ends the device context, which releases the bitmap before it is converted.
      wxMemoryDC dc(bitmap);
      m_View->Draw(dc);
    }
    return bitmap.ConvertToImage();
  }

  // Sends a mouse event straight to the view, five pixels in from the box's top left corner. Boxes
  // are in picture coordinates and events in window coordinates, hence the conversion by the
  // current scroll position. The real pointer and the focus are not touched.
  void Mouse(wxEventType type, const ArdentaLib::DiagramRect& box)
  {
    wxMouseEvent event(type);
    event.SetPosition(m_View->CalcScrolledPosition(wxPoint(box.left + 5, box.top + 5)));
    event.SetEventObject(m_View);
    m_View->GetEventHandler()->ProcessEvent(event);
  }

  // Events sent by Mouse do not move the focus as a real click does, so tests that use it focus
  // the view first. Returns false if the focus has not arrived when the wait ends.
  bool Focus()
  {
    m_View->SetFocus();
    return TulmorTesting::PumpEventsUntil([this] { return m_View->HasFocus(); });
  }

  // Clicks the box with the pointer, as the user does: the toolkit then
  // moves the focus as it does for the user.
  void PointerClick(const ArdentaLib::DiagramRect& box)
  {
    const wxPoint centre((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    int unitX = 0, unitY = 0;
    m_View->GetScrollPixelsPerUnit(&unitX, &unitY);
    // A direction that does not scroll has 0 pixels per unit, which must not be divided by.
    // Otherwise the centre is brought to about 50 pixels from the view's edge: with 10 pixels per
    // unit and a centre at x = 437, 387 / 10 gives 38 units, so the centre lands at 57. Near the
    // picture's end the view may scroll less, which is why the click position is computed
    // afterwards from the real scroll state.
    if (unitX > 0 && unitY > 0)
      m_View->Scroll(std::max(0, centre.x - 50) / unitX, std::max(0, centre.y - 50) / unitY);
    PointerClickAt(m_View->ClientToScreen(m_View->CalcScrolledPosition(centre)));
  }

  wxWindow* FrontTab() const { return FrontTabOf(*m_Frame); }

  // The open map windows of that name, looked for at every depth below the tabs. Map windows carry
  // their title as their name, so the result's size tells whether a click opened a second one.
  std::vector<MyLayerWindow*> Maps(const std::string& name) const
  {
    std::vector<MyLayerWindow*> maps;
    for (wxWindow* child : m_Frame->GetClientWindow()->GetChildren())
      FindMaps(child, name, maps);
    return maps;
  }

  // Adds to maps and does not clear it, so one list collects the matches of the whole tree. The
  // search goes on below a match too.
  static void FindMaps(wxWindow* window, const std::string& name, std::vector<MyLayerWindow*>& maps)
  {
    if (auto* map = dynamic_cast<MyLayerWindow*>(window); map && map->GetName() == name)
      maps.push_back(map);
    for (wxWindow* child : window->GetChildren())
      FindMaps(child, name, maps);
  }

  // The pixels of the box's rectangle that differ between two pictures.
  static int Changed(const wxImage& before, const wxImage& after, const ArdentaLib::DiagramRect& box)
  {
    // Counts each pixel once, by its red and blue; a change in green alone is not counted. Right
    // and bottom are excluded, so the highest possible count is the box's width times its height,
    // which the hover test relies on.
    int changed = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x)
        changed += before.GetRed(x, y) != after.GetRed(x, y) || before.GetBlue(x, y) != after.GetBlue(x, y);
    return changed;
  }

  QuaskoSubstanceGroup* m_Group = nullptr;
  QuaskoSubstance* m_Substance = nullptr;
  QuaskoNode* m_Node = nullptr;
  CChildFrame* m_Sources = nullptr;
  QuaskoFlowDiagramFrame* m_Diagram = nullptr;
  // Belongs to m_Diagram and goes with it: a test that closes the diagram must fetch both again.
  QuaskoFlowDiagramView* m_View = nullptr;
};

// Boxes are numbered from 1 and the table from 0, so Box(27) is entry 26. The number must lie
// between 1 and the table's size, as it is not checked.
const QuaskoFlowDiagramBox& Box(int number)
{
  return FlowDiagramBoxes()[number - 1];
}

} // namespace

// Follows one value, box 27, from the run's totals to its text, its pixels and its conversion into
// another unit.
TEST_F(FlowDiagramTest, TheBoxesShowTheRunsTotalsInTheSubstancesUnitOrTheChosenOne)
{
  m_View->OnSelectionChanged(nullptr, nullptr, m_Node);
  EXPECT_TRUE(m_View->GetFields().empty()) << "a node alone shows nothing";
  EXPECT_EQ(m_View->GetBoxText(Box(27).fileName), "");

  m_View->OnSelectionChanged(m_Group, m_Substance, m_Node);
  ASSERT_EQ(m_View->GetFields().size(), 12u);
  // The total as the run wrote it, before any unit conversion. It is kept for the rest of the test
  // as the base of the expected texts.
  const double net = m_View->GetTotals().ValueOf(Box(27).fileName);
  EXPECT_GT(net, 0.0) << "the run wrote its net emission";
  EXPECT_EQ(m_View->GetBoxText(Box(27).fileName), DiagramValueText(net));
  // No unit has been chosen yet, so the current unit is the one the selection brings, the factor
  // is 1 and the text above shows the bare total.
  EXPECT_EQ(m_View->GetCurrentUnit(), m_View->GetSelectedUnit());
  ASSERT_NE(m_View->GetCurrentUnit(), nullptr);

  const wxImage values = Picture();
  wxBitmap bare(m_View->GetPicture()->GetSize(), 24);
  // A group without substance or node empties the boxes, which gives a picture of the bare diagram
  // to compare with the one taken before.
  m_View->OnSelectionChanged(m_Group, nullptr, nullptr);
  {
    wxMemoryDC dc(bare);
    m_View->Draw(dc);
  }
  EXPECT_GT(Changed(bare.ConvertToImage(), values, Box(27).rect), 10) << "the value is written in the box";
  // The corner holds no value, so it must be equal in both pictures: the difference found in box
  // 27 comes from its value and not from drawing twice.
  EXPECT_EQ(Changed(bare.ConvertToImage(), values, ArdentaLib::DiagramRect{0, 0, 60, 20}), 0);

  // Another unit converts the values; the same one again changes nothing.
  m_View->OnSelectionChanged(m_Group, m_Substance, m_Node);
  QuaskoUnit* own = m_View->GetCurrentUnit();
  QuaskoUnit* other = nullptr;
  // Takes the last unit of the table that is not the current one. A unit of value 0 is passed over
  // because the factor divides by it.
  for (const auto& [symbol, unit] : m_Doc->GetUnitTable())
    if (unit.get() != own && unit->GetValue() != 0)
      other = unit.get();
  ASSERT_NE(other, nullptr);
  m_View->SetUnit(other);
  // The factor is the old unit's value over the new one's: from a unit of value 1 to one of value
  // 1000 it is 0.001, and a total of 5000 is shown as 5.
  EXPECT_DOUBLE_EQ(m_View->GetFactor(), own->GetValue() / other->GetValue());
  EXPECT_EQ(m_View->GetBoxText(Box(27).fileName), DiagramValueText(net * own->GetValue() / other->GetValue()));
  m_View->OnSelectionChanged(m_Group, m_Substance, m_Node);
  EXPECT_EQ(m_View->GetCurrentUnit(), other) << "a chosen unit stays for later selections";
}

// The mouse events here go straight to the view's handler. Before each later click the diagram is
// activated and focused again, because the map opened by the click before has become the active
// window.
TEST_F(FlowDiagramTest, TheHoveredLiveBoxIsInvertedAndAClickOpensOneMapWindowBroughtForwardLater)
{
  m_View->OnSelectionChanged(m_Group, m_Substance, m_Node);
  ASSERT_TRUE(Focus()) << "the diagram takes the focus";
  // The reference picture, taken before the mouse is over any box; the hovered and the restored
  // pictures are both compared with it.
  const wxImage plain = Picture();

  Mouse(wxEVT_MOTION, Box(18).rect);
  EXPECT_EQ(m_View->GetHoveredIndex(), -1) << "box 18 is not live";
  Mouse(wxEVT_MOTION, Box(27).rect);
  EXPECT_EQ(m_View->GetHoveredRect(), Box(27).rect);
  const wxImage hovered = Picture();
  // Inverting changes every pixel whatever its colour: 255 - v never equals v for a whole number,
  // as 127 becomes 128. So the count must reach the full area exactly.
  const int inside = Box(27).rect.Width() * Box(27).rect.Height();
  EXPECT_EQ(Changed(plain, hovered, Box(27).rect), inside) << "every pixel of the box inverted";
  EXPECT_EQ(hovered.GetRed(Box(27).rect.left + 1, Box(27).rect.top + 1),
            255 - plain.GetRed(Box(27).rect.left + 1, Box(27).rect.top + 1));
  // Mouse adds five pixels to the corner, so the pointer goes to (7, 7), away from every live box.
  Mouse(wxEVT_MOTION, ArdentaLib::DiagramRect{2, 2, 3, 3});
  EXPECT_TRUE(m_View->GetHoveredRect().IsEmpty());
  EXPECT_EQ(Changed(plain, Picture(), Box(27).rect), 0) << "restored";

  // Built by the program's own title function, so the test looks for the same text that the map
  // window gets.
  const std::string title =
    DiagramWindowTitle(m_Doc->currentVersionName, "Net emission", m_Substance->GetSymbol(), m_Node->GetName());
  Mouse(wxEVT_MOTION, Box(27).rect);
  Mouse(wxEVT_LEFT_DOWN, Box(27).rect);
  PumpIdle();
  ASSERT_EQ(Maps(title).size(), 1u) << title;
  MyLayerWindow* first = Maps(title).front();
  EXPECT_NE(first->GetSelectedLayer(), nullptr);
  // The unit has not been changed in this test, so the selected unit is also the one the diagram
  // shows.
  EXPECT_EQ(first->GetUnit(), m_View->GetSelectedUnit()) << "the map shows the diagram's unit";
  EXPECT_EQ(m_Frame->GetActiveChild(), first);

  m_Diagram->ActivateFrame();
  PumpIdle();
  ASSERT_TRUE(Focus());
  Mouse(wxEVT_MOTION, Box(27).rect);
  Mouse(wxEVT_LEFT_DOWN, Box(27).rect);
  PumpIdle();
  EXPECT_EQ(Maps(title).size(), 1u) << "the same window brought forward";
  EXPECT_EQ(m_Frame->GetActiveChild(), first);

  // The window is destroyed here, so the pointer first must not be used below; from now on the map
  // is looked up by its title.
  ASSERT_TRUE(CloseAndWait(first));
  EXPECT_TRUE(Maps(title).empty());
  m_Diagram->ActivateFrame();
  PumpIdle();
  ASSERT_TRUE(Focus());
  Mouse(wxEVT_MOTION, Box(27).rect);
  Mouse(wxEVT_LEFT_DOWN, Box(27).rect);
  PumpIdle();
  // The list was empty after the close, so the one window found now must be new.
  EXPECT_EQ(Maps(title).size(), 1u) << "a new window after the first was closed";
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
}

// Uses the real pointer because the order in which focus and tabs change after a press matters
// here, and events sent straight to the view would not show it.
TEST_F(FlowDiagramTest, AMapOpenedOrFoundByAClickComesToTheFrontAndStaysThere)
{
  m_View->OnSelectionChanged(m_Group, m_Substance, m_Node);
  m_Frame->SetSize(900, 700);
  // Named so that what ShowAside returns lives until the end of the test; the real clicks need the
  // frame on the screen all that time.
  const auto turn = ScreenTesting::ShowAside(*m_Frame);
  Pump(std::chrono::milliseconds(300));
  const std::string title =
    DiagramWindowTitle(m_Doc->currentVersionName, "Net emission", m_Substance->GetSymbol(), m_Node->GetName());

  PointerClick(Box(27).rect);
  ASSERT_EQ(Maps(title).size(), 1u) << title;
  MyLayerWindow* map = Maps(title).front();
  // The tab in front and the frame's active child are kept separately and could disagree, so both
  // are checked after each click.
  EXPECT_EQ(FrontTab(), map) << "the new map is in front, not behind the diagram";
  EXPECT_EQ(m_Frame->GetActiveChild(), map);

  // Found again from the diagram in front: brought forward, not only
  // scrolled into the tab strip.
  m_Diagram->ActivateFrame();
  Pump(std::chrono::milliseconds(300));
  // Without this, the check after the second click could pass merely because the map had never
  // left the front.
  ASSERT_EQ(FrontTab(), m_Diagram);
  PointerClick(Box(27).rect);
  EXPECT_EQ(Maps(title).size(), 1u);
  EXPECT_EQ(FrontTab(), map);
  EXPECT_EQ(m_Frame->GetActiveChild(), map);
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
}

TEST_F(FlowDiagramTest, EveryBoxAndLabelShowsWholeInAWideWindowAndAScrollBarShowsInANarrowOne)
{
  // The labels where the picture writes them, in its font.
  const QuaskoFlowDiagramLayout layout = FlowDiagramPictureLayout();
  ASSERT_NE(m_View->GetPicture(), nullptr);
  const wxSize picture = m_View->GetPicture()->GetSize();
  EXPECT_EQ(picture, wxSize(layout.width, layout.height));
  // The comparisons are strict, so rectangles that only touch do not overlap: one ending at 100
  // and one starting at 100 are apart.
  const auto overlap = [](const ArdentaLib::DiagramRect& a, const ArdentaLib::DiagramRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  const auto& boxes = FlowDiagramBoxes();
  // Checks one layout against the size of its picture. The labels are read at the call and not
  // captured, so the second call gets them in the language set then.
  const auto clear = [&](const QuaskoFlowDiagramLayout& layout, const wxSize& picture) {
    const std::vector<std::string> labels = FlowDiagramLabels();
    ASSERT_EQ(layout.labels.size(), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
    {
      SCOPED_TRACE(labels[i]);
      EXPECT_TRUE(layout.labels[i].left >= 0 && layout.labels[i].top >= 0 && layout.labels[i].right <= picture.x &&
                  layout.labels[i].bottom <= picture.y);
      // The label's own box is tested as well, since a label stands beside its box and not on it;
      // only the comparison of a label with itself is left out.
      for (std::size_t j = 0; j < boxes.size(); ++j)
      {
        EXPECT_FALSE(overlap(layout.labels[i], boxes[j].rect)) << "on the box of " << labels[j];
        EXPECT_TRUE(j == i || !overlap(layout.labels[i], layout.labels[j])) << "on the label of " << labels[j];
      }
    }
  };
  clear(layout, picture);
  {
    // The Dutch labels, longer, in the same font.
    const ProgramTexts dutch(ProgramTexts::kDutch);
    // Laid out inside the block, while the Dutch texts are in force. The view's picture was made
    // before, so the Dutch layout is checked against its own width and height.
    const QuaskoFlowDiagramLayout inDutch = FlowDiagramPictureLayout();
    clear(inDutch, wxSize(inDutch.width, inDutch.height));
  }

  // Captures this, so m_View is read at each call and the same condition serves the view opened
  // later. It is true once the client area holds the picture in both directions.
  const auto whole = [this, picture] {
    return m_View->GetClientSize().x >= picture.x && m_View->GetClientSize().y >= picture.y;
  };
  // Maximised on a screen 1600 wide, the diagram opened before and one
  // opened then.
  m_Frame->SetSize(1600, 1000);
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil(whole)) << m_View->GetClientSize().x << " of " << picture.x;
  // Destroys the view too. Both pointers are set again below before the condition reads m_View.
  ASSERT_TRUE(CloseAndWait(m_Diagram));
  m_Diagram = dynamic_cast<QuaskoFlowDiagramFrame*>(
    m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindFlowDiagram)));
  ASSERT_NE(m_Diagram, nullptr);
  m_View = m_Diagram->GetDiagramView();
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil(whole)) << m_View->GetClientSize().x << " of " << picture.x;

  // Too narrow for it: the picture scrolls sideways, and the bar below it
  // takes its room (beside it there is none, only the view's edge).
  m_Frame->SetSize(800, 1000);
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([this, picture] {
    const wxSize size = m_View->GetSize();
    const wxSize client = m_View->GetClientSize();
    // What a view loses between its size and its client area is its border and its bars. A view of
    // 500 x 900 with a client area of 496 x 880 loses 20 in height and 4 in width, so the bar lies
    // below and not beside.
    return client.x < picture.x && client.y >= picture.y && size.y - client.y > size.x - client.x;
  }))
    << m_View->GetClientSize().x << " x " << m_View->GetClientSize().y << " of " << m_View->GetSize().x << " x "
    << m_View->GetSize().y;
  // The scrolled area must cover the whole picture, or part of it could not be reached by
  // scrolling.
  EXPECT_GE(m_View->GetVirtualSize().x, picture.x);
  EXPECT_GE(m_View->GetVirtualSize().y, picture.y);
}

// Opens a map from the diagram and then chooses every region map of the project for it in turn.
// The counts of grid layers, layers and list rows must stay as they were, since a layer left
// behind would raise them at each step.
TEST_F(FlowDiagramTest, ARegionMapChosenForTheOpenedMapReplacesItsResultLayer)
{
  m_View->OnSelectionChanged(m_Group, m_Substance, m_Node);
  ASSERT_TRUE(Focus());
  Mouse(wxEVT_MOTION, Box(27).rect);
  Mouse(wxEVT_LEFT_DOWN, Box(27).rect);
  PumpIdle();
  const std::string title =
    DiagramWindowTitle(m_Doc->currentVersionName, "Net emission", m_Substance->GetSymbol(), m_Node->GetName());
  ASSERT_EQ(Maps(title).size(), 1u);
  MyLayerWindow* map = Maps(title).front();
  // Shows the layer list, whose rows are counted in the loop below.
  map->ShowBar(GvLayerWindow::BAR_LAYER_LIST);
  const auto gridLayers = [map] {
    int grids = 0;
    for (GvLayer* layer : map->GetLayerCollection().GetLayers())
      grids += dynamic_cast<GvGridLayer*>(layer) != nullptr;
    return grids;
  };
  // The total before any choice; it includes the layers that are not grids, so losing one of those
  // would show as well.
  const std::size_t layers = map->GetLayerCollection().GetLayers().size();
  ASSERT_EQ(gridLayers(), 1);

  CMyToolBarComboBoxButton* regionMaps = m_Frame->FindToolBarCombo(kCommandRegionMapCombo);
  ASSERT_NE(regionMaps, nullptr);
  for (QuaskoRegionMapDefinition* region : m_Doc->GetRegionMaps().Items())
  {
    SCOPED_TRACE(region->GetName());
    regionMaps->SelectItem(regionMaps->FindItemByData(region), true);
    PumpIdle();
    // The combo belongs to the main frame, so this also shows that the choice reached the map
    // opened last.
    EXPECT_EQ(map->GetRegionMap(), region);
    EXPECT_EQ(gridLayers(), 1) << "the previous result layer is gone";
    EXPECT_EQ(map->GetLayerCollection().GetLayers().size(), layers);
    EXPECT_EQ(map->GetMapListBar()->GetListBox()->GetItemCount(), layers) << "one row per layer in Layers";
  }
}

// Goes through the pane and the tool bar where the first test calls the view directly, and expects
// the same fields and conversion.
TEST_F(FlowDiagramTest, TheSelectionPaneDrivesTheDiagramAndTheUnitComboConvertsItsValues)
{
  const int groupIndex = 0;
  // Makes sure that entry 0 chosen in the pane is the group whose substance the run computed.
  ASSERT_EQ(m_Doc->GetSubstances().GetGroups().at(groupIndex), m_Group);
  ChooseInPane(groupIndex, 0, m_Node);
  EXPECT_EQ(m_View->GetSelection().substance, m_Substance);
  EXPECT_EQ(m_View->GetSelection().node, m_Node);
  ASSERT_EQ(m_View->GetFields().size(), 12u);
  const double net = m_View->GetTotals().ValueOf(Box(27).fileName);
  EXPECT_GT(net, 0.0);

  CMyToolBarComboBoxButton* units = CMyToolBarComboBoxButton::FindByCommand(kCommandUnitCombo);
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units->GetItemData(units->GetCurSel()), m_View->GetCurrentUnit()) << "the combo shows the unit";
  int other = -1;
  // Ends with the last entry that holds another unit, or with -1 when there is none, which the
  // assertion below catches.
  for (int i = 0; i < static_cast<int>(units->GetCount()); ++i)
    if (units->GetItemData(i) != m_View->GetCurrentUnit())
      other = i;
  ASSERT_GE(other, 0);
  units->SelectItem(other, true);
  auto* chosen = static_cast<QuaskoUnit*>(units->GetItemData(other));
  EXPECT_EQ(m_View->GetCurrentUnit(), chosen);
  // The selected unit stays the one the values were written in; only the current unit changes, and
  // the factor leads from the first to the second.
  EXPECT_DOUBLE_EQ(m_View->GetFactor(), m_View->GetSelectedUnit()->GetValue() / chosen->GetValue());

  // Another window empties the combo; back on the diagram it shows the
  // diagram's unit again, which the emptying did not change.
  ASSERT_NE(m_Sources, nullptr);
  m_Sources->ActivateFrame();
  PumpIdle();
  m_Diagram->ActivateFrame();
  PumpIdle();
  EXPECT_EQ(m_View->GetCurrentUnit(), chosen);
  EXPECT_EQ(units->GetCurSel(), other);
}

namespace
{
// The demo's gross-emission twin after a run of its first substance.
class DorvikDiagramTest : public ShellTest
{
protected:
  void SetUp() override
  {
    // A failed ASSERT inside a helper only returns from the helper, so it is wrapped to stop the
    // set-up before m_Doc is used.
    ASSERT_NO_FATAL_FAILURE(OpenGrossEmissionTwin(m_Doc));
    m_Frame = m_App->GetMainFrame();
    m_Group = m_Doc->GetSubstances().GetGroups().at(0);
    m_Substance = m_Group->GetSubstances().at(0);
    m_Source = FirstSource(&m_Doc->GetRootSector());
    ASSERT_NE(m_Source, nullptr);
    ASSERT_TRUE(RunOverTheTree(*m_Doc, m_Substance));
    ASSERT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;

    // Must come before the diagram opens, because its pane reads the remembered choice when it
    // starts.
    RememberChoice(-1, -1);
    m_Diagram = dynamic_cast<DorvikDiagramFrame*>(
      m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindDorvikDiagram)));
    ASSERT_NE(m_Diagram, nullptr);
    PumpIdle();
  }

  // Goes down depth first and returns the first node that is not a sector. A sector without any
  // source below it is passed over; null means that the whole tree has none.
  static QuaskoNode* FirstSource(QuaskoNode* node)
  {
    auto* sector = dynamic_cast<QuaskoSector*>(node);
    if (!sector)
      return node;
    for (QuaskoNode* child : sector->GetChildren())
      if (QuaskoNode* found = FirstSource(child))
        return found;
    return nullptr;
  }

  // As in the other fixture, the event is sent by hand because SetSelection sends none. The idle
  // work is done before returning, so a map opened by the choice can be looked for at once.
  void Choose(wxChoice* combo, int index)
  {
    combo->SetSelection(index);
    wxCommandEvent chosen(wxEVT_CHOICE, combo->GetId());
    chosen.SetInt(index);
    chosen.SetEventObject(combo);
    combo->ProcessWindowEvent(chosen);
    PumpIdle();
  }

  // Selects by program, without pointer or focus; ClickNode is for the tests where these matter.
  void ChooseNode(QuaskoNode* node)
  {
    QuaskoSectorTreeCtrl* tree = m_Diagram->GetSelectionView()->GetTree();
    tree->SelectItem(tree->FindItem(node, tree->GetRootItem()));
    PumpIdle();
  }

  // Clicks the node's item with the pointer, as the user does.
  void ClickNode(QuaskoNode* node)
  {
    QuaskoSectorTreeCtrl* tree = m_Diagram->GetSelectionView()->GetTree();
    const wxTreeItemId item = tree->FindItem(node, tree->GetRootItem());
    ASSERT_TRUE(item.IsOk());
    // An item scrolled out of view has no rectangle, so it is brought into view first. The last
    // argument asks for the label's rectangle alone, so the click hits the text and not the empty
    // rest of the row.
    tree->EnsureVisible(item);
    wxRect rect;
    ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
    PointerClickAt(tree->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2)));
  }

  std::string Title(QuaskoNode* node) const
  {
    return DiagramWindowTitle(m_Doc->currentVersionName, "Emission", m_Substance->GetSymbol(), node->GetName());
  }

  // The open map windows of that name.
  std::vector<MyLayerWindow*> Maps(const std::string& name) const
  {
    // Looks only at the direct children of the tab area, where the map windows are pages.
    std::vector<MyLayerWindow*> maps;
    for (wxWindow* child : m_Frame->GetClientWindow()->GetChildren())
      if (auto* map = dynamic_cast<MyLayerWindow*>(child); map && map->GetName() == name)
        maps.push_back(map);
    return maps;
  }

  // These two are set up with the fixture object, before SetUp opens the project, and end with it
  // after the test.
  ScopedStudyArea m_Area{StudyArea};
  ScopedProjectPath m_Project{ProjectPath};
  CMainFrame* m_Frame = nullptr;
  QuaskoBaseDoc* m_Doc = nullptr;
  QuaskoSubstanceGroup* m_Group = nullptr;
  QuaskoSubstance* m_Substance = nullptr;
  QuaskoNode* m_Source = nullptr;
  DorvikDiagramFrame* m_Diagram = nullptr;
};

} // namespace

// The node is chosen first and the substance last, so the map appears only when the final part of
// the selection arrives.
TEST_F(DorvikDiagramTest, EveryCompleteSelectionOpensOrBringsForwardTheMapOfItsGrossEmission)
{
  QuaskoSelectSubstanceAndSourceView* pane = m_Diagram->GetSelectionView();
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(m_Diagram->GetDiagramView()->GetPicture().IsOk()) << "the diagram has its picture";

  ChooseNode(m_Source);
  EXPECT_TRUE(m_Diagram->GetDiagramView()->GetFields().empty()) << "a node alone opens nothing";
  const std::string title =
    DiagramWindowTitle(m_Doc->currentVersionName, "Emission", m_Substance->GetSymbol(), m_Source->GetName());
  EXPECT_TRUE(Maps(title).empty());

  Choose(pane->GetGroupCombo(), 0);
  Choose(pane->GetSubstanceCombo(), 0);
  ASSERT_EQ(Maps(title).size(), 1u) << title;
  MyLayerWindow* map = Maps(title).front();
  auto* layer = map->GetSelectedLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(m_Frame->GetActiveChild(), map);
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;

  // The same choice again finds the open window by its title.
  m_Diagram->ActivateFrame();
  PumpIdle();
  // The root goes between because choosing the node already selected would be no change in the
  // tree. The root is a complete selection too, so the source's map must come to the front after
  // it.
  ChooseNode(&m_Doc->GetRootSector());
  ChooseNode(m_Source);
  EXPECT_EQ(Maps(title).size(), 1u) << "no second window";
  EXPECT_EQ(m_Frame->GetActiveChild(), map);
}

// Group and substance are set first, so the pointer's click on a node is what completes the
// selection.
TEST_F(DorvikDiagramTest, AMapOpenedOrFoundByASelectionComesToTheFrontAndStaysThere)
{
  QuaskoSelectSubstanceAndSourceView* pane = m_Diagram->GetSelectionView();
  Choose(pane->GetGroupCombo(), 0);
  Choose(pane->GetSubstanceCombo(), 0);
  m_Frame->SetSize(900, 700);
  const auto turn = ScreenTesting::ShowAside(*m_Frame);
  Pump(std::chrono::milliseconds(300));

  ClickNode(m_Source);
  ASSERT_EQ(Maps(Title(m_Source)).size(), 1u) << Title(m_Source);
  MyLayerWindow* map = Maps(Title(m_Source)).front();
  EXPECT_EQ(FrontTabOf(*m_Frame), map) << "the new map is in front, not behind the diagram";
  EXPECT_EQ(m_Frame->GetActiveChild(), map);
  // The click itself gives the focus to the tree in the diagram, so the map has to take it over,
  // or the keyboard would still act on the diagram.
  EXPECT_TRUE(HasFocusWithin(map));

  // Back on the diagram, another node opens its own map in front, and the
  // first node again brings its map forward instead of opening another.
  QuaskoNode* root = &m_Doc->GetRootSector();
  // The root has no map yet and the source has one, so the two rounds cover opening and finding in
  // that order.
  for (QuaskoNode* node : {root, m_Source})
  {
    SCOPED_TRACE(node->GetName());
    m_Diagram->ActivateFrame();
    Pump(std::chrono::milliseconds(300));
    ASSERT_EQ(FrontTabOf(*m_Frame), m_Diagram);
    ClickNode(node);
    ASSERT_EQ(Maps(Title(node)).size(), 1u);
    EXPECT_EQ(FrontTabOf(*m_Frame), Maps(Title(node)).front());
    EXPECT_EQ(m_Frame->GetActiveChild(), Maps(Title(node)).front());
    EXPECT_TRUE(HasFocusWithin(Maps(Title(node)).front()));
  }
  // The same pointer as at the start: the source's window was brought forward, not replaced.
  EXPECT_EQ(Maps(Title(m_Source)).front(), map);

  // The node still selected, clicked again, asks for its map again.
  m_Diagram->ActivateFrame();
  Pump(std::chrono::milliseconds(300));
  ASSERT_EQ(FrontTabOf(*m_Frame), m_Diagram);
  // The tree's selection does not change with this click, so the click alone has to bring the map
  // forward.
  ClickNode(m_Source);
  EXPECT_EQ(Maps(Title(m_Source)).size(), 1u);
  EXPECT_EQ(FrontTabOf(*m_Frame), map);
  EXPECT_TRUE(HasFocusWithin(map));
  EXPECT_EQ(m_Messages.Count(), 0u) << m_Messages.Last().text;
}

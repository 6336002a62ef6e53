/*
 * Drives the editing of a network layer with mouse, key and menu calls, then checks the nodes,
 * links, selection and command history that result. The NetworkEditing fixture links the parts:
 * Make builds a layer, gives it the pixel conversion and puts it in a new collection, whose
 * history records the undoable edits. A scripted dialog replaces the real properties dialog, and a
 * query on m_Ctrl replaces the keyboard. EditMode decides what a press does: 0 selects and drags,
 * 1 adds a node, 2 draws a link.
 */
#include "gridlayerfixture.h"
#include "networklayerfixture.h"

#include "viewer/gvcommandhistory.h"
#include "viewer/gvlayercollection.h"
#include "viewer/gvpropertiesdlgbase.h"
#include "viewer/worldcoordinates.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using Node = GvNetwork2::GvNetworkNode;

// A dialog that edits as told and answers OK.
class ScriptedDialog : public GvPropertiesDlgBase
{
public:
  // Writes the scripted edits over the properties the layer filled in. Names missing from the
  // edits keep their values, and the result 1 makes the layer apply them.
  int DoModal() override
  {
    ++runs;
    for (const auto& [name, value] : edits)
      properties[name] = value;
    return 1;
  }
  void SetEditable(bool value) override { editable = value; }

  // These are static because the factory makes a new dialog for each run, which a test cannot
  // reach. The fixture's constructor resets them so that no test sees another's edits.
  static inline int runs = 0;
  static inline std::map<std::string, GvAttributeValue> edits;
};

// The view shows world 0..100 x 0..100 at one pixel a unit; world y grows
// upwards, so the pixel of (x, y) is (x, 100 - y). The layer belongs to a
// collection, whose history takes its commands.
class NetworkEditing : public testing::Test
{
protected:
  static void SetUpTestSuite() { LoadViewerResources(); }

  NetworkEditing()
  {
    SetPixel2WorldConv(WorldRect{0, 100, 100, 0}, PixelRect{0, 0, 100, 100}, m_Conversion);
    // The factory is shared by all dialogs, so the previous one is kept here and put back by the
    // destructor.
    m_Previous = GvPropertiesDlgBase::SetFactory([] { return std::make_unique<ScriptedDialog>(); });
    ScriptedDialog::runs = 0;
    ScriptedDialog::edits.clear();
    GvNetworkLayer::SetControlKeyQuery([this] { return m_Ctrl; });
  }
  // The control key query captures this fixture, so it must be removed before the fixture is gone.
  ~NetworkEditing() override
  {
    GvPropertiesDlgBase::SetFactory(m_Previous);
    GvNetworkLayer::SetControlKeyQuery(nullptr);
  }

  // A layer over the links, editable unless told otherwise.
  GvNetworkLayer& Make(const NetworkSpec& spec, const std::map<std::string, std::string>& properties = {})
  {
    // The defaults go in first, so a caller's entry with the same key replaces them.
    std::map<std::string, std::string> all = {{"editable", "true"}, {"snapdistance", "3"}};
    for (const auto& [key, value] : properties)
      all[key] = value;
    // A new collection for each layer: the old one lists the old layer.
    m_Collection.reset();
    // Ownership moves from the fixture helper's pointer to m_Layer, whose deleter calls Release.
    m_Layer.reset(AttachedNetworkLayer(spec, all).release());
    m_Layer->SetViewConversion(&m_Conversion);
    m_Collection = std::make_unique<GvLayerCollection>();
    m_Collection->AddLayer(m_Layer.get());
    return *m_Layer;
  }

  GvNetwork2& Network() { return *m_Layer->GetNetwork(); }
  GvCommandHistory& History() { return m_Collection->GetCommandHistory(); }
  // Handing the network to the constructor is enough to register the node: picking finds it and
  // GetNodes lists it with no further call.
  Node* AddFreeNode(double x, double y) { return new Node(x, y, &Network()); }
  static int Y(double y) { return static_cast<int>(100 - y); }

  // Lists the nodes in index order with coordinates cut to whole numbers, so one comparison checks
  // positions, order and count.
  std::vector<std::string> NodeTexts()
  {
    std::vector<std::string> texts;
    for (const Node* node : Network().GetNodes())
      texts.push_back(std::to_string(static_cast<int>(node->x)) + "," + std::to_string(static_cast<int>(node->y)));
    return texts;
  }

  // The answer to the control key query. It is separate from the GV_MK_CONTROL flag that a mouse
  // call carries, so a test sets each on its own.
  bool m_Ctrl = false;
  Pixel2WorldConv m_Conversion;
  GvPropertiesDlgBase::Factory m_Previous;
  std::unique_ptr<GvNetworkLayer, void (*)(GvNetworkLayer*)> m_Layer{nullptr, [](GvNetworkLayer* l) { l->Release(); }};
  // Declared after m_Layer and so destroyed before it, the same order that Make keeps.
  std::unique_ptr<GvLayerCollection> m_Collection;
};

NetworkSpec OneLink(GvNetworkPoint from, GvNetworkPoint to)
{
  NetworkSpec spec;
  spec.links = {{{from, to}, {}}};
  return spec;
}

TEST_F(NetworkEditing, PicksTheFirstNearestNodeWithinFivePixelsBeforeAnyLink)
{
  struct Case
  {
    double nodeY; // a free node at (50, nodeY) beside the link along y = 50
    bool node;    // picked at (50, 50)
  };
  // The limit lies between 4.4 and 4.5 units: 54.4 and 45.6 are picked, while 54.5 is too far and
  // the link under the point is found instead.
  for (const Case& c : {Case{54.4, true}, Case{54.5, false}, Case{45.6, true}})
  {
    GvNetworkLayer& layer = Make(OneLink({0, 50}, {100, 50}));
    Node* node = AddFreeNode(50, c.nodeY);
    const GvNetworkLayer::Element found = layer.FindElementAt(50, Y(50));
    EXPECT_EQ(found.node, c.node ? node : nullptr) << c.nodeY;
    EXPECT_EQ(found.link != nullptr, !c.node) << c.nodeY;
  }
  // Two equally near nodes: the lower index.
  GvNetworkLayer& layer = Make(OneLink({0, 0}, {100, 0}));
  // Both nodes are 2 pixels from (50,50), so the one added first wins. At x = 60 the nearer is 8
  // pixels away and neither is picked.
  Node* first = AddFreeNode(48, 50);
  AddFreeNode(52, 50);
  EXPECT_EQ(layer.FindElementAt(50, Y(50)).node, first);
  EXPECT_EQ(layer.FindElementAt(60, Y(50)).node, nullptr);
}

TEST_F(NetworkEditing, CtrlClicksAddToTheSelectionAndDeletingTakesEachElementOnce)
{
  NetworkSpec spec;
  // Each link makes its own end nodes, even at equal positions. The indices are 0 (0,50), 1 and 2
  // (40,50), 3 (80,50), 4 (0,10) and 5 (40,10).
  spec.links = {{{{0, 50}, {40, 50}}, {}}, {{{40, 50}, {80, 50}}, {}}, {{{0, 10}, {40, 10}}, {}}};
  GvNetworkLayer& layer = Make(spec);
  layer.OnLButtonDown(0, 20, Y(10));
  layer.OnLButtonUp(0, 20, Y(10));
  layer.OnLButtonDown(GV_MK_CONTROL, 20, Y(10)); // the same link again
  layer.OnLButtonDown(GV_MK_CONTROL, 80, Y(50)); // a node
  // A second Ctrl click on a link lists it twice, so deletion has to cope with a repeated index.
  EXPECT_EQ(layer.LinkSelection(), (std::vector<int>{2, 2}));
  EXPECT_EQ(layer.NodeSelection(), (std::vector<int>{3}));
  layer.OnKeyDown(46, 1, 0);
  // The link (0,10)-(40,10) with its two nodes, which held nothing else,
  // and the node (80,50) with its link; (40,50) keeps the first link.
  EXPECT_EQ(NodeTexts(), (std::vector<std::string>{"0,50", "40,50", "40,50"}));
  EXPECT_EQ(Network().GetLinks().size(), 1u);
  EXPECT_TRUE(layer.NodeSelection().empty());

  // Not editable: nothing is deleted.
  GvNetworkLayer& readOnly = Make(spec, {{"editable", "false"}});
  readOnly.OnLButtonDown(0, 20, Y(10));
  readOnly.OnCommand(GvNetworkLayer::kCommandDelete);
  EXPECT_EQ(Network().GetLinks().size(), 3u);
}

TEST_F(NetworkEditing, AddedNodesAndLinksAreUndoneAndRedoneWithoutDuplicates)
{
  GvNetworkLayer& layer = Make(OneLink({0, 0}, {10, 0}));
  layer.EditMode = 1;
  layer.OnLButtonDown(0, 50, Y(50));
  layer.OnLButtonUp(0, 50, Y(50));
  layer.EditMode = 2;
  // No node is near either end, so the link brings two new ones. Link and nodes together count as
  // one command.
  layer.OnLButtonDown(0, 70, Y(70));
  layer.OnMouseMove(GV_MK_LBUTTON, 90, Y(60));
  layer.OnLButtonUp(0, 90, Y(60));
  EXPECT_EQ(NodeTexts(), (std::vector<std::string>{"0,0", "10,0", "50,50", "70,70", "90,60"}));
  EXPECT_EQ(History().GetCommandCount(), 2);
  EXPECT_EQ(History().GetCommand(1)->GetDescription(), "add link from (70,70) to (90,60)");

  History().Undo();
  History().Undo();
  EXPECT_EQ(NodeTexts(), (std::vector<std::string>{"0,0", "10,0"}));
  EXPECT_EQ(Network().GetLinks().size(), 1u);
  History().Redo();
  History().Redo();
  // Only two commands were undone, so this third redo has nothing left and must change nothing.
  History().Redo();
  EXPECT_EQ(NodeTexts(), (std::vector<std::string>{"0,0", "10,0", "50,50", "70,70", "90,60"}));
  EXPECT_EQ(Network().GetLinks().size(), 2u);

  // Without an editable layer nothing is added.
  GvNetworkLayer& readOnly = Make(OneLink({0, 0}, {10, 0}), {{"editable", "false"}});
  readOnly.EditMode = 1;
  readOnly.OnLButtonDown(0, 50, Y(50));
  EXPECT_EQ(Network().GetNodes().size(), 2u);
}

TEST_F(NetworkEditing, ANewElementTakesTheSelectedClassOrStaysEmpty)
{
  NetworkSpec spec = OneLink({0, 0}, {10, 0});
  spec.properties = {"kind"};
  GvNetworkLayer& layer = Make(spec, {{"colormasterfield", "KIND"}});
  // The property has to exist before the node is added, since the new node's value is read back at
  // index 0.
  Network().AddNodeProperty("kind");
  layer.SetProperty("nodecolormasterfield", "kind");
  GvMapLegend& nodes = layer.GetLegend(GvNetworkLayer::LEGEND_NODE_COLOUR);
  // With no class selected there is no value to take over, so the new node gets an empty text and
  // not the number 0.
  nodes.SetSelectedIndex(-1);
  layer.EditMode = 1;
  layer.OnLButtonDown(0, 50, Y(50));
  const GvAttributeValue& empty = Network().GetNodes().back()->GetValues().at(0);
  EXPECT_FALSE(empty.isNumber);
  EXPECT_EQ(empty.text, "");
}

TEST_F(NetworkEditing, DraggingOntoANodeMergesAndDropsTheCommandsOnTheNetwork)
{
  NetworkSpec spec;
  // The nodes are 0 (10,10), 1 (50,10), 2 (50,12) and 3 (90,12); the click below adds 4 at
  // (20,80).
  spec.links = {{{{10, 10}, {50, 10}}, {}}, {{{50, 12}, {90, 12}}, {}}};
  GvNetworkLayer& layer = Make(spec);
  layer.EditMode = 1;
  layer.OnLButtonDown(0, 20, Y(80));
  layer.OnLButtonUp(0, 20, Y(80));
  ASSERT_EQ(History().GetCommandCount(), 1);

  layer.EditMode = 0;
  layer.OnLButtonDown(0, 50, Y(12)); // node 2
  std::vector<std::string> status;
  // Connected after the press, so the list holds only the texts sent by the moves. A snapped move
  // reports the snap node's position, not the pointer's.
  layer.StatusText.connect([&status](const std::string& text) { status.push_back(text); });
  layer.OnMouseMove(GV_MK_LBUTTON, 52, Y(20)); // no node within 3 pixels
  EXPECT_EQ(layer.GetSnapNode(), -1);
  layer.OnMouseMove(GV_MK_LBUTTON, 52, Y(11)); // node 1 at (50,10) is 2.2 away
  EXPECT_EQ(layer.GetSnapNode(), 1);
  EXPECT_EQ(status, (std::vector<std::string>{"52,20", "50,10"}));
  // Ctrl: no snapping, the earlier snap node stays.
  m_Ctrl = true;
  layer.OnMouseMove(GV_MK_LBUTTON | GV_MK_CONTROL, 60, Y(30));
  EXPECT_EQ(Network().GetNodes()[2]->x, 60);
  EXPECT_EQ(layer.GetSnapNode(), 1);
  m_Ctrl = false;
  // Moving without Ctrl snaps to node 1 again, one pixel away, so the release merges the dragged
  // node into it.
  layer.OnMouseMove(GV_MK_LBUTTON, 51, Y(10));
  layer.OnLButtonUp(0, 51, Y(10));

  // Node 2 is gone and the later nodes move down one index, with (90,12) now at 2. The survivor
  // holds the incoming link from (10,10) and the outgoing one to (90,12).
  EXPECT_EQ(NodeTexts(), (std::vector<std::string>{"10,10", "50,10", "90,12", "20,80"}));
  const Node* merged = Network().GetNodes()[1];
  EXPECT_EQ(merged->GetIncomingLinks().size(), 1u);
  EXPECT_EQ(merged->GetOutgoingLinks().size(), 1u);
  EXPECT_EQ(layer.NodeSelection(), (std::vector<int>{1}));
  EXPECT_EQ(layer.GetSnapNode(), -1);
  // The add of (20,80) cannot be undone any more; the network stays sound.
  EXPECT_EQ(History().GetCommandCount(), 0);
  History().Undo();
  EXPECT_EQ(Network().GetNodes().size(), 4u);
}

TEST_F(NetworkEditing, ALinkDrawnFromANodeToANodeConnectsBoth)
{
  NetworkSpec spec;
  spec.links = {{{{10, 10}, {20, 10}}, {}}, {{{60, 60}, {70, 60}}, {}}};
  GvNetworkLayer& layer = Make(spec);
  layer.EditMode = 2;
  // Both ends lie about 1.4 pixels from a node, within the snap distance of 3, so the link joins
  // nodes 1 and 2 and no node is added.
  layer.OnLButtonDown(0, 21, Y(11));
  layer.OnMouseMove(GV_MK_LBUTTON, 59, Y(59));
  layer.OnLButtonUp(0, 59, Y(59));
  EXPECT_EQ(NodeTexts(), (std::vector<std::string>{"10,10", "20,10", "60,60", "70,60"}));
  ASSERT_EQ(Network().GetLinks().size(), 3u);
  const GvNetwork2::GvNetworkLink* drawn = Network().GetLinks()[2];
  EXPECT_EQ(drawn->GetBeginNode(), Network().GetNodes()[1]);
  EXPECT_EQ(drawn->GetEndNode(), Network().GetNodes()[2]);
  // Unlike a link drawn between two new nodes, this one leaves no command to undo.
  EXPECT_EQ(History().GetCommandCount(), 0);
}

TEST_F(NetworkEditing, PropertyEditsGoThroughTheDialogAndTheHistory)
{
  NetworkSpec spec = OneLink({0, 0}, {40, 0});
  spec.properties = {"name", "depth"};
  spec.links[0].values = {GvAttributeValue::Text("a"), GvAttributeValue::Number(2)};
  GvNetworkLayer& layer = Make(spec);
  // Only "name" is edited, so "depth" must come through the dialog as 2.
  ScriptedDialog::edits = {{"name", GvAttributeValue::Text("b")}};
  layer.OnLButtonDown(0, 20, Y(0));
  layer.OnLButtonUp(0, 20, Y(0));
  layer.OnLButtonDblClk(0, 20, Y(0));
  EXPECT_EQ(ScriptedDialog::runs, 1);
  const GvNetwork2::GvNetworkLink* link = Network().GetLinks()[0];
  EXPECT_EQ(link->GetValues()[0].text, "b");
  EXPECT_EQ(link->GetValues()[1].number, 2);
  History().Undo();
  EXPECT_EQ(link->GetValues()[0].text, "a");

  // A node and a link selected: no dialog. The context menu of an
  // editable layer offers delete and properties.
  layer.OnLButtonDown(GV_MK_CONTROL, 0, Y(0));
  layer.OnLButtonDblClk(0, 0, Y(0));
  EXPECT_EQ(ScriptedDialog::runs, 1);
  // The item list is shared between tests, so it is emptied before use and again at the end.
  ContextMenuItems().clear();
  layer.GetContextMenuItems(1, Y(0));
  ASSERT_EQ(ContextMenuItems().size(), 3u);
  EXPECT_EQ(ContextMenuItems()[0].id, GvNetworkLayer::kCommandDelete);
  EXPECT_EQ(ContextMenuItems()[2].id, GvNetworkLayer::kCommandProperties);
  EXPECT_EQ(layer.NodeSelection(), (std::vector<int>{0})); // it was on the selection
  ContextMenuItems().clear();
}
} // namespace

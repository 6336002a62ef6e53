/*
 * Checks the network of nodes and links: how elements join and leave it, how property definitions
 * and values stay in step, how the bounding box follows edits, and how locking keeps other threads
 * out. A GvNetwork2 element registers itself with the network passed to its constructor, so the
 * tests create elements with new and no separate call to add them. Edits then go through the
 * network or the element, and the results are read from indices, link lists, the box and the
 * change count. The last test covers the older GvNetwork, whose elements are appended by hand and
 * find attributes by name.
 */
#include "viewer/gvnetwork.h"
#include "viewer/gvnetwork2.h"

#include "throwntext.h"

#include "platform/exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using Node = GvNetwork2::GvNetworkNode;
using Link = GvNetwork2::GvNetworkLink;

namespace
{
// The y axis points upwards: top is the largest y and bottom the smallest, so nodes at (0, 0) and
// (10, 10) give left 0, top 10, right 10, bottom 0.
void ExpectBox(const GvNetwork2& network, double left, double top, double right, double bottom)
{
  const GvNetwork2::BoundingBox& box = network.GetBoundingBox();
  EXPECT_TRUE(box.valid);
  EXPECT_EQ(box.left, left);
  EXPECT_EQ(box.top, top);
  EXPECT_EQ(box.right, right);
  EXPECT_EQ(box.bottom, bottom);
}
} // namespace

TEST(AttributeValue, MakeNumericReadsTheLeadingNumberAndWritesSixDigits)
{
  // The leading blank and the trailing letters are ignored, and a successful conversion empties
  // the text.
  GvAttributeValue value = GvAttributeValue::Text(" 12abc");
  EXPECT_TRUE(value.MakeNumeric(true));
  EXPECT_EQ(value.number, 12);
  EXPECT_EQ(value.text, "");

  GvAttributeValue empty;
  EXPECT_FALSE(empty.MakeNumeric(true));
  EXPECT_FALSE(empty.isNumber);
  // A text without a leading number makes the conversion fail and must survive it unchanged.
  GvAttributeValue word = GvAttributeValue::Text("abc");
  EXPECT_FALSE(word.MakeNumeric(true));
  EXPECT_EQ(word.text, "abc");

  const struct
  {
    double number;
    const char* text;
  } cases[] = {{1.0 / 3, "0.333333"}, {1234567.0, "1.23457e+06"}, {0.00001, "1e-05"}, {-2.5, "-2.5"}};
  // Six significant digits are written, not six decimals: 1234567 needs seven and becomes
  // 1.23457e+06.
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.text);
    GvAttributeValue number = GvAttributeValue::Number(row.number);
    EXPECT_EQ(AttributeValueToText(number), row.text);
    EXPECT_TRUE(number.isNumber) << "reading the text leaves the value as it was";
    EXPECT_TRUE(number.MakeNumeric(false));
    EXPECT_FALSE(number.isNumber);
    EXPECT_EQ(number.text, row.text);
  }
}

TEST(Network2, LinksJoinTheirNodesListsAndRemovalRenumbersAndLeavesOpenEnds)
{
  GvNetwork2 network;
  auto* a = new Node(0, 0, &network);
  auto* b = new Node(1, 0, &network);
  auto* c = new Node(2, 0, &network);
  auto* ab = new Link(a, b, &network);
  auto* bc = new Link(b, c, &network);
  ASSERT_EQ(network.GetLinks().size(), 2u);
  EXPECT_EQ(b->GetIncomingLinks(), std::vector<Link*>{ab});
  EXPECT_EQ(b->GetOutgoingLinks(), std::vector<Link*>{bc});

  // Indices follow the position in the list, so removing node 0 moves b from 1 to 0 and c from 2
  // to 1. An index kept from before a removal may therefore name another node.
  network.RemoveNode(a);
  EXPECT_EQ(b->GetIndex(), 0);
  EXPECT_EQ(c->GetIndex(), 1);
  EXPECT_EQ(ab->GetBeginNode(), nullptr) << "the link stays with its begin open";
  EXPECT_EQ(ab->GetEndNode(), b) << "its other end is untouched";
  EXPECT_EQ(network.GetLinks().size(), 2u);

  network.RemoveLink(ab);
  EXPECT_EQ(bc->GetIndex(), 0);
  EXPECT_TRUE(b->GetIncomingLinks().empty());

  // Changing the end must update both nodes' lists: the link leaves c and joins b, which is now
  // its begin and its end.
  bc->SetEndNode(b);
  EXPECT_TRUE(c->GetIncomingLinks().empty());
  EXPECT_EQ(b->GetIncomingLinks(), std::vector<Link*>{bc});
}

TEST(Network2, PropertiesAreUniqueIgnoringCaseAndElementsGetOneValueEach)
{
  GvNetwork2 network;
  for (const char* name : {"FLOW", "Name", "Id"})
    network.AddNodeProperty(name);
  auto* node = new Node(0, 0, &network);
  EXPECT_EQ(node->GetValues().size(), 3u);
  EXPECT_FALSE(node->GetValues()[0].isNumber);

  // The link exists before its property does, unlike the node above, so adding the definition has
  // to give existing elements a value as well.
  auto* link = new Link(nullptr, nullptr, &network);
  EXPECT_EQ(network.AddLinkProperty("FLOW"), 0);
  EXPECT_EQ(link->GetValues().size(), 1u);
  ASSERT_TRUE(link->SetValue(0, GvAttributeValue::Number(4)));
  // Taken after SetValue, so that the comparison below covers the renaming alone.
  const auto changes = network.GetChangeCount();

  // A name that differs only in case is the same property: the definition takes the new spelling
  // but keeps its index and the values stored under it.
  EXPECT_EQ(network.AddLinkProperty("Flow"), 0);
  EXPECT_EQ(network.GetLinkPropertyNames(), std::vector<std::string>{"Flow"});
  EXPECT_EQ(link->GetValues()[0].number, 4);
  EXPECT_EQ(network.GetChangeCount(), changes);
  int index = -1;
  EXPECT_TRUE(network.FindLinkProperty("flow", index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(link->SetValue(1, GvAttributeValue::Number(1))) << "no value past the definitions";
}

TEST(Network2, PropertyNamesAreFoundWithoutRegardToCaseAndRefusedPastTheMost)
{
  GvNetwork2 network;
  auto* node = new Node(0, 0, &network);
  const auto changes = network.GetChangeCount();
  // "FLOW" matches the "Flow" added by the same call, so it returns index 0 again and the last
  // spelling remains.
  EXPECT_EQ(network.AddNodeProperties({"Flow", "depth", "FLOW"}), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(network.GetNodePropertyNames(), (std::vector<std::string>{"FLOW", "depth"}));
  EXPECT_EQ(network.GetChangeCount(), changes + 2) << "one change per new definition";
  EXPECT_EQ(node->GetValues().size(), 2u);
  int index = -1;
  EXPECT_TRUE(network.FindNodeProperty("DEPTH", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(network.FindLinkProperty("depth", index)) << "node and link names are apart";

  // Past the most, nothing of the names is taken; a name the network has
  // still renames its definition.
  const int most = GvNetwork2::kMaxPropertyCount;
  // Two definitions exist already, so starting at 2 makes each name's number equal to its index;
  // "P7" is looked up at 7 below for that reason.
  std::vector<std::string> names;
  for (int i = 2; i < most; ++i)
    names.push_back("p" + std::to_string(i));
  EXPECT_EQ(network.AddNodeProperties(names).back(), most - 1);
  const auto full = network.GetChangeCount();
  // Of the four names passed below, "flow" exists already and "new" and "NEW" count as one, which
  // leaves two additions and a total of most + 2.
  const std::string refusal = "the network would have " + std::to_string(most + 2) +
                              " node properties, more than the " + std::to_string(most) + " a network holds";
  try
  {
    network.AddNodeProperties({"flow", "new", "NEW", "other"});
    ADD_FAILURE() << "two names past the most were taken";
  }
  catch (const ArdentaLib::FormatException& error)
  {
    EXPECT_EQ(error.what(), refusal);
  }
  EXPECT_THROW(network.AddNodeProperty("new"), ArdentaLib::FormatException);
  EXPECT_EQ(network.GetNodePropertyCount(), most);
  // The refusal covers the whole call: even "flow", which needed no room, has not renamed its
  // definition.
  EXPECT_EQ(network.GetNodePropertyNames()[0], "FLOW");
  EXPECT_EQ(node->GetValues().size(), static_cast<std::size_t>(most));
  EXPECT_EQ(network.GetChangeCount(), full);
  // Renaming adds no definition, so it still works when the network is full.
  EXPECT_EQ(network.AddNodeProperty("P7"), 7);
  EXPECT_EQ(network.GetNodePropertyNames()[7], "P7");

  // Clearing drops the property definitions too, so the next one starts again at index 0.
  network.Clear();
  EXPECT_FALSE(network.FindNodeProperty("flow", index));
  EXPECT_EQ(network.AddNodeProperty("depth"), 0);
}

TEST(Network2, TheBoxFollowsNodesAndWaypoints)
{
  {
    SCOPED_TRACE("waypoints without nodes make no box");
    GvNetwork2 network;
    auto* link = new Link(nullptr, nullptr, &network);
    link->SetWaypoints({{5, 5}});
    network.RecomputeBoundingBox();
    EXPECT_FALSE(network.GetBoundingBox().valid);
    EXPECT_EQ(network.GetBoundingBox().right, 0);
  }
  {
    SCOPED_TRACE("the only node on the left edge");
    GvNetwork2 network;
    auto* left = new Node(0, 0, &network);
    new Node(10, 10, &network);
    // Moving the node that holds an edge inwards must shrink the box, which extending it by the
    // new position could not do: left goes from 0 to 5.
    network.MoveNode(left, 5, 0);
    ExpectBox(network, 5, 10, 10, 0);
    network.MoveNode(left, -3, 0);
    ExpectBox(network, -3, 10, 10, 0);
  }
  {
    SCOPED_TRACE("a waypoint alone holds the bottom edge");
    GvNetwork2 network;
    auto* a = new Node(0, 0, &network);
    auto* b = new Node(10, 0, &network);
    auto* link = new Link(a, b, &network);
    link->SetWaypoints({{5, -4}});
    ExpectBox(network, 0, 0, 10, -4);
    // Replacing the waypoint frees the bottom edge, which returns from -4 to 0, while the new
    // point raises the top to 7.
    link->SetWaypoints({{5, 7}});
    ExpectBox(network, 0, 7, 10, 0);
    network.RemoveLink(link);
    ExpectBox(network, 0, 0, 10, 0);
  }
}

// Removals that leave the box to be recomputed, read afterwards: the box is
// the one that recomputing it at each removal gives.
TEST(Network2, TheBoxAfterRemovalsIsTheOneEachRemovalWouldHaveMade)
{
  {
    SCOPED_TRACE("nodes on one edge removed last first");
    GvNetwork2 network;
    new Node(4, -2, &network);
    for (int x = 0; x < 10; ++x)
      new Node(x, 1, &network);
    // Here x only counts the removals. The last node in the list is the one with the highest x, so
    // five removals bring the right edge from 9 to 4.
    for (int x = 9; x >= 5; --x)
      network.RemoveNode(network.GetNodes().back());
    ExpectBox(network, 0, 1, 4, -2);
    for (int x = 4; x >= 0; --x)
      network.RemoveNode(network.GetNodes().back());
    ExpectBox(network, 4, -2, 4, -2);
  }
  {
    SCOPED_TRACE("the last node inside the waypoints keeps their box, on its edge it takes the box");
    // The waypoints span 0 to 2. A last node at (1, 1) touches no edge, so its removal leaves the
    // box alone. At (2, 2) it lies on the corner, the box is recomputed, and without nodes there
    // is none.
    for (const double last : {1.0, 2.0})
    {
      GvNetwork2 network;
      auto* link = new Link(nullptr, nullptr, &network);
      link->SetWaypoints({{0, 0}, {2, 2}});
      auto* inner = new Node(last, last, &network);
      auto* outer = new Node(5, 5, &network);
      network.RemoveNode(outer);
      network.RemoveNode(inner);
      if (last == 1.0)
        ExpectBox(network, 0, 2, 2, 0);
      else
        EXPECT_FALSE(network.GetBoundingBox().valid);
    }
  }
  {
    SCOPED_TRACE("a move and a point from outside after a removal");
    GvNetwork2 network;
    new Node(0, 0, &network);
    auto* moved = new Node(5, 5, &network);
    // The removed node leaves right and top at 10 out of date. The result must have top 3, from
    // the moved node, so neither the removed node nor the old position (5, 5) may still count.
    network.RemoveNode(new Node(10, 10, &network));
    network.MoveNode(moved, 20, 3);
    network.ExtendBoundingBox({-1, -1});
    ExpectBox(network, -1, 3, 20, -1);
  }
}

TEST(Network2, AnElementIsDeletedOnlyOnceDetached)
{
  GvNetwork2 network;
  auto* node = new Node(1, 2, &network);
  auto* link = new Link(node, nullptr, &network);
  EXPECT_EQ(ThrownText([&] { GvNetwork2::DeleteElement(node); }),
            "Detach the node from the network before deleting the node.");
  EXPECT_EQ(ThrownText([&] { GvNetwork2::DeleteElement(link); }),
            "Detach the link from the network before deleting the link.");
  EXPECT_EQ(network.GetNodes().size(), 1u) << "a refused deletion leaves the element in place";
  EXPECT_EQ(node->GetOutgoingLinks(), std::vector<Link*>{link});

  // A node made without a network is detached from the start, so it can be deleted at once.
  auto* detached = new Node(0, 0, nullptr);
  EXPECT_EQ(ThrownText([&] { GvNetwork2::DeleteElement(detached); }), "(nothing thrown)");

  const auto changes = network.GetChangeCount();
  network.Clear();
  EXPECT_TRUE(network.GetNodes().empty());
  EXPECT_TRUE(network.GetLinks().empty());
  EXPECT_FALSE(network.GetBoundingBox().valid);
  // Clearing counts as a single change, although it removes both a node and a link.
  EXPECT_EQ(network.GetChangeCount(), changes + 1);
}

TEST(Network2, TheLockIsReentrantAndKeepsOtherThreadsOut)
{
  GvNetwork2 network;
  std::atomic<bool> entered{false};
  std::thread other;
  {
    GvNetwork2::Lock outer(network);
    GvNetwork2::Lock inner(network); // the drawing thread takes it again while it edits
    other = std::thread([&] {
      GvNetwork2::Lock lock(network);
      entered = true;
    });
    // Gives the other thread time to reach the lock. If it starts later than this, the check
    // proves less but does not fail wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered);
  }
  // The join has to come after the block that holds the locks: inside it, this thread would wait
  // for one that is itself waiting for the lock.
  other.join();
  EXPECT_TRUE(entered);
}

TEST(Network, OlderElementsKeepAttributesByName)
{
  GvNetwork network;
  // These elements live on the stack and are appended by address, so the older network must not
  // delete them.
  GvNetwork::GvNetworkNode a(0, 0);
  GvNetwork::GvNetworkNode b(1, 1);
  GvNetwork::GvNetworkLink link(&a, &b);
  network.AppendNode(&a);
  network.AppendLink(&link);
  link.SetAttribute("flow", 2.5, "x");
  EXPECT_EQ(link.GetAttribute("flow"), 2.5);
  EXPECT_EQ(link.GetAttribute("missing"), 0);
  EXPECT_EQ(link.GetAttributes().size(), 2u) << "reading a missing attribute creates it";
  EXPECT_EQ(network.GetLinks().front()->from, &a);
}

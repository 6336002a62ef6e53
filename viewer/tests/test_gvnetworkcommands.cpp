/*
 * Runs the undoable network edits against a small real network: adding nodes and links, changing
 * attributes and moving a node. A command is done, undone and sometimes redone, and the network is
 * compared after each step; a second group writes a command to XML, reads it into another command
 * and runs that one. Ownership is part of what is tested: a new element belongs to its command
 * until Do hands it to the network, and the fixture deletes what the network holds at the end.
 */
#include "framework/base/resourcemanager.h"
#include "platform/exception.h"
#include "viewer/commandxml.h"
#include "viewer/gvnetworkcommands.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <memory>
#include <string>

namespace
{
using Attributes = GvNetwork::GvNetworkElement::Attributes;

// Nodes (0,0) and (10,0) with a link from the first to the second; the
// fixture deletes every element that ends up in the network.
class NetworkCommands : public testing::Test
{
protected:
  // The descriptions come from the layer viewer's English texts.
  static void SetUpTestSuite()
  {
    GvResourceManager& manager = GvResourceManagerSingleton::Instance();
    manager.SetBaseName("lvres");
    ASSERT_TRUE(manager.SetLanguage("EN"));
  }

  // The nodes come first because the link stores pointers to them. No edit below names "keep", so
  // it shows whether attributes outside an edit are left alone.
  NetworkCommands()
  {
    m_Network.AppendNode(new GvNetwork::GvNetworkNode(0, 0));
    m_Network.AppendNode(new GvNetwork::GvNetworkNode(10, 0));
    m_Network.AppendLink(new GvNetwork::GvNetworkLink(Node(0), Node(1)));
    Node(1)->SetAttribute("a", 1, "1");
    Node(1)->SetAttribute("b", 2, "2");
    Node(1)->SetAttribute("keep", 3, "3");
  }
  // Runs after the test body, when the commands declared there are already gone. A command that
  // has handed over its element must therefore not delete it, or it would be deleted twice. Links
  // go before the nodes they point to.
  ~NetworkCommands() override
  {
    for (GvNetwork::GvNetworkLink* link : m_Network.GetLinks())
      delete link;
    for (GvNetwork::GvNetworkNode* node : m_Network.GetNodes())
      delete node;
  }

  GvNetwork::GvNetworkNode* Node(std::size_t i) const { return m_Network.GetNodes()[i]; }

  // Writes the command into a new document's root element and reads that
  // element into the other command.
  void RoundTrip(const GvCommand& command, GvCommand& into)
  {
    GvCommandXml::DocumentPtr document = GvCommandXml::NewDocument("command");
    command.Write(document->getDocumentElement());
    into.Read(document->getDocumentElement());
  }

  // Xerces-C has to be initialised before its DOM is used, so this lives as long as the fixture
  // and encloses every document a test makes.
  GvCommandXml::XercesScope m_Xerces;
  GvNetwork m_Network;
};

TEST_F(NetworkCommands, AddsAppendTheirElementsOnceAndDeleteWhatTheyStillOwn)
{
  GvNetworkAddNodeCommand addNode(&m_Network, 7, 8);
  EXPECT_EQ(addNode.GetDescription(), "Add node (7,8)");
  addNode.Do();
  addNode.Undo();
  addNode.Do(); // a redo does not add it twice
  ASSERT_EQ(m_Network.GetNodes().size(), 3u);
  EXPECT_EQ(m_Network.GetNodes()[2], addNode.GetNode());

  GvNetworkAddLinkCommand addLink(&m_Network, 1, 2, 3, 4.5);
  EXPECT_EQ(addLink.GetDescription(), "Add link (1,2) to (3,4.5)");
  addLink.Do();
  // Do twice in a row, with no Undo between, must add nothing the second time. The three nodes and
  // the link's own two ends make five, and the fixture's link and this one make two.
  addLink.Do();
  ASSERT_EQ(m_Network.GetNodes().size(), 5u);
  ASSERT_EQ(m_Network.GetLinks().size(), 2u);
  EXPECT_EQ(m_Network.GetLinks()[1], addLink.GetLink());
  EXPECT_EQ(addLink.GetLink()->from, m_Network.GetNodes()[3]);
  EXPECT_EQ(addLink.GetLink()->to, m_Network.GetNodes()[4]);

  // Never done: their elements go with them (checked by the sanitizers).
  GvNetworkAddNodeCommand notDone(&m_Network, 0, 0);
  // This command owns three elements that were not handed over: the link and both its end nodes.
  GvNetworkAddLinkCommand linkNotDone(&m_Network, 0, 0, 1, 1);
}

TEST_F(NetworkCommands, EditsSetTheNewAttributesAndPutTheOldOnesBack)
{
  // The first map holds the old values, the second the new ones. Undo writes the first map back
  // and does not consult what the node held before Do.
  GvNetworkEditNodePropertiesCommand edit(&m_Network, Node(1), {{"a", {1, "1"}}, {"b", {2, "2"}}},
                                          {{"a", {5, "x"}}, {"b", {6, "y"}}});
  edit.Do();
  EXPECT_EQ(Node(1)->GetAttributeMap(), (Attributes{{"a", {5, "x"}}, {"b", {6, "y"}}, {"keep", {3, "3"}}}));
  edit.Undo();
  EXPECT_EQ(Node(1)->GetAttributeMap(), (Attributes{{"a", {1, "1"}}, {"b", {2, "2"}}, {"keep", {3, "3"}}}));
  EXPECT_EQ(edit.GetDescription(), " edit of node properties");

  GvNetwork::GvNetworkLink* link = m_Network.GetLinks()[0];
  GvNetworkEditLinkPropertiesCommand linkEdit(&m_Network, link, {{"name", {0, ""}}}, {{"name", {0, "river"}}});
  linkEdit.Do();
  EXPECT_EQ(link->GetAttributeMap().at("name").second, "river");
  linkEdit.Undo();
  // The link had no "name" before the edit. Undo sets the old empty text and keeps the key, since
  // at() would throw if it were missing.
  EXPECT_EQ(link->GetAttributeMap().at("name").second, "");
  EXPECT_EQ(linkEdit.GetDescription(), " edit of link properties");

  GvNetworkMoveNodeCommand move(&m_Network, Node(1), 2.5, 1.0 / 3);
  move.Do();
  EXPECT_EQ(Node(1)->x, 2.5);
  EXPECT_EQ(Node(1)->y, 1.0 / 3);
  // The text shows six significant digits, while the node itself moves to the full value of 1.0 /
  // 3.
  EXPECT_EQ(move.GetDescription(), "Move node from (10,0) to (2.5,0.333333)");
  move.Undo();
  EXPECT_EQ(Node(1)->x, 10);
  EXPECT_EQ(Node(1)->y, 0);
}

TEST_F(NetworkCommands, EveryCommandGoesThroughItsXmlForm)
{
  // The number of a read value is the text's leading integer.
  GvNetworkEditNodePropertiesCommand edit(&m_Network, Node(1), {{"a", {1, "12abc"}}, {"b", {2, "abc"}}},
                                          {{"a", {0, "-7"}}, {"b", {0, "x"}}});
  // Made with no network, nothing to search until one is bound.
  GvNetworkEditNodePropertiesCommand readEdit;
  // Reading has to find the edited element in the network, so a command that has none cannot be
  // read. The failed read leaves it usable: once bound, it reads the same XML.
  EXPECT_THROW(RoundTrip(edit, readEdit), ArdentaLib::FormatException);
  readEdit.BindNetwork(&m_Network);
  RoundTrip(edit, readEdit);
  // The numbers written do not come back. 1 with the text "12abc" is read as 12, and 2 with "abc"
  // as 0, because the number is derived again from the text.
  EXPECT_EQ(readEdit.GetOldAttributes(), (Attributes{{"a", {12, "12abc"}}, {"b", {0, "abc"}}}));
  EXPECT_EQ(readEdit.GetNewAttributes(), (Attributes{{"a", {-7, "-7"}}, {"b", {0, "x"}}}));
  readEdit.Do();
  EXPECT_EQ(Node(1)->GetAttributeMap().at("a").second, "-7");

  GvNetwork::GvNetworkLink* link = m_Network.GetLinks()[0];
  GvNetworkEditLinkPropertiesCommand linkEdit(&m_Network, link, {{"n", {0, "old"}}}, {{"n", {0, "new"}}});
  // Made with a null link and empty maps: the element and the attributes both come from the XML.
  GvNetworkEditLinkPropertiesCommand readLinkEdit(&m_Network, nullptr, {}, {});
  RoundTrip(linkEdit, readLinkEdit);
  readLinkEdit.Do();
  EXPECT_EQ(link->GetAttributeMap().at("n").second, "new");

  GvNetworkMoveNodeCommand move(&m_Network, Node(0), 0.1, -3);
  GvNetworkMoveNodeCommand readMove(&m_Network, nullptr, 0, 0);
  RoundTrip(move, readMove);
  readMove.Do();
  // Exact equality is intended: 0.1 must survive the trip through text without losing a digit.
  EXPECT_EQ(Node(0)->x, 0.1);
  EXPECT_EQ(Node(0)->y, -3);
  // The node has moved away from the written old position.
  GvNetworkMoveNodeCommand stale(&m_Network, nullptr, 0, 0);
  // The XML names the old position (0,0), but the node now stands at (0.1,-3) and the other at
  // (10,0), so no node matches and the read throws.
  EXPECT_THROW(RoundTrip(move, stale), ArdentaLib::FormatException);

  GvNetworkAddLinkCommand addLink(&m_Network, 1, 2, 3, 4.5);
  // Add commands carry coordinates only and need no existing element, so they can be read whatever
  // the network holds. The zeros given here are replaced by the values read.
  GvNetworkAddLinkCommand readAddLink(&m_Network, 0, 0, 0, 0);
  RoundTrip(addLink, readAddLink);
  EXPECT_EQ(readAddLink.GetDescription(), "Add link (1,2) to (3,4.5)");
  GvNetworkAddNodeCommand addNode(&m_Network, 0.1, 9);
  GvNetworkAddNodeCommand readAddNode(&m_Network, 0, 0);
  RoundTrip(addNode, readAddNode);
  EXPECT_EQ(readAddNode.GetDescription(), addNode.GetDescription());
}

TEST(NetworkPropertyText, TheNumberIsTheLeadingInteger)
{
  const struct
  {
    const char* text;
    double number;
  } cases[] = {{"12abc", 12}, {"abc", 0}, {"", 0}, {"-4.9", -4}, {" 7", 7}, {"+3x", 3}};
  // Leading blanks and a sign are accepted, and reading stops at the first character that is not a
  // digit: "-4.9" ends at the point and gives -4. A text with no leading digits gives 0, not an
  // error.
  for (const auto& c : cases)
    EXPECT_EQ(GvNetworkEditPropertiesCommand::LeadingInteger(c.text), c.number) << c.text;
}
} // namespace

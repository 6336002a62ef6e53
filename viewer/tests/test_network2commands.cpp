// The one file of the viewer's tests that replaces operator new, so that
// its tests can make an allocation fail.
#define TULMOR_REPLACE_OPERATOR_NEW
#include "testsupport/failingallocation.h"

#include "gridlayerfixture.h"
#include "networklayerfixture.h"

#include "platform/exception.h"
#include "testsupport/tempfolder.h"
#include "viewer/commandxml.h"
#include "viewer/gvcommandhistory.h"
#include "viewer/gvnetwork2commands.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xercesc/dom/DOM.hpp>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Values = std::vector<GvAttributeValue>;

std::vector<std::string> Texts(const Values& values)
{
  std::vector<std::string> texts;
  for (const GvAttributeValue& value : values)
    texts.push_back((value.isNumber ? "#" : "") + AttributeValueToText(value));
  return texts;
}

// Two links, (0,0)-(10,0) "a" and (0,5)-(10,5) "b", each with its own two
// nodes (indices 0 to 3 in that order), one link property "name".
NetworkSpec TwoLinks()
{
  NetworkSpec spec;
  spec.properties = {"name"};
  spec.links = {{{{0, 0}, {10, 0}}, {GvAttributeValue::Text("a")}}, {{{0, 5}, {10, 5}}, {GvAttributeValue::Text("b")}}};
  return spec;
}

class Network2Commands : public testing::Test
{
protected:
  static void SetUpTestSuite() { LoadViewerResources(); }

  Network2Commands() : m_Layer(AttachedNetworkLayer(TwoLinks())), m_Network(*m_Layer->GetNetwork()) {}

  // The command written into a fresh "command" element, rebuilt through the
  // history's factory with the layer as context, and read.
  std::unique_ptr<GvCommand> RoundTrip(const GvCommand& command, std::string* written = nullptr)
  {
    GvCommandXml::DocumentPtr document = GvCommandXml::NewDocument("commands");
    xercesc::DOMElement* element = GvCommandXml::AppendChildElement(document->getDocumentElement(), "command");
    command.Write(element);
    if (written)
      *written = Serialized(element);
    std::unique_ptr<GvCommand> rebuilt = m_History.GetFactory().CreateCommand(element, m_Layer.get());
    rebuilt->Read(element);
    return rebuilt;
  }

  // "class/type" and every descendant as name(attribute=value,...), in
  // document order; only the attributes the network commands use.
  static std::string Serialized(const xercesc::DOMElement* element)
  {
    std::string text = GvCommandXml::GetAttribute(element, "class") + "/" + GvCommandXml::GetAttribute(element, "type");
    AppendChildren(element, text);
    return text;
  }

  static bool HasAttribute(const xercesc::DOMElement* element, const char* name)
  {
    XMLCh* wide = xercesc::XMLString::transcode(name);
    const bool has = element->hasAttribute(wide);
    xercesc::XMLString::release(&wide);
    return has;
  }

  static void AppendChildren(const xercesc::DOMElement* element, std::string& text)
  {
    for (const xercesc::DOMElement* child = element->getFirstElementChild(); child;
         child = child->getNextElementSibling())
    {
      char* name = xercesc::XMLString::transcode(child->getTagName());
      text += std::string(" ") + name + "(";
      xercesc::XMLString::release(&name);
      for (const char* attribute : {"X", "Y", "property", "oldvalue", "newvalue"})
        if (HasAttribute(child, attribute))
          text += std::string(attribute) + "=" + GvCommandXml::GetAttribute(child, attribute) + ",";
      AppendChildren(child, text);
      text += ")";
    }
  }

  GvCommandXml::XercesScope m_Xerces;
  std::unique_ptr<GvNetworkLayer, void (*)(GvNetworkLayer*)> m_Layer;
  GvNetwork2& m_Network;
  GvCommandHistory m_History;
};

TEST_F(Network2Commands, AddingUndoingAndRedoingNeverAddsAnElementTwice)
{
  auto link = std::make_unique<GvNetwork2AddLinkCommand>(&m_Network, 1, 2, 3, 4);
  GvNetwork2AddLinkCommand* added = link.get();
  m_History.Add(std::move(link));
  ASSERT_EQ(m_Network.GetLinks().size(), 3u);
  ASSERT_EQ(m_Network.GetNodes().size(), 6u);
  EXPECT_EQ(added->GetLink()->GetBeginNode(), added->GetBeginNode());
  EXPECT_EQ(added->GetLink()->GetEndNode(), added->GetEndNode());
  EXPECT_EQ(added->GetBeginNode()->GetIndex(), 4);
  EXPECT_EQ(added->GetDescription(), "add link from (1,2) to (3,4)");

  m_History.Add(std::make_unique<GvNetwork2AddNodeCommand>(&m_Network, 7, 8));
  EXPECT_EQ(m_History.GetCommand(1)->GetDescription(), "Add node (7,8)");
  EXPECT_EQ(m_Network.GetNodes().size(), 7u);

  for (int round = 0; round < 2; ++round)
  {
    m_History.Undo();
    m_History.Undo();
    EXPECT_EQ(m_Network.GetNodes().size(), 4u);
    EXPECT_EQ(m_Network.GetLinks().size(), 2u);
    EXPECT_EQ(added->GetLink()->GetNetwork(), nullptr);
    m_History.Redo();
    m_History.Redo();
    m_History.Redo(); // nothing more to redo
    EXPECT_EQ(m_Network.GetNodes().size(), 7u);
    EXPECT_EQ(m_Network.GetLinks().size(), 3u);
    EXPECT_EQ(added->GetBeginNode()->GetOutgoingLinks().size(), 1u);
    EXPECT_EQ(added->GetEndNode()->GetIncomingLinks().size(), 1u);
  }
  // An undone add leaves its elements with the command, which deletes them
  // when a new command drops it (checked by the sanitizers).
  m_History.Undo();
  m_History.Add(std::make_unique<GvNetwork2AddNodeCommand>(&m_Network, 9, 9));
  EXPECT_EQ(m_History.GetCommandCount(), 2);
  EXPECT_EQ(m_Network.GetNodes().size(), 7u);
}

TEST_F(Network2Commands, PropertyEditsReplaceTheListedValuesAndPutThemBack)
{
  m_Network.AddNodeProperty("p");
  m_Network.AddNodeProperty("q");
  m_Network.AddNodeProperty("r");
  GvNetwork2::GvNetworkNode* node = m_Network.GetNodes()[1];
  node->SetValues({GvAttributeValue::Text("c"), GvAttributeValue::Number(4), GvAttributeValue::Text("keep")});
  const std::int64_t before = m_Network.GetChangeCount();
  GvNetwork2EditNodePropertiesCommand edit(node, {node->GetValues()[0], node->GetValues()[1]},
                                           {GvAttributeValue::Text("a"), GvAttributeValue::Number(2.5)});
  edit.Do();
  EXPECT_EQ(Texts(node->GetValues()), (std::vector<std::string>{"a", "#2.5", "keep"}));
  EXPECT_EQ(m_Network.GetChangeCount(), before + 2);
  edit.Undo();
  EXPECT_EQ(Texts(node->GetValues()), (std::vector<std::string>{"c", "#4", "keep"}));
  EXPECT_EQ(edit.GetDescription(), " edit of node properties");

  GvNetwork2::GvNetworkLink* link = m_Network.GetLinks()[1];
  GvNetwork2EditLinkPropertiesCommand linkEdit(link, link->GetValues(), {GvAttributeValue::Text("z")});
  linkEdit.Do();
  EXPECT_EQ(Texts(link->GetValues()), (std::vector<std::string>{"z"}));
  linkEdit.Undo();
  EXPECT_EQ(Texts(link->GetValues()), (std::vector<std::string>{"b"}));
  EXPECT_EQ(linkEdit.GetDescription(), " edit of link properties");
}

TEST_F(Network2Commands, EveryCommandGoesThroughItsXmlForm)
{
  m_Network.AddNodeProperty("p");
  GvNetwork2::GvNetworkNode* node = m_Network.GetNodes()[2];
  GvNetwork2::GvNetworkLink* link = m_Network.GetLinks()[1];

  std::string written;
  std::string rewritten;
  GvNetwork2AddNodeCommand addNode(&m_Network, 0.1, -3);
  auto rebuilt = RoundTrip(addNode, &written);
  RoundTrip(*rebuilt, &rewritten);
  EXPECT_EQ(written, "networkcommand/addnode newnode(X=0.10000000000000001,Y=-3,)");
  EXPECT_EQ(rewritten, written);
  rebuilt->Do();
  EXPECT_EQ(m_Network.GetNodes().back()->x, 0.1);

  GvNetwork2AddLinkCommand addLink(&m_Network, 1, 2, 3, 4.5);
  rebuilt = RoundTrip(addLink, &written);
  RoundTrip(*rebuilt, &rewritten);
  EXPECT_EQ(written, "networkcommand/addlink newnode1(X=1,Y=2,) newnode2(X=3,Y=4.5,)");
  EXPECT_EQ(rewritten, written);
  rebuilt->Do();
  EXPECT_EQ(m_Network.GetLinks().back()->GetEndNode()->y, 4.5);

  // A numeric 2.5 is written as the text 2.5 and read back as a text.
  GvNetwork2EditNodePropertiesCommand nodeEdit(node, {GvAttributeValue::Text("old")}, {GvAttributeValue::Number(2.5)});
  rebuilt = RoundTrip(nodeEdit, &written);
  EXPECT_EQ(written, "networkcommand/editnodeproperties node(X=0,Y=5,) "
                     "oldProperties( property(property=p,oldvalue=old,newvalue=2.5,))");
  RoundTrip(*rebuilt, &rewritten);
  EXPECT_EQ(rewritten, written);
  rebuilt->Do();
  EXPECT_EQ(Texts(node->GetValues()), (std::vector<std::string>{"2.5"}));

  GvNetwork2EditLinkPropertiesCommand linkEdit(link, link->GetValues(), {GvAttributeValue::Text("new")});
  rebuilt = RoundTrip(linkEdit, &written);
  EXPECT_EQ(written, "networkcommand/editlinkproperties beginnode(X=0,Y=5,) endnode(X=10,Y=5,) "
                     "oldProperties( property(property=name,oldvalue=b,newvalue=new,))");
  rebuilt->Do();
  EXPECT_EQ(Texts(link->GetValues()), (std::vector<std::string>{"new"}));
  rebuilt->Undo();
  EXPECT_EQ(Texts(link->GetValues()), (std::vector<std::string>{"b"}));

  // A move is only ever read: it comes from a file.
  TempFolder folder;
  const std::string path =
    folder.Write("move.xml", "<c><command class=\"networkcommand\" type=\"movenode\"><oldNode X=\"10\" Y=\"5\"/>"
                             "<newNode X=\"12\" Y=\"-1\"/></command></c>");
  ASSERT_TRUE(m_History.ReadCommandFile(m_Layer.get(), path));
  GvCommand* move = m_History.GetCommandGroup(0).GetCommands().at(0);
  EXPECT_EQ(move->GetDescription(), "move node (10,5) to (12,-1)");
  RoundTrip(*move, &written);
  EXPECT_EQ(written, "networkcommand/movenode oldNode(X=10,Y=5,) newNode(X=12,Y=-1,)");
  GvNetwork2::GvNetworkNode* moved = m_Network.GetNodes()[3];
  move->Do();
  EXPECT_EQ(moved->x, 12);
  EXPECT_EQ(m_Network.GetBoundingBox().bottom, -3);
  move->Undo();
  EXPECT_EQ(moved->y, 5);
}

TEST_F(Network2Commands, ReadingAnEditDefinesThePropertiesItNames)
{
  TempFolder folder;
  const std::string path = folder.Write(
    "edit.xml", "<c><command class=\"networkcommand\" type=\"editnodeproperties\"><node X=\"10\" Y=\"0\"/>"
                "<oldProperties><property property=\"depth\" oldvalue=\"\" newvalue=\"7\"/></oldProperties></command>"
                "<command class=\"networkcommand\" type=\"editlinkproperties\"><beginnode X=\"0\" Y=\"5\"/>"
                "<endnode X=\"10\" Y=\"5\"/><oldProperties><property property=\"NAME\" oldvalue=\"b\" newvalue=\"c\"/>"
                "<property property=\"kind\" oldvalue=\"\" newvalue=\"pipe\"/></oldProperties></command></c>");
  ASSERT_TRUE(m_History.ReadCommandFile(m_Layer.get(), path));
  EXPECT_EQ(m_Network.GetNodePropertyNames(), (std::vector<std::string>{"depth"}));
  EXPECT_EQ(m_Network.GetLinkPropertyNames(), (std::vector<std::string>{"NAME", "kind"}));
  for (GvNetwork2::GvNetworkNode* node : m_Network.GetNodes())
    EXPECT_EQ(Texts(node->GetValues()), (std::vector<std::string>{""}));
  GvCommandGroup& group = m_History.GetCommandGroup(0);
  group.Do();
  EXPECT_EQ(Texts(m_Network.GetNodes()[1]->GetValues()), (std::vector<std::string>{"7"}));
  EXPECT_EQ(Texts(m_Network.GetLinks()[1]->GetValues()), (std::vector<std::string>{"c", "pipe"}));
  EXPECT_EQ(Texts(m_Network.GetLinks()[0]->GetValues()), (std::vector<std::string>{"a", ""}));
  group.Undo();
  EXPECT_EQ(Texts(m_Network.GetLinks()[1]->GetValues()), (std::vector<std::string>{"b", ""}));
}

// A property edit naming more properties than a network holds is refused
// as a whole, before the network takes any of them; names that differ only
// in case, and names the network has, take no room.
TEST_F(Network2Commands, AnEditNamingMorePropertiesThanANetworkHoldsIsRefusedWhole)
{
  const int most = GvNetwork2::kMaxPropertyCount;
  const auto names = [](int count, std::vector<std::string> more = {}) {
    for (int i = 0; i < count; ++i)
      more.push_back("p" + std::to_string(i));
    return more;
  };
  struct Case
  {
    const char* what;
    bool links;
    std::vector<std::string> names;
    int count; // the properties afterwards; 0: refused
  };
  const std::vector<Case> cases = {
    {"the most a network holds", false, names(most), most},
    {"names differing in case count once", false, names(most, {"P5", "p0"}), most},
    {"one more than it holds", false, names(most + 1), 0},
    {"100,000 names on a network of four nodes", false, names(100000), 0},
    {"a name the network has takes no room", true, names(most - 1, {"NAME"}), most},
    {"the network's own names count", true, names(most, {"NAME"}), 0},
  };
  TempFolder folder;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    auto layer = AttachedNetworkLayer(TwoLinks());
    GvNetwork2& network = *layer->GetNetwork();
    GvCommandHistory history;
    std::string file = c.links ? "<c><command class=\"networkcommand\" type=\"editlinkproperties\">"
                                 "<beginnode X=\"0\" Y=\"0\"/><endnode X=\"10\" Y=\"0\"/><oldProperties>"
                               : "<c><command class=\"networkcommand\" type=\"editnodeproperties\">"
                                 "<node X=\"0\" Y=\"5\"/><oldProperties>";
    for (const std::string& name : c.names)
      file += "<property property=\"" + name + "\" oldvalue=\"o\" newvalue=\"n\"/>";
    file += "</oldProperties></command></c>";
    const std::string path = folder.Write("props.xml", file);
    const std::int64_t changes = network.GetChangeCount();
    if (c.count > 0)
    {
      ASSERT_NO_THROW(history.ReadCommandFile(layer.get(), path));
      EXPECT_EQ(c.links ? network.GetLinkPropertyCount() : network.GetNodePropertyCount(), c.count);
      continue;
    }
    try
    {
      history.ReadCommandFile(layer.get(), path);
      ADD_FAILURE() << "the file was taken";
    }
    catch (const ArdentaLib::FormatException& refusal)
    {
      EXPECT_EQ(refusal.what(), "Command file \"" + path + "\": the network would have " +
                                  std::to_string(c.names.size()) + (c.links ? " link" : " node") +
                                  " properties, more than the " + std::to_string(most) + " a network holds");
    }
    EXPECT_EQ(history.GetCommandGroupCount(), 0);
    EXPECT_EQ(network.GetNodePropertyCount(), 0);
    EXPECT_EQ(network.GetLinkPropertyNames(), std::vector<std::string>{"name"});
    EXPECT_EQ(Texts(network.GetNodes()[0]->GetValues()), std::vector<std::string>{});
    EXPECT_EQ(Texts(network.GetLinks()[0]->GetValues()), std::vector<std::string>{"a"});
    EXPECT_EQ(network.GetChangeCount(), changes);
  }
}

// Command file texts: edits naming properties p0, p1, ... (or another
// prefix) and added nodes.
std::string NamesText(int count, const std::string& prefix = "p")
{
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "<property property=\"" + prefix + std::to_string(i) + "\" oldvalue=\"o\" newvalue=\"n\"/>";
  return text;
}

std::string NodeEditText(int names, const char* node = "<node X=\"0\" Y=\"0\"/>", const std::string& prefix = "p")
{
  return std::string("<command class=\"networkcommand\" type=\"editnodeproperties\">") + node + "<oldProperties>" +
         NamesText(names, prefix) + "</oldProperties></command>";
}

std::string LinkEditText(int names)
{
  return "<command class=\"networkcommand\" type=\"editlinkproperties\"><beginnode X=\"0\" Y=\"0\"/>"
         "<endnode X=\"10\" Y=\"0\"/><oldProperties>" +
         NamesText(names) + "</oldProperties></command>";
}

std::string AddNodesText(int count)
{
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "<command class=\"networkcommand\" type=\"addnode\"><newnode X=\"" + std::to_string(i) +
            "\" Y=\"3\"/>"
            "</command>";
  return text;
}

// What a test can see of a network: its elements in order with their
// places, ends, values and indices, its property names and its box.
std::string State(const GvNetwork2& network)
{
  std::string text = "nodes";
  for (const std::string& name : network.GetNodePropertyNames())
    text += " " + name;
  text += "; links";
  for (const std::string& name : network.GetLinkPropertyNames())
    text += " " + name;
  const auto values = [](const GvNetwork2::GvNetworkElement& element) {
    std::string list;
    for (const std::string& value : Texts(element.GetValues()))
      list += "," + value;
    return list;
  };
  for (const GvNetwork2::GvNetworkNode* node : network.GetNodes())
    text += "\nnode " + std::to_string(node->GetIndex()) + " (" + GvCommandXml::PairText(node->x, node->y) + ") in " +
            std::to_string(node->GetIncomingLinks().size()) + " out " +
            std::to_string(node->GetOutgoingLinks().size()) + values(*node);
  const auto index = [](const GvNetwork2::GvNetworkNode* node) {
    return node ? std::to_string(node->GetIndex()) : std::string("open");
  };
  for (const GvNetwork2::GvNetworkLink* link : network.GetLinks())
    text += "\nlink " + std::to_string(link->GetIndex()) + " " + index(link->GetBeginNode()) + "-" +
            index(link->GetEndNode()) + " waypoints " + std::to_string(link->GetWaypoints().size()) + values(*link);
  const GvNetwork2::BoundingBox& box = network.GetBoundingBox();
  return text + "\nbox " + GvCommandXml::PairText(box.left, box.top) + " " +
         GvCommandXml::PairText(box.right, box.bottom) + (box.valid ? "" : " invalid");
}

// A file asking the network, or the commands read for it, to hold more
// property values than a network holds (elements times their properties,
// the nodes and links it adds counted) is refused whole before the network
// takes anything of it, counted over the whole file before its first
// command is read: a node edit within the bound does not give every node
// its values when a later link edit takes the file past it. One that stays
// within is read. A file that a later command spoils after an earlier one
// named new properties leaves the network as it was.
TEST_F(Network2Commands, AFileAskingForMorePropertyValuesThanANetworkHoldsIsRefusedWhole)
{
  const std::int64_t most = GvNetwork2::kMaxValueCount;
  // Networks: the node at (0,0) alone; two nodes joined by a link with
  // many open links beside it; a node with all the properties a node holds.
  const auto lonelyNode = [](GvNetwork2& n) { new GvNetwork2::GvNetworkNode(0, 0, &n); };
  const auto manyNodes = [](GvNetwork2& n) {
    for (int i = 0; i <= most / GvNetwork2::kMaxPropertyCount; ++i)
      new GvNetwork2::GvNetworkNode(i, 0, &n);
  };
  const auto manyLinks = [](GvNetwork2& n) {
    new GvNetwork2::GvNetworkLink(new GvNetwork2::GvNetworkNode(0, 0, &n), new GvNetwork2::GvNetworkNode(10, 0, &n),
                                  &n);
    for (int i = 0; i < 8200; ++i)
      new GvNetwork2::GvNetworkLink(nullptr, nullptr, &n);
  };
  const auto fullNode = [](GvNetwork2& n) {
    new GvNetwork2::GvNetworkNode(0, 0, &n);
    std::vector<std::string> names;
    for (int i = 0; i < GvNetwork2::kMaxPropertyCount; ++i)
      names.push_back("p" + std::to_string(i));
    n.AddNodeProperties(names);
  };
  // An edit holds the values of its element three times: those it puts in,
  // those it puts back on undo and those a run replaced.
  const std::int64_t names = GvNetwork2::kMaxPropertyCount;
  const std::string tooMany = "the network and the commands read for it would hold ";
  const std::string beyond = " property values, more than the " + std::to_string(most) + " a network holds";
  struct Case
  {
    const char* what;
    std::function<void(GvNetwork2&)> fill;
    std::string commands;
    std::string refusal; // empty: read
  };
  const std::vector<Case> cases = {
    {"node properties on more nodes than they fit", manyNodes, NodeEditText(2048),
     tooMany + std::to_string((most / names + 1 + 3) * names) + beyond},
    {"node properties within the bound, then link properties on more links than they fit", manyLinks,
     NodeEditText(2048) + LinkEditText(2047), tooMany + std::to_string((2 + 3) * names + (8201 + 3) * 2047) + beyond},
    {"two node edits, each within the most properties, together past it", lonelyNode,
     NodeEditText(1500) + NodeEditText(1500, "<node X=\"0\" Y=\"0\"/>", "q"),
     "the network would have 3000 node properties, more than the 2048 a network holds"},
    {"node properties, then nodes up to the most", lonelyNode, NodeEditText(2048) + AddNodesText(8188), ""},
    {"node properties, then one node more", lonelyNode, NodeEditText(2048) + AddNodesText(8189),
     tooMany + std::to_string(most + names) + beyond},
    {"nodes first, then node properties for all of them", lonelyNode, AddNodesText(8192) + NodeEditText(2048),
     tooMany + std::to_string((8193 + 3) * names) + beyond},
    {"nodes, then edits of one property of a full node", fullNode,
     AddNodesText(8185) + NodeEditText(1) + NodeEditText(1) + NodeEditText(1),
     tooMany + std::to_string((1 + 8185 + 3 * 3) * names) + beyond},
    {"node properties, then a command that cannot be read", lonelyNode,
     NodeEditText(3) + "<command class=\"networkcommand\" type=\"movenode\"><oldNode X=\"5\" Y=\"5\"/>"
                       "<newNode X=\"1\" Y=\"1\"/></command>",
     "The network has no node at (5,5)"},
  };
  TempFolder folder;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::unique_ptr<GvNetworkLayer, void (*)(GvNetworkLayer*)> layer(new GvNetworkLayer,
                                                                     [](GvNetworkLayer* l) { l->Release(); });
    layer->SetReader(std::make_unique<FunctionNetworkReader>(c.fill));
    ASSERT_TRUE(layer->Attach());
    GvNetwork2& network = *layer->GetNetwork();
    const std::string before = State(network);
    const std::int64_t changes = network.GetChangeCount();
    GvCommandHistory history;
    const std::string path = folder.Write("file.xml", "<c>" + c.commands + "</c>");
    if (c.refusal.empty())
    {
      ASSERT_NO_THROW(history.ReadCommandFile(layer.get(), path));
      EXPECT_EQ(history.GetCommandGroupCount(), 1);
      continue;
    }
    try
    {
      history.ReadCommandFile(layer.get(), path);
      ADD_FAILURE() << "the file was taken";
    }
    catch (const ArdentaLib::FormatException& refusal)
    {
      EXPECT_EQ(refusal.what(), "Command file \"" + path + "\": " + c.refusal);
    }
    EXPECT_EQ(history.GetCommandGroupCount(), 0);
    // Not compared by EXPECT_EQ: the texts of thousands of elements.
    EXPECT_TRUE(State(network) == before) << "the network changed";
    // A refusal past a bound comes before the network takes anything, not
    // after it took the file's first properties and gave them back.
    if (c.refusal.find("a network holds") != std::string::npos)
    {
      EXPECT_EQ(network.GetChangeCount(), changes) << "the network was changed before the refusal";
    }
  }
}

// A group of added nodes read before another file gave every node more
// properties is counted, when it runs, against the network as it is then:
// a run that would take it past the property values a network holds is
// refused before its first command, with the numbers; another group runs.
TEST_F(Network2Commands, AGroupIsCountedAgainstTheNetworkAsItIsWhenItRuns)
{
  const int names = GvNetwork2::kMaxPropertyCount;
  TempFolder folder;
  ASSERT_TRUE(m_History.ReadCommandFile(m_Layer.get(), folder.Write("adds.xml", "<c>" + AddNodesText(8200) + "</c>")));
  ASSERT_TRUE(m_History.ReadCommandFile(m_Layer.get(), folder.Write("edit.xml", "<c>" + NodeEditText(names) + "</c>")));
  GvCommandGroup& adds = m_History.GetCommandGroup(0);
  const std::string before = State(m_Network);
  const std::int64_t changes = m_Network.GetChangeCount();
  std::string refusal = "(none)";
  {
    // Each node the run added would take an allocation of its values: the
    // refusal must come long before the thousandth.
    testsupport::FailingAllocation failing(1000);
    try
    {
      adds.Do();
    }
    catch (const ArdentaLib::OutOfMemoryException& error)
    {
      refusal = error.what();
    }
    EXPECT_FALSE(testsupport::FailingAllocation::Failed()) << "the run went on";
  }
  EXPECT_EQ(refusal, "There is not enough memory to run the commands of \"" + adds.GetName() +
                       "\": the network would hold " + std::to_string((4 + 8200) * names + 2) +
                       " property values, more than the " + std::to_string(GvNetwork2::kMaxValueCount) +
                       " a network holds; the map is left as it was.");
  EXPECT_TRUE(State(m_Network) == before) << "the network changed";
  EXPECT_EQ(m_Network.GetChangeCount(), changes);
  GvCommandGroup& edit = m_History.GetCommandGroup(1);
  edit.Do();
  EXPECT_EQ(Texts(m_Network.GetNodes()[0]->GetValues())[0], "n");
  edit.Undo();
  EXPECT_EQ(Texts(m_Network.GetNodes()[0]->GetValues())[0], "o");
}

// The memory the heap holds for objects in use, and the process's resident
// memory, in bytes.
std::size_t HeapInUse()
{
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

std::size_t Resident()
{
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Runs the first group of the history, then the second and undoes it, in an
// address space limited to what the process holds and `room` bytes more.
// Answers what went wrong; empty when the first run failed for want of
// memory and gave back what it took, and the second ran and was undone.
std::string RunPastAnAddressLimit(GvCommandHistory& history, const GvNetwork2& network, std::size_t room)
{
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + room;
  if (::setrlimit(RLIMIT_AS, &limit) != 0)
    return "the address space cannot be limited";
  const std::size_t nodes = network.GetNodes().size();
  const std::size_t inUse = HeapInUse();
  const std::size_t resident = Resident();
  std::string failure;
  try
  {
    history.GetCommandGroup(0).Do();
    failure += "the first group ran. ";
  }
  catch (const ArdentaLib::OutOfMemoryException&)
  {
  }
  const auto kept = [&failure](const char* what, std::size_t before, std::size_t after) {
    if (after > before + (std::size_t(4) << 20))
      failure += std::string("the failed run kept ") + std::to_string((after - before) >> 20) + " MB " + what + ". ";
  };
  kept("in use", inUse, HeapInUse());
  kept("resident", resident, Resident());
  try
  {
    GvCommandGroup& next = history.GetCommandGroup(1);
    next.Do();
    if (network.GetNodes().size() != nodes + next.GetCommands().size())
      failure += "the second group did not add its nodes. ";
    next.Undo();
    if (network.GetNodes().size() != nodes)
      failure += "the second group's undo did not take its nodes out. ";
  }
  catch (const std::exception& error)
  {
    failure += std::string("the second group: ") + error.what();
  }
  return failure;
}

// A group whose run fails for want of memory gives back what it took: the
// nodes it added leave the network with the values they were given on
// joining it. Under an address limit that the failed run filled, the heap's
// memory in use comes back to where it was before the run, and a smaller
// group then runs and is undone.
TEST_F(Network2Commands, ARunThatRunsOutOfMemoryGivesBackWhatItTook)
{
  TULMOR_SKIP_UNDER_ADDRESS_SANITIZER("it limits the address space");
  TempFolder folder;
  // With 100 node properties every added node takes some 5 KB of values:
  // the first group 200 MB, past the limit; the second 50 MB, within it.
  ASSERT_TRUE(
    m_History.ReadCommandFile(m_Layer.get(), folder.Write("large.xml", "<c>" + AddNodesText(40000) + "</c>")));
  ASSERT_TRUE(
    m_History.ReadCommandFile(m_Layer.get(), folder.Write("small.xml", "<c>" + AddNodesText(10000) + "</c>")));
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i)
    names.push_back("p" + std::to_string(i));
  m_Network.AddNodeProperties(names);
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The child runs this body again with a folder of its own, and _Exit
  // skips destructors: it removes that folder before leaving.
  EXPECT_EXIT(
    {
      const std::string failure = RunPastAnAddressLimit(m_History, m_Network, std::size_t(120) << 20);
      folder.Remove();
      std::fputs(failure.c_str(), stderr);
      std::_Exit(failure.empty() ? 0 : 1);
    },
    ::testing::ExitedWithCode(0), "");
}

// Undoing a run group of added nodes and links takes out exactly what it
// added: the network's elements, their indices and its box are those from
// before, and running it again gives the same network as the first run.
TEST_F(Network2Commands, UndoingARunCommandFileRestoresTheNetwork)
{
  std::string file = "<c>";
  for (int x = -3; x <= 13; ++x)
    file +=
      "<command class=\"networkcommand\" type=\"addnode\"><newnode X=\"" + std::to_string(x) + "\" Y=\"7\"/></command>";
  file += "<command class=\"networkcommand\" type=\"addlink\"><newnode1 X=\"2\" Y=\"2\"/>"
          "<newnode2 X=\"4\" Y=\"-6\"/></command></c>";
  TempFolder folder;
  ASSERT_TRUE(m_History.ReadCommandFile(m_Layer.get(), folder.Write("adds.xml", file)));
  GvCommandGroup& group = m_History.GetCommandGroup(0);
  const std::vector<GvNetwork2::GvNetworkNode*> nodes = m_Network.GetNodes();
  const std::vector<GvNetwork2::GvNetworkLink*> links = m_Network.GetLinks();
  const auto box = [this] {
    const GvNetwork2::BoundingBox& b = m_Network.GetBoundingBox();
    return std::vector<double>{b.left, b.top, b.right, b.bottom, double(b.valid)};
  };
  const std::vector<double> before = box();

  group.Do();
  ASSERT_EQ(m_Network.GetNodes().size(), nodes.size() + 19);
  const std::vector<double> run = box();
  EXPECT_EQ(run, (std::vector<double>{-3, 7, 13, -6, 1}));
  for (int round = 0; round < 2; ++round)
  {
    group.Undo();
    EXPECT_EQ(m_Network.GetNodes(), nodes);
    EXPECT_EQ(m_Network.GetLinks(), links);
    for (std::size_t i = 0; i < nodes.size(); ++i)
      EXPECT_EQ(nodes[i]->GetIndex(), static_cast<int>(i));
    EXPECT_EQ(box(), before);
    EXPECT_EQ(links[1]->GetBeginNode(), nodes[2]);
    group.Do();
    EXPECT_EQ(box(), run);
  }
}

// Reading a file, running its group (a first time, then again) and undoing
// it, each from a fresh network with one of its allocations failing, each
// allocation in turn: each either completes or is refused with a message,
// leaving the network exactly as it was and the history without a new group.
TEST_F(Network2Commands, AnAllocationThatFailsLeavesTheNetworkAsItWas)
{
  if (!testsupport::FailingAllocation::Available())
    GTEST_SKIP() << "not under AddressSanitizer: allocations cannot be made to fail";
  TempFolder folder;
  const std::string path = folder.Write(
    "edits.xml", "<c>" + AddNodesText(3) + NodeEditText(2, "<node X=\"10\" Y=\"0\"/>") +
                   "<command class=\"networkcommand\" type=\"addlink\"><newnode1 X=\"-1\" Y=\"9\"/>"
                   "<newnode2 X=\"4\" Y=\"4\"/></command>"
                   "<command class=\"networkcommand\" type=\"editlinkproperties\"><beginnode X=\"0\" Y=\"5\"/>"
                   "<endnode X=\"10\" Y=\"5\"/><oldProperties><property property=\"name\" oldvalue=\"b\" "
                   "newvalue=\"a much longer name than the old one\"/><property property=\"kind\" oldvalue=\"\" "
                   "newvalue=\"pipe\"/></oldProperties></command>"
                   "<command class=\"networkcommand\" type=\"movenode\"><oldNode X=\"0\" Y=\"0\"/>"
                   "<newNode X=\"-7\" Y=\"2\"/></command>" +
                   NodeEditText(1, "<node X=\"10\" Y=\"5\"/>") + "</c>");
  // A fresh network (TwoLinks) and history, brought to a step: 0 as made,
  // 1 the file read, 2 its group run, 3 run twice.
  struct Setup
  {
    std::unique_ptr<GvNetworkLayer, void (*)(GvNetworkLayer*)> layer = AttachedNetworkLayer(TwoLinks());
    GvCommandHistory history;
    std::string State()
    {
      return ::State(*layer->GetNetwork()) + "\ngroups " + std::to_string(history.GetCommandGroupCount());
    }
    GvCommandGroup& Group() { return history.GetCommandGroup(0); }
  };
  const auto made = [&path](int step) {
    auto setup = std::make_unique<Setup>();
    if (step >= 1)
      setup->history.ReadCommandFile(setup->layer.get(), path);
    for (int run = 2; run <= step; ++run)
      setup->Group().Do();
    return setup;
  };
  // The action at the step, with the n-th allocation failing, n = 0, 1, ...,
  // until it meets no failure; answers how many failed, each refused.
  const auto eachFailing = [&made](const char* what, int step, const std::function<void(Setup&)>& action) {
    const std::string before = made(step)->State();
    for (long n = 0;; ++n)
    {
      SCOPED_TRACE(std::string(what) + ", allocation " + std::to_string(n) + " failing");
      std::unique_ptr<Setup> setup = made(step);
      std::string refusal = "(none)";
      bool failed = false;
      {
        testsupport::FailingAllocation failing(n);
        try
        {
          action(*setup);
        }
        catch (const ArdentaLib::Exception& error)
        {
          refusal = error.what();
        }
        failed = testsupport::FailingAllocation::Failed();
      }
      if (!failed)
        return n;
      EXPECT_NE(refusal.find("not enough memory"), std::string::npos) << refusal;
      EXPECT_EQ(setup->State(), before);
    }
  };
  const auto read = [&path](Setup& setup) { setup.history.ReadCommandFile(setup.layer.get(), path); };
  const auto run = [](Setup& setup) { setup.Group().Do(); };
  EXPECT_GT(eachFailing("read", 0, read), 0);
  EXPECT_GT(eachFailing("run", 1, run), 0);
  EXPECT_GT(eachFailing("run again", 2, run), 0);
  EXPECT_GT(eachFailing("undo", 2, [](Setup& setup) { setup.Group().Undo(); }), 0);
  // The steps themselves change the network.
  EXPECT_NE(made(2)->State(), made(1)->State());
  EXPECT_EQ(made(3)->State(), made(2)->State());
}

TEST_F(Network2Commands, ElementsThatDoNotFitTheNetworkAreRefused)
{
  TempFolder folder;
  GvNetworkLayer noNetwork;
  struct Case
  {
    std::string command;
    GvLayer* context;
  };
  const std::string node = "<node X=\"10\" Y=\"0\"/>";
  const std::vector<Case> cases = {
    {"type=\"addnode\"><newnode X=\"1\" Y=\"2\"/>", nullptr},                // no layer
    {"type=\"addnode\"><newnode X=\"1\" Y=\"2\"/>", &noNetwork},             // a layer without network
    {"type=\"addnode\"><newnode X=\"1 \" Y=\"2\"/>", m_Layer.get()},         // not a number
    {"type=\"addlink\"><newnode1 X=\"1\" Y=\"2\"/>", m_Layer.get()},         // no second node
    {"type=\"editnodeproperties\"><node X=\"10\" Y=\"1\"/>", m_Layer.get()}, // no node there
    {"type=\"editlinkproperties\"><beginnode X=\"10\" Y=\"0\"/><endnode X=\"0\" Y=\"0\"/>", m_Layer.get()},
    {"type=\"movenode\"><oldNode X=\"3\" Y=\"3\"/><newNode X=\"1\" Y=\"1\"/>", m_Layer.get()},
    {"type=\"move\">" + node, m_Layer.get()}, // unknown type
  };
  for (const Case& c : cases)
  {
    const std::string path =
      folder.Write("bad.xml", "<c><command class=\"networkcommand\" " + c.command + "</command></c>");
    EXPECT_THROW(m_History.ReadCommandFile(c.context, path), ArdentaLib::FormatException) << c.command;
  }
  EXPECT_EQ(m_History.GetCommandGroupCount(), 0);
  EXPECT_EQ(m_Network.GetNodes().size(), 4u);
}

TEST_F(Network2Commands, ADirectEditDropsTheHistorysCommandsOnThatNetwork)
{
  auto other = AttachedNetworkLayer(TwoLinks());
  m_History.Add(std::make_unique<GvNetwork2AddNodeCommand>(&m_Network, 1, 1));
  m_History.Add(std::make_unique<GvNetwork2AddNodeCommand>(other->GetNetwork(), 2, 2));
  m_History.Add(std::make_unique<GvNetwork2AddNodeCommand>(&m_Network, 3, 3));
  m_History.Undo();
  GvCommandGroup& group = m_History.AppendCommandGroup();
  m_History.SetOpenGroup(&group);
  m_History.Add(std::make_unique<GvNetwork2AddNodeCommand>(&m_Network, 4, 4));
  m_History.Add(std::make_unique<GvNetwork2AddNodeCommand>(other->GetNetwork(), 5, 5));

  m_History.DropCommandsOn(&m_Network);
  ASSERT_EQ(m_History.GetCommandCount(), 1);
  EXPECT_EQ(m_History.GetPosition(), 0);
  EXPECT_EQ(m_History.GetCommand(0)->GetDescription(), "Add node (2,2)");
  ASSERT_EQ(group.GetCommands().size(), 1u);
  EXPECT_EQ(group.GetCommands()[0]->GetDescription(), "Add node (5,5)");
  // The network keeps what was done.
  EXPECT_EQ(m_Network.GetNodes().size(), 6u);
}
} // namespace

/*
 * Makes undoable edits of a network: adding a node, adding a link with its two end nodes,
 * replacing an element's property values and moving a node. Add commands hand their elements to
 * the network on Do and take them back on Undo, so an ownership flag decides who deletes them.
 * Edits read from a file go through two passes: counting what the commands ask, then reading them,
 * and the two share one record per network. A group's run is counted in the same way before it
 * starts. Nodes and links are found again by exact coordinates, as a command names them in no
 * other way.
 */
#include "viewer/gvnetwork2commands.h"

#include "framework/base/resourcemanager.h"
#include "platform/exception.h"
#include "resources/lvresource.h"
#include "viewer/commandxml.h"
#include "viewer/gvcommandfactory.h"

#include <xercesc/dom/DOMElement.hpp>

#include <algorithm>
#include <sstream>

namespace
{
using GvCommandXml::PairText;
using GvCommandXml::WritePoint;

GvNetworkPoint ReadPoint(const xercesc::DOMElement* command, const char* name)
{
  const GvCommandXml::XmlPoint point = GvCommandXml::ReadPoint(command, name);
  return GvNetworkPoint{point.x, point.y};
}

std::string PointText(const GvNetworkPoint& point)
{
  return "(" + PairText(point.x, point.y) + ")";
}

GvNetwork2& RequireNetwork(GvNetwork2* network)
{
  if (!network)
    throw ArdentaLib::FormatException("The network command has no network to work on");
  return *network;
}

// The first node that lies exactly at the point.
GvNetwork2::GvNetworkNode* FindNodeAt(GvNetwork2& network, const GvNetworkPoint& point)
{
  // No tolerance is applied, so the coordinates read must give the same doubles as the node's: a
  // node at 0.5 is not found by 0.5001. Where two nodes share a point, the one earlier in the
  // network's list is taken. Callers may dereference the result, as a miss throws instead of
  // answering null.
  for (GvNetwork2::GvNetworkNode* node : network.GetNodes())
    if (node->x == point.x && node->y == point.y)
      return node;
  throw ArdentaLib::FormatException("The network has no node at " + PointText(point));
}

// An open link end (null) lies nowhere, so a link with one cannot match a pair of points.
bool LiesAt(const GvNetwork2::GvNetworkNode* node, const GvNetworkPoint& point)
{
  return node && node->x == point.x && node->y == point.y;
}

// What a command file asks of one network: counted over the whole file
// before any of its commands is read, and its property definitions as they
// were before the file, put back when the file is refused.
class NetworkFileRead : public GvCommandFileRead::Part
{
public:
  // The definitions are saved on construction, so the part has to exist before the file's first
  // property is added to the network; the counting pass sees to that.
  explicit NetworkFileRead(GvNetwork2& network) : m_Network(network), m_Saved(network.SaveProperties()) {}
  // The saved definitions are moved out, so they can be put back once only.
  void Revert() noexcept override { m_Network.RestoreProperties(std::move(m_Saved)); }
  void Check() const override { m_Network.CheckFileRoom(m_NodeNames, m_LinkNames, m_Demand); }

  // What the file's commands ask besides the names they define.
  const GvNetwork2::Demand& GetDemand() const { return m_Demand; }
  void Count(const GvNetwork2::Demand& more) { m_Demand += more; }
  void CountNames(GvNetwork2::ElementKind kind, const std::vector<std::string>& names)
  {
    // Names are gathered as they come, repeated ones too; CheckFileRoom counts each name once
    // without regard to case.
    std::vector<std::string>& into = kind == GvNetwork2::ElementKind::kNode ? m_NodeNames : m_LinkNames;
    into.insert(into.end(), names.begin(), names.end());
  }

private:
  // Held by reference: the network must outlive the part, which may still have to restore it.
  GvNetwork2& m_Network;
  GvNetwork2::SavedProperties m_Saved;
  GvNetwork2::Demand m_Demand;
  std::vector<std::string> m_NodeNames;
  std::vector<std::string> m_LinkNames;
};

// What a group's run adds to one network.
class NetworkRun : public GvCommandRunDemand::Part
{
public:
  // A const network is enough here: a run is only checked against the room left, and this part has
  // nothing to put back.
  explicit NetworkRun(const GvNetwork2& network) : m_Network(network) {}
  void Check() const override { m_Network.CheckRunRoom(m_Demand); }
  void Count(const GvNetwork2::Demand& more) { m_Demand += more; }

private:
  const GvNetwork2& m_Network;
  GvNetwork2::Demand m_Demand;
};

// Finds the record kept under the network's address or makes it, so that several commands on one
// network add to the same totals. The casts are unchecked: whatever is filed under a network's
// address in such a collection must be of this Part type.
template <class Parts, class Part, class Network>
Part& PartOf(Parts& parts, Network& network)
{
  if (typename Parts::Part* part = parts.Find(&network))
    return static_cast<Part&>(*part);
  return static_cast<Part&>(parts.Add(&network, std::make_unique<Part>(network)));
}

NetworkFileRead& PartOf(GvCommandFileRead& read, GvNetwork2& network)
{
  // The explicit template arguments select the template above; a plain PartOf(read, network) would
  // call this function again without end.
  return PartOf<GvCommandFileRead, NetworkFileRead>(read, network);
}

NetworkRun& PartOf(GvCommandRunDemand& run, const GvNetwork2& network)
{
  return PartOf<GvCommandRunDemand, NetworkRun>(run, network);
}

// A list of a node's (link's) values, count times.
GvNetwork2::Demand ValueLists(GvNetwork2::ElementKind kind, std::int64_t count)
{
  // The count goes into the field of its kind, not into the plain values, because the network
  // multiplies it by the definitions of that kind, including those a file is about to add.
  return kind == GvNetwork2::ElementKind::kNode ? GvNetwork2::Demand{count, 0, 0} : GvNetwork2::Demand{0, count, 0};
}

// The "property" elements of the command's "oldProperties", in order.
std::vector<const xercesc::DOMElement*> PropertyElements(const xercesc::DOMElement* element)
{
  // Stays empty when the command has no such list, and the command then names no properties.
  std::vector<const xercesc::DOMElement*> properties;
  if (const xercesc::DOMElement* list = GvCommandXml::FirstDescendant(element, "oldProperties"))
    for (const xercesc::DOMElement* property = list->getFirstElementChild(); property;
         property = property->getNextElementSibling())
      properties.push_back(property);
  return properties;
}
} // namespace

// ---- add commands ----------------------------------------------------------------------

void GvNetwork2AddCommand::Do()
{
  // Cleared before anything can fail, so that a Do that throws or finds nothing to add leaves
  // RevertDo with nothing to take back.
  m_Changed = false;
  if (!m_Owned)
    return;
  AddElements(RequireNetwork(m_Network));
  // Ownership passes only after AddElements has returned. If it throws, the command still owns its
  // elements and its destructor deletes them.
  m_Owned = false;
  m_Changed = true;
}

void GvNetwork2AddCommand::Undo()
{
  m_Changed = false;
  if (m_Owned)
    return;
  // Do gives up ownership only after RequireNetwork has accepted the network, so the detaching can
  // use m_Network without asking again.
  DetachElements();
  m_Owned = true;
  m_Changed = true;
}

void GvNetwork2AddCommand::RevertDo()
{
  if (m_Changed)
    Undo();
}

void GvNetwork2AddCommand::RevertUndo()
{
  // Adding again puts the elements at the end of the network's lists with empty property values,
  // so their indices may differ from those before the Undo.
  if (m_Changed)
    Do();
}

void GvNetwork2AddCommand::CountFromFile(const xercesc::DOMElement*, GvCommandFileRead& read) const
{
  // The element is not looked at: what an add command asks for depends on its type and not on the
  // coordinates in the file.
  PartOf(read, RequireNetwork(m_Network)).Count(Added());
}

void GvNetwork2AddCommand::CountRun(GvCommandRunDemand& run) const
{
  // Elements that are already in the network are part of the values it holds; counting them here
  // would count them twice.
  if (m_Owned && m_Network)
    PartOf(run, *m_Network).Count(Added());
}

// ---- add node ----------------------------------------------------------------------------

GvNetwork2AddNodeCommand::GvNetwork2AddNodeCommand(GvNetwork2* network, double x, double y)
    : GvNetwork2AddCommand(network),
      m_Node(new GvNetwork2::GvNetworkNode(x, y, nullptr))
{
}

GvNetwork2AddNodeCommand::~GvNetwork2AddNodeCommand()
{
  // An added node belongs to the network, and DeleteElement would throw for it, which must not
  // happen in a destructor.
  if (IsOwned())
    GvNetwork2::DeleteElement(m_Node);
}

void GvNetwork2AddNodeCommand::AddElements(GvNetwork2& network)
{
  network.AddNode(m_Node);
}

void GvNetwork2AddNodeCommand::DetachElements()
{
  m_Network->DetachNode(m_Node);
}

void GvNetwork2AddNodeCommand::Read(const xercesc::DOMElement* element)
{
  // Read writes the coordinates straight into the node. For a node in a network that would bypass
  // MoveNode, and the bounding box would no longer follow the node.
  if (!IsOwned())
    throw ArdentaLib::LogicException("A node that is in its network cannot be read again");
  const GvNetworkPoint point = ReadPoint(element, "newnode");
  m_Node->x = point.x;
  m_Node->y = point.y;
}

void GvNetwork2AddNodeCommand::Write(xercesc::DOMElement* element) const
{
  GvCommandXml::SetAttribute(element, "class", "networkcommand");
  GvCommandXml::SetAttribute(element, "type", "addnode");
  WritePoint(element, "newnode", m_Node->x, m_Node->y);
}

std::string GvNetwork2AddNodeCommand::GetDescription() const
{
  return LayerViewerText(IDS_LV_ADD_NODE_2) + PairText(m_Node->x, m_Node->y) + ")";
}

// ---- add link ----------------------------------------------------------------------------

GvNetwork2AddLinkCommand::GvNetwork2AddLinkCommand(GvNetwork2* network, double x1, double y1, double x2, double y2)
    : GvNetwork2AddCommand(network),
      m_Link(new GvNetwork2::GvNetworkLink(nullptr, nullptr, nullptr)),
      m_Begin(new GvNetwork2::GvNetworkNode(x1, y1, nullptr)),
      m_End(new GvNetwork2::GvNetworkNode(x2, y2, nullptr))
{
}

GvNetwork2AddLinkCommand::~GvNetwork2AddLinkCommand()
{
  if (IsOwned())
    DeleteOwned();
}

void GvNetwork2AddLinkCommand::DeleteOwned()
{
  // While owned, the three are detached and the link has no end nodes: it was made without any,
  // and detaching it takes it out of its nodes' lists. None of them thus refers to another when it
  // is deleted.
  GvNetwork2::DeleteElement(m_Link);
  GvNetwork2::DeleteElement(m_Begin);
  GvNetwork2::DeleteElement(m_End);
}

void GvNetwork2AddLinkCommand::AddElements(GvNetwork2& network)
{
  try
  {
    // The nodes join before the link is tied to them. A failure at any step detaches all three, so
    // if AddLink throws, DetachLink is called for a link that has not joined and has to cope with
    // it.
    network.AddNode(m_Begin);
    network.AddNode(m_End);
    network.AddLink(m_Link);
    m_Link->SetBeginNode(m_Begin);
    m_Link->SetEndNode(m_End);
  }
  catch (...)
  {
    // Whatever joined the network leaves it again.
    DetachElements();
    // Passing the exception on keeps Do from giving up ownership, so the elements are deleted with
    // the command or can be added by a later Do.
    throw;
  }
}

void GvNetwork2AddLinkCommand::DetachElements()
{
  // The link first: it leaves its nodes' lists, which are then empty.
  m_Network->DetachLink(m_Link);
  // The reverse of the order of adding: when no node has joined since, each is the last in the
  // list as it leaves, and no other node's index changes.
  m_Network->DetachNode(m_End);
  m_Network->DetachNode(m_Begin);
}

void GvNetwork2AddLinkCommand::Read(const xercesc::DOMElement* element)
{
  if (!IsOwned())
    throw ArdentaLib::LogicException("A link that is in its network cannot be read again");
  // Both points are read before a coordinate is written, so a bad second point leaves the command
  // as it was.
  const GvNetworkPoint begin = ReadPoint(element, "newnode1");
  const GvNetworkPoint end = ReadPoint(element, "newnode2");
  m_Begin->x = begin.x;
  m_Begin->y = begin.y;
  m_End->x = end.x;
  m_End->y = end.y;
}

void GvNetwork2AddLinkCommand::Write(xercesc::DOMElement* element) const
{
  GvCommandXml::SetAttribute(element, "class", "networkcommand");
  GvCommandXml::SetAttribute(element, "type", "addlink");
  WritePoint(element, "newnode1", m_Begin->x, m_Begin->y);
  WritePoint(element, "newnode2", m_End->x, m_End->y);
}

std::string GvNetwork2AddLinkCommand::GetDescription() const
{
  return "add link from (" + PairText(m_Begin->x, m_Begin->y) + ") to (" + PairText(m_End->x, m_End->y) + ")";
}

// ---- property edits ----------------------------------------------------------------------

GvNetwork2EditPropertiesCommand::GvNetwork2EditPropertiesCommand(GvNetwork2::GvNetworkElement* element,
                                                                 std::vector<GvAttributeValue> oldValues,
                                                                 std::vector<GvAttributeValue> newValues)
    : GvNetwork2Command(element ? element->GetNetwork() : nullptr),
      m_Element(element),
      m_OldValues(std::move(oldValues)),
      m_NewValues(std::move(newValues))
{
}

// Puts the given values over the element's own and keeps the list they displaced, which
// PutBackReplaced needs to reverse this step.
void GvNetwork2EditPropertiesCommand::CopyInto(const std::vector<GvAttributeValue>& values)
{
  if (!m_Element)
    return;
  // Laid out apart and then put in place, so that an allocation that fails
  // leaves the element as it was.
  std::vector<GvAttributeValue> copied = m_Element->GetValues();
  // Only the length the two lists share is copied: with 3 values given for an element of 5, the
  // first 3 are replaced and the last 2 stay. The element's list keeps its length, one value per
  // definition.
  std::copy_n(values.begin(), std::min(values.size(), copied.size()), copied.begin());
  m_Replaced = m_Element->ExchangeValues(std::move(copied));
  m_HasReplaced = true;
  // The list laid out above has been moved away, so its length is taken from m_Replaced, which is
  // as long. With 3 values given for 5, the change counter rises by 3.
  if (GvNetwork2* network = m_Element->GetNetwork())
    network->CountChanges(static_cast<std::int64_t>(std::min(values.size(), m_Replaced.size())));
}

// Cannot fail, as exchanging the lists takes no memory. The displaced list goes back whole, so the
// element's kind must have as many definitions as when CopyInto ran. A second call does nothing,
// and the change counter rises once more instead of going back.
void GvNetwork2EditPropertiesCommand::PutBackReplaced() noexcept
{
  if (!m_Element || !m_HasReplaced)
    return;
  m_Element->ExchangeValues(std::move(m_Replaced));
  m_Replaced = {};
  m_HasReplaced = false;
  if (GvNetwork2* network = m_Element->GetNetwork())
    network->CountChange();
}

void GvNetwork2EditPropertiesCommand::WriteProperties(xercesc::DOMElement* element,
                                                      const std::vector<std::string>& names) const
{
  using namespace GvCommandXml;
  xercesc::DOMElement* properties = AppendChildElement(element, "oldProperties");
  // The old values set the number of entries, and position i is also the index of the definition
  // that names the value. With 3 old and 2 new values, the third entry gets an empty new value.
  for (std::size_t i = 0; i < m_OldValues.size(); ++i)
  {
    xercesc::DOMElement* property = AppendChildElement(properties, "property");
    SetAttribute(property, "property", i < names.size() ? names[i] : std::string());
    SetAttribute(property, "oldvalue", AttributeValueToText(m_OldValues[i]));
    SetAttribute(property, "newvalue", i < m_NewValues.size() ? AttributeValueToText(m_NewValues[i]) : "");
  }
}

void GvNetwork2EditPropertiesCommand::Read(const xercesc::DOMElement* element)
{
  // On its own: what the reading changed goes back when it fails.
  GvCommandFileRead read;
  // Counting has to come first: it saves the definitions and records the demand that ReadFromFile
  // hands to the network. Without it, ReadFromFile would find a fresh record with a demand of
  // zero. Keep comes last, so that an exception from any step before it still undoes the new
  // definitions.
  CountFromFile(element, read);
  read.Check();
  ReadFromFile(element, read);
  read.Keep();
}

void GvNetwork2EditPropertiesCommand::CountFromFile(const xercesc::DOMElement* element, GvCommandFileRead& read) const
{
  const std::vector<const xercesc::DOMElement*> properties = PropertyElements(element);
  std::vector<std::string> names;
  names.reserve(properties.size());
  for (const xercesc::DOMElement* property : properties)
    names.push_back(GvCommandXml::GetAttribute(property, "property"));
  NetworkFileRead& part = PartOf(read, RequireNetwork(m_Network));
  part.CountNames(Kind(), names);
  // The three lists are the old values, the new values and the ones CopyInto displaces. If a
  // network has 10 node properties and the file defines 2 more, one node edit asks for 3 times 12,
  // or 36 values.
  part.Count(ValueLists(Kind(), 3));
}

void GvNetwork2EditPropertiesCommand::ReadFromFile(const xercesc::DOMElement* element, GvCommandFileRead& read)
{
  using GvCommandXml::GetAttribute;
  GvNetwork2& network = RequireNetwork(m_Network);
  // Looked up before any property is defined, so a command whose element does not exist fails
  // without touching the definitions.
  GvNetwork2::GvNetworkElement& found = FindElement(network, element);
  struct Entry
  {
    std::string name;
    std::string oldValue;
    std::string newValue;
  };
  // Everything is read before the network gets a property, so that a
  // refused element changes nothing.
  std::vector<Entry> entries;
  for (const xercesc::DOMElement* property : PropertyElements(element))
    entries.push_back(Entry{GetAttribute(property, "property"), GetAttribute(property, "oldvalue"),
                            GetAttribute(property, "newvalue")});
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const Entry& entry : entries)
    names.push_back(entry.name);
  // All names at once, within the demand the whole file was counted to
  // ask (CountFromFile), which the network took before the first command.
  const GvNetwork2::Demand& demand = PartOf(read, network).GetDemand();
  const std::vector<int> indices = Kind() == GvNetwork2::ElementKind::kNode ? network.AddNodeProperties(names, demand)
                                                                            : network.AddLinkProperties(names, demand);
  // Taken after the definitions were added, which gave the element a value for each new one; an
  // earlier count would make the check below refuse new properties.
  const std::size_t count = found.GetValues().size();
  // Both lists start from the element's present values, so properties the file does not name stay
  // the same either way. With values 1, 2, 3 and an entry changing the second from 2 to 5, the old
  // list is 1, 2, 3 and the new one 1, 5, 3. When two entries name the same property, the later
  // one counts.
  std::vector<GvAttributeValue> oldValues = found.GetValues();
  std::vector<GvAttributeValue> newValues = found.GetValues();
  for (std::size_t k = 0; k < entries.size(); ++k)
  {
    const int index = indices[k];
    // The definitions are already in the network when this throws; the file read puts them back,
    // since it has not been told to keep them.
    if (index < 0 || index >= static_cast<int>(count))
      throw ArdentaLib::FormatException("The property \"" + entries[k].name + "\" has no value on the element");
    oldValues[static_cast<std::size_t>(index)] = GvAttributeValue::Text(entries[k].oldValue);
    newValues[static_cast<std::size_t>(index)] = GvAttributeValue::Text(entries[k].newValue);
  }
  // Nothing from here on can throw, so a failed read leaves the command's earlier state whole. A
  // list displaced earlier may belong to another element and is dropped.
  m_Element = &found;
  m_OldValues = std::move(oldValues);
  m_NewValues = std::move(newValues);
  m_Replaced.clear();
  m_HasReplaced = false;
}

void GvNetwork2EditPropertiesCommand::CountRun(GvCommandRunDemand& run) const
{
  // Doing the edit leaves one more list in memory, the displaced one that CopyInto keeps. Its
  // length is counted as plain values: an element with 12 values adds 12.
  if (m_Element && m_Network)
    PartOf(run, *m_Network).Count({0, 0, static_cast<std::int64_t>(m_Element->GetValues().size())});
}

GvNetwork2EditNodePropertiesCommand::GvNetwork2EditNodePropertiesCommand(GvNetwork2::GvNetworkNode* node,
                                                                         std::vector<GvAttributeValue> oldValues,
                                                                         std::vector<GvAttributeValue> newValues)
    : GvNetwork2EditPropertiesCommand(node, std::move(oldValues), std::move(newValues))
{
}

GvNetwork2::GvNetworkElement& GvNetwork2EditNodePropertiesCommand::FindElement(GvNetwork2& network,
                                                                               const xercesc::DOMElement* element) const
{
  return *FindNodeAt(network, ReadPoint(element, "node"));
}

void GvNetwork2EditNodePropertiesCommand::Write(xercesc::DOMElement* element) const
{
  GvCommandXml::SetAttribute(element, "class", "networkcommand");
  GvCommandXml::SetAttribute(element, "type", "editnodeproperties");
  // The cast holds because this class's constructor and FindElement supply nodes only. The point
  // written is where the node lies now, not where it lay when the command was made.
  const auto* node = static_cast<const GvNetwork2::GvNetworkNode*>(m_Element);
  WritePoint(element, "node", node ? node->x : 0, node ? node->y : 0);
  WriteProperties(element, m_Network ? m_Network->GetNodePropertyNames() : std::vector<std::string>());
}

std::string GvNetwork2EditNodePropertiesCommand::GetDescription() const
{
  return " " + LayerViewerText(IDS_LV_EDIT_NODE_PROPERTIES_2);
}

GvNetwork2EditLinkPropertiesCommand::GvNetwork2EditLinkPropertiesCommand(GvNetwork2::GvNetworkLink* link,
                                                                         std::vector<GvAttributeValue> oldValues,
                                                                         std::vector<GvAttributeValue> newValues)
    : GvNetwork2EditPropertiesCommand(link, std::move(oldValues), std::move(newValues))
{
}

GvNetwork2::GvNetworkElement& GvNetwork2EditLinkPropertiesCommand::FindElement(GvNetwork2& network,
                                                                               const xercesc::DOMElement* element) const
{
  const GvNetworkPoint begin = ReadPoint(element, "beginnode");
  const GvNetworkPoint end = ReadPoint(element, "endnode");
  // Direction matters: a link from A to B is not found by the points B and A. Of several links
  // between the same two points, the first in the network's list is taken.
  for (GvNetwork2::GvNetworkLink* link : network.GetLinks())
    if (LiesAt(link->GetBeginNode(), begin) && LiesAt(link->GetEndNode(), end))
      return *link;
  throw ArdentaLib::FormatException("The network has no link from " + PointText(begin) + " to " + PointText(end));
}

void GvNetwork2EditLinkPropertiesCommand::Write(xercesc::DOMElement* element) const
{
  GvCommandXml::SetAttribute(element, "class", "networkcommand");
  GvCommandXml::SetAttribute(element, "type", "editlinkproperties");
  const auto* link = static_cast<const GvNetwork2::GvNetworkLink*>(m_Element);
  // A missing link or an open end is written as the point 0, 0.
  const GvNetwork2::GvNetworkNode* begin = link ? link->GetBeginNode() : nullptr;
  const GvNetwork2::GvNetworkNode* end = link ? link->GetEndNode() : nullptr;
  WritePoint(element, "beginnode", begin ? begin->x : 0, begin ? begin->y : 0);
  WritePoint(element, "endnode", end ? end->x : 0, end ? end->y : 0);
  WriteProperties(element, m_Network ? m_Network->GetLinkPropertyNames() : std::vector<std::string>());
}

std::string GvNetwork2EditLinkPropertiesCommand::GetDescription() const
{
  return " " + LayerViewerText(IDS_LV_EDIT_LINK_PROPERTIES_2);
}

// ---- move node ---------------------------------------------------------------------------

void GvNetwork2MoveNodeCommand::MoveTo(double x, double y)
{
  if (!m_Node || !m_Network)
    return;
  // Must be noted before the move. This is where the node really lay, whatever the stored old and
  // new points say: after a Do from (1, 2) to (5, 6) it is (1, 2), and after the Undo that follows
  // it is (5, 6).
  m_Before = GvNetworkPoint{m_Node->x, m_Node->y};
  m_Network->MoveNode(m_Node, x, y);
}

void GvNetwork2MoveNodeCommand::Do()
{
  MoveTo(m_NewX, m_NewY);
}

void GvNetwork2MoveNodeCommand::Undo()
{
  MoveTo(m_OldX, m_OldY);
}

void GvNetwork2MoveNodeCommand::PutBack()
{
  // Moves the node directly and not through MoveTo, which would overwrite the remembered position.
  // It makes sense only after a Do or Undo has set that position.
  if (m_Node && m_Network)
    m_Network->MoveNode(m_Node, m_Before.x, m_Before.y);
}

void GvNetwork2MoveNodeCommand::Read(const xercesc::DOMElement* element)
{
  GvNetwork2& network = RequireNetwork(m_Network);
  const GvNetworkPoint oldPoint = ReadPoint(element, "oldNode");
  const GvNetworkPoint newPoint = ReadPoint(element, "newNode");
  // The lookup can throw, so it comes before the stored points change. As the match is exact, the
  // old point kept below equals the node's position.
  m_Node = FindNodeAt(network, oldPoint);
  m_OldX = oldPoint.x;
  m_OldY = oldPoint.y;
  m_NewX = newPoint.x;
  m_NewY = newPoint.y;
}

void GvNetwork2MoveNodeCommand::Write(xercesc::DOMElement* element) const
{
  GvCommandXml::SetAttribute(element, "class", "networkcommand");
  GvCommandXml::SetAttribute(element, "type", "movenode");
  // Both points come from the command and not from the node, so the result is the same whether the
  // move is done or undone.
  WritePoint(element, "oldNode", m_OldX, m_OldY);
  WritePoint(element, "newNode", m_NewX, m_NewY);
}

std::string GvNetwork2MoveNodeCommand::GetDescription() const
{
  std::ostringstream text;
  // A stream starts with the program's global locale, and one with decimal commas would turn the
  // point 1.5, 2 into (1,5,2).
  text.imbue(std::locale::classic());
  text << "move node (" << m_OldX << "," << m_OldY << ") to (" << m_NewX << "," << m_NewY << ")";
  return text.str();
}

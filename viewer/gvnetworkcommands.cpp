/*
 * Builds, runs and stores as XML the edits of a network: adding a node or a link, changing the
 * attributes of either, and moving a node. An add command holds its new elements until Do appends
 * them to the network, and m_Owned tells which side has to delete them. The edit and move commands
 * point at elements the network already holds, which Read looks up by exact position. That lookup
 * uses the network as it stands at that moment, so whatever creates or moves a node must have run
 * before a command naming its position is read.
 */
#include "viewer/gvnetworkcommands.h"

#include "framework/base/resourcemanager.h"
#include "platform/exception.h"
#include "resources/lvresource.h"
#include "viewer/commandxml.h"

#include <xercesc/dom/DOMElement.hpp>

#include <cctype>
#include <sstream>

namespace
{
using Point = GvCommandXml::XmlPoint;
using GvCommandXml::PairText;
using GvCommandXml::ReadPoint;
using GvCommandXml::WritePoint;

std::string PointText(const Point& point)
{
  return "(" + PairText(point.x, point.y) + ")";
}

// Each Write here starts with this call, so the five kinds of command share one class value and
// are told apart by their type alone.
void WriteKind(xercesc::DOMElement* element, const char* type)
{
  GvCommandXml::SetAttribute(element, "class", "networkcommand");
  GvCommandXml::SetAttribute(element, "type", type);
}

// Turns a null network into an exception before anything is touched. The Read methods of the add
// commands do without it, since they change only elements the command itself holds.
GvNetwork& RequireNetwork(GvNetwork* network)
{
  if (!network)
    throw ArdentaLib::FormatException("The network command has no network to work on");
  return *network;
}

// The comparison is exact, with no tolerance: a node at 0.1 is not found by a file that says
// 0.1000001. A null node matches no point, which lets the link search pass over links that lack an
// end.
bool LiesAt(const GvNetwork::GvNetworkNode* node, const Point& point)
{
  return node && node->x == point.x && node->y == point.y;
}

// The first node that lies exactly at the point.
GvNetwork::GvNetworkNode* FindNodeAt(GvNetwork& network, const Point& point)
{
  for (GvNetwork::GvNetworkNode* node : network.GetNodes())
    if (LiesAt(node, point))
      return node;
  // Never returning null lets the callers store the result unchecked. Where several nodes share
  // the position, the first in the network's list is taken.
  throw ArdentaLib::FormatException("The network has no node at " + PointText(point));
}
} // namespace

// ---- add node ----------------------------------------------------------------------------

GvNetworkAddNodeCommand::GvNetworkAddNodeCommand(GvNetwork* network, double x, double y)
    : GvNetworkCommand(network),
      m_Node(new GvNetwork::GvNetworkNode(x, y))
{
}

GvNetworkAddNodeCommand::~GvNetworkAddNodeCommand()
{
  // Once Do has handed the node over, deleting it here would leave the network with a dangling
  // pointer.
  if (m_Owned)
    delete m_Node;
}

void GvNetworkAddNodeCommand::Do()
{
  // A second Do must not append the same node again.
  if (!m_Owned)
    return;
  RequireNetwork(m_Network).AppendNode(m_Node);
  // Cleared only after the append: if the network is missing, the exception leaves the command as
  // owner and its destructor still frees the node.
  m_Owned = false;
}

void GvNetworkAddNodeCommand::Read(const xercesc::DOMElement* element)
{
  // Overwriting the coordinates of a node already handed over would move it inside the network, so
  // reading is allowed only before that.
  if (!m_Owned)
    throw ArdentaLib::LogicException("A node that is in its network cannot be read again");
  const Point point = ReadPoint(element, "newnode");
  m_Node->x = point.x;
  m_Node->y = point.y;
}

void GvNetworkAddNodeCommand::Write(xercesc::DOMElement* element) const
{
  WriteKind(element, "addnode");
  WritePoint(element, "newnode", m_Node->x, m_Node->y);
}

std::string GvNetworkAddNodeCommand::GetDescription() const
{
  // Only the closing bracket is added here, so the resource text has to bring the opening one.
  return LayerViewerText(IDS_LV_ADD_NODE) + PairText(m_Node->x, m_Node->y) + ")";
}

// ---- add link ----------------------------------------------------------------------------

GvNetworkAddLinkCommand::GvNetworkAddLinkCommand(GvNetwork* network, double x1, double y1, double x2, double y2)
    : GvNetworkCommand(network),
      m_Link(new GvNetwork::GvNetworkLink(new GvNetwork::GvNetworkNode(x1, y1), new GvNetwork::GvNetworkNode(x2, y2)))
{
}

GvNetworkAddLinkCommand::~GvNetworkAddLinkCommand()
{
  if (!m_Owned)
    return;
  // Both end nodes are reached through the link, so the link itself has to be deleted last.
  delete m_Link->from;
  delete m_Link->to;
  delete m_Link;
}

void GvNetworkAddLinkCommand::Do()
{
  if (!m_Owned)
    return;
  GvNetwork& network = RequireNetwork(m_Network);
  // The ends go in before the link, so at no step does the network hold a link whose nodes it
  // lacks.
  network.AppendNode(m_Link->from);
  network.AppendNode(m_Link->to);
  network.AppendLink(m_Link);
  m_Owned = false;
}

void GvNetworkAddLinkCommand::Read(const xercesc::DOMElement* element)
{
  if (!m_Owned)
    throw ArdentaLib::LogicException("A link that is in its network cannot be read again");
  // Both points are read before either node changes, so a failure on the second leaves the link
  // where it was. The node objects stay the same and only their coordinates are replaced.
  const Point from = ReadPoint(element, "newnode1");
  const Point to = ReadPoint(element, "newnode2");
  m_Link->from->x = from.x;
  m_Link->from->y = from.y;
  m_Link->to->x = to.x;
  m_Link->to->y = to.y;
}

void GvNetworkAddLinkCommand::Write(xercesc::DOMElement* element) const
{
  WriteKind(element, "addlink");
  WritePoint(element, "newnode1", m_Link->from->x, m_Link->from->y);
  WritePoint(element, "newnode2", m_Link->to->x, m_Link->to->y);
}

std::string GvNetworkAddLinkCommand::GetDescription() const
{
  return LayerViewerText(IDS_LV_ADD_LINK) + PairText(m_Link->from->x, m_Link->from->y) + ") to (" +
         PairText(m_Link->to->x, m_Link->to->y) + ")";
}

// ---- property edits ----------------------------------------------------------------------

GvNetworkEditPropertiesCommand::GvNetworkEditPropertiesCommand(GvNetwork* network, GvNetwork::GvNetworkElement* element,
                                                               Attributes oldAttributes, Attributes newAttributes)
    : GvNetworkCommand(network),
      m_Element(element),
      m_OldAttributes(std::move(oldAttributes)),
      m_NewAttributes(std::move(newAttributes))
{
}

// Gives the number that goes with an attribute's text. Leading white space and one sign are
// accepted, and reading stops at the first character that is no digit: "  -12.7" gives -12, "1e3"
// gives 1, and "abc" or an empty text gives 0.
double GvNetworkEditPropertiesCommand::LeadingInteger(const std::string& text)
{
  std::size_t i = 0;
  // The cast is needed because std::isspace and std::isdigit are undefined for negative values,
  // which a plain char may hold for non-ASCII text.
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  // Steps over the sign and notes it in one go; a plus is skipped without effect.
  if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    negative = text[i++] == '-';
  // Accumulated as a double: a long run of digits gives a large number, not
  // an overflow.
  double value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

// Sets each listed attribute by name, with its number and its text. Attributes of the element that
// are not in the list keep their values, and without an element nothing happens.
void GvNetworkEditPropertiesCommand::SetOn(const Attributes& attributes)
{
  if (!m_Element)
    return;
  for (const auto& [name, value] : attributes)
    m_Element->SetAttribute(name, value.first, value.second);
}

void GvNetworkEditPropertiesCommand::WriteProperties(xercesc::DOMElement* element) const
{
  using namespace GvCommandXml;
  xercesc::DOMElement* properties = AppendChildElement(element, "oldProperties");
  // The old attributes decide which names are written. Only the texts are stored; ReadProperties
  // derives the numbers from them again.
  for (const auto& [name, value] : m_OldAttributes)
  {
    xercesc::DOMElement* property = AppendChildElement(properties, "property");
    SetAttribute(property, "property", name);
    SetAttribute(property, "oldvalue", value.second);
    const auto found = m_NewAttributes.find(name);
    // A name without a new value is written with an empty text, which reads back as the number 0
    // and an empty text.
    SetAttribute(property, "newvalue", found == m_NewAttributes.end() ? std::string() : found->second.second);
  }
}

void GvNetworkEditPropertiesCommand::ReadProperties(const xercesc::DOMElement* element)
{
  using namespace GvCommandXml;
  // Filled aside and moved into the members at the end, so an exception halfway leaves the
  // command's earlier lists intact. Without an "oldProperties" element both lists end up empty.
  Attributes oldAttributes;
  Attributes newAttributes;
  if (const xercesc::DOMElement* properties = FirstDescendant(element, "oldProperties"))
    for (const xercesc::DOMElement* property = properties->getFirstElementChild(); property;
         property = property->getNextElementSibling())
    {
      const std::string name = GetAttribute(property, "property");
      const std::string oldValue = GetAttribute(property, "oldvalue");
      const std::string newValue = GetAttribute(property, "newvalue");
      // Both lists receive the same names. If a name occurs twice, the later property replaces the
      // earlier one.
      oldAttributes[name] = {LeadingInteger(oldValue), oldValue};
      newAttributes[name] = {LeadingInteger(newValue), newValue};
    }
  m_OldAttributes = std::move(oldAttributes);
  m_NewAttributes = std::move(newAttributes);
}

// Starts without network or element; the network must be set before Read, which otherwise throws.
GvNetworkEditNodePropertiesCommand::GvNetworkEditNodePropertiesCommand()
    : GvNetworkEditPropertiesCommand(nullptr, nullptr, Attributes(), Attributes())
{
}

GvNetworkEditNodePropertiesCommand::GvNetworkEditNodePropertiesCommand(GvNetwork* network,
                                                                       GvNetwork::GvNetworkNode* node,
                                                                       Attributes oldAttributes,
                                                                       Attributes newAttributes)
    : GvNetworkEditPropertiesCommand(network, node, std::move(oldAttributes), std::move(newAttributes))
{
}

void GvNetworkEditNodePropertiesCommand::Read(const xercesc::DOMElement* element)
{
  GvNetwork::GvNetworkNode* node = FindNodeAt(RequireNetwork(m_Network), ReadPoint(element, "node"));
  ReadProperties(element);
  // Set last, so that a failed read does not pair a new element with the old lists.
  m_Element = node;
}

void GvNetworkEditNodePropertiesCommand::Write(xercesc::DOMElement* element) const
{
  WriteKind(element, "editnodeproperties");
  // The cast is valid because the constructor and Read store nothing but nodes in m_Element.
  // Without a node the position is written as 0, 0.
  const auto* node = static_cast<const GvNetwork::GvNetworkNode*>(m_Element);
  WritePoint(element, "node", node ? node->x : 0, node ? node->y : 0);
  WriteProperties(element);
}

std::string GvNetworkEditNodePropertiesCommand::GetDescription() const
{
  return " " + LayerViewerText(IDS_LV_EDIT_NODE_PROPERTIES);
}

GvNetworkEditLinkPropertiesCommand::GvNetworkEditLinkPropertiesCommand(GvNetwork* network,
                                                                       GvNetwork::GvNetworkLink* link,
                                                                       Attributes oldAttributes,
                                                                       Attributes newAttributes)
    : GvNetworkEditPropertiesCommand(network, link, std::move(oldAttributes), std::move(newAttributes))
{
}

void GvNetworkEditLinkPropertiesCommand::Read(const xercesc::DOMElement* element)
{
  GvNetwork& network = RequireNetwork(m_Network);
  const Point from = ReadPoint(element, "beginnode");
  const Point to = ReadPoint(element, "endnode");
  GvNetwork::GvNetworkLink* found = nullptr;
  // Direction counts: a link from (5,0) to (0,0) is not found when the file asks for (0,0) to
  // (5,0). Of several links between the same points, the first in the network's list is taken.
  for (GvNetwork::GvNetworkLink* link : network.GetLinks())
    if (LiesAt(link->from, from) && LiesAt(link->to, to))
    {
      found = link;
      break;
    }
  if (!found)
    throw ArdentaLib::FormatException("The network has no link from " + PointText(from) + " to " + PointText(to));
  ReadProperties(element);
  m_Element = found;
}

void GvNetworkEditLinkPropertiesCommand::Write(xercesc::DOMElement* element) const
{
  WriteKind(element, "editlinkproperties");
  const auto* link = static_cast<const GvNetwork::GvNetworkLink*>(m_Element);
  // A missing link and a link with a missing end are treated alike: the position concerned is
  // written as 0, 0.
  const GvNetwork::GvNetworkNode* from = link ? link->from : nullptr;
  const GvNetwork::GvNetworkNode* to = link ? link->to : nullptr;
  WritePoint(element, "beginnode", from ? from->x : 0, from ? from->y : 0);
  WritePoint(element, "endnode", to ? to->x : 0, to ? to->y : 0);
  WriteProperties(element);
}

std::string GvNetworkEditLinkPropertiesCommand::GetDescription() const
{
  return " " + LayerViewerText(IDS_LV_EDIT_LINK_PROPERTIES);
}

// ---- move node ---------------------------------------------------------------------------

GvNetworkMoveNodeCommand::GvNetworkMoveNodeCommand(GvNetwork* network, GvNetwork::GvNetworkNode* node, double newX,
                                                   double newY)
    : GvNetworkCommand(network),
      m_Node(node),
      m_OldX(node ? node->x : 0),
      m_OldY(node ? node->y : 0),
      m_NewX(newX),
      m_NewY(newY)
{
}

void GvNetworkMoveNodeCommand::Do()
{
  if (!m_Node)
    return;
  // Do and Undo set absolute positions instead of adding an offset, so repeating either one
  // changes nothing further.
  m_Node->x = m_NewX;
  m_Node->y = m_NewY;
}

void GvNetworkMoveNodeCommand::Undo()
{
  if (!m_Node)
    return;
  m_Node->x = m_OldX;
  m_Node->y = m_OldY;
}

void GvNetworkMoveNodeCommand::Read(const xercesc::DOMElement* element)
{
  GvNetwork& network = RequireNetwork(m_Network);
  const Point oldPoint = ReadPoint(element, "oldNode");
  const Point newPoint = ReadPoint(element, "newNode");
  // Everything that can throw comes before the first member is changed, so a failed read keeps the
  // earlier move whole. The match is exact, so the old position stored next is precisely where the
  // node lies.
  m_Node = FindNodeAt(network, oldPoint);
  m_OldX = oldPoint.x;
  m_OldY = oldPoint.y;
  m_NewX = newPoint.x;
  m_NewY = newPoint.y;
}

void GvNetworkMoveNodeCommand::Write(xercesc::DOMElement* element) const
{
  WriteKind(element, "movenode");
  WritePoint(element, "oldNode", m_OldX, m_OldY);
  WritePoint(element, "newNode", m_NewX, m_NewY);
}

std::string GvNetworkMoveNodeCommand::GetDescription() const
{
  std::ostringstream text;
  // The classic locale keeps the decimal point a point and leaves out digit grouping, whatever the
  // user's settings. With the stream's default of six significant digits, 1234567.5 shows as
  // 1.23457e+06, so this text is for display and Write stores the positions separately.
  text.imbue(std::locale::classic());
  text << LayerViewerText(IDS_LV_MOVE_NODE) << m_OldX << "," << m_OldY << ") to (" << m_NewX << "," << m_NewY << ")";
  return text.str();
}

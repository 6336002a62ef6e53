#include "viewer/gvnetwork2commands.h"

#include "framework/base/resourcemanager.h"
#include "platform/exception.h"
#include "resources/lvresource.h"
#include "viewer/commandxml.h"
#include "viewer/gvcommandfactory.h"

#include <xercesc/dom/DOMElement.hpp>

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
  for (GvNetwork2::GvNetworkNode* node : network.GetNodes())
    if (node->x == point.x && node->y == point.y)
      return node;
  throw ArdentaLib::FormatException("The network has no node at " + PointText(point));
}

bool LiesAt(const GvNetwork2::GvNetworkNode* node, const GvNetworkPoint& point)
{
  return node && node->x == point.x && node->y == point.y;
}
} // namespace

// ---- add node ----------------------------------------------------------------------------

GvNetwork2AddNodeCommand::GvNetwork2AddNodeCommand(GvNetwork2* network, double x, double y)
    : GvNetwork2Command(network),
      m_Node(new GvNetwork2::GvNetworkNode(x, y, nullptr))
{
}

GvNetwork2AddNodeCommand::~GvNetwork2AddNodeCommand()
{
  if (m_Owned)
    GvNetwork2::DeleteElement(m_Node);
}

void GvNetwork2AddNodeCommand::Do()
{
  if (!m_Owned)
    return;
  RequireNetwork(m_Network).AddNode(m_Node);
  m_Owned = false;
}

void GvNetwork2AddNodeCommand::Undo()
{
  if (m_Owned)
    return;
  m_Network->DetachNode(m_Node);
  m_Owned = true;
}

void GvNetwork2AddNodeCommand::Read(const xercesc::DOMElement* element)
{
  if (!m_Owned)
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
    : GvNetwork2Command(network),
      m_Link(new GvNetwork2::GvNetworkLink(nullptr, nullptr, nullptr)),
      m_Begin(new GvNetwork2::GvNetworkNode(x1, y1, nullptr)),
      m_End(new GvNetwork2::GvNetworkNode(x2, y2, nullptr))
{
}

GvNetwork2AddLinkCommand::~GvNetwork2AddLinkCommand()
{
  if (m_Owned)
    DeleteOwned();
}

void GvNetwork2AddLinkCommand::DeleteOwned()
{
  GvNetwork2::DeleteElement(m_Link);
  GvNetwork2::DeleteElement(m_Begin);
  GvNetwork2::DeleteElement(m_End);
}

void GvNetwork2AddLinkCommand::Do()
{
  if (!m_Owned)
    return;
  GvNetwork2& network = RequireNetwork(m_Network);
  network.AddNode(m_Begin);
  network.AddNode(m_End);
  network.AddLink(m_Link);
  m_Link->SetBeginNode(m_Begin);
  m_Link->SetEndNode(m_End);
  m_Owned = false;
}

void GvNetwork2AddLinkCommand::Undo()
{
  if (m_Owned)
    return;
  // The link first: it leaves its nodes' lists, which are then empty.
  m_Network->DetachLink(m_Link);
  m_Network->DetachNode(m_End);
  m_Network->DetachNode(m_Begin);
  m_Owned = true;
}

void GvNetwork2AddLinkCommand::Read(const xercesc::DOMElement* element)
{
  if (!m_Owned)
    throw ArdentaLib::LogicException("A link that is in its network cannot be read again");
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

void GvNetwork2EditPropertiesCommand::CopyInto(const std::vector<GvAttributeValue>& values)
{
  if (!m_Element)
    return;
  for (std::size_t i = 0; i < values.size(); ++i)
    m_Element->SetValue(static_cast<int>(i), values[i]);
}

void GvNetwork2EditPropertiesCommand::WriteProperties(xercesc::DOMElement* element,
                                                      const std::vector<std::string>& names) const
{
  using namespace GvCommandXml;
  xercesc::DOMElement* properties = AppendChildElement(element, "oldProperties");
  for (std::size_t i = 0; i < m_OldValues.size(); ++i)
  {
    xercesc::DOMElement* property = AppendChildElement(properties, "property");
    SetAttribute(property, "property", i < names.size() ? names[i] : std::string());
    SetAttribute(property, "oldvalue", AttributeValueToText(m_OldValues[i]));
    SetAttribute(property, "newvalue", i < m_NewValues.size() ? AttributeValueToText(m_NewValues[i]) : "");
  }
}

template <class AddProperties>
void GvNetwork2EditPropertiesCommand::ReadProperties(const xercesc::DOMElement* element, AddProperties addProperties)
{
  using namespace GvCommandXml;
  struct Entry
  {
    std::string name;
    std::string oldValue;
    std::string newValue;
  };
  // Everything is read before the network gets a property, so that a
  // refused element changes nothing.
  std::vector<Entry> entries;
  if (const xercesc::DOMElement* properties = FirstDescendant(element, "oldProperties"))
    for (const xercesc::DOMElement* property = properties->getFirstElementChild(); property;
         property = property->getNextElementSibling())
      entries.push_back(Entry{GetAttribute(property, "property"), GetAttribute(property, "oldvalue"),
                              GetAttribute(property, "newvalue")});
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const Entry& entry : entries)
    names.push_back(entry.name);
  // All names at once: the network refuses more than it holds before it
  // takes any of them.
  const std::vector<int> indices = addProperties(names);
  m_OldValues = m_Element->GetValues();
  m_NewValues = m_Element->GetValues();
  for (std::size_t k = 0; k < entries.size(); ++k)
  {
    const int index = indices[k];
    if (index < 0 || index >= static_cast<int>(m_OldValues.size()))
      throw ArdentaLib::FormatException("The property \"" + entries[k].name + "\" has no value on the element");
    m_OldValues[static_cast<std::size_t>(index)] = GvAttributeValue::Text(entries[k].oldValue);
    m_NewValues[static_cast<std::size_t>(index)] = GvAttributeValue::Text(entries[k].newValue);
  }
}

GvNetwork2EditNodePropertiesCommand::GvNetwork2EditNodePropertiesCommand(GvNetwork2::GvNetworkNode* node,
                                                                         std::vector<GvAttributeValue> oldValues,
                                                                         std::vector<GvAttributeValue> newValues)
    : GvNetwork2EditPropertiesCommand(node, std::move(oldValues), std::move(newValues))
{
}

void GvNetwork2EditNodePropertiesCommand::Read(const xercesc::DOMElement* element)
{
  GvNetwork2& network = RequireNetwork(m_Network);
  m_Element = FindNodeAt(network, ReadPoint(element, "node"));
  ReadProperties(element,
                 [&network](const std::vector<std::string>& names) { return network.AddNodeProperties(names); });
}

void GvNetwork2EditNodePropertiesCommand::Write(xercesc::DOMElement* element) const
{
  GvCommandXml::SetAttribute(element, "class", "networkcommand");
  GvCommandXml::SetAttribute(element, "type", "editnodeproperties");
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

void GvNetwork2EditLinkPropertiesCommand::Read(const xercesc::DOMElement* element)
{
  GvNetwork2& network = RequireNetwork(m_Network);
  const GvNetworkPoint begin = ReadPoint(element, "beginnode");
  const GvNetworkPoint end = ReadPoint(element, "endnode");
  m_Element = nullptr;
  for (GvNetwork2::GvNetworkLink* link : network.GetLinks())
    if (LiesAt(link->GetBeginNode(), begin) && LiesAt(link->GetEndNode(), end))
    {
      m_Element = link;
      break;
    }
  if (!m_Element)
    throw ArdentaLib::FormatException("The network has no link from " + PointText(begin) + " to " + PointText(end));
  ReadProperties(element,
                 [&network](const std::vector<std::string>& names) { return network.AddLinkProperties(names); });
}

void GvNetwork2EditLinkPropertiesCommand::Write(xercesc::DOMElement* element) const
{
  GvCommandXml::SetAttribute(element, "class", "networkcommand");
  GvCommandXml::SetAttribute(element, "type", "editlinkproperties");
  const auto* link = static_cast<const GvNetwork2::GvNetworkLink*>(m_Element);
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

void GvNetwork2MoveNodeCommand::Do()
{
  if (m_Node && m_Network)
    m_Network->MoveNode(m_Node, m_NewX, m_NewY);
}

void GvNetwork2MoveNodeCommand::Undo()
{
  if (m_Node && m_Network)
    m_Network->MoveNode(m_Node, m_OldX, m_OldY);
}

void GvNetwork2MoveNodeCommand::Read(const xercesc::DOMElement* element)
{
  GvNetwork2& network = RequireNetwork(m_Network);
  const GvNetworkPoint oldPoint = ReadPoint(element, "oldNode");
  const GvNetworkPoint newPoint = ReadPoint(element, "newNode");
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
  WritePoint(element, "oldNode", m_OldX, m_OldY);
  WritePoint(element, "newNode", m_NewX, m_NewY);
}

std::string GvNetwork2MoveNodeCommand::GetDescription() const
{
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << "move node (" << m_OldX << "," << m_OldY << ") to (" << m_NewX << "," << m_NewY << ")";
  return text.str();
}

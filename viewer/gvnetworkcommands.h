#pragma once
// The undoable edits of the older network model (gvnetwork.h): adding a
// node, adding a link with its two end nodes, replacing the attributes of
// one node or one link, and moving a node. They write and read the same
// "networkcommand" elements as the edits of the newer model
// (gvnetwork2commands.h); the network layer makes only the newer ones.
//
// An add command owns its new elements until it is done; from then on the
// network's owner does. The older network cannot take an element out, so
// undoing an add leaves it in the network, and doing it again adds nothing
// a second time. None of the commands takes a lock: the caller holds it.
//
// @warning No wxWidgets here: commands are used and tested without a display.

#include "viewer/gvcommand.h"
#include "viewer/gvnetwork.h"

#include <string>

class GvNetworkCommand
{
public:
  explicit GvNetworkCommand(GvNetwork* network) : m_Network(network) {}
  GvNetwork* GetNetwork() const { return m_Network; }
  // The network a command rebuilt from a file is read into.
  void BindNetwork(GvNetwork* network) { m_Network = network; }

protected:
  GvNetwork* m_Network;
};

class GvNetworkAddNodeCommand : public GvNetworkCommand, public GvCommand
{
public:
  // A new node at (x, y), not yet in the network.
  GvNetworkAddNodeCommand(GvNetwork* network, double x, double y);
  ~GvNetworkAddNodeCommand() override;

  // Appends the node to the network, once; the command gives it up.
  void Do() override;
  // The older network cannot take the node out: nothing.
  void Undo() override {}
  // The new node's position is "newnode".
  void Read(const xercesc::DOMElement* element) override;
  void Write(xercesc::DOMElement* element) const override;
  // Text 557, "x,y" and ")".
  std::string GetDescription() const override;

  GvNetwork::GvNetworkNode* GetNode() const { return m_Node; }

private:
  GvNetwork::GvNetworkNode* m_Node;
  bool m_Owned = true;
};

class GvNetworkAddLinkCommand : public GvNetworkCommand, public GvCommand
{
public:
  // A new link from a new node at (x1, y1) to a new node at (x2, y2).
  GvNetworkAddLinkCommand(GvNetwork* network, double x1, double y1, double x2, double y2);
  ~GvNetworkAddLinkCommand() override;

  // Appends the from node, the to node and the link, once; the command
  // gives them up.
  void Do() override;
  void Undo() override {}
  // The end nodes' positions are "newnode1" and "newnode2".
  void Read(const xercesc::DOMElement* element) override;
  void Write(xercesc::DOMElement* element) const override;
  // Text 556, "x1,y1", ") to (", "x2,y2" and ")".
  std::string GetDescription() const override;

  GvNetwork::GvNetworkLink* GetLink() const { return m_Link; }

private:
  GvNetwork::GvNetworkLink* m_Link;
  bool m_Owned = true;
};

// Sets every attribute of the new map on the element, and those of the old
// map on undo (in name order). Attributes in neither map stay as they are.
class GvNetworkEditPropertiesCommand : public GvNetworkCommand, public GvCommand
{
public:
  using Attributes = GvNetwork::GvNetworkElement::Attributes;

  void Do() override { SetOn(m_NewAttributes); }
  void Undo() override { SetOn(m_OldAttributes); }

  const Attributes& GetOldAttributes() const { return m_OldAttributes; }
  const Attributes& GetNewAttributes() const { return m_NewAttributes; }

  // The number a property text stands for: its leading decimal integer
  // ("12abc" is 12), 0 when it has none.
  static double LeadingInteger(const std::string& text);

protected:
  GvNetworkEditPropertiesCommand(GvNetwork* network, GvNetwork::GvNetworkElement* element, Attributes oldAttributes,
                                 Attributes newAttributes);
  // "oldProperties" with one "property" element per old attribute.
  void WriteProperties(xercesc::DOMElement* element) const;
  // Both maps get each property element's "oldvalue" and "newvalue".
  void ReadProperties(const xercesc::DOMElement* element);

  GvNetwork::GvNetworkElement* m_Element;
  Attributes m_OldAttributes;
  Attributes m_NewAttributes;

private:
  void SetOn(const Attributes& attributes);
};

class GvNetworkEditNodePropertiesCommand : public GvNetworkEditPropertiesCommand
{
public:
  // No network, no node, empty maps: bound by BindNetwork and Read.
  GvNetworkEditNodePropertiesCommand();
  GvNetworkEditNodePropertiesCommand(GvNetwork* network, GvNetwork::GvNetworkNode* node, Attributes oldAttributes,
                                     Attributes newAttributes);
  // The node at "node"; refused when there is no network or no node there.
  void Read(const xercesc::DOMElement* element) override;
  void Write(xercesc::DOMElement* element) const override;
  // A blank and text 554.
  std::string GetDescription() const override;
};

class GvNetworkEditLinkPropertiesCommand : public GvNetworkEditPropertiesCommand
{
public:
  GvNetworkEditLinkPropertiesCommand(GvNetwork* network, GvNetwork::GvNetworkLink* link, Attributes oldAttributes,
                                     Attributes newAttributes);
  // The first link from "beginnode" to "endnode"; refused when there is none.
  void Read(const xercesc::DOMElement* element) override;
  void Write(xercesc::DOMElement* element) const override;
  // A blank and text 555.
  std::string GetDescription() const override;
};

class GvNetworkMoveNodeCommand : public GvNetworkCommand, public GvCommand
{
public:
  GvNetworkMoveNodeCommand(GvNetwork* network, GvNetwork::GvNetworkNode* node, double newX, double newY);

  void Do() override;
  void Undo() override;
  // Both positions; the node is the one at "oldNode", refused when none lies
  // there.
  void Read(const xercesc::DOMElement* element) override;
  void Write(xercesc::DOMElement* element) const override;
  // Text 558, "ox,oy", ") to (", "nx,ny" and ")", six significant digits.
  std::string GetDescription() const override;

private:
  GvNetwork::GvNetworkNode* m_Node;
  double m_OldX = 0;
  double m_OldY = 0;
  double m_NewX = 0;
  double m_NewY = 0;
};

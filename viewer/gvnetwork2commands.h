#pragma once
// The undoable edits of a network (gvnetwork2.h): adding a node, adding a
// link with its two end nodes, replacing the values of one node or one
// link, and moving a node. The network layer makes them for its mouse edits
// and its property dialogs; the network command factory rebuilds them from
// command files (XML form in commandxml.h: "networkcommand" elements of the
// types "addnode", "addlink", "editnodeproperties", "editlinkproperties" and
// "movenode").
//
// An add command owns its new elements until it is done and again after it
// is undone: an undo detaches them from the network, a redo adds them
// again, so that no element is ever added twice. The network owns them while
// they are in it. None of the commands takes the network's lock: the caller
// holds it.
//
// Every Do and Undo completes or leaves the network as it was, and keeps
// what it changed so that RevertDo and RevertUndo put exactly that back (a
// group of a command file whose later command failed). Read from a command
// file, the commands count against GvNetwork2::kMaxValueCount what the
// whole file asks of the network before the first of them is read: the
// property names it defines, the values of the nodes and links it adds, and
// those that the property edits hold. A group about to run counts so what
// its run adds to the network as the network is then: the values of the
// nodes and links it adds, and the copy of its element's values that each
// edit keeps while done.
//
// Commands keep pointers into their network. A change made to the network
// outside the commands (a merge, a delete) may remove elements they point
// at; the layer then drops them from the history
// (GvCommandHistory::DropCommandsOn, answered through WorksOn).
//
// @warning No wxWidgets here: commands are used and tested without a display.

#include "viewer/gvattributevalue.h"
#include "viewer/gvcommand.h"
#include "viewer/gvnetwork2.h"

#include <memory>
#include <string>
#include <vector>

class GvLayer;

class GvNetwork2Command : public GvCommand
{
public:
  explicit GvNetwork2Command(GvNetwork2* network) : m_Network(network) {}
  GvNetwork2* GetNetwork() const { return m_Network; }
  // The network a command rebuilt from a file is read into.
  void BindNetwork(GvNetwork2* network) { m_Network = network; }
  bool WorksOn(const void* model) const override { return model == m_Network; }

protected:
  GvNetwork2* m_Network;
};

// An add command: its new elements are the command's until Do adds them to
// the network, and again after Undo detaches them; a Do (Undo) that finds
// them added (detached) changes nothing.
class GvNetwork2AddCommand : public GvNetwork2Command
{
public:
  void Do() final;
  void Undo() final;
  // Only what the last Do or Undo changed.
  void RevertDo() final;
  void RevertUndo() final;
  // The elements the command adds, with their values.
  void CountFromFile(const xercesc::DOMElement* element, GvCommandFileRead& read) const final;
  // The same while the command holds them.
  void CountRun(GvCommandRunDemand& run) const final;

protected:
  using GvNetwork2Command::GvNetwork2Command;
  // Adds the elements, all of them or, failing, none.
  virtual void AddElements(GvNetwork2& network) = 0;
  virtual void DetachElements() = 0;
  // The nodes and links the command adds.
  virtual GvNetwork2::Demand Added() const = 0;
  // Whether the command holds its elements, the network not.
  bool IsOwned() const { return m_Owned; }

private:
  bool m_Owned = true;
  bool m_Changed = false;
};

// Do adds the node to the network; Undo detaches it again, and the command
// keeps it.
class GvNetwork2AddNodeCommand : public GvNetwork2AddCommand
{
public:
  // A new node at (x, y), not yet in the network.
  GvNetwork2AddNodeCommand(GvNetwork2* network, double x, double y);
  ~GvNetwork2AddNodeCommand() override;

  // A new node at "newnode", instead of the one made before.
  void Read(const xercesc::DOMElement* element) override;
  void Write(xercesc::DOMElement* element) const override;
  // Text 562, "x,y" and ")".
  std::string GetDescription() const override;

  GvNetwork2::GvNetworkNode* GetNode() const { return m_Node; }

protected:
  void AddElements(GvNetwork2& network) override;
  void DetachElements() override;
  GvNetwork2::Demand Added() const override { return {1, 0, 0}; }

private:
  GvNetwork2::GvNetworkNode* m_Node;
};

// Do adds the begin node, the end node and the link, then joins the link to
// them; Undo detaches the link and both nodes, and the command keeps them.
class GvNetwork2AddLinkCommand : public GvNetwork2AddCommand
{
public:
  // A new empty link between two new nodes at the two points, none of them
  // yet in the network.
  GvNetwork2AddLinkCommand(GvNetwork2* network, double x1, double y1, double x2, double y2);
  ~GvNetwork2AddLinkCommand() override;

  // New nodes at "newnode1" and "newnode2" and a new link.
  void Read(const xercesc::DOMElement* element) override;
  void Write(xercesc::DOMElement* element) const override;
  // "add link from (x1,y1) to (x2,y2)".
  std::string GetDescription() const override;

  GvNetwork2::GvNetworkLink* GetLink() const { return m_Link; }
  GvNetwork2::GvNetworkNode* GetBeginNode() const { return m_Begin; }
  GvNetwork2::GvNetworkNode* GetEndNode() const { return m_End; }

protected:
  void AddElements(GvNetwork2& network) override;
  void DetachElements() override;
  GvNetwork2::Demand Added() const override { return {2, 1, 0}; }

private:
  void DeleteOwned();

  GvNetwork2::GvNetworkLink* m_Link = nullptr;
  GvNetwork2::GvNetworkNode* m_Begin = nullptr;
  GvNetwork2::GvNetworkNode* m_End = nullptr;
};

// Replaces the values of one element (node or link) with the new values and
// puts the old ones back on undo. Value i belongs to property definition i;
// values behind the lists stay as they are.
class GvNetwork2EditPropertiesCommand : public GvNetwork2Command
{
public:
  void Do() override { CopyInto(m_NewValues); }
  void Undo() override { CopyInto(m_OldValues); }
  // The element's values as they were before the last Do or Undo.
  void RevertDo() override { PutBackReplaced(); }
  void RevertUndo() override { PutBackReplaced(); }
  // The property names the element names, and the values the command then
  // holds: three lists of its element's, its old and new ones and those a
  // run replaces.
  void CountFromFile(const xercesc::DOMElement* element, GvCommandFileRead& read) const override;
  void ReadFromFile(const xercesc::DOMElement* element, GvCommandFileRead& read) override;
  // As from a file of this command alone.
  void Read(const xercesc::DOMElement* element) override;
  // The copy of the element's values that a run makes.
  void CountRun(GvCommandRunDemand& run) const override;

  const std::vector<GvAttributeValue>& GetOldValues() const { return m_OldValues; }
  const std::vector<GvAttributeValue>& GetNewValues() const { return m_NewValues; }

protected:
  GvNetwork2EditPropertiesCommand(GvNetwork2::GvNetworkElement* element, std::vector<GvAttributeValue> oldValues,
                                  std::vector<GvAttributeValue> newValues);
  // "oldProperties" with one "property" element per old value.
  void WriteProperties(xercesc::DOMElement* element, const std::vector<std::string>& names) const;
  // The element of the command's XML element in the network, refused
  // when there is none there.
  virtual GvNetwork2::GvNetworkElement& FindElement(GvNetwork2& network, const xercesc::DOMElement* element) const = 0;
  // The kind of element the command edits.
  virtual GvNetwork2::ElementKind Kind() const = 0;

  GvNetwork2::GvNetworkElement* m_Element;
  std::vector<GvAttributeValue> m_OldValues;
  std::vector<GvAttributeValue> m_NewValues;

private:
  // The element's values with the list copied over its first ones, put in
  // place of the element's whole list, which is kept as the replaced one.
  void CopyInto(const std::vector<GvAttributeValue>& values);
  void PutBackReplaced() noexcept;

  std::vector<GvAttributeValue> m_Replaced;
  bool m_HasReplaced = false;
};

class GvNetwork2EditNodePropertiesCommand : public GvNetwork2EditPropertiesCommand
{
public:
  // The network is the node's network.
  GvNetwork2EditNodePropertiesCommand(GvNetwork2::GvNetworkNode* node, std::vector<GvAttributeValue> oldValues,
                                      std::vector<GvAttributeValue> newValues);
  // Read takes the node at "node" (refused when the network has none there)
  // and defines every property element's name on the network; the values at
  // its index become its "oldvalue" and "newvalue" texts. Both lists start
  // as the node's values, so that a property the file does not name keeps
  // its value.
  void Write(xercesc::DOMElement* element) const override;
  // A blank and text 559.
  std::string GetDescription() const override;

protected:
  GvNetwork2::GvNetworkElement& FindElement(GvNetwork2& network, const xercesc::DOMElement* element) const override;
  GvNetwork2::ElementKind Kind() const override { return GvNetwork2::ElementKind::kNode; }
};

class GvNetwork2EditLinkPropertiesCommand : public GvNetwork2EditPropertiesCommand
{
public:
  GvNetwork2EditLinkPropertiesCommand(GvNetwork2::GvNetworkLink* link, std::vector<GvAttributeValue> oldValues,
                                      std::vector<GvAttributeValue> newValues);
  // Read as the node edit's, on the first link from "beginnode" to
  // "endnode"; refused when there is none.
  void Write(xercesc::DOMElement* element) const override;
  // A blank and text 560.
  std::string GetDescription() const override;

protected:
  GvNetwork2::GvNetworkElement& FindElement(GvNetwork2& network, const xercesc::DOMElement* element) const override;
  GvNetwork2::ElementKind Kind() const override { return GvNetwork2::ElementKind::kLink; }
};

class GvNetwork2MoveNodeCommand : public GvNetwork2Command
{
public:
  // Nothing to move until it is read.
  explicit GvNetwork2MoveNodeCommand(GvNetwork2* network) : GvNetwork2Command(network) {}

  // Moves the node to the new position (the network's box follows).
  void Do() override;
  // Moves it back.
  void Undo() override;
  // The node where it was before the last Do or Undo.
  void RevertDo() override { PutBack(); }
  void RevertUndo() override { PutBack(); }
  // Both positions; the node is the one at "oldNode", refused when none lies
  // there.
  void Read(const xercesc::DOMElement* element) override;
  void Write(xercesc::DOMElement* element) const override;
  // "move node (ox,oy) to (nx,ny)", six significant digits.
  std::string GetDescription() const override;

private:
  void MoveTo(double x, double y);
  void PutBack();

  GvNetwork2::GvNetworkNode* m_Node = nullptr;
  double m_OldX = 0;
  double m_OldY = 0;
  double m_NewX = 0;
  double m_NewY = 0;
  // Where the last Do or Undo found the node.
  GvNetworkPoint m_Before;
};

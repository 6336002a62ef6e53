#pragma once
// The network behind a network layer: nodes with world coordinates, links
// between nodes that may carry waypoints (the inner vertices of a polyline),
// named node and link properties with one value per element, a bounding box
// that always covers what the network holds, and a change counter that
// every change raises.
//
// The network owns its elements. Elements are made inside a network (their
// constructors add them) and leave it through RemoveNode, RemoveLink or
// Clear, which delete them, or through DetachNode and DetachLink, which
// hand them back to the caller (an undone edit); a detached element is
// deleted with
// DeleteElement, which refuses one that still has a network. Element
// destructors are not public, so nothing else can delete an element that
// the network still lists.
//
// No operation takes the lock: callers that draw or edit take it with
// GvNetwork2::Lock. User-interface thread only.
//
// Nodes and links take their memory from a pool that every network shares
// (any thread may use it): a traced network makes hundreds of thousands of
// them, for which the heap's bookkeeping costs far more than the tracing.
//
// @warning No wxWidgets here: networks are used and tested without a display.

#include "viewer/gvattributevalue.h"
#include "viewer/gvobjectlevellockable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct GvNetworkPoint
{
  double x = 0;
  double y = 0;
};

class GvNetwork2 : public GvObjectLevelLockable<GvNetwork2>
{
public:
  class GvNetworkLink;

  // A node, a link or a group of a network.
  class GvNetworkElement
  {
  public:
    GvNetworkElement(const GvNetworkElement&) = delete;
    GvNetworkElement& operator=(const GvNetworkElement&) = delete;

    // Null while detached.
    GvNetwork2* GetNetwork() const { return m_Network; }
    // The element's position in its network list; -1 while detached.
    int GetIndex() const { return m_Index; }
    // Value i belongs to property definition i of the element's kind.
    const std::vector<GvAttributeValue>& GetValues() const { return m_Values; }
    // Sets value index and raises the network's change counter; an index
    // beyond the element's values changes nothing and answers false.
    bool SetValue(int index, const GvAttributeValue& value);
    // Replaces the whole list (fitted to the definitions when the element
    // joins a network).
    void SetValues(std::vector<GvAttributeValue> values) { m_Values = std::move(values); }
    // Puts values in place of the element's list and answers the list it
    // held, taking no memory and counting no change; the caller lays the
    // list out from the element's own, as long as its definitions.
    std::vector<GvAttributeValue> ExchangeValues(std::vector<GvAttributeValue>&& values) noexcept;

  protected:
    friend class GvNetwork2;
    GvNetworkElement() = default;
    virtual ~GvNetworkElement() = default;
    // What deleting the element while it has a network throws.
    virtual const char* AttachedDeletionText() const = 0;

    GvNetwork2* m_Network = nullptr;
    int m_Index = -1;
    std::vector<GvAttributeValue> m_Values;
  };

  class GvNetworkNode : public GvNetworkElement
  {
  public:
    // Made inside the network (AddNode); a null network leaves it detached.
    GvNetworkNode(double x, double y, GvNetwork2* network);
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    double x = 0;
    double y = 0;

    // Links whose end node (incoming) or begin node (outgoing) this is.
    const std::vector<GvNetworkLink*>& GetIncomingLinks() const { return m_Incoming; }
    const std::vector<GvNetworkLink*>& GetOutgoingLinks() const { return m_Outgoing; }
    // Takes the link out of the list and clears its begin (end) node; a link
    // the list does not hold is left as it is. Raises the change counter
    // when the node is in a network.
    void RemoveOutgoingLink(GvNetworkLink* link);
    void RemoveIncomingLink(GvNetworkLink* link);

  protected:
    ~GvNetworkNode() override = default;
    const char* AttachedDeletionText() const override;

  private:
    friend class GvNetwork2;
    friend class GvNetworkLink;
    std::vector<GvNetworkLink*> m_Incoming;
    std::vector<GvNetworkLink*> m_Outgoing;
  };

  class GvNetworkLink : public GvNetworkElement
  {
  public:
    // Made inside the network (AddLink), then given its two nodes; a null
    // node leaves that end open.
    GvNetworkLink(GvNetworkNode* begin, GvNetworkNode* end, GvNetwork2* network);
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    GvNetworkNode* GetBeginNode() const { return m_Begin; }
    GvNetworkNode* GetEndNode() const { return m_End; }
    // A different node: the link leaves the old node's list and joins the
    // new one's (null: the end stays open).
    void SetBeginNode(GvNetworkNode* node);
    void SetEndNode(GvNetworkNode* node);

    // The inner vertices in drawing order; the end nodes are not repeated.
    const std::vector<GvNetworkPoint>& GetWaypoints() const { return m_Waypoints; }
    // Both keep the network's box fitting what it holds.
    void ClearWaypoints();
    void SetWaypoints(const std::vector<GvNetworkPoint>& waypoints);

  protected:
    ~GvNetworkLink() override = default;
    const char* AttachedDeletionText() const override;

  private:
    friend class GvNetwork2;
    friend class GvNetworkNode;
    GvNetworkNode* m_Begin = nullptr;
    GvNetworkNode* m_End = nullptr;
    std::vector<GvNetworkPoint> m_Waypoints;
  };

  // Nothing makes groups; a network deletes the ones it holds when cleared.
  class GvNetworkGroup : public GvNetworkElement
  {
  public:
    explicit GvNetworkGroup(GvNetwork2* network);
    std::vector<GvNetworkElement*> members;

  protected:
    ~GvNetworkGroup() override = default;
    const char* AttachedDeletionText() const override;

  private:
    friend class GvNetwork2;
  };

  // Smallest x, largest y, largest x, smallest y (y grows upwards); all 0
  // while not valid.
  struct BoundingBox
  {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool valid = false;
  };

  GvNetwork2() = default;
  // Clear: deletes every element.
  virtual ~GvNetwork2();
  GvNetwork2(const GvNetwork2&) = delete;
  GvNetwork2& operator=(const GvNetwork2&) = delete;

  // Deletes a detached element. One that still has a network is refused:
  // "Detach the node from the network before deleting the node." (link,
  // group alike) is thrown as an ArdentaLib::LogicException and the element
  // stays as it was.
  static void DeleteElement(GvNetworkElement* element);

  // Deletes every node, link and group, forgets the property definitions,
  // clears the box.
  void Clear();

  // Adds the element at the end of its list and answers its index; its
  // values are fitted to the definitions of its kind (cut, or padded with
  // empty texts) and the box widened by what it holds.
  int AddNode(GvNetworkNode* node);
  int AddLink(GvNetworkLink* link);
  int AddGroup(GvNetworkGroup* group);
  // Deletes the node; its links stay with that end open. Nothing for null.
  void RemoveNode(GvNetworkNode* node);
  // Deletes the link after taking it out of its nodes' lists. Nothing for
  // null.
  void RemoveLink(GvNetworkLink* link);
  // As RemoveNode and RemoveLink, but the element is not deleted: it is
  // detached and belongs to the caller, who may add it again. Its values
  // belonged to the network's definitions and go: a detached element holds
  // none, and gets an empty one per definition when it is added again (an
  // undone add whose nodes had many properties keeps no memory for them).
  void DetachNode(GvNetworkNode* node);
  void DetachLink(GvNetworkLink* link);
  void MoveNode(GvNetworkNode* node, double x, double y);

  // The most property definitions of one kind (node, link) a network
  // holds. Every element carries one value per definition, so that each
  // definition costs a value on every node (link): a command file of a few
  // kilobytes naming thousands of properties would fill the memory. No real
  // network table comes near it: a shape file's table (dBase) holds at most
  // 2,046 fields, and the tools that write them stop at 255.
  static constexpr int kMaxPropertyCount = 2048;
  // The most property values (nodes times node properties and links times
  // link properties) that a command file may make a network and the
  // commands read for it hold, some 0.8 GB of values: the count of
  // definitions alone still lets a file of a few hundred kilobytes give
  // every node of a large network thousands of values. The networks read
  // here, the sewers and rivers of a region, hold a few million: tens of
  // thousands of links with a few dozen fields each.
  static constexpr std::int64_t kMaxValueCount = std::int64_t(1) << 24;

  // What commands ask of the network besides what it holds, read from a
  // command file or about to run: the nodes (links) they add and the lists
  // of a node's (link's) values they hold, each a value per definition of
  // its kind, and the values they hold besides.
  struct Demand
  {
    std::int64_t nodes = 0;
    std::int64_t links = 0;
    std::int64_t values = 0;

    Demand& operator+=(const Demand& more)
    {
      nodes += more.nodes;
      links += more.links;
      values += more.values;
      return *this;
    }
  };
  enum class ElementKind
  {
    kNode,
    kLink
  };
  // The property values the network holds: one per element and definition
  // of its kind.
  std::int64_t GetValueCount() const;
  // Refuses with an ArdentaLib::FormatException that names both numbers a
  // demand of the commands read from a file that would take the property
  // values past kMaxValueCount (and past the values the network holds, so
  // that a network read larger from its own files can still be edited
  // without growing).
  void CheckValueRoom(const Demand& demand) const;
  // As CheckValueRoom, for the whole of a command file before its first
  // command is read: with the definitions that the property names its
  // commands define would add, counted once each without regard to case
  // (those the network has not at all). Names that would take a kind's
  // definitions past kMaxPropertyCount are refused first, as AddNodeProperties
  // refuses them.
  void CheckFileRoom(const std::vector<std::string>& nodeNames, const std::vector<std::string>& linkNames,
                     const Demand& demand) const;
  // Refuses with an ArdentaLib::OutOfMemoryException that names both
  // numbers a run of commands that would take the property values, with
  // what the run adds, past kMaxValueCount (and past those the network
  // holds).
  void CheckRunRoom(const Demand& demand) const;

  // A name that exists, compared without regard to case, renames that
  // definition and answers its index (nothing else changes); otherwise
  // every element of the kind gets one more value, an empty text. A name
  // past kMaxPropertyCount definitions is refused with an
  // ArdentaLib::FormatException, and nothing changes.
  int AddNodeProperty(const std::string& name);
  int AddLinkProperty(const std::string& name);
  // As AddNodeProperty (AddLinkProperty) with each name in turn, answering
  // their indices in the same order; every element's values grow once. When
  // the names, counted once each without regard to case, would take the
  // definitions past kMaxPropertyCount, or the values, with the demand, past
  // kMaxValueCount (CheckValueRoom), they are refused with an
  // ArdentaLib::FormatException before anything changes; so is an
  // allocation that fails, with its std::bad_alloc.
  std::vector<int> AddNodeProperties(const std::vector<std::string>& names, const Demand& demand);
  std::vector<int> AddLinkProperties(const std::vector<std::string>& names, const Demand& demand);
  std::vector<int> AddNodeProperties(const std::vector<std::string>& names);
  std::vector<int> AddLinkProperties(const std::vector<std::string>& names);

  // The property definitions of both kinds as they were when saved.
  class SavedProperties
  {
  public:
    SavedProperties();
    ~SavedProperties();
    SavedProperties(SavedProperties&&) noexcept;
    SavedProperties& operator=(SavedProperties&&) noexcept;

  private:
    friend class GvNetwork2;
    struct Kinds;
    std::unique_ptr<Kinds> m_Kinds;
  };
  SavedProperties SaveProperties() const;
  // Puts the saved definitions back, taking no memory, and cuts every
  // element's values to them: what a network that has only gained
  // definitions since they were saved (definitions are never taken away)
  // needs to be as it was. Nothing when the definitions are the saved ones;
  // the saved ones are used up.
  void RestoreProperties(SavedProperties&& saved) noexcept;
  // The definition of that name, compared without regard to case.
  bool FindNodeProperty(const std::string& name, int& index) const;
  bool FindLinkProperty(const std::string& name, int& index) const;
  int GetNodePropertyCount() const { return static_cast<int>(m_NodeProperties.names.size()); }
  int GetLinkPropertyCount() const { return static_cast<int>(m_LinkProperties.names.size()); }
  const std::vector<std::string>& GetNodePropertyNames() const { return m_NodeProperties.names; }
  const std::vector<std::string>& GetLinkPropertyNames() const { return m_LinkProperties.names; }

  const std::vector<GvNetworkNode*>& GetNodes() const { return m_Nodes; }
  const std::vector<GvNetworkLink*>& GetLinks() const { return m_Links; }
  const std::vector<GvNetworkGroup*>& GetGroups() const { return m_Groups; }

  // A box that a removal left to be recomputed is recomputed here, once,
  // however many removals came before (undoing thousands of added nodes
  // that all lay on one edge would otherwise go over the whole network
  // for each of them). Reading the box may thus write it: another thread
  // holds the lock to read it, as it does to edit.
  const BoundingBox& GetBoundingBox() const;
  // Over every node and every waypoint; without nodes the box is invalid
  // (waypoints alone do not make one).
  void RecomputeBoundingBox();
  void ExtendBoundingBox(const GvNetworkPoint& point);
  // Recomputes when a removed point lay on an edge of the box.
  void UpdateBoundingBoxForRemovedPoint(const GvNetworkPoint& point);
  void UpdateBoundingBoxForRemovedPoints(const std::vector<GvNetworkPoint>& points);

  std::int64_t GetChangeCount() const { return m_ChangeCount; }
  void CountChange() { ++m_ChangeCount; }
  void CountChanges(std::int64_t count) { m_ChangeCount += count; }

private:
  // The definitions of one kind, with their indices by name folded to
  // lower case, so that a name is found without going over the others.
  struct PropertyDefinitions
  {
    std::vector<std::string> names;
    std::unordered_map<std::string, int> indexByFoldedName;
  };

  template <class Element>
  static void EraseAndRenumber(std::vector<Element*>& list, Element* element);
  template <class Element>
  int Append(std::vector<Element*>& list, Element* element, std::size_t valueCount);
  template <class Element>
  std::vector<int> AddProperties(PropertyDefinitions& definitions, const std::vector<Element*>& elements,
                                 const std::vector<std::string>& names, const char* kind, const Demand& demand);
  // The values with the demand and with the definitions counted given.
  std::int64_t ValueCountWith(const Demand& demand, std::size_t nodeDefinitions, std::size_t linkDefinitions) const;
  // Empty when they fit; else why not, the values said to be held by those
  // who would hold them.
  std::string ValueRoomRefusal(const Demand& demand, std::size_t nodeDefinitions, std::size_t linkDefinitions,
                               const char* holders) const;
  void CheckValueRoom(const Demand& demand, std::size_t nodeDefinitions, std::size_t linkDefinitions) const;
  // The definitions there would be with the names added, refused past
  // kMaxPropertyCount.
  static std::size_t CountWithNames(const PropertyDefinitions& definitions, const std::vector<std::string>& names,
                                    const char* kind);
  static void CheckPropertyCount(std::size_t count, const char* kind);
  template <class Iterator>
  static void CutValues(Iterator first, Iterator last, std::size_t count) noexcept;
  bool OnBoxEdge(const GvNetworkPoint& point) const;
  BoundingBox ComputeBoundingBox() const;
  // What a removal does where the box would have to be recomputed: it is
  // recomputed when it is next read (at once when no node is left, which
  // costs nothing).
  void LeaveBoxToRecompute();
  // Widens a box that is not left to be recomputed (one that is covers the
  // point anyway, as it is in the network).
  void WidenBoundingBox(const GvNetworkPoint& point);

  mutable BoundingBox m_Box;
  // True while m_Box is left to be recomputed; then there is at least one
  // node.
  mutable bool m_BoxStale = false;
  std::vector<GvNetworkNode*> m_Nodes;
  std::vector<GvNetworkLink*> m_Links;
  std::vector<GvNetworkGroup*> m_Groups;
  PropertyDefinitions m_NodeProperties;
  PropertyDefinitions m_LinkProperties;
  std::int64_t m_ChangeCount = 0;
};

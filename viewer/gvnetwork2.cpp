/*
 * Keeps a network of nodes, links and groups together with the value lists, indices, bounding box
 * and change count that depend on them. Adding an element appends it, sizes its values to the
 * property definitions and records its index; detaching empties the values, renumbers what follows
 * and leaves the element to the caller. New properties are counted against the limits before
 * anything is altered. The box widens at once, but a point leaving its edge only marks it stale
 * until the next read. Nodes and links draw their memory from shared pools.
 */
#include "viewer/gvnetwork2.h"

#include "framework/base/stringutil.h"
#include "platform/exception.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <unordered_set>

#if defined(__SANITIZE_ADDRESS__)
#define TULMOR_POOL_ELEMENTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Asked in a nested condition, because a preprocessor without __has_feature could not parse this
// call even behind a failed defined() test.
#define TULMOR_POOL_ELEMENTS 0
#endif
#endif
#ifndef TULMOR_POOL_ELEMENTS
#define TULMOR_POOL_ELEMENTS 1
#endif

namespace
{
// The key a property name is found by: compared without regard to case.
std::string FoldedName(std::string name)
{
  ArdentaLib::ToLower(name);
  return name;
}

void Widen(GvNetwork2::BoundingBox& box, const GvNetworkPoint& point)
{
  // y grows upwards, so top is the largest y and bottom the smallest: a box with left 0, top 10,
  // right 20, bottom 0 widened by (25, -3) gets right 25 and bottom -3.
  box.left = std::min(box.left, point.x);
  box.top = std::max(box.top, point.y);
  box.right = std::max(box.right, point.x);
  box.bottom = std::min(box.bottom, point.y);
}

// Slots of one size, taken from blocks of many slots; a slot given back is
// kept for the next take, and the blocks go back to the heap when the last
// slot taken is given back. Under AddressSanitizer every slot comes from the
// heap, so that it still sees each element's lifetime.
template <std::size_t kSize>
class SlotPool
{
public:
  void* Take()
  {
#if TULMOR_POOL_ELEMENTS
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Free)
      AddBlock();
    Slot* slot = m_Free;
    m_Free = slot->next;
    // Counted only once a slot is in hand; an AddBlock that throws leaves the count and the free
    // list as they were.
    ++m_Taken;
    return slot;
#else
    return ::operator new(kSize);
#endif
  }

  void Give(void* memory) noexcept
  {
#if TULMOR_POOL_ELEMENTS
    const std::lock_guard<std::mutex> lock(m_Mutex);
    // With no slot taken, every slot of every block is free, this one included. The free list lies
    // inside those blocks, so it has to be dropped with them, and the slot must not be threaded on
    // afterwards.
    if (--m_Taken == 0)
    {
      for (void* block : m_Blocks)
        ::operator delete(block);
      m_Blocks.clear();
      m_Free = nullptr;
      return;
    }
    Slot* slot = static_cast<Slot*>(memory);
    slot->next = m_Free;
    m_Free = slot;
#else
    ::operator delete(memory);
#endif
  }

private:
  // The link of the free list is written into the unused slot itself, so a free slot needs no
  // extra memory but must be at least a pointer wide.
  struct Slot
  {
    Slot* next;
  };
  static_assert(kSize >= sizeof(Slot));
  // About 64 KiB: below the size for which the heap maps memory of its own.
  static constexpr std::size_t kSlotsPerBlock = (std::size_t(64) << 10) / kSize;

  void AddBlock()
  {
    // Room for the pointer comes before the block, so that push_back cannot fail and leak a block
    // just allocated.
    m_Blocks.reserve(m_Blocks.size() + 1);
    // Whole slots only: for a kSize of 200, 65536 / 200 gives 327 slots in 65400 bytes. As kSize
    // is the size of a class, and so a multiple of its alignment, each slot is aligned when the
    // block is.
    constexpr std::size_t kBlockBytes = kSlotsPerBlock * kSize;
    auto* block = static_cast<unsigned char*>(::operator new(kBlockBytes));
    m_Blocks.push_back(block);
    // Threaded from the back, so that slots are taken in address order.
    for (std::size_t i = kSlotsPerBlock; i-- > 0;)
    {
      auto* slot = reinterpret_cast<Slot*>(block + i * kSize);
      slot->next = m_Free;
      m_Free = slot;
    }
  }

  std::mutex m_Mutex;
  Slot* m_Free = nullptr;
  std::vector<void*> m_Blocks;
  std::size_t m_Taken = 0;
};

// Never destroyed: an element still alive when static objects go (a
// network held by one) is deleted into it.
template <class Element>
SlotPool<sizeof(Element)>& PoolOf()
{
  static auto* pool = new SlotPool<sizeof(Element)>;
  return *pool;
}

// The memory of an element of that class from its pool; a class derived
// from it (another size) uses the heap.
template <class Element>
void* TakeMemory(std::size_t size)
{
  return size == sizeof(Element) ? PoolOf<Element>().Take() : ::operator new(size);
}

// Has to choose by the same test as TakeMemory: heap memory given to a pool would enter its free
// list and throw off its count of slots taken.
template <class Element>
void GiveMemory(void* memory, std::size_t size) noexcept
{
  if (size == sizeof(Element))
    PoolOf<Element>().Give(memory);
  else
    ::operator delete(memory);
}

template <class Element>
bool Erase(std::vector<Element*>& list, Element* element)
{
  const auto it = std::find(list.begin(), list.end(), element);
  if (it == list.end())
    return false;
  list.erase(it);
  return true;
}
} // namespace

// Takes the element out of its list and numbers those behind it anew. The
// element's index says where it is: an undo takes out the last element
// added, which costs nothing to find and nothing to renumber behind.
template <class Element>
void GvNetwork2::EraseAndRenumber(std::vector<Element*>& list, Element* element)
{
  // The index is believed only if the list really holds the element there, so an element of
  // another list or one already taken out (index -1) changes nothing.
  const int index = element->m_Index;
  if (index < 0 || index >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(index)] != element)
    return;
  // Taking index 1 out of four elements leaves position at the former third one; the loop then
  // gives the last two the indices 1 and 2.
  const auto position = list.erase(list.begin() + index);
  for (auto behind = position; behind != list.end(); ++behind)
    (*behind)->m_Index = static_cast<int>(behind - list.begin());
}

// ---- elements ---------------------------------------------------------------------------

bool GvNetwork2::GvNetworkElement::SetValue(int index, const GvAttributeValue& value)
{
  // The list is as long as the property definitions while the element is attached. Detaching
  // empties it, so an element just detached refuses every index.
  if (index < 0 || index >= static_cast<int>(m_Values.size()))
    return false;
  m_Values[index] = value;
  if (m_Network)
    m_Network->CountChange();
  return true;
}

std::vector<GvAttributeValue>
GvNetwork2::GvNetworkElement::ExchangeValues(std::vector<GvAttributeValue>&& values) noexcept
{
  // Whole lists change hands by moving, so nothing is allocated and nothing can fail. The new
  // length is not compared with the definitions and no change is counted, which leaves both to the
  // caller.
  std::vector<GvAttributeValue> held = std::move(m_Values);
  m_Values = std::move(values);
  return held;
}

void* GvNetwork2::GvNetworkNode::operator new(std::size_t size)
{
  return TakeMemory<GvNetworkNode>(size);
}

void GvNetwork2::GvNetworkNode::operator delete(void* memory, std::size_t size) noexcept
{
  GiveMemory<GvNetworkNode>(memory, size);
}

GvNetwork2::GvNetworkNode::GvNetworkNode(double x, double y, GvNetwork2* network) : x(x), y(y)
{
  // Must follow the coordinates' initialisers, as AddNode reads x and y to widen the box.
  if (network)
    network->AddNode(this);
}

const char* GvNetwork2::GvNetworkNode::AttachedDeletionText() const
{
  return "Detach the node from the network before deleting the node.";
}

// Undoes both sides of the tie: the node's list and the link's pointer have to agree, a link
// standing in m_Outgoing of the node its m_Begin names. A link that is not in the list is left
// alone and no change is counted.
void GvNetwork2::GvNetworkNode::RemoveOutgoingLink(GvNetworkLink* link)
{
  if (!link || !Erase(m_Outgoing, link))
    return;
  link->m_Begin = nullptr;
  if (m_Network)
    m_Network->CountChange();
}

void GvNetwork2::GvNetworkNode::RemoveIncomingLink(GvNetworkLink* link)
{
  if (!link || !Erase(m_Incoming, link))
    return;
  link->m_End = nullptr;
  if (m_Network)
    m_Network->CountChange();
}

void* GvNetwork2::GvNetworkLink::operator new(std::size_t size)
{
  return TakeMemory<GvNetworkLink>(size);
}

void GvNetwork2::GvNetworkLink::operator delete(void* memory, std::size_t size) noexcept
{
  GiveMemory<GvNetworkLink>(memory, size);
}

GvNetwork2::GvNetworkLink::GvNetworkLink(GvNetworkNode* begin, GvNetworkNode* end, GvNetwork2* network)
{
  // The link joins without end nodes, which AddLink does not need: it looks only at the property
  // count and the waypoints.
  if (network)
    network->AddLink(this);
  SetBeginNode(begin);
  SetEndNode(end);
}

const char* GvNetwork2::GvNetworkLink::AttachedDeletionText() const
{
  return "Detach the link from the network before deleting the link.";
}

void GvNetwork2::GvNetworkLink::SetBeginNode(GvNetworkNode* node)
{
  if (node == m_Begin)
    return;
  // RemoveOutgoingLink counts a change of its own, so moving a link between two nodes of a network
  // counts twice, once for leaving and once for arriving.
  if (m_Begin)
    m_Begin->RemoveOutgoingLink(this);
  m_Begin = nullptr;
  if (!node)
    return;
  // Listed before m_Begin is set: if the list cannot grow, the link is left without a begin node
  // instead of naming one that does not list it.
  node->m_Outgoing.push_back(this);
  m_Begin = node;
  if (GvNetwork2* network = node->GetNetwork())
    network->CountChange();
}

void GvNetwork2::GvNetworkLink::SetEndNode(GvNetworkNode* node)
{
  if (node == m_End)
    return;
  if (m_End)
    m_End->RemoveIncomingLink(this);
  m_End = nullptr;
  if (!node)
    return;
  node->m_Incoming.push_back(this);
  m_End = node;
  // The node's network is told, not the link's, so tying a link that is not attached itself still
  // counts.
  if (GvNetwork2* network = node->GetNetwork())
    network->CountChange();
}

void GvNetwork2::GvNetworkLink::ClearWaypoints()
{
  if (m_Waypoints.empty())
    return;
  // The old points are kept aside because the box test needs them after the link has let go of
  // them; a recomputation reads the links' waypoints and must no longer find them there.
  const std::vector<GvNetworkPoint> removed = std::move(m_Waypoints);
  m_Waypoints.clear();
  if (m_Network)
  {
    m_Network->UpdateBoundingBoxForRemovedPoints(removed);
    m_Network->CountChange();
  }
}

void GvNetwork2::GvNetworkLink::SetWaypoints(const std::vector<GvNetworkPoint>& waypoints)
{
  // Lets the box give up the old points first. If one of them lay on an edge the box is now stale
  // and the widening below does nothing, which is enough, since the recomputation reads the new
  // points from the link.
  ClearWaypoints();
  m_Waypoints = waypoints;
  if (!m_Network)
    return;
  for (const GvNetworkPoint& point : m_Waypoints)
    m_Network->WidenBoundingBox(point);
  m_Network->CountChange();
}

GvNetwork2::GvNetworkGroup::GvNetworkGroup(GvNetwork2* network)
{
  if (network)
    network->AddGroup(this);
}

const char* GvNetwork2::GvNetworkGroup::AttachedDeletionText() const
{
  return "Detach the group from the network before deleting the group.";
}

// ---- the network ------------------------------------------------------------------------

GvNetwork2::~GvNetwork2()
{
  Clear();
}

// Takes only elements that are in no network, since deleting an attached one would leave its
// pointer in the network's list. Null is ignored.
void GvNetwork2::DeleteElement(GvNetworkElement* element)
{
  if (!element)
    return;
  if (element->m_Network)
    throw ArdentaLib::LogicException(element->AttachedDeletionText());
  delete element;
}

// Deletes everything without detaching it first, which saves searching and renumbering the lists.
// From the first loop until their own deletion the links still point at deleted nodes, so nothing
// in between may follow m_Begin or m_End.
void GvNetwork2::Clear()
{
  for (GvNetworkNode* node : m_Nodes)
  {
    node->m_Network = nullptr;
    node->m_Index = -1;
    delete node;
  }
  m_Nodes.clear();
  for (GvNetworkLink* link : m_Links)
  {
    link->m_Network = nullptr;
    link->m_Index = -1;
    delete link;
  }
  m_Links.clear();
  for (GvNetworkGroup* group : m_Groups)
  {
    group->m_Network = nullptr;
    group->m_Index = -1;
    delete group;
  }
  m_Groups.clear();
  m_NodeProperties = PropertyDefinitions{};
  m_LinkProperties = PropertyDefinitions{};
  m_Box = BoundingBox{};
  m_BoxStale = false;
  // Clearing is one more change; the count is not set back to its start.
  CountChange();
}

// The memory comes first, so that an allocation that fails leaves the
// element and the list as they were. The list grows by half again when it
// is full, as push_back would.
template <class Element>
int GvNetwork2::Append(std::vector<Element*>& list, Element* element, std::size_t valueCount)
{
  // A full list of 100 grows to 150, and an empty one to 16, the least step. Reserving just one
  // place would copy the whole list on each add.
  if (list.size() == list.capacity())
    list.reserve(list.size() + std::max<std::size_t>(list.size() / 2, 16));
  // Fits the values to the definitions, adding empty ones or cutting surplus ones. After this line
  // nothing can fail, so pointer, index and list entry are set together.
  element->m_Values.resize(valueCount);
  element->m_Network = this;
  element->m_Index = static_cast<int>(list.size());
  list.push_back(element);
  return element->m_Index;
}

int GvNetwork2::AddNode(GvNetworkNode* node)
{
  const int index = Append(m_Nodes, node, m_NodeProperties.names.size());
  WidenBoundingBox({node->x, node->y});
  CountChange();
  return index;
}

int GvNetwork2::AddLink(GvNetworkLink* link)
{
  const int index = Append(m_Links, link, m_LinkProperties.names.size());
  // Waypoints given before the link was attached have not reached the box yet.
  for (const GvNetworkPoint& point : link->m_Waypoints)
    WidenBoundingBox(point);
  CountChange();
  return index;
}

int GvNetwork2::AddGroup(GvNetworkGroup* group)
{
  // Groups have no property definitions, hence no values, and they do not touch the box.
  const int index = Append(m_Groups, group, 0);
  CountChange();
  return index;
}

void GvNetwork2::DetachNode(GvNetworkNode* node)
{
  if (!node || node->m_Network != this)
    return;
  // The links stay in the network and lose only this end. Their pointers are cleared directly,
  // because RemoveIncomingLink would erase from the very list being walked.
  for (GvNetworkLink* link : node->m_Incoming)
    link->m_End = nullptr;
  for (GvNetworkLink* link : node->m_Outgoing)
    link->m_Begin = nullptr;
  node->m_Incoming.clear();
  node->m_Outgoing.clear();
  // Swapping with an empty list gives the memory back, which clear() would not do.
  std::vector<GvAttributeValue>().swap(node->m_Values);
  // Whether the last node takes the box with it depends on where it lies in
  // the box: the box is wanted now.
  if (m_BoxStale && m_Nodes.size() == 1)
    RecomputeBoundingBox();
  EraseAndRenumber(m_Nodes, node);
  node->m_Network = nullptr;
  node->m_Index = -1;
  // Comes after the erase, because LeaveBoxToRecompute asks whether nodes are left. In a box from
  // (0, 0) to (10, 10), taking out (5, 5) changes nothing, while (10, 4) lies on the right edge
  // and makes the box stale.
  if (!m_BoxStale && m_Box.valid && OnBoxEdge({node->x, node->y}))
    LeaveBoxToRecompute();
  CountChange();
}

void GvNetwork2::DetachLink(GvNetworkLink* link)
{
  if (!link || link->m_Network != this)
    return;
  if (link->m_Begin)
    Erase(link->m_Begin->m_Outgoing, link);
  if (link->m_End)
    Erase(link->m_End->m_Incoming, link);
  link->m_Begin = nullptr;
  link->m_End = nullptr;
  std::vector<GvAttributeValue>().swap(link->m_Values);
  EraseAndRenumber(m_Links, link);
  link->m_Network = nullptr;
  link->m_Index = -1;
  // Done once the link is out of the list, so that a recomputation cannot meet its points. The
  // link itself keeps its waypoints, and AddLink widens the box by them if it comes back.
  UpdateBoundingBoxForRemovedPoints(link->m_Waypoints);
  CountChange();
}

void GvNetwork2::RemoveNode(GvNetworkNode* node)
{
  // Tested here as well, because DetachNode returns silently for a node of another network and the
  // delete would still follow.
  if (!node || node->m_Network != this)
    return;
  DetachNode(node);
  delete node;
}

void GvNetwork2::RemoveLink(GvNetworkLink* link)
{
  if (!link || link->m_Network != this)
    return;
  DetachLink(link);
  delete link;
}

void GvNetwork2::MoveNode(GvNetworkNode* node, double x, double y)
{
  if (!node)
    return;
  const double ox = node->x;
  const double oy = node->y;
  // A node that held an edge and moves inwards may have been the only one
  // there.
  const bool recompute = !m_BoxStale && m_Box.valid &&
                         ((ox == m_Box.left && x > ox) || (oy == m_Box.top && y < oy) ||
                          (ox == m_Box.right && x < ox) || (oy == m_Box.bottom && y > oy));
  // Set before the box is dealt with, so that any recomputation reads the new place. With the
  // right edge at 10, a node moving from x 10 to 7 makes the box stale, and one moving from 10 to
  // 12 just widens it.
  node->x = x;
  node->y = y;
  if (recompute)
    LeaveBoxToRecompute();
  else if (node->m_Network == this)
    WidenBoundingBox({x, y});
  CountChange();
}

// ---- property definitions ---------------------------------------------------------------

struct GvNetwork2::SavedProperties::Kinds
{
  PropertyDefinitions node;
  PropertyDefinitions link;
};

// Defaulted here and not in the class, because the unique_ptr can only delete Kinds where that
// type is complete.
GvNetwork2::SavedProperties::SavedProperties() = default;
GvNetwork2::SavedProperties::~SavedProperties() = default;
GvNetwork2::SavedProperties::SavedProperties(SavedProperties&&) noexcept = default;
GvNetwork2::SavedProperties& GvNetwork2::SavedProperties::operator=(SavedProperties&&) noexcept = default;

GvNetwork2::SavedProperties GvNetwork2::SaveProperties() const
{
  SavedProperties saved;
  // Copies the definitions of both kinds but no element's values.
  saved.m_Kinds = std::make_unique<SavedProperties::Kinds>(SavedProperties::Kinds{m_NodeProperties, m_LinkProperties});
  return saved;
}

// Gives back the memory of the values past count where that can be had
// (shrink_to_fit keeps a list that it cannot copy).
template <class Iterator>
void GvNetwork2::CutValues(Iterator first, Iterator last, std::size_t count) noexcept
{
  for (; first != last; ++first)
  {
    std::vector<GvAttributeValue>& values = (*first)->m_Values;
    if (values.size() > count)
    {
      values.resize(count);
      values.shrink_to_fit();
    }
  }
}

void GvNetwork2::RestoreProperties(SavedProperties&& saved) noexcept
{
  if (!saved.m_Kinds)
    return;
  SavedProperties::Kinds& kinds = *saved.m_Kinds;
  // With both name lists unchanged there is nothing to undo, and no change is counted.
  if (kinds.node.names == m_NodeProperties.names && kinds.link.names == m_LinkProperties.names)
    return;
  // Cutting from the end is right because AddProperties puts new definitions last: with 3 saved
  // and 5 now, values 3 and 4 go from each node. Where names were only respelled the counts match,
  // nothing is cut and the old spelling returns.
  CutValues(m_Nodes.begin(), m_Nodes.end(), kinds.node.names.size());
  CutValues(m_Links.begin(), m_Links.end(), kinds.link.names.size());
  m_NodeProperties = std::move(kinds.node);
  m_LinkProperties = std::move(kinds.link);
  CountChange();
}

std::int64_t GvNetwork2::ValueCountWith(const Demand& demand, std::size_t nodeDefinitions,
                                        std::size_t linkDefinitions) const
{
  // Each node holds one value per node definition, and links likewise. With 100 nodes, 10 more
  // demanded and 4 definitions, 50 links with 2 definitions and 6 further values, that is 440 +
  // 100 + 6 = 546.
  return (static_cast<std::int64_t>(m_Nodes.size()) + demand.nodes) * static_cast<std::int64_t>(nodeDefinitions) +
         (static_cast<std::int64_t>(m_Links.size()) + demand.links) * static_cast<std::int64_t>(linkDefinitions) +
         demand.values;
}

std::int64_t GvNetwork2::GetValueCount() const
{
  return ValueCountWith(Demand(), m_NodeProperties.names.size(), m_LinkProperties.names.size());
}

std::string GvNetwork2::ValueRoomRefusal(const Demand& demand, std::size_t nodeDefinitions, std::size_t linkDefinitions,
                                         const char* holders) const
{
  const std::int64_t count = ValueCountWith(demand, nodeDefinitions, linkDefinitions);
  // An empty text means there is room. A demand that does not raise the present count passes even
  // when the network is already above the limit.
  if (count <= kMaxValueCount || count <= GetValueCount())
    return {};
  return std::string(holders) + " would hold " + std::to_string(count) + " property values, more than the " +
         std::to_string(kMaxValueCount) + " a network holds";
}

void GvNetwork2::CheckValueRoom(const Demand& demand, std::size_t nodeDefinitions, std::size_t linkDefinitions) const
{
  const std::string refusal =
    ValueRoomRefusal(demand, nodeDefinitions, linkDefinitions, "the network and the commands read for it");
  if (!refusal.empty())
    throw ArdentaLib::FormatException(refusal);
}

void GvNetwork2::CheckValueRoom(const Demand& demand) const
{
  CheckValueRoom(demand, m_NodeProperties.names.size(), m_LinkProperties.names.size());
}

void GvNetwork2::CheckRunRoom(const Demand& demand) const
{
  // The same sum as in CheckValueRoom, but a refusal is thrown as lack of memory and not as a
  // format error.
  const std::string refusal =
    ValueRoomRefusal(demand, m_NodeProperties.names.size(), m_LinkProperties.names.size(), "the network");
  if (!refusal.empty())
    throw ArdentaLib::OutOfMemoryException(refusal);
}

void GvNetwork2::CheckPropertyCount(std::size_t count, const char* kind)
{
  if (count > static_cast<std::size_t>(kMaxPropertyCount))
    throw ArdentaLib::FormatException("the network would have " + std::to_string(count) + " " + kind +
                                      " properties, more than the " + std::to_string(kMaxPropertyCount) +
                                      " a network holds");
}

std::size_t GvNetwork2::CountWithNames(const PropertyDefinitions& definitions, const std::vector<std::string>& names,
                                       const char* kind)
{
  // Counts a new name once however often and in whatever case it is given: with "Depth" defined,
  // the names "depth", "Slope" and "SLOPE" make 1 + 1 = 2 definitions.
  std::unordered_set<std::string> added;
  for (const std::string& name : names)
  {
    std::string folded = FoldedName(name);
    if (definitions.indexByFoldedName.count(folded) == 0)
      added.insert(std::move(folded));
  }
  const std::size_t count = definitions.names.size() + added.size();
  CheckPropertyCount(count, kind);
  return count;
}

void GvNetwork2::CheckFileRoom(const std::vector<std::string>& nodeNames, const std::vector<std::string>& linkNames,
                               const Demand& demand) const
{
  // Both kinds are counted before the values are checked, because the total depends on the final
  // number of node and of link definitions together.
  const std::size_t nodeDefinitions = CountWithNames(m_NodeProperties, nodeNames, "node");
  const std::size_t linkDefinitions = CountWithNames(m_LinkProperties, linkNames, "link");
  CheckValueRoom(demand, nodeDefinitions, linkDefinitions);
}

// Everything is counted, checked and laid out before the network changes,
// and what the network then takes comes from memory already had, so that
// refused names and an allocation that fails leave it as it was.
template <class Element>
std::vector<int> GvNetwork2::AddProperties(PropertyDefinitions& definitions, const std::vector<Element*>& elements,
                                           const std::vector<std::string>& names, const char* kind,
                                           const Demand& demand)
{
  const std::size_t before = definitions.names.size();
  std::vector<int> indices;
  indices.reserve(names.size());
  // The new definitions by folded name, their names in index order, and the
  // new names of definitions that exist (the last one given wins).
  std::unordered_map<std::string, int> added;
  std::vector<std::string> addedNames;
  std::vector<std::pair<int, std::string>> renamed;
  for (const std::string& name : names)
  {
    std::string folded = FoldedName(name);
    const auto existing = definitions.indexByFoldedName.find(folded);
    if (existing != definitions.indexByFoldedName.end())
    {
      renamed.emplace_back(existing->second, name);
      indices.push_back(existing->second);
      continue;
    }
    // New definitions take the indices from before upwards. With "Depth" at 0, the names "depth",
    // "Slope" and "SLOPE" return 0, 1, 1: the first renames definition 0, the third finds the
    // second's entry and replaces its spelling.
    const auto [entry, isNew] = added.emplace(std::move(folded), static_cast<int>(before + addedNames.size()));
    if (isNew)
      addedNames.push_back(name);
    else
      addedNames[static_cast<std::size_t>(entry->second) - before] = name;
    indices.push_back(entry->second);
  }
  const std::size_t count = before + addedNames.size();
  CheckPropertyCount(count, kind);
  // The address of the definitions tells which kind grows; the other kind enters the sum with its
  // present count.
  const bool nodes = &definitions == &m_NodeProperties;
  CheckValueRoom(demand, nodes ? count : m_NodeProperties.names.size(), nodes ? m_LinkProperties.names.size() : count);
  // Room for the names and for the index is taken now, so that the final push_back and merge need
  // neither new memory nor a rehash.
  definitions.names.reserve(count);
  definitions.indexByFoldedName.reserve(count);
  if (!addedNames.empty())
  {
    // One empty text per new definition on every element.
    std::size_t grown = 0;
    try
    {
      for (; grown < elements.size(); ++grown)
        elements[grown]->m_Values.resize(count);
    }
    catch (...)
    {
      // Only the elements before grown were lengthened; the one whose resize threw still has its
      // old list.
      CutValues(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(grown), before);
      throw;
    }
  }
  // From here on nothing takes memory: names are swapped in, moved to
  // reserved room and the index nodes handed over.
  for (auto& [index, name] : renamed)
    definitions.names[static_cast<std::size_t>(index)].swap(name);
  for (std::string& name : addedNames)
    definitions.names.push_back(std::move(name));
  definitions.indexByFoldedName.merge(added);
  // Goes up by the number of new definitions, so a call that only respells existing ones leaves it
  // as it is.
  m_ChangeCount += static_cast<std::int64_t>(addedNames.size());
  return indices;
}

int GvNetwork2::AddNodeProperty(const std::string& name)
{
  // One name always gives one index, so front() has something to return.
  return AddNodeProperties({name}).front();
}

int GvNetwork2::AddLinkProperty(const std::string& name)
{
  return AddLinkProperties({name}).front();
}

std::vector<int> GvNetwork2::AddNodeProperties(const std::vector<std::string>& names)
{
  return AddNodeProperties(names, Demand());
}

std::vector<int> GvNetwork2::AddLinkProperties(const std::vector<std::string>& names)
{
  return AddLinkProperties(names, Demand());
}

std::vector<int> GvNetwork2::AddNodeProperties(const std::vector<std::string>& names, const Demand& demand)
{
  return AddProperties(m_NodeProperties, m_Nodes, names, "node", demand);
}

std::vector<int> GvNetwork2::AddLinkProperties(const std::vector<std::string>& names, const Demand& demand)
{
  return AddProperties(m_LinkProperties, m_Links, names, "link", demand);
}

namespace
{
bool FindName(const std::unordered_map<std::string, int>& indexByFoldedName, const std::string& name, int& index)
{
  // The name is folded just as AddProperties folds its keys. When nothing is found, index keeps
  // the caller's value.
  const auto entry = indexByFoldedName.find(FoldedName(name));
  if (entry == indexByFoldedName.end())
    return false;
  index = entry->second;
  return true;
}
} // namespace

bool GvNetwork2::FindNodeProperty(const std::string& name, int& index) const
{
  return FindName(m_NodeProperties.indexByFoldedName, name, index);
}

bool GvNetwork2::FindLinkProperty(const std::string& name, int& index) const
{
  return FindName(m_LinkProperties.indexByFoldedName, name, index);
}

// ---- bounding box -----------------------------------------------------------------------

const GvNetwork2::BoundingBox& GvNetwork2::GetBoundingBox() const
{
  // The first read after a removal does the postponed work, so even this const call may write
  // m_Box and m_BoxStale; readers on several threads would need a lock.
  if (m_BoxStale)
  {
    m_Box = ComputeBoundingBox();
    m_BoxStale = false;
  }
  return m_Box;
}

GvNetwork2::BoundingBox GvNetwork2::ComputeBoundingBox() const
{
  // Without nodes the box is invalid, even if links still have waypoints.
  if (m_Nodes.empty())
    return BoundingBox{};
  const GvNetworkNode& first = *m_Nodes.front();
  // Starts at a real node and not at zero, which would draw the origin into the box.
  BoundingBox box{first.x, first.y, first.x, first.y, true};
  for (const GvNetworkNode* node : m_Nodes)
    Widen(box, {node->x, node->y});
  for (const GvNetworkLink* link : m_Links)
    for (const GvNetworkPoint& point : link->m_Waypoints)
      Widen(box, point);
  return box;
}

void GvNetwork2::RecomputeBoundingBox()
{
  m_Box = ComputeBoundingBox();
  m_BoxStale = false;
}

// Marking costs nothing, so a long run of removals pays for one walk over all nodes and waypoints,
// at the next read. Without nodes the answer is known at once.
void GvNetwork2::LeaveBoxToRecompute()
{
  if (m_Nodes.empty())
    RecomputeBoundingBox();
  else
    m_BoxStale = true;
}

void GvNetwork2::WidenBoundingBox(const GvNetworkPoint& point)
{
  // A stale box can skip the point because the recomputation will find it in the network; callers
  // therefore store the point first.
  if (m_BoxStale)
    return;
  if (!m_Box.valid)
    m_Box = BoundingBox{point.x, point.y, point.x, point.y, true};
  else
    Widen(m_Box, point);
}

void GvNetwork2::ExtendBoundingBox(const GvNetworkPoint& point)
{
  // The point may lie outside the network: the box is wanted now.
  if (m_BoxStale)
    RecomputeBoundingBox();
  // The point is stored nowhere but in the box, so a later recomputation leaves it out.
  WidenBoundingBox(point);
}

bool GvNetwork2::OnBoxEdge(const GvNetworkPoint& point) const
{
  // Exact comparison works here because the edges are plain copies of coordinates, never results
  // of arithmetic.
  return point.x == m_Box.left || point.x == m_Box.right || point.y == m_Box.top || point.y == m_Box.bottom;
}

void GvNetwork2::UpdateBoundingBoxForRemovedPoint(const GvNetworkPoint& point)
{
  if (!m_BoxStale && OnBoxEdge(point))
    LeaveBoxToRecompute();
}

void GvNetwork2::UpdateBoundingBoxForRemovedPoints(const std::vector<GvNetworkPoint>& points)
{
  // One point on an edge is enough to make the box stale, and points strictly inside cannot have
  // shaped it.
  if (!m_BoxStale &&
      std::any_of(points.begin(), points.end(), [this](const GvNetworkPoint& point) { return OnBoxEdge(point); }))
    LeaveBoxToRecompute();
}

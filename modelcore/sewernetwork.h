#pragma once
// Sewer networks: acyclic graphs of typed nodes through which the loads that a
// sewer mask collects flow to the cells where they are discharged.
//
// Junctions and overflows pass their load on to their children by fractions;
// overflows also discharge part of it; outfalls and treatment plants end the
// flow at their outlet cells. A network is built node by node, parents before
// children, so the order in which nodes were added is a topological order of
// the graph; the routing (modelcore/sewerrouting.h) relies on that to visit
// every node once.
//
// The network owns every node through its id map. Links between nodes are
// plain pointers that live as long as the network.

#include "modelcore/exceptions.h"
#include "modelcore/gridlocation.h"

#include <cstddef>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace quasko
{

// Sums of fractions may exceed their bound by this much (2^-23), so that
// fractions written with a few decimals still add up to 1.
constexpr double FractionTolerance = 1.1920928955078125e-07;

// A fraction in [0, 1] exactly, without tolerance. NaN is not a fraction.
template <class Load>
bool IsUnitFraction(Load value)
{
  return value >= 0 && value <= 1;
}

template <class Id, class Load>
class SewerNetwork;
template <class Id, class Load>
class Junction;

template <class Id, class Load>
class SewerNode
{
public:
  enum NodeKind : int
  {
    JUNCTION = 0,
    OVERFLOW = 1,
    OUTFALL = 2,
    WWTP = 3,
  };

  virtual ~SewerNode() = default;
  SewerNode(const SewerNode&) = delete;
  SewerNode& operator=(const SewerNode&) = delete;

  int Kind() const { return m_Kind; }
  Id ID() const { return m_Id; }
  bool IsJunction() const { return m_Kind == JUNCTION || m_Kind == OVERFLOW; }

  const std::vector<GridLocation>& Outlets() const { return m_Outlets; }
  const std::vector<Load>& OutletFractions() const { return m_OutletFractions; }
  Load OutletTotal() const { return m_OutletTotal; }

  // The junctions or overflows feeding this node, in the order the links were
  // made; a parent listed twice appears twice.
  const std::vector<Junction<Id, Load>*>& Parents() const { return m_Parents; }

  // Takes the outlets over one by one. A fraction below 0, or one that would
  // lift the outlet total above 1 (plus the tolerance), throws
  // InvalidValueException; the outlets taken before it stay with the node.
  void AddOutflows(const std::vector<GridLocation>& outlets, const std::vector<Load>& fractions);

  // Position of the node in the network's topological order.
  std::size_t Order() const { return m_Order; }

protected:
  SewerNode(int kind, Id id) : m_Kind(kind), m_Id(id) {}

private:
  friend class SewerNetwork<Id, Load>;
  friend class Junction<Id, Load>;

  int m_Kind;
  Id m_Id;
  std::vector<GridLocation> m_Outlets;
  std::vector<Load> m_OutletFractions;
  Load m_OutletTotal = 0;
  std::vector<Junction<Id, Load>*> m_Parents;
  std::size_t m_Order = 0;
};

template <class Id, class Load>
class Junction : public SewerNode<Id, Load>
{
public:
  Junction(Id id) : SewerNode<Id, Load>(SewerNode<Id, Load>::JUNCTION, id) {}

  const std::vector<SewerNode<Id, Load>*>& Children() const { return m_Children; }
  const std::vector<Load>& ChildFractions() const { return m_ChildFractions; }
  Load ChildTotal() const { return m_ChildTotal; }

  // Links child with the given fraction of this junction's load. A fraction
  // below 0, or above the float nearest to 1 - child total + tolerance,
  // throws InvalidValueException and links nothing.
  void AddChild(SewerNode<Id, Load>* child, Load fraction);

protected:
  Junction(int kind, Id id) : SewerNode<Id, Load>(kind, id) {}

private:
  friend class SewerNetwork<Id, Load>;

  Load m_ChildTotal = 0;
  std::vector<SewerNode<Id, Load>*> m_Children;
  std::vector<Load> m_ChildFractions;
};

template <class Id, class Load>
class Overflow : public Junction<Id, Load>
{
public:
  Overflow(Id id, Load overflowFraction)
      : Junction<Id, Load>(SewerNode<Id, Load>::OVERFLOW, id),
        m_OverflowFraction(overflowFraction)
  {
  }

  Load OverflowFraction() const { return m_OverflowFraction; }

private:
  Load m_OverflowFraction;
};

template <class Id, class Load>
class Outfall : public SewerNode<Id, Load>
{
public:
  Outfall(Id id) : SewerNode<Id, Load>(SewerNode<Id, Load>::OUTFALL, id) {}
};

// A waste-water treatment plant. Its efficiency and untreated fraction are
// plain fields: the project document overwrites them per substance.
template <class Id, class Load>
class Wwtp : public SewerNode<Id, Load>
{
public:
  Wwtp(Id id, Load removalEfficiency, Load untreatedFraction)
      : SewerNode<Id, Load>(SewerNode<Id, Load>::WWTP, id),
        removalEfficiency(removalEfficiency),
        untreatedFraction(untreatedFraction)
  {
  }

  Load removalEfficiency;
  Load untreatedFraction;
};

// The network flattened for routing: every node by its position in the
// network's order, with its links and outlets in contiguous arrays, so that a
// routing reads memory in sequence rather than chasing node pointers.
template <class Id, class Load>
struct SewerRoutePlan
{
  std::vector<Id> ids;
  std::vector<int> kinds;
  std::vector<Load> overflowFractions; // 0 for nodes other than overflows
  std::vector<std::size_t> childStart; // children of node i: [childStart[i], childStart[i + 1])
  std::vector<std::size_t> childOrders;
  std::vector<Load> childFractions;
  std::vector<std::size_t> outletStart; // outlets of node i: [outletStart[i], outletStart[i + 1])
  std::vector<GridLocation> outlets;
  std::vector<Load> outletFractions;
};

template <class Id, class Load>
class SewerNetwork
{
public:
  using Node = SewerNode<Id, Load>;

  explicit SewerNetwork(bool acceptsPlants) : m_AcceptsPlants(acceptsPlants) {}
  virtual ~SewerNetwork() = default;
  SewerNetwork(const SewerNetwork&) = delete;
  SewerNetwork& operator=(const SewerNetwork&) = delete;

  // The adders check in a fixed order and stop at the first failure; a
  // refused node leaves the network exactly as it was before the call.
  // Parent ids and parent fractions are parallel: the i-th fraction is the
  // part of the i-th parent's load that the new node receives.
  void AddJunction(Id id, const std::vector<Id>& parentIds, const std::vector<Load>& parentFractions);
  void AddOutfall(Id id, const std::vector<Id>& parentIds, const std::vector<Load>& parentFractions,
                  const std::vector<GridLocation>& outlets, const std::vector<Load>& outletFractions);
  void AddOverflow(Id id, Load overflowFraction, const std::vector<Id>& parentIds,
                   const std::vector<Load>& parentFractions, const std::vector<GridLocation>& outlets,
                   const std::vector<Load>& outletFractions);
  void AddWwtp(Id id, Load removalEfficiency, Load untreatedFraction, const std::vector<Id>& parentIds,
               const std::vector<Load>& parentFractions, const std::vector<GridLocation>& outlets,
               const std::vector<Load>& outletFractions);

  bool AcceptsPlants() const { return m_AcceptsPlants; }
  int PlantCount() const { return m_PlantCount; }
  int OutfallCount() const { return m_OutfallCount; }
  int OverflowCount() const { return m_OverflowCount; }
  std::size_t Size() const { return m_Order.size(); }

  // The node with this id, or null.
  Node* Find(Id id) const;
  // Nodes added without parents, in the order they were added.
  const std::vector<Node*>& TopNodes() const { return m_TopNodes; }
  // Every node in the order it was added: parents come before their children.
  const std::vector<Node*>& NodesInOrder() const { return m_Order; }

  // The routing's view of the network, rebuilt after nodes were added.
  const SewerRoutePlan<Id, Load>& RoutePlan() const;

private:
  void CheckNew(Id id, const std::vector<Id>& parentIds, const std::vector<Load>& parentFractions) const;
  static void CheckOutlets(const std::vector<GridLocation>& outlets, const std::vector<Load>& fractions);
  // Makes node a child of each parent in turn, or a top node when it has
  // none; a refused link undoes the links made before it.
  void LinkToParents(Node* node, const std::vector<Id>& parentIds, const std::vector<Load>& parentFractions);
  // Takes a linked node into the id map and counts its kind.
  void Enter(std::unique_ptr<Node> node);

  bool m_AcceptsPlants;
  std::map<Id, std::unique_ptr<Node>> m_Nodes;
  // The same nodes by id for constant-time lookups while collecting loads.
  std::unordered_map<Id, Node*> m_Index;
  std::vector<Node*> m_TopNodes;
  std::vector<Node*> m_Order;
  int m_PlantCount = 0;
  int m_OutfallCount = 0;
  int m_OverflowCount = 0;
  // Nodes are only ever added, and links only with a new node, so the plan is
  // current while it holds every node.
  mutable SewerRoutePlan<Id, Load> m_Plan;
};

// ---------------------------------------------------------------------------

template <class Id, class Load>
void SewerNode<Id, Load>::AddOutflows(const std::vector<GridLocation>& outlets, const std::vector<Load>& fractions)
{
  if (outlets.size() != fractions.size())
    throw InvalidSizeException();
  for (std::size_t i = 0; i < outlets.size(); ++i)
  {
    const double fraction = fractions[i];
    if (!(fraction >= 0 && fraction <= 1.0 - static_cast<double>(m_OutletTotal) + FractionTolerance))
      throw InvalidValueException();
    m_Outlets.push_back(outlets[i]);
    m_OutletFractions.push_back(fractions[i]);
    m_OutletTotal = static_cast<Load>(static_cast<double>(m_OutletTotal) + fraction);
  }
}

template <class Id, class Load>
void Junction<Id, Load>::AddChild(SewerNode<Id, Load>* child, Load fraction)
{
  const Load bound = static_cast<Load>(1.0 - static_cast<double>(m_ChildTotal) + FractionTolerance);
  const double value = fraction;
  if (!(value >= 0 && value <= static_cast<double>(bound)))
    throw InvalidValueException();
  m_Children.push_back(child);
  m_ChildFractions.push_back(fraction);
  m_ChildTotal = static_cast<Load>(static_cast<double>(m_ChildTotal) + value);
  child->m_Parents.push_back(this);
}

template <class Id, class Load>
typename SewerNetwork<Id, Load>::Node* SewerNetwork<Id, Load>::Find(Id id) const
{
  auto it = m_Index.find(id);
  return it == m_Index.end() ? nullptr : it->second;
}

template <class Id, class Load>
const SewerRoutePlan<Id, Load>& SewerNetwork<Id, Load>::RoutePlan() const
{
  if (m_Plan.ids.size() == m_Order.size())
    return m_Plan;
  SewerRoutePlan<Id, Load> plan;
  plan.childStart.push_back(0);
  plan.outletStart.push_back(0);
  for (const Node* node : m_Order)
  {
    plan.ids.push_back(node->ID());
    plan.kinds.push_back(node->Kind());
    plan.overflowFractions.push_back(
      node->Kind() == Node::OVERFLOW ? static_cast<const Overflow<Id, Load>*>(node)->OverflowFraction() : 0);
    if (node->IsJunction())
    {
      const auto* junction = static_cast<const Junction<Id, Load>*>(node);
      for (const Node* child : junction->Children())
        plan.childOrders.push_back(child->Order());
      plan.childFractions.insert(plan.childFractions.end(), junction->ChildFractions().begin(),
                                 junction->ChildFractions().end());
    }
    plan.childStart.push_back(plan.childOrders.size());
    plan.outlets.insert(plan.outlets.end(), node->Outlets().begin(), node->Outlets().end());
    plan.outletFractions.insert(plan.outletFractions.end(), node->OutletFractions().begin(),
                                node->OutletFractions().end());
    plan.outletStart.push_back(plan.outlets.size());
  }
  m_Plan = std::move(plan);
  return m_Plan;
}

template <class Id, class Load>
void SewerNetwork<Id, Load>::CheckNew(Id id, const std::vector<Id>& parentIds,
                                      const std::vector<Load>& parentFractions) const
{
  if (m_Nodes.count(id) != 0)
    throw InvalidIdException();
  if (parentIds.size() != parentFractions.size())
    throw InvalidSizeException();
}

template <class Id, class Load>
void SewerNetwork<Id, Load>::CheckOutlets(const std::vector<GridLocation>& outlets, const std::vector<Load>& fractions)
{
  if (outlets.size() != fractions.size() || outlets.empty())
    throw InvalidSizeException();
}

template <class Id, class Load>
void SewerNetwork<Id, Load>::LinkToParents(Node* node, const std::vector<Id>& parentIds,
                                           const std::vector<Load>& parentFractions)
{
  // Parents linked so far, with their child totals before the link, so that a
  // refusal further down the list restores them exactly (subtracting the
  // fraction again would not always give back the same float).
  struct Linked
  {
    Junction<Id, Load>* parent;
    Load previousTotal;
  };
  std::vector<Linked> linked;
  linked.reserve(parentIds.size()); // no allocation between a link and its record
  node->m_Order = m_Order.size();
  try
  {
    for (std::size_t i = 0; i < parentIds.size(); ++i)
    {
      Node* parentNode = Find(parentIds[i]);
      if (!parentNode)
        throw UnknownIdException();
      if (!parentNode->IsJunction())
        throw InvalidTypeException();
      auto* parent = static_cast<Junction<Id, Load>*>(parentNode);
      const Load previousTotal = parent->m_ChildTotal;
      parent->AddChild(node, parentFractions[i]);
      linked.push_back({parent, previousTotal});
    }
  }
  catch (...)
  {
    for (auto it = linked.rbegin(); it != linked.rend(); ++it)
    {
      // The link just made is the parent's last child entry.
      it->parent->m_Children.pop_back();
      it->parent->m_ChildFractions.pop_back();
      it->parent->m_ChildTotal = it->previousTotal;
    }
    throw;
  }
  if (parentIds.empty())
    m_TopNodes.push_back(node);
}

template <class Id, class Load>
void SewerNetwork<Id, Load>::Enter(std::unique_ptr<Node> node)
{
  Node* raw = node.get();
  m_Order.push_back(raw);
  m_Index.emplace(raw->ID(), raw);
  m_Nodes.emplace(raw->ID(), std::move(node));
  switch (raw->Kind())
  {
  case Node::OUTFALL:
    ++m_OutfallCount;
    break;
  case Node::OVERFLOW:
    ++m_OverflowCount;
    break;
  case Node::WWTP:
    ++m_PlantCount;
    break;
  default:
    break;
  }
}

template <class Id, class Load>
void SewerNetwork<Id, Load>::AddJunction(Id id, const std::vector<Id>& parentIds,
                                         const std::vector<Load>& parentFractions)
{
  CheckNew(id, parentIds, parentFractions);
  auto node = std::make_unique<Junction<Id, Load>>(id);
  LinkToParents(node.get(), parentIds, parentFractions);
  Enter(std::move(node));
}

template <class Id, class Load>
void SewerNetwork<Id, Load>::AddOutfall(Id id, const std::vector<Id>& parentIds,
                                        const std::vector<Load>& parentFractions,
                                        const std::vector<GridLocation>& outlets,
                                        const std::vector<Load>& outletFractions)
{
  CheckNew(id, parentIds, parentFractions);
  CheckOutlets(outlets, outletFractions);
  auto node = std::make_unique<Outfall<Id, Load>>(id);
  node->AddOutflows(outlets, outletFractions);
  LinkToParents(node.get(), parentIds, parentFractions);
  Enter(std::move(node));
}

template <class Id, class Load>
void SewerNetwork<Id, Load>::AddOverflow(Id id, Load overflowFraction, const std::vector<Id>& parentIds,
                                         const std::vector<Load>& parentFractions,
                                         const std::vector<GridLocation>& outlets,
                                         const std::vector<Load>& outletFractions)
{
  CheckNew(id, parentIds, parentFractions);
  CheckOutlets(outlets, outletFractions);
  if (!IsUnitFraction(overflowFraction))
    throw InvalidValueException();
  auto node = std::make_unique<Overflow<Id, Load>>(id, overflowFraction);
  node->AddOutflows(outlets, outletFractions);
  LinkToParents(node.get(), parentIds, parentFractions);
  Enter(std::move(node));
}

template <class Id, class Load>
void SewerNetwork<Id, Load>::AddWwtp(Id id, Load removalEfficiency, Load untreatedFraction,
                                     const std::vector<Id>& parentIds, const std::vector<Load>& parentFractions,
                                     const std::vector<GridLocation>& outlets, const std::vector<Load>& outletFractions)
{
  if (!m_AcceptsPlants)
    throw InvalidTypeException();
  CheckNew(id, parentIds, parentFractions);
  CheckOutlets(outlets, outletFractions);
  if (!IsUnitFraction(removalEfficiency) || !IsUnitFraction(untreatedFraction))
    throw InvalidValueException();
  auto node = std::make_unique<Wwtp<Id, Load>>(id, removalEfficiency, untreatedFraction);
  node->AddOutflows(outlets, outletFractions);
  LinkToParents(node.get(), parentIds, parentFractions);
  Enter(std::move(node));
}

extern template class SewerNetwork<int, float>;

} // namespace quasko

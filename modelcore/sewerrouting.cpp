#include "modelcore/sewerrouting.h"

#include "modelcore/densegrid.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/gridinitializers.h"
#include "modelcore/gridoperations.h"

#include <algorithm>
#include <cmath>

namespace quasko
{

namespace
{

// Discharges at outlet cells, in routing order.
struct Discharge
{
  GridLocation location;
  double value;
};
using DischargeList = std::vector<Discharge>;

struct Discharges
{
  DischargeList overflow;
  DischargeList outfall;
  DischargeList removed;
  DischargeList residual;
  DischargeList untreated;
};

// One entry per cell, in row-major order of the cells, each the sum of the
// cell's discharges in the order they were made.
DischargeList Merged(DischargeList list)
{
  std::stable_sort(list.begin(), list.end(),
                   [](const Discharge& a, const Discharge& b) { return a.location < b.location; });
  DischargeList merged;
  for (const Discharge& d : list)
  {
    if (!merged.empty() && merged.back().location == d.location)
      merged.back().value += d.value;
    else
      merged.push_back(d);
  }
  return merged;
}

// Routes node i of the plan, whose whole flow (the inflow from its parents
// plus its own collected load) is total: discharges at its outlets go to the
// lists, its children's shares are added to their inflow.
//  - a plant with efficiency e and untreated fraction u splits each outlet's
//    share s into u s untreated, e (1 - u) s removed and (1 - e)(1 - u) s
//    residual;
//  - an overflow spills x = o * sensitivity of its flow at its outlets
//    (all of it when x reaches 1) and passes the rest to its children;
//  - a junction passes its flow to its children by their fractions.
// What the fractions do not cover is lost.
void RouteNode(const SewerNetwork<int, float>& network, const SewerRoutePlan<int, float>& plan, std::size_t i,
               double total, float sensitivity, Discharges& discharges, std::vector<double>& inflow)
{
  using Node = SewerNode<int, float>;
  const int kind = plan.kinds[i];

  double passOn = 1;
  float spill = 0;
  if (kind == Node::OVERFLOW)
  {
    spill = static_cast<float>(static_cast<double>(plan.overflowFractions[i]) * static_cast<double>(sensitivity));
    passOn = spill < 1 ? 1.0 - static_cast<double>(spill) : 0.0;
  }

  double efficiency = 0, untreated = 0;
  if (kind == Node::WWTP)
  {
    const auto* plant = static_cast<const Wwtp<int, float>*>(network.NodesInOrder()[i]);
    efficiency = plant->removalEfficiency;
    untreated = plant->untreatedFraction;
  }

  for (std::size_t k = plan.outletStart[i]; k < plan.outletStart[i + 1]; ++k)
  {
    const GridLocation& outlet = plan.outlets[k];
    const double share = static_cast<double>(plan.outletFractions[k]) * total;
    switch (kind)
    {
    case Node::WWTP:
      discharges.untreated.push_back({outlet, untreated * share});
      discharges.removed.push_back({outlet, efficiency * (1 - untreated) * share});
      discharges.residual.push_back({outlet, (1 - efficiency) * (1 - untreated) * share});
      break;
    case Node::OUTFALL: discharges.outfall.push_back({outlet, share}); break;
    case Node::OVERFLOW:
      discharges.overflow.push_back({outlet, static_cast<float>(spill < 1 ? share * spill : share)});
      break;
    default: break;
    }
  }

  if (passOn > 0)
    for (std::size_t k = plan.childStart[i]; k < plan.childStart[i + 1]; ++k)
      inflow[plan.childOrders[k]] += static_cast<double>(plan.childFractions[k]) * passOn * total;
}

// A grid of the load's extent and nodata in the given kind, holding the
// discharges of list (rounded to float).
std::unique_ptr<Grid<float>> GridFromMerged(const DischargeList& merged, const Grid<float>& like, int kind)
{
  auto initializer = NewGridInitializer(kind, like.Rows(), like.Columns(), like.NoData());
  for (const auto& discharge : merged)
    initializer->Set(discharge.location, static_cast<float>(discharge.value));
  return initializer->Finish();
}

std::unique_ptr<Grid<float>> GridFromList(DischargeList list, const Grid<float>& like, int kind)
{
  return GridFromMerged(Merged(std::move(list)), like, kind);
}

// Position in the network's order by node id, for the collect pass: a table
// indexed by id when the ids are compact enough (the usual numbering), else
// the network's own index. -1 for an id without a node.
class NodeLookup
{
public:
  NodeLookup(const SewerNetwork<int, float>& network, const std::vector<int>& ids) : m_Network(network)
  {
    if (ids.empty())
      return;
    const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
    if (static_cast<long long>(*high) - *low < 4 * static_cast<long long>(ids.size()) + 1024)
    {
      m_Low = *low;
      m_Table.assign(static_cast<std::size_t>(static_cast<long long>(*high) - *low + 1), -1);
      for (std::size_t i = 0; i < ids.size(); ++i)
        m_Table[static_cast<std::size_t>(static_cast<long long>(ids[i]) - m_Low)] = static_cast<long long>(i);
    }
  }

  long long Find(int id) const
  {
    if (m_Table.empty())
    {
      const auto* node = m_Network.Find(id);
      return node ? static_cast<long long>(node->Order()) : -1;
    }
    const long long index = static_cast<long long>(id) - m_Low;
    if (index < 0 || index >= static_cast<long long>(m_Table.size()))
      return -1;
    return m_Table[static_cast<std::size_t>(index)];
  }

private:
  const SewerNetwork<int, float>& m_Network;
  long long m_Low = 0;
  std::vector<long long> m_Table;
};

// The load each node collects from the cells the mask assigns to it, by the
// node's position in the network's order (float sums, in row-major order of
// the cells). Kept apart from the nodes so that this pass touches no node.
std::vector<float> Collect(const SewerNetwork<int, float>& network, const SewerRoutePlan<int, float>& plan,
                           const Grid<int>& mask, Grid<float>& load)
{
  std::vector<float> collected(plan.ids.size(), 0.0f);
  const NodeLookup lookup(network, plan.ids);
  const float loadNoData = load.NoData();
  long long order = -1;
  int orderId = 0;
  auto add = [&](int id, float value) {
    if (order < 0 || id != orderId)
    {
      order = lookup.Find(id);
      if (order < 0)
        throw InvalidIdException();
      orderId = id;
    }
    collected[static_cast<std::size_t>(order)] += value;
  };

  const auto* denseMask = dynamic_cast<const DenseGrid<int>*>(&mask);
  const auto* denseLoad = dynamic_cast<const DenseGrid<float>*>(&load);
  if (denseMask && denseLoad)
  {
    // Both arrays side by side: the common case of a study-area-sized load.
    const int* ids = denseMask->Cells();
    const float* values = denseLoad->Cells();
    const int maskNoData = mask.NoData();
    const std::size_t count = denseMask->CellCount();
    for (std::size_t i = 0; i < count; ++i)
      if (ids[i] != maskNoData && values[i] != loadNoData)
        add(ids[i], values[i]);
    return collected;
  }

  auto cells = mask.CreateIterator();
  auto values = load.CreateModifier();
  while (cells->HasNext())
  {
    cells->Next();
    const float value = values->Get(cells->Location());
    if (value != loadNoData)
      add(cells->Value(), value);
  }
  return collected;
}

} // namespace

void ComputeSewerNetwork(SewerNetwork<int, float>& network, const Grid<int>& mask, Grid<float>& load,
                         float rainSensitivity, SewerNetworkOutputHandler<float>& handler)
{
  if (!mask.SameExtent(load))
    throw InvalidSizeException();
  if (!(rainSensitivity >= 0))
    throw InvalidValueException();

  // Every node is routed once, parents before children, with the flow of all
  // its parents summed: the same loads as walking every path from the top
  // nodes, up to rounding.
  const auto& plan = network.RoutePlan();
  const std::vector<float> collected = Collect(network, plan, mask, load);
  Discharges discharges;
  std::vector<double> inflow(collected.size(), 0.0);
  for (std::size_t i = 0; i < collected.size(); ++i)
    RouteNode(network, plan, i, inflow[i] + static_cast<double>(collected[i]), rainSensitivity, discharges, inflow);

  {
    auto grid = GridFromList(std::move(discharges.overflow), load, handler.GetOverflowGridType());
    handler.SetOverflow(grid.get());
  }
  {
    auto grid = GridFromList(std::move(discharges.outfall), load, handler.GetOutfallGridType());
    handler.SetOutfall(grid.get());
  }

  if (!network.AcceptsPlants())
    return;
  // Every plant outlet discharges into all three lists, so after merging they
  // name the same cells in the same order. Total (untreated + removed +
  // residual) and treated (removed + residual) are summed from the lists, in
  // float as adding the three grids would, without passes over whole grids.
  const int totalKind = handler.GetWwtpTotalGridType();
  const int treatedKind = handler.GetWwtpTreatedGridType();
  const DischargeList untreated = Merged(std::move(discharges.untreated));
  const DischargeList removed = Merged(std::move(discharges.removed));
  const DischargeList residual = Merged(std::move(discharges.residual));
  DischargeList total, treated;
  for (std::size_t i = 0; i < untreated.size(); ++i)
  {
    const float u = static_cast<float>(untreated[i].value);
    const float r = static_cast<float>(removed[i].value);
    const float s = static_cast<float>(residual[i].value);
    total.push_back({untreated[i].location, (u + r) + s});
    treated.push_back({untreated[i].location, r + s});
  }
  using Handler = SewerNetworkOutputHandler<float>;
  auto deliver = [&](const DischargeList& list, int kind, void (Handler::*output)(Grid<float>*)) {
    auto grid = GridFromMerged(list, load, kind);
    (handler.*output)(grid.get());
  };
  deliver(untreated, handler.GetWwtpUntreatedGridType(), &Handler::SetWwtpUntreated);
  deliver(removed, handler.GetWwtpRemovedGridType(), &Handler::SetWwtpRemoved);
  deliver(residual, handler.GetWwtpResidualGridType(), &Handler::SetWwtpResidual);
  deliver(total, totalKind, &Handler::SetWwtpTotal);
  deliver(treated, treatedKind, &Handler::SetWwtpTreated);
}

// ---------------------------------------------------------------------------

template <class Id, class Value>
void MOutputHandler<Id, Value>::SetOutfall(Grid<Value>* grid)
{
  if (m_Waste)
    m_Handler.SetSewWasteOutfall(grid, m_Record.sourceName, m_Record.substanceName);
  else
    m_Handler.SetSewRainOutfall(grid, m_Record.sourceName, m_Record.substanceName);
  AddGridTo(*grid, m_NetEmission);
}

template <class Id, class Value>
void MOutputHandler<Id, Value>::SetOverflow(Grid<Value>* grid)
{
  AddGridTo(*grid, m_NetEmission);
  AddGridTo(*grid, m_SewerOverflow);
}

template <class Id, class Value>
void MOutputHandler<Id, Value>::SetWwtpRemoved(Grid<Value>* grid)
{
  if (m_Waste)
    m_Handler.SetWwtpRemoved(grid, m_Record.sourceName, m_Record.substanceName);
}

template <class Id, class Value>
void MOutputHandler<Id, Value>::SetWwtpResidual(Grid<Value>* grid)
{
  if (!m_Waste)
    return;
  m_Handler.SetWwtpResidual(grid, m_Record.sourceName, m_Record.substanceName);
  AddGridTo(*grid, m_NetEmission);
}

template <class Id, class Value>
void MOutputHandler<Id, Value>::SetWwtpUntreated(Grid<Value>* grid)
{
  if (!m_Waste)
    return;
  m_Handler.SetWwtpUntreated(grid, m_Record.sourceName, m_Record.substanceName);
  AddGridTo(*grid, m_NetEmission);
}

template <class Id, class Value>
void MOutputHandler<Id, Value>::SetWwtpTreated(Grid<Value>* grid)
{
  if (m_Waste)
    m_Handler.SetWwtpTreated(grid, m_Record.sourceName, m_Record.substanceName);
}

template <class Id, class Value>
void MOutputHandler<Id, Value>::SetWwtpTotal(Grid<Value>* grid)
{
  if (m_Waste)
    m_Handler.SetWwtpTotal(grid, m_Record.sourceName, m_Record.substanceName);
}

template <class Id, class Value>
int MOutputHandler<Id, Value>::GetOutfallGridType()
{
  return m_Waste ? m_Handler.GetSewWasteOutfallGridType() : m_Handler.GetSewRainOutfallGridType();
}

template <class Id, class Value>
int MOutputHandler<Id, Value>::GetOverflowGridType()
{
  return m_Handler.GetSewOverflowGridType();
}

template <class Id, class Value>
int MOutputHandler<Id, Value>::GetWwtpRemovedGridType()
{
  return m_Handler.GetWwtpRemovedGridType();
}

template <class Id, class Value>
int MOutputHandler<Id, Value>::GetWwtpResidualGridType()
{
  return m_Handler.GetWwtpResidualGridType();
}

template <class Id, class Value>
int MOutputHandler<Id, Value>::GetWwtpUntreatedGridType()
{
  return m_Handler.GetWwtpUntreatedGridType();
}

template <class Id, class Value>
int MOutputHandler<Id, Value>::GetWwtpTreatedGridType()
{
  return m_Handler.GetWwtpTreatedGridType();
}

template <class Id, class Value>
int MOutputHandler<Id, Value>::GetWwtpTotalGridType()
{
  return m_Handler.GetWwtpTotalGridType();
}

template class MOutputHandler<int, float>;

// ---------------------------------------------------------------------------

namespace
{

void RunSewerNetwork(bool waste, ModelOutputHandler<float>& handler, std::unique_ptr<Grid<float>> load,
                     const ModelInput<int, float>& record, ModelRunContext& context)
{
  SewerNetwork<int, float>* network = waste ? record.wasteNetwork : record.rainNetwork;
  const Grid<int>* mask = waste ? record.wasteMask : record.rainMask;
  if (!network || !mask)
    throw NullPointerException();
  MOutputHandler<int, float> adapter(record, handler, *context.netEmission, *context.sewerOverflow, waste);
  ComputeSewerNetwork(*network, *mask, *load, record.rainSensitivity, adapter);
  if (waste && !network->AcceptsPlants())
  {
    // No plant can have received anything; say so, rather than leave the
    // handler with the plant results of an earlier run.
    auto empty = NewEmptyGridLike(*load, kSparseGrid);
    for (auto output : {&ModelOutputHandler<float>::SetWwtpRemoved, &ModelOutputHandler<float>::SetWwtpResidual,
                        &ModelOutputHandler<float>::SetWwtpTreated, &ModelOutputHandler<float>::SetWwtpUntreated,
                        &ModelOutputHandler<float>::SetWwtpTotal})
      (handler.*output)(empty.get(), record.sourceName, record.substanceName);
  }
}

} // namespace

void RunWasteSewerNetwork(ModelOutputHandler<float>& handler, std::unique_ptr<Grid<float>> load,
                          const ModelInput<int, float>& record, ModelRunContext& context)
{
  RunSewerNetwork(true, handler, std::move(load), record, context);
}

void RunRainSewerNetwork(ModelOutputHandler<float>& handler, std::unique_ptr<Grid<float>> load,
                         const ModelInput<int, float>& record, ModelRunContext& context)
{
  RunSewerNetwork(false, handler, std::move(load), record, context);
}

} // namespace quasko

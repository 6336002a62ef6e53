#include "modelcore/sewerrouting.h"

#include "modelcore/densegrid.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/gridoperations.h"
#include "modelcore/sparsegrid.h"

#include <algorithm>
#include <cmath>

namespace quasko
{

namespace
{

using Discharge = SewerDischarge;
using DischargeList = SewerDischargeList;

// Discharges at outlet cells, in routing order.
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
    case Node::OUTFALL:
      discharges.outfall.push_back({outlet, share});
      break;
    case Node::OVERFLOW:
      discharges.overflow.push_back({outlet, static_cast<float>(spill < 1 ? share * spill : share)});
      break;
    default:
      break;
    }
  }

  if (passOn > 0)
    for (std::size_t k = plan.childStart[i]; k < plan.childStart[i + 1]; ++k)
      inflow[plan.childOrders[k]] += static_cast<double>(plan.childFractions[k]) * passOn * total;
}

// The discharges of list, rounded to float, as the cells of a grid.
std::vector<std::pair<GridLocation, float>> CellsOf(const DischargeList& list)
{
  std::vector<std::pair<GridLocation, float>> cells;
  cells.reserve(list.size());
  for (const auto& discharge : list)
    cells.emplace_back(discharge.location, static_cast<float>(discharge.value));
  return cells;
}

// The load each node collects from the cells the mask assigns to it, by the
// node's position in the network's order (float sums, in row-major order of
// the cells). Kept apart from the nodes so that this pass touches no node.
std::vector<float> Collect(const SewerNetwork<int, float>& network, const SewerRoutePlan<int, float>& plan,
                           const Grid<int>& mask, Grid<float>& load)
{
  std::vector<float> collected(plan.ids.size(), 0.0f);
  const SewerNodeLookup lookup(network);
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

SewerNodeLookup::SewerNodeLookup(const SewerNetwork<int, float>& network) : m_Network(network)
{
  const std::vector<int>& ids = network.RoutePlan().ids;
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

long long SewerNodeLookup::FindInNetwork(int id) const
{
  const auto* node = m_Network.Find(id);
  return node ? static_cast<long long>(node->Order()) : -1;
}

SewerDischarges RouteCollectedLoads(const SewerNetwork<int, float>& network, const std::vector<float>& collected,
                                    float rainSensitivity)
{
  // Every node is routed once, parents before children, with the flow of all
  // its parents summed: the same loads as walking every path from the top
  // nodes, up to rounding.
  const auto& plan = network.RoutePlan();
  Discharges discharges;
  std::vector<double> inflow(collected.size(), 0.0);
  for (std::size_t i = 0; i < collected.size(); ++i)
    RouteNode(network, plan, i, inflow[i] + static_cast<double>(collected[i]), rainSensitivity, discharges, inflow);

  SewerDischarges result;
  result.overflow = Merged(std::move(discharges.overflow));
  result.outfall = Merged(std::move(discharges.outfall));
  // Every plant outlet discharges into all three lists, so after merging they
  // name the same cells in the same order.
  result.untreated = Merged(std::move(discharges.untreated));
  result.removed = Merged(std::move(discharges.removed));
  result.residual = Merged(std::move(discharges.residual));
  for (std::size_t i = 0; i < result.untreated.size(); ++i)
  {
    const float u = static_cast<float>(result.untreated[i].value);
    const float r = static_cast<float>(result.removed[i].value);
    const float s = static_cast<float>(result.residual[i].value);
    result.total.push_back({result.untreated[i].location, (u + r) + s});
    result.treated.push_back({result.untreated[i].location, r + s});
  }
  return result;
}

void DeliverSewerDischarges(const SewerDischarges& discharges, bool acceptsPlants, const Grid<float>& like,
                            SewerNetworkOutputHandler<float>& handler)
{
  using Handler = SewerNetworkOutputHandler<float>;
  // Each grid is built at its outlet cells only: a dense one takes memory
  // already filled with nodata where an earlier one left it so.
  auto deliver = [&](const DischargeList& list, int kind, void (Handler::*output)(Grid<float>*)) {
    const auto cells = CellsOf(list);
    auto grid = GridOfCells(like, kind, cells);
    (handler.*output)(grid.get());
    FreeGridOfCells(std::move(grid), cells);
  };
  deliver(discharges.overflow, handler.GetOverflowGridType(), &Handler::SetOverflow);
  deliver(discharges.outfall, handler.GetOutfallGridType(), &Handler::SetOutfall);
  if (!acceptsPlants)
    return;
  const int totalKind = handler.GetWwtpTotalGridType();
  const int treatedKind = handler.GetWwtpTreatedGridType();
  deliver(discharges.untreated, handler.GetWwtpUntreatedGridType(), &Handler::SetWwtpUntreated);
  deliver(discharges.removed, handler.GetWwtpRemovedGridType(), &Handler::SetWwtpRemoved);
  deliver(discharges.residual, handler.GetWwtpResidualGridType(), &Handler::SetWwtpResidual);
  deliver(discharges.total, totalKind, &Handler::SetWwtpTotal);
  deliver(discharges.treated, treatedKind, &Handler::SetWwtpTreated);
}

namespace
{

void CheckRouting(const Grid<int>& mask, const Grid<float>& load, float rainSensitivity)
{
  RequireSameExtent(mask, load);
  if (!(rainSensitivity >= 0))
    throw InvalidValueException();
}

} // namespace

void ComputeSewerNetwork(SewerNetwork<int, float>& network, const Grid<int>& mask, Grid<float>& load,
                         float rainSensitivity, SewerNetworkOutputHandler<float>& handler)
{
  CheckRouting(mask, load, rainSensitivity);
  const std::vector<float> collected = Collect(network, network.RoutePlan(), mask, load);
  DeliverSewerDischarges(RouteCollectedLoads(network, collected, rainSensitivity), network.AcceptsPlants(), load,
                         handler);
}

// ---------------------------------------------------------------------------

template <class Id, class Value>
void MOutputHandler<Id, Value>::Accumulate(const Grid<Value>& grid, SewerDischargeList SewerDischarges::*list,
                                           Grid<Value>& target)
{
  if (!m_Discharges)
  {
    AddGridTo(grid, target);
    return;
  }
  // The grid's data cells, from the list it was built from: a sparse grid of
  // them adds in time proportional to the outlets, whatever kind grid is.
  SparseGridInitializer<Value> cells(grid.Rows(), grid.Columns(), grid.NoData());
  for (const SewerDischarge& discharge : m_Discharges->*list)
    cells.Set(discharge.location, static_cast<Value>(discharge.value));
  AddGridTo(*cells.Finish(), target);
}

template <class Id, class Value>
void MOutputHandler<Id, Value>::SetOutfall(Grid<Value>* grid)
{
  if (m_Waste)
    m_Handler.SetSewWasteOutfall(grid, m_Record.sourceName, m_Record.substanceName);
  else
    m_Handler.SetSewRainOutfall(grid, m_Record.sourceName, m_Record.substanceName);
  Accumulate(*grid, &SewerDischarges::outfall, m_NetEmission);
}

template <class Id, class Value>
void MOutputHandler<Id, Value>::SetOverflow(Grid<Value>* grid)
{
  Accumulate(*grid, &SewerDischarges::overflow, m_NetEmission);
  Accumulate(*grid, &SewerDischarges::overflow, m_SewerOverflow);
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
  Accumulate(*grid, &SewerDischarges::residual, m_NetEmission);
}

template <class Id, class Value>
void MOutputHandler<Id, Value>::SetWwtpUntreated(Grid<Value>* grid)
{
  if (!m_Waste)
    return;
  m_Handler.SetWwtpUntreated(grid, m_Record.sourceName, m_Record.substanceName);
  Accumulate(*grid, &SewerDischarges::untreated, m_NetEmission);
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
  const int kind = m_Handler.GetSewOverflowGridType();
  if (kind != kDenseGrid && kind != kSparseGrid)
    throw UnknownGridTypeException();
  // The overflow grid only feeds the accumulators and reaches no output; with
  // the lists at hand a sparse one of the few outlet cells does.
  return m_Discharges ? kSparseGrid : kind;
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
  CheckRouting(*mask, *load, record.rainSensitivity);
  const std::vector<float> collected = Collect(*network, network->RoutePlan(), *mask, *load);
  DeliverNetworkDischarges(handler, RouteCollectedLoads(*network, collected, record.rainSensitivity), waste, record,
                           *load, *context.netEmission, *context.sewerOverflow);
}

} // namespace

void DeliverNetworkDischarges(ModelOutputHandler<float>& handler, const SewerDischarges& discharges, bool waste,
                              const ModelInput<int, float>& record, const Grid<float>& like, Grid<float>& netEmission,
                              Grid<float>& sewerOverflow)
{
  const SewerNetwork<int, float>* network = waste ? record.wasteNetwork : record.rainNetwork;
  if (!network)
    throw NullPointerException();
  MOutputHandler<int, float> adapter(record, handler, netEmission, sewerOverflow, waste, &discharges);
  DeliverSewerDischarges(discharges, network->AcceptsPlants(), like, adapter);
  if (waste && !network->AcceptsPlants())
  {
    // No plant can have received anything; say so, rather than leave the
    // handler with the plant results of an earlier run.
    auto empty = NewEmptyGridLike(like, kSparseGrid);
    for (auto output : {&ModelOutputHandler<float>::SetWwtpRemoved, &ModelOutputHandler<float>::SetWwtpResidual,
                        &ModelOutputHandler<float>::SetWwtpTreated, &ModelOutputHandler<float>::SetWwtpUntreated,
                        &ModelOutputHandler<float>::SetWwtpTotal})
      (handler.*output)(empty.get(), record.sourceName, record.substanceName);
  }
}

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

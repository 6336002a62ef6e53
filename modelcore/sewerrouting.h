#pragma once
// Routing a load grid through a sewer network.
//
// Each cell of the load is collected at the node that the sewer mask names
// for it; the collected loads flow from node to node by the child fractions,
// overflows spill part of their flow, and outfalls and treatment plants
// discharge at their outlet cells. Discharges are gathered per outlet cell,
// so several nodes discharging at one cell add up in one cell of the result.
//
// Nodes are visited once each, in the order they were added to the network
// (parents before children), with the inflow of all their parents summed
// first: the cost is linear in nodes and links and no recursion is involved,
// however braided or deep the network is.

#include "modelcore/grid.h"
#include "modelcore/modelinput.h"
#include "modelcore/modeloutputinterface.h"
#include "modelcore/modelruncontext.h"
#include "modelcore/sewernetwork.h"

#include <memory>
#include <vector>

namespace quasko
{

// A discharge at an outlet cell.
struct SewerDischarge
{
  GridLocation location;
  double value;
};
using SewerDischargeList = std::vector<SewerDischarge>;

// What one routing discharges, each list in row-major order of its outlet
// cells with one entry per cell: the sum of the cell's discharges in the
// order they were made. The plant lists name the same cells; total
// (untreated + removed + residual) and treated (removed + residual) are
// summed from them in float, as adding their grids would.
struct SewerDischarges
{
  SewerDischargeList overflow;
  SewerDischargeList outfall;
  SewerDischargeList untreated;
  SewerDischargeList removed;
  SewerDischargeList residual;
  SewerDischargeList total;
  SewerDischargeList treated;
};

// The position in the network's route order of the node with a given id, for
// collecting loads cell by cell: a table indexed by id when the ids are
// compact enough (the usual numbering), else the network's own index.
class SewerNodeLookup
{
public:
  explicit SewerNodeLookup(const SewerNetwork<int, float>& network);
  // -1 for an id without a node.
  long long Find(int id) const
  {
    if (m_Table.empty())
      return FindInNetwork(id);
    const long long index = static_cast<long long>(id) - m_Low;
    if (index < 0 || index >= static_cast<long long>(m_Table.size()))
      return -1;
    return m_Table[static_cast<std::size_t>(index)];
  }

private:
  long long FindInNetwork(int id) const;

  const SewerNetwork<int, float>& m_Network;
  long long m_Low = 0;
  std::vector<long long> m_Table;
};

// What a routing produces. Each output operation receives a grid that the
// caller deletes after the call; each query answers the kind wanted
// (0 dense, 1 sparse).
template <class Value>
class SewerNetworkOutputHandler
{
public:
  virtual void SetOutfall(Grid<Value>* grid) = 0;
  virtual void SetOverflow(Grid<Value>* grid) = 0;
  virtual void SetWwtpRemoved(Grid<Value>* grid) = 0;
  virtual void SetWwtpResidual(Grid<Value>* grid) = 0;
  virtual void SetWwtpUntreated(Grid<Value>* grid) = 0;
  virtual void SetWwtpTreated(Grid<Value>* grid) = 0;
  virtual void SetWwtpTotal(Grid<Value>* grid) = 0;
  virtual int GetOutfallGridType() = 0;
  virtual int GetOverflowGridType() = 0;
  virtual int GetWwtpRemovedGridType() = 0;
  virtual int GetWwtpResidualGridType() = 0;
  virtual int GetWwtpUntreatedGridType() = 0;
  virtual int GetWwtpTreatedGridType() = 0;
  virtual int GetWwtpTotalGridType() = 0;
  virtual ~SewerNetworkOutputHandler() = default;
};

// Forwards a routing's results to the model's output handler and adds every
// discharged load to the run's accumulators. `waste` tells whether the
// waste-water network (outfalls to SetSewWasteOutfall, plants forwarded) or
// the rain-water network (outfalls to SetSewRainOutfall, no plants) is
// routed.
template <class Id, class Value>
class MOutputHandler : public SewerNetworkOutputHandler<Value>
{
public:
  // When `discharges` is given (the lists the delivered grids are built
  // from), the accumulators take the discharges from the lists, at the
  // outlet cells only, instead of from a pass over each grid.
  MOutputHandler(const ModelInput<Id, Value>& record, ModelOutputHandler<Value>& handler, Grid<Value>& netEmission,
                 Grid<Value>& sewerOverflow, bool waste, const SewerDischarges* discharges = nullptr)
      : m_Record(record),
        m_Handler(handler),
        m_NetEmission(netEmission),
        m_SewerOverflow(sewerOverflow),
        m_Waste(waste),
        m_Discharges(discharges)
  {
  }

  void SetOutfall(Grid<Value>* grid) override;
  void SetOverflow(Grid<Value>* grid) override;
  void SetWwtpRemoved(Grid<Value>* grid) override;
  void SetWwtpResidual(Grid<Value>* grid) override;
  void SetWwtpUntreated(Grid<Value>* grid) override;
  void SetWwtpTreated(Grid<Value>* grid) override;
  void SetWwtpTotal(Grid<Value>* grid) override;
  int GetOutfallGridType() override;
  int GetOverflowGridType() override;
  int GetWwtpRemovedGridType() override;
  int GetWwtpResidualGridType() override;
  int GetWwtpUntreatedGridType() override;
  int GetWwtpTreatedGridType() override;
  int GetWwtpTotalGridType() override;

private:
  // Adds the delivered grid (built from `list` when the lists are known) to
  // target.
  void Accumulate(const Grid<Value>& grid, SewerDischargeList SewerDischarges::*list, Grid<Value>& target);

  const ModelInput<Id, Value>& m_Record;
  ModelOutputHandler<Value>& m_Handler;
  Grid<Value>& m_NetEmission;
  Grid<Value>& m_SewerOverflow;
  bool m_Waste;
  const SewerDischarges* m_Discharges;
};

// Routes load through network: collects each cell of load with data at the
// node the mask names there, routes, and hands the overflow, outfall and
// treatment-plant discharges to handler. The plant results are handed over
// also for a network without plants (then without data), so a handler never
// keeps results of an earlier routing.
// Throws InvalidSizeException when mask and load differ in extent,
// InvalidValueException for a negative (or NaN) sensitivity,
// InvalidIdException for a mask id without a node at a cell with load,
// UnknownGridTypeException for a query answering neither 0 nor 1.
void ComputeSewerNetwork(SewerNetwork<int, float>& network, const Grid<int>& mask, Grid<float>& load,
                         float rainSensitivity, SewerNetworkOutputHandler<float>& handler);

// The two halves of ComputeSewerNetwork after the loads are collected.
// RouteCollectedLoads routes the load each node collected (`collected`, by
// position in the network's route order) and returns what is discharged.
// DeliverSewerDischarges hands the discharges to handler as grids with the
// extent and nodata of `like`: overflow, outfall and, for a network that
// accepts plants, untreated, removed, residual, total and treated. An outlet
// outside that extent throws IndexOutOfBoundsException.
SewerDischarges RouteCollectedLoads(const SewerNetwork<int, float>& network, const std::vector<float>& collected,
                                    float rainSensitivity);
void DeliverSewerDischarges(const SewerDischarges& discharges, bool acceptsPlants, const Grid<float>& like,
                            SewerNetworkOutputHandler<float>& handler);

// Hands what the record's waste-water (waste true) or rain-water network
// discharged to handler through the adapter above, with the extent and nodata
// of `like`; the accumulators take the discharges at the outlet cells only.
// For a waste-water network that does not accept plants, the five plant
// outputs receive grids without data.
void DeliverNetworkDischarges(ModelOutputHandler<float>& handler, const SewerDischarges& discharges, bool waste,
                              const ModelInput<int, float>& record, const Grid<float>& like, Grid<float>& netEmission,
                              Grid<float>& sewerOverflow);

// Route load through the record's waste-water (rain-water) network and mask,
// with the record's rain sensitivity, into handler and the run's
// accumulators. Take ownership of load.
void RunWasteSewerNetwork(ModelOutputHandler<float>& handler, std::unique_ptr<Grid<float>> load,
                          const ModelInput<int, float>& record, ModelRunContext& context);
void RunRainSewerNetwork(ModelOutputHandler<float>& handler, std::unique_ptr<Grid<float>> load,
                         const ModelInput<int, float>& record, ModelRunContext& context);

} // namespace quasko

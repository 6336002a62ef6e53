#include "modelcore/modelrun.h"

#include "modelcore/cellarrays.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridoperations.h"
#include "modelcore/runblocks.h"
#include "modelcore/runcells.h"
#include "modelcore/sewerrouting.h"
#include "modelcore/sparsegrid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace quasko
{

namespace
{

using Handler = ModelOutputHandler<float>;
using Record = ModelInput<int, float>;
using Output = Handler::Output;
using Query = int (Handler::*)();

// The float next above 1: shares and fractions may reach it.
constexpr float kAboveOne = 1.0000001192092896f;

// x in [0, 1], allowing the tolerance below 0 and the float next above 1.
bool InUnitRange(float x)
{
  return static_cast<double>(x) + FractionTolerance >= 0 && x <= kAboveOne;
}

// x in [0, m], m computed in double precision and rounded to float.
bool InRange(float x, double m)
{
  const double bound = static_cast<double>(static_cast<float>(m)) + FractionTolerance;
  return static_cast<double>(x) + FractionTolerance >= 0 && static_cast<double>(x) <= bound;
}

void Require(bool condition)
{
  if (!condition)
    throw InvalidValueException();
}

// 1 - x, computed in double precision and rounded to float, as the run
// rounds the second fraction of every pair.
float Complement(float x)
{
  return static_cast<float>(1.0 - static_cast<double>(x));
}

bool HasOverflowNodes(const SewerNetwork<int, float>* network)
{
  return network && network->OverflowCount() > 0;
}

} // namespace

void CheckModelInput(const Record& record)
{
  if (!record.grossEmission)
    throw NullPointerException();

  const float S = record.surfaceShare;
  const float D = record.drainShare;
  const float W = record.waterShare;
  Require(InUnitRange(S));
  Require(InRange(D, 1.0 - S));
  Require(InRange(W, 1.0 - static_cast<float>(static_cast<double>(D) + S)));

  // Every input grid is read cell by cell against the gross emission: one
  // of another extent would be read misaligned or beyond its cells, so all
  // are compared here, before anything is handed over.
  const Grid<float>& G = *record.grossEmission;
  auto requireExtent = [&G](const auto* grid) {
    if (grid)
      RequireSameExtent(*grid, G);
  };
  requireExtent(record.wasteMask);
  requireExtent(record.rainMask);
  requireExtent(record.wasteConnectedFraction);
  requireExtent(record.rainConnectedFraction);
  requireExtent(record.runoffCoefficients);
  requireExtent(record.gullyHoles);
  requireExtent(record.riverLinks);

  Require(InUnitRange(record.rainProportion));

  if (record.wasteMask)
  {
    Require(InUnitRange(record.rainSensitivity));
    Require(InUnitRange(record.sewerSystemLoss));
  }
  if (record.rainMask)
  {
    // Rain water that is not taken by its own sewer is routed with the waste
    // water: a rain mask alone has nowhere to send it.
    if (!record.wasteMask || !record.rainNetwork)
      throw NullPointerException();
    if (record.rainNetwork->AcceptsPlants())
      throw InvalidTypeException();
  }
  if (record.wasteMask && !record.wasteNetwork)
    throw NullPointerException();

  Require(InUnitRange(record.privateDrainLoss));
  Require(InRange(record.iwwtShare, 1.0 - record.rainProportion));
  Require(InUnitRange(record.iwwtEfficiency));

  if (S != 0 && record.gullyHoles && !record.wasteMask)
    throw NullPointerException();
  if (record.riverLinks && !record.riverIdCells)
    throw NullPointerException();
}

namespace
{

// One run: the stages it goes through, the kinds the handler wants, the pass
// over the cells, the routing and the hand-over, in that order.
class FusedRun
{
public:
  FusedRun(const Record& record, Handler& handler)
      : m_Record(record),
        m_Handler(handler),
        m_Gross(*record.grossEmission)
  {
  }

  void Run()
  {
    if (m_Gross.Kind() != kDenseGrid && m_Gross.Kind() != kSparseGrid)
      throw UnknownGridTypeException();
    Plan();
    AskKinds();
    Pass();
    ThrowFaults();
    Route();
    HandOver();
  }

private:
  // The stages of the run and the constants of its arithmetic.
  void Plan()
  {
    const Record& r = m_Record;
    RunCellChain& c = m_Chain;
    const float S = r.surfaceShare, W = r.waterShare, D = r.drainShare;
    c.nodata = m_Gross.NoData();
    float rest = static_cast<float>(1.0 - S - W - D);
    if (!(rest > 0))
      rest = 0;
    c.rest = rest;
    c.waterShare = W;
    c.surfaceShare = S;
    c.drainShare = D;
    c.loss = rest > 0;
    c.water = W > 0;
    c.surface = S > 0;
    c.drain = D > 0;
    c.gully = c.surface && r.gullyHoles && (r.wasteMask || r.rainMask);
    c.runoffSplit = c.surface && r.runoffCoefficients;
    c.riverLinks = c.surface && r.riverLinks;
    // With drain share the sewers take what the masks collect; without it
    // they still take what gully holes lead into them.
    c.sewer = c.drain ? (r.wasteMask || r.rainMask) : (S != 0 && r.gullyHoles);
    c.wasteMask = r.wasteMask && (c.gully || c.drain || c.sewer);
    c.rainMask = r.rainMask && (c.gully || c.drain || c.sewer);
    c.wasteConnected = c.drain && r.wasteMask && r.wasteConnectedFraction;
    c.rainConnected = c.drain && (r.wasteMask || r.rainMask) && r.rainConnectedFraction;
    c.recordOverflows = c.sewer && !HasOverflowNodes(r.wasteNetwork) && !HasOverflowNodes(r.rainNetwork);

    c.wasteOfDrain = Complement(r.rainProportion);
    c.rainOfDrain = r.rainProportion;
    c.pdLeaked = r.privateDrainLoss;
    c.pdLeft = Complement(r.privateDrainLoss);
    c.iwwtTreated = r.iwwtShare;
    c.iwwtUntreated = Complement(r.iwwtShare);
    c.iwwtRemoved = r.iwwtEfficiency;
    c.iwwtResidual = Complement(r.iwwtEfficiency);
    c.sewerKept = Complement(r.sewerSystemLoss);
    c.sewerLeaked = r.sewerSystemLoss;
    c.overflowKept = Complement(r.overflowFraction);
    c.overflowSpilled = r.overflowFraction;

    if (r.wasteMask)
      c.wasteMaskNoData = r.wasteMask->NoData();
    if (r.rainMask)
      c.rainMaskNoData = r.rainMask->NoData();
    if (r.riverLinks)
      c.riverLinkNoData = r.riverLinks->NoData();
    if (r.gullyHoles)
      c.gullyNoData = r.gullyHoles->NoData();
    if (r.runoffCoefficients)
      c.runoffNoData = r.runoffCoefficients->NoData();
    if (r.wasteConnectedFraction)
      c.wasteConnectedNoData = r.wasteConnectedFraction->NoData();
    if (r.rainConnectedFraction)
      c.rainConnectedNoData = r.rainConnectedFraction->NoData();
  }

  int Ask(Query query)
  {
    const int kind = (m_Handler.*query)();
    if (kind != kDenseGrid && kind != kSparseGrid)
      throw UnknownGridTypeException();
    return kind;
  }

  // Asks every kind the run will need, in the order the stages need them, and
  // prepares the results the pass writes.
  void AskKinds()
  {
    const RunCellChain& c = m_Chain;
    const bool prefill = m_Gross.Kind() != kDenseGrid;
    auto result = [&](int array, int kind) { m_Results[array].Start(m_Gross, kind, prefill); };
    const int netKind = Ask(&Handler::GetNetEmissionGridType);
    m_OverflowKind = Ask(&Handler::GetSewOverflowGridType);
    if (c.loss)
      result(kLossCells, Ask(&Handler::GetLossGridType));
    result(kGrossEmissionWaterCells, Ask(&Handler::GetGrossEmissionWaterGridType));
    if (c.water)
      result(kWaterNetworkCells, Ask(&Handler::GetWaterNetworkGridType));
    const int sewerKind = Ask(&Handler::GetSewerSystemGridType);
    const int surfacesKind = Ask(&Handler::GetSurfacesGridType);
    if (c.surface)
    {
      result(kSurfacesCells, surfacesKind);
      if (c.gully)
        result(kDrainCells, Ask(&Handler::GetDrainGridType));
      if (c.runoffSplit)
        result(kSoilCells, Ask(&Handler::GetSoilGridType));
      if (c.riverLinks)
        result(kAbroadCells, Ask(&Handler::GetAbroadGridType));
      m_RunoffKind = Ask(&Handler::GetRunoffGridType);
      if (!c.riverLinks)
        result(kRunoffCells, m_RunoffKind);
    }
    if (c.drain)
    {
      result(kPrivateDrainCells, Ask(&Handler::GetPrivateDrainGridType));
      result(kPdLeakageCells, Ask(&Handler::GetPdLeakageGridType));
      // Handed over in the kind of the gross emission it was split from.
      result(kPdRainCells, m_Gross.Kind());
      result(kPdUntreatedCells, Ask(&Handler::GetPdUntreatedGridType));
      result(kPdTreatedCells, Ask(&Handler::GetPdTreatedGridType));
      result(kPdResidualCells, Ask(&Handler::GetPdResidualGridType));
      result(kPdRemovedCells, Ask(&Handler::GetPdRemovedGridType));
    }
    if (c.sewer)
    {
      result(kSewerSystemCells, sewerKind);
      result(kSewLeakageCells, Ask(&Handler::GetSewLeakageGridType));
      if (c.recordOverflows)
        result(kSewerOverflowCells, m_OverflowKind);
      // The routing asks these again when it delivers; asked here, an
      // unknown kind stops the run before the pass.
      if (c.rainMask)
        Ask(&Handler::GetSewRainOutfallGridType);
      Ask(&Handler::GetSewWasteOutfallGridType);
      if (m_Record.wasteNetwork && m_Record.wasteNetwork->AcceptsPlants())
        for (Query query :
             {&Handler::GetWwtpTotalGridType, &Handler::GetWwtpTreatedGridType, &Handler::GetWwtpUntreatedGridType,
              &Handler::GetWwtpRemovedGridType, &Handler::GetWwtpResidualGridType})
          Ask(query);
    }
    result(kNetEmissionCells, netKind);
  }

  // The one pass over the cells: the arithmetic of a block, then its writes,
  // the sewer loads it collects and the runoff it sends to river cells.
  void Pass()
  {
    const RunCellChain& c = m_Chain;
    const Record& r = m_Record;
    RunCellSource<float> gross(&m_Gross);
    RunInputs inputs(c, r);
    // Runoff reaches river cells only after the pass (see AddRiverRunoff).
    const std::vector<float> noRiverRunoff(kRunBlockCells + kRunCellLanes, c.nodata);

    if (c.sewer)
      m_WasteLoads.emplace(*r.wasteNetwork);
    if (c.sewer && c.rainMask)
      m_RainLoads.emplace(*r.rainNetwork);
    if (c.riverLinks)
      m_RiverRunoff.emplace(*r.riverIdCells);

    constexpr std::size_t stride = kRunBlockCells + kRunCellLanes;
    std::vector<float> arrays(stride * kRunCellArrayCount);
    std::array<float*, kRunCellArrayCount> outputs{};
    for (int k = 0; k < kRunCellArrayCount; ++k)
      if (m_Results[k].Active())
        outputs[k] = arrays.data() + stride * static_cast<std::size_t>(k);
    if (c.sewer)
      outputs[kWasteLoadCells] = arrays.data() + stride * kWasteLoadCells;
    if (c.sewer && c.rainMask)
      outputs[kRainLoadCells] = arrays.data() + stride * kRainLoadCells;
    if (c.riverLinks)
      outputs[kRunoffCells] = arrays.data() + stride * kRunoffCells;

    // The cells of one block: `count` cells of row, from firstColumn on, or
    // at `columns` when given.
    auto block = [&](int row, int firstColumn, const std::int32_t* columns, std::size_t count,
                     const float* grossCells) {
      RunCellInputs in;
      in.gross = grossCells;
      inputs.Read(in, row, firstColumn, columns, count);
      in.riverRunoff = noRiverRunoff.data();
      // Dense results whose cells allow it are streamed by the computation
      // itself; the others go through the block's arrays.
      unsigned streamed = 0;
      for (int k = 0; k < kRunCellArrayCount; ++k)
      {
        if (!m_Results[k].Active())
          continue;
        float* target = columns ? nullptr : m_Results[k].StreamTarget(row, firstColumn, count);
        outputs[k] = target ? target : arrays.data() + stride * static_cast<std::size_t>(k);
        streamed |= target ? 1u << k : 0u;
      }
      m_Faults |= ComputeRunCells(c, in, RunWholeLanes(count), outputs.data(), streamed);

      for (int k = 0; k < kRunCellArrayCount; ++k)
      {
        if (!m_Results[k].Active() || (streamed & (1u << k)))
          continue;
        if (columns)
          m_Results[k].Write(row, columns, outputs[k], count);
        else
          m_Results[k].Write(row, firstColumn, outputs[k], count);
      }
      if (m_WasteLoads)
        m_WasteLoads->Add(outputs[kWasteLoadCells], in.wasteMask, c.wasteMaskNoData, c.nodata, count);
      if (m_RainLoads)
        m_RainLoads->Add(outputs[kRainLoadCells], in.rainMask, c.rainMaskNoData, c.nodata, count);
      if (m_RiverRunoff)
        m_RiverRunoff->Add(outputs[kRunoffCells], in.riverLinks, c.nodata, count);
    };
    auto endRow = [&](int row) {
      for (RunResultBuilder& result : m_Results)
        if (result.Active())
          result.EndRow(row);
    };

    if (const auto* sparse = dynamic_cast<const SparseGrid<float>*>(&m_Gross))
    {
      // Only the data cells, gathered block by block.
      std::vector<std::int32_t> columns(kRunBlockCells);
      std::vector<float> values(stride);
      for (const auto& row : sparse->StoredRows())
      {
        for (std::size_t first = 0; first < row.elements.size(); first += kRunBlockCells)
        {
          const std::size_t count = std::min(kRunBlockCells, row.elements.size() - first);
          std::fill_n(values.begin(), RunWholeLanes(count), c.nodata);
          for (std::size_t i = 0; i < count; ++i)
          {
            columns[i] = row.elements[first + i].column;
            values[i] = row.elements[first + i].value;
          }
          block(row.index, 0, columns.data(), count, values.data());
        }
        endRow(row.index);
      }
    }
    else
    {
      const int columns = m_Gross.Columns();
      for (int row = 0; row < m_Gross.Rows(); ++row)
      {
        for (int first = 0; first < columns; first += static_cast<int>(kRunBlockCells))
        {
          const std::size_t count = std::min<std::size_t>(kRunBlockCells, static_cast<std::size_t>(columns - first));
          block(row, first, nullptr, count, gross.Span(row, first, count));
        }
        endRow(row);
      }
    }
    FinishStreamedWrites();

    m_Net = m_Results[kNetEmissionCells].Finish();
    m_Overflow =
      c.recordOverflows ? m_Results[kSewerOverflowCells].Finish() : NewEmptyGridLike(m_Gross, m_OverflowKind);
    if (m_RiverRunoff)
      AddRiverRunoff();
  }

  // The net emission of a river cell takes the runoff that reaches it where
  // the chain adds runoff, before the private-drain and sewer discharges: its
  // chain is computed again with that runoff.
  void AddRiverRunoff()
  {
    const RunCellChain& c = m_Chain;
    // The river cells come in row-major order, as the readers want them.
    RunCellSource<float> gross(&m_Gross);
    RunInputs inputs(c, m_Record);
    for (const auto& [target, sum] : m_RiverRunoff->Sums())
    {
      if (!m_Gross.Contains(target))
      {
        m_RiverCellOutside = true;
        continue;
      }
      const int row = target.Row(), column = target.Column();
      RunCellInputs in;
      in.gross = gross.Span(row, column, 1);
      inputs.Read(in, row, column, nullptr, 1);
      float riverRunoff[kRunCellLanes];
      std::fill_n(riverRunoff, kRunCellLanes, c.nodata);
      riverRunoff[0] = sum;
      in.riverRunoff = riverRunoff;
      float arrays[kRunCellArrayCount][kRunCellLanes];
      std::array<float*, kRunCellArrayCount> outputs;
      for (int k = 0; k < kRunCellArrayCount; ++k)
        outputs[k] = arrays[k];
      ComputeRunCells(c, in, kRunCellLanes, outputs.data());
      m_Net->Set(target, arrays[kNetEmissionCells][0]);
    }
  }

  // What the whole-grid chain would have thrown, in the order its stages meet
  // it: surfaces, drains, then the sewers (see Route for the routing).
  void ThrowFaults()
  {
    if (m_Faults & (kGullyFractionFault | kRunoffFractionFault))
      throw InvalidValueException();
    if (m_RiverRunoff && m_RiverRunoff->UnknownId())
      throw InvalidIdException();
    if (m_RiverCellOutside)
      throw IndexOutOfBoundsException();
    if (m_Faults & (kWasteConnectedFault | kRainConnectedFault))
      throw InvalidValueException();
    if (!m_Chain.sewer)
      return;
    // The record's overflow fraction stands in for overflow nodes: it must be
    // a fraction, or the run would create or destroy load.
    if (m_Chain.recordOverflows)
      Require(InUnitRange(m_Record.overflowFraction));
    if (!(m_Record.rainSensitivity >= 0))
      throw InvalidValueException();
  }

  // Routes the collected loads, the rain-water network first, each failing as
  // its routing would: on a mask id without a node where there is load, then
  // on an outlet outside the study area. Nothing is handed over before.
  void Route()
  {
    if (!m_Chain.sewer)
      return;
    auto route = [&](const SewerNetwork<int, float>& network, RunLoadCollector& loads) {
      if (loads.UnknownId())
        throw InvalidIdException();
      SewerDischarges discharges = RouteCollectedLoads(network, loads.Loads(), m_Record.rainSensitivity);
      for (const SewerDischargeList* list : {&discharges.overflow, &discharges.outfall, &discharges.untreated})
        for (const SewerDischarge& discharge : *list)
          if (!m_Gross.Contains(discharge.location))
            throw IndexOutOfBoundsException();
      return discharges;
    };
    if (m_RainLoads)
      m_RainDischarges = route(*m_Record.rainNetwork, *m_RainLoads);
    m_WasteDischarges = route(*m_Record.wasteNetwork, *m_WasteLoads);
  }

  // Hands every result over in the order of the stages, each as soon as it
  // is no longer needed.
  void HandOver()
  {
    const RunCellChain& c = m_Chain;
    const Record& r = m_Record;
    // The run is done with its results: the handler may keep them as they
    // are.
    auto hand = [&](GridPtr grid, Output output) {
      m_Handler.HandOver(output, std::move(grid), r.sourceName, r.substanceName);
    };
    auto handResult = [&](int array, Output output) { hand(m_Results[array].Finish(), output); };
    // Results the run has no value for: one grid without data, always sparse.
    auto handEmpty = [&](std::initializer_list<Output> outputs) {
      GridPtr empty = NewEmptyGridLike(m_Gross, kSparseGrid);
      for (Output output : outputs)
        (m_Handler.*output)(empty.get(), r.sourceName, r.substanceName);
    };

    // The result when the run computed it, else the empty grid.
    auto handResultOrEmpty = [&](bool computed, int array, Output output) {
      if (computed)
        handResult(array, output);
      else
        handEmpty({output});
    };

    handResultOrEmpty(c.loss, kLossCells, &Handler::SetLoss);
    handResultOrEmpty(c.water, kWaterNetworkCells, &Handler::SetWaterNetwork);

    if (c.surface)
    {
      handResult(kSurfacesCells, &Handler::SetSurfaces);
      handResultOrEmpty(c.gully, kDrainCells, &Handler::SetDrain);
      handResultOrEmpty(c.runoffSplit, kSoilCells, &Handler::SetSoil);
      if (c.riverLinks)
      {
        handResult(kAbroadCells, &Handler::SetAbroad);
        const auto& sums = m_RiverRunoff->Sums();
        const std::vector<std::pair<GridLocation, float>> cells(sums.begin(), sums.end());
        GridPtr runoff = GridOfCells(m_Gross, m_RunoffKind, cells);
        (m_Handler.*(&Handler::SetRunoff))(runoff.get(), r.sourceName, r.substanceName);
        FreeGridOfCells(std::move(runoff), cells);
      }
      else
      {
        handEmpty({&Handler::SetAbroad});
        handResult(kRunoffCells, &Handler::SetRunoff);
      }
    }
    else
    {
      handEmpty(
        {&Handler::SetSurfaces, &Handler::SetSoil, &Handler::SetAbroad, &Handler::SetDrain, &Handler::SetRunoff});
    }

    if (c.drain)
    {
      handResult(kPrivateDrainCells, &Handler::SetPrivateDrain);
      handResult(kPdLeakageCells, &Handler::SetPdLeakage);
      handResult(kPdRainCells, &Handler::SetPdRain);
      handResult(kPdUntreatedCells, &Handler::SetPdUntreated);
      handResult(kPdTreatedCells, &Handler::SetPdTreated);
      handResult(kPdResidualCells, &Handler::SetPdResidual);
      handResult(kPdRemovedCells, &Handler::SetPdRemoved);
    }
    else
    {
      handEmpty({&Handler::SetPrivateDrain, &Handler::SetPdLeakage, &Handler::SetPdRain, &Handler::SetPdTreated,
                 &Handler::SetPdUntreated, &Handler::SetPdRemoved, &Handler::SetPdResidual});
    }

    if (c.sewer)
    {
      handResult(kSewerSystemCells, &Handler::SetSewerSystem);
      handResult(kSewLeakageCells, &Handler::SetSewLeakage);
      if (m_RainLoads)
        DeliverNetworkDischarges(m_Handler, m_RainDischarges, false, r, m_Gross, *m_Net, *m_Overflow);
      DeliverNetworkDischarges(m_Handler, m_WasteDischarges, true, r, m_Gross, *m_Net, *m_Overflow);
      if (!m_RainLoads)
        handEmpty({&Handler::SetSewRainOutfall});
    }
    else
    {
      handEmpty({&Handler::SetSewerSystem, &Handler::SetSewLeakage, &Handler::SetWwtpRemoved, &Handler::SetWwtpResidual,
                 &Handler::SetWwtpTreated, &Handler::SetWwtpUntreated, &Handler::SetWwtpTotal, &Handler::SetSewOverflow,
                 &Handler::SetSewWasteOutfall, &Handler::SetSewRainOutfall});
    }

    handResult(kGrossEmissionWaterCells, &Handler::SetGrossEmissionWater);
    HandOverflows();
    hand(std::move(m_Net), &Handler::SetNetEmission);
  }

  // The overflow total. Without the record's overflows it holds data at the
  // overflow outlets only: then, as a grid of those cells, its memory is kept
  // filled with nodata for the next run.
  void HandOverflows()
  {
    const Record& r = m_Record;
    if (m_Chain.recordOverflows)
    {
      m_Handler.HandOver(&Handler::SetSewOverflow, std::move(m_Overflow), r.sourceName, r.substanceName);
      return;
    }
    std::vector<std::pair<GridLocation, float>> outlets;
    for (const SewerDischarges* discharges : {&m_RainDischarges, &m_WasteDischarges})
      for (const SewerDischarge& discharge : discharges->overflow)
        outlets.emplace_back(discharge.location, 0.0f);
    if (auto* dense = dynamic_cast<DenseGrid<float>*>(m_Overflow.get()))
      dense->ClearWriteMark();
    m_Handler.SetSewOverflow(m_Overflow.get(), r.sourceName, r.substanceName);
    FreeGridOfCells(std::move(m_Overflow), outlets);
  }

  const Record& m_Record;
  Handler& m_Handler;
  const Grid<float>& m_Gross;
  RunCellChain m_Chain;
  std::array<RunResultBuilder, kRunCellArrayCount> m_Results;
  int m_OverflowKind = kSparseGrid;
  int m_RunoffKind = kSparseGrid;
  unsigned m_Faults = 0;
  // Accumulators: the net emission and the sewer overflows.
  GridPtr m_Net;
  GridPtr m_Overflow;
  std::optional<RunLoadCollector> m_WasteLoads;
  std::optional<RunLoadCollector> m_RainLoads;
  std::optional<RunRiverRunoff> m_RiverRunoff;
  bool m_RiverCellOutside = false;
  SewerDischarges m_WasteDischarges;
  SewerDischarges m_RainDischarges;
};

} // namespace

void RunModel(const Record& record, Handler& handler)
{
  CheckModelInput(record);
  FusedRun(record, handler).Run();
}

} // namespace quasko

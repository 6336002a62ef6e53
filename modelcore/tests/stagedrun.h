/*
 * Splits the gross emission into a rest, water, surface and drain share and carries each share
 * through its own stages. Grids travel as owning pointers: a stage takes its loads by value,
 * splits them, and frees each one once its parts exist. Two grids in the context, net emission and
 * sewer overflow, collect amounts from several stages and so can be handed over only at the very
 * end. The surface stage must run before the sewer stage, because it fills the gully load that the
 * sewer stage takes in. A branch that does not run delivers empty grids for its outputs instead.
 */
#pragma once
// The emission model run as a chain of whole-grid operations: the run as it
// was written before its stages were fused into one pass over the cells, kept
// as the reference that the fused run must reproduce bit for bit. Every stage
// builds and frees whole grids through the public grid operations and hands
// each result over as soon as it is complete.

#include "modelcore/gridarithmetic.h"
#include "modelcore/gridoperations.h"
#include "modelcore/modelrun.h"
#include "modelcore/modelruncontext.h"
#include "modelcore/sewerrouting.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace quasko_test::staged
{

using namespace quasko;

using GridPtr = std::unique_ptr<Grid<float>>;
using Handler = ModelOutputHandler<float>;
using Record = ModelInput<int, float>;
using Output = void (Handler::*)(Grid<float>*, const std::string&, const std::string&);
using Query = int (Handler::*)();

// The float next above 1: shares and fractions may reach it.
constexpr float kAboveOne = 1.0000001192092896f;

// x in [0, 1], allowing the tolerance below 0 and the float next above 1.
inline bool InUnitRange(float x)
{
  // NaN fails both comparisons and is refused. The sum is taken in double, so the tolerance is not
  // lost in float rounding.
  return static_cast<double>(x) + FractionTolerance >= 0 && x <= kAboveOne;
}

inline void Require(bool condition)
{
  if (!condition)
    throw InvalidValueException();
}

// Gives the other share of a two-way split, rounded to float once: 0.25 gives 0.75.
inline float Complement(float x)
{
  return static_cast<float>(1.0 - static_cast<double>(x));
}

// The run's helpers over the record, the handler and the context.
class Run
{
public:
  // Keeps references only, so the record, handler and context must outlive this object. The record
  // must have a gross emission, since it is dereferenced here.
  Run(const Record& record, Handler& handler, ModelRunContext& context)
      : record(record),
        handler(handler),
        context(context),
        gross(*record.grossEmission)
  {
  }

  // Hands grid to output and deletes it.
  void Hand(GridPtr& grid, Output output)
  {
    (handler.*output)(grid.get(), record.sourceName, record.substanceName);
    // The handler's pointer dies here, and the caller's variable becomes null, so anything else
    // that needs the grid must be done before the call.
    grid.reset();
  }

  // Hands one empty (sparse) grid to each output in turn.
  void HandEmpty(std::initializer_list<Output> outputs)
  {
    // One grid object serves the whole list and is freed on return.
    GridPtr empty = NewEmptyGridLike(gross, kSparseGrid);
    for (Output output : outputs)
      (handler.*output)(empty.get(), record.sourceName, record.substanceName);
  }

  // Replaces grid by a copy in the kind query answers, when that differs.
  void BringTo(GridPtr& grid, Query query)
  {
    // The grid must not be null. Callers convert before adding other loads, so that the sum is
    // built in the kind the handler asked for.
    const int kind = (handler.*query)();
    if (grid->Kind() != kind)
      grid = ConvertGrid(*grid, kind);
  }

  GridPtr EmptyLike(Query query) { return NewEmptyGridLike(gross, (handler.*query)()); }

  // The context's net emission grid must exist already. The added grid stays unchanged and can
  // still be handed over afterwards.
  void AddToNet(const Grid<float>& grid) { AddGridTo(grid, *context.netEmission); }

  const Record& record;
  Handler& handler;
  ModelRunContext& context;
  // Serves as the pattern for new empty grids.
  const Grid<float>& gross;
};

// Adds part to sum, or makes it the sum when there is none yet.
inline void AddOrBecome(GridPtr& sum, GridPtr part)
{
  // In the first case part is freed on return; in the second its ownership passes to sum without a
  // copy.
  if (sum)
    AddGridTo(*part, *sum);
  else
    sum = std::move(part);
}

// The pair follows the order of the shares. Callers differ in that order: the drain stage asks for
// the loss first, the sewer stage for the kept part first.
inline std::pair<GridPtr, GridPtr> SplitInTwo(const Grid<float>& grid, float first, float second)
{
  auto parts = SplitGrid(grid, {first, second});
  return {std::move(parts[0]), std::move(parts[1])};
}

// Callers take the first grid as the part the fractions select and the second as what remains.
inline std::pair<GridPtr, GridPtr> SplitByFractions(const Grid<float>& grid, const Grid<float>& fractions)
{
  auto parts = SplitByFractionGrid(grid, fractions);
  return {std::move(parts[0]), std::move(parts[1])};
}

inline bool HasOverflowNodes(const SewerNetwork<int, float>* network)
{
  // A record without a network counts as one without overflow nodes.
  return network && network->OverflowCount() > 0;
}

// Stands in for both the private drain stage and the treatment stage it calls, when there is no
// drain share.
inline void DeliverEmptyPrivateDrainOutputs(const Record& record, Handler& handler)
{
  GridPtr empty = NewEmptyGridLike(*record.grossEmission, kSparseGrid);
  for (Output output : {&Handler::SetPrivateDrain, &Handler::SetPdLeakage, &Handler::SetPdRain, &Handler::SetPdTreated,
                        &Handler::SetPdUntreated, &Handler::SetPdRemoved, &Handler::SetPdResidual})
    (handler.*output)(empty.get(), record.sourceName, record.substanceName);
}

inline void DeliverEmptySewerOutputs(const Record& record, Handler& handler)
{
  GridPtr empty = NewEmptyGridLike(*record.grossEmission, kSparseGrid);
  for (Output output :
       {&Handler::SetSewerSystem, &Handler::SetSewLeakage, &Handler::SetWwtpRemoved, &Handler::SetWwtpResidual,
        &Handler::SetWwtpTreated, &Handler::SetWwtpUntreated, &Handler::SetWwtpTotal, &Handler::SetSewOverflow,
        &Handler::SetSewWasteOutfall, &Handler::SetSewRainOutfall})
    (handler.*output)(empty.get(), record.sourceName, record.substanceName);
}

// Sends part of the load on gully cells into T and the rest on to soil, abroad or runoff. T is a
// reference because the caller keeps it for the sewer stage; this stage only adds to it.
inline void RunSurfaceStage(const Record& record, Handler& handler, ModelRunContext& context, GridPtr P, Grid<float>& T)
{
  Run run(record, handler, context);
  handler.SetSurfaces(P.get(), record.sourceName, record.substanceName);

  GridPtr N;
  // Without a mask there is no sewer for the gullies to drain to, so the whole load goes on to N.
  if (record.gullyHoles && (record.wasteMask || record.rainMask))
  {
    const double gullyNoData = context.gullyHolesNoData;
    // The two filters are complementary: each cell of P goes either to A, where a gully value
    // exists, or to N.
    GridPtr A = FilterByFloatGrid(*P, *record.gullyHoles,
                                  [gullyNoData](float v) { return static_cast<double>(v) != gullyNoData; });
    N = FilterByFloatGrid(*P, *record.gullyHoles,
                          [gullyNoData](float v) { return static_cast<double>(v) == gullyNoData; });
    P.reset();

    GridPtr Sg;
    if (record.rainMask)
    {
      // The rain mask goes first and A is then narrowed to the cells outside it. A cell in both
      // masks is therefore taken once, not twice.
      Sg = InsideMask(*record.rainMask, *A);
      A = OutsideMask(*A, *record.rainMask);
    }
    if (record.wasteMask)
    {
      // Sg is still null here when there is only a waste mask.
      AddOrBecome(Sg, InsideMask(*record.wasteMask, *A));
      A = OutsideMask(*A, *record.wasteMask);
    }
    // What is left in A lies outside the masks, so it rejoins the load that stays on the surface.
    AddGridTo(*A, *N);
    A.reset();

    // Sg cannot be null: the outer condition guarantees at least one mask.
    auto [gully, rest] = SplitByFractions(*Sg, *record.gullyHoles);
    Sg.reset();
    // T gets its copy first, because handing over deletes the gully grid.
    AddGridTo(*gully, T);
    run.BringTo(gully, &Handler::GetDrainGridType);
    run.Hand(gully, &Handler::SetDrain);
    AddGridTo(*rest, *N);
  }
  else
  {
    run.HandEmpty({&Handler::SetDrain});
    N = std::move(P);
  }

  GridPtr runoff;
  if (record.runoffCoefficients)
  {
    // Soil takes its part before the river links are looked at, so only the runoff part can go
    // abroad or reach a river.
    auto [runoffPart, soil] = SplitByFractions(*N, *record.runoffCoefficients);
    N.reset();
    run.BringTo(soil, &Handler::GetSoilGridType);
    run.Hand(soil, &Handler::SetSoil);
    runoff = std::move(runoffPart);
  }
  else
  {
    run.HandEmpty({&Handler::SetSoil});
    runoff = std::move(N);
  }

  if (record.riverLinks)
  {
    // Cells whose link is nodata have no river cell to go to, and their load counts as abroad.
    // Both filters read the same runoff grid, so it may be replaced only after the second one.
    const int linkNoData = context.riverLinkNoData;
    GridPtr abroad = FilterByIntGrid(*runoff, *record.riverLinks, [linkNoData](int id) { return id == linkNoData; });
    run.BringTo(abroad, &Handler::GetAbroadGridType);
    run.Hand(abroad, &Handler::SetAbroad);
    GridPtr linked = FilterByIntGrid(*runoff, *record.riverLinks, [linkNoData](int id) { return id != linkNoData; });
    // Needs the river id cells whenever river links are given.
    runoff = RouteToRiverCells(*record.riverLinks, *record.riverIdCells, *linked);
  }
  else
  {
    run.HandEmpty({&Handler::SetAbroad});
  }

  run.BringTo(runoff, &Handler::GetRunoffGridType);
  run.AddToNet(*runoff);
  run.Hand(runoff, &Handler::SetRunoff);
}

// Declared ahead because the private drain stage ends by calling it.
inline void RunIwwtStage(const Record& record, Handler& handler, ModelRunContext& context, GridPtr X);

// U is the waste load and V the rain load. With U = 100, a loss of 0.1 and a treatment share of
// 0.5, 10 leaks, 45 goes untreated to the net emission and 45 goes on to treatment. Rain that does
// not leak goes straight to the net emission.
inline void RunPrivateDrainStage(const Record& record, Handler& handler, ModelRunContext& context, GridPtr U, GridPtr V)
{
  Run run(record, handler, context);
  // The conversion makes a separate grid, so adding V leaves U as it was for the split below.
  GridPtr PD = ConvertGrid(*U, handler.GetPrivateDrainGridType());
  AddGridTo(*V, *PD);
  run.Hand(PD, &Handler::SetPrivateDrain);

  const float loss = record.privateDrainLoss;
  auto [leakage, wasteLeft] = SplitInTwo(*U, loss, Complement(loss));
  auto [rainLeakage, rainLeft] = SplitInTwo(*V, loss, Complement(loss));
  U.reset();
  V.reset();

  run.BringTo(leakage, &Handler::GetPdLeakageGridType);
  AddGridTo(*rainLeakage, *leakage);
  rainLeakage.reset();
  run.Hand(leakage, &Handler::SetPdLeakage);

  run.AddToNet(*rainLeft);
  run.Hand(rainLeft, &Handler::SetPdRain);

  const float share = record.iwwtShare;
  auto [treated, untreated] = SplitInTwo(*wasteLeft, share, Complement(share));
  wasteLeft.reset();
  run.BringTo(untreated, &Handler::GetPdUntreatedGridType);
  run.AddToNet(*untreated);
  run.Hand(untreated, &Handler::SetPdUntreated);
  run.BringTo(treated, &Handler::GetPdTreatedGridType);
  // The treated grid gets its kind before the call, since the next stage hands it over as it
  // comes.
  RunIwwtStage(record, handler, context, std::move(treated));
}

// Of a load of 45 at an efficiency of 0.8, 36 is removed and 9 is residual. Only the residual
// joins the net emission.
inline void RunIwwtStage(const Record& record, Handler& handler, ModelRunContext& context, GridPtr X)
{
  Run run(record, handler, context);
  // Called directly instead of through Hand, because X is still needed for the split.
  handler.SetPdTreated(X.get(), record.sourceName, record.substanceName);
  const float efficiency = record.iwwtEfficiency;
  auto [removed, residual] = SplitInTwo(*X, efficiency, Complement(efficiency));
  X.reset();
  run.BringTo(residual, &Handler::GetPdResidualGridType);
  run.AddToNet(*residual);
  run.Hand(residual, &Handler::SetPdResidual);
  run.BringTo(removed, &Handler::GetPdRemovedGridType);
  run.Hand(removed, &Handler::SetPdRemoved);
}

// Sw is the waste load, Rw the rain load and T the gully load. Takes off leakage and overflow,
// then passes what is left to the networks.
inline void RunSewerStage(const Record& record, Handler& handler, ModelRunContext& context, GridPtr Sw, GridPtr Rw,
                          GridPtr T)
{
  Run run(record, handler, context);
  // One network with overflow nodes is enough to switch the record's fraction off for both loads.
  const bool recordOverflows = !HasOverflowNodes(record.wasteNetwork) && !HasOverflowNodes(record.rainNetwork);
  // The record's overflow fraction stands in for overflow nodes: it must be a
  // fraction, or the run would create or destroy load.
  if (recordOverflows)
    Require(InUnitRange(record.overflowFraction));

  // The sewer system output is the waste and rain load without the gully load, which joins the
  // rain only after this handover.
  GridPtr SS = ConvertGrid(*Sw, handler.GetSewerSystemGridType());
  AddGridTo(*Rw, *SS);
  run.Hand(SS, &Handler::SetSewerSystem);

  run.BringTo(Rw, &Handler::GetSewerSystemGridType);
  AddGridTo(*T, *Rw);
  T.reset();

  const float loss = record.sewerSystemLoss;
  auto [waste, wasteLeakage] = SplitInTwo(*Sw, Complement(loss), loss);
  auto [rain, rainLeakage] = SplitInTwo(*Rw, Complement(loss), loss);
  Sw.reset();
  Rw.reset();
  run.BringTo(wasteLeakage, &Handler::GetSewLeakageGridType);
  AddGridTo(*rainLeakage, *wasteLeakage);
  rainLeakage.reset();
  run.Hand(wasteLeakage, &Handler::SetSewLeakage);

  if (recordOverflows)
  {
    const float overflow = record.overflowFraction;
    // Works through pointers so that each load is replaced by its kept part. A load of 80 with an
    // overflow fraction of 0.25 spills 20, which is added to both the net emission and the
    // overflow grid, and keeps 60.
    for (GridPtr* load : {&waste, &rain})
    {
      auto [kept, spilled] = SplitInTwo(**load, Complement(overflow), overflow);
      run.AddToNet(*spilled);
      AddGridTo(*spilled, *context.sewerOverflow);
      *load = std::move(kept);
    }
  }

  // Without a rain mask all rain travels with the waste, and the rain outfall has nothing to show.
  if (!record.rainMask)
  {
    run.BringTo(waste, &Handler::GetSewerSystemGridType);
    AddGridTo(*rain, *waste);
    rain.reset();
    RunWasteSewerNetwork(handler, std::move(waste), record, context);
    run.HandEmpty({&Handler::SetSewRainOutfall});
  }
  else
  {
    // Rain outside the rain mask joins the waste load, which must happen before the rain grid is
    // freed.
    GridPtr Rr = InsideMask(*record.rainMask, *rain);
    AddGridTo(*OutsideMask(*rain, *record.rainMask), *waste);
    rain.reset();
    run.BringTo(Rr, &Handler::GetSewerSystemGridType);
    RunRainSewerNetwork(handler, std::move(Rr), record, context);
    RunWasteSewerNetwork(handler, std::move(waste), record, context);
  }
}

// The input is checked before anything is built or handed over. Net emission and overflow must
// exist before the first stage, since stages add to them.
inline void RunModel(const Record& record, Handler& handler)
{
  quasko::CheckModelInput(record);
  const Grid<float>& G = *record.grossEmission;

  ModelRunContext context;
  context.netEmission = NewEmptyGridLike(G, handler.GetNetEmissionGridType());
  context.sewerOverflow = NewEmptyGridLike(G, handler.GetSewOverflowGridType());
  if (record.wasteMask)
    context.wasteMaskNoData = record.wasteMask->NoData();
  if (record.rainMask)
    context.rainMaskNoData = record.rainMask->NoData();
  // The nodata values of river links and gully holes are read later only under the same test for
  // presence.
  if (record.riverLinks)
    context.riverLinkNoData = record.riverLinks->NoData();
  if (record.gullyHoles)
    context.gullyHolesNoData = record.gullyHoles->NoData();
  Run run(record, handler, context);

  const float S = record.surfaceShare;
  const float W = record.waterShare;
  const float D = record.drainShare;
  const float r = record.rainProportion;
  // Rounding can push the remainder just below zero: shares of 0.5, 0.3 and 0.2 as floats leave
  // about -1.5e-8. That becomes 0, and so does NaN, since the test is negated.
  float rest = static_cast<float>(1.0 - S - W - D);
  if (!(rest > 0))
    rest = 0;

  // The order of the shares fixes the indexes below.
  auto parts = SplitGrid(G, {rest, W, S, D});
  GridPtr Prest = std::move(parts[0]);
  GridPtr Pwater = std::move(parts[1]);
  GridPtr Psurface = std::move(parts[2]);
  GridPtr Pdrain = std::move(parts[3]);

  if (rest > 0)
  {
    run.BringTo(Prest, &Handler::GetLossGridType);
    run.Hand(Prest, &Handler::SetLoss);
  }
  else
  {
    run.HandEmpty({&Handler::SetLoss});
    Prest.reset();
  }

  // A copy of the water share, taken before that grid is converted and freed. The surface and
  // drain shares are added further down.
  GridPtr GW = ConvertGrid(*Pwater, handler.GetGrossEmissionWaterGridType());

  if (W > 0)
  {
    run.BringTo(Pwater, &Handler::GetWaterNetworkGridType);
    run.AddToNet(*Pwater);
    run.Hand(Pwater, &Handler::SetWaterNetwork);
  }
  else
  {
    run.HandEmpty({&Handler::SetWaterNetwork});
    Pwater.reset();
  }

  // Built even without a surface share, because the sewer stage expects a gully grid.
  GridPtr T = run.EmptyLike(&Handler::GetSewerSystemGridType);

  run.BringTo(Psurface, &Handler::GetSurfacesGridType);
  if (S > 0)
  {
    // Must come before the move, which gives the surface grid away.
    AddGridTo(*Psurface, *GW);
    RunSurfaceStage(record, handler, context, std::move(Psurface), *T);
  }
  else
  {
    run.HandEmpty(
      {&Handler::SetSurfaces, &Handler::SetSoil, &Handler::SetAbroad, &Handler::SetDrain, &Handler::SetRunoff});
    Psurface.reset();
  }

  AddGridTo(*Pdrain, *GW);

  if (D > 0)
  {
    // With a rain proportion of 0.25, a load of 40 becomes 30 waste and 10 rain.
    auto [Wd, Rd] = SplitInTwo(*Pdrain, Complement(r), r);
    Pdrain.reset();

    // U and V are the waste and rain loads for private drains. Sw is waste to the sewer, Rw is
    // rain inside the waste mask and Sr is rain inside the rain mask. A null pointer means that
    // the route does not exist.
    GridPtr U, V, Sw, Rw, Sr;
    if (record.wasteMask)
    {
      // Load that is not connected goes to the private drains even inside the mask.
      if (record.wasteConnectedFraction)
      {
        auto [connected, unconnected] = SplitByFractions(*Wd, *record.wasteConnectedFraction);
        Wd = std::move(connected);
        U = std::move(unconnected);
      }
      Sw = InsideMask(*record.wasteMask, *Wd);
      AddOrBecome(U, OutsideMask(*Wd, *record.wasteMask));
      Wd.reset();
    }
    else
    {
      U = std::move(Wd);
    }

    if (record.wasteMask || record.rainMask)
    {
      if (record.rainConnectedFraction)
      {
        auto [connected, unconnected] = SplitByFractions(*Rd, *record.rainConnectedFraction);
        Rd = std::move(connected);
        V = std::move(unconnected);
      }
      // The rain mask comes first: the waste mask sees only the rain left over, so a cell in both
      // masks is counted once.
      if (record.rainMask)
      {
        Sr = InsideMask(*record.rainMask, *Rd);
        Rd = OutsideMask(*Rd, *record.rainMask);
      }
      if (record.wasteMask)
      {
        Rw = InsideMask(*record.wasteMask, *Rd);
        AddOrBecome(V, OutsideMask(*Rd, *record.wasteMask));
        Rd.reset();
      }
      else
      {
        AddOrBecome(V, std::move(Rd));
      }
    }
    else
    {
      V = std::move(Rd);
    }

    // Each branch above has set both U and V, so neither is null here.
    RunPrivateDrainStage(record, handler, context, std::move(U), std::move(V));

    bool routed = true;
    // Sw is null exactly when there is no waste mask. If Rw and Sr are null as well there is no
    // sewer at all, and T is empty because the surface stage fills it only when a mask exists.
    if (!Sw)
    {
      if (!Rw && !Sr)
      {
        DeliverEmptySewerOutputs(record, handler);
        T.reset();
        routed = false;
      }
      else
      {
        Sw = run.EmptyLike(&Handler::GetSewerSystemGridType);
      }
    }
    if (routed)
    {
      if (!Rw)
        Rw = run.EmptyLike(&Handler::GetSewerSystemGridType);
      if (Sr)
      {
        // The two rain loads are joined here; the sewer stage separates them again by the rain
        // mask.
        AddGridTo(*Sr, *Rw);
        Sr.reset();
      }
      RunSewerStage(record, handler, context, std::move(Sw), std::move(Rw), std::move(T));
    }
  }
  else
  {
    DeliverEmptyPrivateDrainOutputs(record, handler);
    // Even without a drain share the gullies may have put load into T, so the sewer stage runs
    // with empty waste and rain loads.
    if (S != 0 && record.gullyHoles)
    {
      GridPtr waste = run.EmptyLike(&Handler::GetSewerSystemGridType);
      GridPtr rain = run.EmptyLike(&Handler::GetSewerSystemGridType);
      RunSewerStage(record, handler, context, std::move(waste), std::move(rain), std::move(T));
    }
    else
    {
      DeliverEmptySewerOutputs(record, handler);
      T.reset();
    }
    Pdrain.reset();
  }

  // These grids are complete only now, after the last stage that adds to them.
  run.Hand(GW, &Handler::SetGrossEmissionWater);
  run.Hand(context.sewerOverflow, &Handler::SetSewOverflow);
  run.Hand(context.netEmission, &Handler::SetNetEmission);
}

} // namespace quasko_test::staged

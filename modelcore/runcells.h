#pragma once
// The cell arithmetic of one emission model run, for a block of cells at a
// time.
//
// Every result of a run is, cell by cell, a chain of products by the run's
// shares and fractions, selections by the masks and sums of such terms. The
// model run computes the whole chain for a block of cells in registers and
// writes each wanted result once, instead of building and re-reading a grid
// per step. Each step is the cell form of the whole-grid operation it
// replaces, with the same roundings in the same order, so the results are
// those of the chain of operations bit for bit:
//   scaled(x, f)  = x is nodata ? nodata : float(double(x) * f)
//   added(t, s)   = s is nodata ? t : t is nodata ? s : t + s (in float)
//   inside(x, m)  = the mask m holds data ? x : nodata (outside: the reverse)
//   split(x, f)   = [x f, x (1 - f)] in double rounded to float, [0, x] where
//                   the fraction grid has no data
// A value that comes out equal to nodata is nodata from then on, as it is in
// a grid. No floating-point flag is raised for a cell without data.

#include <cstddef>

namespace quasko
{

// The arrays the block computation writes, one value per cell.
enum RunCellArray : int
{
  kLossCells,
  kWaterNetworkCells,
  kGrossEmissionWaterCells,
  kSurfacesCells,
  kDrainCells,
  kSoilCells,
  kAbroadCells,
  // The runoff of each cell; with river links only the runoff that has a
  // river, still at the cell it runs off from.
  kRunoffCells,
  kPrivateDrainCells,
  kPdLeakageCells,
  kPdRainCells,
  kPdUntreatedCells,
  kPdTreatedCells,
  kPdResidualCells,
  kPdRemovedCells,
  kSewerSystemCells,
  kSewLeakageCells,
  // What the record's overflow fraction spills, where it stands in for
  // overflow nodes.
  kSewerOverflowCells,
  // Every discharged load of the cell except what sewer outlets add later.
  kNetEmissionCells,
  // The loads routed through the waste-water and the rain-water network.
  kWasteLoadCells,
  kRainLoadCells,
  kRunCellArrayCount
};

// What a run does and its constants, fixed before the first cell.
struct RunCellChain
{
  float nodata = 0; // of the gross emission, and so of every result

  // The stages the run goes through.
  bool loss = false;        // remaining share above 0
  bool water = false;       // water share above 0
  bool surface = false;     // surface share above 0
  bool gully = false;       // gully holes with a sewer mask, in the surface stage
  bool runoffSplit = false; // runoff coefficients, in the surface stage
  bool riverLinks = false;  // river links, in the surface stage
  bool drain = false;       // drain share above 0
  bool wasteMask = false;
  bool rainMask = false;
  bool wasteConnected = false;  // a waste-water connected fraction that is used
  bool rainConnected = false;   // a rain-water connected fraction that is used
  bool sewer = false;           // the sewer stage runs
  bool recordOverflows = false; // the record's overflow fraction is used

  // The shares and the fraction pairs, as the run rounds them.
  float rest = 0, waterShare = 0, surfaceShare = 0, drainShare = 0;
  float wasteOfDrain = 0, rainOfDrain = 0;
  float pdLeaked = 0, pdLeft = 0;
  float iwwtTreated = 0, iwwtUntreated = 0;
  float iwwtRemoved = 0, iwwtResidual = 0;
  float sewerKept = 0, sewerLeaked = 0;
  float overflowKept = 0, overflowSpilled = 0;

  // Nodata values of the inputs.
  int wasteMaskNoData = 0;
  int rainMaskNoData = 0;
  int riverLinkNoData = 0;
  float gullyNoData = 0;
  float runoffNoData = 0;
  float wasteConnectedNoData = 0;
  float rainConnectedNoData = 0;
};

// The input cells of one block, each array as long as the block (rounded up
// to whole groups of kRunCellLanes cells); null for an input the run does not
// use.
struct RunCellInputs
{
  const float* gross = nullptr;
  const int* wasteMask = nullptr;
  const int* rainMask = nullptr;
  const float* wasteConnected = nullptr;
  const float* rainConnected = nullptr;
  const float* gullyHoles = nullptr;
  const float* runoffCoefficients = nullptr;
  const int* riverLinks = nullptr;
  // With river links: the runoff that reaches each cell from its river, to
  // be added to the cell's net emission where runoff is added; nodata where
  // none arrives.
  const float* riverRunoff = nullptr;
};

// Faults found in a block: a fraction outside [0, 1] at a cell with load.
enum RunCellFault : unsigned
{
  kGullyFractionFault = 1u << 0,
  kRunoffFractionFault = 1u << 1,
  kWasteConnectedFault = 1u << 2,
  kRainConnectedFault = 1u << 3,
};

// Blocks are whole multiples of this many cells (the widest lanes used).
constexpr std::size_t kRunCellLanes = 16;

// Computes `count` cells (a multiple of kRunCellLanes) into outputs[k] for
// each array k that the chain computes (each result of a stage the run goes
// through; the loads with the sewer stage; the runoff with river links): those
// must not be null. The arrays whose bit (1 << k) is set in `streamed` are
// written with non-temporal stores, past the cache, a whole cache line at a
// time: they must start on a boundary of kRunStreamAlignment bytes, and must
// not be read before FinishStreamedWrites (modelcore/cellarrays.h). Answers
// the faults found.
unsigned ComputeRunCells(const RunCellChain& chain, const RunCellInputs& in, std::size_t count, float* const* outputs,
                         unsigned streamed = 0);

// The alignment of the arrays ComputeRunCells streams into: a cache line.
constexpr std::size_t kRunStreamAlignment = 64;
static_assert(kRunCellLanes * sizeof(float) % kRunStreamAlignment == 0, "blocks are whole cache lines");

// The block computation uses the widest lanes the processor has (16, 8 or
// 4); tests limit them to check the narrower ones on processors that have
// wider ones too. 0 lifts the limit.
void LimitRunCellLanes(int lanes);

} // namespace quasko

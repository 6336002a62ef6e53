#include "modelcore/runcells.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace quasko
{

namespace
{

typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));
typedef double Double4 __attribute__((vector_size(32)));

inline Float4 Splat(float x)
{
  return Float4{x, x, x, x};
}

inline Int4 SplatInt(int x)
{
  return Int4{x, x, x, x};
}

template <class T, class V>
inline V LoadLanes(const T* p)
{
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void StoreLanes(float* p, Float4 v)
{
  std::memcpy(p, &v, sizeof v);
}

// Lanes of a where mask is set, else lanes of b; no arithmetic on either.
inline Float4 Select(Int4 mask, Float4 a, Float4 b)
{
  return reinterpret_cast<Float4>((reinterpret_cast<Int4>(a) & mask) | (reinterpret_cast<Int4>(b) & ~mask));
}

inline bool Any(Int4 mask)
{
  return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
}

// The cell forms of the grid operations, four cells at a time, against the
// nodata value of the run.
class Lanes
{
public:
  explicit Lanes(float nodata) : m_NoData(Splat(nodata)) {}

  Float4 NoData() const { return m_NoData; }
  Int4 HasData(Float4 x) const { return x != m_NoData; } // NaN cells are data, as with ==

  // x f; the product of two floats is exact in double, so one float
  // multiplication rounds it as the double product rounded to float does.
  Float4 Scaled(Float4 x, float f) const
  {
    const Int4 data = HasData(x);
    return Select(data, Select(data, x, Splat(0.0f)) * Splat(f), m_NoData);
  }

  // t + s, where s holds data; s where only s does; t where s does not.
  Float4 Added(Float4 t, Float4 s) const
  {
    // -0 is the additive identity for every float, -0 and +0 included.
    const Float4 minusZero = Splat(-0.0f);
    const Int4 data = HasData(s);
    const Float4 sum = Select(t == m_NoData, minusZero, t) + Select(data, s, minusZero);
    return Select(data, sum, t);
  }

  Float4 Where(Int4 keep, Float4 x) const { return Select(keep, x, m_NoData); }

  // [x f, x (1 - f)] with f from a fraction grid whose nodata is fNoData;
  // [0, x] where f is nodata. Sets the lanes of bad where a cell with data
  // has a fraction outside [0, 1].
  void Split(Float4 x, Float4 f, float fNoData, Float4& part, Float4& rest, Int4& bad) const
  {
    const Int4 data = HasData(x);
    const Int4 noFraction = f == Splat(fNoData);
    const Int4 valid = (f >= Splat(0.0f)) & (f <= Splat(1.0f));
    bad |= data & ~noFraction & ~valid;
    // Only valid fractions of cells with data take part in the arithmetic.
    const Int4 used = data & ~noFraction & valid;
    const Float4 usedF = Select(used, f, Splat(0.0f));
    const Float4 usedX = Select(used, x, Splat(0.0f));
    const Double4 complement = 1.0 - __builtin_convertvector(usedF, Double4);
    const Float4 remainder = __builtin_convertvector(__builtin_convertvector(usedX, Double4) * complement, Float4);
    part = Select(data, Select(noFraction, Splat(0.0f), usedX * usedF), m_NoData);
    rest = Select(data, Select(noFraction, x, remainder), m_NoData);
  }

private:
  Float4 m_NoData;
};

} // namespace

unsigned ComputeRunCells(const RunCellChain& chain, const RunCellInputs& in, std::size_t count,
                         float* const* outputs)
{
  const Lanes lanes(chain.nodata);
  const Float4 none = lanes.NoData();
  const Int4 wasteMaskNoData = SplatInt(chain.wasteMaskNoData);
  const Int4 rainMaskNoData = SplatInt(chain.rainMaskNoData);
  const Int4 riverLinkNoData = SplatInt(chain.riverLinkNoData);
  const Float4 gullyNoData = Splat(chain.gullyNoData);
  Int4 gullyBad{}, runoffBad{}, wasteConnectedBad{}, rainConnectedBad{};

  for (std::size_t i = 0; i < count; i += kRunCellLanes)
  {
    auto put = [&](int array, Float4 v) {
      if (outputs[array])
        StoreLanes(outputs[array] + i, v);
    };
    const Float4 g = LoadLanes<float, Float4>(in.gross + i);
    Int4 inWaste{}, inRain{};
    if (chain.wasteMask)
      inWaste = LoadLanes<int, Int4>(in.wasteMask + i) != wasteMaskNoData;
    if (chain.rainMask)
      inRain = LoadLanes<int, Int4>(in.rainMask + i) != rainMaskNoData;

    // The four shares; what they leave is lost.
    const Float4 water = lanes.Scaled(g, chain.waterShare);
    const Float4 surface = lanes.Scaled(g, chain.surfaceShare);
    const Float4 drain = lanes.Scaled(g, chain.drainShare);
    if (chain.loss)
      put(kLossCells, lanes.Scaled(g, chain.rest));
    Float4 grossWater = water;
    Float4 net = none;
    if (chain.water)
    {
      net = water;
      put(kWaterNetworkCells, water);
    }

    // Surfaces: gully holes lead part of the load inside the sewer masks into
    // the sewers (T); of the rest, the runoff coefficients say what runs off,
    // and the river links where it goes.
    Float4 gullyInflow = none;
    if (chain.surface)
    {
      grossWater = lanes.Added(grossWater, surface);
      put(kSurfacesCells, surface);
      Float4 open = surface;
      if (chain.gully)
      {
        const Int4 hasHole = LoadLanes<float, Float4>(in.gullyHoles + i) != gullyNoData;
        Float4 holes = lanes.Where(hasHole, surface);
        open = lanes.Where(~hasHole, surface);
        Float4 sewered = none;
        if (chain.rainMask)
        {
          sewered = lanes.Where(inRain, holes);
          holes = lanes.Where(~inRain, holes);
        }
        if (chain.wasteMask)
        {
          sewered = lanes.Added(sewered, lanes.Where(inWaste, holes));
          holes = lanes.Where(~inWaste, holes);
        }
        open = lanes.Added(open, holes);
        Float4 entering, staying;
        lanes.Split(sewered, LoadLanes<float, Float4>(in.gullyHoles + i), chain.gullyNoData, entering, staying,
                    gullyBad);
        gullyInflow = entering;
        put(kDrainCells, entering);
        open = lanes.Added(open, staying);
      }
      Float4 runoff = open;
      if (chain.runoffSplit)
      {
        Float4 soil;
        lanes.Split(open, LoadLanes<float, Float4>(in.runoffCoefficients + i), chain.runoffNoData, runoff, soil,
                    runoffBad);
        put(kSoilCells, soil);
      }
      if (chain.riverLinks)
      {
        const Int4 linked = LoadLanes<int, Int4>(in.riverLinks + i) != riverLinkNoData;
        put(kAbroadCells, lanes.Where(~linked, runoff));
        put(kRunoffCells, lanes.Where(linked, runoff));
        net = lanes.Added(net, LoadLanes<float, Float4>(in.riverRunoff + i));
      }
      else
      {
        put(kRunoffCells, runoff);
        net = lanes.Added(net, runoff);
      }
    }
    grossWater = lanes.Added(grossWater, drain);
    put(kGrossEmissionWaterCells, grossWater);

    // Drains: waste water and rain water, each connected to a sewer where a
    // mask serves the cell (and as far as its connected fraction says), else
    // discharged through private drains.
    Float4 sewerWaste = none, sewerRain = none;
    if (chain.drain)
    {
      Float4 waste = lanes.Scaled(drain, chain.wasteOfDrain);
      Float4 rain = lanes.Scaled(drain, chain.rainOfDrain);
      Float4 unconnectedWaste = none, unconnectedRain = none;
      if (chain.wasteMask)
      {
        if (chain.wasteConnected)
          lanes.Split(waste, LoadLanes<float, Float4>(in.wasteConnected + i), chain.wasteConnectedNoData, waste,
                      unconnectedWaste, wasteConnectedBad);
        sewerWaste = lanes.Where(inWaste, waste);
        unconnectedWaste = lanes.Added(unconnectedWaste, lanes.Where(~inWaste, waste));
      }
      else
      {
        unconnectedWaste = waste;
      }
      if (chain.wasteMask || chain.rainMask)
      {
        if (chain.rainConnected)
          lanes.Split(rain, LoadLanes<float, Float4>(in.rainConnected + i), chain.rainConnectedNoData, rain,
                      unconnectedRain, rainConnectedBad);
        Float4 rainSewered = none;
        if (chain.rainMask)
        {
          rainSewered = lanes.Where(inRain, rain);
          rain = lanes.Where(~inRain, rain);
        }
        if (chain.wasteMask)
        {
          sewerRain = lanes.Where(inWaste, rain);
          unconnectedRain = lanes.Added(unconnectedRain, lanes.Where(~inWaste, rain));
        }
        else
        {
          unconnectedRain = lanes.Added(unconnectedRain, rain);
        }
        sewerRain = lanes.Added(sewerRain, rainSewered);
      }
      else
      {
        unconnectedRain = rain;
      }

      put(kPrivateDrainCells, lanes.Added(unconnectedWaste, unconnectedRain));
      const Float4 wasteLeft = lanes.Scaled(unconnectedWaste, chain.pdLeft);
      const Float4 rainLeft = lanes.Scaled(unconnectedRain, chain.pdLeft);
      put(kPdLeakageCells, lanes.Added(lanes.Scaled(unconnectedWaste, chain.pdLeaked),
                                       lanes.Scaled(unconnectedRain, chain.pdLeaked)));
      net = lanes.Added(net, rainLeft);
      put(kPdRainCells, rainLeft);
      const Float4 treated = lanes.Scaled(wasteLeft, chain.iwwtTreated);
      const Float4 untreated = lanes.Scaled(wasteLeft, chain.iwwtUntreated);
      net = lanes.Added(net, untreated);
      put(kPdUntreatedCells, untreated);
      put(kPdTreatedCells, treated);
      const Float4 residual = lanes.Scaled(treated, chain.iwwtResidual);
      net = lanes.Added(net, residual);
      put(kPdResidualCells, residual);
      put(kPdRemovedCells, lanes.Scaled(treated, chain.iwwtRemoved));
    }

    // Sewers: leakage, then the record's overflows where the networks have
    // no overflow nodes, then the loads for routing.
    if (chain.sewer)
    {
      put(kSewerSystemCells, lanes.Added(sewerWaste, sewerRain));
      sewerRain = lanes.Added(sewerRain, gullyInflow);
      Float4 waste = lanes.Scaled(sewerWaste, chain.sewerKept);
      Float4 rain = lanes.Scaled(sewerRain, chain.sewerKept);
      put(kSewLeakageCells, lanes.Added(lanes.Scaled(sewerWaste, chain.sewerLeaked),
                                        lanes.Scaled(sewerRain, chain.sewerLeaked)));
      if (chain.recordOverflows)
      {
        Float4 overflow = none;
        for (Float4* load : {&waste, &rain})
        {
          const Float4 spilled = lanes.Scaled(*load, chain.overflowSpilled);
          net = lanes.Added(net, spilled);
          overflow = lanes.Added(overflow, spilled);
          *load = lanes.Scaled(*load, chain.overflowKept);
        }
        put(kSewerOverflowCells, overflow);
      }
      if (chain.rainMask)
      {
        put(kRainLoadCells, lanes.Where(inRain, rain));
        put(kWasteLoadCells, lanes.Added(waste, lanes.Where(~inRain, rain)));
      }
      else
      {
        put(kWasteLoadCells, lanes.Added(waste, rain));
      }
    }
    put(kNetEmissionCells, net);
  }

  return (Any(gullyBad) ? kGullyFractionFault : 0u) | (Any(runoffBad) ? kRunoffFractionFault : 0u) |
         (Any(wasteConnectedBad) ? kWasteConnectedFault : 0u) | (Any(rainConnectedBad) ? kRainConnectedFault : 0u);
}

} // namespace quasko

#include "modelcore/runcells.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace quasko
{

namespace
{

std::atomic<bool> narrowLanes{false};

// Whether the plain form of the arithmetic can hold for the run: nodata is
// negative, so that no sum or product of values that are +0 or positive can
// come out equal to it, and every factor is +0 or positive and at most the
// float next above 1, so that products of values below 2^120 stay finite.
bool NonNegativeChain(const RunCellChain& c)
{
  if (!(c.nodata < 0))
    return false;
  for (float factor : {c.rest, c.waterShare, c.surfaceShare, c.drainShare, c.wasteOfDrain, c.rainOfDrain, c.pdLeaked,
                       c.pdLeft, c.iwwtTreated, c.iwwtUntreated, c.iwwtRemoved, c.iwwtResidual, c.sewerKept,
                       c.sewerLeaked, c.overflowKept, c.overflowSpilled})
    if (std::signbit(factor) || !(factor <= 1.0000001192092896f))
      return false;
  return true;
}

namespace lanes4
{
constexpr int kLanes = 4;
#include "modelcore/runcellskernel.inc"
} // namespace lanes4

#if defined(__x86_64__) || defined(__i386__)
#define QUASKO_WIDE_LANES 1
// The wide kernel is built for AVX2 and only called where the processor has it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace lanes8
{
constexpr int kLanes = 8;
#include "modelcore/runcellskernel.inc"
} // namespace lanes8
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

} // namespace

unsigned ComputeRunCells(const RunCellChain& chain, const RunCellInputs& in, std::size_t count, float* const* outputs)
{
  static_assert(kRunCellLanes % 8 == 0, "blocks are whole groups of both lane widths");
  const bool nonNegative = NonNegativeChain(chain);
#if QUASKO_WIDE_LANES
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide && !narrowLanes.load(std::memory_order_relaxed))
    return lanes8::Compute(chain, in, count, outputs, nonNegative);
#endif
  return lanes4::Compute(chain, in, count, outputs, nonNegative);
}

void UseNarrowRunCellLanes(bool narrow)
{
  narrowLanes.store(narrow, std::memory_order_relaxed);
}

} // namespace quasko

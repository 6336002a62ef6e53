#include "modelcore/runcells.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace quasko
{

namespace
{

std::atomic<int> laneLimit{0};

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

// The non-temporal store of one vector of lanes, for the kernel below.
#if defined(__SSE2__)
#define QUASKO_STREAM_STORE(p, v) _mm_stream_ps((p), reinterpret_cast<__m128>(v))
#else
#define QUASKO_STREAM_STORE(p, v) Store((p), (v))
#endif
namespace lanes4
{
constexpr int kLanes = 4;
#include "modelcore/runcellskernel.inc"
} // namespace lanes4
#undef QUASKO_STREAM_STORE

#if defined(__x86_64__) || defined(__i386__)
#define QUASKO_WIDE_LANES 1
// The wide kernels are built for AVX2 and AVX-512 and only called where the
// processor has them.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#define QUASKO_STREAM_STORE(p, v) _mm256_stream_ps((p), reinterpret_cast<__m256>(v))
namespace lanes8
{
constexpr int kLanes = 8;
#include "modelcore/runcellskernel.inc"
} // namespace lanes8
#undef QUASKO_STREAM_STORE
#if defined(__clang__)
#pragma clang attribute pop
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))), apply_to = function)
#else
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,avx512vl,avx512bw")
#endif
#define QUASKO_STREAM_STORE(p, v) _mm512_stream_ps((p), reinterpret_cast<__m512>(v))
namespace lanes16
{
constexpr int kLanes = 16;
#include "modelcore/runcellskernel.inc"
} // namespace lanes16
#undef QUASKO_STREAM_STORE
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool HasLanes16()
{
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                          __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
  return has;
}

bool HasLanes8()
{
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// The widest lanes allowed and present.
int RunCellLanes()
{
  const int limit = laneLimit.load(std::memory_order_relaxed);
#if QUASKO_WIDE_LANES
  if ((limit == 0 || limit >= 16) && HasLanes16())
    return 16;
  if ((limit == 0 || limit >= 8) && HasLanes8())
    return 8;
#endif
  (void)limit;
  return 4;
}

} // namespace

unsigned ComputeRunCells(const RunCellChain& chain, const RunCellInputs& in, std::size_t count, float* const* outputs,
                         unsigned streamed)
{
  static_assert(kRunCellLanes % 16 == 0, "blocks are whole groups of every lane width");
  const bool nonNegative = NonNegativeChain(chain);
#if QUASKO_WIDE_LANES
  switch (RunCellLanes())
  {
  case 16:
    return lanes16::Compute(chain, in, count, outputs, streamed, nonNegative);
  case 8:
    return lanes8::Compute(chain, in, count, outputs, streamed, nonNegative);
  default:
    break;
  }
#endif
  return lanes4::Compute(chain, in, count, outputs, streamed, nonNegative);
}

void LimitRunCellLanes(int lanes)
{
  laneLimit.store(lanes, std::memory_order_relaxed);
}

} // namespace quasko

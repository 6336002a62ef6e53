#include "modelcore/cellarrays.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quasko
{

namespace
{

typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));
typedef double Double4 __attribute__((vector_size(32)));

Float4 Load(const float* p)
{
  Float4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Store(float* p, Float4 v)
{
  std::memcpy(p, &v, sizeof v);
}

Float4 Splat(float x)
{
  return Float4{x, x, x, x};
}

// Lanes of a where mask is set, else lanes of b; no arithmetic on either.
Float4 Select(Int4 mask, Float4 a, Float4 b)
{
  return reinterpret_cast<Float4>((reinterpret_cast<Int4>(a) & mask) | (reinterpret_cast<Int4>(b) & ~mask));
}

constexpr std::size_t kBlock = 1024; // cells checked for data before a block is updated

} // namespace

void ScaleCells(const float* source, float* target, std::size_t count, float nodata, float factor)
{
  const Float4 nodata4 = Splat(nodata);
  const Float4 factor4 = Splat(factor);
  const Float4 zero4 = Splat(0.0f);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4)
  {
    const Float4 v = Load(source + i);
    const Int4 data = v != nodata4; // quiet comparison: NaN cells are data, as with ==
    const Float4 product = Select(data, v, zero4) * factor4;
    Store(target + i, Select(data, product, nodata4));
  }
  for (; i < count; ++i)
  {
    const float v = source[i];
    target[i] = v == nodata ? nodata : v * factor;
  }
}

namespace
{

// AddCells for cells [from, to), one at a time.
std::size_t AddCellsOneByOne(const float* source, float sourceNoData, float* target, float targetNoData,
                             std::size_t from, std::size_t to)
{
  std::size_t written = 0;
  for (std::size_t i = from; i < to; ++i)
  {
    const float v = source[i];
    if (v == sourceNoData)
      continue;
    target[i] = target[i] == targetNoData ? v : target[i] + v;
    ++written;
  }
  return written;
}

std::size_t AddCellsPortable(const float* source, float sourceNoData, float* target, float targetNoData,
                             std::size_t count)
{
  const Float4 sourceNoData4 = Splat(sourceNoData);
  const Float4 targetNoData4 = Splat(targetNoData);
  // -0 is the additive identity for every float, -0 and +0 included.
  const Float4 minusZero4 = Splat(-0.0f);
  std::size_t written = 0;
  for (std::size_t start = 0; start < count; start += kBlock)
  {
    const std::size_t end = std::min(count, start + kBlock);
    std::size_t i = start;
    Int4 any = {0, 0, 0, 0};
    for (; i + 4 <= end; i += 4)
      any |= Load(source + i) != sourceNoData4;
    bool blockHasData = (any[0] | any[1] | any[2] | any[3]) != 0;
    for (; i < end; ++i)
      blockHasData = blockHasData || !(source[i] == sourceNoData);
    if (!blockHasData)
      continue;

    Int4 counted = {0, 0, 0, 0};
    for (i = start; i + 4 <= end; i += 4)
    {
      const Float4 v = Load(source + i);
      const Float4 t = Load(target + i);
      const Int4 data = v != sourceNoData4;
      const Int4 empty = t == targetNoData4;
      const Float4 sum = Select(empty, minusZero4, t) + Select(data, v, minusZero4);
      Store(target + i, Select(data, sum, t));
      counted -= data; // lanes of data are -1
    }
    written += static_cast<std::size_t>(counted[0] + counted[1] + counted[2] + counted[3]);
    written += AddCellsOneByOne(source, sourceNoData, target, targetNoData, i, end);
  }
  return written;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same eight cells at a time, in one pass: sums of many result files
// add every cell of the study area once per file, straight from where the
// file's cells lie, so the source is read once. Eight cells without data
// are only read.
__attribute__((target("avx2,popcnt"))) std::size_t AddCellsWide(const float* source, float sourceNoData, float* target,
                                                                float targetNoData, std::size_t count)
{
  const __m256 sourceNoData8 = _mm256_set1_ps(sourceNoData);
  const __m256 targetNoData8 = _mm256_set1_ps(targetNoData);
  const __m256 minusZero8 = _mm256_set1_ps(-0.0f);
  std::size_t written = 0;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8)
  {
    const __m256 v = _mm256_loadu_ps(source + i);
    const __m256 data = _mm256_cmp_ps(v, sourceNoData8, _CMP_NEQ_UQ); // NaN cells are data, as with ==
    const int lanes = _mm256_movemask_ps(data);
    if (lanes == 0)
      continue;
    const __m256 t = _mm256_loadu_ps(target + i);
    const __m256 empty = _mm256_cmp_ps(t, targetNoData8, _CMP_EQ_OQ);
    const __m256 sum = _mm256_add_ps(_mm256_blendv_ps(t, minusZero8, empty), _mm256_blendv_ps(minusZero8, v, data));
    _mm256_storeu_ps(target + i, _mm256_blendv_ps(t, sum, data));
    written += static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(lanes)));
  }
  written += AddCellsOneByOne(source, sourceNoData, target, targetNoData, i, count);
  return written;
}

// Eight cells of AddDataCells: where the source has data, the target's cell
// (-0 where it has none) plus the source's; elsewhere the target's. The
// source's cells without data are never added: they become +0, which the
// last blend drops.
__attribute__((target("avx2"), always_inline)) inline __m256 AddEightCells(__m256 v, __m256 t, __m256 sourceNoData8,
                                                                           __m256 targetNoData8)
{
  const __m256 data = _mm256_cmp_ps(v, sourceNoData8, _CMP_NEQ_UQ); // NaN cells are data, as with ==
  const __m256 empty = _mm256_cmp_ps(t, targetNoData8, _CMP_EQ_OQ);
  const __m256 sum = _mm256_add_ps(_mm256_blendv_ps(t, _mm256_set1_ps(-0.0f), empty), _mm256_and_ps(data, v));
  return _mm256_blendv_ps(t, sum, data);
}

// AddDataCells eight cells at a time; the last few one at a time, as
// AddCells takes them (a masked store costs more on some processors than
// the few cells it saves).
__attribute__((target("avx2"))) void AddDataCellsWide(const float* source, float sourceNoData, float* target,
                                                      float targetNoData, std::size_t count)
{
  const __m256 sourceNoData8 = _mm256_set1_ps(sourceNoData);
  const __m256 targetNoData8 = _mm256_set1_ps(targetNoData);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8)
    _mm256_storeu_ps(target + i, AddEightCells(_mm256_loadu_ps(source + i), _mm256_loadu_ps(target + i), sourceNoData8,
                                               targetNoData8));
  AddCellsOneByOne(source, sourceNoData, target, targetNoData, i, count);
}
#endif

} // namespace

void AddDataCells(const float* source, float sourceNoData, float* target, float targetNoData, std::size_t count)
{
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide)
  {
    AddDataCellsWide(source, sourceNoData, target, targetNoData, count);
    return;
  }
#endif
  AddCellsPortable(source, sourceNoData, target, targetNoData, count);
}

std::size_t AddCells(const float* source, float sourceNoData, float* target, float targetNoData, std::size_t count)
{
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide)
    return AddCellsWide(source, sourceNoData, target, targetNoData, count);
#endif
  return AddCellsPortable(source, sourceNoData, target, targetNoData, count);
}

void ReplaceCells(float* cells, std::size_t count, float value, float replacement)
{
  const Float4 value4 = Splat(value);
  const Float4 replacement4 = Splat(replacement);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4)
  {
    const Float4 v = Load(cells + i);
    Store(cells + i, Select(v == value4, replacement4, v));
  }
  for (; i < count; ++i)
    cells[i] = cells[i] == value ? replacement : cells[i];
}

void MaskCells(const float* source, const int* ids, float* target, std::size_t count, int maskNoData, bool inside,
               float nodata)
{
  const Int4 maskNoData4 = {maskNoData, maskNoData, maskNoData, maskNoData};
  const Int4 flip = inside ? Int4{0, 0, 0, 0} : Int4{-1, -1, -1, -1};
  const Float4 nodata4 = Splat(nodata);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4)
  {
    Int4 id;
    std::memcpy(&id, ids + i, sizeof id);
    const Int4 keep = (id != maskNoData4) ^ flip;
    Store(target + i, Select(keep, Load(source + i), nodata4));
  }
  for (; i < count; ++i)
    target[i] = (ids[i] != maskNoData) == inside ? source[i] : nodata;
}

namespace
{

void AddCellsToLanesPortable(const float* cells, std::size_t count, float nodata, double* lanes)
{
  const Float4 nodata4 = Splat(nodata);
  const Float4 zero4 = Splat(0.0f);
  Double4 sum;
  std::memcpy(&sum, lanes, sizeof sum);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4)
  {
    const Float4 v = Load(cells + i);
    sum += __builtin_convertvector(Select(v != nodata4, v, zero4), Double4);
  }
  for (std::size_t lane = 0; i < count; ++i, ++lane)
    if (!(cells[i] == nodata))
      sum[lane] += cells[i];
  std::memcpy(lanes, &sum, sizeof sum);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The catalogue sums every output file over every region of a region map, a
// run of cells at a time: where the processor has AVX2, eight cells go at a
// time, and the last few of a run through a masked load, so that short runs
// cost little more than their cells.
// Cells equal to nodata become +0; every other cell, NaN included, counts.
__attribute__((target("avx2"), always_inline)) inline void AddEight(__m256 v, __m256 nodata8, __m256d& low,
                                                                    __m256d& high)
{
  const __m256 kept = _mm256_andnot_ps(_mm256_cmp_ps(v, nodata8, _CMP_EQ_OQ), v);
  low = _mm256_add_pd(low, _mm256_cvtps_pd(_mm256_castps256_ps128(kept)));
  high = _mm256_add_pd(high, _mm256_cvtps_pd(_mm256_extractf128_ps(kept, 1)));
}

__attribute__((target("avx2"), always_inline)) inline void AddRunWide(const float* cells, std::size_t count,
                                                                      __m256 nodata8, double* lanes)
{
  // Four accumulators, so that additions do not wait for each other.
  __m256d low = _mm256_loadu_pd(lanes);
  __m256d high = _mm256_setzero_pd();
  __m256d low2 = _mm256_setzero_pd();
  __m256d high2 = _mm256_setzero_pd();
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16)
  {
    AddEight(_mm256_loadu_ps(cells + i), nodata8, low, high);
    AddEight(_mm256_loadu_ps(cells + i + 8), nodata8, low2, high2);
  }
  if (i + 8 <= count)
  {
    AddEight(_mm256_loadu_ps(cells + i), nodata8, low, high);
    i += 8;
  }
  if (i < count)
  {
    // Lanes past the end are not read and come in as +0.
    const int left = static_cast<int>(count - i);
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    AddEight(_mm256_maskload_ps(cells + i, mask), nodata8, low2, high2);
  }
  _mm256_storeu_pd(lanes, _mm256_add_pd(_mm256_add_pd(low, high), _mm256_add_pd(low2, high2)));
}

__attribute__((target("avx2"))) void AddRunsToLanesWide(const float* cells, std::size_t first, const CellRun* runs,
                                                        std::size_t count, float nodata, double* lanes)
{
  const __m256 nodata8 = _mm256_set1_ps(nodata);
  for (std::size_t r = 0; r < count; ++r)
    AddRunWide(cells + (runs[r].start - first), runs[r].length, nodata8, lanes + runs[r].zone * kSumLanes);
}

// Eight cells from p on (those of `valid`; the rest are not read) added
// into acc as doubles, those equal to nodata and those not read as +0, as
// AddEight keeps them. Eight cells are loaded, compared and converted at
// their own width, the conversion zeroing the cells left out: a sixth less
// time per run than sixteen cells at a time zeroed apart and split in two.
__attribute__((target("avx512f,avx512vl"), always_inline)) inline __m512d AddEightWidest(__m512d acc, const float* p,
                                                                                         __mmask8 valid, __m256 nodata8)
{
  const __m256 v = valid == 0xFF ? _mm256_loadu_ps(p) : _mm256_maskz_loadu_ps(valid, p);
  return _mm512_add_pd(acc, _mm512_maskz_cvtps_pd(_mm256_mask_cmp_ps_mask(valid, v, nodata8, _CMP_NEQ_UQ), v));
}

// The halves of a register, taken without a lane left undefined (the
// compiler's own casts leave one, and warn about it).
__attribute__((target("avx512f"), always_inline)) inline __m256d Half(__m512d v, int upper)
{
  return upper ? _mm512_mask_extractf64x4_pd(_mm256_setzero_pd(), 0xF, v, 1)
               : _mm512_mask_extractf64x4_pd(_mm256_setzero_pd(), 0xF, v, 0);
}

// AddRunWide with AVX-512: the accumulators low and high as the two halves
// of one register, low2 and high2 of another, so that every cell is added
// into the same lane in the same order as there, in half the steps.
// (AddDataCells stays with AVX2: in the folder-list sum, which reads its
// files between adds, an AVX-512 form measured slower.)
__attribute__((target("avx512f,avx512vl"), always_inline)) inline void
AddRunWidest(const float* cells, std::size_t count, __m256 nodata8, double* lanes)
{
  // A plain load of the lanes: the run before may just have stored them (a
  // sparse file's stretches come several to a zone in a row), and a masked
  // load cannot take them from the pending store but waits for it, which
  // made a run of ten cells about three times as slow.
  __m512d lowHigh = _mm512_maskz_insertf64x4(0xFF, _mm512_setzero_pd(), _mm256_loadu_pd(lanes), 0);
  __m512d lowHigh2 = _mm512_setzero_pd();
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16)
  {
    lowHigh = AddEightWidest(lowHigh, cells + i, 0xFF, nodata8);
    lowHigh2 = AddEightWidest(lowHigh2, cells + i + 8, 0xFF, nodata8);
  }
  if (i + 8 <= count)
  {
    lowHigh = AddEightWidest(lowHigh, cells + i, 0xFF, nodata8);
    i += 8;
  }
  // Lanes past the end are not read and come in as +0.
  if (i < count)
    lowHigh2 = AddEightWidest(lowHigh2, cells + i, static_cast<__mmask8>((1u << (count - i)) - 1), nodata8);
  _mm256_storeu_pd(lanes, _mm256_add_pd(_mm256_add_pd(Half(lowHigh, 0), Half(lowHigh, 1)),
                                        _mm256_add_pd(Half(lowHigh2, 0), Half(lowHigh2, 1))));
}

__attribute__((target("avx512f,avx512vl"))) void AddRunsToLanesWidest(const float* cells, std::size_t first,
                                                                      const CellRun* runs, std::size_t count,
                                                                      float nodata, double* lanes)
{
  const __m256 nodata8 = _mm256_set1_ps(nodata);
  for (std::size_t r = 0; r < count; ++r)
    AddRunWidest(cells + (runs[r].start - first), runs[r].length, nodata8, lanes + runs[r].zone * kSumLanes);
}
#endif

} // namespace

SumForm WidestSumForm()
{
  static const SumForm widest = [] {
#if defined(__x86_64__) && defined(__GNUC__)
    // Also asked while the library loads, possibly before the compiler's own
    // start-up code has read the processor's features.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
      return SumForm::kAvx512;
    if (__builtin_cpu_supports("avx2"))
      return SumForm::kAvx2;
#endif
    return SumForm::kPortable;
  }();
  return widest;
}

namespace
{

// The form the lane sums use: the widest the processor has, set when the
// library loads (before that, as in another library's start-up, the
// portable form), changed only by ScopedSumForm.
std::atomic<SumForm> sumForm{WidestSumForm()};

} // namespace

ScopedSumForm::ScopedSumForm(SumForm form)
    : form_(std::min(form, WidestSumForm())),
      previous_(sumForm.exchange(form_, std::memory_order_relaxed))
{
}

ScopedSumForm::~ScopedSumForm()
{
  sumForm.store(previous_, std::memory_order_relaxed);
}

void AddRunsToLanes(const float* cells, std::size_t first, const CellRun* runs, std::size_t count, float nodata,
                    double* lanes)
{
  switch (sumForm.load(std::memory_order_relaxed))
  {
#if defined(__x86_64__) && defined(__GNUC__)
  case SumForm::kAvx512:
    AddRunsToLanesWidest(cells, first, runs, count, nodata, lanes);
    return;
  case SumForm::kAvx2:
    AddRunsToLanesWide(cells, first, runs, count, nodata, lanes);
    return;
#endif
  default:
    break;
  }
  for (std::size_t r = 0; r < count; ++r)
    AddCellsToLanesPortable(cells + (runs[r].start - first), runs[r].length, nodata, lanes + runs[r].zone * kSumLanes);
}

void AddCellsToLanes(const float* cells, std::size_t count, float nodata, double* lanes)
{
  const CellRun run{0, count, 0};
  AddRunsToLanes(cells, 0, &run, 1, nodata, lanes);
}

double SumLanes(const double* lanes)
{
  return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

double SumCells(const float* cells, std::size_t count, float nodata)
{
  double lanes[kSumLanes] = {0, 0, 0, 0};
  AddCellsToLanes(cells, count, nodata, lanes);
  return SumLanes(lanes);
}

namespace
{

// How many of `count` 4-byte words from p on come before the first 16-byte
// boundary: all of them when p is not even 4-byte aligned or the boundary
// lies beyond them.
std::size_t WordsBefore16(const void* p, std::size_t count)
{
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  const std::size_t head = (16 - address % 16) % 16 / 4;
  return address % 4 != 0 || head > count ? count : head;
}

} // namespace

void StreamWords(const void* source, void* target, std::size_t count)
{
  const char* from = static_cast<const char*>(source);
  char* to = static_cast<char*>(target);
  // Words before and after the aligned body one by one: a few per call, and
  // calls come per block of a pass.
  auto word = [&](std::size_t i) { std::memcpy(to + i * 4, from + i * 4, 4); };
#if defined(__SSE2__)
  const std::size_t head = WordsBefore16(to, count);
  for (std::size_t i = 0; i < head; ++i)
    word(i);
  std::size_t i = head;
  for (; i + 4 <= count; i += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i * 4),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * 4)));
  for (; i < count; ++i)
    word(i);
#else
  for (std::size_t i = 0; i < count; ++i)
    word(i);
#endif
}

void StreamCells(const float* source, float* target, std::size_t count)
{
  StreamWords(source, target, count);
}

void StreamFill(float* target, std::size_t count, float value)
{
#if defined(__SSE2__)
  const std::size_t head = WordsBefore16(target, count);
  std::fill_n(target, head, value);
  const __m128 value4 = _mm_set1_ps(value);
  std::size_t i = head;
  for (; i + 4 <= count; i += 4)
    _mm_stream_ps(target + i, value4);
  std::fill(target + i, target + count, value);
#else
  std::fill_n(target, count, value);
#endif
}

void FinishStreamedWrites()
{
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

} // namespace quasko

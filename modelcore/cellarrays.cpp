#include "modelcore/cellarrays.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quasko
{

namespace
{

typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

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

std::size_t AddCells(const float* source, float sourceNoData, float* target, float targetNoData,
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
    for (; i < end; ++i)
    {
      const float v = source[i];
      if (v == sourceNoData)
        continue;
      target[i] = target[i] == targetNoData ? v : target[i] + v;
      ++written;
    }
  }
  return written;
}

void MaskCells(const float* source, const int* ids, float* target, std::size_t count, int maskNoData,
               bool inside, float nodata)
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

} // namespace quasko

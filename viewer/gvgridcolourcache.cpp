#include "viewer/gvgridcolourcache.h"

#include "framework/base/sharedwork.h"

#include <cmath>
#include <limits>

namespace
{
// The colours of this many starts of steps are asked on several threads, at
// most kMostThreads.
constexpr long long kStartsForThreads = 1LL << 16;
constexpr int kMostThreads = 8;
constexpr std::size_t kFirstSlotCount = 256;
// Below this many slots the table is kept sparse.
constexpr std::size_t kSparseSlots = std::size_t(1) << 16;
} // namespace

GvGridColourCache::GvGridColourCache(Lookup lookup, Breaks breaks)
    : m_Lookup(std::move(lookup)),
      m_Breaks(std::move(breaks))
{
  Reset(kFirstSlotCount);
}

GvGridColourCache::ColourSteps::ColourSteps(const std::vector<double>& breaks, const Lookup& lookup)
{
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // Each break, and the value just above it for the run up to the next; the
  // ends are breaks of their own.
  m_Starts.reserve(2 * breaks.size() + 4);
  m_Starts.push_back(-kInfinity);
  m_Starts.push_back(std::nextafter(-kInfinity, 0.0));
  for (const double at : breaks)
  {
    if (std::isnan(at) || std::isinf(at))
      continue;
    m_Starts.push_back(at);
    m_Starts.push_back(std::nextafter(at, kInfinity));
  }
  m_Starts.push_back(kInfinity);
  // Their colours, asked on every processor for a legend of many classes,
  // which has millions of them.
  const auto count = static_cast<long long>(m_Starts.size());
  m_Colours.resize(m_Starts.size());
  ArdentaLib::ForEachShare(count, ArdentaLib::ThreadsFor(count, kStartsForThreads, kMostThreads),
                           [&](int, long long first, long long end) {
                             for (auto i = static_cast<std::size_t>(first); i < static_cast<std::size_t>(end); ++i)
                               m_Colours[i] = lookup(m_Starts[i]);
                           });
  // A step that does not start above the one before (the value just above a
  // break is the next break), or whose colour is its predecessor's, is left
  // out.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_Starts.size(); ++i)
  {
    if (kept > 0 && (m_Starts[kept - 1] >= m_Starts[i] || m_Colours[kept - 1] == m_Colours[i]))
      continue;
    m_Starts[kept] = m_Starts[i];
    m_Colours[kept] = m_Colours[i];
    ++kept;
  }
  m_Starts.resize(kept);
  m_Colours.resize(kept);
  View& view = m_View;
  view.nan = lookup(std::numeric_limits<double>::quiet_NaN());
  m_Starts.push_back(std::numeric_limits<double>::quiet_NaN());

  // Buckets of equal width between the first and the last finite start,
  // many more than steps, so that few hold the start of a step. A few
  // starts far out (the open lower bound -1e37 of a class, say) would make
  // every bucket as wide as all the others together: the buckets leave out
  // the outermost 1/1024 of the starts at either end, which the end buckets
  // take (values beyond them count in them) and search.
  const std::size_t steps = m_Colours.size();
  view.stepCount = steps;
  std::size_t first = 1;
  while (first < steps && !std::isfinite(m_Starts[first]))
    ++first;
  std::size_t last = steps - 1;
  while (last > first && !std::isfinite(m_Starts[last]))
    --last;
  if (first < last)
  {
    const std::size_t outermost = (last - first) / 1024;
    first += outermost;
    last -= outermost;
  }
  std::size_t bucketCount = 1;
  if (first < last)
  {
    view.low = m_Starts[first];
    bucketCount = 1024;
    while (bucketCount < 16 * steps && bucketCount < kMaxBuckets)
      bucketCount *= 2;
    view.scale = static_cast<double>(bucketCount) / (m_Starts[last] - view.low);
    if (!std::isfinite(view.scale))
      view.scale = 0;
  }
  view.lastBucket = static_cast<double>(bucketCount - 1);
  // A bucket holds more than one step when a start and the value just below
  // it fall into it. Every other bucket lies within the step that the
  // starts up to its own make. The starts grow, and so do their buckets: one
  // walk along both finds each bucket's.
  m_Buckets.resize(bucketCount);
  std::size_t step = 1;
  std::size_t below = 0;
  for (std::size_t bucket = 0; bucket < bucketCount; ++bucket)
  {
    bool mixed = false;
    for (; step < steps && view.BucketOf(m_Starts[step]) <= bucket; ++step)
      mixed = mixed || view.BucketOf(std::nextafter(m_Starts[step], -kInfinity)) == bucket;
    const std::size_t within = step - 1;
    if (mixed || (m_Colours[within] & kMixed))
      m_Buckets[bucket] = kMixed | static_cast<std::uint32_t>(below);
    else
      m_Buckets[bucket] = m_Colours[within];
    below = within;
  }
  view.starts = m_Starts.data();
  view.colours = m_Colours.data();
  view.buckets = m_Buckets.data();
}

void GvGridColourCache::Reset(std::size_t slotCount)
{
  m_Entries.assign(slotCount, Entry());
  m_Mask = slotCount - 1;
  unsigned bits = 0;
  while ((std::size_t(1) << bits) < slotCount)
    ++bits;
  m_Shift = 64 - bits;
  m_Count = 0;
}

COLORREF GvGridColourCache::GetSlowly(double value, View& view)
{
  const COLORREF colour = Get(value);
  view = GetView();
  return colour;
}

void GvGridColourCache::Clear()
{
  m_Steps.reset();
  Reset(kFirstSlotCount);
  m_Asked = 0;
}

COLORREF GvGridColourCache::Insert(double value, std::uint64_t key, std::size_t slot)
{
  const COLORREF colour = m_Lookup(value);
  ++m_Asked;
  if (m_Breaks && m_Asked >= kClassifyAfter)
  {
    // Continuous values, or black ones that are never kept: from now on by
    // the classes, and the table goes.
    m_Steps = std::make_unique<const ColourSteps>(m_Breaks(), m_Lookup);
    Reset(kFirstSlotCount);
    return colour;
  }
  if (colour == 0)
    return colour;
  if (m_Count >= kMaxEntries)
  {
    Reset(kFirstSlotCount);
    slot = Slot(key);
  }
  else if ((m_Count + 1) * (m_Entries.size() < kSparseSlots ? 32 : 2) > m_Entries.size())
  {
    // A lookup that needs a second probe costs a mispredicted branch: while
    // the table is small it stays at most a 32nd full (only the slots
    // in use take cache lines), later at most half. Twice the slots, every
    // kept value placed again.
    std::vector<Entry> old;
    old.swap(m_Entries);
    const std::size_t count = m_Count;
    Reset(old.size() * 2);
    for (const Entry& entry : old)
    {
      if (entry.colour == 0)
        continue;
      std::size_t s = Slot(entry.key);
      while (m_Entries[s].colour != 0)
        s = (s + 1) & m_Mask;
      m_Entries[s] = entry;
    }
    m_Count = count;
    slot = Slot(key);
  }
  while (m_Entries[slot].colour != 0)
    slot = (slot + 1) & m_Mask;
  m_Entries[slot] = Entry{key, colour};
  ++m_Count;
  return colour;
}

#pragma once
// The colours of a grid layer's cell values, asked of the legend once per
// distinct value and kept until the legend changes.
//
// A grid of millions of cells is drawn through here cell by cell, so a
// lookup is one multiplicative hash into an open-addressed table of the
// values' bit patterns, without ordering or allocation. Black (0) is never
// kept: a value whose colour is black is asked of the legend every time, as
// an empty slot and a black one look alike. The table holds at most
// kMaxEntries values; a grid with more distinct values starts it afresh
// when it is full, so its memory stays bounded.
//
// Continuous values (a result map holds millions of distinct values) would
// miss on almost every cell, and so would the values of black classes. Once
// the lookup was asked kClassifyAfter times (black values as often as they
// came), a cache that was given the legend's breaks colours by the legend's
// classes instead: the colour steps between the breaks, each asked of the
// legend once, found through buckets over the values (ColourSteps), so that
// a cell costs a few reads whatever the number of classes. The colours are
// the legend's own either way.
//
// @warning No wxWidgets here: the cache is used and tested without a
// display.

#include "framework/maps/colourref.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

class GvGridColourCache
{
public:
  // Asked for the colour of a value that is not cached. The steps of a
  // legend of many classes ask it from several threads at once.
  using Lookup = std::function<COLORREF(double)>;
  // The values around which the lookup's colour may change, sorted, without
  // NaN (GvMapLegend::GetColourBreaks).
  using Breaks = std::function<std::vector<double>()>;

  static constexpr std::size_t kMaxEntries = std::size_t(1) << 18;
  static constexpr std::size_t kClassifyAfter = std::size_t(1) << 12;

  // Without breaks, every distinct value is looked up and kept.
  explicit GvGridColourCache(Lookup lookup, Breaks breaks = {});

  // The colours of a lookup as steps along the values: between two breaks
  // (and beyond the ends) the lookup gives one colour, asked once; the
  // breaks themselves, infinities and NaN are asked on their own.
  class ColourSteps
  {
  public:
    ColourSteps(const std::vector<double>& breaks, const Lookup& lookup);
    // The view points into the steps' own vectors.
    ColourSteps(const ColourSteps&) = delete;
    ColourSteps& operator=(const ColourSteps&) = delete;

    // What a lookup reads, as plain values: a loop over many cells copies
    // it into locals, which nothing it writes can change.
    struct View
    {
      const double* starts;
      const COLORREF* colours;
      const std::uint32_t* buckets;
      std::size_t stepCount;
      double low;
      double scale;
      // At most kMaxBuckets - 1.
      double lastBucket;
      COLORREF nan;

      COLORREF Get(double value) const
      {
        if (value != value)
          return nan;
        // Most buckets lie within one step and hold its colour; the others
        // hold the step of their least value, from which the value's own
        // is found upward.
        const std::uint32_t entry = buckets[BucketOf(value)];
        if (!(entry & kMixed))
          return entry;
        return colours[StepFrom(entry & ~kMixed, value)];
      }
      // The step of a value at or above the start of step `from`: mostly
      // that step or the next; where many breaks crowd into one bucket, in
      // strides that double, then halved back (the start after the last
      // step is NaN, which no value passes).
      std::size_t StepFrom(std::size_t from, double value) const
      {
        if (!(starts[from + 1] <= value))
          return from;
        std::size_t low = from + 1;
        std::size_t stride = 1;
        while (low + stride < stepCount && starts[low + stride] <= value)
        {
          low += stride;
          stride *= 2;
        }
        std::size_t high = std::min(low + stride, stepCount);
        while (high - low > 1)
        {
          const std::size_t middle = low + (high - low) / 2;
          (starts[middle] <= value ? low : high) = middle;
        }
        return low;
      }
      // The bucket of a value that is not NaN; the buckets grow with the
      // value (the arithmetic only rounds, never turns back), which is what
      // lets the constructor know each bucket's steps exactly.
      std::size_t BucketOf(double value) const
      {
        double at = (value - low) * scale;
        // Clamped without branches (NaN to 0), so that a loop over many
        // values may do several at a time.
        at = at > 0 ? at : 0;
        at = at < lastBucket ? at : lastBucket;
        return static_cast<std::size_t>(static_cast<int>(at));
      }
    };

    // Marks a bucket that holds more than one step.
    static constexpr std::uint32_t kMixed = std::uint32_t(1) << 31;
    // Buckets: 16 a step, so that few hold the start of a step, but no more
    // than these (16 MB), whatever the number of classes.
    static constexpr std::size_t kMaxBuckets = std::size_t(1) << 22;

    COLORREF Get(double value) const { return m_View.Get(value); }
    const View& GetView() const { return m_View; }
    std::size_t GetStepCount() const { return m_Colours.size(); }

  private:
    // Sorted; the first is -infinity, then one a step, then NaN.
    std::vector<double> m_Starts;
    std::vector<COLORREF> m_Colours;
    // A colour, or kMixed with the step of the bucket's least value.
    std::vector<std::uint32_t> m_Buckets;
    View m_View{};
  };

  // The cached colour of the value when it is not 0; else the lookup's
  // answer, which is kept. Values are told apart by their bit patterns (two
  // NaNs with different payloads, or 0 and -0, are asked apart).
  COLORREF Get(double value)
  {
    if (m_Steps)
      return m_Steps->Get(value);
    const std::uint64_t key = Bits(value);
    for (std::size_t slot = Slot(key);; slot = (slot + 1) & m_Mask)
    {
      const Entry& entry = m_Entries[slot];
      if (entry.colour == 0)
        return Insert(value, key, slot);
      if (entry.key == key)
        return entry.colour;
    }
  }

  // The colour of each of count values, handed to visit(index, colour) in
  // order: white (0xFFFFFF) for a value equal to *noData when noData is not
  // null, else as Get gives it. While values are kept one by one, a value
  // that repeats its neighbour on the left is not looked up again. The
  // table (or the steps) is read through locals, so that
  // what visit writes (bytes of a picture) cannot make the compiler read it
  // again for every value. Once the cache is classifying it only reads,
  // and several threads may run this at once until it is cleared.
  template <class T, class Visit>
  void ForEachColour(const T* values, int count, const double* noData, Visit visit)
  {
    if (noData)
      ForEachColourOf<true>(values, count, *noData, visit);
    else
      ForEachColourOf<false>(values, count, 0, visit);
  }

  // Forgets every colour (the legend changed).
  void Clear();
  // The number of values kept.
  std::size_t GetCount() const { return m_Count; }
  // Whether colours now come from the legend's classes.
  bool IsClassifying() const { return m_Steps != nullptr; }

private:
  static constexpr std::uint64_t kHashFactor = 0x9E3779B97F4A7C15ull;

  struct Entry
  {
    std::uint64_t key = 0;
    COLORREF colour = 0;
  };

  static std::uint64_t Bits(double value)
  {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  }
  std::size_t Slot(std::uint64_t key) const { return static_cast<std::size_t>((key * kHashFactor) >> m_Shift); }
  // The table as the row loops read it, in locals.
  struct View
  {
    const Entry* entries;
    unsigned shift;
  };
  View GetView() const { return View{m_Entries.data(), m_Shift}; }
  // A value whose first slot does not hold it: the rest of Get, after
  // which the view is taken again (the table may have grown).
  COLORREF GetSlowly(double value, View& view);

  template <bool HasNoData, class T, class Visit>
  void ForEachColourOf(const T* values, int count, double noData, Visit& visit)
  {
    if (count <= 0)
      return;
    if (m_Steps)
    {
      ForEachClassColour<HasNoData>(m_Steps->GetView(), values, count, noData, visit);
      return;
    }
    View view = GetView();
    auto colourOf = [&](double value) {
      if (HasNoData && value == noData)
        return RGB(255, 255, 255);
      const std::uint64_t key = Bits(value);
      const Entry& entry = view.entries[(key * kHashFactor) >> view.shift];
      if (entry.key == key && entry.colour != 0)
        return entry.colour;
      return GetSlowly(value, view);
    };
    T previous = values[0];
    COLORREF colour = colourOf(previous);
    for (int i = 0; i < count; ++i)
    {
      const T value = values[i];
      // Bit for bit, as the table tells values apart.
      if (std::memcmp(&value, &previous, sizeof value) != 0)
      {
        previous = value;
        colour = colourOf(value);
      }
      visit(i, colour);
    }
  }

  // The loop of ForEachColourOf once colours come from the classes.
  template <bool HasNoData, class T, class Visit>
  static void ForEachClassColour(const ColourSteps::View steps, const T* values, int count, double noData, Visit& visit)
  {
    for (int i = 0; i < count; ++i)
    {
      const double value = static_cast<double>(values[i]);
      COLORREF colour = steps.buckets[steps.BucketOf(value)];
      if (HasNoData && value == noData)
        colour = RGB(255, 255, 255);
      else if ((colour & ColourSteps::kMixed) || value != value)
        colour = steps.Get(value);
      visit(i, colour);
    }
  }

  // Asks the lookup and keeps a colour that is not 0 at the free slot found.
  COLORREF Insert(double value, std::uint64_t key, std::size_t slot);
  void Reset(std::size_t slotCount);

  Lookup m_Lookup;
  Breaks m_Breaks;
  // Set once the values proved continuous; until the legend changes.
  std::unique_ptr<const ColourSteps> m_Steps;
  std::vector<Entry> m_Entries;
  std::size_t m_Mask = 0;
  unsigned m_Shift = 0;
  std::size_t m_Count = 0;
  // Asks of the lookup since the cache was made or cleared.
  std::size_t m_Asked = 0;
};

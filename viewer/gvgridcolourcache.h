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
// @warning No wxWidgets here: the cache is used and tested without a
// display.

#include "framework/maps/colourref.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

class GvGridColourCache
{
public:
  // Asked for the colour of a value that is not cached.
  using Lookup = std::function<COLORREF(double)>;

  static constexpr std::size_t kMaxEntries = std::size_t(1) << 18;

  explicit GvGridColourCache(Lookup lookup);

  // The cached colour of the value when it is not 0; else the lookup's
  // answer, which is kept. Values are told apart by their bit patterns (two
  // NaNs with different payloads, or 0 and -0, are asked apart).
  COLORREF Get(double value)
  {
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
  // null, else as Get gives it. A value that repeats its neighbour on the
  // left is not looked up again. The table is read through locals, so that
  // what visit writes (bytes of a picture) cannot make the compiler read it
  // again for every value.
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

  // Asks the lookup and keeps a colour that is not 0 at the free slot found.
  COLORREF Insert(double value, std::uint64_t key, std::size_t slot);
  void Reset(std::size_t slotCount);

  Lookup m_Lookup;
  std::vector<Entry> m_Entries;
  std::size_t m_Mask = 0;
  unsigned m_Shift = 0;
  std::size_t m_Count = 0;
};

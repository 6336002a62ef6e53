#include "viewer/gvgridcolourcache.h"

namespace
{
constexpr std::size_t kFirstSlotCount = 256;
// Below this many slots the table is kept sparse.
constexpr std::size_t kSparseSlots = std::size_t(1) << 16;
} // namespace

GvGridColourCache::GvGridColourCache(Lookup lookup) : m_Lookup(std::move(lookup))
{
  Reset(kFirstSlotCount);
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
  Reset(kFirstSlotCount);
}

COLORREF GvGridColourCache::Insert(double value, std::uint64_t key, std::size_t slot)
{
  const COLORREF colour = m_Lookup(value);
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

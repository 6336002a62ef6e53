#include "viewer/gvgridcolourcache.h"

namespace
{
constexpr std::size_t kFirstSlotCount = 256;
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
  else if ((m_Count + 1) * 2 > m_Entries.size())
  {
    // At most half full, so probes stay short: twice the slots, every kept
    // value placed again.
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

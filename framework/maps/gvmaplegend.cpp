/*
 * Sorts values into legend classes and gives each class its colour, name and bounds. Colours are
 * generated from a palette and names from the bounds, unless the user has set them; the item edits
 * generate both first, change the parallel lists at the same index and then keep the resulting
 * colours as a custom palette. With a linear scale the bounds follow from the display range;
 * otherwise they are stored, and IntervalsChanged turns them into the lookup index that
 * GetLegendIndex searches. That index must be rebuilt after a change to the class count, the
 * stored bounds or the scale flag. HasChanged notifies the observers.
 */
#include "framework/maps/gvmaplegend.h"

#include "framework/base/cnumbers.h"
#include "framework/base/pathjoin.h"
#include "framework/base/textconstants.h"
#include "platform/exception.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <strings.h>

namespace
{
// The single-precision value of ±1e36: bounds beyond it are open ends.
constexpr double INFINITE_BOUND = 9.999999616903162e35;

// x truncated toward zero and clamped to 0..n-1, without an undefined
// float-to-int cast for values far out of range.
int TruncateClamped(double x, int n)
{
  if (!(x >= 0)) // negative or NaN
    return 0;
  // Compared before the cast, so 1e300 never reaches it. With n = 4 the values 3 and 4.9 both give
  // 3.
  if (x >= n - 1)
    return n - 1;
  return static_cast<int>(x);
}

// The doubles in their order as unsigned integers: neighbours differ by
// one (-0 and 0 are two neighbours).
std::uint64_t OrderKey(double x)
{
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // Negative doubles grow in magnitude with their bits, so flipping them all reverses their order
  // and clears the top bit; setting the top bit of the others places them above.
  return bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
}

double FromOrderKey(std::uint64_t key)
{
  const std::uint64_t bits = key >> 63 ? key & ~(std::uint64_t(1) << 63) : ~key;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The smallest double above low and at most high that reaches, where
// reaching never goes back as the value grows; high when none does.
template <class Reaches>
double FirstReaching(double low, double high, Reaches reaches)
{
  // Halves the range of keys, so at most 64 tests are needed even between far apart values. low
  // must lie below high and is taken as not reaching without a test; at either reaches or is still
  // high.
  std::uint64_t below = OrderKey(low);
  std::uint64_t at = OrderKey(high);
  while (at - below > 1)
  {
    const std::uint64_t middle = below + (at - below) / 2;
    if (reaches(FromOrderKey(middle)))
      at = middle;
    else
      below = middle;
  }
  return FromOrderKey(at);
}

// Sorts values that mostly come in order (the bounds of classes up the
// scale, a few ends after them): only what follows the ordered run is
// sorted, then merged in.
void SortMostlyOrdered(std::vector<double>& values)
{
  // The values must not contain NaN, which has no place in the sort order. Both callers drop NaN
  // beforehand.
  const auto ordered = std::is_sorted_until(values.begin(), values.end());
  std::sort(ordered, values.end());
  std::inplace_merge(values.begin(), ordered, values.end());
}
} // namespace

GvMapLegend::GvMapLegend() = default;

const std::shared_ptr<const GvMapLegend::Intervals>& GvMapLegend::NoIntervals()
{
  // One empty index shared by the legends without intervals. Using it instead of a null pointer
  // lets the lookups dereference m_Intervals without a check.
  static const std::shared_ptr<const Intervals> none = std::make_shared<const Intervals>();
  return none;
}

// The base is built fresh instead of copied, so the new legend takes over none of the connections
// tied to the other one.
GvMapLegend::GvMapLegend(const GvMapLegend& other) : sigc::trackable()
{
  *this = other;
}

GvMapLegend::GvMapLegend(GvMapLegend&& other) : sigc::trackable()
{
  *this = std::move(other);
}

void GvMapLegend::AssignSettings(const GvMapLegend& other)
{
  // Shared by copy and move assignment, so a new setting has to be added here. The lists that hold
  // one entry per class and the interval index are left to the two operators.
  m_ValueType = other.m_ValueType;
  m_Name = other.m_Name;
  m_Units = other.m_Units;
  m_ShowUnits = other.m_ShowUnits;
  m_SelectedIndex = other.m_SelectedIndex;
  m_FileName = other.m_FileName;
  m_RasterizeMapping = other.m_RasterizeMapping;
  m_NumericMapping = other.m_NumericMapping;
  m_PaletteFile = other.m_PaletteFile;
  m_Palette = other.m_Palette;
  m_PaletteColor1Up = other.m_PaletteColor1Up;
  m_LegendType = other.m_LegendType;
  m_Decimals = other.m_Decimals;
  m_DisplayMin = other.m_DisplayMin;
  m_DisplayMax = other.m_DisplayMax;
  m_Label = other.m_Label;
  m_MinValueUp = other.m_MinValueUp;
  m_LinearScale = other.m_LinearScale;
  m_Extra = other.m_Extra;
  m_HasExtra = other.m_HasExtra;
}

GvMapLegend& GvMapLegend::operator=(const GvMapLegend& other)
{
  if (this == &other)
    return *this;
  // Everything but the signal and the observers, which stay the target's own.
  AssignSettings(other);
  m_NameItems = other.m_NameItems;
  m_ColorItems = other.m_ColorItems;
  m_LowerBounds = other.m_LowerBounds;
  m_UpperBounds = other.m_UpperBounds;
  // Sharing the index is enough: it is const, and IntervalsChanged puts a new one in place instead
  // of editing it.
  m_Intervals = other.m_Intervals;
  return *this;
}

GvMapLegend& GvMapLegend::operator=(GvMapLegend&& other)
{
  if (this == &other)
    return *this;
  // The settings are copied even in a move, so the other legend keeps its palette, mappings and
  // name.
  AssignSettings(other);
  m_NameItems = std::move(other.m_NameItems);
  m_ColorItems = std::move(other.m_ColorItems);
  m_LowerBounds = std::move(other.m_LowerBounds);
  m_UpperBounds = std::move(other.m_UpperBounds);
  // Leaves the other legend with the empty index, since a moved-from pointer would be null.
  m_Intervals = std::exchange(other.m_Intervals, NoIntervals());
  // What is left of the other legend has no classes.
  other.m_NameItems.clear();
  other.m_ColorItems.clear();
  other.m_LowerBounds.clear();
  other.m_UpperBounds.clear();
  return *this;
}

GvMapLegend::~GvMapLegend()
{
  for (auto& entry : m_Observers)
    entry.second.disconnect();
}

void GvMapLegend::SetDefaultValues()
{
  // Resets settings only. Classes, bounds, mappings and palette stay as they are, and nothing is
  // regenerated.
  m_ValueType = 0;
  m_Name.clear();
  m_Units.clear();
  m_ShowUnits = true;
  m_SelectedIndex = -1;
  m_FileName.clear();
  m_LegendType = NUMERIC;
  m_Decimals = 2;
  m_DisplayMin = 0;
  m_DisplayMax = 1;
  m_Label = LABEL_RANGE;
  m_MinValueUp = false;
  m_LinearScale = true;
  m_PaletteColor1Up = true;
  m_HasExtra = false;
}

const std::vector<COLORREF>& GvMapLegend::GetPalette()
{
  // The palette is made on first demand; an empty one means that it has not been generated yet.
  if (m_Palette.empty())
    GeneratePalette();
  return m_Palette;
}

// --- setters that regenerate -------------------------------------------------

void GvMapLegend::SetUnits(const std::string& units)
{
  SetNameField(m_Units, units);
}

void GvMapLegend::SetShowUnits(bool show)
{
  SetNameField(m_ShowUnits, show);
}

void GvMapLegend::SetDecimals(int decimals)
{
  SetNameField(m_Decimals, decimals);
}

void GvMapLegend::SetStateLabel(GvLabel label)
{
  SetNameField(m_Label, label);
}

void GvMapLegend::SetDisplayMin(double x)
{
  SetNameField(m_DisplayMin, x);
}

void GvMapLegend::SetDisplayMax(double x)
{
  SetNameField(m_DisplayMax, x);
}

void GvMapLegend::SetStatePaletteColor1Up(bool up)
{
  if (up == m_PaletteColor1Up)
    return;
  m_PaletteColor1Up = up;
  // For a categoric legend the palette is turned round together with the flag. With a filled
  // palette, no palette file and two or more classes, A, B, C becomes C, B, A read from the end,
  // so the class colours stay as they were.
  if (IsCategoric())
    std::reverse(m_Palette.begin(), m_Palette.end());
  GenerateColorItem();
}

void GvMapLegend::SetStateMinValueUp(bool up)
{
  if (up == m_MinValueUp)
    return;
  // User names and stored bounds are turned round together, so each name stays with its interval
  // while the colours keep their rows. Generated names need no turning, as they are made again
  // below.
  if (IsCategoric() || m_Label == LABEL_USER)
    std::reverse(m_NameItems.begin(), m_NameItems.end());
  if (!m_LinearScale)
  {
    std::reverse(m_LowerBounds.begin(), m_LowerBounds.end());
    std::reverse(m_UpperBounds.begin(), m_UpperBounds.end());
    IntervalsChanged();
  }
  // Set before the names are generated, because GetLo and GetHi read the flag on a linear scale.
  m_MinValueUp = up;
  GenerateNameItem();
}

void GvMapLegend::SetStateLinearScale(bool linear)
{
  if (linear == m_LinearScale)
    return;
  if (linear)
  {
    m_LowerBounds.clear();
    m_UpperBounds.clear();
  }
  else
  {
    // Freezes the equal steps as stored bounds, so the classes do not move. The values are
    // collected while m_LinearScale is still true, because GetLo and GetHi would otherwise read
    // the stored lists that are about to be filled.
    int n = GetNClasses();
    std::vector<double> lows(n), highs(n);
    for (int i = 0; i < n; ++i)
    {
      lows[i] = GetLo(i);
      highs[i] = GetHi(i);
    }
    m_LowerBounds = std::move(lows);
    m_UpperBounds = std::move(highs);
  }
  // The flag has to change before IntervalsChanged, which builds no index for a linear scale.
  m_LinearScale = linear;
  IntervalsChanged();
  GenerateNameItem();
}

void GvMapLegend::SetLegendType(GvLegendType type)
{
  if (type == m_LegendType)
    return;
  int n = GetNClasses();
  m_DisplayMin = 0;
  // One unit per class step: five classes give the range 0..4. Two or fewer give 0..1, so the
  // range is not empty.
  m_DisplayMax = n <= 2 ? 1 : n - 1;
  m_Decimals = 1;
  if (type == NUMERIC)
    m_NumericMapping.clear();
  else
  {
    m_LinearScale = true;
    m_LowerBounds.clear();
    m_UpperBounds.clear();
    IntervalsChanged();
    m_Label = LABEL_USER;
    m_MinValueUp = true;
  }
  // Both generators below choose their rule by the legend type, so it is set first.
  m_LegendType = type;
  GenerateColorItem();
  GenerateNameItem();
}

// --- class editing -----------------------------------------------------------

void GvMapLegend::KeepMappedClasses(int oldCount, bool oldMinValueUp)
{
  const int n = GetNClasses();
  for (auto entry = m_NumericMapping.begin(); entry != m_NumericMapping.end();)
  {
    const int k = entry->second;
    // A mapping counts classes from the lowest value, so its row depends on the direction. With
    // the highest value first, 5 classes and k = 4, the row is 0; after a cut to 3 classes that
    // row is stored as 3 - 1 - 0 = 2. Mappings to rows that no longer exist are erased.
    const int mappedClass = oldMinValueUp ? k : oldCount - 1 - k;
    if (k < 0 || k >= oldCount || mappedClass >= n)
    {
      entry = m_NumericMapping.erase(entry);
      continue;
    }
    entry->second = m_MinValueUp ? mappedClass : n - 1 - mappedClass;
    ++entry;
  }
}

void GvMapLegend::SetNClasses(int n)
{
  n = std::max(n, 0);
  // Taken before the lists are resized, since KeepMappedClasses needs the old count to find the
  // rows of the mappings.
  const int oldCount = GetNClasses();
  if (n == oldCount)
    return;
  // Without more entries GenerateColorItem would start the palette again from its first colour.
  // Growing from 5 to 8 classes appends default entries 5, 6 and 7, or the value 1 when
  // m_ValueType is 1.
  if (IsCategoric() && static_cast<int>(m_Palette.size()) < n)
  {
    std::vector<COLORREF> defaults;
    if (m_ValueType != 1)
      CreateRandomPalette256(defaults);
    for (int k = static_cast<int>(m_Palette.size()); k < n; ++k)
      m_Palette.push_back(m_ValueType == 1 ? 1 : defaults[k % 256]);
  }
  m_ColorItems.resize(n, 0);
  // New classes of a legend with user names get "<item i>", as
  // GenerateNameItem names the classes it adds.
  int oldNames = static_cast<int>(m_NameItems.size());
  m_NameItems.resize(n);
  if (IsCategoric() || m_Label == LABEL_USER)
    for (int i = oldNames; i < n; ++i)
      m_NameItems[i] = "<item " + std::to_string(i) + ">";
  if (IsNumeric() && !m_LinearScale)
  {
    // Added classes get the bounds 0 and 0, an interval that holds just the value 0, until they
    // are set.
    m_LowerBounds.resize(n, 0);
    m_UpperBounds.resize(n, 0);
    IntervalsChanged();
  }
  KeepMappedClasses(oldCount, m_MinValueUp);
  GenerateColorItem();
  GenerateNameItem();
}

void GvMapLegend::SetInterval(int i, double lo, double hi)
{
  // The type is changed before the scale, because the switch to stored bounds copies what GetLo
  // and GetHi return, and for a categoric legend that is the class number. Both switches happen
  // even if i then proves out of range.
  if (IsCategoric())
    SetLegendType(NUMERIC);
  if (m_LinearScale)
    SetStateLinearScale(false);
  if (i < 0 || i >= static_cast<int>(m_LowerBounds.size()) || i >= static_cast<int>(m_UpperBounds.size()))
    return;
  // Unchanged bounds end here and save rebuilding the index.
  if (m_LowerBounds[i] == lo && m_UpperBounds[i] == hi)
    return;
  m_LowerBounds[i] = lo;
  m_UpperBounds[i] = hi;
  IntervalsChanged();
  if (!m_NameItems.empty() && m_Label != LABEL_USER && i < static_cast<int>(m_NameItems.size()))
    GenerateNameItem(i);
}

void GvMapLegend::SetItemName(int i, const std::string& text)
{
  // Generated while the old label rule still holds, so the other classes keep their generated text
  // once the label is LABEL_USER.
  GenerateNameItem();
  m_Label = LABEL_USER;
  ResizeNamesToClasses();
  if (i >= 0 && i < static_cast<int>(m_NameItems.size()))
    m_NameItems[i] = text;
}

void GvMapLegend::SetItemColor(int i, COLORREF colour)
{
  // The other classes need their palette colours first, because MakePaletteCustom then takes the
  // whole list as the palette.
  GenerateColorItem();
  if (i >= 0 && i < GetNClasses())
    m_ColorItems[i] = colour;
  MakePaletteCustom();
}

void GvMapLegend::SetPalette(const std::vector<COLORREF>& colours)
{
  m_Palette = colours;
  // A remaining file name would make GeneratePalette read the file again and overwrite these
  // colours.
  m_PaletteFile.clear();
  GenerateColorItem();
}

void GvMapLegend::SetPaletteFile(const std::string& name)
{
  m_PaletteFile = name;
  // This reads the file at once. If that fails, the default palette is used while the name stays
  // set, so the next generation tries the file again.
  GenerateColorItem();
}

void GvMapLegend::CreateLegend(const std::vector<std::string>& names, const std::vector<COLORREF>& colours)
{
  m_PaletteColor1Up = true;
  m_LegendType = CATEGORIC;
  m_Label = LABEL_USER;
  m_MinValueUp = true;
  m_LinearScale = true;
  m_LowerBounds.clear();
  m_UpperBounds.clear();
  IntervalsChanged();
  m_NameItems.clear();
  m_ColorItems.clear();
  m_RasterizeMapping.clear();
  m_NumericMapping.clear();
  // The colours decide the number of classes: missing names become empty text and surplus names
  // are ignored.
  for (size_t i = 0; i < colours.size(); ++i)
    AddLegendItem(i < names.size() ? names[i] : std::string(), colours[i]);
}

void GvMapLegend::CreateLegend(const std::vector<std::string>& names)
{
  m_PaletteColor1Up = true;
  m_LegendType = CATEGORIC;
  m_Label = LABEL_USER;
  m_MinValueUp = true;
  m_LinearScale = true;
  m_LowerBounds.clear();
  m_UpperBounds.clear();
  IntervalsChanged();
  m_NameItems = names;
  // Gives the legend one colour slot per name. With palette and file name emptied below,
  // GenerateColorItem fills the slots from the default categoric palette.
  m_ColorItems.assign(names.size(), 0);
  m_RasterizeMapping.clear();
  m_NumericMapping.clear();
  m_PaletteFile.clear();
  m_Palette.clear();
  GenerateColorItem();
}

void GvMapLegend::SetIntervals(const std::vector<double>& lower, const std::vector<double>& upper)
{
  if (IsCategoric())
    SetLegendType(NUMERIC);
  if (m_LinearScale)
    SetStateLinearScale(false);
  // The class count stays as it is: surplus bounds are ignored, and classes beyond the shortest
  // list keep theirs. The index is rebuilt once for the whole set, unlike with repeated calls of
  // SetInterval.
  const std::size_t count = std::min({m_LowerBounds.size(), m_UpperBounds.size(), lower.size(), upper.size()});
  std::copy(lower.begin(), lower.begin() + count, m_LowerBounds.begin());
  std::copy(upper.begin(), upper.begin() + count, m_UpperBounds.begin());
  IntervalsChanged();
  if (!m_NameItems.empty() && m_Label != LABEL_USER)
    for (int i = 0; i < static_cast<int>(std::min(count, m_NameItems.size())); ++i)
      GenerateNameItem(i);
}

void GvMapLegend::SetClasses(GvLegendType type, const std::vector<COLORREF>& colours,
                             const std::vector<std::string>& names, const std::vector<double>& lower,
                             const std::vector<double>& upper)
{
  // Only the entries of the classes are copied; the other form checks that
  // there are enough.
  const std::size_t n = colours.size();
  const auto first = [n](const auto& entries) {
    return std::decay_t<decltype(entries)>(entries.begin(), entries.begin() + std::min(n, entries.size()));
  };
  SetClasses(type, std::vector<COLORREF>(colours), first(names), first(lower), first(upper));
}

void GvMapLegend::SetClasses(GvLegendType type, std::vector<COLORREF>&& colours, std::vector<std::string>&& names,
                             std::vector<double>&& lower, std::vector<double>&& upper)
{
  const std::size_t n = colours.size();
  // Checked before anything is changed, so the legend is untouched when this throws.
  if (names.size() < n || (type == NUMERIC && (lower.size() < n || upper.size() < n)))
    throw ArdentaLib::LogicException("GvMapLegend::SetClasses: fewer names or bounds than colours");
  const int oldCount = GetNClasses();
  const bool oldMinValueUp = m_MinValueUp;
  if (type != m_LegendType)
  {
    // Mappings of one kind mean nothing to the other.
    m_NumericMapping.clear();
    if (type == CATEGORIC)
      m_RasterizeMapping.clear();
  }
  // Equal colours leave the palette and its file name alone; otherwise a mere change of names
  // would turn a file palette into a custom one.
  if (colours != m_ColorItems)
  {
    m_ColorItems = std::move(colours);
    MakePaletteCustom();
  }
  names.resize(n);
  m_NameItems = std::move(names);
  m_Label = LABEL_USER;
  bool sameIntervals = false;
  if (type == NUMERIC)
  {
    lower.resize(n);
    upper.resize(n);
    // Sorting the bounds of a million classes again for the same intervals
    // would cost more than all the rest.
    sameIntervals = m_LegendType == NUMERIC && !m_LinearScale && m_Intervals->classes == static_cast<int>(n) &&
                    lower == m_LowerBounds && upper == m_UpperBounds;
    m_LinearScale = false;
    m_LowerBounds = std::move(lower);
    m_UpperBounds = std::move(upper);
  }
  else
  {
    m_LinearScale = true;
    m_MinValueUp = true;
    m_LowerBounds.clear();
    m_UpperBounds.clear();
  }
  m_LegendType = type;
  // Runs after colours, bounds and scale flag are in place, because the index is built from all
  // three.
  if (!sameIntervals)
    IntervalsChanged();
  KeepMappedClasses(oldCount, oldMinValueUp);
}

void GvMapLegend::AddLegendItem(const std::string& name, COLORREF colour)
{
  // With LABEL_USER set, GenerateNameItem keeps the existing texts and only fills up missing ones,
  // so the earlier names survive the addition.
  if (m_Label != LABEL_USER)
  {
    m_Label = LABEL_USER;
    GenerateNameItem();
  }
  GenerateNameItem();
  GenerateColorItem();
  // Pads the names to the number of colours, so that the two entries pushed next share one index.
  ResizeNamesToClasses();
  m_NameItems.push_back(name);
  m_ColorItems.push_back(colour);
  if (IsNumeric() && !m_LinearScale)
  {
    if (m_LowerBounds.empty() || m_UpperBounds.empty())
    {
      m_LowerBounds.push_back(0);
      m_UpperBounds.push_back(1);
    }
    else
    {
      double lo = m_LowerBounds.back();
      double hi = m_UpperBounds.back();
      // Continues the scale with a class as wide as the last one: after 10..20 comes 20..30. After
      // a class of no width, 5..5, comes another 5..5.
      if (hi > lo)
      {
        m_LowerBounds.push_back(hi);
        m_UpperBounds.push_back(hi + (hi - lo));
      }
      else
      {
        m_LowerBounds.push_back(lo - (lo - hi));
        m_UpperBounds.push_back(hi);
      }
    }
    IntervalsChanged();
  }
  MakePaletteCustom();
}

void GvMapLegend::InsertLegendItem(int i, const std::string& name, COLORREF colour)
{
  GenerateNameItem();
  GenerateColorItem();
  ResizeNamesToClasses();
  // Positions beyond the ends are accepted: 99 in a legend of three classes appends. The names
  // were padded above, so the position is valid in both lists.
  i = std::clamp(i, 0, GetNClasses());
  m_NameItems.insert(m_NameItems.begin() + i, name);
  m_ColorItems.insert(m_ColorItems.begin() + i, colour);
  if (IsNumeric() && !m_LinearScale)
  {
    int count = static_cast<int>(std::min(m_LowerBounds.size(), m_UpperBounds.size()));
    if (i >= count)
    {
      m_LowerBounds.push_back(0);
      m_UpperBounds.push_back(1);
    }
    else
    {
      // The new class gets no width and sits at the lower end of the class it pushes back: before
      // 10..20 it becomes 10..10. The neighbours keep their bounds.
      double m = std::min(m_LowerBounds[i], m_UpperBounds[i]);
      m_LowerBounds.insert(m_LowerBounds.begin() + i, m);
      m_UpperBounds.insert(m_UpperBounds.begin() + i, m);
    }
    IntervalsChanged();
  }
  MakePaletteCustom();
}

void GvMapLegend::RemoveLegendItem(int i)
{
  // Names and colours are generated for the old set of classes first, so the remaining ones keep
  // theirs instead of being spread anew over the palette.
  GenerateNameItem();
  GenerateColorItem();
  if (i < 0 || i >= GetNClasses())
    return;
  if (i < static_cast<int>(m_NameItems.size()))
    m_NameItems.erase(m_NameItems.begin() + i);
  m_ColorItems.erase(m_ColorItems.begin() + i);
  // The neighbours are not joined. Taking 10..20 out from between 0..10 and 20..30 leaves a gap,
  // and GetLegendIndex gives a value such as 15 the middle class.
  if (IsNumeric() && !m_LinearScale)
  {
    if (i < static_cast<int>(m_LowerBounds.size()))
      m_LowerBounds.erase(m_LowerBounds.begin() + i);
    if (i < static_cast<int>(m_UpperBounds.size()))
      m_UpperBounds.erase(m_UpperBounds.begin() + i);
    IntervalsChanged();
  }
  MakePaletteCustom();
}

void GvMapLegend::SwapLegendItems(int i, int j)
{
  GenerateNameItem();
  GenerateColorItem();
  int n = GetNClasses();
  if (i < 0 || j < 0 || i >= n || j >= n)
    return;
  // The names may be missing altogether, so their indices are checked apart from those of the
  // colours.
  if (i < static_cast<int>(m_NameItems.size()) && j < static_cast<int>(m_NameItems.size()))
    std::swap(m_NameItems[i], m_NameItems[j]);
  std::swap(m_ColorItems[i], m_ColorItems[j]);
  if (IsNumeric() && !m_LinearScale && i < static_cast<int>(m_LowerBounds.size()) &&
      j < static_cast<int>(m_LowerBounds.size()) && i < static_cast<int>(m_UpperBounds.size()) &&
      j < static_cast<int>(m_UpperBounds.size()))
  {
    std::swap(m_LowerBounds[i], m_LowerBounds[j]);
    std::swap(m_UpperBounds[i], m_UpperBounds[j]);
    IntervalsChanged();
  }
  MakePaletteCustom();
}

void GvMapLegend::ClearLegend()
{
  m_NameItems.clear();
  m_ColorItems.clear();
  m_RasterizeMapping.clear();
  m_NumericMapping.clear();
}

void GvMapLegend::MakePaletteCustom()
{
  // Afterwards palette and classes have the same length, so GenerateColorItem maps class i to
  // entry i and returns these same colours. The direction is reset because the list is already in
  // class order.
  m_PaletteFile.clear();
  m_Palette = m_ColorItems;
  m_PaletteColor1Up = true;
}

void GvMapLegend::ResizeNamesToClasses()
{
  // The names follow the classes once there are any; an edit that adds a
  // class to a legend without names must not shift names against colours.
  if (m_NameItems.size() < m_ColorItems.size())
    m_NameItems.resize(m_ColorItems.size());
}

// --- generation --------------------------------------------------------------

void GvMapLegend::GeneratePalette()
{
  // As long as a file name is set, the file is read again on each generation and replaces the
  // palette in memory. A failed read clears the palette, which leads to the default below.
  if (!m_PaletteFile.empty())
  {
    std::vector<COLORREF> colours;
    if (ReadIdrisiPalette(GetPalettesDir() ^ m_PaletteFile, colours))
      m_Palette = std::move(colours);
    else
      m_Palette.clear();
  }
  if (!m_Palette.empty())
    return;
  if (IsNumeric())
    m_Palette = CreateGreenYellowRedPalette256();
  else
    CreateRandomPalette256(m_Palette);
  m_PaletteColor1Up = true;
}

void GvMapLegend::GenerateColorItem()
{
  GeneratePalette();
  int n = GetNClasses();
  int paletteSize = static_cast<int>(m_Palette.size());
  if (n == 0 || paletteSize == 0)
    return;
  // Treated apart because n - 1 is a divisor below.
  if (n == 1)
  {
    m_ColorItems[0] = m_Palette[0];
    return;
  }
  for (int i = 0; i < n; ++i)
  {
    // Numeric classes spread over the whole palette with both ends included: 5 classes on 256
    // colours take 0, 64, 128, 191 and 255. Categoric classes take the entries in turn and start
    // again when they run out. The long double keeps the product from overflowing an int.
    int index =
      IsNumeric() ? static_cast<int>(static_cast<long double>(paletteSize - 1) * i / (n - 1) + 0.5L) : i % paletteSize;
    m_ColorItems[i] = m_PaletteColor1Up ? m_Palette[index] : m_Palette[paletteSize - 1 - index];
  }
}

void GvMapLegend::GenerateNameItem()
{
  // An empty list means a legend without names, and it stays so.
  if (m_NameItems.empty())
    return;
  int n = GetNClasses();
  // Names from the user are kept; the list is cut or filled to the class count, and just the added
  // places get a text.
  if (IsCategoric() || m_Label == LABEL_USER)
  {
    int old = static_cast<int>(m_NameItems.size());
    m_NameItems.resize(n);
    for (int i = old; i < n; ++i)
      m_NameItems[i] = "<item " + std::to_string(i) + ">";
    return;
  }
  m_NameItems.resize(n);
  for (int i = 0; i < n; ++i)
    GenerateNameItem(i);
}

void GvMapLegend::GenerateNameItem(int i)
{
  using ArdentaLib::FormatFixed;
  // The numbers are formatted before the units are appended, so a unit such
  // as "%" or "mg/l (%)" is shown as it is.
  std::string units = m_ShowUnits && !m_Units.empty() ? " [" + m_Units + "]" : std::string();
  double lo = GetLo(i);
  double hi = GetHi(i);
  std::string text;
  // Open ends come before the label choice, since a middle or a limit at 1e36 would say nothing.
  // The comparison value is slightly below 1e36, so bounds that went through single precision
  // count as open too.
  if (lo <= -INFINITE_BOUND)
  {
    if (hi >= INFINITE_BOUND)
      text = "-INF ... INF";
    else
      text = "-INF ... " + FormatFixed(hi, m_Decimals) + units;
  }
  else if (hi >= INFINITE_BOUND)
    text = FormatFixed(lo, m_Decimals) + " ... INF" + units;
  else
  {
    switch (m_Label)
    {
    case LABEL_LOWER:
      text = FormatFixed(lo, m_Decimals) + units;
      break;
    case LABEL_UPPER:
      text = FormatFixed(hi, m_Decimals) + units;
      break;
    case LABEL_MIDDLE:
      text = FormatFixed((lo + hi) / 2, m_Decimals) + units;
      break;
    case LABEL_RANGE:
      text = FormatFixed(lo, m_Decimals) + " ... " + FormatFixed(hi, m_Decimals) + units;
      break;
    default:
      // LABEL_USER ends here if its bounds are finite, so callers must test the label first, as
      // the ones in this class do.
      throw ArdentaLib::LogicException("Logic error in GvMapLegend::GenerateNameItem");
    }
  }
  m_NameItems[i] = text;
}

int GvMapLegend::CalcNumberOfDecimals(double min, double max, int n, int label)
{
  double step = (max - min) / (n - 1);
  // A class limit can lie half a step off the middles, so labels other than the middle may need
  // one more digit: a step of 0.25 has two decimals, its half 0.125 has three. n must be above 1.
  if (label != LABEL_MIDDLE)
    step /= 2;
  std::string text = ArdentaLib::FormatG(step);
  size_t point = text.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

bool GvMapLegend::CalcDMinDMax(const std::vector<double>& lows, const std::vector<double>& highs, double& min,
                               double& max)
{
  if (lows.empty() || lows.size() != highs.size())
    return false;
  int counted = 0;
  double smallest = 0, largest = 0;
  for (size_t i = 0; i < lows.size(); ++i)
  {
    // Classes with an open end have no usable middle and are left out; written as a negation, the
    // test also drops NaN. If none remains, min and max are left unchanged.
    if (!(lows[i] > -1e36 && highs[i] < 1e36))
      continue;
    double middle = (lows[i] + highs[i]) / 2;
    if (counted == 0 || middle < smallest)
      smallest = counted == 0 ? middle : std::min(smallest, middle);
    if (counted == 0 || middle > largest)
      largest = counted == 0 ? middle : std::max(largest, middle);
    ++counted;
  }
  if (counted == 0)
    return false;
  double half = (largest - smallest) / counted / 2;
  min = smallest - half;
  max = largest + half;
  return true;
}

// --- queries -----------------------------------------------------------------

double GvMapLegend::GetLo(int i) const
{
  if (IsCategoric())
    return i;
  if (!m_LinearScale)
    return i >= 0 && i < static_cast<int>(m_LowerBounds.size()) ? m_LowerBounds[i] : 0;
  int n = GetNClasses();
  // Four classes on 0..100 have steps of 25: class 1 starts at 25 with the lowest value first and
  // at 50 with the highest first. The ends of the range are returned as they are, not summed up
  // from steps, so rounding cannot shift them.
  double step = (m_DisplayMax - m_DisplayMin) / n;
  if (m_MinValueUp)
  {
    if (i == 0)
      return m_DisplayMin;
    if (i < n - 1)
      return m_DisplayMin + i * step;
    return m_DisplayMax - step;
  }
  if (i < n - 1)
    return m_DisplayMax - (i + 1) * step;
  return m_DisplayMin;
}

double GvMapLegend::GetHi(int i) const
{
  if (IsCategoric())
    return i;
  if (!m_LinearScale)
    return i >= 0 && i < static_cast<int>(m_UpperBounds.size()) ? m_UpperBounds[i] : 0;
  int n = GetNClasses();
  double step = (m_DisplayMax - m_DisplayMin) / n;
  if (m_MinValueUp)
  {
    if (i < n - 1)
      return m_DisplayMin + (i + 1) * step;
    return m_DisplayMax;
  }
  if (i == 0)
    return m_DisplayMax;
  if (i < n - 1)
    return m_DisplayMax - i * step;
  return m_DisplayMin + step;
}

int GvMapLegend::OrientClass(int b) const
{
  // Turns a class counted from the lowest value into its row, and back again, as the rule is its
  // own inverse. With 5 classes and the highest value first, 0 becomes 4.
  return m_MinValueUp ? b : GetNClasses() - 1 - b;
}

int GvMapLegend::GetLegendIndex(double x) const
{
  int n = GetNClasses();
  if (n == 0)
    return -2;
  bool nan = std::isnan(x);
  // Mapped values take precedence over the scale. NaN is kept out of the lookup because it
  // compares as neither less nor greater than a key and could match a wrong entry.
  if (!nan && !m_NumericMapping.empty())
  {
    auto found = m_NumericMapping.find(x);
    if (found != m_NumericMapping.end() && found->second >= 0 && found->second < n)
      return OrientClass(found->second);
  }
  if (IsCategoric())
    return TruncateClamped(x, n);
  if (m_LinearScale)
  {
    // Values at or beyond the ends go to the end classes, and NaN to the lowest. These two tests
    // also catch an empty range, so the division below cannot be by zero.
    if (nan || x <= m_DisplayMin)
      return OrientClass(0);
    if (x >= m_DisplayMax)
      return OrientClass(n - 1);
    // On 0..100 with four classes 30 gives 1.2, so class 1 from the lowest value, which is row 2
    // when the highest value comes first.
    return OrientClass(TruncateClamped((x - m_DisplayMin) / (m_DisplayMax - m_DisplayMin) * n, n));
  }
  int found = nan ? -1 : IntervalIndex(x);
  if (found >= 0)
    return found;
  const Intervals& intervals = *m_Intervals;
  if (!intervals.firstClass.empty())
  {
    // Outside every class: below them all the class that holds the lowest
    // bound, above them all the one that holds the highest, as the ends of
    // ascending or descending classes give, however the classes are
    // ordered (a class added with the bounds 0 and 0 at the end turns
    // neither end around).
    if (nan || x < intervals.bounds.front())
      return intervals.firstClass.front();
    if (x > intervals.bounds.back())
      return intervals.firstClass.back();
    // The value lies in a gap between classes and gets the middle one.
    return n / 2;
  }
  // Reached when the index is empty, that is when no class has a lower bound at or below its upper
  // one. The first and last class then decide the direction.
  bool ascending = GetHi(n - 1) > GetHi(0);
  if (nan)
    return ascending ? 0 : n - 1;
  if (ascending)
  {
    if (x < GetHi(0))
      return 0;
    if (x >= GetLo(n - 1))
      return n - 1;
    return n / 2;
  }
  if (x >= GetLo(0))
    return 0;
  if (x < GetHi(n - 1))
    return n - 1;
  return n / 2;
}

int GvMapLegend::IntervalIndex(double x) const
{
  const Intervals& intervals = *m_Intervals;
  const double* bounds = intervals.bounds.data();
  size_t size = intervals.bounds.size();
  if (size == 0 || x > bounds[size - 1])
    return -1;
  // Lower bound without branches on the data: drawn cells hit the classes
  // at random, which defeats branch prediction.
  const double* first = bounds;
  // The first bound not below x stays within the size entries from first on. The test above made
  // sure that such a bound exists.
  while (size > 1)
  {
    size_t half = size / 2;
    first += static_cast<size_t>(first[half - 1] < x) * half;
    size -= half;
  }
  // Slot 2k stands for bound k itself and slot 2k + 1 for the open stretch up to the next bound.
  // With the bounds 0, 10 and 20, the value 10 reads slot 2 and 15 reads slot 3. A slot in a gap
  // holds -1.
  size_t k = static_cast<size_t>(first - bounds);
  if (*first == x)
    return intervals.firstClass[2 * k];
  if (k == 0)
    return -1;
  return intervals.firstClass[2 * (k - 1) + 1];
}

void GvMapLegend::IntervalsChanged()
{
  // Replaced and not edited, because copied legends may share the old index. The early returns
  // below leave the empty one in place.
  m_Intervals = NoIntervals();
  // The shortest list limits the index, so this must be called after the class list and both bound
  // lists have been changed.
  int count = std::min({GetNClasses(), static_cast<int>(m_LowerBounds.size()), static_cast<int>(m_UpperBounds.size())});
  if (m_LinearScale || count == 0)
    return;
  auto made = std::make_shared<Intervals>();
  made->classes = count;
  std::vector<double>& bounds = made->bounds;
  std::vector<int>& firstClass = made->firstClass;
  // Taken from the lowest class up when the classes come down the scale,
  // as files hold them: classes that follow each other then give their
  // bounds in order, each shared bound once.
  const bool down = m_LowerBounds[count - 1] < m_LowerBounds[0];
  bounds.reserve(static_cast<size_t>(count) + 1);
  for (int k = 0; k < count; ++k)
  {
    const int i = down ? count - 1 - k : k;
    double lo = m_LowerBounds[i], hi = m_UpperBounds[i];
    if (lo <= hi) // false for NaN bounds too: such a class holds nothing
    {
      if (bounds.empty() || bounds.back() != lo)
        bounds.push_back(lo);
      bounds.push_back(hi);
    }
  }
  SortMostlyOrdered(bounds);
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  if (bounds.empty())
    return;
  // Three bounds make five slots: three for the bounds and two for the stretches between them.
  size_t slots = 2 * bounds.size() - 1;
  firstClass.assign(slots, -1);
  // Classes in index order each claim the slots from their lower to their
  // upper bound that are still free. Classes one after the other up or down
  // the scale (as files hold them) each lie beyond the slots claimed before,
  // [low, high), but for the slot they share with the class before: they
  // claim theirs at once. From the first class that reaches into the claimed
  // slots on, next[s] is the first slot at or after s that has no class yet
  // (path-halving union-find).
  size_t low = slots;
  size_t high = 0;
  std::vector<size_t> next;
  auto findFree = [&next](size_t s) {
    while (next[s] != s)
    {
      next[s] = next[next[s]];
      s = next[s];
    }
    return s;
  };
  // A class's bounds are found at or just after the one found before when
  // the classes come up the scale, or just before when they come down.
  size_t found = 0;
  auto slotOf = [&bounds, &found](double bound) {
    if (!(found < bounds.size() && bounds[found] == bound))
    {
      if (found + 1 < bounds.size() && bounds[found + 1] == bound)
        ++found;
      else if (found > 0 && bounds[found - 1] == bound)
        --found;
      else
        found = static_cast<size_t>(std::lower_bound(bounds.begin(), bounds.end(), bound) - bounds.begin());
    }
    return 2 * found;
  };
  const auto claim = [&firstClass](size_t first, size_t end, int i) {
    if (first < end)
      std::fill(firstClass.begin() + static_cast<std::ptrdiff_t>(first),
                firstClass.begin() + static_cast<std::ptrdiff_t>(end), i);
  };
  // The lower class number wins where classes meet or overlap: with 0..10 and 10..20 the value 10
  // belongs to class 0, which takes slots 0 to 2, and class 1 gets slots 3 and 4.
  for (int i = 0; i < count; ++i)
  {
    double lo = m_LowerBounds[i], hi = m_UpperBounds[i];
    if (!(lo <= hi))
      continue;
    const size_t first = slotOf(lo);
    const size_t last = slotOf(hi);
    if (next.empty() && (high == 0 || first + 1 >= high || last <= low))
    {
      // Slots high - 1 and low are claimed already.
      if (high == 0 || first + 1 >= high)
        claim(std::max(first, high), last + 1, i);
      else
        claim(first, std::min(last + 1, low), i);
      low = std::min(low, first);
      high = std::max(high, last + 1);
      continue;
    }
    if (next.empty())
    {
      // The additional entry at the end is never claimed, so findFree stops there when no slot is
      // free any more.
      next.resize(slots + 1);
      for (size_t s = 0; s <= slots; ++s)
        next[s] = s < slots && firstClass[s] >= 0 ? s + 1 : s;
    }
    for (size_t s = findFree(first); s <= last; s = findFree(s))
    {
      firstClass[s] = i;
      next[s] = s + 1;
    }
  }
  // Installed once it is complete.
  m_Intervals = std::move(made);
}

COLORREF GvMapLegend::GetColor(double x) const
{
  int n = GetNClasses();
  if (n == 0)
    return 0;
  int paletteSize = static_cast<int>(m_Palette.size());
  // If the palette has another length than the class list, a linear scale is drawn straight from
  // the palette: five classes with 256 colours still give a fine gradient. Mapped values play no
  // part on this path.
  if (IsNumeric() && m_LinearScale && paletteSize != n && paletteSize > 0)
  {
    int j;
    if (std::isnan(x) || x <= m_DisplayMin)
      j = 0;
    else if (x >= m_DisplayMax)
      j = paletteSize - 1;
    else
      j = TruncateClamped((x - m_DisplayMin) / (m_DisplayMax - m_DisplayMin) * paletteSize, paletteSize);
    // j counts from the lowest value. If both flags agree, the lowest value has the first palette
    // colour, also when both are false, because the two reversals cancel out.
    return m_MinValueUp == m_PaletteColor1Up ? m_Palette[j] : m_Palette[paletteSize - 1 - j];
  }
  return m_ColorItems[GetLegendIndex(x)];
}

std::vector<double> GvMapLegend::GetColourBreaks() const
{
  std::vector<double> breaks;
  const int n = GetNClasses();
  if (n == 0)
    return breaks;
  const int paletteSize = static_cast<int>(m_Palette.size());
  const bool fromPalette = IsNumeric() && m_LinearScale && paletteSize != n && paletteSize > 0;
  // A mapped value can have a colour of its own, so it is a break itself. Colours taken straight
  // from the palette ignore the mappings, as in GetColor.
  if (!fromPalette)
    for (const auto& mapped : m_NumericMapping)
      breaks.push_back(mapped.first);
  if (IsCategoric())
  {
    // Classes are found by truncation, so the colour can change at 1 up to n - 1; what lies below
    // 1 is class 0.
    for (int k = 1; k < n; ++k)
      breaks.push_back(k);
  }
  else if (m_LinearScale)
  {
    // The first value of each class (or palette colour) up the scale, found
    // with the very arithmetic that classifies: the class grows with the
    // value, so halving the doubles between the ends finds it exactly.
    const double low = m_DisplayMin;
    const double high = m_DisplayMax;
    const int steps = fromPalette ? paletteSize : n;
    breaks.push_back(low);
    breaks.push_back(high);
    if (low < high && std::isfinite(low) && std::isfinite(high))
      for (int k = 1; k < steps; ++k)
      {
        // Must remain the same expression as in GetLegendIndex and GetColor. A formula such as low
        // + k * step could be off by a rounding error and put the break on the wrong side of a
        // value.
        const auto reaches = [&](double x) { return TruncateClamped((x - low) / (high - low) * steps, steps) >= k; };
        breaks.push_back(FirstReaching(low, high, reaches));
      }
  }
  else
  {
    breaks.insert(breaks.end(), m_Intervals->bounds.begin(), m_Intervals->bounds.end());
    // The ends that classify values outside every interval.
    for (const int i : {0, n - 1})
    {
      breaks.push_back(GetLo(i));
      breaks.push_back(GetHi(i));
    }
  }
  // NaN bounds have to go before the sort, which needs values that can be ordered.
  breaks.erase(std::remove_if(breaks.begin(), breaks.end(), [](double x) { return std::isnan(x); }), breaks.end());
  SortMostlyOrdered(breaks);
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  return breaks;
}

COLORREF GvMapLegend::GetColor(int i) const
{
  int n = GetNClasses();
  if (n == 0 || i < 0 || i >= n)
    return 0;
  int paletteSize = static_cast<int>(m_Palette.size());
  if (IsNumeric() && m_LinearScale && paletteSize != n && paletteSize > 0)
  {
    // Follows the class colours: the palette direction alone decides the
    // end, so a class shows the colour that its values are drawn with.
    int j = static_cast<int>(static_cast<long long>(i) * paletteSize / n);
    return m_PaletteColor1Up ? m_Palette[j] : m_Palette[paletteSize - 1 - j];
  }
  return m_ColorItems[i];
}

std::string GvMapLegend::GetString(double x) const
{
  // Numeric legends show the value itself, not the class name.
  if (IsNumeric())
    return ArdentaLib::FormatG(x, 16);
  int index = GetLegendIndex(x);
  if (index < 0 || index >= static_cast<int>(m_NameItems.size()))
    return ArdentaLib::NOLEGEND;
  return m_NameItems[index];
}

double GvMapLegend::GetValue(int i) const
{
  for (const auto& entry : m_NumericMapping)
    if (entry.second == i)
      return entry.first;
  if (IsCategoric())
    return i;
  int n = GetNClasses();
  if (m_LinearScale)
  {
    // The middle of the class: for 0..100 in four classes, class 1 gives 37.5 with the lowest
    // value first and 62.5 with the highest first.
    if (m_MinValueUp)
      return m_DisplayMin + (m_DisplayMax - m_DisplayMin) * (i + 0.5) / n;
    return m_DisplayMax + (i + 0.5) * (m_DisplayMin - m_DisplayMax) / n;
  }
  double lo = GetLo(i), hi = GetHi(i);
  // A class open at the bottom has no sensible middle, so its upper bound stands for it.
  return lo == NO_LOWER_BOUND ? hi : (lo + hi) / 2;
}

bool GvMapLegend::IsValidValue(double x) const
{
  int n = GetNClasses();
  if (!std::isnan(x))
  {
    // A mapped value is judged by its mapping alone, even if it would also fall into a class of
    // the scale.
    auto found = m_NumericMapping.find(x);
    if (found != m_NumericMapping.end())
      return found->second >= 0 && found->second < n;
  }
  if (IsCategoric())
    return x > -1 && x < n; // the truncation lies in 0..n-1
  // A linear scale accepts any value, NaN included, since GetLegendIndex gives the end classes to
  // what lies outside.
  if (m_LinearScale)
    return true;
  return n > 0 && !std::isnan(x) && IntervalIndex(x) >= 0;
}

bool GvMapLegend::GetMappedValue(const std::string& name, double& value) const
{
  for (const auto& entry : m_RasterizeMapping)
  {
    // Names match without regard to case. An entry with -1 is passed over and the search goes on;
    // value stays untouched when nothing is found.
    if (strcasecmp(entry.first.c_str(), name.c_str()) != 0 || entry.second == -1)
      continue;
    value = entry.second;
    return true;
  }
  return false;
}

// --- observers ---------------------------------------------------------------

void GvMapLegend::AddObserver(GvLegendObserver* observer)
{
  // Registering twice must not notify twice.
  if (!observer)
    return;
  // An entry whose connection has been broken does not count as registered: it is connected anew
  // and replaced.
  auto known = m_Observers.find(observer);
  if (known != m_Observers.end() && known->second.connected())
    return;
  m_Observers[observer] = m_Changed.connect(sigc::mem_fun(*observer, &GvLegendObserver::OnLegendChanged));
}

void GvMapLegend::DelObserver(GvLegendObserver* observer)
{
  auto found = m_Observers.find(observer);
  if (found == m_Observers.end())
    return;
  // Erasing the entry would not end the connection, so it is disconnected first.
  found->second.disconnect();
  m_Observers.erase(found);
}

void GvMapLegend::HasChanged()
{
  // SetNClasses, SetClasses and the item edits do not come here themselves, so a caller can make
  // several changes and notify once.
  m_Changed.emit();
}

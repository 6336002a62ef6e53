/*
 * Keeps an editable table of legend classes on top of a working legend and copies the classes only
 * when needed. While m_Loaded is false, cells are read straight from m_Working; the setters call
 * Load, which fills the four vectors, and from then on the vectors are what counts. m_Count, not
 * the length of the vectors, says how many classes exist. Accept moves the vectors back into
 * m_Working and returns the table to its unloaded state.
 */
#include "viewer/legendclasstable.h"

#include "viewer/colorgradient.h"
#include "viewer/colortext.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

std::string FormatTableNumber(double value)
{
  std::ostringstream out;
  // The classic locale keeps the decimal sign a point whatever the global locale is, so
  // ParseTableNumber can read this text back.
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

bool ParseTableNumber(const std::string& text, double& value)
{
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  // Reading into a local leaves the caller's value untouched when the text holds no number.
  double read = 0;
  if (!(in >> read))
    return false;
  value = read;
  return true;
}

GvLegendClassTable::GvLegendClassTable(const GvMapLegend& legend) : m_Working(legend)
{
  // The classes stay in the working legend until they change.
  m_Count = legend.GetNClasses();
  m_Kind = legend.IsCategoric() ? GvMapLegend::CATEGORIC : GvMapLegend::NUMERIC;
}

void GvLegendClassTable::LoadFromLegend(const GvMapLegend& legend)
{
  // Count and kind are set before CopyClasses, because the Grow at its end depends on both.
  m_Count = legend.GetNClasses();
  m_Kind = legend.IsCategoric() ? GvMapLegend::CATEGORIC : GvMapLegend::NUMERIC;
  CopyClasses(legend, legend.GetNameItems());
}

// The method can be const because the vectors are mutable. The names come by value, so Accept can
// pass names moved out of the working legend instead of copying them.
void GvLegendClassTable::CopyClasses(const GvMapLegend& legend, std::vector<std::string> names) const
{
  const int n = legend.GetNClasses();
  m_Colours = legend.GetColorItems();
  m_Labels = std::move(names);
  m_Lower.resize(n);
  m_Upper.resize(n);
  for (int i = 0; i < n; ++i)
  {
    m_Lower[i] = legend.GetLo(i);
    m_Upper[i] = legend.GetHi(i);
  }
  m_Loaded = true;
  // A legend may have fewer names than classes (none before they were
  // generated); the table shows them empty.
  Grow();
}

void GvLegendClassTable::Load() const
{
  if (!m_Loaded)
    CopyClasses(m_Working, m_Working.GetNameItems());
}

COLORREF GvLegendClassTable::ColourAt(int row) const
{
  const std::vector<COLORREF>& colours = m_Loaded ? m_Colours : m_Working.GetColorItems();
  // The cast turns a negative row into a huge index, so one comparison rejects rows off either
  // end.
  return static_cast<std::size_t>(row) < colours.size() ? colours[row] : 0;
}

const std::string& GvLegendClassTable::LabelAt(int row) const
{
  // A reference is returned, so the empty label has to outlive the call.
  static const std::string none;
  const std::vector<std::string>& labels = m_Loaded ? m_Labels : m_Working.GetNameItems();
  return static_cast<std::size_t>(row) < labels.size() ? labels[row] : none;
}

double GvLegendClassTable::LowerAt(int row) const
{
  if (m_Loaded)
    return static_cast<std::size_t>(row) < m_Lower.size() ? m_Lower[row] : 0.0;
  return m_Working.GetLo(row);
}

double GvLegendClassTable::UpperAt(int row) const
{
  if (m_Loaded)
    return static_cast<std::size_t>(row) < m_Upper.size() ? m_Upper[row] : 0.0;
  return m_Working.GetHi(row);
}

// Only lengthens the vectors. The bounds are left alone for a categoric table, so their length
// still tells SetKind which classes never had bounds.
void GvLegendClassTable::Grow() const
{
  const std::size_t n = static_cast<std::size_t>(std::max(m_Count, 0));
  if (m_Colours.size() < n)
    m_Colours.resize(n, 0);
  if (m_Labels.size() < n)
    m_Labels.resize(n);
  if (IsNumeric())
  {
    if (m_Lower.size() < n)
      m_Lower.resize(n, 0.0);
    if (m_Upper.size() < n)
      m_Upper.resize(n, 0.0);
  }
}

bool GvLegendClassTable::SetCount(int count)
{
  Load();
  if (count < kMinClasses || count > kMaxClasses)
    return false;
  m_Count = count;
  Grow();
  return true;
}

void GvLegendClassTable::SetKind(GvMapLegend::GvLegendType kind)
{
  Load();
  if (kind == m_Kind)
    return;
  m_Kind = kind;
  // This has to come before Grow, which would fill the missing bounds with 0. With 2 stored bounds
  // and a count of 4, class 2 gets 2 to 2 and class 3 gets 3 to 3.
  if (IsNumeric())
  {
    // Classes that never had bounds get their index as both, a valid class.
    for (std::vector<double>* bounds : {&m_Lower, &m_Upper})
      for (std::size_t i = bounds->size(); i < static_cast<std::size_t>(m_Count); ++i)
        bounds->push_back(static_cast<double>(i));
  }
  Grow();
}

std::string GvLegendClassTable::GetHeader(int column) const
{
  switch (column)
  {
  case COLUMN_COLOUR:
    return HoldsWidths() ? "Width" : "Colour";
  case COLUMN_LABEL:
    return "Label";
  // COLUMN_VALUE and COLUMN_LOWER share the number 2, so the kind decides what the column shows.
  case 2:
    return IsNumeric() ? "Lower bound" : "Value";
  case COLUMN_UPPER:
    return IsNumeric() ? "Upper bound" : std::string();
  default:
    return std::string();
  }
}

std::string GvLegendClassTable::GetCellText(int row, int column) const
{
  if (row < 0 || row >= m_Count)
    return std::string();
  switch (column)
  {
  case COLUMN_COLOUR:
    // A width sits in the lowest byte of the colour value, which limits it to 0..255.
    return HoldsWidths() ? std::to_string(ColourAt(row) & 0xFFu) : FormatColorText(ColourAt(row));
  case COLUMN_LABEL:
    return LabelAt(row);
  case 2:
    return IsNumeric() ? FormatTableNumber(LowerAt(row)) : std::to_string(row);
  case COLUMN_UPPER:
    return IsNumeric() ? FormatTableNumber(UpperAt(row)) : std::string();
  default:
    return std::string();
  }
}

void GvLegendClassTable::SetColour(int row, COLORREF colour)
{
  Load();
  if (row >= 0 && row < m_Count)
    m_Colours[row] = colour;
}

void GvLegendClassTable::SetLabel(int row, const std::string& label)
{
  Load();
  if (row >= 0 && row < m_Count)
    m_Labels[row] = label;
}

bool GvLegendClassTable::SetBoundText(int row, int column, const std::string& text)
{
  if (!IsNumeric() || row < 0 || row >= m_Count || (column != COLUMN_LOWER && column != COLUMN_UPPER))
    return false;
  // The text is parsed before Load, so unreadable input copies no classes. An upper bound below
  // the lower one is still stored; Accept is where such a class is refused.
  double value = 0;
  if (!ParseTableNumber(text, value))
    return false;
  Load();
  (column == COLUMN_LOWER ? m_Lower : m_Upper)[row] = value;
  return true;
}

bool GvLegendClassTable::IsClassValid(int row) const
{
  if (!IsNumeric() || row < 0 || row >= m_Count)
    return true;
  return UpperAt(row) >= LowerAt(row);
}

bool GvLegendClassTable::AreBoundsValid() const
{
  for (int i = 0; i < m_Count; ++i)
    if (!IsClassValid(i))
      return false;
  return true;
}

GvLegendClassTable::DataClasses GvLegendClassTable::SetClassesFromMaximum(double maximum)
{
  // In doubles first: a maximum far beyond an int must not reach the cast.
  const double classes = std::trunc(maximum) + 1;
  // A maximum of 3.7 gives 3 + 1 = 4 classes, for 0 to 3, and a maximum of -1 gives 0, which is
  // too few. The negated test also sends a NaN here.
  if (!(classes >= kMinClasses))
    return DataClasses::TOO_FEW;
  if (classes > kMaxClasses)
    return DataClasses::TOO_MANY;
  SetCount(static_cast<int>(classes));
  return DataClasses::SET;
}

// Expects generated to describe at least m_Count classes, since the table's count sets how many
// are read.
void GvLegendClassTable::TakeBounds(const GvMapLegend& generated)
{
  Load();
  m_Lower.resize(m_Count);
  m_Upper.resize(m_Count);
  for (int i = 0; i < m_Count; ++i)
  {
    m_Lower[i] = generated.GetLo(i);
    m_Upper[i] = generated.GetHi(i);
  }
}

void GvLegendClassTable::TakeLabels(const GvMapLegend& generated)
{
  Load();
  m_Labels = generated.GetNameItems();
  // Missing names become empty labels; surplus ones stay in the vector beyond the count.
  Grow();
}

void GvLegendClassTable::TakeGradient(const GvColorGradient& gradient)
{
  Load();
  // A single class is handled apart, since count - 1 would divide by zero below. Five classes sit
  // at 0, 0.25, 0.5, 0.75 and 1.
  if (m_Count == 1)
  {
    m_Colours[0] = gradient.GetStartColor();
    return;
  }
  const GvGradientStopMap stops = MakeGradientStops(gradient);
  for (int i = 0; i < m_Count; ++i)
  {
    // i / (count - 1) lies within [0, 1], so every class gets a colour.
    COLORREF colour = 0;
    GradientColorAt(stops, static_cast<double>(i) / (m_Count - 1), colour);
    m_Colours[i] = colour;
  }
}

GvMapLegend GvLegendClassTable::MakeLegend() const
{
  Load();
  GvMapLegend legend(m_Working);
  const std::size_t n = static_cast<std::size_t>(std::max(m_Count, 0));
  // The colours alone are cut to the count here; labels and bounds are passed at their full
  // length.
  const std::vector<COLORREF> colours(m_Colours.begin(), m_Colours.begin() + n);
  if (IsNumeric())
    legend.SetClasses(GvMapLegend::NUMERIC, colours, m_Labels, m_Lower, m_Upper);
  else
    legend.SetClasses(GvMapLegend::CATEGORIC, colours, m_Labels, {}, {});
  return legend;
}

bool GvLegendClassTable::Accept()
{
  // The bounds are tested before anything is moved, so a refusal leaves the edits in place.
  if (IsNumeric() && !AreBoundsValid())
    return false;
  // The vectors go into the working legend as they are: copying the classes
  // of a million, as MakeLegend does, is what the user would wait for. The
  // names of classes that never changed are the working legend's own.
  if (!m_Loaded)
    CopyClasses(m_Working, m_Working.TakeNameItems());
  std::vector<COLORREF> colours = std::move(m_Colours);
  colours.resize(static_cast<std::size_t>(std::max(m_Count, 0)));
  if (IsNumeric())
    m_Working.SetClasses(GvMapLegend::NUMERIC, std::move(colours), std::move(m_Labels), std::move(m_Lower),
                         std::move(m_Upper));
  else
    m_Working.SetClasses(GvMapLegend::CATEGORIC, std::move(colours), std::move(m_Labels), {}, {});
  // The table shows the working legend's classes again.
  m_Colours.clear();
  m_Labels.clear();
  // A categoric legend does not take the bounds, so without clearing them old values would survive
  // in the table.
  m_Lower.clear();
  m_Upper.clear();
  m_Loaded = false;
  return true;
}

GvMapLegend GvLegendClassTable::TakeWorkingLegend()
{
  // With a count of 0, GetCellText and IsClassValid return before they read the legend that has
  // been moved away.
  m_Count = 0;
  m_Loaded = false;
  return std::move(m_Working);
}

#pragma once
// What the legend editor edits: a working copy of a legend and its classes as
// four vectors (colours, labels, lower and upper bounds), shown as a table
// of one row per class. The editor's window only shows this table and hands
// the user's edits to it.
//
// Only the first count entries of the vectors describe classes. A change of
// the count lets them grow up to it, never shrink, so lowering the count and
// raising it again brings the old entries back.
//
// @warning No wxWidgets here: the table is tested without a display.

#include "framework/maps/gvmaplegend.h"

#include <string>
#include <vector>

class GvColorGradient;

class GvLegendClassTable
{
public:
  static constexpr int kMinClasses = 1;
  // As many as a legend file holds, so that what the editor accepts is
  // read back.
  static constexpr int kMaxClasses = GvMapLegend::kMaxClasses;

  enum Column
  {
    COLUMN_COLOUR = 0,
    COLUMN_LABEL = 1,
    COLUMN_VALUE = 2, // categoric: the class index, read-only
    COLUMN_LOWER = 2, // numeric
    COLUMN_UPPER = 3, // numeric
  };

  // The outcome of deriving the class count from the data's maximum.
  enum class DataClasses
  {
    SET,
    TOO_FEW,  // "Too few classes."
    TOO_MANY, // "Too many classes."
  };

  // A working copy of the legend, its classes loaded.
  explicit GvLegendClassTable(const GvMapLegend& legend);

  // The legend being edited; after Accept the edited one.
  const GvMapLegend& GetWorkingLegend() const { return m_Working; }

  // Takes the classes, kind and count of a legend; the working legend (its
  // value type and file name) stays.
  void LoadFromLegend(const GvMapLegend& legend);

  int GetCount() const { return m_Count; }
  // False, and nothing changed, outside kMinClasses..kMaxClasses.
  bool SetCount(int count);
  GvMapLegend::GvLegendType GetKind() const { return m_Kind; }
  bool IsNumeric() const { return m_Kind == GvMapLegend::NUMERIC; }
  // Switching to numeric gives classes without bounds their index as both
  // bounds.
  void SetKind(GvMapLegend::GvLegendType kind);
  // The first column holds line widths instead of colours (value type 1).
  bool HoldsWidths() const { return m_Working.GetLegendValueType() == 1; }

  // The colour (or width) of a class; 0 past the legend's colours.
  COLORREF GetColour(int row) const { return ColourAt(row); }
  const std::vector<COLORREF>& GetColours() const
  {
    Load();
    return m_Colours;
  }
  const std::vector<std::string>& GetLabels() const
  {
    Load();
    return m_Labels;
  }
  const std::vector<double>& GetLowerBounds() const
  {
    Load();
    return m_Lower;
  }
  const std::vector<double>& GetUpperBounds() const
  {
    Load();
    return m_Upper;
  }

  // The table: one row per class, 3 columns (categoric) or 4 (numeric).
  int GetColumnCount() const { return IsNumeric() ? 4 : 3; }
  std::string GetHeader(int column) const;
  // The text of a cell of a class: the colour as "red green blue" (the
  // width's number for widths), the label, the index or a bound.
  std::string GetCellText(int row, int column) const;

  void SetColour(int row, COLORREF colour);
  void SetLabel(int row, const std::string& label);
  // Reads a bound typed into column 2 or 3 as a stream reads a number
  // (leading blanks skipped, what follows the number ignored: "12abc" is
  // 12); false when no number can be read, and the bound stays.
  bool SetBoundText(int row, int column, const std::string& text);

  // Whether a class's upper bound is at least its lower bound (false with a
  // NaN); every class of a categoric legend is valid.
  bool IsClassValid(int row) const;
  // Whether every class is valid.
  bool AreBoundsValid() const;

  // One class per integer value from 0 to the data's maximum (truncated
  // toward zero): count := that; nothing changes unless SET.
  DataClasses SetClassesFromMaximum(double maximum);

  // The bounds of the first count classes of a legend made by the generate
  // dialog; the bound vectors are cut to the count.
  void TakeBounds(const GvMapLegend& generated);
  // The class names of a legend made by the labels dialog.
  void TakeLabels(const GvMapLegend& generated);
  // Colours along the gradient: the start colour for a single class, else
  // class i at i / (count - 1).
  void TakeGradient(const GvColorGradient& gradient);

  // A copy of the working legend whose kind, count, colours, labels and (for
  // a numeric legend) explicit bounds are the table's; everything else the
  // working legend had (name, units, decimals, palette file, class order,
  // value type, file name) stays.
  GvMapLegend MakeLegend() const;
  // The working legend := MakeLegend(), without copying the classes; false,
  // and nothing changed, while a numeric legend has invalid bounds. The
  // entries beyond the count are gone afterwards.
  bool Accept();
  // Hands the working legend over (after Accept, the edited one); the table
  // is left without classes.
  GvMapLegend TakeWorkingLegend();

private:
  void Grow() const;
  // The classes as the vectors hold them: until the first change (or a
  // request for a whole vector), the working legend's own are read instead,
  // so that opening a table on a legend of a million classes copies them
  // once (into the working legend), not twice.
  void Load() const;
  // The classes of the legend with the names given (the legend's own, or
  // taken from it).
  void CopyClasses(const GvMapLegend& legend, std::vector<std::string> names) const;
  COLORREF ColourAt(int row) const;
  const std::string& LabelAt(int row) const;
  double LowerAt(int row) const;
  double UpperAt(int row) const;

  GvMapLegend m_Working;
  mutable bool m_Loaded = false;
  mutable std::vector<COLORREF> m_Colours;
  mutable std::vector<std::string> m_Labels;
  mutable std::vector<double> m_Lower;
  mutable std::vector<double> m_Upper;
  int m_Count = 0;
  GvMapLegend::GvLegendType m_Kind = GvMapLegend::NUMERIC;
};

// A number as a standard output stream writes it by default: six
// significant digits, no trailing zeros, scientific below 1e-4 and from 1e6
// ("1.23457e+06", "1e-05").
std::string FormatTableNumber(double value);
// A number as a standard input stream reads it; false when none can be read.
bool ParseTableNumber(const std::string& text, double& value);

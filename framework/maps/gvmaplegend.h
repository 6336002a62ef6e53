#pragma once
// The legend of a map layer: turns a cell or feature value into a class, a
// colour and a label.
//
// A legend is numeric (class bounds on a linear scale between a display
// minimum and maximum, or explicit intervals per class) or categoric (named
// items indexed by integer value). Colours are Windows colour values
// (framework/maps/colours.h) taken from a palette: a palette file in the palettes
// folder, a palette given by the caller, or a built-in one.
//
// Setters and editing operations change the legend silently; the code that
// edits a legend calls HasChanged() when it is done, which notifies every
// registered observer once, synchronously.
//
// @warning No wxWidgets here: the legend logic must stay testable without a
// window.

#include "framework/maps/colours.h"

#include <sigc++/sigc++.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class LegendLineReader;

class GvMapLegend : public virtual sigc::trackable
{
public:
  // Implemented by whatever draws with a legend; connected through
  // AddObserver. Observers are trackable, so a destroyed observer is
  // disconnected even when it forgot DelObserver.
  class GvLegendObserver : public virtual sigc::trackable
  {
  public:
    virtual ~GvLegendObserver() = default;
    virtual void OnLegendChanged() = 0;
  };

  using GvLegendValueType = int;
  enum GvLegendType
  {
    CATEGORIC = 0,
    NUMERIC = 1,
  };
  enum GvLabel
  {
    LABEL_LOWER = 0,
    LABEL_UPPER = 1,
    LABEL_MIDDLE = 2,
    LABEL_USER = 3,
    LABEL_RANGE = 4,
  };

  // Marks a class without lower end.
  static constexpr double NO_LOWER_BOUND = -1e37;
  // The most classes a legend file holds, and so the most that an editor of
  // legends offers: a legend is kept in its file.
  static constexpr int kMaxClasses = 1000000;

  GvMapLegend();
  // Copies and moves take everything but the signal and the observers,
  // which stay the target's own. A moved-from legend has no classes.
  GvMapLegend(const GvMapLegend& other);
  GvMapLegend(GvMapLegend&& other);
  GvMapLegend& operator=(const GvMapLegend& other);
  GvMapLegend& operator=(GvMapLegend&& other);
  virtual ~GvMapLegend();

  void SetDefaultValues();

  // Plain accessors.
  void SetName(const std::string& name) { m_Name = name; }
  const std::string& GetName() const { return m_Name; }
  const std::string& GetUnits() const { return m_Units; }
  bool GetShowUnits() const { return m_ShowUnits; }
  void SetSelectedIndex(int index) { m_SelectedIndex = index; }
  int GetSelectedIndex() const { return m_SelectedIndex; }
  void SetFileName(const std::string& name) { m_FileName = name; }
  const std::string& GetFileName() const { return m_FileName; }
  void SetLegendValueType(GvLegendValueType type) { m_ValueType = type; }
  GvLegendValueType GetLegendValueType() const { return m_ValueType; }
  GvLegendType GetLegendType() const { return m_LegendType; }
  bool IsNumeric() const { return m_LegendType == NUMERIC; }
  bool IsCategoric() const { return m_LegendType == CATEGORIC; }
  int GetDecimals() const { return m_Decimals; }
  double GetDisplayMin() const { return m_DisplayMin; }
  double GetDisplayMax() const { return m_DisplayMax; }
  GvLabel GetStateLabel() const { return m_Label; }
  bool GetStateMinValueUp() const { return m_MinValueUp; }
  bool GetStateLinearScale() const { return m_LinearScale; }
  bool GetStatePaletteColor1Up() const { return m_PaletteColor1Up; }
  const std::string& GetPaletteFile() const { return m_PaletteFile; }
  bool IsCustomPalette() const { return m_PaletteFile.empty(); }
  int GetNClasses() const { return static_cast<int>(m_ColorItems.size()); }
  const std::vector<std::string>& GetNameItems() const { return m_NameItems; }
  const std::vector<COLORREF>& GetColorItems() const { return m_ColorItems; }
  const std::vector<double>& GetLowerBounds() const { return m_LowerBounds; }
  const std::vector<double>& GetUpperBounds() const { return m_UpperBounds; }
  const std::map<std::string, double>& GetRasterizeMapping() const { return m_RasterizeMapping; }
  std::map<std::string, double>& RasterizeMapping() { return m_RasterizeMapping; }
  void SetRasterizeMapping(const std::map<std::string, double>& mapping) { m_RasterizeMapping = mapping; }
  const std::map<double, int>& GetNumericMapping() const { return m_NumericMapping; }
  std::map<double, int>& NumericMapping() { return m_NumericMapping; }
  void SetNumericMapping(const std::map<double, int>& mapping) { m_NumericMapping = mapping; }
  void SetExtra(long extra)
  {
    m_Extra = extra;
    m_HasExtra = true;
  }
  long GetExtra() const { return m_Extra; }
  bool HasExtra() const { return m_HasExtra; }
  // Generates the palette first when it is empty.
  const std::vector<COLORREF>& GetPalette();

  // Setters that regenerate names or colours; nothing happens when the value
  // does not change.
  void SetUnits(const std::string& units);
  void SetShowUnits(bool show);
  void SetDecimals(int decimals);
  void SetStateLabel(GvLabel label);
  void SetDisplayMin(double x);
  void SetDisplayMax(double x);
  void SetStatePaletteColor1Up(bool up);
  void SetStateMinValueUp(bool up);
  void SetStateLinearScale(bool linear);
  void SetLegendType(GvLegendType type);

  // Class editing. Class indexes lie in 0..n-1 (InsertLegendItem: 0..n).
  void SetNClasses(int n);
  void SetInterval(int i, double lo, double hi);
  void SetItemName(int i, const std::string& text);
  void SetItemColor(int i, COLORREF colour);
  void SetPalette(const std::vector<COLORREF>& colours);
  void SetPaletteFile(const std::string& name);
  void CreateLegend(const std::vector<std::string>& names, const std::vector<COLORREF>& colours);
  void CreateLegend(const std::vector<std::string>& names);
  // SetInterval for every class at once (one rebuild of the interval search,
  // so a legend of a million classes takes it at once): class i gets
  // lower[i] to upper[i] for i below the class count and the sizes of both.
  void SetIntervals(const std::vector<double>& lower, const std::vector<double>& upper);
  // Replaces the classes at once, as an editor of the class table does: the
  // kind, one class per colour, the names given by the user (labels of kind
  // 3), and for a numeric legend explicit intervals from lower and upper.
  // names, lower and upper hold at least as many entries as colours (lower
  // and upper only for a numeric legend). Every other setting stays: name,
  // units, decimals, display range, class order, the palette while the
  // colours are the legend's own (else they become a custom palette), and
  // the mappings while the kind stays (each numeric-mapping entry on its
  // class, as SetNClasses keeps it).
  void SetClasses(GvLegendType type, const std::vector<COLORREF>& colours, const std::vector<std::string>& names,
                  const std::vector<double>& lower, const std::vector<double>& upper);
  // The same, taking the vectors over instead of copying them (names, lower
  // and upper are cut to the class count). Bounds equal to the explicit
  // intervals the legend has keep their search structure.
  void SetClasses(GvLegendType type, std::vector<COLORREF>&& colours, std::vector<std::string>&& names,
                  std::vector<double>&& lower, std::vector<double>&& upper);
  // Hands the class names over, leaving the classes without names (as
  // before names were first generated): for an editor of the classes that
  // gives them back through SetClasses, which a million names take a while
  // to copy for.
  std::vector<std::string> TakeNameItems() { return std::exchange(m_NameItems, {}); }
  virtual void AddLegendItem(const std::string& name, COLORREF colour);
  virtual void InsertLegendItem(int i, const std::string& name, COLORREF colour);
  virtual void RemoveLegendItem(int i);
  virtual void SwapLegendItems(int i, int j);
  virtual void ClearLegend();
  virtual void GenerateColorItem();
  virtual void GenerateNameItem();

  // Queries.
  double GetLo(int i) const;
  double GetHi(int i) const;
  // Class of a value; -2 without classes. NaN counts as lower than every
  // class. With explicit intervals: the first class that holds the value;
  // below every class the one that holds the lowest bound, above every
  // class the one that holds the highest, in a gap between classes n / 2.
  int GetLegendIndex(double x) const;
  COLORREF GetColor(double x) const;
  COLORREF GetColor(int i) const;
  // The values around which GetColor(double) may change, sorted, without
  // NaN: below the first, above the last and between two neighbours it
  // gives one colour to every value (a break itself may have its own).
  // Lets a picture of millions of distinct values be coloured by its
  // classes, not value by value.
  std::vector<double> GetColourBreaks() const;
  std::string GetString(double x) const;
  double GetValue(int i) const;
  bool IsValidValue(double x) const;
  bool GetMappedValue(const std::string& name, double& value) const;

  // Observers.
  void AddObserver(GvLegendObserver* observer);
  void DelObserver(GvLegendObserver* observer);
  void HasChanged();

  // Legend files. A name without a slash, a colon or a backslash lies in the
  // legends folder.
  bool Read(const std::string& name);
  bool Read() { return Read(std::string(m_FileName)); }
  // As Read, but false also when the file held anything that Read reports
  // (a malformed line, a bad mapping entry, a line too long, too many
  // classes): the legend then holds what Read made of the rest, which a
  // caller that takes a legend whole (an import) does not take.
  bool ReadChecked(const std::string& name);
  // Writes the legend as version 2. False, after a message, when the file
  // cannot be created or the legend has more than kMaxClasses classes (no
  // reader would take the file).
  // A legend file of the legends folder is not written while that folder is
  // read-only (see below): Write then answers true, the legend keeping its
  // changes for this run only.
  bool Write(const std::string& name);
  bool Write() { return Write(std::string(m_FileName)); }

  // The process-wide legends and palettes folders, searched for on first use.
  // GetLegendsDir, SetLegendsDir and SetPalettesDir may ask the user for a
  // folder and throw ArdentaLib::CancelledException ("Action cancelled by
  // the user") when the user closes the chooser.
  static std::string GetLegendsDir();
  static std::string GetPalettesDir();
  static void SetLegendsDir(const std::string& path);
  static void SetPalettesDir(const std::string& path);
  // Set while the program has its project open read-only: another program
  // has it open and writes its legends folder, so this one writes nothing
  // there, not even the first legend of a map.
  static void SetLegendsDirReadOnly(bool readOnly);
  static bool IsLegendsDirReadOnly();
  // Whether the file at path lies in the legends folder or below it.
  static bool InLegendsDir(const std::string& path);

protected:
  // The two folders once known; empty until then.
  static std::string s_LegendsDir;
  static bool s_LegendsDirReadOnly;
  static std::string s_PalettesDir;
  // The highest folder the searches for them look in; empty (the default):
  // they go up to the file-system root. Tests set their own folder, so that
  // what lies above it on the machine does not count.
  static std::string s_SearchTop;

  void GenerateNameItem(int i);
  static int CalcNumberOfDecimals(double min, double max, int n, int label);
  static bool CalcDMinDMax(const std::vector<double>& lows, const std::vector<double>& highs, double& min, double& max);
  enum class Version1Line
  {
    Class,  // a class was appended
    Linear, // an "L" line: display range and class count; reading ends
    Bad,    // shown to the user; reading ends
  };
  // Parses one version-1 line of the file at path into the legend.
  Version1Line ParseVersion1Line(const std::string& line, const std::string& path, int& linearClasses);
  // Completes what a version-1 file gave into a consistent legend;
  // linearClasses is the class count of an "L" line.
  void GenerateVersion1Data(int linearClasses);

private:
  // Everything operator= takes but the classes: their names, colours,
  // bounds and interval search.
  void AssignSettings(const GvMapLegend& other);
  // Sets a field that the class names are made from; regenerates them only
  // when the value changes.
  template <class T>
  void SetNameField(T& field, const T& value)
  {
    if (value == field)
      return;
    field = value;
    GenerateNameItem();
  }

  void GeneratePalette();
  void MakePaletteCustom();
  void ResizeNamesToClasses();
  int OrientClass(int b) const;
  // After a change of the class count (or of the class order along with
  // it): every numeric-mapping entry keeps the class it gave before, whose
  // index is counted from the end while the minimum is last; the entries of
  // classes that are gone are dropped.
  void KeepMappedClasses(int oldCount, bool oldMinValueUp);
  int IntervalIndex(double x) const;
  void IntervalsChanged();
  // Read; whole tells whether the file held nothing that was reported.
  bool ReadFile(const std::string& name, bool& whole);
  bool ReadVersion2(LegendLineReader& reader);
  bool ReadMappings(LegendLineReader& reader);
  static std::string LegendPath(const std::string& name);

  sigc::signal<void> m_Changed;
  GvLegendValueType m_ValueType = 0;
  std::string m_Name;
  std::string m_Units;
  bool m_ShowUnits = true;
  int m_SelectedIndex = -1;
  std::string m_FileName;
  std::vector<std::string> m_NameItems;
  std::vector<COLORREF> m_ColorItems;
  std::map<std::string, double> m_RasterizeMapping;
  std::map<double, int> m_NumericMapping;
  std::string m_PaletteFile;
  std::vector<COLORREF> m_Palette;
  bool m_PaletteColor1Up = true;
  GvLegendType m_LegendType = NUMERIC;
  int m_Decimals = 2;
  double m_DisplayMin = 0;
  double m_DisplayMax = 1;
  GvLabel m_Label = LABEL_RANGE;
  bool m_MinValueUp = false;
  bool m_LinearScale = true;
  long m_Extra = 0;
  bool m_HasExtra = false;
  std::vector<double> m_LowerBounds;
  std::vector<double> m_UpperBounds;
  std::map<GvLegendObserver*, sigc::connection> m_Observers;

  // Search structure over the explicit intervals, rebuilt whenever they
  // change: the sorted distinct finite bounds, and for each bound (even
  // slots) and each open gap after it (odd slots) the first class that holds
  // it, -1 for none. Keeps classification O(log n) with the first-match rule.
  struct Intervals
  {
    std::vector<double> bounds;
    std::vector<int> firstClass;
    // The classes whose intervals it was built over.
    int classes = 0;
  };
  static const std::shared_ptr<const Intervals>& NoIntervals();
  // Never changed once built, so copies of a legend share it: copying a
  // legend of a million classes does not copy it too. Never null.
  std::shared_ptr<const Intervals> m_Intervals = NoIntervals();
};

#pragma once
// The base of the raster maps that host programs build on the library: a
// map of rows by columns cells whose values a legend turns into classes,
// colours and texts. It carries the map's legend, names, unit, flags and
// time stamps, answers cell colours and texts through the legend,
// flood-fills an area with the selected legend class, archives its extent
// and legend classes, and tells whether a file holds text or binary data.
// Subclasses supply the cells.
//
// @warning No wxWidgets here: maps are used and tested without a display.

#include "framework/maps/colourref.h"
#include "framework/maps/gvmaplegend.h"

#include <sigc++/sigc++.h>

#include <string>
#include <vector>

namespace ArdentaLib
{
class CArchive;
}

class CBaseMap;

// A host window that shows a map's properties. It attaches itself to the
// map; when the map goes, the map asks it to close the frame that holds it.
class GvMapPropertiesView
{
public:
  virtual ~GvMapPropertiesView() = default;

  // The map is being destroyed: destroy the child frame holding this view.
  virtual void DestroyFrame() = 0;

protected:
  // Attaches view to map (null detaches); the map does not own it.
  static void AttachToMap(CBaseMap& map, GvMapPropertiesView* view);
};

class CBaseMap
{
public:
  enum CFileType
  {
    FILE_TYPE_UNKNOWN = 0,
    FILE_TYPE_TEXT = 1,
    FILE_TYPE_BINARY = 2,
  };

  // The bit of the modified flags that marks the map as modified.
  static constexpr unsigned long MODIFIED = 2;

  // A rectangle of pixels, for WriteBitmap.
  struct Rect
  {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };

  CBaseMap();
  // Copies every field, the properties view included; the destroyed signal
  // is shared with the source, as copies of signals are.
  CBaseMap(const CBaseMap& other);
  // Copies every field but the destroyed signal; the properties view
  // becomes null.
  CBaseMap& operator=(const CBaseMap& other);
  // Asks an attached properties view to destroy its frame, then emits the
  // destroyed signal.
  virtual ~CBaseMap();

  sigc::signal<void> SignalDestroyed;

  // ---- cells, supplied by the subclass -------------------------------------
  // The legend class of the cell; -1 for a cell without data.
  virtual int GetCellLegendIndex(int row, int column) const = 0;
  virtual int GetRows() const = 0;
  virtual int GetColumns() const = 0;
  // The cell's value; false when the cell has none.
  virtual bool GetCellValue(int row, int column, float& value) const = 0;
  virtual void SetCellValue(int row, int column, float value) = 0;

  // White for a cell without class or value, else the legend's colour of
  // its value.
  virtual COLORREF GetCellColor(int row, int column) const;
  // "NODATA" for a cell without class, else the name of its class.
  virtual std::string GetCellString(int row, int column) const;
  // Gives the connected area of cells of the start cell's class the value
  // of the selected legend item (see the .cpp); nothing when the start
  // cell already has that class. The map is marked modified.
  virtual void FillArea(int row, int column);

  // Whether a cell is one cell of the map (true) or stands for a block of
  // BigCellDiameter() × BigCellDiameter() cells.
  virtual bool FineCell(int /*row*/, int /*column*/) const { return true; }
  virtual void FineCell(int /*row*/, int /*column*/, bool /*fine*/) {}
  virtual int BigCellDiameter() const { return 1; }

  // Loading calls it with the archived extent; a subclass that loads
  // archives must override it. Throws ArdentaLib::LogicException "Implement
  // CBaseMap::Redim for proper functioning of Serialize".
  virtual void Redim(int rows, int columns);
  virtual void Serialize(ArdentaLib::CArchive& archive, bool /*flag*/) { Serialize(archive); }
  // The extent and the legend classes (names and colours). Loading makes
  // the legend categoric with the archived classes and calls Redim. A
  // damaged archive throws ArdentaLib::CArchiveException, classes missing
  // from a list std::invalid_argument; either leaves the map unchanged.
  virtual void Serialize(ArdentaLib::CArchive& archive);

  // Hooks of the host; the defaults do nothing and answer false or 0.
  virtual bool AllowNumericEditing() const { return false; }
  virtual bool CanShowFeature() const { return false; }
  virtual bool CanShowFunction() const { return false; }
  virtual bool ShowFeature(int /*row*/, int /*column*/) { return false; }
  virtual bool ShowFunction(int /*row*/, int /*column*/) { return false; }
  virtual int GetLegendItemSymbol(int /*index*/) const { return 0; }
  virtual bool UnderlineItem(int /*index*/) const { return false; }
  virtual bool OnOpenDocument(const std::string& /*path*/) { return false; }
  virtual bool OnReadDocument(const std::string& /*path*/) { return false; }
  virtual bool OnSaveDocument(const std::string& /*path*/) { return false; }
  virtual void ClearCell(int /*row*/, int /*column*/) {}
  virtual void SetCell(int /*row*/, int /*column*/) {}
  virtual void ShowCellDialog(int /*row*/, int /*column*/) {}
  virtual int OnFileImport(const std::string& /*path*/, int /*kind*/, bool /*flag*/) { return 0; }
  virtual int OnFileExport(const std::string& /*path*/, int /*kind*/, double /*x*/, double /*y*/, double /*cellSize*/)
  {
    return 0;
  }
  virtual int WriteBitmap(const std::string& /*path*/, int /*kind*/, const Rect& /*rect*/, const std::string& /*text*/,
                          int /*flag*/)
  {
    return 0;
  }
  virtual void SetSelectedLegendItem(int index) { m_SelectedLegendItem = index; }
  virtual int GetSelectedLegendItem() const { return m_SelectedLegendItem; }
  virtual void DoSetSelectedLegendItem(int /*index*/) {}
  virtual std::string GetDisplayNameAnimOption(int /*option*/) const { return m_DisplayName; }
  virtual void SetNoDataValue(bool /*hasNoData*/, double /*value*/) {}
  virtual bool HasNoDataValue() const { return false; }
  virtual double NoDataValue() const { return -9999; }

  // True when 0 <= row < rows and 0 <= column < columns.
  bool OnMap(int row, int column) const { return row >= 0 && row < GetRows() && column >= 0 && column < GetColumns(); }

  void SetDBFAttributeName(const std::string& name) { m_DBFAttributeName = name; }
  const std::string& GetDBFAttributeName() const { return m_DBFAttributeName; }
  void SetDisplayName(const std::string& name) { m_DisplayName = name; }
  const std::string& GetDisplayName() const { return m_DisplayName; }
  void SetVarName(const std::string& name) { m_VarName = name; }
  const std::string& GetVarName() const { return m_VarName; }
  void SetValueUnit(const std::string& unit) { m_ValueUnit = unit; }
  const std::string& GetValueUnit() const { return m_ValueUnit; }

  // The map's legend, owned by value; SetMapLegend copies into it (its
  // observers stay).
  void SetMapLegend(const GvMapLegend& legend) { m_Legend = legend; }
  GvMapLegend& MapLegend() { return m_Legend; }
  const GvMapLegend& GetMapLegend() const { return m_Legend; }
  void SetLegendFileName(const std::string& name) { m_Legend.SetFileName(name); }
  const std::string& GetLegendFileName() const { return m_Legend.GetFileName(); }
  bool ReadLegend(const std::string& path) { return m_Legend.Read(path); }
  bool ReadLegend() { return m_Legend.Read(); }
  // An empty name outside the legend's classes.
  std::string GetLegendItemName(int index) const;
  // 0 outside the legend's classes.
  COLORREF GetLegendItemColor(int index) const;
  // The number of legend colours.
  int GetLegendItemCount() const { return static_cast<int>(m_Legend.GetColorItems().size()); }
  // Stores the palette file name and regenerates the class colours.
  void SetPaletteFileName(const std::string& name);
  const std::string& GetPaletteFileName() const { return m_Legend.GetPaletteFile(); }

  bool IsModified() const { return (m_ModifiedFlags & MODIFIED) != 0; }
  void SetModifiedFlag(unsigned long bits) { m_ModifiedFlags |= bits; }
  void ClearModifiedFlag(unsigned long bits) { m_ModifiedFlags &= ~bits; }
  unsigned long GetModifiedFlag() const { return m_ModifiedFlags; }
  void SetLogging(bool logging) { m_Logging = logging; }
  bool GetLogging() const { return m_Logging; }
  void SetAllowFormulaEditing(bool allow) { m_AllowFormulaEditing = allow; }
  bool GetAllowFormulaEditing() const { return m_AllowFormulaEditing; }
  // The animation entries of layer index -1 (the map itself) and of the
  // layer indexes that a subclass has made room for (AddAnimationLayers).
  // Another index throws std::out_of_range.
  void SetAnimating(bool animating, int index) { m_Animating.at(Entry(index)) = animating; }
  bool GetAnimating(int index) const { return m_Animating.at(Entry(index)); }
  void SetAnimatedAt(double time, int index) { m_AnimatedAt.at(Entry(index)) = time; }
  double GetAnimatedAt(int index) const { return m_AnimatedAt.at(Entry(index)); }

  void SetModifiedAt(double time) { m_ModifiedAt = time; }
  double GetModifiedAt() const { return m_ModifiedAt; }
  void SetLoggedAt(double time) { m_LoggedAt = time; }
  double GetLoggedAt() const { return m_LoggedAt; }
  void SetUpdatedAt(double time) { m_UpdatedAt = time; }
  double GetUpdatedAt() const { return m_UpdatedAt; }

  void SetSaveFormat(CFileType format) { m_SaveFormat = format; }
  CFileType GetSaveFormat() const { return m_SaveFormat; }
  GvMapPropertiesView* GetMapPropertiesViewPtr() const { return m_PropertiesView; }

  // Whether the file at path holds text (1) or binary data (2), by its
  // first 16 bytes. Opening is tried three times 100 ms apart; then the
  // user may retry or cancel. False when the file cannot be opened or holds
  // fewer than 16 bytes.
  static bool GetTypeOfFile(const std::string& path, CFileType& type);

protected:
  // Makes room for the animation entries of layer indexes 0..count-1.
  void AddAnimationLayers(int count);

private:
  friend class GvMapPropertiesView;
  void SetMapPropertiesViewPtr(GvMapPropertiesView* view) { m_PropertiesView = view; }
  static std::size_t Entry(int index) { return static_cast<std::size_t>(static_cast<long long>(index) + 1); }

  CFileType m_SaveFormat = FILE_TYPE_UNKNOWN;
  int m_SelectedLegendItem = 0;
  std::string m_DBFAttributeName;
  GvMapLegend m_Legend;
  std::string m_DisplayName;
  std::string m_VarName;
  unsigned long m_ModifiedFlags = 0;
  bool m_AllowFormulaEditing = true;
  bool m_Logging = false;
  std::vector<bool> m_Animating{false};
  double m_ModifiedAt = 0;
  double m_LoggedAt = 0;
  std::vector<double> m_AnimatedAt{0};
  double m_UpdatedAt = 0;
  std::string m_ValueUnit;
  GvMapPropertiesView* m_PropertiesView = nullptr;
};

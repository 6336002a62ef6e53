/*
 * Implements the parts of a raster map that do not depend on how its cells are stored: cells are
 * read and written through the subclass's virtual methods, and the legend held by value turns them
 * into colours and texts. The flood fill goes the other way, from the selected legend item to a
 * value written into cells, and checks a cell's class again just before writing it. Archiving
 * stores and loads the extent and legend in one fixed order, and hands the extent to the subclass
 * last. The attached properties view is a plain pointer that the destructor uses to close the
 * view's frame.
 */
#include "framework/maps/basemap.h"

#include "framework/base/archive.h"
#include "framework/base/errorreporting.h"
#include "framework/base/fileopen.h"
#include "framework/base/stdiofile.h"
#include "framework/base/textconstants.h"
#include "framework/base/waitcursor.h"
#include "platform/exception.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <stdexcept>

// The map's setter is private and friendship is not inherited, so derived views can attach only
// through this static member.
void GvMapPropertiesView::AttachToMap(CBaseMap& map, GvMapPropertiesView* view)
{
  map.SetMapPropertiesViewPtr(view);
}

CBaseMap::CBaseMap() = default;

// Fields are listed by hand here and in operator=: one missing from this list would silently start
// at its default in the copy.
CBaseMap::CBaseMap(const CBaseMap& other)
    : SignalDestroyed(other.SignalDestroyed),
      m_SaveFormat(other.m_SaveFormat),
      m_SelectedLegendItem(other.m_SelectedLegendItem),
      m_DBFAttributeName(other.m_DBFAttributeName),
      m_Legend(other.m_Legend),
      m_DisplayName(other.m_DisplayName),
      m_VarName(other.m_VarName),
      m_ModifiedFlags(other.m_ModifiedFlags),
      m_AllowFormulaEditing(other.m_AllowFormulaEditing),
      m_Logging(other.m_Logging),
      m_Animating(other.m_Animating),
      m_ModifiedAt(other.m_ModifiedAt),
      m_LoggedAt(other.m_LoggedAt),
      m_AnimatedAt(other.m_AnimatedAt),
      m_UpdatedAt(other.m_UpdatedAt),
      m_ValueUnit(other.m_ValueUnit),
      m_PropertiesView(other.m_PropertiesView)
{
}

CBaseMap& CBaseMap::operator=(const CBaseMap& other)
{
  if (this == &other)
    return *this;
  m_SaveFormat = other.m_SaveFormat;
  m_SelectedLegendItem = other.m_SelectedLegendItem;
  m_DBFAttributeName = other.m_DBFAttributeName;
  m_Legend = other.m_Legend;
  m_DisplayName = other.m_DisplayName;
  m_VarName = other.m_VarName;
  m_ModifiedFlags = other.m_ModifiedFlags;
  m_AllowFormulaEditing = other.m_AllowFormulaEditing;
  m_Logging = other.m_Logging;
  m_Animating = other.m_Animating;
  m_ModifiedAt = other.m_ModifiedAt;
  m_LoggedAt = other.m_LoggedAt;
  m_AnimatedAt = other.m_AnimatedAt;
  m_UpdatedAt = other.m_UpdatedAt;
  m_ValueUnit = other.m_ValueUnit;
  // The previous view is only let go: DestroyFrame is called by the destructor alone.
  m_PropertiesView = nullptr;
  return *this;
}

// The subclass part is already gone here, so neither the view nor a signal handler may ask the map
// for cells, whose methods are pure virtual at this level.
CBaseMap::~CBaseMap()
{
  if (m_PropertiesView)
    m_PropertiesView->DestroyFrame();
  SignalDestroyed.emit();
}

COLORREF CBaseMap::GetCellColor(int row, int column) const
{
  float value = 0;
  // The class is tested first, so a cell of class -1 is white even if it has a value.
  if (GetCellLegendIndex(row, column) == -1 || !GetCellValue(row, column, value))
    return RGB(255, 255, 255);
  return m_Legend.GetColor(static_cast<double>(value));
}

std::string CBaseMap::GetCellString(int row, int column) const
{
  // Only -1 gives the no-data text; another index outside the legend's names gives an empty
  // string.
  const int index = GetCellLegendIndex(row, column);
  if (index == -1)
    return ArdentaLib::NODATA;
  return GetLegendItemName(index);
}

// Fills breadth first over the four side neighbours, with a queue instead of recursion, so a large
// area cannot exhaust the call stack. Class -1 is compared like any other, so an area without data
// can be filled too.
void CBaseMap::FillArea(int row, int column)
{
  ArdentaLib::CWaitCursor wait;
  if (!OnMap(row, column))
    return;
  const int startClass = GetCellLegendIndex(row, column);
  const int selected = GetSelectedLegendItem();
  if (startClass == selected)
    return;

  const int rows = GetRows();
  const int columns = GetColumns();
  const float value = static_cast<float>(m_Legend.GetValue(selected));
  // A cell is queued at most once. A cell that the fill wrote keeps the
  // start class when the item's value classifies back into it (or the map
  // stores it so); visiting it again would go on for ever.
  std::vector<bool> queued(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), false);
  std::deque<std::pair<int, int>> work;
  auto queueIfOnMap = [&](int r, int c) {
    if (r < 0 || r >= rows || c < 0 || c >= columns)
      return;
    // Row-major position: with 10 columns, cell (2, 3) is entry 23.
    const std::size_t index = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + c;
    if (queued[index] || GetCellLegendIndex(r, c) != startClass)
      return;
    // Marked when queued, not when visited, so that a second neighbour does not queue the cell
    // again.
    queued[index] = true;
    work.emplace_back(r, c);
  };

  queueIfOnMap(row, column);
  while (!work.empty())
  {
    const auto [r, c] = work.front();
    work.pop_front();
    // Writing a block through one of its cells may have taken this one.
    if (GetCellLegendIndex(r, c) != startClass)
      continue;
    SetCellValue(r, c, value);
    // Asked after the write, so the answer reflects what the write did to the cell.
    if (FineCell(r, c))
    {
      queueIfOnMap(r - 1, c);
      queueIfOnMap(r, c + 1);
      queueIfOnMap(r + 1, c);
      queueIfOnMap(r, c - 1);
      continue;
    }
    // The cell stands for a block of m × m cells: look along each side
    // just outside it, above, right, below and left. Where the line beyond
    // is made of fine cells every cell along the side is a neighbour;
    // otherwise the one big cell in line with this one.
    const int m = std::max(BigCellDiameter(), 1);
    // Integer division finds the block's corner, blocks being aligned to multiples of m: for m =
    // 4, cell (6, 9) gives top 4 and left 8, and the sides to search are row 3, column 12, row 8
    // and column 7.
    const int top = r / m * m;
    const int left = c / m * m;
    struct Side
    {
      bool horizontal; // a row above or below the block
      int line;        // that row, or the column right or left of it
    };
    for (const Side side : {Side{true, top - 1}, Side{false, left + m}, Side{true, top + m}, Side{false, left - 1}})
    {
      const int lineCells = side.horizontal ? rows : columns;
      if (side.line < 0 || side.line >= lineCells)
        continue;
      const int own = side.horizontal ? c : r;
      const bool fineLine = side.horizontal ? FineCell(side.line, own) : FineCell(own, side.line);
      if (!fineLine)
      {
        if (side.horizontal)
          queueIfOnMap(side.line, own);
        else
          queueIfOnMap(own, side.line);
        continue;
      }
      const int first = side.horizontal ? left : top;
      // In the example above, the row above contributes cells (3, 8) to (3, 11); those beyond the
      // map's edge are dropped by queueIfOnMap.
      for (int k = first; k < first + m; ++k)
      {
        if (side.horizontal)
          queueIfOnMap(side.line, k);
        else
          queueIfOnMap(k, side.line);
      }
    }
  }
  SetModifiedFlag(MODIFIED);
}

void CBaseMap::Redim(int, int)
{
  throw ArdentaLib::LogicException("Implement CBaseMap::Redim for proper functioning of Serialize");
}

void CBaseMap::Serialize(ArdentaLib::CArchive& archive)
{
  if (archive.IsStoring())
  {
    std::vector<std::string> names(m_Legend.GetNameItems());
    std::vector<std::uint32_t> colours(m_Legend.GetColorItems().begin(), m_Legend.GetColorItems().end());
    const auto count = static_cast<std::int32_t>(colours.size());
    // The colours set the count: with 5 colours and 3 names, two empty names are added, so loading
    // finds both lists long enough.
    names.resize(colours.size());
    archive << static_cast<std::int32_t>(GetRows()) << static_cast<std::int32_t>(GetColumns()) << count;
    ArdentaLib::SerializeStringArray(archive, names);
    ArdentaLib::SerializeDWordArray(archive, colours);
    return;
  }
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::int32_t count = 0;
  archive >> rows >> columns >> count;
  // Also keeps the conversions of count to an unsigned size below meaningful.
  if (rows < 0 || columns < 0 || count < 0)
    throw ArdentaLib::CArchiveException("Archive: a map with a negative extent or class count");
  std::vector<std::string> names;
  std::vector<std::uint32_t> colours;
  ArdentaLib::SerializeStringArray(archive, names);
  ArdentaLib::SerializeDWordArray(archive, colours);
  // Checked before the legend changes, so that a damaged archive leaves
  // the map as it was.
  if (static_cast<std::size_t>(count) > names.size() || static_cast<std::size_t>(count) > colours.size())
    throw std::invalid_argument("Archive: the map's legend lists fewer classes than it counts");

  m_Legend.SetLegendType(GvMapLegend::CATEGORIC);
  m_Legend.SetStatePaletteColor1Up(true);
  m_Legend.ClearLegend();
  for (std::int32_t i = 0; i < count; ++i)
    m_Legend.AddLegendItem(names[static_cast<std::size_t>(i)], colours[static_cast<std::size_t>(i)]);
  // Called last, so an override already finds the loaded legend classes.
  Redim(rows, columns);
}

std::string CBaseMap::GetLegendItemName(int index) const
{
  const std::vector<std::string>& names = m_Legend.GetNameItems();
  return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)] : std::string();
}

// The 0 for an unknown index is also black, so the result alone does not tell the two apart.
COLORREF CBaseMap::GetLegendItemColor(int index) const
{
  const std::vector<COLORREF>& colours = m_Legend.GetColorItems();
  return index >= 0 && index < static_cast<int>(colours.size()) ? colours[static_cast<std::size_t>(index)] : 0;
}

void CBaseMap::SetPaletteFileName(const std::string& name)
{
  m_Legend.SetPaletteFile(name);
  m_Legend.GenerateColorItem();
}

void CBaseMap::AddAnimationLayers(int count)
{
  // Entry 0 belongs to the map itself and layer n to entry n + 1, so 3 layers need Entry(3) = 4
  // entries. Both vectors grow together and never shrink, which keeps existing values and lets one
  // index serve both.
  const std::size_t entries = Entry(count);
  if (count <= 0 || entries <= m_Animating.size())
    return;
  m_Animating.resize(entries, false);
  m_AnimatedAt.resize(entries, 0);
}

bool CBaseMap::GetTypeOfFile(const std::string& path, CFileType& type)
{
  using ArdentaLib::CFile;
  type = FILE_TYPE_UNKNOWN;
  CFile file;
  const unsigned flags = CFile::modeRead | CFile::typeBinary | CFile::osSequentialScan;
  if (!ArdentaLib::FileOpenWithRetry(false, false, file, path, flags))
  {
    // When the first call answers false, the second opening is not tried and the type stays
    // unknown.
    if (!ArdentaLib::FileErrorWithRetry(path, ArdentaLib::kCannotOpenFile) ||
        !ArdentaLib::FileOpenWithRetry(true, false, file, path, flags))
      return false;
  }
  unsigned char bytes[16];
  if (file.Read(bytes, sizeof bytes) != sizeof bytes)
    return false;
  // One byte that is neither printable nor white space decides for binary, and later text bytes
  // cannot undo it, since text is set only while the type is unknown. The unsigned bytes keep the
  // arguments in the range that isprint and isspace accept.
  for (const unsigned char byte : bytes)
  {
    if (!std::isprint(byte) && !std::isspace(byte))
      type = FILE_TYPE_BINARY;
    else if (type == FILE_TYPE_UNKNOWN)
      type = FILE_TYPE_TEXT;
  }
  return true;
}

/*
 * Places a value grid in the world, turns mouse positions into its cells and answers with colours,
 * read-outs and undoable edits. Attach must come before anything that needs the grid: it takes the
 * grid from the reader, settles origin and cell size, and loads the legend. A client pixel then
 * goes through the view's conversion to a world point and through WorldToCell to a cell, which
 * feeds the edit tools, the cell signals or the tooltip. Edits go to the owner's command history,
 * and changes in grid or legend return through observers that announce a redraw. The colour cache
 * depends on the legend and is emptied whenever the legend changes.
 */
#include "viewer/gvgridlayer.h"

#include "framework/base/cnumbers.h"
#include "framework/base/resourcemanager.h"
#include "framework/base/textconstants.h"
#include "resources/lvresource.h"
#include "viewer/gvcommandhistory.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvgrid.h"
#include "viewer/gvlayercollection.h"
#include "viewer/legenddataprovider.h"

#include <climits>
#include <cmath>

namespace
{
GvGridLayer::DrawerFactory& DefaultDrawerFactory()
{
  // A static inside the function is made at the first call, so a library that installs its factory
  // while loading does not depend on the order in which globals are initialised.
  static GvGridLayer::DrawerFactory factory;
  return factory;
}

// The whole text as one number; the empty text and anything else fail.
bool StrictNumber(const std::string& text, double& value)
{
  std::size_t pos = 0;
  // The scan must end exactly at the end of the text: "12.5" passes, while "12.5m" stops at
  // position 4 of 5 and fails. The cast to unsigned char is needed because isspace is undefined
  // for negative characters.
  return !text.empty() && !std::isspace(static_cast<unsigned char>(text[0])) &&
         ArdentaLib::ScanDouble(text, pos, value) && pos == text.size() && std::isfinite(value);
}

// A quotient truncated toward zero as a cell number; false when it is no
// number or beyond the range of cell numbers.
bool TruncatedCellNumber(double quotient, int& number)
{
  // Written as a negated test so that NaN, which fails both comparisons, is refused too.
  // Converting a double outside the range of int is undefined, so this must come before the cast.
  if (!(quotient > static_cast<double>(INT_MIN) && quotient < static_cast<double>(INT_MAX)))
    return false;
  // Truncation goes toward zero: 3.9 gives 3, but -0.4 gives 0, so a point just left of or above
  // the grid can still land in its first column or row.
  number = static_cast<int>(quotient);
  return true;
}
} // namespace

GvGridLayer::GvGridLayer()
    : m_Legend(std::make_unique<GvMapLegend>()),
      m_ColourCache([this](double value) { return m_Legend->GetColor(value); },
                    [this] { return m_Legend->GetColourBreaks(); })
{
  m_Legends.push_back(m_Legend.get());
  m_Legend->AddObserver(this);
  SetDefaultMapListItemDrawer();
  // The factory may be empty, and calling an empty std::function throws.
  if (DefaultDrawerFactory())
    m_Drawer = DefaultDrawerFactory()();
  m_CellUnits = true;
  for (const auto& [key, value] : kGridLayerDefaults)
    SetProperty(key, value);
}

GvGridLayer::~GvGridLayer()
{
  // The order matters: the deletion is announced while legend and grid still exist, the reader
  // deletes the grid's data before it goes itself, and the list of plain legend pointers is
  // emptied before the legend they point to is destroyed.
  AnnounceDeletion();
  m_Drawer.reset();
  if (m_Reader)
    m_Reader->DeleteData();
  m_Grid = nullptr;
  m_Reader.reset();
  m_Legends.clear();
  m_Legend.reset();
}

void GvGridLayer::SetDefaultDrawerFactory(DrawerFactory factory)
{
  DefaultDrawerFactory() = std::move(factory);
}

std::unique_ptr<GvLegendDataProvider> GvGridLayer::CreateLegendDataProvider(int) const
{
  if (!m_Grid)
    return nullptr;
  return std::make_unique<GvGridDataProvider>(*m_Grid);
}

void GvGridLayer::Draw(wxDC& dc)
{
  if (m_Drawer && m_Grid)
    m_Drawer->Draw(dc, *this);
}

void GvGridLayer::DrawCell(wxDC& dc, double x, double y)
{
  GvCellLocation cell;
  if (m_Drawer && WorldToCell(x, y, cell) && IsInGrid(cell))
    m_Drawer->DrawCell(dc, *this, cell);
}

// Unlike DrawCell, this does not ask whether the cell lies in the grid: the colour is given, so no
// cell value has to be read.
void GvGridLayer::MarkPoint(wxDC& dc, double x, double y)
{
  GvCellLocation cell;
  if (m_Drawer && WorldToCell(x, y, cell))
    m_Drawer->FillCell(dc, cell, m_MarkColour);
}

bool GvGridLayer::Attach()
{
  GvGridBase* grid = nullptr;
  if (!m_Reader)
    return false;
  if (!m_Reader->CreateData(grid, 0) || !grid)
  {
    m_Reader->DeleteData();
    return false;
  }
  m_Grid = grid;
  m_ColourCache.Clear();
  m_Grid->CellChanged.connect(sigc::mem_fun(*this, &GvGridLayer::OnGridCellChanged));
  m_Grid->Changed.connect(sigc::mem_fun(*this, &GvGridLayer::OnGridChanged));

  // With usable properties the world has as many rows as the grid, which puts the grid's bottom
  // edge at yll. The grid's own count of world rows is used only in the fallback below.
  int worldRows = m_Grid->GetRows();
  double xll = 0;
  double yll = 0;
  double cellSize = 0;
  if (!StrictNumber(GetProperty("xll"), xll) || !StrictNumber(GetProperty("yll"), yll) ||
      !StrictNumber(GetProperty("cellsize"), cellSize) || cellSize <= 0)
  {
    // The grid knows its place: its own values, written back as texts.
    xll = m_Grid->m_Xll;
    yll = m_Grid->m_Yll;
    cellSize = m_Grid->m_CellSize;
    worldRows = m_Grid->m_WorldRows;
    // Seventeen significant digits are enough for a double to be read back unchanged.
    SetProperty("xll", ArdentaLib::FormatG(xll, 17));
    SetProperty("yll", ArdentaLib::FormatG(yll, 17));
    SetProperty("cellsize", ArdentaLib::FormatG(cellSize, 17));
  }
  m_Grid->m_Xll = xll;
  m_Grid->m_Yll = yll;
  m_Grid->m_CellSize = cellSize;
  m_Grid->m_WorldRows = worldRows;

  const std::string unit = GetProperty("unit");
  if (!unit.empty())
    m_Legend->SetUnits(unit);
  m_Legend->SetName(GetProperty("mapname"));
  m_Legend->SetFileName(GetProperty("legendfilename"));
  m_Legend->Read();
  // A legend file that is missing gives the default legend, without name
  // and units; the file holds no name, so the map's name is the legend's.
  m_Legend->SetName(GetProperty("mapname"));
  // Units that came with the legend win; the property fills in when reading left none.
  if (!unit.empty() && m_Legend->GetUnits().empty())
    m_Legend->SetUnits(unit);
  m_ColourCache.Clear();
  // The pen and the flood fill paint with the selected class.
  m_Legend->SetSelectedIndex(GetProperty("editable") == "true" ? 0 : -1);
  return true;
}

WorldRect GvGridLayer::GetWorldRect() const
{
  if (!m_Grid)
    return {};
  const double cellSize = m_Grid->m_CellSize;
  // Rows count down from the top of the world. With xll 100, yll 200, cell size 10, 5 world rows
  // and a grid of 3 rows by 4 columns, the top is 250 and the bottom 220, and x runs from 100 to
  // 140.
  const double top = m_Grid->m_Yll + m_Grid->m_WorldRows * cellSize;
  return WorldRect{m_Grid->m_Xll, top, m_Grid->m_Xll + m_Grid->GetColumns() * cellSize,
                   m_Grid->m_Yll + (m_Grid->m_WorldRows - m_Grid->GetRows()) * cellSize};
}

bool GvGridLayer::WorldToCell(double x, double y, GvCellLocation& cell) const
{
  if (!m_Grid)
    return false;
  const double cellSize = m_Grid->m_CellSize;
  // In the grid of that example, point (125, 235) gives column 2.5, cut to 2, and row 5 - 3.5 =
  // 1.5, cut to 1. The column is written before the row is tried, so a false answer can leave the
  // cell half filled.
  return TruncatedCellNumber((x - m_Grid->m_Xll) / cellSize, cell.column) &&
         TruncatedCellNumber(m_Grid->m_WorldRows - (y - m_Grid->m_Yll) / cellSize, cell.row);
}

bool GvGridLayer::IsInGrid(GvCellLocation cell) const
{
  return m_Grid && cell.row >= 0 && cell.row < m_Grid->GetRows() && cell.column >= 0 &&
         cell.column < m_Grid->GetColumns();
}

void GvGridLayer::CellCentre(GvCellLocation cell, double& x, double& y) const
{
  if (!m_Grid)
    return;
  const double cellSize = m_Grid->m_CellSize;
  // The half cell makes this the inverse of WorldToCell: row 1, column 2 of the same example gives
  // (125, 235). Without a grid x and y keep their values.
  x = m_Grid->m_Xll + (cell.column + 0.5) * cellSize;
  y = m_Grid->m_Yll + (m_Grid->m_WorldRows - cell.row - 0.5) * cellSize;
}

bool GvGridLayer::PixelToWorld(int x, int y, double& wx, double& wy) const
{
  const Pixel2WorldConv* conversion = GetViewConversion();
  if (!conversion)
    return false;
  wx = conversion->PixelToWorldX(x);
  wy = conversion->PixelToWorldY(y);
  return true;
}

bool GvGridLayer::InWorldRect(double x, double y) const
{
  const WorldRect rect = GetWorldRect();
  return rect.xMin <= x && x <= rect.xMax && rect.yMin <= y && y <= rect.yMax;
}

bool GvGridLayer::EditPermitted(double x, double y) const
{
  const EditPermission& permission = GetEditPermission();
  // A layer without a permission function allows edits at every point.
  return !permission || permission(x, y);
}

namespace
{
GvGridLayer::EditCommandMakers& EditCommandMakers()
{
  static GvGridLayer::EditCommandMakers makers;
  return makers;
}
} // namespace

// Inside the class the plain name means the nested struct, so without the leading :: the makers
// would be assigned to a temporary and lost.
void GvGridLayer::SetEditCommandMakers(EditCommandMakers makers)
{
  ::EditCommandMakers() = std::move(makers);
}

GvCommand* GvGridLayer::NewPenCommand(GvCellLocation cell)
{
  // The makers must have been set by now: calling an empty std::function throws
  // std::bad_function_call.
  return ::EditCommandMakers().pen(*this, cell);
}

void GvGridLayer::OnLButtonDown(unsigned flags, int x, int y)
{
  // A stroke lives from its button press to its release; a group from an
  // earlier stroke may be gone from the history by now.
  m_CurrentPenGroup = nullptr;
  double wx = 0;
  double wy = 0;
  GvCellLocation cell;
  // The right and bottom edges of the world rectangle lie just outside the
  // grid's last column and row: the cell must lie in the grid.
  if (!PixelToWorld(x, y, wx, wy) || !InWorldRect(wx, wy) || GetProperty("editable") == "false" ||
      !EditPermitted(wx, wy) || !WorldToCell(wx, wy, cell) || !IsInGrid(cell) || !GetOwner())
    return;

  std::unique_ptr<GvCommand> command;
  GvCommandGroup* penGroup = nullptr;
  switch (m_EditTool)
  {
  case TOOL_PEN:
  {
    auto group = std::make_unique<GvCommandGroup>();
    group->AddCommand(NewPenCommand(cell));
    m_LastPenCell = cell;
    // The plain pointer is taken before ownership moves on to the command history, so that later
    // mouse moves can still add to the group.
    penGroup = group.get();
    command = std::move(group);
    break;
  }
  case TOOL_FLOOD_FILL:
    command = ::EditCommandMakers().floodFill(*this, cell);
    break;
  case TOOL_EXTERNAL_3:
  case TOOL_EXTERNAL_4:
    if (m_CurrentTool)
      command = m_CurrentTool->MakeCommand(flags, x, y, *this);
    break;
  default:
    break;
  }
  // A tool of none, or an external tool with no object or no command to offer, leaves the history
  // untouched.
  if (!command)
    return;
  GetOwner()->GetCommandHistory().Add(std::move(command));
  // Null for every tool but the pen, so mouse moves extend pen strokes alone.
  m_CurrentPenGroup = penGroup;
}

void GvGridLayer::OnLButtonUp(unsigned, int x, int y)
{
  // Cleared before the signal, so that its listeners already find the stroke ended.
  m_CurrentPenGroup = nullptr;
  double wx = 0;
  double wy = 0;
  GvCellLocation cell;
  // The world rectangle includes its edges: a click exactly on the right edge passes here with a
  // column one past the last, and reads "NODATA" instead of "?".
  if (PixelToWorld(x, y, wx, wy) && InWorldRect(wx, wy) && WorldToCell(wx, wy, cell))
    CellClicked.emit(BuildCellInfo(cell.row, cell.column));
  else
    CellClicked.emit(OutsideCellInfo());
}

GvGridLayer::CellInfo GvGridLayer::OutsideCellInfo()
{
  CellInfo info;
  info.value = m_Grid && m_Grid->HasNoData() ? m_Grid->GetNoDataValue() : 0;
  info.label = "?";
  info.valueText = "?";
  info.layer = this;
  return info;
}

GvGridLayer::CellInfo GvGridLayer::PixelCellInfo(int x, int y)
{
  double wx = 0;
  double wy = 0;
  // The result of WorldToCell is not needed: a coordinate it could not convert stays -1, which
  // BuildCellInfo treats as outside the grid.
  GvCellLocation cell{-1, -1};
  if (PixelToWorld(x, y, wx, wy))
    WorldToCell(wx, wy, cell);
  return BuildCellInfo(cell.row, cell.column);
}

void GvGridLayer::OnLButtonDblClk(unsigned, int x, int y)
{
  CellDoubleClicked.emit(PixelCellInfo(x, y));
}

void GvGridLayer::OnRButtonDown(unsigned, int x, int y)
{
  CellRightClicked.emit(PixelCellInfo(x, y));
}

void GvGridLayer::OnMouseMove(unsigned flags, int x, int y)
{
  double wx = 0;
  double wy = 0;
  GvCellLocation cell;
  if (!PixelToWorld(x, y, wx, wy) || !WorldToCell(wx, wy, cell) || !IsInGrid(cell))
    return;
  const bool editAllowed = InWorldRect(wx, wy) && GetProperty("editable") == "true" && EditPermitted(wx, wy);
  // Comparing with the last painted cell gives one command per cell entered, however many mouse
  // moves arrive within it.
  if (editAllowed && m_EditTool == TOOL_PEN && m_CurrentPenGroup && (flags & GV_MK_LBUTTON) && cell != m_LastPenCell)
  {
    GvCommand* pen = NewPenCommand(cell);
    // The group went to the history at the button press, so adding to it keeps the whole stroke a
    // single entry; the new command is then run here.
    m_CurrentPenGroup->AddCommand(pen);
    pen->Do();
    m_LastPenCell = cell;
  }
  // Leaving the grid does not reset the last cell, so coming back into the same one stays silent
  // unless ResetCursorCell was called. The read-out is built after the pen has run.
  if (cell != m_LastCursorCell)
  {
    m_LastCursorCell = cell;
    CellUnderCursor.emit(BuildCellInfo(cell.row, cell.column));
  }
}

GvLayerCursor GvGridLayer::GetCursor()
{
  unsigned id = 0;
  switch (m_EditTool)
  {
  case TOOL_PEN:
    id = IDC_LV_PEN;
    break;
  case TOOL_FLOOD_FILL:
    id = IDC_LV_FLOOD_FILL;
    break;
  case TOOL_NONE:
    return GvLayerCursor{GvLayerCursor::STANDARD_ARROW, nullptr};
  case TOOL_EXTERNAL_3:
    id = IDC_LV_GRID_TOOL_3;
    break;
  case TOOL_EXTERNAL_4:
    id = IDC_LV_GRID_TOOL_4;
    break;
  default:
    return GvLayerCursor{};
  }
  GvResourceHandleGuard guard;
  return GvLayerCursor{GvLayerCursor::RESOURCE, guard.GetManager().GetCursor(static_cast<unsigned short>(id))};
}

std::string GvGridLayer::GetToolTipText(double x, double y)
{
  GvCellLocation cell;
  if (WorldToCell(x, y, cell) && IsInGrid(cell))
  {
    const double value = m_Grid->GetValue(cell);
    if (!(m_Grid->HasNoData() && value == m_Grid->GetNoDataValue()))
    {
      if (m_Legend->IsNumeric())
        return ArdentaLib::FormatG(value, 15);
      // As the read-out: a legend without classes has no label to show.
      const int index = m_Legend->GetLegendIndex(value);
      const std::vector<std::string>& labels = m_Legend->GetNameItems();
      if (index >= 0 && index < static_cast<int>(labels.size()))
        return labels[static_cast<std::size_t>(index)];
      return ArdentaLib::NOLEGEND;
    }
  }
  GvResourceHandleGuard guard;
  return guard.GetManager().GetString(IDS_LV_NO_DATA_TIP);
}

void GvGridLayer::OnLegendChanged()
{
  // Emptied first, since listeners to the change may ask for colours at once.
  m_ColourCache.Clear();
  EmitChanged();
}

void GvGridLayer::SetDrawer(std::unique_ptr<GvGridLayerDrawer> drawer)
{
  m_Drawer = std::move(drawer);
}

void GvGridLayer::SetReader(std::unique_ptr<GvDataReaderGrid> reader)
{
  m_Reader = std::move(reader);
}

void GvGridLayer::SetEditTool(int tool)
{
  m_EditTool = tool;
  // Looking up a tool that was not registered adds an empty entry, which yields null.
  m_CurrentTool = m_Tools[tool].get();
}

void GvGridLayer::SetToolObject(int tool, std::unique_ptr<ToolObject> object)
{
  std::unique_ptr<ToolObject>& entry = m_Tools[tool];
  entry = std::move(object);
  // Replacing the object of the selected tool deletes the old one, so the plain pointer to it must
  // follow.
  if (tool == m_EditTool)
    m_CurrentTool = entry.get();
}

int GvGridLayer::ResetCursorCell()
{
  // A cell that passed IsInGrid can never equal (-1, -1), so the next move inside the grid
  // reports.
  m_LastCursorCell = GvCellLocation{-1, -1};
  return -1;
}

GvGridLayer::CellInfo GvGridLayer::BuildCellInfo(int row, int column)
{
  CellInfo info;
  info.row = row;
  info.column = column;
  info.layer = this;
  if (IsInGrid(GvCellLocation{row, column}))
  {
    info.value = m_Grid->GetValue(row, column);
    if (m_Grid->HasNoData() && info.value == m_Grid->GetNoDataValue())
    {
      info.label = info.valueText = ArdentaLib::NODATA;
      return info;
    }
    const int index = m_Legend->GetLegendIndex(info.value);
    const std::vector<std::string>& labels = m_Legend->GetNameItems();
    if (index < 0)
    {
      info.label = info.valueText = ArdentaLib::NOLEGEND;
      return info;
    }
    // A class without a label leaves the label empty, while the value text is still filled.
    if (index < static_cast<int>(labels.size()))
      info.label = labels[static_cast<std::size_t>(index)];
    info.valueText = m_Legend->GetString(info.value);
    return info;
  }
  if (m_Grid)
    info.value = m_Grid->GetNoDataValue();
  info.label = info.valueText = ArdentaLib::NODATA;
  return info;
}

COLORREF GvGridLayer::GetCellColor(double value)
{
  // Tested before the cache, so the no-data value is white whatever class the legend would give
  // it.
  if (m_Grid && m_Grid->HasNoData() && value == m_Grid->GetNoDataValue())
    return RGB(255, 255, 255);
  return m_ColourCache.Get(value);
}

COLORREF GvGridLayer::GetCellColorRowCol(int row, int column)
{
  // The caller must make sure that a grid is attached and the cell lies in it; neither is tested.
  return GetCellColor(m_Grid->GetValue(row, column));
}

void GvGridLayer::OnGridCellChanged(GvGridBase* grid, GvCellLocation cell)
{
  // The cell's top-left corner: row 1, column 2 in the earlier example gives (120, 240). It is
  // reported as a rectangle without size.
  const double x = cell.column * grid->m_CellSize + grid->m_Xll;
  const double y = (grid->m_WorldRows - cell.row) * grid->m_CellSize + grid->m_Yll;
  std::vector<WorldRect>* dirty = DirtyRects.emit();
  // With no listener to supply a list the signal returns null, and then no change is announced
  // either.
  if (!dirty)
    return;
  dirty->push_back(WorldRect{x, y, x, y});
  EmitChanged();
}

void GvGridLayer::OnGridChanged(GvGridBase*)
{
  // The colour cache can stay: it is keyed by value, not by cell, so new cell values do not make
  // it stale.
  EmitRedraw();
}

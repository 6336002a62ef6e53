/*
 * Changes the cells of a grid layer through two undoable commands and hooks them into the program
 * while it loads. Each command takes the old value at construction, so it has to be made before
 * the cell changes. The pen remembers a legend class and looks its value up at each Do, whereas
 * the flood fill fixes its new value at construction and gathers its cells in Do for Undo to walk.
 * A static initialiser registers the XML creators and the layer's edit makers; pens made by the
 * layer go into a shared list, flood fills to the caller.
 */
#include "viewer/gvgridcommands.h"

#include "framework/base/resourcemanager.h"
#include "resources/lvresource.h"
#include "viewer/commandxml.h"
#include "viewer/gvcommandfactory.h"
#include "viewer/gvgrid.h"
#include "viewer/gvgridlayer.h"
#include "platform/exception.h"

#include <algorithm>

namespace
{
// The grid's per-cell signals are off for the life of the scope, and on
// again afterwards also when an edit-permission callback throws.
class SignalsOff
{
public:
  explicit SignalsOff(GvGridBase& grid) : m_Grid(grid) { m_Grid.SetSignalsEnabled(false); }
  ~SignalsOff() { m_Grid.SetSignalsEnabled(true); }
  SignalsOff(const SignalsOff&) = delete;
  SignalsOff& operator=(const SignalsOff&) = delete;

private:
  GvGridBase& m_Grid;
};

// The list is a local static, built at the first call, so it exists however early in the program's
// start a command is kept.
std::vector<std::unique_ptr<GvGridLayerPenToolCommand>>& PenCommands()
{
  static std::vector<std::unique_ptr<GvGridLayerPenToolCommand>> commands;
  return commands;
}
} // namespace

// ---- pen ---------------------------------------------------------------------

GvGridLayerPenToolCommand::GvGridLayerPenToolCommand(GvCellLocation cell, GvGridLayer& layer)
    : GvGridLayerCommand(layer),
      m_Cell(cell),
      m_OldValue(layer.GetGrid() ? layer.GetGrid()->GetValue(cell) : 0),
      m_Class(layer.GetLegend().GetSelectedIndex())
{
}

void GvGridLayerPenToolCommand::Do()
{
  // The selection moves before the grid is tested, so the legend follows the command even on a
  // layer without a grid.
  GvMapLegend& legend = m_Layer.GetLegend();
  legend.SetSelectedIndex(m_Class);
  const double value = legend.GetValue(m_Class);
  GvGridBase* grid = m_Layer.GetGrid();
  if (!grid)
    return;
  grid->SetValue(m_Cell, value);
  m_Layer.EmitChanged();
  grid->SetSignalsEnabled(true);
  grid->EmitChanged();
}

void GvGridLayerPenToolCommand::Undo()
{
  if (GvGridBase* grid = m_Layer.GetGrid())
    grid->SetValue(m_Cell, m_OldValue);
}

void GvGridLayerPenToolCommand::Read(const xercesc::DOMElement* element)
{
  using namespace GvCommandXml;
  // Both values are parsed and the class checked before any member is assigned: when one of these
  // calls throws, the command keeps its former state.
  const double oldValue = GetDoubleAttribute(RequiredDescendant(element, "oldValue"), "value");
  const int newClass = GetIntAttribute(RequiredDescendant(element, "newCategory"), "value");
  CheckCommandClass(newClass, m_Layer.GetLegend().GetNClasses());
  m_OldValue = oldValue;
  m_Class = newClass;
}

void GvGridLayerPenToolCommand::Write(xercesc::DOMElement* element) const
{
  using namespace GvCommandXml;
  SetAttribute(element, "class", "gridcommand");
  SetAttribute(element, "type", "pentool");
  xercesc::DOMElement* rowCol = AppendChildElement(element, "rowCol");
  SetAttribute(rowCol, "row", IntText(m_Cell.row));
  SetAttribute(rowCol, "col", IntText(m_Cell.column));
  SetAttribute(AppendChildElement(element, "oldValue"), "value", DoubleText(m_OldValue));
  // The class's index is written, not its value, so a command read back paints with whatever value
  // the legend then gives that class.
  SetAttribute(AppendChildElement(element, "newCategory"), "value", IntText(m_Class));
}

std::string GvGridLayerPenToolCommand::GetDescription() const
{
  std::string text;
  {
    GvResourceHandleGuard guard;
    text = guard.GetManager().GetString(IDS_LV_PEN_COMMAND);
  }
  // Row 3, column 7 adds "3,7) to " here; the resource text has to supply whatever comes before
  // the row.
  text += std::to_string(m_Cell.row) + "," + std::to_string(m_Cell.column) + ") to ";
  // What the cell is painted with: the class's label, or its number when
  // the legend has no such class (any more).
  const std::vector<std::string>& labels = m_Layer.GetLegend().GetNameItems();
  if (m_Class >= 0 && m_Class < static_cast<int>(labels.size()))
    return text + labels[static_cast<std::size_t>(m_Class)];
  return text + std::to_string(m_Class);
}

// ---- flood fill --------------------------------------------------------------

GvGridLayerFloodFillCommand::GvGridLayerFloodFillCommand(GvGridLayer& layer, GvCellLocation start)
    : GvGridLayerCommand(layer)
{
  GvGridBase* grid = layer.GetGrid();
  // Without a grid both values stay 0 and no cell is listed, so Do returns at its first test.
  if (!grid)
    return;
  m_OldValue = grid->GetValue(start);
  // The value as the cell will hold it: an int grid stores 2.5 as 2, which
  // must count as "no change" when the cell holds 2.
  m_NewValue = grid->StoredValue(layer.GetLegend().GetValue(layer.GetLegend().GetSelectedIndex()));
  // NaN differs from everything, itself included, as the grid compares.
  if (!(m_NewValue == m_OldValue))
    m_Cells.push_back(start);
}

// A depth-first walk with its own stack instead of recursion, so a large region cannot exhaust the
// call stack.
void GvGridLayerFloodFillCommand::Do()
{
  GvGridBase* grid = m_Layer.GetGrid();
  if (m_NewValue == m_OldValue || !grid || m_Cells.empty())
    return;
  const int rows = grid->GetRows();
  const int columns = grid->GetColumns();
  // Widened before multiplying: 50000 rows by 50000 columns are 2.5 billion cells, more than a
  // 32-bit int holds.
  const std::size_t cellCount = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  const GvLayer::EditPermission& permission = m_Layer.GetEditPermission();

  const GvCellLocation start = m_Cells.front();
  // Drops what an earlier Do listed, so that running it again without an Undo lists no cell twice.
  m_Cells.resize(1);
  std::vector<GvCellLocation> stack;
  // Only a first guess at the region's size, a tenth of the grid but at least 10: 60000 cells
  // reserve 6000, 25 cells reserve 10. Both vectors grow beyond it when needed.
  const std::size_t reserve = std::max<std::size_t>(cellCount / 10, 10);
  m_Cells.reserve(reserve);
  stack.reserve(reserve);
  // Every cell is pushed at most once: a cell the fill wrote may still
  // hold the old value (a legend value that the cells cannot hold apart
  // from it), and it must not be visited again.
  std::vector<bool> pushed(cellCount, false);
  // Row by row: with 10 columns, row 2, column 3 is number 23.
  auto index = [columns](GvCellLocation cell) {
    return static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(columns) +
           static_cast<std::size_t>(cell.column);
  };
  // The caller has checked that the cell lies in the grid. A NaN old value equals nothing, so a
  // fill that starts on NaN changes the start cell alone. A cell that the permission refuses is
  // not marked, and may be asked about again from another neighbour.
  auto push = [&](GvCellLocation cell) {
    if (pushed[index(cell)] || !(grid->GetValue(cell) == m_OldValue))
      return;
    if (permission)
    {
      double x = 0;
      double y = 0;
      m_Layer.CellCentre(cell, x, y);
      if (!permission(x, y))
        return;
    }
    pushed[index(cell)] = true;
    stack.push_back(cell);
  };

  {
    SignalsOff off(*grid);
    pushed[index(start)] = true;
    stack.push_back(start);
    while (!stack.empty())
    {
      const GvCellLocation cell = stack.back();
      stack.pop_back();
      // Listed before it is written, so that if a permission callback throws halfway, Undo still
      // finds every cell changed so far. The start cell is in the list already.
      if (cell != start)
        m_Cells.push_back(cell);
      grid->SetValue(cell, m_NewValue);
      if (cell.column - 1 >= 0)
        push({cell.row, cell.column - 1});
      if (cell.column + 1 < columns)
        push({cell.row, cell.column + 1});
      if (cell.row - 1 >= 0)
        push({cell.row - 1, cell.column});
      if (cell.row + 1 < rows)
        push({cell.row + 1, cell.column});
    }
  }
  // Sent after the block above has ended, when the grid's signals are on again.
  grid->EmitChanged();
  m_Layer.EmitChanged();
}

void GvGridLayerFloodFillCommand::Undo()
{
  GvGridBase* grid = m_Layer.GetGrid();
  if (!grid)
    return;
  {
    SignalsOff off(*grid);
    // One old value serves the whole list, since a cell joins the fill only if it held exactly
    // that value.
    for (const GvCellLocation& cell : m_Cells)
      grid->SetValue(cell, m_OldValue);
    // The list is empty when the fill had nothing to change; resizing it to 1 regardless would
    // invent a cell for the next Do to start from.
    if (m_Cells.size() > 1)
      m_Cells.resize(1);
  }
  grid->EmitChanged();
}

void GvGridLayerFloodFillCommand::Read(const xercesc::DOMElement*)
{
  ThrowNotImplemented();
}

void GvGridLayerFloodFillCommand::Write(xercesc::DOMElement*) const
{
  ThrowNotImplemented();
}

std::string GvGridLayerFloodFillCommand::GetDescription() const
{
  GvResourceHandleGuard guard;
  return guard.GetManager().GetString(IDS_LV_FLOOD_FILL_COMMAND) + " ";
}

void ThrowNotImplemented()
{
  throw ArdentaLib::LogicException("Not implemented");
}

// ---- from XML and the process-wide list ---------------------------------------

std::unique_ptr<GvCommand> CreatePenToolCommandFromElement(const xercesc::DOMElement* element, GvLayer* context)
{
  // The cast gives null for a null context as well as for another kind of layer, so both end in
  // the exception below.
  auto* layer = dynamic_cast<GvGridLayer*>(context);
  if (!layer || !layer->GetGrid())
    throw ArdentaLib::FormatException("A pen command needs a grid layer with a grid");
  const GvCellLocation cell =
    GvCommandXml::ReadCommandCell(element, layer->GetGrid()->GetRows(), layer->GetGrid()->GetColumns());
  // The constructor fills in the old value and class from the grid and legend as they are now;
  // Read replaces both with those of the element.
  return std::make_unique<GvGridLayerPenToolCommand>(cell, *layer);
}

std::unique_ptr<GvCommand> CreateFloodFillCommandFromElement(const xercesc::DOMElement*, GvLayer*)
{
  throw ArdentaLib::LogicException("Implement me");
}

namespace
{
// The grid layer makes its edits, and the command factory reads them from
// files, through what is registered here.
bool RegisterGridCommands()
{
  // The name has to stay the one that the pen's Write puts into "type", or written pen commands no
  // longer find their creator.
  GvGridCommandFactory::RegisterCreator("pentool", CreatePenToolCommandFromElement);
  GvGridCommandFactory::RegisterCreator("floodfill", CreateFloodFillCommandFromElement);
  GvGridLayer::SetEditCommandMakers(
    {[](GvGridLayer& layer, GvCellLocation cell) -> GvCommand* {
       return KeepGridPenCommand(std::make_unique<GvGridLayerPenToolCommand>(cell, layer));
     },
     [](GvGridLayer& layer, GvCellLocation cell) -> std::unique_ptr<GvCommand> {
       return std::make_unique<GvGridLayerFloodFillCommand>(layer, cell);
     }});
  return true;
}

// Exists for its initialiser, which runs the registration during static initialisation.
const bool g_GridCommandsRegistered = RegisterGridCommands();
} // namespace

GvGridLayerPenToolCommand* KeepGridPenCommand(std::unique_ptr<GvGridLayerPenToolCommand> command)
{
  PenCommands().push_back(std::move(command));
  // The pointer survives later growth of the list, because the vector moves only the owning
  // pointers and not the commands. It is valid until DeleteGridPenCommands.
  return PenCommands().back().get();
}

void DeleteGridPenCommands()
{
  PenCommands().clear();
}

std::size_t GridPenCommandCount()
{
  return PenCommands().size();
}

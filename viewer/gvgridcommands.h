#pragma once
// The undoable edits of a grid layer: the pen, which sets one cell to the
// value of the legend class the user picked, and the flood fill, which
// gives that value to the 4-connected region of equal value around a start
// cell.
//
// A pen stroke is one command group of pen commands, one per visited cell.
// Pen commands that the grid layer makes are owned by one process-wide
// list (KeepGridPenCommand), emptied at exit or by DeleteGridPenCommands;
// the groups that run them never delete them. Pen commands read from a
// command file belong to the history that read them.
//
// @warning No wxWidgets here: commands are used and tested without a display.

#include "viewer/gvcell.h"
#include "viewer/gvcommand.h"

#include <memory>
#include <vector>

class GvGridLayer;
class GvLayer;

// What every grid command holds: its layer (not owned).
class GvGridLayerCommand
{
public:
  explicit GvGridLayerCommand(GvGridLayer& layer) : m_Layer(layer) {}
  GvGridLayer& GetLayer() const { return m_Layer; }

protected:
  GvGridLayer& m_Layer;
};

class GvGridLayerPenToolCommand : public GvGridLayerCommand, public GvCommand
{
public:
  // Keeps the cell's value of now and the legend's selected class. The cell
  // must lie in the layer's grid.
  GvGridLayerPenToolCommand(GvCellLocation cell, GvGridLayer& layer);

  // Selects the command's class in the legend and gives the cell that
  // class's value; then the layer's and the grid's changed signals go out
  // (the grid's signals are switched on).
  void Do() override;
  // Puts back the value the cell had when the command was made.
  void Undo() override;
  // The old value from "oldValue" and the class from "newCategory"; the
  // cell is read by the factory (CreatePenToolCommandFromElement). A class
  // that the legend does not have is refused (GvCommandXml::CheckCommandClass).
  void Read(const xercesc::DOMElement* element) override;
  // "gridcommand" "pentool" with "rowCol", "oldValue" and "newCategory".
  void Write(xercesc::DOMElement* element) const override;
  // The viewer's pen text, "row,column", ") to " and the class's label.
  std::string GetDescription() const override;

  GvCellLocation GetCell() const { return m_Cell; }
  double GetOldValue() const { return m_OldValue; }
  int GetClass() const { return m_Class; }

private:
  GvCellLocation m_Cell;
  double m_OldValue = 0;
  int m_Class = -1;
};

class GvGridLayerFloodFillCommand : public GvGridLayerCommand, public GvCommand
{
public:
  // Keeps the start cell's value and the value of the legend's selected
  // class, as the grid stores it; when the two differ the start cell is the
  // first listed cell. The start cell must lie in the layer's grid.
  GvGridLayerFloodFillCommand(GvGridLayer& layer, GvCellLocation start);

  // Gives the new value to every cell reached from the start cell through
  // its four neighbours that holds the old value exactly and that the
  // layer's edit permission accepts; each cell once. The grid's per-cell
  // signals are off meanwhile; its changed signal and the layer's go out at
  // the end.
  void Do() override;
  // Gives every listed cell the old value again and keeps only the start
  // cell listed, so that a redo fills again from it.
  void Undo() override;
  // A flood fill has no XML form: both throw "Not implemented".
  void Read(const xercesc::DOMElement* element) override;
  void Write(xercesc::DOMElement* element) const override;
  // The viewer's flood-fill text and a blank.
  std::string GetDescription() const override;

  // The cells written, the start cell first.
  const std::vector<GvCellLocation>& GetCells() const { return m_Cells; }
  double GetOldValue() const { return m_OldValue; }
  double GetNewValue() const { return m_NewValue; }

private:
  double m_OldValue = 0;
  double m_NewValue = 0;
  std::vector<GvCellLocation> m_Cells;
};

// Throws ArdentaLib::LogicException "Not implemented".
[[noreturn]] void ThrowNotImplemented();

// The creator of "pentool" elements: a pen command for the cell of the
// element's "rowCol" on the context's grid. Refuses with a FormatException a
// context that is not a grid layer with a grid, and a cell outside it.
std::unique_ptr<GvCommand> CreatePenToolCommandFromElement(const xercesc::DOMElement* element, GvLayer* context);
// The creator of "floodfill" elements: throws ArdentaLib::LogicException
// "Implement me", since flood fills have no XML form.
std::unique_ptr<GvCommand> CreateFloodFillCommandFromElement(const xercesc::DOMElement* element, GvLayer* context);
// Both are registered with the grid command factory (gvcommandfactory.h),
// and the pen and flood-fill commands as the grid layer's own edits
// (GvGridLayer::SetEditCommandMakers), when the library loads.

// Puts a pen command into the process-wide list, which owns it from now on,
// and answers it.
GvGridLayerPenToolCommand* KeepGridPenCommand(std::unique_ptr<GvGridLayerPenToolCommand> command);
// Deletes every pen command of the list (the program ends). No group or
// history that ran them may be used afterwards.
void DeleteGridPenCommands();
std::size_t GridPenCommandCount();

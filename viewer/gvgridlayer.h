#pragma once
// The grid layer: shows a viewer grid on a map window, each cell in the
// colour its legend gives the cell's value (no-data cells white), reports
// the cell under the mouse through signals that carry a read-out, and lets
// the user paint cells with a pen or flood-fill an area when the layer is
// editable. Both edits are undoable commands (gvgridcommands.h) handed to
// the command history of the layer's collection.
//
// Drawing is delegated to a grid drawer that draws in cell units: the cell
// at row r and column c is the unit square with its top-left corner at
// x = c, y = r. The drawers live in the UI library (viewer/ui); the layer
// itself includes no wx header and is used and tested without a display.
// User-interface thread only.

#include "framework/maps/colourref.h"
#include "framework/maps/gvmaplegend.h"
#include "viewer/gvcell.h"
#include "viewer/gvgridcolourcache.h"
#include "viewer/gvlayer.h"
#include "viewer/layertypes.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class GvCommand;
class GvCommandGroup;
class GvDataReaderGrid;
class GvGridBase;
class GvGridLayer;

class GvGridLayerDrawer
{
public:
  virtual ~GvGridLayerDrawer() = default;

  // Draws the whole grid of the layer.
  virtual void Draw(wxDC& dc, GvGridLayer& layer) = 0;
  // Fills the unit square of the cell with its colour.
  virtual void DrawCell(wxDC& dc, GvGridLayer& layer, GvCellLocation cell) = 0;
  // Fills the unit square of the cell with a colour (the layer's mark).
  virtual void FillCell(wxDC& dc, GvCellLocation cell, COLORREF colour) = 0;
};

class GvGridLayer : public GvLayer, public GvMapLegend::GvLegendObserver
{
public:
  class GvGridLayerInfo : public GvGridLayerInfoBase
  {
  public:
    GvLayer* CreateLayer() const override { return new GvGridLayer; }
  };

  enum EditTool
  {
    TOOL_PEN = 0,
    TOOL_FLOOD_FILL = 1,
    TOOL_NONE = 2,
    // Registered tool objects (SetToolObject).
    TOOL_EXTERNAL_3 = 3,
    TOOL_EXTERNAL_4 = 4,
  };

  // An external edit tool: makes the command of a button press at a client
  // pixel, owned by the caller, or null.
  class ToolObject
  {
  public:
    virtual ~ToolObject() = default;
    virtual std::unique_ptr<GvCommand> MakeCommand(unsigned flags, int x, int y, GvGridLayer& layer) = 0;
  };

  // The read-out of one cell: its value, the label of its legend class and
  // the value as the legend writes it, or "NODATA", "NOLEGEND" or "?" in
  // both texts.
  struct CellInfo
  {
    int row = -1;
    int column = -1;
    double value = 0;
    std::string label;
    std::string valueText;
    GvGridLayer* layer = nullptr;
  };

  // Edit tool none, one legend with default settings, "visible" and
  // "useradiobuttonlegend" "true", the default drawer, no reader, no grid.
  GvGridLayer();
  ~GvGridLayer() override;

  sigc::signal<void, const CellInfo&> CellUnderCursor;
  sigc::signal<void, const CellInfo&> CellRightClicked;
  // Nothing emits or connects it.
  sigc::signal<void, const CellInfo&> CellSignal3;
  sigc::signal<void, const CellInfo&> CellDoubleClicked;
  sigc::signal<void, const CellInfo&> CellClicked;

  // A provider over the grid, owned by the caller; null without a grid. The
  // argument is not used.
  std::unique_ptr<GvLegendDataProvider> CreateLegendDataProvider(int argument) const override;
  void Draw(wxDC& dc) override;
  void DrawCell(wxDC& dc, double x, double y) override;
  // Fills the cell of the world point with the mark colour.
  void MarkPoint(wxDC& dc, double x, double y) override;
  // Makes the grid through the reader, places it in the world by "xll",
  // "yll" and "cellsize" (writing the grid's own values back when any of
  // them is not a number, or the cell size is not positive), reads the
  // legend named by "legendfilename" and selects its class 0 when
  // "editable" is "true" (no class otherwise). False, and no grid, without
  // a reader or when the reader fails. Reading the legend may throw
  // ArdentaLib::CancelledException (the user gave up the legends folder
  // search).
  bool Attach() override;
  // x from xll to xll + columns × cellsize; y from the grid's top edge
  // (yll + world rows × cellsize) down over its rows. All 0 without a grid.
  WorldRect GetWorldRect() const override;
  // Starts an edit with the current tool on the cell under the pixel.
  void OnLButtonDown(unsigned flags, int x, int y) override;
  // Ends a pen stroke and emits CellClicked ("?" outside the layer).
  void OnLButtonUp(unsigned flags, int x, int y) override;
  void OnLButtonDblClk(unsigned flags, int x, int y) override;
  void OnRButtonDown(unsigned flags, int x, int y) override;
  void GetContextMenuItems(int, int) override {}
  // Continues a pen stroke; emits CellUnderCursor when the cursor enters
  // another cell of the grid.
  void OnMouseMove(unsigned flags, int x, int y) override;
  void OnKeyDown(unsigned, unsigned, unsigned) override {}
  void OnCommand(int) override {}
  // By edit tool: the pen and flood-fill cursors of the language library,
  // the standard arrow for none, the library's cursors 303 and 305 for the
  // external tools.
  GvLayerCursor GetCursor() override;
  // The value of a data cell (numeric legend) or its class label
  // (categoric legend); the layer viewer's "no data" text outside the grid
  // and on no-data cells.
  std::string GetToolTipText(double x, double y) override;
  std::string GetTypeName() const override { return "GvGridLayer"; }
  const GvLayerInfo& GetLayerInfo() const override { return m_Info; }

  // Forgets the cached colours and emits Changed.
  void OnLegendChanged() override;

  // Takes the drawer; the previous one is deleted. Null draws nothing.
  void SetDrawer(std::unique_ptr<GvGridLayerDrawer> drawer);
  // What new layers draw with: the UI library installs its rectangle drawer
  // when it loads. Without a factory new layers have no drawer.
  using DrawerFactory = std::function<std::unique_ptr<GvGridLayerDrawer>()>;
  static void SetDefaultDrawerFactory(DrawerFactory factory);
  GvGridLayerDrawer* GetDrawer() const { return m_Drawer.get(); }
  // Takes the reader, before Attach.
  void SetReader(std::unique_ptr<GvDataReaderGrid> reader);
  // The layer's reader; null before SetReader.
  GvDataReaderGrid* GetReader() const { return m_Reader.get(); }

  void SetEditTool(int tool);
  int GetEditTool() const { return m_EditTool; }
  // Registers the object of an external tool (3 or 4).
  void SetToolObject(int tool, std::unique_ptr<ToolObject> object);

  // How every grid layer makes the commands of its own two tools: a pen
  // command for a cell (kept in the process-wide list of pen commands, not
  // owned by the caller) and a flood fill from a cell (owned by the caller).
  // The grid commands (gvgridcommands.h) set them when the library loads, so
  // the layer and its commands need not include each other.
  struct EditCommandMakers
  {
    std::function<GvCommand*(GvGridLayer& layer, GvCellLocation cell)> pen;
    std::function<std::unique_ptr<GvCommand>(GvGridLayer& layer, GvCellLocation cell)> floodFill;
  };
  static void SetEditCommandMakers(EditCommandMakers makers);

  // The next mouse move reports its cell even when it is the one reported
  // last (the mouse left the view and came back); answers -1.
  int ResetCursorCell();

  // The read-out of a cell; outside the grid its value is the grid's
  // no-data value and both texts "NODATA".
  CellInfo BuildCellInfo(int row, int column);

  // The colour of a cell: white for a no-data cell, else the legend's colour
  // of its value, cached.
  COLORREF GetCellColor(double value);
  COLORREF GetCellColorRowCol(int row, int column);
  COLORREF GetCellColorAt(GvCellLocation cell) { return GetCellColorRowCol(cell.row, cell.column); }
  GvGridColourCache& GetColourCache() { return m_ColourCache; }

  // The grid shown, owned by the reader; null before Attach.
  GvGridBase* GetGrid() const { return m_Grid; }
  // The layer's one legend.
  GvMapLegend& GetLegend() const { return *m_Legend; }

  // The cell under a world point: column = (x - xll) / cellsize and
  // row = world rows - (y - yll) / cellsize, both truncated toward zero.
  // False without a grid or when the point is too far out for a cell
  // number.
  bool WorldToCell(double x, double y, GvCellLocation& cell) const;
  bool IsInGrid(GvCellLocation cell) const;
  // The centre of a cell in world units.
  void CellCentre(GvCellLocation cell, double& x, double& y) const;

  // The group of the pen stroke in progress (the button is down), or null.
  GvCommandGroup* GetCurrentPenGroup() const { return m_CurrentPenGroup; }

private:
  void OnGridCellChanged(GvGridBase* grid, GvCellLocation cell);
  void OnGridChanged(GvGridBase* grid);
  // The world point of a client pixel through the view's conversion; false
  // when no view has set one.
  bool PixelToWorld(int x, int y, double& wx, double& wy) const;
  bool InWorldRect(double x, double y) const;
  bool EditPermitted(double x, double y) const;
  // A new pen command for the cell, kept in the process-wide list.
  GvCommand* NewPenCommand(GvCellLocation cell);
  // The read-out of the cell under a client pixel ("NODATA" outside).
  CellInfo PixelCellInfo(int x, int y);
  // CellInfo with "?" texts for a click outside the layer.
  CellInfo OutsideCellInfo();

  GvGridLayerInfo m_Info;
  GvGridBase* m_Grid = nullptr;
  std::unique_ptr<GvDataReaderGrid> m_Reader;
  int m_EditTool = TOOL_NONE;
  ToolObject* m_CurrentTool = nullptr;
  std::unique_ptr<GvMapLegend> m_Legend;
  GvGridColourCache m_ColourCache;
  GvCellLocation m_LastPenCell{-1, -1};
  GvCommandGroup* m_CurrentPenGroup = nullptr;
  std::unique_ptr<GvGridLayerDrawer> m_Drawer;
  GvCellLocation m_LastCursorCell{-1, -1};
  COLORREF m_MarkColour = RGB(255, 255, 255);
  std::map<int, std::unique_ptr<ToolObject>> m_Tools;
};

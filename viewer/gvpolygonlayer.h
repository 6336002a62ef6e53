#pragma once
// The polygon layer: shows a polygon set (gvpolygondata.h) read by a
// polygon reader, each polygon filled and outlined in the colours that two
// legends give for the values of two attributes, the fill master field and
// the line master field. The user selects polygons with the mouse, sees
// the legend class of the polygon under the cursor as a tool tip and edits
// the attributes of one selected polygon in the property dialog
// (gvpropertiesdlgbase.h).
//
// In master-field mode (the default) every attribute has a legend of its
// own, read from "<layername>.<attribute>.txt" in the legends folder
// (written first as a two-item legend when missing), and the master fields
// choose which of them colour the lines and the fills. Without it the
// layer has its two legends only, read from "linelegendfilename" and
// "filllegendfilename" (the program's region borders).
//
// Drawing goes through drawers that the UI library (viewer/ui) installs as
// defaults; the layer itself includes no wx header and is used and tested
// without a display. User-interface thread only.

#include "framework/maps/colourref.h"
#include "framework/maps/gvmaplegend.h"
#include "viewer/gvlayer.h"
#include "viewer/gvpolygondata.h"
#include "viewer/layertypes.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class GvDataReaderPolygon;
class GvPolygonLayer;
class GvPropertiesDlgBase;

// Draws the polygons of a layer (GvPolygonLayer::Draw).
class GvPolygonLayerDrawer
{
public:
  virtual ~GvPolygonLayerDrawer() = default;
  virtual void Draw(wxDC& dc, GvPolygonLayer& layer) = 0;
};

class GvPolygonLayer : public GvLayer, public GvMapLegend::GvLegendObserver
{
public:
  class GvPolygonLayerInfo : public GvPolygonLayerInfoBase
  {
  };

  // Draws the selected polygons over the others: Begin, then DrawPolygon
  // for each selected one (with the polygon's fill brush selected), then
  // End.
  class GvSelectedPolygonDrawer
  {
  public:
    virtual ~GvSelectedPolygonDrawer() = default;
    virtual void Begin(wxDC& dc) = 0;
    virtual void DrawPolygon(wxDC& dc, const GvPolygon& polygon, GvPolygonLayer& layer) = 0;
    virtual void End(wxDC& dc) = 0;
  };
  // A solid black pen one pixel wide (defined in the UI library).
  class GvDefaultSelectedPolygonDrawer;

  using DrawerFactory = std::function<std::unique_ptr<GvPolygonLayerDrawer>()>;
  using SelectedDrawerFactory = std::function<std::unique_ptr<GvSelectedPolygonDrawer>()>;
  // The drawers of new layers; the UI library installs its defaults when it
  // loads. Without them (no display library) layers draw nothing.
  static void SetDefaultDrawerFactories(DrawerFactory drawer, SelectedDrawerFactory selectedDrawer);

  // The legend kinds of the legend list and of the field sets.
  enum LegendKind
  {
    LEGEND_LINE = 0,
    LEGEND_FILL = 1,
  };

  // Master-field mode on, no reader, no data, an empty selection, the line
  // legend (named by text 574) and the fill legend (text 575) in the legend
  // list, "visible" and "useradiobuttonlegend" "true".
  GvPolygonLayer();
  ~GvPolygonLayer() override;

  // The polygon tools page emits these after it has set "linemasterfield"
  // or "fillmasterfield"; the layer then uses that attribute's legend.
  sigc::signal<void, const std::string&> LineMasterFieldChanged;
  sigc::signal<void, const std::string&> FillMasterFieldChanged;

  // Set before Attach; the layer owns the reader.
  void SetReader(std::unique_ptr<GvDataReaderPolygon> reader);
  GvDataReaderPolygon* GetReader() const { return m_Reader.get(); }
  // The program turns it off for its region borders, before Attach.
  void SetMasterFieldMode(bool on) { m_MasterFieldMode = on; }
  bool GetMasterFieldMode() const { return m_MasterFieldMode; }
  // The data set, from Attach on (null before, or without a reader).
  const GvPolygonData* GetData() const { return m_Data; }
  GvPolygonData* GetData() { return m_Data; }

  void Draw(wxDC& dc) override;
  void DrawCell(wxDC&, double, double) override {}
  void MarkPoint(wxDC&, double, double) override {}
  // Reads the legends and the data (see the header comment); always true.
  // A legend that cannot be read (the user gave up the search for the
  // legends folder) is reported and dropped.
  bool Attach() override;
  // The data set's bounds; all 0 without data.
  WorldRect GetWorldRect() const override;
  void OnLButtonDown(unsigned flags, int x, int y) override;
  void OnLButtonUp(unsigned, int, int) override {}
  // Selects, then edits the attributes.
  void OnLButtonDblClk(unsigned flags, int x, int y) override;
  void OnRButtonDown(unsigned, int, int) override {}
  // With a selection: 514 and a separator when "editable" is "true", then
  // 513 (properties). A click outside the selection selects first.
  void GetContextMenuItems(int x, int y) override;
  void OnMouseMove(unsigned, int, int) override {}
  void OnKeyDown(unsigned, unsigned, unsigned) override {}
  // kCommandProperties edits the attributes; other ids are ignored.
  void OnCommand(int id) override;
  GvLayerCursor GetCursor() override { return GvLayerCursor{GvLayerCursor::STANDARD_ARROW, nullptr}; }
  // The fill legend's class of the polygon at the point: of one polygon,
  // of the one with fewer rings of two (the later on a tie),
  // "indeterminate" for three or more, empty for none.
  std::string GetToolTipText(double x, double y) override;
  std::string GetTypeName() const override { return "GvPolygonLayer"; }
  const GvLayerInfo& GetLayerInfo() const override { return m_Info; }

  // Appends ".txt" to the name and makes the file in the legends folder (a
  // two-item categoric legend) when there is none; the file's name is one
  // safe name in that folder (LegendNameComponent). path gets the full
  // path. May throw ArdentaLib::CancelledException (the legends folder).
  virtual void MakeLegendFile(const std::string& name, std::string& path);
  // The legends of the master fields' attributes, where they have one,
  // become the line and the fill legend.
  virtual void UpdateMasterFields();

  // The first polygon, in data order, that holds the world point under the
  // pixel; -1 for none (or without the view's conversion).
  int FindPolygonAt(int x, int y) const;
  // Without Ctrl the selection is emptied first; the polygon under the
  // pixel is appended (also when selected already) and redrawn.
  void SelectPolygonAt(unsigned flags, int x, int y);
  void ClearSelection();
  const std::vector<int>& GetSelection() const { return m_Selection; }
  // With exactly one polygon selected: its attributes in the property
  // dialog; on OK the edited values are stored (a number attribute takes
  // only a text that is wholly a number, and keeps its value otherwise).
  // No command, no signal: the colours change at the next redraw.
  void EditAttributes();
  // The dialog, once made.
  GvPropertiesDlgBase* GetPropertiesDialog() const { return m_PropertiesDialog.get(); }

  void OnLineMasterFieldChanged(const std::string& name);
  void OnFillMasterFieldChanged(const std::string& name);
  void OnLegendChanged() override;

  // The attribute legends by attribute name.
  const std::map<std::string, std::unique_ptr<GvMapLegend>>& GetFieldLegends() const { return m_FieldLegends; }
  GvMapLegend* GetLineLegend() const { return m_Legends[LEGEND_LINE]; }
  GvMapLegend* GetFillLegend() const { return m_Legends[LEGEND_FILL]; }
  // The attribute names the tools page offers per legend kind (empty).
  const std::map<int, std::set<std::string>>& GetLegendFieldSets() const { return m_LegendFieldSets; }

  // What the drawer draws by: the fill field ("fillmasterfield", else the
  // first number attribute), the line field ("linemasterfield", else the
  // fill field), whether polygons are filled ("fillpolygons" not "false").
  std::string GetFillField() const;
  std::string GetLineField() const;
  bool FillsPolygons() const;
  // The legend colours of polygon i: of its value in the line field with
  // the line legend, and in the fill field with the fill legend. A text
  // value counts as 0, and so does a field that names no attribute.
  COLORREF GetLineColour(int polygon) const;
  COLORREF GetFillColour(int polygon) const;
  // The number of polygon i in the named attribute: its number, 0 for a
  // text or a name that is no attribute.
  double GetNumber(const std::string& field, int polygon) const;

  GvSelectedPolygonDrawer* GetSelectedPolygonDrawer() const { return m_SelectedDrawer.get(); }
  void SetSelectedPolygonDrawer(std::unique_ptr<GvSelectedPolygonDrawer> drawer);
  void SetDrawer(std::unique_ptr<GvPolygonLayerDrawer> drawer);

  // A world point as a pixel of the view: offset, scaled, plus 0.5,
  // truncated.
  static void WorldToPixel(const Pixel2WorldConv& conv, double x, double y, int& px, int& py);

private:
  // A new legend observed by the layer.
  std::unique_ptr<GvMapLegend> NewLegend();
  // Reads the legend from its file; false after the message when the legend
  // code threw (the legends folder was not found).
  bool ReadLegend(GvMapLegend& legend);
  // The line or the fill master field's legend from the table, read from
  // the layer's legend file of that kind.
  void ReadMasterLegend(const std::string& field, const std::string& fileKey, unsigned nameText);
  void UseFieldLegend(LegendKind kind, const std::string& name);

  GvPolygonLayerInfo m_Info;
  std::unique_ptr<GvDataReaderPolygon> m_Reader;
  GvPolygonData* m_Data = nullptr;
  std::map<std::string, std::unique_ptr<GvMapLegend>> m_FieldLegends;
  bool m_MasterFieldMode = true;
  std::unique_ptr<GvMapLegend> m_DefaultLineLegend;
  std::unique_ptr<GvMapLegend> m_DefaultFillLegend;
  std::vector<int> m_Selection;
  std::unique_ptr<GvPolygonLayerDrawer> m_Drawer;
  std::unique_ptr<GvSelectedPolygonDrawer> m_SelectedDrawer;
  std::unique_ptr<GvPropertiesDlgBase> m_PropertiesDialog;
  std::map<int, std::set<std::string>> m_LegendFieldSets;
};

#pragma once
// The program's map window: a layer-viewer map window (GvLayerWindow) that
// the document template of view kind 133 makes for the open project, with
// a view that is also a view of the document (so that the document lists
// it and the command route reaches it first).
//
// It answers the map commands of the overlay tool bar (legend editor, zoom
// in and out around the centre, area zoom, pan, layer tool, fit), saves the
// selected grid as a raster file, and reads the region-map combo box: for a
// summed result, choosing a region map shows the result per region of that
// map (a choropleth layer), choosing the whole area shows the total again.
// When it becomes active it selects its own region map and unit in the
// shared combo boxes and clears the row-level and output-map ones.
//
// While it shows a region map, the window holds one use of that map's
// region grid and follows that map's change signal only: an edited map is
// shown anew, a removed one gives way to the total. Closing the window lets
// go of both.
//
// The free functions that open map windows and give them their layers are in
// layerwindowutil.h.

#include <sigc++/sigc++.h>

#include "app/docview/tulmorframe.h"
#include "modelcore/grid.h"
#include "app/docview/tulmorview.h"
#include "viewer/ui/gvlayerview.h"
#include "viewer/ui/gvlayerwindow.h"

class GvGridLayer;
class QuaskoRegionMapDefinition;

class MyLayerView : public GvLayerView, public TulmorView
{
public:
  MyLayerView(wxWindow* parent, const TulmorCreateContext& context);

  // The unit conversion of a new view, then an update.
  void OnInitialUpdate() override;
  // The bars and the whole map drawn anew; after a model run, the window's
  // maps of results read the new outputs first (ReadSummedResultAgain),
  // while maps of inputs and of the user's own files stay as they are.
  void OnUpdate(TulmorView* sender, TulmorUpdate what) override;

  // The program hides the layer list and the tools bar and keeps three
  // pages out; these context-menu items bring them to the user.
  enum
  {
    ID_SHOW_LAYERS = 28101,
    ID_SHOW_TOOLS = 28102,
    ID_ALL_TOOLS_PAGES = 28103,
  };

protected:
  // A separator, "Layers", "Tools" and "All tools pages".
  void AppendWindowMenuItems(std::vector<ContextMenuItem>& items) override;

private:
  void OnShowBars(wxCommandEvent& event);
};

class MyLayerWindow : public GvLayerWindow, public TulmorFrame
{
public:
  MyLayerWindow();
  // Lets go of the region map still held (a window deleted without Destroy).
  ~MyLayerWindow() override;

  // Makes the window as a tab of the main frame with its view (of the
  // template's view class, bound to the context's document). False when it
  // could not be made; the caller then destroys it.
  bool LoadFrame(wxAuiMDIParentFrame* parent, const TulmorCreateContext& context);

  // A map window keeps no view kind: every request for kind 133 makes one.
  int GetViewKind() const override { return 0; }
  // Brings the tab to the front; a new tab gets its activation here.
  void ActivateFrame() override;
  void DestroyFrame() override { Destroy(); }
  // Lets go of the region map now, while the project that owns it is
  // surely there, then goes as any window.
  bool Destroy() override;

  // The region map shown per region; null for the total or a plain grid.
  QuaskoRegionMapDefinition* GetRegionMap() const { return m_RegionMap; }
  // Whether the window holds a use of its region map's grid.
  bool HoldsRegionGrid() const { return m_HoldsRegionGrid; }
  // The unit the values are shown in, as the unit combo box's item datum;
  // null for none. Set by the view that opened the window.
  const void* GetUnit() const { return m_Unit; }
  void SetUnit(const void* unit) { m_Unit = unit; }

  // Replaces the selected summed-result layer by the same sum per region of
  // the region map (null: the total again). follow is true for a choice in
  // the combo box: the window then lets go of the map it showed and follows
  // the new one; false when the shown map itself changed (its grid was
  // thrown away with the window's use of it, so none is let go). Nothing
  // when the selected layer shows no summed result; the selected layer stays
  // when the new one cannot be made.
  void ShowRegionTotal(QuaskoRegionMapDefinition* regionMap, bool follow);
  // The shown region map was edited: it is shown anew.
  void OnRegionMapChanged(QuaskoRegionMapDefinition* definition);

  // A layer of the first registered type that opens the file, given a
  // reader of it: an ASCII grid (".asc") or polyline shapes (".shp") with
  // their table; editable (the user's own file: edits stay in memory) and
  // attached. Null for other files; a file of those kinds that cannot be
  // read throws the ArdentaLib::Exception of its reader, with the reason.
  GvLayer* CreateLayerForFile(const std::string& path) const override;

protected:
  GvLayerViewBase* CreateLayerView(wxWindow* parent) override;

private:
  // The change signal of the region map shown (null: it goes).
  void OnRegionMapSignal(QuaskoRegionMapDefinition* changed);
  // Lets go of the region map: its signal, and the use of its grid when
  // release is true.
  void ForgetRegionMap(bool release);
  // The region-map, unit, level and output-map combo boxes for this window.
  void SelectToolbarCombos();
  // Half the width and height of the view's client area.
  wxPoint ViewCentre();
  GvGridLayer* SelectedGridLayer() const;

  void OnActivated(wxActivateEvent& event);
  void OnSaveGridLayer(wxCommandEvent& event);
  void OnUpdateSaveGridLayer(wxUpdateUIEvent& event);
  void OnRegionMapSelected(wxCommandEvent& event);
  void OnUpdateRegionMap(wxUpdateUIEvent& event);
  void OnLegendEditor(wxCommandEvent& event);
  void OnUpdateLegendEditor(wxUpdateUIEvent& event);
  void OnToolMode(wxCommandEvent& event);
  void OnUpdateToolMode(wxUpdateUIEvent& event);
  void OnZoom(wxCommandEvent& event);
  void OnUpdateZoom(wxUpdateUIEvent& event);

  TulmorCreateContext m_Context;
  QuaskoRegionMapDefinition* m_RegionMap = nullptr;
  // The grid this window took of the region map, which it gives back.
  const quasko::Grid<int>* m_RegionGrid = nullptr;
  bool m_HoldsRegionGrid = false;
  sigc::connection m_RegionMapConnection;
  const void* m_Unit = nullptr;
  bool m_Active = false;
};

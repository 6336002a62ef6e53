#pragma once
// The map window of the layer viewer: a tab of the program's MDI area that
// owns one set of map layers, shows them in one view (GvLayerView) and
// docks four bars around it (legend and overview on the left, layer list
// and tools pages on the right, the last two hidden at first). It keeps
// the layers with a reference count, knows which layer is selected, holds
// the tool mode that decides what the mouse does in the view, keeps a
// registry of the layer types it accepts, and drives which tools pages
// exist through a state table.
//
// The application's map window derives from it, registers the layer types,
// creates layers and adds them; the tools pages, the bars and the view work
// on its members directly. Layers reach the window, the view and the bars
// only through their signals, connected when a layer is added.
//
// The window's name (GetName, wx's window name, empty at first) is what
// the application finds an open map window by. User-interface thread only.

#include "viewer/gvlayer.h"
#include "viewer/gvlayercollection.h"
#include "viewer/commandxml.h"
#include "viewer/layerwindowrules.h"
#include "framework/ui/mdiframes.h"
#include "viewer/ui/gvtoolbar.h"

#include <wx/aui/aui.h>

#include <sigc++/sigc++.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class GvLayerViewBase;
class GvLegendBar;
class GvMapListBar;
class GvOverViewBar;

class GvLayerWindow : public ArdentaLib::AuiMDIChildFrame, public virtual sigc::trackable
{
public:
  // The bars by the index HideBar takes.
  enum Bar
  {
    BAR_LEGEND = 0,
    BAR_OVERVIEW = 1,
    BAR_LAYER_LIST = 2,
    BAR_TOOLS = 3,
  };
  // Tool modes: what the left button does in the view.
  enum ToolMode
  {
    TOOL_INFO = 0,
    TOOL_ZOOM_IN = 1,
    TOOL_ZOOM_OUT = 2,
    TOOL_PAN = 3,
    TOOL_AREA_ZOOM = 4,
    TOOL_LAYER = 5, // mouse and keys go to the selected layer; so does any other value
  };

  // Tool mode 5, the legend bar showing the selected layer's legends only,
  // no layers, no view yet; the tools-page state table filled.
  GvLayerWindow();
  // Releases the window's reference on each layer, last first (a layer no
  // other window holds is deleted), then emits SignalDestroyed.
  ~GvLayerWindow() override;

  // Makes the window as a tab of parent with its view and its bars, and
  // removes the print, file-explorer and animation pages.
  bool Create(wxAuiMDIParentFrame* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString());

  // The view's pointer signals, passed on from the view.
  sigc::signal<void> SignalViewEntered;
  sigc::signal<void> SignalViewLeft;
  sigc::signal<void> SignalMapEntered;
  sigc::signal<void> SignalMapLeft;
  // Emitted by the destructor, after the layers were released.
  sigc::signal<void, GvLayerWindow*> SignalDestroyed;
  sigc::signal<void, GvLayerWindow*> SignalActivated;
  sigc::signal<void, GvLayerWindow*> SignalDeactivated;
  // The info tool asks before it shows its own tip at a world point (x, y);
  // when the last slot answers true the view shows nothing.
  sigc::signal<bool, double, double> SignalInfoRequest;

  // ---- layers ----

  // Adds a layer of a registered type that the window does not hold yet:
  // one more reference, its signals connected to the window, the view and
  // the bars, selected, and the view fitted to the map. A layer of a type
  // that is not registered gets the message "You tried to add a layer of a
  // type that was not registerd yet." / "Don't do that!." and false; the
  // window then closes once the caller has returned to the event loop.
  bool AddLayer(GvLayer* layer);
  // Takes the layer out of the list (no selection when it was selected); its
  // reference and connections stay. False when the window does not hold it.
  bool RemoveLayer(GvLayer* layer);
  // Makes the layer the selected one (null: none): the tools pages follow
  // its type, the bars and the title are refreshed, and the view's pointer
  // signals are passed on anew.
  void SelectLayer(GvLayer* layer);
  // Throws std::out_of_range for an index at or beyond the list size.
  void SelectLayerByIndex(std::size_t index);
  GvLayer* GetSelectedLayer() const { return m_SelectedLayer; }
  // The title, then the legend, tool, layer-list and overview bars, then the
  // tools pages of the selected layer's type (left as they are without one).
  void RefreshBars();
  // Makes the legend bar show the selected layer's legends only.
  void ShowSelectedLegendOnly();
  bool GetLegendOfSelectedLayerOnly() const { return m_SelectedLegendOnly; }
  // The host sets it and then calls RefreshBars.
  void SetLegendOfSelectedLayerOnly(bool selectedOnly) { m_SelectedLegendOnly = selectedOnly; }

  // The layers in list order (the first is drawn on top) with the window's
  // command history.
  GvLayerCollection& GetLayerCollection() { return m_Layers; }
  const GvLayerCollection& GetLayerCollection() const { return m_Layers; }
  // Layers the user may add through the layer manager; not owned, null
  // while the host gives none.
  std::vector<GvLayer*>* GetLayerLibrary() const { return m_LayerLibrary; }
  void SetLayerLibrary(std::vector<GvLayer*>* library) { m_LayerLibrary = library; }

  // ---- layer types ----

  // Appends a layer type the window accepts; the window owns it.
  void AddLayerType(std::unique_ptr<GvLayer::GvLayerInfo> info);
  const std::vector<std::unique_ptr<GvLayer::GvLayerInfo>>& GetLayerTypes() const { return m_LayerTypes; }
  // Whether a registered type has the same type identifier.
  bool IsTypeRegistered(const GvLayer::GvLayerInfo& info) const;
  // A new layer of the first registered type that can open the file (the
  // caller holds its creation reference); null when none can.
  // A program may give the new layer its data here, and throw an
  // ArdentaLib::Exception with the reason for a file its reader refuses.
  virtual GvLayer* CreateLayerForFile(const std::string& path) const;

  // ---- extent ----

  // The map extent over the layers (see MapExtentOfLayers), computed anew.
  WorldRect GetWorldRect() const;
  WorldRect GetGridLayersExtent() const { return GridLayersExtent(m_Layers.GetLayers()); }
  // -1 without a grid layer.
  double GetCommonCellSize() const { return CommonCellSize(m_Layers.GetLayers()); }
  // A visible layer draws in cell units: the view composes its cell picture.
  bool HasVisibleLayer() const { return HasVisibleCellLayer(m_Layers.GetLayers()); }

  // ---- view, bars, tools pages ----

  // The window's view; made when missing (null only before Create and while
  // the window goes).
  GvLayerViewBase* GetLayerView();
  void Zoom(int mode, int x, int y);
  void SetFitRect(const WorldRect& rect);
  void Redraw();

  GvLegendBar* GetLegendBar() const { return m_LegendBar; }
  GvOverViewBar* GetOverViewBar() const { return m_OverViewBar; }
  GvMapListBar* GetMapListBar() const { return m_MapListBar; }
  GvToolBar* GetToolsBar() const { return m_ToolBar; }
  // Hides bar 0 legend, 1 overview, 2 layer list or 3 tools pages (with its
  // page container). Throws ArdentaLib::LogicException "No bar found with
  // that name" for any other index.
  void HideBar(int index);
  // Shows it again (the same indices; others are ignored).
  void ShowBar(int index);
  bool IsBarShown(int index);
  // Runs state 0 (remove the page) of a tools-page section. Throws the
  // LogicException "No toolbar section found with that index" or "No state
  // function found with that index".
  void RemoveToolbarSection(int section) { RunToolbarState(section, 0); }
  // Runs a state function (0 to 3) of a section through the state table;
  // the same refusals, and "No state function found with that index" for
  // an unknown state.
  void RunToolbarState(int section, int state);

  int GetToolMode() const { return m_ToolMode; }
  void SetToolMode(int mode) { m_ToolMode = mode; }

  // ---- named extents, title, animation ----

  // The named views of the map; the host fills them.
  std::vector<NamedExtent>& GetNamedExtents() { return m_NamedExtents; }
  // Zooms to the last named extent of that exact name; nothing when none.
  void ZoomToNamedExtent(const std::string& name);

  // When not empty, the window title whatever layer is selected.
  const std::string& GetTitleText() const { return m_TitleText; }
  void SetTitleText(const std::string& text) { m_TitleText = text; }
  // The title from the selected layer (LayerWindowTitle); nothing while no
  // layer is selected.
  void OnUpdateFrameTitle();

  const std::string& GetAnimationFile() const { return m_AnimationFile; }
  void SetAnimationFile(const std::string& path) { m_AnimationFile = path; }
  // Appends the view's cell picture (the layers that draw in cell units,
  // one pixel per grid cell) to the animation file as one more frame. False
  // when there is no picture or the file cannot be written (an existing
  // animation then stays as it was).
  bool SaveAnimationFrame();

protected:
  // Makes the window's view in parent; the application's window makes its
  // own view class here.
  virtual GvLayerViewBase* CreateLayerView(wxWindow* parent);
  // Commands and their updates go to the view first.
  bool TryBefore(wxEvent& event) override;

private:
  void OnLayerChanged(GvLayer* layer);
  void OnLayerDeleted(GvLayer* layer);
  void OnActivate(wxActivateEvent& event);
  // A view that goes leaves the frame's layout; the next GetLayerView makes
  // a new one.
  void OnViewDestroyed(wxWindowDestroyEvent& event);
  wxWindow* BarWindow(int index) const;

  // Keeps the XML library up for the commands' XML form while the window
  // lives.
  GvCommandXml::XercesScope m_Xerces;
  std::vector<NamedExtent> m_NamedExtents;
  // The bars and the panel that holds the view and them; children of the
  // window.
  wxPanel* m_Client = nullptr;
  wxAuiManager m_Aui;
  GvLegendBar* m_LegendBar = nullptr;
  GvOverViewBar* m_OverViewBar = nullptr;
  GvMapListBar* m_MapListBar = nullptr;
  GvToolBar* m_ToolBar = nullptr;
  bool m_SelectedLegendOnly = true;
  // The view's pointer signals passed on.
  sigc::connection m_ViewEntered;
  sigc::connection m_ViewLeft;
  sigc::connection m_MapEntered;
  sigc::connection m_MapLeft;
  GvLayerCollection m_Layers;
  std::vector<GvLayer*>* m_LayerLibrary = nullptr;
  GvLayer* m_SelectedLayer = nullptr;
  int m_ToolMode = TOOL_LAYER;
  std::string m_TitleText;
  std::string m_AnimationFile;
  std::vector<std::unique_ptr<GvLayer::GvLayerInfo>> m_LayerTypes;
  std::map<int, std::map<int, GvToolBar::StateFunction>> m_StateTable;
  GvLayerViewBase* m_View = nullptr;
};

// Makes a map window from a document template for a document: the
// template's new frame, which must be a GvLayerWindow, gets the name and
// its initial update (then shows). Null when the template makes no frame or
// no map window. Template needs CreateNewFrame(document, mainWindow) and
// InitialUpdateFrame(frame, document), as the program's templates have.
template <class Template, class Document>
GvLayerWindow* CreateLayerWindow(const std::string& name, Template& docTemplate, Document* document,
                                 wxWindow* mainWindow)
{
  auto* frame = docTemplate.CreateNewFrame(document, mainWindow);
  auto* window = dynamic_cast<GvLayerWindow*>(frame);
  if (!window)
    return nullptr;
  window->SetName(wxString::FromUTF8(name));
  docTemplate.InitialUpdateFrame(frame, document);
  return window;
}

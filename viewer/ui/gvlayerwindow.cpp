/*
 * Runs a map window: it builds the view and the docked bars, holds the layers and routes their
 * signals. Create must come first, because the view is made inside its panel and the tools pages
 * need the tool bar. AddLayer then lists a layer, selects it, connects its signals to the window,
 * view and bars, and takes a reference that the destructor releases. Later changes arrive through
 * OnLayerChanged and OnLayerDeleted. The view is made on demand by GetLayerView, so code that must
 * not create one tests m_View directly.
 */
#include "viewer/ui/gvlayerwindow.h"

#include "framework/base/resourcemanager.h"
#include "platform/exception.h"
#include "platform/messageservice.h"
#include "framework/base/errorreporting.h"
#include "resources/lvresource.h"
#include "viewer/animatedgif.h"
#include "viewer/ui/gvlayerview.h"
#include "viewer/ui/gvlegendbar.h"
#include "viewer/ui/gvmaplistbar.h"
#include "viewer/ui/gvoverviewbar.h"
#include "viewer/ui/gvtoolbar.h"
#include "viewer/ui/gvtoolspages.h"

#include <wx/sizer.h>

#include <algorithm>
#include <stdexcept>

namespace
{
// The resource strings are read as UTF-8.
wxString ResourceText(unsigned id)
{
  return wxString::FromUTF8(GvResourceManagerSingleton::Instance().GetString(id));
}

// The default pane settings of a bar: caption, gripper, float, close,
// resize.
wxAuiPaneInfo BarPane(const wxString& name, unsigned captionId, int width, int height)
{
  return wxAuiPaneInfo()
    .Name(name)
    .Caption(ResourceText(captionId))
    .Gripper(false)
    .CaptionVisible(true)
    .Floatable(true)
    .CloseButton(true)
    .Resizable(true)
    .BestSize(width, height)
    .MinSize(60, 40);
}
} // namespace

GvLayerWindow::GvLayerWindow()
{
  // Fills the table that RunToolbarState looks up: four member functions of the tool bar for each
  // section. An empty entry may be stored here; it is refused when it is run.
  for (int section = 0; section < GvToolBar::kSectionCount; ++section)
    for (int state = 0; state < 4; ++state)
      m_StateTable[section][state] = GvToolBar::GetStateFunction(section, state);
}

GvLayerWindow::~GvLayerWindow()
{
  // The view and the bars go first: the view leaves the command history,
  // which goes with the layer collection.
  m_Aui.UnInit();
  m_ViewEntered.disconnect();
  m_ViewLeft.disconnect();
  m_MapEntered.disconnect();
  m_MapLeft.disconnect();
  m_Client = nullptr; // no new view while the children go
  DestroyChildren();
  // These pointers must be null before the layers are released: a deleted layer calls
  // OnLayerDeleted, which uses the view and, through RemoveLayer, the layer list bar whenever they
  // are not null.
  m_View = nullptr;
  m_LegendBar = nullptr;
  m_OverViewBar = nullptr;
  m_MapListBar = nullptr;
  m_ToolBar = nullptr;

  // A layer that this window alone holds is deleted; its Deleted signal
  // takes it off the list (OnLayerDeleted).
  std::vector<GvLayer*>& layers = m_Layers.GetLayers();
  // A release can shorten the list through OnLayerDeleted, so the loop counts down by index and
  // holds no iterator. With three layers, deleting index 2 leaves indices 1 and 0 valid. The inner
  // test covers a release that takes more than one layer off the list.
  for (std::size_t i = layers.size(); i-- > 0;)
    if (i < layers.size())
      layers[i]->Release();
  SignalDestroyed.emit(this);
  m_LayerTypes.clear();
}

bool GvLayerWindow::Create(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title)
{
  if (!AuiMDIChildFrame::Create(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
                                wxEmptyString))
    return false;
  Bind(wxEVT_ACTIVATE, &GvLayerWindow::OnActivate, this);

  // The tab does not size its only child: a sizer does. The panel it holds
  // carries the view in the middle and the bars docked around it.
  m_Client = new wxPanel(this, wxID_ANY);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_Client, 1, wxEXPAND);
  SetSizer(sizer);
  // The docks take their widths from the bars' sizes only when the panel
  // has its own size first.
  Layout();
  m_Aui.SetManagedWindow(m_Client);

  // The view becomes the centre pane before any bar is docked. This also needs m_Client and the
  // managed window set above.
  if (!GetLayerView())
    return false;

  // A panel that is still small counts as 400 high. The legend and overview then ask for 200 each,
  // the layer list for 3 * (400 / 4) = 300 and the tools for 100.
  const int height = std::max(m_Client->GetClientSize().y, 400);
  {
    GvResourceHandleGuard guard;
    m_LegendBar = new GvLegendBar;
    m_LegendBar->Create(m_Client, IDS_LV_LEGEND_BAR);
    m_OverViewBar = new GvOverViewBar;
    m_OverViewBar->Create(m_Client, IDS_LV_OVERVIEW_BAR);
    m_MapListBar = new GvMapListBar;
    m_MapListBar->Create(m_Client, IDS_LV_LAYER_LIST_BAR);
    m_ToolBar = new GvToolBar;
    m_ToolBar->Create(m_Client, IDS_LV_TOOL_BAR);
    m_Aui.AddPane(m_LegendBar,
                  BarPane("legend", IDS_LV_LEGEND_BAR, 200, height / 2).Left().Layer(0).Row(0).Position(0));
    m_Aui.AddPane(m_OverViewBar,
                  BarPane("overview", IDS_LV_OVERVIEW_BAR, 200, height / 2).Left().Layer(0).Row(0).Position(1));
    m_Aui.AddPane(m_MapListBar,
                  BarPane("layerlist", IDS_LV_LAYER_LIST_BAR, 200, 3 * (height / 4)).Right().Position(0).Hide());
    m_Aui.AddPane(m_ToolBar, BarPane("tools", IDS_LV_TOOL_BAR, 200, height / 4).Right().Position(1).Hide());
    for (GvBarBase* bar : std::initializer_list<GvBarBase*>{m_LegendBar, m_OverViewBar, m_MapListBar, m_ToolBar})
      bar->SetLayerWindow(this);
    // Adding a pane only records its settings; this one update lays out all four bars together.
    m_Aui.Update();
  }
  // This has to follow the creation of the tool bar, since RunToolbarState does nothing without
  // one.
  for (int section : {GvToolBar::SECTION_PRINT, GvToolBar::SECTION_FILE_EXPLORER, GvToolBar::SECTION_ANIMATION})
    RemoveToolbarSection(section);
  return true;
}

// ---- layers ---------------------------------------------------------------------

bool GvLayerWindow::AddLayer(GvLayer* layer)
{
  if (!layer)
    return false;
  // Checked before anything is stored or connected, so a refused layer is left without a reference
  // or a connection from this window.
  if (!IsTypeRegistered(layer->GetLayerInfo()))
  {
    ArdentaLib::ShowMessage("You tried to add a layer of a type that was not registerd yet.\nDon't do that!.\n",
                            ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK);
    // The caller may still use the window in this call: it closes later.
    CallAfter([this] { Destroy(); });
    return false;
  }
  std::vector<GvLayer*>& layers = m_Layers.GetLayers();
  // A second entry for the same layer would take another reference and connect each signal twice.
  if (std::find(layers.begin(), layers.end(), layer) != layers.end())
    return false;
  // The layer must be in the list, and the layer list bar refreshed, before SelectLayer looks up
  // its index and selects that item.
  m_Layers.AddLayer(layer);

  if (m_MapListBar)
    m_MapListBar->RefreshBar();
  SelectLayer(layer);
  for (GvBarBase* bar : std::initializer_list<GvBarBase*>{m_LegendBar, m_OverViewBar, m_ToolBar})
    if (bar)
      bar->RefreshBar();

  // The network page's show checks follow a change made elsewhere (the
  // layer shown in another window, a property set by a program).
  if (m_ToolBar)
    if (auto* page = dynamic_cast<GvToolsNetworkLayerDlg*>(m_ToolBar->GetPageWindow(GvToolBar::SECTION_NETWORK_LAYER)))
      layer->Changed.connect(sigc::mem_fun(*page, &GvToolsNetworkLayerDlg::OnLayerChanged));
  // The window and the view are sigc::trackable, so these connections end by themselves when
  // either is destroyed, even if the layer lives on in another window.
  layer->Changed.connect(sigc::mem_fun(*this, &GvLayerWindow::OnLayerChanged));
  layer->Deleted.connect(sigc::mem_fun(*this, &GvLayerWindow::OnLayerDeleted));
  if (GvLayerViewBase* view = GetLayerView())
  {
    // The view is connected directly and would not be replaced in these slots by one made later.
    layer->Redraw.connect(sigc::mem_fun(*view, &GvLayerViewBase::Redraw));
    for (GvBarBase* bar : std::initializer_list<GvBarBase*>{m_OverViewBar, m_LegendBar, m_ToolBar})
      if (bar)
        layer->Redraw.connect(sigc::mem_fun(*bar, &GvBarBase::RefreshBar));
    layer->RedrawRect.connect(sigc::mem_fun(*view, &GvLayerViewBase::InvalidateWorldRect));
    if (m_OverViewBar)
      layer->RedrawRect.connect(sigc::hide(sigc::hide(sigc::mem_fun(*m_OverViewBar, &GvBarBase::RefreshBar))));
    layer->DirtyRects.connect(sigc::mem_fun(*view, &GvLayerViewBase::GetPendingRects));
  }
  // Pairs with the Release in the destructor, which covers the layers still in the list at that
  // time.
  layer->AddRef();
  Zoom(4, 0, 0);
  OnUpdateFrameTitle();
  return true;
}

bool GvLayerWindow::RemoveLayer(GvLayer* layer)
{
  // The selection is cleared before the membership test, so no pointer to a layer that is going
  // away stays behind, even when the list does not hold it. The layer is only compared here, never
  // dereferenced, which matters because OnLayerDeleted passes one that is being deleted.
  if (layer == m_SelectedLayer)
    m_SelectedLayer = nullptr;
  std::vector<GvLayer*>& layers = m_Layers.GetLayers();
  const auto found = std::find(layers.begin(), layers.end(), layer);
  if (found == layers.end())
    return false;
  layers.erase(found);
  // The layer list shows the window's layers, not the ones it had.
  if (m_MapListBar)
    m_MapListBar->RefreshBar();
  return true;
}

void GvLayerWindow::SelectLayer(GvLayer* layer)
{
  // Set first, because RefreshBars, the title and the bars' refreshes below work from the window's
  // selection.
  m_SelectedLayer = layer;
  if (m_MapListBar)
  {
    const std::vector<GvLayer*>& layers = m_Layers.GetLayers();
    // For a null layer or one not in the list, the index passed is the list size, for example 3
    // with three layers.
    m_MapListBar->SelectItem(static_cast<int>(std::find(layers.begin(), layers.end(), layer) - layers.begin()));
  }
  if (m_ToolBar)
  {
    m_ToolBar->ShowPagesForLayerType(layer ? layer->GetTypeName() : std::string());
    m_ToolBar->RefreshBar();
  }
  if (m_LegendBar)
    m_LegendBar->RefreshBar();
  OnUpdateFrameTitle();
  if (GvLayerViewBase* view = GetLayerView())
  {
    // Dropping the old connections first keeps each pointer event passed on once, however often a
    // layer is selected, and ties the window to the current view if the earlier one was destroyed.
    m_ViewEntered.disconnect();
    m_ViewLeft.disconnect();
    m_MapEntered.disconnect();
    m_MapLeft.disconnect();
    m_ViewEntered = view->SignalViewEntered.connect(sigc::mem_fun(SignalViewEntered, &sigc::signal<void>::emit));
    m_ViewLeft = view->SignalViewLeft.connect(sigc::mem_fun(SignalViewLeft, &sigc::signal<void>::emit));
    m_MapEntered = view->SignalMapEntered.connect(sigc::mem_fun(SignalMapEntered, &sigc::signal<void>::emit));
    m_MapLeft = view->SignalMapLeft.connect(sigc::mem_fun(SignalMapLeft, &sigc::signal<void>::emit));
  }
}

void GvLayerWindow::SelectLayerByIndex(std::size_t index)
{
  SelectLayer(m_Layers.GetLayers().at(index));
}

void GvLayerWindow::RefreshBars()
{
  OnUpdateFrameTitle();
  for (GvBarBase* bar : std::initializer_list<GvBarBase*>{m_LegendBar, m_ToolBar, m_MapListBar, m_OverViewBar})
    if (bar)
      bar->RefreshBar();
  if (m_SelectedLayer && m_ToolBar)
    m_ToolBar->ShowPagesForLayerType(m_SelectedLayer->GetTypeName());
}

void GvLayerWindow::ShowSelectedLegendOnly()
{
  // The flag starts as true, so on a new window this returns without a refresh until the host has
  // switched it off.
  if (m_SelectedLegendOnly)
    return;
  m_SelectedLegendOnly = true;
  RefreshBars();
}

void GvLayerWindow::OnLayerChanged(GvLayer*)
{
  // A GvLayerView has a redraw made for changed layers; any other view class is redrawn
  // completely. m_View is used directly so that a layer's signal never creates a view.
  if (auto* view = dynamic_cast<GvLayerView*>(m_View))
    view->RedrawChanged();
  else if (m_View)
    m_View->Redraw();
}

void GvLayerWindow::OnLayerDeleted(GvLayer* layer)
{
  RemoveLayer(layer);
  if (m_View)
    m_View->Redraw();
}

// ---- layer types ----------------------------------------------------------------

void GvLayerWindow::AddLayerType(std::unique_ptr<GvLayer::GvLayerInfo> info)
{
  // A null entry is dropped because the loops over the registered types dereference each one
  // without a test.
  if (info)
    m_LayerTypes.push_back(std::move(info));
}

bool GvLayerWindow::IsTypeRegistered(const GvLayer::GvLayerInfo& info) const
{
  // Types match by the value of their identifier, so a separate info object of the same type
  // counts as registered.
  GvTypeId wanted{};
  info.GetTypeId(wanted);
  return std::any_of(m_LayerTypes.begin(), m_LayerTypes.end(), [&](const auto& registered) {
    GvTypeId id{};
    registered->GetTypeId(id);
    return EqualTypeIds(id, wanted);
  });
}

GvLayer* GvLayerWindow::CreateLayerForFile(const std::string& path) const
{
  // Registration order decides between types that can open the same file, so a type with a
  // narrower test has to be registered before a broader one.
  for (const auto& info : m_LayerTypes)
    if (info->CanOpen(path))
      return info->CreateLayer();
  return nullptr;
}

// ---- extent, view and bars ------------------------------------------------------

WorldRect GvLayerWindow::GetWorldRect() const
{
  return MapExtentOfLayers(m_Layers.GetLayers());
}

GvLayerViewBase* GvLayerWindow::GetLayerView()
{
  // Without a panel, as before Create and during destruction, this returns null instead of making
  // a view.
  if (m_View || !m_Client)
    return m_View;
  m_View = CreateLayerView(m_Client);
  if (!m_View)
    return nullptr;
  // The window hears of the view's end whoever destroys it, so m_View does not dangle.
  m_View->Bind(wxEVT_DESTROY, &GvLayerWindow::OnViewDestroyed, this);
  m_Aui.AddPane(m_View, wxAuiPaneInfo().Name("view").CenterPane().PaneBorder(false));
  m_Aui.Update();
  return m_View;
}

void GvLayerWindow::OnViewDestroyed(wxWindowDestroyEvent& event)
{
  event.Skip();
  // Destroy events travel up from child windows, so one from a child of the view arrives here too
  // and must not detach the view.
  if (event.GetEventObject() != m_View)
    return;
  m_Aui.DetachPane(m_View);
  m_View = nullptr;
}

GvLayerViewBase* GvLayerWindow::CreateLayerView(wxWindow* parent)
{
  return new GvLayerView(parent);
}

void GvLayerWindow::Zoom(int mode, int x, int y)
{
  if (GvLayerViewBase* view = GetLayerView())
    view->Zoom(mode, x, y);
}

void GvLayerWindow::SetFitRect(const WorldRect& rect)
{
  if (GvLayerViewBase* view = GetLayerView())
    view->SetFitRect(rect);
}

void GvLayerWindow::Redraw()
{
  if (GvLayerViewBase* view = GetLayerView())
    view->Redraw();
}

// HideBar, ShowBar and IsBarShown all look up their bar here, so an unknown index throws in each
// of them. Null means that the bar has not been made, and the callers then do nothing.
wxWindow* GvLayerWindow::BarWindow(int index) const
{
  switch (index)
  {
  case BAR_LEGEND:
    return m_LegendBar;
  case BAR_OVERVIEW:
    return m_OverViewBar;
  case BAR_LAYER_LIST:
    return m_MapListBar;
  case BAR_TOOLS:
    return m_ToolBar;
  default:
    throw ArdentaLib::LogicException("No bar found with that name");
  }
}

void GvLayerWindow::HideBar(int index)
{
  wxWindow* bar = BarWindow(index);
  if (!bar)
    return;
  if (index == BAR_TOOLS)
    if (wxWindow* container = bar->FindWindow(GvToolBar::kPageContainerId))
      container->Hide();
  // This changes only the pane's flag; the update after it takes the bar off the screen and gives
  // its space to the others.
  m_Aui.GetPane(bar).Hide();
  m_Aui.Update();
}

bool GvLayerWindow::IsBarShown(int index)
{
  wxWindow* bar = BarWindow(index);
  return bar && m_Aui.GetPane(bar).IsShown();
}

void GvLayerWindow::RunToolbarState(int section, int state)
{
  // Uses find rather than the index operator, so a wrong section or state adds no empty entry to
  // the table. Both lookups come before the tool bar test, so bad numbers throw even when there is
  // no tool bar to act on.
  const auto states = m_StateTable.find(section);
  if (states == m_StateTable.end())
    throw ArdentaLib::LogicException("No toolbar section found with that index");
  const auto function = states->second.find(state);
  if (function == states->second.end() || !function->second)
    throw ArdentaLib::LogicException("No state function found with that index");
  if (m_ToolBar)
    (m_ToolBar->*(function->second))();
}

void GvLayerWindow::ShowBar(int index)
{
  wxWindow* bar = BarWindow(index);
  if (!bar)
    return;
  // The page container is hidden and shown separately from the pane, so this must mirror HideBar.
  if (index == BAR_TOOLS)
    if (wxWindow* container = bar->FindWindow(GvToolBar::kPageContainerId))
      container->Show();
  m_Aui.GetPane(bar).Show();
  m_Aui.Update();
}

void GvLayerWindow::ZoomToNamedExtent(const std::string& name)
{
  const NamedExtent* extent = FindNamedExtent(m_NamedExtents, name);
  if (!extent)
    return;
  // The rectangle takes its corners as xMin, yMax, xMax, yMin: the larger y comes second, in the
  // place of the top edge.
  if (GvLayerViewBase* view = GetLayerView())
    view->ZoomToWorldRect(
      WorldRect{double(extent->xMin), double(extent->yMax), double(extent->xMax), double(extent->yMin)});
}

// ---- title and animation --------------------------------------------------------

void GvLayerWindow::OnUpdateFrameTitle()
{
  // Without a selection the last title stays, even after the selected layer was removed.
  if (!m_SelectedLayer)
    return;
  // The tab repaints the frame at once on every new title, also on the same
  // one, and showing a map asks for its title three times.
  const wxString title = wxString::FromUTF8(LayerWindowTitle(m_TitleText, m_SelectedLayer->GetProperty("mapname"),
                                                             m_SelectedLayer->GetProperty("mapdatafilename")));
  if (title != GetTitle())
    SetTitle(title);
}

bool GvLayerWindow::SaveAnimationFrame()
{
  // The cell picture exists only in GvLayerView and classes derived from it; with any other view
  // this returns false.
  auto* view = dynamic_cast<GvLayerView*>(GetLayerView());
  if (!view)
    return false;
  const GvRgbPicture picture = view->CellPicture();
  // An empty picture ends the test before the animation file is touched.
  return picture.width > 0 && AppendAnimationFrame(m_AnimationFile, picture);
}

// ---- events ---------------------------------------------------------------------

bool GvLayerWindow::TryBefore(wxEvent& event)
{
  const wxEventType type = event.GetEventType();
  // An event that began in the view has already been offered to its handlers, so it is not sent
  // there again. Local processing does not pass the event on to parent windows, so it cannot come
  // back to this frame and loop; if the view does not handle it, the frame goes on as usual.
  if (m_View && (type == wxEVT_MENU || type == wxEVT_UPDATE_UI) && event.GetEventObject() != m_View &&
      m_View->GetEventHandler()->ProcessEventLocally(event))
    return true;
  return AuiMDIChildFrame::TryBefore(event);
}

void GvLayerWindow::OnActivate(wxActivateEvent& event)
{
  // Skipping lets the frame's own activation handling run as well.
  event.Skip();
  if (event.GetActive())
    SignalActivated.emit(this);
  else
    SignalDeactivated.emit(this);
}

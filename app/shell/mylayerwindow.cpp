#include "app/shell/mylayerwindow.h"

#include <cerrno>

#include "algorithms/studyarea.h"
#include "app/core/commandids.h"
#include "app/core/maplayerrules.h"
#include "app/core/modelgridreaders.h"
#include "app/core/rasterexport.h"
#include "app/core/shellutilities.h"
#include "app/docview/quaskomultidoctemplate.h"
#include "app/shell/childframe.h"
#include "app/shell/layerwindowutil.h"
#include "app/shell/toolbarcombobox.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "framework/base/waitcursor.h"
#include "platform/exception.h"
#include "platform/filechooser.h"
#include "project/mapdefinitions.h"
#include "resources/tulmorresource.h"
#include "modelcore/asciigrid.h"
#include "viewer/gvdatareadernetwork2fromshppolyline.h"
#include "viewer/gvgridlayer.h"
#include "viewer/gvnetworklayer.h"
#include "viewer/shapefiles.h"
#include "viewer/legendnames.h"
#include "viewer/ui/gvgridlayerdrawers.h"
#include "viewer/ui/gvlegendbar.h"
#include "viewer/ui/gvmaplistbar.h"
#include "viewer/ui/gvoverviewbar.h"
#include "viewer/ui/gvtoolspages.h"
#include "viewer/ui/legendeditorrunner.h"

#include <wx/menu.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace
{
// The legend suffix of the total.
const char* const kTotalSuffix = "Total";

// The suffix of a path, lower case, without its dot.
std::string LowerSuffix(const std::string& path)
{
  std::string suffix = std::filesystem::path(path).extension().string();
  if (!suffix.empty())
    suffix.erase(0, 1);
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return suffix;
}

// The grid page saves the selected grid where its own header placed it.
const bool g_GridSaverInstalled = [] {
  GvToolsGridLayerDlg::SetGridSaver([](GvGridLayer& layer, const std::string& path) {
    auto* grid = dynamic_cast<const GvGrid<float>*>(layer.GetGrid());
    if (!grid)
      return false;
    errno = 0;
    const bool written = WriteIdrisiOrArcAsciiFile(grid->m_Xll, grid->m_Yll, grid->m_CellSize, *grid, path);
    if (!written && HasRasterExportSuffix(path))
      ArdentaLib::CannotCreateFile(path);
    return written;
  });
  return true;
}();
} // namespace

// ---- the view ---------------------------------------------------------------------

MyLayerView::MyLayerView(wxWindow* parent, const TulmorCreateContext& context)
    : GvLayerView(parent),
      TulmorView(context)
{
  Bind(wxEVT_MENU, &MyLayerView::OnShowBars, this, ID_SHOW_LAYERS, ID_ALL_TOOLS_PAGES);
}

void MyLayerView::AppendWindowMenuItems(std::vector<ContextMenuItem>& items)
{
  items.push_back(ContextMenuItem{"GV_SEPARATOR", 0});
  items.push_back(ContextMenuItem{"Layers", ID_SHOW_LAYERS});
  items.push_back(ContextMenuItem{"Tools", ID_SHOW_TOOLS});
  items.push_back(ContextMenuItem{"All tools pages", ID_ALL_TOOLS_PAGES});
}

void MyLayerView::OnShowBars(wxCommandEvent& event)
{
  GvLayerWindow* window = GetLayerWindow();
  if (!window)
    return;
  if (event.GetId() == ID_SHOW_LAYERS)
  {
    window->ShowBar(GvLayerWindow::BAR_LAYER_LIST);
    return;
  }
  if (event.GetId() == ID_ALL_TOOLS_PAGES)
    for (int section : {GvToolBar::SECTION_PRINT, GvToolBar::SECTION_FILE_EXPLORER, GvToolBar::SECTION_ANIMATION})
      window->RunToolbarState(section, 2);
  window->ShowBar(GvLayerWindow::BAR_TOOLS);
  window->RefreshBars();
}

void MyLayerView::OnInitialUpdate()
{
  GvLayerView::OnInitialUpdate();
  OnUpdate(nullptr, TulmorUpdate::Document);
}

void MyLayerView::OnUpdate(TulmorView*, TulmorUpdate what)
{
  GvLayerWindow* window = GetLayerWindow();
  if (what == TulmorUpdate::ModelResults && window)
  {
    // The maps of results read the new outputs in place: the view, the
    // legends and the layers stay as the user has them.
    std::vector<GvGridLayer*> results;
    for (GvLayer* layer : window->GetLayerCollection().GetLayers())
      if (auto* grid = dynamic_cast<GvGridLayer*>(layer); grid && IsSummedResultReader(grid->GetReader()))
        results.push_back(grid);
    if (!results.empty())
    {
      ArdentaLib::CWaitCursor wait;
      for (GvGridLayer* layer : results)
        ReadSummedResultAgain(*layer);
    }
  }
  GvLayerView::OnUpdate();
}

// ---- the window ---------------------------------------------------------------------

MyLayerWindow::MyLayerWindow() = default;

MyLayerWindow::~MyLayerWindow()
{
  ForgetRegionMap(true);
}

bool MyLayerWindow::LoadFrame(wxAuiMDIParentFrame* parent, const TulmorCreateContext& context)
{
  m_Context = context;
  m_Context.frame = this;
  if (!Create(parent))
    return false;
  Bind(wxEVT_ACTIVATE, &MyLayerWindow::OnActivated, this);
  Bind(wxEVT_MENU, &MyLayerWindow::OnSaveGridLayer, this, kCommandSaveGridLayer);
  Bind(wxEVT_UPDATE_UI, &MyLayerWindow::OnUpdateSaveGridLayer, this, kCommandSaveGridLayer);
  Bind(wxEVT_COMBOBOX, &MyLayerWindow::OnRegionMapSelected, this, kCommandRegionMapCombo);
  Bind(wxEVT_UPDATE_UI, &MyLayerWindow::OnUpdateRegionMap, this, kCommandRegionMapCombo);
  Bind(wxEVT_MENU, &MyLayerWindow::OnLegendEditor, this, kCommandLegendEditor);
  Bind(wxEVT_UPDATE_UI, &MyLayerWindow::OnUpdateLegendEditor, this, kCommandLegendEditor);
  for (int command : {kCommandLayerTool, kCommandZoomArea, kCommandPan})
  {
    Bind(wxEVT_MENU, &MyLayerWindow::OnToolMode, this, command);
    Bind(wxEVT_UPDATE_UI, &MyLayerWindow::OnUpdateToolMode, this, command);
  }
  for (int command : {kCommandZoomIn, kCommandZoomOut, kCommandFit})
  {
    Bind(wxEVT_MENU, &MyLayerWindow::OnZoom, this, command);
    Bind(wxEVT_UPDATE_UI, &MyLayerWindow::OnUpdateZoom, this, command);
  }
  // A right click on a bar offers the view's ways to the hidden bars and
  // pages; the choice travels up to the window, which hands it to the view.
  for (wxWindow* bar :
       std::initializer_list<wxWindow*>{GetLegendBar(), GetOverViewBar(), GetMapListBar(), GetToolsBar()})
    if (bar)
      bar->Bind(wxEVT_CONTEXT_MENU, [bar](wxContextMenuEvent&) {
        wxMenu menu;
        menu.Append(MyLayerView::ID_SHOW_LAYERS, "Layers");
        menu.Append(MyLayerView::ID_SHOW_TOOLS, "Tools");
        menu.Append(MyLayerView::ID_ALL_TOOLS_PAGES, "All tools pages");
        bar->PopupMenu(&menu);
      });
  return true;
}

GvLayer* MyLayerWindow::CreateLayerForFile(const std::string& path) const
{
  GvLayer* layer = GvLayerWindow::CreateLayerForFile(path);
  // The program's network type makes no layer of its own (its overlays are
  // made for the project's maps): a shape file the window accepts becomes
  // a network layer here.
  if (!layer && std::any_of(GetLayerTypes().begin(), GetLayerTypes().end(), [&path](const auto& type) {
        return type->CanOpen(path) && dynamic_cast<const GvNetworkLayerInfoBase*>(type.get());
      }))
    layer = new GvNetworkLayer;
  if (!layer)
    return nullptr;
  const std::string suffix = LowerSuffix(path);
  const std::string name = std::filesystem::path(path).stem().string();
  if (dynamic_cast<GvGridLayer*>(layer) && suffix == "asc")
  {
    layer->Release();
    double xll = 0;
    double yll = 0;
    double cellSize = 1;
    std::unique_ptr<quasko::Grid<float>> grid;
    std::string failure;
    if (!quasko::ReadAsciiFloatGrid(path, grid, 0, &failure))
      throw ArdentaLib::FormatException("The file '" + path + "' cannot be read: " + failure, path, failure);
    if (!ReadAsciiGridPlace(path, xll, yll, cellSize))
    {
      const std::string reason = "its header does not give the lower-left corner and a cell size above 0";
      throw ArdentaLib::FormatException("The file '" + path + "' cannot be read: " + reason, path, reason);
    }
    const int rows = grid->Rows();
    GvGridLayer* made = NewGridLayer(
      LegendNameComponent(name) + ".txt", name,
      std::make_unique<DataReaderFromQuaskoGrid<float>>(std::unique_ptr<const quasko::Grid<float>>(std::move(grid))),
      nullptr);
    if (!made)
      return nullptr;
    // The user's own file: it may be edited, and saved through the grid page.
    made->SetProperty("editable", "true");
    if (GvGridBase* cells = made->GetGrid())
    {
      cells->m_Xll = xll;
      cells->m_Yll = yll;
      cells->m_CellSize = cellSize;
      cells->m_WorldRows = rows;
    }
    return made;
  }
  if (auto* network = dynamic_cast<GvNetworkLayer*>(layer); network && suffix == "shp")
  {
    // The layer reads quietly and would show an empty network for a file
    // that is no shape file: the file is tried first, for its reason.
    try
    {
      RequireShapeFile(path);
    }
    catch (...)
    {
      layer->Release();
      throw;
    }
    const std::string table = (std::filesystem::path(path).replace_extension(".dbf")).string();
    network->SetReader(std::make_unique<GvDataReaderNetwork2FromShpPolyline>(path, table));
    network->SetProperty("mapname", name);
    network->SetProperty("visible", "true");
    network->SetProperty("editable", "true");
    if (network->Attach())
      return network;
  }
  layer->Release();
  return nullptr;
}

GvLayerViewBase* MyLayerWindow::CreateLayerView(wxWindow* parent)
{
  // The view of the template's class, bound to the document.
  TulmorView* view = m_Context.docTemplate ? m_Context.docTemplate->CreateView(parent, m_Context) : nullptr;
  if (auto* layerView = dynamic_cast<GvLayerViewBase*>(view))
    return layerView;
  delete view;
  return nullptr;
}

void MyLayerWindow::ActivateFrame()
{
  ActivateTab(*this, m_Active);
}

bool MyLayerWindow::Destroy()
{
  ForgetRegionMap(true);
  return GvLayerWindow::Destroy();
}

void MyLayerWindow::ForgetRegionMap(bool release)
{
  m_RegionMapConnection.disconnect();
  if (release && m_HoldsRegionGrid && m_RegionMap)
    m_RegionMap->ReleaseGrid(m_RegionGrid);
  m_RegionMap = nullptr;
  m_RegionGrid = nullptr;
  m_HoldsRegionGrid = false;
}

// ---- region maps ----------------------------------------------------------------------

void MyLayerWindow::ShowRegionTotal(QuaskoRegionMapDefinition* regionMap, bool follow)
{
  GvGridLayer* previous = SelectedGridLayer();
  const auto* sum =
    previous ? dynamic_cast<const DataReaderFromQuaskoGridFolderList<float>*>(previous->GetReader()) : nullptr;
  if (!sum)
    return;
  // The new layer is added where the view is now.
  auto* view = dynamic_cast<GvLayerView*>(GetLayerView());
  if (view)
    view->SetFitRect(view->GetVisibleWorldRect());

  const std::string previousSuffix = m_RegionMap ? m_RegionMap->GetName() : kTotalSuffix;
  std::unique_ptr<GvDataReaderGrid> reader;
  const quasko::Grid<int>* regionGrid = nullptr;
  if (regionMap)
  {
    regionGrid = regionMap->AcquireGrid();
    reader = std::make_unique<ChoroplethReaderFromQuaskoGridFolderList<float, int>>(*sum, regionGrid);
  }
  else
    reader = std::make_unique<DataReaderFromQuaskoGridFolderList<float>>(sum->GetFolders(), sum->GetFileName());
  const std::string legendFile = ReplaceLegendSuffix(previous->GetProperty("legendfilename"), previousSuffix,
                                                     regionMap ? regionMap->GetName() : kTotalSuffix);
  GvGridLayer* layer = NewGridLayer(legendFile, previous->GetProperty("mapname"), std::move(reader),
                                    std::make_unique<GvGridLayerDrawer24Bit>());
  const bool added = layer && AddLayer(layer);
  if (layer)
    layer->Release();
  if (!added)
  {
    // The window keeps what it showed; the use just taken is given back.
    if (regionGrid)
      regionMap->ReleaseGrid(regionGrid);
    return;
  }
  ConnectGridLayerToStatusBar(*this, *layer);
  SelectLayer(layer);
  SetFitRect(layer->GetWorldRect());

  // One use of the shown map's grid, and its change signal alone.
  if (follow)
    ForgetRegionMap(true);
  m_RegionMap = regionMap;
  m_RegionGrid = regionGrid;
  m_HoldsRegionGrid = regionGrid != nullptr;
  if (follow && regionMap)
    m_RegionMapConnection = regionMap->SignalChanged().connect(sigc::mem_fun(*this, &MyLayerWindow::OnRegionMapSignal));

  RemoveLayer(previous);
  previous->Release();
  Redraw();
}

void MyLayerWindow::OnRegionMapChanged(QuaskoRegionMapDefinition* definition)
{
  ShowRegionTotal(definition, false);
}

void MyLayerWindow::OnRegionMapSignal(QuaskoRegionMapDefinition* changed)
{
  if (changed)
  {
    // An edit made the map drop its grid: the window shows the map anew over
    // the new grid, then gives back the old one, which its layer read.
    const quasko::Grid<int>* old = m_HoldsRegionGrid ? m_RegionGrid : nullptr;
    m_HoldsRegionGrid = false;
    OnRegionMapChanged(changed);
    changed->ReleaseGrid(old);
    return;
  }
  // The region map goes, and its grid with it: nothing is given back, and
  // the total is shown again (the map's name still gives the legend suffix
  // to replace).
  m_RegionMapConnection.disconnect();
  m_HoldsRegionGrid = false;
  ShowRegionTotal(nullptr, false);
  m_RegionMap = nullptr;
}

// ---- activation -------------------------------------------------------------------------

void MyLayerWindow::OnActivated(wxActivateEvent& event)
{
  // The layer window announces the activation itself.
  event.Skip();
  m_Active = event.GetActive();
  if (m_Active)
    SelectToolbarCombos();
}

void MyLayerWindow::SelectToolbarCombos()
{
  if (CMyToolBarComboBoxButton* regionMaps = CMyToolBarComboBoxButton::FindByCommand(kCommandRegionMapCombo))
    regionMaps->SelectItem(regionMaps->FindItemByData(m_RegionMap));
  if (CMyToolBarComboBoxButton* units = CMyToolBarComboBoxButton::FindByCommand(kCommandUnitCombo))
  {
    if (m_Unit)
      units->SelectItem(units->FindItemByData(m_Unit));
    else
      units->SelectItem(-1, true);
  }
  for (int command : {kCommandLevelCombo, kCommandOutputMapCombo})
    if (CMyToolBarComboBoxButton* box = CMyToolBarComboBoxButton::FindByCommand(command))
      box->SelectItem(-1, true);
}

// ---- commands ---------------------------------------------------------------------------

GvGridLayer* MyLayerWindow::SelectedGridLayer() const
{
  return dynamic_cast<GvGridLayer*>(GetSelectedLayer());
}

wxPoint MyLayerWindow::ViewCentre()
{
  GvLayerViewBase* view = GetLayerView();
  if (!view)
    return wxPoint(0, 0);
  const wxSize size = view->GetClientSize();
  return wxPoint(size.x / 2, size.y / 2);
}

void MyLayerWindow::OnSaveGridLayer(wxCommandEvent&)
{
  GvGridLayer* layer = SelectedGridLayer();
  auto* grid = layer ? dynamic_cast<const GvGrid<float>*>(layer->GetGrid()) : nullptr;
  if (!grid)
    return;
  ArdentaLib::FileChoice choice;
  choice.save = true;
  choice.initialName = ProposedFileName(GetTitle().utf8_string());
  choice.wildcard = LoadResourceString(IDS_RASTER_FILE_FILTER);
  choice.defaultExtension = "asc";
  choice.owner = this;
  std::string path;
  if (!ArdentaLib::GetFileChooser().ChooseFile(choice, path))
    return;
  // The project's place in the world, whatever the grid says of its own. A
  // file that cannot be written is said so (an unknown suffix says so
  // itself).
  errno = 0;
  if (!WriteIdrisiOrArcAsciiFile(StudyArea.xll, StudyArea.yll, StudyArea.cellSize, *grid, path) &&
      HasRasterExportSuffix(path))
    ArdentaLib::CannotCreateFile(path);
}

void MyLayerWindow::OnUpdateSaveGridLayer(wxUpdateUIEvent& event)
{
  // The File menu's save command saves what the active window shows.
  event.SetText(wxString::FromUTF8(LoadResourceString(IDS_MENU_SAVE_GRID)));
  GvGridLayer* layer = SelectedGridLayer();
  event.Enable(layer && dynamic_cast<const GvGrid<float>*>(layer->GetGrid()));
}

void MyLayerWindow::OnRegionMapSelected(wxCommandEvent&)
{
  CMyToolBarComboBoxButton* box = CMyToolBarComboBoxButton::FindByCommand(kCommandRegionMapCombo);
  const int selected = box ? box->GetCurSel() : -1;
  if (selected < 0)
    return;
  ShowRegionTotal(static_cast<QuaskoRegionMapDefinition*>(box->GetItemData(selected)), true);
}

void MyLayerWindow::OnUpdateRegionMap(wxUpdateUIEvent& event)
{
  GvGridLayer* layer = SelectedGridLayer();
  event.Enable(layer && IsSummedResultReader(layer->GetReader()));
}

void MyLayerWindow::OnLegendEditor(wxCommandEvent&)
{
  if (GvGridLayer* layer = SelectedGridLayer())
    RunLegendEditor(layer->GetLegend(), layer, 0);
}

void MyLayerWindow::OnUpdateLegendEditor(wxUpdateUIEvent& event)
{
  event.Enable(HasLegendEditor());
}

namespace
{
int ToolModeOfCommand(int command)
{
  switch (command)
  {
  case kCommandPan:
    return GvLayerWindow::TOOL_PAN;
  case kCommandZoomArea:
    return GvLayerWindow::TOOL_AREA_ZOOM;
  default:
    return GvLayerWindow::TOOL_LAYER;
  }
}
} // namespace

void MyLayerWindow::OnToolMode(wxCommandEvent& event)
{
  SetToolMode(ToolModeOfCommand(event.GetId()));
}

void MyLayerWindow::OnUpdateToolMode(wxUpdateUIEvent& event)
{
  event.Enable(true);
  event.Check(GetToolMode() == ToolModeOfCommand(event.GetId()));
}

void MyLayerWindow::OnZoom(wxCommandEvent& event)
{
  if (event.GetId() == kCommandFit)
  {
    Zoom(4, 0, 0);
    return;
  }
  // Zooming by button keeps the centre of the view.
  const wxPoint centre = ViewCentre();
  Zoom(event.GetId() == kCommandZoomIn ? 0 : 1, centre.x, centre.y);
}

void MyLayerWindow::OnUpdateZoom(wxUpdateUIEvent& event)
{
  event.Enable(true);
}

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
#include "platform/filechooser.h"
#include "project/mapdefinitions.h"
#include "resources/tulmorresource.h"
#include "viewer/gvgridlayer.h"
#include "viewer/ui/gvgridlayerdrawers.h"
#include "viewer/ui/legendeditorrunner.h"

namespace
{
// The legend suffix of the total.
const char* const kTotalSuffix = "Total";
} // namespace

// ---- the view ---------------------------------------------------------------------

MyLayerView::MyLayerView(wxWindow* parent, const TulmorCreateContext& context)
    : GvLayerView(parent),
      TulmorView(context)
{
}

void MyLayerView::OnInitialUpdate()
{
  GvLayerView::OnInitialUpdate();
  OnUpdate(nullptr);
}

void MyLayerView::OnUpdate(TulmorView*)
{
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
  return true;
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

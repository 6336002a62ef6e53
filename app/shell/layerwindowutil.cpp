#include "app/shell/layerwindowutil.h"

#include <vector>

#include "app/core/maplayerrules.h"
#include "app/core/programobjects.h"
#include "app/core/statusbarcontroller.h"
#include "app/docview/quaskomultidoctemplate.h"
#include "app/docview/tulmordocument.h"
#include "app/docview/tulmorframe.h"
#include "app/shell/mylayerwindow.h"
#include "app/shell/quaskoapp.h"
#include "app/shell/mainframe.h"
#include "project/mapdefinitions.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvgridlayer.h"
#include "viewer/gvnetworklayer.h"
#include "viewer/layertypes.h"
#include "viewer/ui/gvgridlayerdrawers.h"

namespace
{
// Grid, polygon and network layers, each once.
void RegisterLayerTypes(GvLayerWindow& window)
{
  std::vector<std::unique_ptr<GvLayer::GvLayerInfo>> types;
  types.push_back(std::make_unique<GvGridLayer::GvGridLayerInfo>());
  types.push_back(std::make_unique<GvPolygonLayerInfoBase>());
  types.push_back(std::make_unique<GvNetworkLayer::GvNetworkLayerInfo>());
  for (auto& type : types)
    if (!window.IsTypeRegistered(*type))
      window.AddLayerType(std::move(type));
}

// The overlay layers of the open project that exist, the region maps'
// first, each in list order.
std::vector<GvLayer*> ProjectOverlayLayers()
{
  std::vector<GvLayer*> layers;
  if (CurrentRegionMaps)
    for (QuaskoRegionMapDefinition* map : CurrentRegionMaps->Items())
      if (map && map->GetOverlayLayer())
        layers.push_back(map->GetOverlayLayer());
  if (CurrentOverlayMaps)
    for (QuaskoOverlayMapDefinition* map : CurrentOverlayMaps->Items())
      if (map && map->GetLayer())
        layers.push_back(map->GetLayer());
  return layers;
}

// The open map window of that name among the document's views.
GvLayerWindow* FindLayerWindow(TulmorDocument& document, const std::string& name)
{
  for (TulmorView* view : document.GetViews())
    if (dynamic_cast<GvLayerView*>(view))
      if (auto* window = dynamic_cast<GvLayerWindow*>(view->GetParentFrame()))
        if (window->GetName().utf8_string() == name)
          return window;
  return nullptr;
}
} // namespace

GvLayerWindow* OpenLayerWindow(TulmorDocument* document, std::string name, CQuaskoMultiDocTemplate* docTemplate)
{
  std::vector<TulmorDocument*> documents;
  if (document)
    documents.push_back(document);
  else if (const CQuaskoMultiDocTemplateList* templates = CQuaskoMultiDocTemplateList::GetProgramList())
    for (const auto& each : templates->GetTemplates())
      for (TulmorDocument* open : each->GetDocuments())
        documents.push_back(open);
  for (TulmorDocument* open : documents)
    if (GvLayerWindow* window = FindLayerWindow(*open, name))
    {
      // Raised before it is activated: raised after, the tab would hand the
      // focus to the tab strip.
      window->Show();
      window->Raise();
      ActivateLayerWindow(window);
      return nullptr;
    }
  if (!docTemplate)
    return nullptr;
  if (!document && !documents.empty())
    document = documents.front();
  GvLayerWindow* window = CreateLayerWindow(name, *docTemplate, document, GetMainFrame());
  // The window is found again by this name: it is its title too, whatever
  // layer is selected or opened into it later.
  if (window)
  {
    window->SetTitleText(name);
    window->SetTitle(wxString::FromUTF8(name));
  }
  return window;
}

GvLayerWindow* ActivateLayerWindow(GvLayerWindow* window)
{
  if (auto* frame = dynamic_cast<TulmorFrame*>(window))
    frame->ActivateFrame();
  else if (window)
    window->Activate();
  // The tabs follow the focus: left on the window that asked for the map,
  // it would bring that window's tab back over the map.
  if (window)
    if (wxWindow* view = window->GetLayerView())
      view->SetFocus();
  return window;
}

bool CreateGridLayer(const std::string& legendBaseName, const std::string& mapName, GvLayerWindow* window,
                     std::unique_ptr<GvDataReaderGrid> reader)
{
  if (!window || !reader)
    return false;
  const std::string legendFile = GridLayerLegendFileName(legendBaseName, IsSummedResultReader(reader.get()));
  RegisterLayerTypes(*window);
  window->HideBar(GvLayerWindow::BAR_LAYER_LIST);
  window->HideBar(GvLayerWindow::BAR_TOOLS);
  window->Layout();

  GvGridLayer* layer = NewGridLayer(legendFile, mapName, std::move(reader), std::make_unique<GvGridLayerDrawer24Bit>());
  if (!layer)
    return false;
  const bool added = window->AddLayer(layer);
  // The window holds its own reference.
  layer->Release();
  if (!added)
    return false;
  ConnectGridLayerToStatusBar(*window, *layer);
  for (GvLayer* overlay : ProjectOverlayLayers())
    window->AddLayer(overlay);
  window->SelectLayer(layer);
  window->SetFitRect(layer->GetWorldRect());
  window->Zoom(4, 0, 0);
  window->ShowSelectedLegendOnly();
  return true;
}

void CreateRegionTotalLayer(MyLayerWindow* window, QuaskoRegionMapDefinition* regionMap, bool follow)
{
  if (window)
    window->ShowRegionTotal(regionMap, follow);
}

void ConnectGridLayerToStatusBar(GvLayerWindow& window, GvGridLayer& layer)
{
  layer.CellUnderCursor.connect([](const GvGridLayer::CellInfo& cell) {
    ProgramStatusbarController2().ShowCellValue(cell.row, cell.column, cell.valueText);
  });
  const auto left = sigc::track_object(
    [&layer] {
      ProgramStatusbarController2().Clear();
      layer.ResetCursorCell();
    },
    layer);
  window.SignalMapLeft.connect(left);
  window.SignalViewLeft.connect(left);
}

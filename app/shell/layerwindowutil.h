#pragma once
// How the program opens map windows and gives them their layers. A view
// that shows a raster opens a map window by name and, only when a new window
// came back, gives it its grid layer:
//
//   CQuaskoMultiDocTemplate* maps = CQuaskoMultiDocTemplate::FindByKind(kViewKindMapWindow);
//   if (GvLayerWindow* window = OpenLayerWindow(GetDocument(), name, maps))
//     CreateGridLayer(name, name, window, std::make_unique<DataReaderFromQuaskoGrid<float>>(grid));
//
// so that opening a map that is open already brings its window forward
// without a second layer. The readers are in app/core/modelgridreaders.h.

#include <memory>
#include <string>

class CQuaskoMultiDocTemplate;
class GvDataReaderGrid;
class GvGridLayer;
class GvLayerWindow;
class MyLayerWindow;
class QuaskoRegionMapDefinition;
class TulmorDocument;

// Looks for an open map window of exactly that name among the views of the
// document (without one: of every document of every template, the first
// document met owning a new window). A window found is brought to the front
// and null is answered; otherwise a new map window of that name is made from
// the template (the map-window template, kind 133) and answered; null when
// none could be made.
GvLayerWindow* OpenLayerWindow(TulmorDocument* document, std::string name, CQuaskoMultiDocTemplate* docTemplate);

// Makes the map window the active one, as a frame of the program's frame
// when it is one, with the focus on its map; answers the window (null stays
// null).
GvLayerWindow* ActivateLayerWindow(GvLayerWindow* window);

// Gives a map window its grid layer over the reader, which the layer takes:
// the window accepts grid, polygon and network layers and hides its layer
// list and tools pages; the layer (NewGridLayer in app/core/maplayerrules.h)
// is named mapName and reads the legend file legendBaseName + ".txt", or
// legendBaseName + " - Total.txt" for a summed result, made with seven
// classes when it does not exist; the status bar shows the cell under the
// mouse; the overlay layers of the project's region maps and overlay maps
// are laid over it; and the view fits the grid. False when the window or the
// reader is null, or the reader fails (after the creation message); the
// window then stays as it was.
bool CreateGridLayer(const std::string& legendBaseName, const std::string& mapName, GvLayerWindow* window,
                     std::unique_ptr<GvDataReaderGrid> reader);

// The region map's per-region layer, or the total again for null, in place
// of the window's summed result (MyLayerWindow::ShowRegionTotal).
void CreateRegionTotalLayer(MyLayerWindow* window, QuaskoRegionMapDefinition* regionMap, bool follow);

// The grid layer of a map window tells the status bar the cell under the
// mouse, and forgets the cell it told when the mouse leaves the map or the
// view (so that coming back tells it again); the status bar is cleared then.
// The connections end with the layer.
void ConnectGridLayerToStatusBar(GvLayerWindow& window, GvGridLayer& layer);

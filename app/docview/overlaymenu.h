#pragma once
// The menu of the overlay tool bar's button, built each time it opens from
// the open project's map lists: one item per overlay map (command 32788 plus
// its position in the overlay list), a separator, then one item per region
// map, numbered on after the whole overlay list. A null entry gets no item
// but keeps its number. Commands past 32888 have no handler.
//
// @warning No wx header here.

#include <string>
#include <vector>

class QuaskoOverlayMapDefinition;
class QuaskoOverlayMapList;
class QuaskoRegionMapDefinition;
class QuaskoRegionMapList;

struct TulmorOverlayMenuItem
{
  // 0 for the separator.
  int command = 0;
  std::string text;
};

// Empty without a project (either list null).
std::vector<TulmorOverlayMenuItem> OverlayMenuItems(const QuaskoOverlayMapList* overlays,
                                                    const QuaskoRegionMapList* regions);

// The definition an overlay command names: an overlay map, a region map, or
// neither (both null) for a number past the lists or a null entry.
struct TulmorOverlayTarget
{
  QuaskoOverlayMapDefinition* overlay = nullptr;
  QuaskoRegionMapDefinition* region = nullptr;
};
TulmorOverlayTarget OverlayTargetOf(int command, const QuaskoOverlayMapList* overlays,
                                    const QuaskoRegionMapList* regions);

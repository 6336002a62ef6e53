/*
 * Builds the menu items from the two map lists and turns a command back into its list entry. Both
 * functions rely on the same numbering, so a change to one needs the matching change in the other.
 */
#include "app/docview/overlaymenu.h"

#include "app/core/commandids.h"
#include "project/mapdefinitions.h"

std::vector<TulmorOverlayMenuItem> OverlayMenuItems(const QuaskoOverlayMapList* overlays,
                                                    const QuaskoRegionMapList* regions)
{
  std::vector<TulmorOverlayMenuItem> items;
  if (!overlays || !regions)
    return items;
  int command = kCommandToggleOverlayFirst;
  for (QuaskoOverlayMapDefinition* overlay : overlays->Items())
  {
    if (overlay)
      items.push_back({command, overlay->name});
    ++command;
  }
  // The separator uses up no number: the first region follows directly on the last overlay.
  items.push_back({0, {}});
  for (QuaskoRegionMapDefinition* region : regions->Items())
  {
    if (region)
      items.push_back({command, region->GetName()});
    ++command;
  }
  return items;
}

TulmorOverlayTarget OverlayTargetOf(int command, const QuaskoOverlayMapList* overlays,
                                    const QuaskoRegionMapList* regions)
{
  TulmorOverlayTarget target;
  if (!overlays || !regions || command < kCommandToggleOverlayFirst || command > kCommandToggleOverlayLast)
    return target;
  // With 3 overlays, command 32792 is position 4, past the overlays, and so names region 4 - 3 =
  // 1, the second one.
  const std::size_t position = static_cast<std::size_t>(command - kCommandToggleOverlayFirst);
  if (position < overlays->Size())
    target.overlay = overlays->At(position);
  else if (position - overlays->Size() < regions->Size())
    target.region = regions->At(position - overlays->Size());
  return target;
}

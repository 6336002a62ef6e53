/*
 * Decides what the legend bar shows, using only the arguments and the layers' own state. The
 * entries are collected in two passes, first the layers and then their legends, so the tab order
 * follows the layer list; the remaining functions are small independent rules for the tab, the
 * label and the line sample.
 */
#include "viewer/legenddisplay.h"

#include "viewer/gvlayer.h"

#include <algorithm>

std::vector<LegendBarEntry> CollectLegendBarEntries(const std::vector<GvLayer*>& layers, GvLayer* selected,
                                                    bool selectedOnly)
{
  // A selected layer is taken even when its "visible" property is not "true"; that property counts
  // only when all layers are listed.
  std::vector<GvLayer*> shown;
  if (selectedOnly)
  {
    if (selected)
      shown.push_back(selected);
  }
  else
  {
    for (GvLayer* layer : layers)
      if (layer->GetProperty("visible") == "true")
        shown.push_back(layer);
  }

  std::vector<LegendBarEntry> entries;
  for (GvLayer* layer : shown)
  {
    const std::vector<GvMapLegend*> legends = layer->GetLegends();
    for (int i = 0; i < static_cast<int>(legends.size()); ++i)
      if (layer->IsLegendVisible(i))
        entries.push_back(LegendBarEntry{layer, legends[i], i});
  }
  return entries;
}

int KeptLegendTab(int currentTab, int entryCount)
{
  // With no entries this is also 0, so the result is a valid index only when entryCount is
  // positive.
  return currentTab >= 0 && currentTab < entryCount ? currentTab : 0;
}

LegendLabel MakeLegendLabel(const std::string& name)
{
  // The length test keeps "__" as it is, since stripping it would leave an empty label.
  if (name.size() > 2 && name.front() == '_' && name.back() == '_')
    return LegendLabel{name.substr(1, name.size() - 2), true};
  return LegendLabel{name, false};
}

int LineSampleWidth(unsigned classValue, int insideHeight)
{
  // For example, 0x0105 in a box 12 high gives 5, and a negative height gives 0.
  return std::min(static_cast<int>(classValue & 0xFFu), std::max(insideHeight, 0));
}

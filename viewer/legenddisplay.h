#pragma once
// What the legend bar of a map window shows: which legends of which layers
// (the entries, one tab each), which tab stays chosen when they change, and
// how a class label is written in the legend list.
//
// @warning No wxWidgets here: the rules are used and tested without a
// display.

#include <string>
#include <vector>

class GvLayer;
class GvMapLegend;

// One legend shown by the legend bar; the layer owns the legend.
struct LegendBarEntry
{
  GvLayer* layer = nullptr;
  GvMapLegend* legend = nullptr;
  int legendIndex = 0; // among the layer's legends
};

// The legends to show: those of the selected layer (none when null) when
// selectedOnly, else those of every layer (list order) whose "visible" is
// "true"; of each layer its legends in order, leaving out a legend whose
// index the layer hides from the legend bar (GvLayer::IsLegendVisible).
std::vector<LegendBarEntry> CollectLegendBarEntries(const std::vector<GvLayer*>& layers, GvLayer* selected,
                                                    bool selectedOnly);

// The tab that stays chosen when the entries change: the current one while
// there are that many entries, else the first.
int KeptLegendTab(int currentTab, int entryCount);

// A class name longer than two characters that begins and ends with '_' is
// shown without those two underscores and underlined ("_wells_" -> "wells");
// any other name as it is.
struct LegendLabel
{
  std::string text;
  bool underlined = false;
};
LegendLabel MakeLegendLabel(const std::string& name);

// The pen width of a line-width class's sample: the low byte of the class
// value, but no wider than the colour box's inside is high.
int LineSampleWidth(unsigned classValue, int insideHeight);

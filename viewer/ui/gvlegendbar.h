#pragma once
// The bar of a map window that shows the legends of the selected layer, or of every visible layer, in tabs.
// Its content is not built yet: the bar is an empty pane.

#include "viewer/ui/gvbarbase.h"

class GvLegendBar : public GvBarBase
{
public:
  void RefreshBar() override {}
};

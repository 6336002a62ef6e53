#pragma once
// The bar of a map window that shows a small picture of the whole map with the visible area framed.
// Its content is not built yet: the bar is an empty pane.

#include "viewer/ui/gvbarbase.h"

class GvOverViewBar : public GvBarBase
{
public:
  void RefreshBar() override {}
};

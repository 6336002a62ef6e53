#pragma once
// The bar of a map window that shows the list of the window's layers with selection and reordering.
// Its content is not built yet: the bar is an empty pane.

#include "viewer/ui/gvbarbase.h"

class GvMapListBar : public GvBarBase
{
public:
  void RefreshBar() override {}
};

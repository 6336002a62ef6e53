#pragma once
// The layer list's row of a layer: its "mapname" on white, or in white on
// the system's highlight colour with a focus rectangle when selected.

#include "viewer/gvlayer.h"

class GvLayer::GvMapListItemDrawerNameOnly : public GvLayer::GvMapListItemDrawer
{
public:
  explicit GvMapListItemDrawerNameOnly(GvLayer& layer) : GvMapListItemDrawer(layer) {}

  // item.dc must be set; the rectangle's right and bottom lie just outside
  // the row. The font, text and background colours are put back.
  void Draw(const GvOwnerDrawItem& item) override;
  bool OnLButtonDown(unsigned, int, int) override { return false; }
  bool OnLButtonUp(unsigned, int, int) override { return false; }
};

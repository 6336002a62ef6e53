#pragma once
// The resize rule of the form views: by how much a form widens, heightens
// or shifts its controls when its window is resized.
//
// The first size a form gets is its design size, the size its controls are
// laid out for. After every later size change the stretch is the change,
// since the previous size, of the size clamped below at the design size:
// positive while the form grows beyond its design size, negative when it
// shrinks back towards it, zero while it stays at or below it. A form that
// adds the stretch to a control on every size change thus keeps the control
// at its design width plus max(0, width - design width), and likewise for
// heights.
//
// @warning No wx header here.

#include <algorithm>

struct QuaskoFormStretch
{
  // A size notification with the form's client width and height. The
  // first one sets the design size and stretches nothing.
  void OnSize(int cx, int cy)
  {
    if (!HasDesignSize())
    {
      designWidth = lastWidth = cx;
      designHeight = lastHeight = cy;
      return;
    }
    horizontal = std::max(cx, designWidth) - std::max(lastWidth, designWidth);
    vertical = std::max(cy, designHeight) - std::max(lastHeight, designHeight);
    lastWidth = cx;
    lastHeight = cy;
  }

  bool HasDesignSize() const { return designWidth != 0 || designHeight != 0; }

  int designWidth = 0;
  int designHeight = 0;
  int lastWidth = 0;
  int lastHeight = 0;
  // The stretch of the latest size notification.
  int horizontal = 0;
  int vertical = 0;
};

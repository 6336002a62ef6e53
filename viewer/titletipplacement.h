#pragma once
// Where the view's info tip goes on the screen.
//
// @warning No wxWidgets here: the rule is used and tested without a
// display.

#include "viewer/worldcoordinates.h"

// The tip's window for text of that width and height shown at screen
// point (x, y): 3 pixels around the text, its top-left corner 3 pixels
// above and left of the point, moved back inside area (the parent's client
// area on the screen) horizontally (left edge first) and vertically (top
// edge first).
PixelRect PlaceTitleTip(int textWidth, int textHeight, int x, int y, const PixelRect& area);

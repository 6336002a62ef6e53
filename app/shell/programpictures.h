#pragma once
// The program's pictures, drawn in code so that they look the same on every
// desktop theme: the 32 by 32 icons of the tasks (numbered as the view
// kinds they show) and the 16 by 15 images of the tool-bar buttons
// (numbered by their commands), and the 16 by 16 pictures of the sector
// tree's nodes.

#include <wx/bitmap.h>

// The task icon of that number (131, 132, 134 to 138, 140 to 142, 155); a
// plain tile for any other number.
wxBitmap TaskIconBitmap(unsigned iconId);

// The image of a tool-bar command; a plain square for a command without one.
wxBitmap ToolBarBitmap(int command);

// The sector tree's picture of a node kind: 1 a sector, 2 a diffuse source
// with an explanatory variable, 3 a point source, 4 a diffuse source without
// one; an empty (transparent) picture for any other number.
wxBitmap SectorTreeBitmap(int picture);

// The 16 by 16 picture of the buttons that show an input grid in a map
// window: a small raster of shaded cells.
wxBitmap InputGridButtonBitmap();

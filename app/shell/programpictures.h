#pragma once
// The program's pictures, drawn in code so that they look the same on every
// desktop theme: the 32 by 32 icons of the tasks (numbered as the view
// kinds they show) and the 16 by 15 images of the tool-bar buttons
// (numbered by their commands).

#include <wx/bitmap.h>

// The task icon of that number (131, 132, 134 to 138, 140 to 142, 155); a
// plain tile for any other number.
wxBitmap TaskIconBitmap(unsigned iconId);

// The image of a tool-bar command; a plain square for a command without one.
wxBitmap ToolBarBitmap(int command);

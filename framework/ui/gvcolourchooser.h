#pragma once
// Where the framework and the layer viewer ask the user for a colour: the
// toolkit's colour dialog, or whatever a test installs in its place (the
// native dialog runs a modal loop of its own that tests cannot answer).

#include "framework/maps/colourref.h"

#include <functional>

class wxWindow;

// Shows a colour chooser above parent (may be null) starting at colour;
// true and the chosen colour in colour when the user accepts.
using GvColourChooser = std::function<bool(wxWindow* parent, COLORREF& colour)>;

bool GvChooseColour(wxWindow* parent, COLORREF& colour);

// Installs a chooser (empty: the colour dialog again) and answers the one
// it replaces.
GvColourChooser SetColourChooser(GvColourChooser chooser);

#pragma once
// The text form of a colour in the legend table's colour cells: red, green
// and blue as decimal numbers separated by one blank ("255 0 128").
//
// @warning No wxWidgets here: the rules are used and tested without a
// display.

#include "framework/maps/colourref.h"

#include <string>

// "red green blue" of a Windows colour value (red in the low byte).
std::string FormatColorText(COLORREF colour);

// Reads a colour typed as three whole numbers. The text is split at white
// space, a run of it being one separator; white space at the start or the
// end gives an empty first or last piece, so " 1 2 3" is refused. Each of
// exactly three pieces must begin with a number (what follows it is
// ignored); each colour byte is the low byte of its number, so "300 -1 7"
// gives red 44, green 255, blue 7. False, and colour untouched, otherwise.
bool ParseColorText(const std::string& text, COLORREF& colour);

#pragma once
// The rule of the property row that holds two whole numbers, a height and
// a width, each between bounds of its own (CBoundedNumberPairProp in
// app/shell/customproperties.h).
//
// @warning No wx header here: the rule is tested without a display.

#include <string>

struct QuaskoIntBounds
{
  int low = 0;
  int high = 0;
};

struct QuaskoBoundedPair
{
  // True when both numbers were read and lie within their bounds.
  bool accepted = false;
  int first = 0;
  int second = 0;
  // Why the text was refused; empty when accepted.
  std::string message;
};

// Reads "first, second": two whole numbers separated by one comma, blanks
// around each allowed. A text of another form is refused with "Enter two
// whole numbers separated by a comma."; the first number outside its
// bounds with "Height value must be between %d and %d.", the second with
// "Width value must be between %d and %d." (the first number is tested
// first).
QuaskoBoundedPair ReadBoundedPair(const std::string& text, QuaskoIntBounds first, QuaskoIntBounds second);

// The text of a pair as the row shows it: "first, second".
std::string BoundedPairText(int first, int second);

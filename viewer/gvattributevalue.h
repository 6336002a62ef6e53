#pragma once
// One attribute value of a network element or a polygon: a number or a
// text, with a flag telling which of the two holds the value.
//
// @warning No wxWidgets here: values are used and tested without a display.

#include <string>

struct GvAttributeValue
{
  double number = 0;
  std::string text;
  // True when number holds the value, false when text does. A new value is
  // an empty text.
  bool isNumber = false;

  static GvAttributeValue Number(double value);
  static GvAttributeValue Text(const std::string& value);

  // With true, a text is read as a decimal number the way an input stream
  // reads one (leading blanks skipped, reading stops at the first character
  // that cannot continue the number, so "12abc" gives 12); on success the
  // text is emptied. Answers isNumber afterwards. With false, a number is
  // written into the text (six significant digits, exponent form for large
  // and small magnitudes) and becomes a text; answers true.
  bool MakeNumeric(bool numeric);
  // Stores the text and marks the value as text.
  void SetText(const std::string& value);
  void SetNumber(double value);
};

// A number written as MakeNumeric(false) writes it, else the text; the
// value is not changed.
std::string AttributeValueToText(const GvAttributeValue& value);

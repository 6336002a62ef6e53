#pragma once
// How the input forms label the water-model document's named inputs: the
// heading of the section a field stands in and the field's own label, so
// that a message names an input as the user finds it on the form.
//
// @warning No wx header here.

#include <string>

// Language texts; 0 for none.
struct QuaskoInputLabel
{
  // The heading of the rows shown together (the runoff form has none).
  unsigned section = 0;
  // The field's label; 0 for an input no form shows (the plant tables of
  // the older settings layouts, which stand in the plants' section).
  unsigned label = 0;
};

// The labels of a named input (project/quaskodoc.h); both 0 for a name
// that is no input of the forms.
QuaskoInputLabel ModelInputLabel(const std::string& input);

// The input's name in the current language: its section's heading and its
// label without the colon ("Rain water: Sewer mask"), the label alone on
// a form without sections, the heading alone without a label, and the
// name itself when neither is known.
std::string ModelInputDisplayName(const std::string& input);

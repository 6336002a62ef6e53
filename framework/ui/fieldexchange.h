#pragma once
// Numbers read from and shown in a dialog's text fields. A field whose text
// is refused gets a message box with the data-exchange text, the keyboard
// focus and its text selected, and the read answers false.

#include <wx/defs.h>

#include <limits>

class WXDLLIMPEXP_FWD_CORE wxTextCtrl;

namespace ArdentaLib
{
namespace UI
{

// The field's text as a finite number of at most limit in size, in the "C"
// locale with blanks around it allowed; else "Please enter a number.".
bool ReadNumberField(wxTextCtrl* field, double& value, double limit = std::numeric_limits<double>::max());
// The field's text as a whole number in [minimum, maximum]; else "Please
// enter an integer." or "Please enter an integer between <minimum> and
// <maximum>.".
bool ReadIntegerField(wxTextCtrl* field, int minimum, int maximum, int& value);
// Shows the number with 15 significant digits, without sending a text event.
void ShowNumberField(wxTextCtrl* field, double value);

} // namespace UI
} // namespace ArdentaLib

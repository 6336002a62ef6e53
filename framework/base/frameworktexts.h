#pragma once
// The framework library's own texts, in English and Dutch: the messages it
// cites by number and the texts of its dialogs. The language follows the
// program's user-interface language (UserInterfaceLanguageIndex(),
// resourcetext.h): Dutch for 1, English otherwise. A text without a Dutch
// form is English in both.

#include <string>
#include <vector>

namespace ArdentaLib
{

// The message with that number; empty for a number the library lacks.
std::string FrameworkString(unsigned id);

// A text of one of the library's dialogs, by the dialog's number and the
// control's; control 0 is the caption, and texts without a control of their
// own (labels beside an edit) have negative numbers within their dialog.
// Empty when the library lacks it.
std::string FrameworkDialogText(unsigned dialog, int control);

// Replaces each printf conversion of format ("%s", "%g", "%d", ... with
// flags, width and precision) by the next insert, in order, so a text
// becomes a message without being used as a printf format; "%%" gives '%'.
// A conversion without an insert gives nothing. Numbers are formatted by the
// caller.
std::string FormatFrameworkText(const std::string& format, const std::vector<std::string>& inserts);

// The message with that number, its places filled with the inserts in
// order (FormatFrameworkText).
std::string FrameworkMessage(unsigned id, const std::vector<std::string>& inserts = {});

} // namespace ArdentaLib

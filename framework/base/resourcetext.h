#pragma once
// Texts of the program's language library, by number, for every part of the
// program: the algorithms, the documents, the shell and its views. They come
// from the current resource module (resourcemodule.h), which the program
// sets to its language library at start-up; until then (and in tests
// without a library) every text is empty and callers use their English
// fall-back texts.
//
// Inside a bracket of the layer viewer's resources (GvResourceHandleGuard)
// the current module is the layer viewer's library, so the texts come from
// there, as they would from the platform's resource chain.

#include <string>
#include <vector>

// String resource 20605: a file could not be opened or read; its one insert
// "%1" is the path.
constexpr unsigned kCannotReadFileMessageId = 20605;

// The text with that number in the current resource module; empty when the
// module lacks it or no module is set. Safe on any thread.
std::string LoadResourceString(unsigned id);

// Replaces "%1" ... "%9" in a message text with the inserts, in one pass, so
// an insert holding '%' is shown as it is; "%%" gives '%'. A number without
// an insert gives nothing.
std::string FormatMessageInserts(const std::string& format, const std::vector<std::string>& inserts);

// The language of the user interface: 0 English, 1 Dutch, -1 neither (until
// the program sets it). The program sets it when it loads its language
// library and when the user chooses another language; the table imports name
// the sources they create in it. Safe on any thread.
int UserInterfaceLanguageIndex();
void SetUserInterfaceLanguageIndex(int index);

// Shows string resource 20605 with the path as its insert in a box with an
// OK button, through the process's message service (safe on a worker
// thread). Without that text it shows the English "Cannot open the file "
// and the path.
void ShowResourceMessage(const std::string& path);

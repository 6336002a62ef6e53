#pragma once
// Small services of the shell's views: a name as a file name to propose.
//
// @warning No wx header here: the shell's services stay testable without a
// window.

#include <string>

// A name (of a variable, of a map) as the file name a save dialog proposes:
// one name without folders, each slash or backslash replaced by '_'.
std::string ProposedFileName(std::string name);

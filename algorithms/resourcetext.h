#pragma once
// Texts of the language library that the algorithms and the domain model
// show. The program hands in its lookup once the language library is loaded;
// until then (and in tests) callers use their English fall-back texts.

#include <functional>
#include <string>

// The text of string resource 20605: a file could not be opened or read;
// its one insert "%s" is the path.
constexpr unsigned kCannotReadFileMessageId = 20605;

// Answers the text of a string resource, or an empty text when it has none.
using ResourceStringLookup = std::function<std::string(unsigned id)>;

// Installs the program's lookup (an empty function removes it). Call it on the
// UI thread before any computation starts.
void SetResourceStringLookup(ResourceStringLookup lookup);

// The installed lookup's text; "" without a lookup or a text.
std::string GetResourceString(unsigned id);

// Replaces the first "%s" of `format` with `insert`; the insert is never read
// as a format, so a path with '%' in it is shown as it is.
std::string FormatResourceString(const std::string& format, const std::string& insert);

// A box with an OK button showing string resource 20605 with the path, through
// the process's message service (safe on a worker thread). Without a text
// from the program it is the model core's file message
// (quasko::FormatFileMessage), which its ASCII grid readers show.
void ShowResourceMessage(const std::string& path);

#pragma once
// Opening and saving a project document, as both document types do it.
//
// The open has two stages. The first reads the settings file by its
// MinorVersion; the second opens the database, chooses the current data
// version (the one the settings name, else the last one, whose name then
// replaces the settings' name), loads it, builds the document's model
// inputs and asks the main frame to refill its five combo boxes. Each stage
// runs under a guard that turns whatever it throws into one message box; a
// step that answers false has shown its own message. Either way the open
// answers false and the shell discards the document.

#include <functional>
#include <string>

class QuaskoBaseDoc;

struct QuaskoProjectOpening
{
  // The MajorVersion of the document type; the settings of a file with any
  // other major text are not read (the shell picks the type by that text).
  std::string majorVersion;
  // The MinorVersion the document writes, named in the message for a file
  // of a layout without a reader.
  int minorVersion = 0;
  // Reads the settings file in the layout of that MinorVersion; false when
  // there is no reader for it. May throw the settings reader's
  // FormatException.
  std::function<bool(const std::string& path, int minorVersion)> readSettings;
  // Whether a file of that MinorVersion keeps the global parameters as rows
  // of each data version, so that loading the version takes them.
  std::function<bool(int minorVersion)> withGlobalParameters;
};

// Opens the document from the settings file at path; false after one
// message at the first failure.
bool OpenProjectDocument(QuaskoBaseDoc& document, const std::string& path, const QuaskoProjectOpening& opening);

// The save of a project document: the form views commit their pending edits
// (SignalCommitEdits), the changed rows are stored in the current version,
// then, only when the store succeeded, writeSettings writes the settings
// file. The modified flag is cleared,
// and the answer is true, only when both were written; a failure has been
// shown and the edits stay marked for the next save.
bool SaveProjectDocument(QuaskoBaseDoc& document, const std::function<bool()>& writeSettings);

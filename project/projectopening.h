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
struct QuaskoSettingsWriting;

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
//
// A save writes the database and the settings file as one (see
// SaveProjectDocument); once the database is open, an open that finds the
// two from different saves settles it from what is on the disk, telling the
// user what it did: a save cut off after its database commit is completed
// from its new settings file kept beside the old one (and the settings are
// read again), the new settings file of a save that never reached the
// database is removed, and a settings file that belongs to another save than
// the database with nothing to settle it is said to be so. Every other
// temporary file of the settings file's replacement is removed. Once the
// project is open, a node's results that an interrupted run left moved
// aside are put back in place (RestoreLoneOldOutputFolders). A project
// opened read-only (another program has it open and may be saving) is left
// as it is.
bool OpenProjectDocument(QuaskoBaseDoc& document, const std::string& path, const QuaskoProjectOpening& opening);

// The save of a project document to the settings file at path: the form
// views commit their pending edits (SignalCommitEdits); the settings file of
// the document's next save generation (from writing, the document's
// settings keys) is written whole beside the old one; the changed rows and
// the generation are stored in the current version in one transaction; only
// then the new settings file takes the old one's place. A kill at any moment
// leaves the old save or the new one, whole, or one that the next open
// completes. The modified flag is cleared, and the answer is true, only
// when both were written; a failure has been shown and the edits stay
// marked for the next save.
bool SaveProjectDocument(QuaskoBaseDoc& document, const std::string& path,
                         const std::function<QuaskoSettingsWriting()>& writing);

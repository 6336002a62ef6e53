#pragma once
// Tables that tests read through OGR, written into a TempFolder.

#include <filesystem>
#include <string>

#include "testsupport/tempfolder.h"

// A CSV table with its .csvt file of field types ("Integer", "Real",
// "String", ...), so that OGR gives its fields those types; without it every
// field is a string. Answers the table's path.
inline std::filesystem::path WriteCsvTable(const TempFolder& folder, const std::string& name, const std::string& types,
                                           const std::string& rows)
{
  folder.Write(name + "t", types + "\n");
  return folder.Write(name, rows);
}

#pragma once
// Small fixtures for the algorithm tests: writers of the files the
// algorithms read (into a TempFolder of the test-support library).

#include <gdal.h>
#include <ogr_api.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/tempfolder.h"

// An ArcInfo ASCII grid of the given rows of values (texts, so that nodata
// tokens can be written as they are).
inline std::string AsciiGrid(const std::vector<std::vector<std::string>>& rows, const std::string& nodata = "-9999")
{
  std::string text = "ncols " + std::to_string(rows.empty() ? 0 : rows.front().size()) + "\n";
  text += "nrows " + std::to_string(rows.size()) + "\n";
  text += "xllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value " + nodata + "\n";
  for (const auto& row : rows)
  {
    for (std::size_t i = 0; i < row.size(); ++i)
      text += (i == 0 ? "" : " ") + row[i];
    text += "\n";
  }
  return text;
}

// A CSV table with its .csvt file of field types ("Integer", "Real", ...).
inline std::filesystem::path WriteCsvTable(const TempFolder& folder, const std::string& name, const std::string& types,
                                           const std::string& rows)
{
  folder.Write(name + "t", types + "\n");
  return folder.Write(name, rows);
}

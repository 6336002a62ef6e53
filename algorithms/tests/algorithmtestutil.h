#pragma once
// Small fixtures for the algorithm tests: a temporary folder that removes
// itself, and writers of the files the algorithms read.

#include <gdal.h>
#include <ogr_api.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

class TempFolder
{
public:
  TempFolder()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "algorithms-test-XXXXXX").string();
    m_Path = ::mkdtemp(pattern.data());
  }
  ~TempFolder()
  {
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_Path; }

  // Writes text into a file of this folder (subfolders are made) and answers
  // its path.
  std::filesystem::path Write(const std::string& relative, const std::string& text) const
  {
    const std::filesystem::path path = m_Path / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

private:
  std::filesystem::path m_Path;
};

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

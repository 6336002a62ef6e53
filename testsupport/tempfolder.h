#pragma once
// A fresh folder below the system's temporary folder, made with a unique
// name and removed with everything in it when the object goes. Tests and
// benchmarks keep their files there, so nothing depends on what else lies
// in the temporary folder and no run leaves anything behind.
//
// A death test's child runs the test body again and leaves by _Exit: it
// makes a folder of its own, which it must remove itself (Remove) before
// leaving.

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

class TempFolder
{
public:
  TempFolder()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "tulmor-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("cannot make a temporary folder from " + pattern);
    m_Path = pattern;
  }
  ~TempFolder() { Remove(); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_Path; }
  // The full path of a file or folder in this folder.
  std::string operator/(const std::string& relative) const { return (m_Path / relative).string(); }

  // Writes content (bytes as given) to a file of this folder, making the
  // folders on the way, and answers its full path.
  std::string Write(const std::string& relative, const std::string& content) const
  {
    const std::filesystem::path path = m_Path / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  // Removes the folder with everything in it now; harmless when it is gone.
  void Remove()
  {
    std::error_code ignored;
    if (!m_Path.empty())
      std::filesystem::remove_all(m_Path, ignored);
  }

private:
  std::filesystem::path m_Path;
};

#pragma once
// A fresh folder below the system's temporary folder for one test, removed
// with everything in it when the test ends.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

class ScratchFolder
{
public:
  ScratchFolder()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "tulmor-test-XXXXXX").string();
    m_Path = ::mkdtemp(&pattern[0]) ? pattern : std::string();
  }
  ~ScratchFolder()
  {
    std::error_code ignored;
    if (!m_Path.empty())
      std::filesystem::remove_all(m_Path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return m_Path; }
  std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

  // Writes content (bytes as given) to name and answers the full path.
  std::string Write(const std::string& name, const std::string& content) const
  {
    const std::string path = *this / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

private:
  std::string m_Path;
};

#pragma once
// The bytes of a file, for tests that compare what a writer wrote.

#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadFileContent(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

#pragma once
// What every fuzz harness shares: the input handed over as a file (the
// parsers read files), and process-wide hooks kept quiet, so that a run
// neither opens windows, nor prints a box per input, nor waits for answers.
//
// A harness defines LLVMFuzzerTestOneInput. It catches only the failures
// its parser documents; anything else (a crash, a sanitizer report, another
// exception) is a finding.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "testsupport/tempfolder.h"

namespace fuzzing
{

// The folder of this process's input files, removed at exit.
inline const TempFolder& Folder()
{
  static const TempFolder folder;
  return folder;
}

// Writes the input to the file name (reused by every input) and answers its
// path.
inline std::string InputFile(const std::uint8_t* data, std::size_t size, const std::string& name = "input")
{
  const std::string path = Folder() / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
    .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

} // namespace fuzzing

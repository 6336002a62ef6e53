// The text-line readers: lines and fields of the framework's files, lines
// of C streams and of standard streams, key=value lines, and whole files.
// The first byte of the input picks the reader; the rest is the file.

#include "fuzzing.h"
#include "quietmessages.h"

#include <cstdio>
#include <fstream>

#include "framework/base/stdiofile.h"
#include "framework/base/textlines.h"

using namespace ArdentaLib;

namespace
{

// Lines through the framework's file, into a short buffer and a string.
void FileLines(const std::string& path, std::size_t steps)
{
  CStdioFile file;
  if (!file.Open(path, CFile::modeRead))
    return;
  std::string line;
  char buffer[16];
  for (std::size_t i = 0; i < steps; ++i)
    if (!(i % 2 ? GetLine(line, file) : GetLine(buffer, sizeof buffer, file)))
      return;
}

// Fields as the framework's file formats read them. A strict reader that
// fails has closed the file: reading stops there.
void FileFields(const std::string& path, std::size_t steps)
{
  CStdioFile file;
  if (!file.Open(path, CFile::modeRead))
    return;
  char buffer[8];
  std::string text;
  char found = 0;
  int number = 0;
  double value = 0;
  for (std::size_t i = 0; i < steps; ++i)
  {
    bool more = true;
    switch (i % 7)
    {
    case 0:
      more = ReadStr(buffer, sizeof buffer, file, ',');
      break;
    case 1:
      more = ReadInt(number, file);
      break;
    case 2:
      more = ReadDbl(value, file);
      break;
    case 3:
      more = ReadStr(buffer, sizeof buffer, file, ";\t", found);
      break;
    case 4:
      more = ReadStr(text, file, '\t');
      break;
    case 5:
      more = SkipRestOfLine(file, true);
      break;
    default:
      more = CheckLabel("Label", file);
      break;
    }
    if (!more || !file.IsOpen())
      return;
  }
  SkipOptionalTrailingLine(file);
}

// Lines of a C stream, plain, left-trimmed and as key=value.
void StreamLines(const std::string& path, std::size_t steps)
{
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return;
  std::string line;
  char buffer[16];
  char value[32];
  for (std::size_t i = 0; i < steps && !std::feof(file); ++i)
  {
    switch (i % 4)
    {
    case 0:
      GetLine(line, file);
      break;
    case 1:
      GetLine(buffer, sizeof buffer, file);
      break;
    case 2:
      GetLTrimmedLine(line, file);
      break;
    default:
      GetKeyValueLine("key", value, sizeof value, file);
      break;
    }
  }
  std::fclose(file);
}

// Lines of a standard stream into a short buffer.
void StandardLines(const std::string& path, std::size_t steps)
{
  std::ifstream in(path, std::ios::binary);
  char buffer[16];
  for (std::size_t i = 0; i < steps && GetLine(buffer, sizeof buffer, in); ++i)
  {
  }
}

void WholeFile(const std::string& path)
{
  IsXMLFile(path);
  char buffer[64];
  FileToLine(path, buffer, sizeof buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  fuzzing::QuietMessages();
  const std::string path = fuzzing::InputFile(data + 1, size - 1, "input.txt");
  // Every read takes at least one character or ends the loop.
  const std::size_t steps = size + 2;
  switch (data[0] % 5)
  {
  case 0:
    FileLines(path, steps);
    break;
  case 1:
    FileFields(path, steps);
    break;
  case 2:
    StreamLines(path, steps);
    break;
  case 3:
    StandardLines(path, steps);
    break;
  default:
    WholeFile(path);
    break;
  }
  return 0;
}
